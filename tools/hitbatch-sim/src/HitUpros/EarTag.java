package HitUpros;

import java.util.Arrays;
import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/** Checks ear tag numbers (LOM) in the register form: a 3-digit country number and 12 characters. */
public final class EarTag {
    private static final Set<String> COUNTRIES = setOf("040", "056", "091", "092", "093", "208", "246", "250",
            "276", "300", "372", "380", "442", "528", "620", "724", "752", "826");
    /** Member states of the EU: an animal first seen from there arrives by "EU-Einfuhr", others by import. */
    private static final Set<String> EU = setOf("040", "056", "091", "093", "208", "246", "250", "276", "300",
            "372", "380", "442", "528", "620", "724", "752");

    private EarTag() {
    }

    private static Set<String> setOf(String... values) {
        return Collections.unmodifiableSet(new HashSet<>(Arrays.asList(values)));
    }

    /** Null when the text is a valid register form, else the reason in German. */
    public static String check(String lom) {
        if (lom == null || lom.isEmpty())
            return "Keine Ohrmarke angegeben";
        if (lom.length() != 15)
            return "Ungültige Länge der Ohrmarke";
        String country = lom.substring(0, 3);
        if (!Text.isDigits(country) || !COUNTRIES.contains(country))
            return "Ungültiger Ländercode der Ohrmarke";
        String rest = lom.substring(3);
        if (country.equals("276")) {
            // German numbers: "00" padding, then a state number 01..16, 20, 21 or 22 and 8 digits.
            if (!Text.isDigits(rest) || !rest.startsWith("00"))
                return "Ungültiges Format der Ohrmarke";
            String national = rest.substring(2);
            int state = Integer.parseInt(national.substring(0, 2));
            boolean knownState = (state >= 1 && state <= 16) || state == 20 || state == 21 || state == 22;
            if (!knownState || national.startsWith("090"))
                return "Ungültiges Format der Ohrmarke";
            return null;
        }
        for (int i = 0; i < rest.length(); ++i) {
            char c = rest.charAt(i);
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
                return "Ungültiges Zeichen in der Ohrmarke";
        }
        return null;
    }

    public static boolean isValid(String lom) {
        return check(lom) == null;
    }

    public static String country(String lom) {
        return lom != null && lom.length() >= 3 ? lom.substring(0, 3) : "";
    }

    public static boolean isEuCountry(String country) {
        return EU.contains(country);
    }

    /** The printed form of a German number ("DE 01 234 56789"); other numbers as given. */
    public static String display(String lom) {
        if (lom == null || !lom.startsWith("27600") || !isValid(lom))
            return lom;
        String n = lom.substring(5);
        return "DE " + n.substring(0, 2) + " " + n.substring(2, 5) + " " + n.substring(5);
    }
}
