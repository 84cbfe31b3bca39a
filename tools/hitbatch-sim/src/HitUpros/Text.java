package HitUpros;

import java.time.LocalDate;
import java.time.format.DateTimeFormatter;
import java.time.format.DateTimeParseException;
import java.time.format.ResolverStyle;

/** Small text and date helpers shared by the register and the client. */
public final class Text {
    /** The register's mark for "no value". */
    public static final String NONE = "%--";
    /** The register's mark for "not known" (addresses and master data of other holders). */
    public static final String UNKNOWN = "k.A.";

    private static final DateTimeFormatter DATE =
            DateTimeFormatter.ofPattern("dd.MM.uuuu").withResolverStyle(ResolverStyle.STRICT);

    private Text() {
    }

    public static boolean isDigits(String s) {
        if (s == null || s.isEmpty())
            return false;
        for (int i = 0; i < s.length(); ++i)
            if (s.charAt(i) < '0' || s.charAt(i) > '9')
                return false;
        return true;
    }

    public static String noBlanks(String s) {
        return s == null ? "" : s.replace(" ", "").replace("\t", "");
    }

    /** Whether the text is missing or holds white space only (in the sense of Character.isWhitespace). */
    public static boolean isBlank(String s) {
        if (s == null)
            return true;
        for (int i = 0; i < s.length(); ++i)
            if (!Character.isWhitespace(s.charAt(i)))
                return false;
        return true;
    }

    /** The text without leading and trailing white space (in the sense of Character.isWhitespace). */
    public static String strip(String s) {
        int start = 0;
        int end = s.length();
        while (start < end && Character.isWhitespace(s.charAt(start)))
            ++start;
        while (end > start && Character.isWhitespace(s.charAt(end - 1)))
            --end;
        return s.substring(start, end);
    }

    /** A field value as the register reads it: trimmed, and the null mark "%--" as empty. */
    public static String value(String s) {
        if (s == null)
            return "";
        String t = s.trim();
        return t.equals(NONE) ? "" : t;
    }

    public static String orNone(String s) {
        return isBlank(s) ? NONE : s;
    }

    public static String orUnknown(String s) {
        return isBlank(s) ? UNKNOWN : s;
    }

    /** Null when the text is not a date "dd.mm.yyyy". */
    public static LocalDate parseDate(String s) {
        if (s == null)
            return null;
        try {
            return LocalDate.parse(s.trim(), DATE);
        } catch (DateTimeParseException e) {
            return null;
        }
    }

    public static String formatDate(LocalDate d) {
        return d == null ? "" : d.format(DATE);
    }

    /** Today, or the day named by HIT_SIM_TODAY ("dd.mm.yyyy") so that runs can be repeated. */
    public static LocalDate today() {
        LocalDate fixed = parseDate(System.getenv("HIT_SIM_TODAY"));
        return fixed != null ? fixed : LocalDate.now();
    }

    /** A farm number in the register form: 15 digits, "276" added to a 12-digit German number. */
    public static String farmNumber(String s) {
        String n = noBlanks(s);
        if (n.length() == 12 && isDigits(n))
            return "276" + n;
        return n;
    }

    /** The register's spaced form of a farm number ("276 09 123 456 7890"). */
    public static String farmDisplay(String bnr) {
        if (bnr == null || bnr.length() != 15 || !isDigits(bnr))
            return bnr;
        return bnr.substring(0, 3) + " " + bnr.substring(3, 5) + " " + bnr.substring(5, 8) + " "
                + bnr.substring(8, 11) + " " + bnr.substring(11);
    }
}
