package HitUpros;

import java.io.IOException;
import java.nio.file.Path;
import java.time.LocalDate;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Comparator;
import java.util.EnumMap;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Pattern;

/**
 * The simulated register: it checks messages as HIT does, records the accepted ones and answers the
 * queries of a farm. Who held an animal when (holders, whereabouts, stock) is derived from the registered
 * movements of all farms, so a movement between two farms shows on both sides.
 */
public final class Register implements AutoCloseable {
    /**
     * The test farms of the register's test system: "276", the state (01 to 16), six zeros and a running
     * number from 0001; each logs in with the PIN "9000" followed by the last two digits of its number.
     */
    private static final Pattern TEST_FARMS = Pattern.compile("276(0[1-9]|1[0-6])000000(?!0000)\\d{4}");

    /** A query that the register refuses, with its message. */
    public static final class Refusal extends Exception {
        private static final long serialVersionUID = 1L;
        public final Verdict verdict;

        Refusal(int code, String text) {
            super(code + ": " + text);
            verdict = Verdict.refused(code, text);
        }
    }

    /** One stay of an animal on one farm. */
    static final class Period {
        final String farm;
        final LocalDate start;
        final int startKind;
        LocalDate end;
        int endKind;
        Movement endMovement;

        Period(String farm, LocalDate start, int startKind) {
            this.farm = farm;
            this.start = start;
            this.startKind = startKind;
        }
    }

    /** The registered life of one animal: its stays in order, its birth and its end. */
    static final class Life {
        final List<Period> periods = new ArrayList<>();
        Movement birth;
        Movement end;

        Period open(String farm) {
            for (int i = periods.size() - 1; i >= 0; --i)
                if (periods.get(i).farm.equals(farm) && periods.get(i).end == null)
                    return periods.get(i);
            return null;
        }

        boolean openAnywhere() {
            return periods.stream().anyMatch(p -> p.end == null);
        }
    }

    private static final Map<Movement.Kind, List<String>> MOVEMENT_COLUMNS = new EnumMap<>(Movement.Kind.class);
    private static final List<String> BIRTH_DETAILS = listOf("RASSE", "GESCHL_R", "LOM_MUT", "MEHRLING",
            "GEB_VERL", "VERBLEIB", "ET_KALB", "TIERNAMENR", "TIERNAME");
    private static final List<String> TOD_DETAILS = listOf("TOD_ART");
    private static final List<String> SLAUGHTER_DETAILS = listOf("SCHL_NR", "SCHL_GEW", "SCHL_LEB", "SCHL_KAT");
    private static final List<String> STOCK_COLUMNS = listOf("LOM_X", "GEB_DATR", "RASSE", "GESCHL_R",
            "LOM_MUTX", "LOM_A", "LAND_URS", "TIER_EIN", "DAT_EIN", "BNR15_VBX", "TIER_AUS", "DAT_AUS",
            "BNR15_NBX", "GVE");
    private static final List<String> STOCK_EXTRA = listOf("LOM", "LOM_MUT", "BNR15_VB", "BNR15_NB");
    private static final List<String> PREVIOUS_COLUMNS = listOf("LOM", "LOM_X", "ZUGA_DAT", "ABGA_DAT",
            "BNR15_VB", "BNR15_VBX", "NAME", "NAME2", "ORTSTEIL", "STR_NR", "PLZ", "ORT");
    private static final List<String> NEXT_COLUMNS = listOf("LOM", "LOM_X", "ZUGA_DAT", "ABGA_DAT",
            "BNR15_NB", "BNR15_NBX", "NAME", "NAME2", "ORTSTEIL", "STR_NR", "PLZ", "ORT");
    private static final List<String> END_COLUMNS = listOf("LOM", "LOM_X", "TIER_END", "TIER_ENDX", "DAT_END",
            "BNR15_EB", "BNR15_EBX", "SCHL_KAT", "SCHL_KATX", "SCHL_NR", "SCHL_GEW", "SCHL_LEB");
    private static final List<String> ADDRESS_COLUMNS = listOf("BNR15", "BNR15_X", "NAME", "NAME2",
            "ORTSTEIL", "STR_NR", "PLZ", "ORT");
    private static final Map<String, String> TITLES = new HashMap<>();
    private static final String[] MEAT_CATEGORIES = {"", "Kalbfleisch", "Jungrindfleisch", "Jungbullenfleisch",
            "Bullenfleisch", "Ochsenfleisch", "Kuhfleisch", "Färsenfleisch"};
    private static final String FOOTNOTE = "*) k.A. = keine Angabe, %-- = kein Wert";

    static {
        MOVEMENT_COLUMNS.put(Movement.Kind.GEBURT, listOf("BNR15", "LOM", "GEB_DATR", "RASSE", "GESCHL_R", "LOM_MUT",
                "MEHRLING", "GEB_VERL", "VERBLEIB", "ET_KALB", "TIERNAMENR", "TIERNAME", "MELD_DAT"));
        MOVEMENT_COLUMNS.put(Movement.Kind.ZUGANG, listOf("BNR15", "LOM", "ZUGA_DAT", "MELD_DAT"));
        MOVEMENT_COLUMNS.put(Movement.Kind.ABGANG, listOf("BNR15", "LOM", "ABGA_DAT", "MELD_DAT"));
        MOVEMENT_COLUMNS.put(Movement.Kind.TOD, listOf("BNR15", "LOM", "TOD_DAT", "TOD_ART", "MELD_DAT"));
        MOVEMENT_COLUMNS.put(Movement.Kind.SCHLACHTUNG, listOf("BNR15", "LOM", "SCHL_NR", "SCHL_DAT", "SCHL_GEW",
                "SCHL_LEB", "SCHL_KAT", "MELD_DAT"));
        String[][] titles = {{"LOM", "Ohrmarke"}, {"LOM_X", "Ohrmarke"}, {"GEB_DATR", "Geburtsdatum"},
                {"RASSE", "Rasse"}, {"GESCHL_R", "Geschlecht"}, {"LOM_MUTX", "Muttertier"},
                {"LOM_MUT", "Muttertier"}, {"LOM_A", "alte Ohrmarke"}, {"LAND_URS", "Ursprungsland"},
                {"TIER_EIN", "Zugangsart"}, {"DAT_EIN", "Zugangsdatum"}, {"BNR15_VBX", "Vorbesitzer"},
                {"BNR15_VB", "Vorbesitzer"}, {"TIER_AUS", "Abgangsart"}, {"DAT_AUS", "Abgangsdatum"},
                {"BNR15_NBX", "Nachbesitzer"}, {"BNR15_NB", "Nachbesitzer"}, {"GVE", "GVE"},
                {"ZUGA_DAT", "Zugang"}, {"ABGA_DAT", "Abgang"}, {"NAME", "Name"}, {"NAME2", "Name 2"},
                {"ORTSTEIL", "Ortsteil"}, {"STR_NR", "Straße"}, {"PLZ", "PLZ"}, {"ORT", "Ort"},
                {"TIER_END", "Verbleib"}, {"TIER_ENDX", "Verbleib"}, {"DAT_END", "Datum"},
                {"BNR15_EB", "letzter Betrieb"}, {"BNR15_EBX", "letzter Betrieb"},
                {"SCHL_KAT", "Kategorie"}, {"SCHL_KATX", "Kategorie"}, {"SCHL_NR", "Schlachtnummer"},
                {"SCHL_GEW", "Schlachtgewicht"}, {"SCHL_LEB", "Lebendgewicht"}, {"BNR15", "Betrieb"},
                {"BNR15_X", "Betrieb"}};
        for (String[] t : titles)
            TITLES.put(t[0], t[1]);
    }

    private static List<String> listOf(String... values) {
        return Collections.unmodifiableList(Arrays.asList(values));
    }

    private final RegisterStore store;
    private final boolean testSystem;
    private final Map<String, Farm> farms;
    private final Map<String, Animal> animals;
    private final List<Movement> movements;
    private boolean farmsChanged;
    private boolean movementsChanged;
    private Map<String, Life> lives;

    private Register(RegisterStore store, boolean testSystem) throws IOException {
        this.store = store;
        this.testSystem = testSystem;
        farms = store.readFarms();
        animals = store.readAnimals();
        movements = store.readMovements();
    }

    /** Opens the store in the folder (test system: the register's test store) and locks it for this run. */
    public static Register open(Path folder, boolean testSystem) throws IOException {
        RegisterStore store = new RegisterStore(folder);
        store.lock();
        try {
            return new Register(store, testSystem);
        } catch (IOException e) {
            store.unlock();
            throw e;
        }
    }

    @Override
    public void close() {
        store.unlock();
    }

    /** Writes what this run changed. */
    public void save() throws IOException {
        if (farmsChanged)
            store.writeFarms(farms.values());
        if (movementsChanged)
            store.writeMovements(movements);
        farmsChanged = false;
        movementsChanged = false;
    }

    /**
     * Checks a log-in. Unknown farm and wrong PIN get the same answer. The test system knows the register's
     * test farms (see TEST_FARMS) with their PINs; a test farm is entered in its store at its first log-in.
     */
    public Verdict login(String userId, String pin) {
        String number = Text.noBlanks(userId);
        String given = Text.noBlanks(pin);
        Farm farm = farms.get(number);
        boolean testFarm = testSystem && TEST_FARMS.matcher(number).matches();
        if (farm == null && testFarm) {
            farm = new Farm(number, testFarmPin(number), "HIT Testbetrieb", "", "", "", "", "");
            farms.put(number, farm);
            farmsChanged = true;
        }
        // A test farm has its PIN by its number, whatever a store of earlier days noted.
        String pinOfFarm = testFarm ? testFarmPin(number) : farm == null ? "" : farm.pin();
        if (farm == null || given.isEmpty() || !given.equals(pinOfFarm))
            return Verdict.refused(101, "Anmeldung abgelehnt, Betriebsnummer oder PIN falsch");
        return Verdict.ACCEPTED;
    }

    /** The PIN of a test farm of the register's test system: "9000" and the number's last two digits. */
    static String testFarmPin(String number) {
        return "9000" + number.substring(number.length() - 2);
    }

    // ---- messages ----

    /**
     * Checks one message of the farm and registers it when it passes. The values come by column name;
     * the null mark counts as empty. A message that the register holds already with the same data is
     * answered with a hint and not registered again; the same key with other data is refused by the
     * rules of its kind (a known calf, an animal on the farm, one that has left or ended).
     */
    public Verdict submit(Movement.Kind kind, Map<String, String> line, String farm, LocalDate today) {
        String lom = Text.value(line.get("LOM"));
        String bnr = Text.value(line.get("BNR15"));
        String dateText = Text.value(line.get(kind.dateColumn));
        if (lom.isEmpty())
            return Verdict.refused(1005, "Pflichtangabe LOM fehlt");
        if (bnr.isEmpty())
            return Verdict.refused(1005, "Pflichtangabe BNR15 fehlt");
        if (dateText.isEmpty())
            return Verdict.refused(1005, "Pflichtangabe " + kind.dateColumn + " fehlt");
        if (!Text.farmNumber(bnr).equals(farm))
            return Verdict.refused(1001, "Betriebsnummer ist nicht die des angemeldeten Betriebes");
        String tagError = EarTag.check(lom);
        if (tagError != null)
            return Verdict.refused(1002, tagError);
        LocalDate date = Text.parseDate(dateText);
        if (date == null)
            return Verdict.refused(1003, "Datum ungültig");
        // The farm may report a movement of tomorrow (an animal collected early in the morning).
        if (date.isAfter(today.plusDays(1)))
            return Verdict.refused(1004, "Datum liegt in der Zukunft");
        Map<String, String> details = details(kind, line);
        Movement stored = storedAlike(kind, lom, farm, date, details);
        if (stored != null)
            return Verdict.hint(1010, "Meldung liegt bereits identisch vor", stored.reportDate);

        Verdict verdict;
        switch (kind) {
        case GEBURT:
            verdict = checkBirth(lom, line, date);
            break;
        case ZUGANG:
            verdict = checkArrival(lom, farm, date);
            break;
        case ABGANG:
        case TOD:
            verdict = checkDeparture(kind, lom, farm, date);
            break;
        case SCHLACHTUNG:
        default:
            verdict = checkSlaughter(lom, date);
            break;
        }
        if (!verdict.accepted())
            return verdict;
        movements.add(new Movement(kind, lom, farm, date, Text.formatDate(today), details, movements.size()));
        movementsChanged = true;
        lives = null;
        return Verdict.ACCEPTED;
    }

    /** The columns of a message that the register keeps with the movement, besides animal, farm and date. */
    private static List<String> detailColumns(Movement.Kind kind) {
        switch (kind) {
        case GEBURT:
            return BIRTH_DETAILS;
        case TOD:
            return TOD_DETAILS;
        case SCHLACHTUNG:
            return SLAUGHTER_DETAILS;
        default:
            return Collections.emptyList();
        }
    }

    /** The kept values of a message line or a registered movement, without empty ones and null marks. */
    private static Map<String, String> details(Movement.Kind kind, Map<String, String> values) {
        Map<String, String> details = new LinkedHashMap<>();
        for (String column : detailColumns(kind)) {
            String v = Text.value(values.get(column));
            if (!v.isEmpty())
                details.put(column, v);
        }
        return details;
    }

    /**
     * The registered movement that the message repeats: same kind, animal, reporting farm and date, and
     * the same values (empty ones and the null mark count as absent); null when there is none.
     */
    private Movement storedAlike(Movement.Kind kind, String lom, String farm, LocalDate date,
            Map<String, String> details) {
        for (Movement m : movements) {
            if (m.kind == kind && m.lom.equals(lom) && m.farm.equals(farm) && m.date.equals(date)
                    && details(kind, m.details).equals(details))
                return m;
        }
        return null;
    }

    private Verdict checkBirth(String lom, Map<String, String> line, LocalDate date) {
        if (known(lom))
            return Verdict.refused(2001, "Tier ist bereits im Register erfasst");
        String mother = Text.value(line.get("LOM_MUT"));
        if (mother.isEmpty())
            return Verdict.refused(2002, "Ohrmarke des Muttertieres fehlt");
        if (!EarTag.isValid(mother))
            return Verdict.refused(2002, "Ohrmarke des Muttertieres ungültig");
        if (!known(mother))
            return Verdict.refused(2003, "Muttertier im Register nicht bekannt");
        if (!"2".equals(data(mother).sex()))
            return Verdict.refused(2004, "Muttertier ist nicht weiblich");
        LocalDate motherBorn = Text.parseDate(data(mother).birthDate());
        if (motherBorn != null && !motherBorn.isBefore(date))
            return Verdict.refused(2005, "Geburtsdatum liegt vor der Geburt des Muttertieres");
        return Verdict.ACCEPTED;
    }

    private Verdict checkArrival(String lom, String farm, LocalDate date) {
        // An animal from abroad may be unknown; a German one must be registered.
        if (!known(lom) && EarTag.country(lom).equals("276"))
            return Verdict.refused(3001, "Tier im Register nicht bekannt");
        Verdict born = notBeforeBirth(lom, date);
        if (born != null)
            return born;
        Life life = lives().get(lom);
        if (life == null)
            return Verdict.ACCEPTED;
        if (life.end != null && date.isAfter(life.end.date))
            return Verdict.refused(3004, "Tier ist bereits verendet oder geschlachtet");
        for (Period p : life.periods) {
            boolean covers = p.end == null || ((p.start == null || !p.start.isAfter(date)) && p.end.isAfter(date));
            if (p.farm.equals(farm) && covers)
                return Verdict.refused(3002, "Tier ist bereits im Bestand des Betriebes");
        }
        return Verdict.ACCEPTED;
    }

    private Verdict checkDeparture(Movement.Kind kind, String lom, String farm, LocalDate date) {
        if (!known(lom))
            return Verdict.refused(3001, "Tier im Register nicht bekannt");
        Verdict born = notBeforeBirth(lom, date);
        if (born != null)
            return born;
        Life life = lives().get(lom);
        if (kind == Movement.Kind.TOD && life != null && life.end != null)
            return Verdict.refused(3004, "Tier ist bereits verendet oder geschlachtet");
        Period p = life == null ? null : life.open(farm);
        if (p == null || (p.start != null && date.isBefore(p.start)))
            return Verdict.refused(3003, "Tier ist zu diesem Datum nicht im Bestand des Betriebes");
        return Verdict.ACCEPTED;
    }

    private Verdict checkSlaughter(String lom, LocalDate date) {
        if (!known(lom))
            return Verdict.refused(3001, "Tier im Register nicht bekannt");
        Verdict born = notBeforeBirth(lom, date);
        if (born != null)
            return born;
        Life life = lives().get(lom);
        if (life != null && life.end != null)
            return Verdict.refused(3004, "Tier ist bereits verendet oder geschlachtet");
        return Verdict.ACCEPTED;
    }

    private Verdict notBeforeBirth(String lom, LocalDate date) {
        LocalDate born = Text.parseDate(data(lom).birthDate());
        if (born != null && date.isBefore(born))
            return Verdict.refused(3005, "Datum liegt vor der Geburt des Tieres");
        return null;
    }

    private boolean known(String lom) {
        return animals.containsKey(lom) || lives().containsKey(lom);
    }

    /** Master data of an animal: the stored entry, completed from its registered birth. */
    Animal data(String lom) {
        Animal a = animals.get(lom);
        Life life = lives().get(lom);
        Movement birth = life == null ? null : life.birth;
        String birthDate = a != null ? a.birthDate() : "";
        String breed = a != null ? a.breed() : "";
        String sex = a != null ? a.sex() : "";
        String mother = a != null ? a.mother() : "";
        String country = a != null ? a.country() : "";
        if (birth != null) {
            birthDate = Text.isBlank(birthDate) ? Text.formatDate(birth.date) : birthDate;
            breed = Text.isBlank(breed) ? birth.detail("RASSE") : breed;
            sex = Text.isBlank(sex) ? birth.detail("GESCHL_R") : sex;
            mother = Text.isBlank(mother) ? birth.detail("LOM_MUT") : mother;
        }
        if (Text.isBlank(country))
            country = EarTag.country(lom);
        else if (Text.isDigits(country) && country.length() < 3)
            country = "000".substring(country.length()) + country;
        return new Animal(lom, birthDate, breed, sex, mother, country, a != null ? a.formerTag() : "");
    }

    // ---- history ----

    private Map<String, Life> lives() {
        if (lives != null)
            return lives;
        Map<String, List<Movement>> byAnimal = new LinkedHashMap<>();
        for (Movement m : movements)
            byAnimal.computeIfAbsent(m.lom, k -> new ArrayList<>()).add(m);
        lives = new LinkedHashMap<>();
        for (Map.Entry<String, List<Movement>> e : byAnimal.entrySet()) {
            List<Movement> list = e.getValue();
            list.sort(Comparator.comparing((Movement m) -> m.date)
                              .thenComparingInt(m -> m.kind.rank)
                              .thenComparingInt(m -> m.position));
            Life life = new Life();
            for (Movement m : list)
                apply(life, e.getKey(), m);
            lives.put(e.getKey(), life);
        }
        return lives;
    }

    private void apply(Life life, String lom, Movement m) {
        switch (m.kind) {
        case GEBURT: {
            if (life.birth == null)
                life.birth = m;
            life.periods.add(new Period(m.farm, m.date, 1));
            break;
        }
        case ZUGANG: {
            if (life.open(m.farm) != null)
                return;
            int kind = 5;
            Animal a = animals.get(lom);
            String country = a != null && !Text.isBlank(a.country()) ? a.country() : EarTag.country(lom);
            if (life.periods.isEmpty() && life.birth == null && !country.equals("276"))
                kind = EarTag.isEuCountry(country) ? 4 : 2;
            life.periods.add(new Period(m.farm, m.date, kind));
            break;
        }
        case ABGANG:
        case TOD:
        case SCHLACHTUNG: {
            Period p = life.open(m.farm);
            if (p == null) {
                // A slaughterhouse reports the slaughter only; any other end without a stay is contradictory.
                p = m.kind == Movement.Kind.SCHLACHTUNG ? new Period(m.farm, m.date, 5) : new Period(m.farm, null, 99);
                life.periods.add(p);
            }
            p.end = m.date;
            p.endMovement = m;
            if (m.kind == Movement.Kind.ABGANG)
                p.endKind = 6;
            else if (m.kind == Movement.Kind.SCHLACHTUNG)
                p.endKind = 8;
            else
                p.endKind = deathKind(m);
            if (m.kind != Movement.Kind.ABGANG && life.end == null)
                life.end = m;
            break;
        }
        }
    }

    private static int deathKind(Movement m) {
        String kind = m.detail("TOD_ART");
        if (kind.equals("1"))
            return 61;
        if (kind.equals("2"))
            return 62;
        return 60;
    }

    // ---- queries ----

    /**
     * Answers a query set: the first line is "*", a field list of the set's entity or a query function
     * ("#BESTREG(...)", "#TIEREIN()", "#TIERAUS()", "#TIERENDE()", "#ADDRPOST()"); further lines are
     * filters, and the register answers only for the farm that is logged in.
     */
    public AnswerTable query(String entity, List<String> lines, String farm, LocalDate today) throws Refusal {
        List<String> content = new ArrayList<>();
        for (String l : lines)
            if (!Text.isBlank(l))
                content.add(l.trim());
        if (content.isEmpty())
            throw new Refusal(4001, "Abfrage ist leer");
        for (String filter : content.subList(1, content.size())) {
            String[] f = filter.split(";", -1);
            if (f.length != 3 || !f[0].trim().equalsIgnoreCase("BNR15") || !f[1].trim().equalsIgnoreCase("EQ"))
                throw new Refusal(4002, "Filter nicht zulässig");
            if (!Text.farmNumber(f[2]).equals(farm))
                throw new Refusal(4002, "Abfrage nur für den angemeldeten Betrieb zulässig");
        }
        String head = content.get(0);
        if (head.startsWith("#")) {
            int open = head.indexOf('(');
            int close = head.lastIndexOf(')');
            if (open < 0 || close < open)
                throw new Refusal(4001, "Abfragefunktion unvollständig");
            String function = head.substring(1, open).trim().toUpperCase(Locale.ROOT);
            String args = head.substring(open + 1, close);
            switch (function) {
            case "BESTREG":
                return stockRegister(farm, args, today);
            case "TIEREIN":
                return previousHolders(farm);
            case "TIERAUS":
                return nextHolders(farm);
            case "TIERENDE":
                return whereabouts(farm);
            case "ADDRPOST":
                return address(farm);
            default:
                throw new Refusal(4001, "Unbekannte Abfragefunktion");
            }
        }
        String e = entity == null ? "" : entity.trim().toUpperCase(Locale.ROOT);
        if (e.equals("BETRD") && head.equals("*"))
            return address(farm);
        Movement.Kind kind = Movement.Kind.ofEntity(e);
        if (kind == null)
            throw new Refusal(4003, "Unbekannte Meldungsart");
        return movements(kind, farm, fields(head, MOVEMENT_COLUMNS.get(kind), Collections.<String>emptyList()));
    }

    private static List<String> fields(String list, List<String> all, List<String> extra) throws Refusal {
        if (Text.isBlank(list) || list.equals("*"))
            return all;
        List<String> chosen = new ArrayList<>();
        for (String raw : list.split(";")) {
            String name = raw.trim().toUpperCase(Locale.ROOT);
            if (name.isEmpty())
                continue;
            if (!all.contains(name) && !extra.contains(name))
                throw new Refusal(4003, "Unbekannte Spalte " + name);
            chosen.add(name);
        }
        if (chosen.isEmpty())
            throw new Refusal(4003, "Keine Spalten angefordert");
        return chosen;
    }

    private AnswerTable movements(Movement.Kind kind, String farm, List<String> columns) {
        AnswerTable table = new AnswerTable(columns);
        List<Movement> chosen = new ArrayList<>();
        for (Movement m : movements)
            if (m.kind == kind && m.farm.equals(farm))
                chosen.add(m);
        chosen.sort(Comparator.comparing((Movement m) -> m.date).thenComparingInt(m -> m.position));
        for (Movement m : chosen) {
            Map<String, String> v = new HashMap<>(m.details);
            v.put("BNR15", m.farm);
            v.put("LOM", m.lom);
            v.put(kind.dateColumn, Text.formatDate(m.date));
            v.put("MELD_DAT", m.reportDate);
            if (kind == Movement.Kind.GEBURT) {
                Animal a = data(m.lom);
                v.putIfAbsent("RASSE", a.breed());
                v.putIfAbsent("GESCHL_R", a.sex());
                v.putIfAbsent("LOM_MUT", a.mother());
            }
            table.add(v);
        }
        return table;
    }

    private static void titled(AnswerTable table) {
        List<String> titles = new ArrayList<>();
        for (String c : table.columns)
            titles.add(TITLES.getOrDefault(c, c));
        table.titles = titles;
    }

    private AnswerTable stockRegister(String farm, String args, LocalDate today) throws Refusal {
        int slash = args.indexOf('/');
        String range = slash >= 0 ? args.substring(0, slash) : args;
        String list = slash >= 0 ? args.substring(slash + 1) : "";
        String[] dates = range.split(";", -1);
        LocalDate from = dates.length == 2 ? Text.parseDate(dates[0]) : null;
        LocalDate to = dates.length == 2 ? Text.parseDate(dates[1]) : null;
        if (from == null || to == null || to.isBefore(from))
            throw new Refusal(4004, "Zeitraum der Bestandsabfrage ungültig");
        AnswerTable table = new AnswerTable(fields(list, STOCK_COLUMNS, STOCK_EXTRA));
        titled(table);

        List<Row> rows = new ArrayList<>();
        for (Map.Entry<String, Life> e : lives().entrySet()) {
            String lom = e.getKey();
            List<Period> periods = e.getValue().periods;
            for (int i = 0; i < periods.size(); ++i) {
                Period p = periods.get(i);
                boolean overlaps = (p.start == null || !p.start.isAfter(to)) && (p.end == null || !p.end.isBefore(from));
                if (!p.farm.equals(farm) || !overlaps)
                    continue;
                Animal a = data(lom);
                String previous = i > 0 && !periods.get(i - 1).farm.equals(farm) ? periods.get(i - 1).farm : "";
                String next = p.endKind == 6 && i + 1 < periods.size() && !periods.get(i + 1).farm.equals(farm)
                                      ? periods.get(i + 1).farm
                                      : "";
                Map<String, String> v = new HashMap<>();
                v.put("LOM", lom);
                v.put("LOM_X", EarTag.display(lom));
                v.put("GEB_DATR", Text.orUnknown(a.birthDate()));
                v.put("RASSE", a.breed());
                v.put("GESCHL_R", a.sex());
                v.put("LOM_MUT", a.mother());
                v.put("LOM_MUTX", EarTag.display(a.mother()));
                v.put("LOM_A", a.formerTag());
                v.put("LAND_URS", a.country());
                v.put("TIER_EIN", Integer.toString(p.startKind));
                v.put("DAT_EIN", Text.formatDate(p.start));
                v.put("BNR15_VB", previous);
                v.put("BNR15_VBX", Text.farmDisplay(previous));
                v.put("TIER_AUS", Integer.toString(p.endKind));
                v.put("DAT_AUS", Text.formatDate(p.end));
                v.put("BNR15_NB", next);
                v.put("BNR15_NBX", Text.farmDisplay(next));
                v.put("GVE", livestockUnit(a.birthDate(), p.end != null && p.end.isBefore(to) ? p.end : to));
                rows.add(new Row(p.start, lom, v));
            }
        }
        rows.sort(Comparator.comparing(Row::start, Comparator.nullsFirst(Comparator.naturalOrder()))
                          .thenComparing(Row::lom));
        for (Row r : rows)
            table.add(r.values());
        return table;
    }

    /** One row of the stock register with what it is sorted by. */
    private static final class Row {
        private final LocalDate start;
        private final String lom;
        private final Map<String, String> values;

        Row(LocalDate start, String lom, Map<String, String> values) {
            this.start = start;
            this.lom = lom;
            this.values = values;
        }

        LocalDate start() {
            return start;
        }

        String lom() {
            return lom;
        }

        Map<String, String> values() {
            return values;
        }
    }

    /** Livestock units by age on the given day. */
    private static String livestockUnit(String birthDate, LocalDate day) {
        LocalDate born = Text.parseDate(birthDate);
        if (born == null)
            return Text.UNKNOWN;
        long months = ChronoUnit.MONTHS.between(born, day);
        return months < 6 ? "0,30" : months < 24 ? "0,60" : "1,00";
    }

    private void putHolder(Map<String, String> v, String suffix, String number) {
        Farm f = farms.get(number);
        v.put("BNR15_" + suffix, number);
        v.put("BNR15_" + suffix + "X", Text.farmDisplay(number));
        v.put("NAME", f == null ? Text.UNKNOWN : Text.orUnknown(f.name()));
        v.put("NAME2", f == null ? Text.UNKNOWN : f.name2());
        v.put("ORTSTEIL", f == null ? Text.UNKNOWN : f.district());
        v.put("STR_NR", f == null ? Text.UNKNOWN : f.street());
        v.put("PLZ", f == null ? Text.UNKNOWN : f.postcode());
        v.put("ORT", f == null ? Text.UNKNOWN : f.town());
    }

    private List<String> animalsOf(String farm) {
        List<String> result = new ArrayList<>();
        for (Map.Entry<String, Life> e : lives().entrySet())
            if (e.getValue().periods.stream().anyMatch(p -> p.farm.equals(farm)))
                result.add(e.getKey());
        result.sort(null);
        return result;
    }

    /** Every holder an animal of the farm had before its last stay on the farm. */
    private AnswerTable previousHolders(String farm) {
        AnswerTable table = new AnswerTable(PREVIOUS_COLUMNS);
        titled(table);
        for (String lom : animalsOf(farm)) {
            List<Period> periods = lives().get(lom).periods;
            int last = -1;
            for (int i = 0; i < periods.size(); ++i)
                if (periods.get(i).farm.equals(farm))
                    last = i;
            for (int i = 0; i < last; ++i)
                if (!periods.get(i).farm.equals(farm))
                    table.add(holderRow(lom, periods.get(i), "VB"));
        }
        table.footnotes.add(FOOTNOTE);
        return table;
    }

    /** Every holder an animal of the farm had after its first stay on the farm. */
    private AnswerTable nextHolders(String farm) {
        AnswerTable table = new AnswerTable(NEXT_COLUMNS);
        titled(table);
        for (String lom : animalsOf(farm)) {
            List<Period> periods = lives().get(lom).periods;
            int first = -1;
            for (int i = 0; i < periods.size() && first < 0; ++i)
                if (periods.get(i).farm.equals(farm))
                    first = i;
            for (int i = first + 1; i < periods.size(); ++i)
                if (!periods.get(i).farm.equals(farm))
                    table.add(holderRow(lom, periods.get(i), "NB"));
        }
        table.footnotes.add(FOOTNOTE);
        return table;
    }

    private Map<String, String> holderRow(String lom, Period p, String suffix) {
        Map<String, String> v = new HashMap<>();
        v.put("LOM", lom);
        v.put("LOM_X", EarTag.display(lom));
        v.put("ZUGA_DAT", Text.formatDate(p.start));
        v.put("ABGA_DAT", Text.formatDate(p.end));
        putHolder(v, suffix, p.farm);
        return v;
    }

    /**
     * The end of every animal that left the farm: death or slaughter wherever it happened, or "unknown"
     * when the animal left its last holder and arrived nowhere. Animals alive at another holder have no
     * end yet.
     */
    private AnswerTable whereabouts(String farm) {
        AnswerTable table = new AnswerTable(END_COLUMNS);
        titled(table);
        for (String lom : animalsOf(farm)) {
            Life life = lives().get(lom);
            if (life.open(farm) != null)
                continue;
            Map<String, String> v = new HashMap<>();
            v.put("LOM", lom);
            v.put("LOM_X", EarTag.display(lom));
            if (life.end != null) {
                Movement end = life.end;
                int kind = end.kind == Movement.Kind.SCHLACHTUNG ? 8 : deathKind(end);
                v.put("TIER_END", Integer.toString(kind));
                v.put("TIER_ENDX", endText(kind));
                v.put("DAT_END", Text.formatDate(end.date));
                v.put("BNR15_EB", end.farm);
                v.put("BNR15_EBX", Text.farmDisplay(end.farm));
                if (end.kind == Movement.Kind.SCHLACHTUNG) {
                    String category = end.detail("SCHL_KAT");
                    v.put("SCHL_KAT", category);
                    int c = Text.isDigits(category) && category.length() < 3 ? Integer.parseInt(category) : 0;
                    v.put("SCHL_KATX", c >= 1 && c <= 7 ? MEAT_CATEGORIES[c] : "");
                    v.put("SCHL_NR", end.detail("SCHL_NR"));
                    v.put("SCHL_GEW", end.detail("SCHL_GEW"));
                    v.put("SCHL_LEB", end.detail("SCHL_LEB"));
                }
            } else if (!life.openAnywhere()) {
                Period last = life.periods.get(life.periods.size() - 1);
                v.put("TIER_END", "0");
                v.put("TIER_ENDX", endText(0));
                v.put("DAT_END", Text.formatDate(last.end));
                v.put("BNR15_EB", last.farm);
                v.put("BNR15_EBX", Text.farmDisplay(last.farm));
            } else {
                continue;
            }
            table.add(v);
        }
        table.footnotes.add(FOOTNOTE);
        return table;
    }

    private static String endText(int kind) {
        switch (kind) {
        case 7:
            return "Ausf";
        case 8:
            return "Schl";
        case 60:
            return "Tod";
        case 61:
            return "Ver";
        case 62:
            return "HSchl";
        case 0:
            return "unb";
        default:
            return "Fehl";
        }
    }

    private AnswerTable address(String farm) {
        AnswerTable table = new AnswerTable(ADDRESS_COLUMNS);
        titled(table);
        Farm f = farms.get(farm);
        Map<String, String> v = new HashMap<>();
        v.put("BNR15", farm);
        v.put("BNR15_X", Text.farmDisplay(farm));
        if (f != null) {
            v.put("NAME", f.name());
            v.put("NAME2", f.name2());
            v.put("ORTSTEIL", f.district());
            v.put("STR_NR", f.street());
            v.put("PLZ", f.postcode());
            v.put("ORT", f.town());
        }
        table.add(v);
        return table;
    }
}
