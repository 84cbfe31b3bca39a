package HitBatch;

import HitUpros.AnswerTable;
import HitUpros.Faults;
import HitUpros.Movement;
import HitUpros.Register;
import HitUpros.Text;
import HitUpros.Verdict;
import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.Charset;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.security.CodeSource;
import java.time.LocalDate;
import java.time.LocalTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.EnumMap;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * A batch client for the simulated register. Started like the register's own client, with the batch
 * directory as working directory and the configuration file as argument, optionally followed by
 * "Set/Key=Value" arguments that set values for this run; it checks the configuration, logs in, runs the
 * sets from STARTSET to SETCOUNT and leaves per set the answer, log, accepted and refused files as the set
 * ends. The protocol file appears only when the run is over (it is written under another name and renamed
 * at the end), or, with "protocol-live" in the register's faults.txt, is created at the start and grows
 * line by line as the run goes, as the register's own client writes it.
 */
public final class HitBatchMain {
    private static final String VERSION = "1.1";
    private static final Charset WINDOWS = Charset.forName("windows-1252");
    private static final long MAX_INPUT = 64L * 1024 * 1024;
    private static final String REFUSAL_NOTE =
            "Die Abfrage wurde vom Register nicht ausgeführt; für diesen Satz wurden keine Daten geliefert.";
    /** Columns that hold numbers; a malformed answer carries garbage there. */
    private static final Set<String> NUMERIC = Collections.unmodifiableSet(new HashSet<>(Arrays.asList("GESCHL_R",
            "LAND_URS", "TIER_EIN", "TIER_AUS", "SCHL_KAT", "TOD_ART", "MEHRLING", "GEB_VERL", "VERBLEIB", "ET_KALB",
            "TIER_END")));
    /** Keys of [GLOBAL] that the client knows besides HITSERVER.n. */
    private static final Set<String> GLOBAL_KEYS = Collections.unmodifiableSet(new HashSet<>(Arrays.asList("USERID",
            "PIN", "MBN", "MANDANT", "MELDEWEG", "PRIMARYSERVER", "PRIMARYPORT", "BACKUPSERVER", "BACKUPPORT",
            "LOOPBACKTEST", "LOOPBACKMIN", "LOOPBACKMAX", "LOOPBACKSCHWERE", "PROTOLEVEL", "PROTOFILE",
            "PROTOAPPEND", "SATZINTERVALL", "ANTWORTVERBOSE", "SCHWERE", "BLOCKMAX", "BLOCKRESTLOG", "SETCOUNT",
            "STARTSET")));
    /** Keys of a [SET-n] section that the client knows. */
    private static final Set<String> SET_KEYS = Collections.unmodifiableSet(new HashSet<>(Arrays.asList("MELDUNG",
            "COMMAND", "DATALINESSOFAR", "INPUTAFTERSUCCESS", "TESTDOPPELTEHEADER", "INFILE", "OUFILE", "LOGFILE",
            "GOODFILE", "BADFILE", "CSVIN", "CSVOUT")));
    /** Keys of [GLOBAL] without which the client does not start; the servers unless HITSERVER.1 names one. */
    private static final List<String> REQUIRED_KEYS =
            Collections.unmodifiableList(Arrays.asList("USERID", "PIN", "MELDEWEG", "PRIMARYPORT", "BACKUPPORT"));
    private static final List<String> SERVER_KEYS =
            Collections.unmodifiableList(Arrays.asList("PRIMARYSERVER", "BACKUPSERVER"));
    private static final String BUSY_TEXT = "Satz aus Systemgründen nicht verarbeitet (Server ausgelastet)";
    private static final String TIMEOUT_TEXT = "Satz aus Systemgründen nicht verarbeitet (Zeitüberschreitung)";
    /** Columns of a message file without header line, by kind. */
    private static final Map<Movement.Kind, String> DEFAULT_HEADERS = new EnumMap<>(Movement.Kind.class);

    static {
        DEFAULT_HEADERS.put(Movement.Kind.GEBURT,
                "*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB");
        DEFAULT_HEADERS.put(Movement.Kind.ABGANG, "*;LOM;BNR15;ABGA_DAT");
        DEFAULT_HEADERS.put(Movement.Kind.ZUGANG, "*;LOM;BNR15;ZUGA_DAT");
        DEFAULT_HEADERS.put(Movement.Kind.TOD, "*;LOM;BNR15;TOD_DAT;TOD_ART");
        DEFAULT_HEADERS.put(Movement.Kind.SCHLACHTUNG, "*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT");
    }

    private final List<String> protocol = new ArrayList<>();
    /** The protocol file while it is written as the run goes; null when it is renamed into place at the end. */
    private OutputStream liveProtocol;
    private SafePaths paths;
    private IniFile ini;
    private Faults faults = new Faults();
    private Register register;
    private String farm;
    private LocalDate today;

    public static void main(String[] args) {
        System.exit(new HitBatchMain().run(args));
    }

    private void proto(String line) {
        String stamped = LocalTime.now().format(DateTimeFormatter.ofPattern("HH:mm:ss")) + " " + line;
        protocol.add(stamped);
        if (liveProtocol != null)
            appendLive(Collections.singletonList(stamped));
    }

    /** Appends lines to the protocol written as the run goes, each one on disk before the run goes on. */
    private void appendLive(List<String> lines) {
        try {
            liveProtocol.write(encode(lines));
            liveProtocol.flush();
        } catch (IOException e) {
            System.err.println("HitBatch: Protokoll nicht geschrieben: " + e.getMessage());
        }
    }

    /** Creates the protocol file (PROTOAPPEND=1: opens it for appending) and writes the lines so far. */
    private void openLiveProtocol(Path file, boolean append) throws IOException {
        Files.createDirectories(file.getParent());
        liveProtocol = new FileOutputStream(file.toFile(), append);
        appendLive(protocol);
    }

    int run(String[] args) {
        Path workDir = Paths.get("").toAbsolutePath();
        today = Text.today();
        Path protoFile = workDir.resolve("proto.hit");
        boolean append = false;
        int exit = 1;
        try {
            paths = new SafePaths(workDir);
            proto("HitBatch " + VERSION + " (Simulation des HIT-Registers) als " + form() + ", Lauf vom "
                    + Text.formatDate(today));
            String iniName = args.length > 0 ? args[0] : "HitBatch.ini";
            Path iniPath = paths.resolve(iniName);
            if (iniPath == null || !Files.isRegularFile(iniPath)) {
                proto("FEHLER: Konfigurationsdatei " + iniName + " nicht gefunden");
                return 2;
            }
            ini = new IniFile(readLines(iniPath));
            for (int i = 1; i < args.length; ++i)
                setForThisRun(args[i]);
            String protoName = ini.get("GLOBAL", "PROTOFILE");
            if (!protoName.isEmpty()) {
                Path p = paths.resolve(protoName);
                if (p != null)
                    protoFile = p;
                else
                    proto("FEHLER: Protokolldatei " + protoName + " nicht zulässig, es gilt proto.hit");
            }
            append = ini.get("GLOBAL", "PROTOAPPEND").equals("1");
            boolean testSystem = ini.get("GLOBAL", "PRIMARYPORT").equals("2223");
            Path store = storeFolder(workDir, testSystem);
            faults = Faults.load(store);
            if (faults.has(Faults.Kind.PROTOCOL_LIVE))
                openLiveProtocol(protoFile, append);
            if (!checkIni())
                return 2;
            exit = session(testSystem, store);
        } catch (IOException | RuntimeException e) {
            proto("FEHLER: " + e.getMessage());
        } finally {
            if (register != null)
                register.close();
            proto(exit == 0 ? "Ende der Verarbeitung" : "Ende der Verarbeitung mit Fehlern");
            if (liveProtocol != null)
                closeLiveProtocol();
            else
                writeProtocol(protoFile, append);
        }
        return exit;
    }

    /**
     * The form the client runs in: one archive with the register's classes inside (hitbatch-complete.jar,
     * whatever it is called), or the client beside the register's own archive (HitBatch.jar, HitUpros.jar).
     */
    private static String form() {
        String client = codeSource(HitBatchMain.class);
        return client != null && client.equals(codeSource(Register.class)) ? "hitbatch-complete"
                                                                             : "HitBatch (zwei Archive)";
    }

    private static String codeSource(Class<?> c) {
        CodeSource source = c.getProtectionDomain().getCodeSource();
        return source == null || source.getLocation() == null ? null : source.getLocation().toString();
    }

    /**
     * Takes a "Set/Key=Value" argument: the value holds for this run instead of the file's, or is added
     * (the file itself stays as it is). Anything else is noted and ignored.
     */
    private void setForThisRun(String argument) {
        int slash = argument.indexOf('/');
        int eq = argument.indexOf('=');
        String section = slash > 0 && eq > slash ? argument.substring(0, slash).trim() : "";
        String key = slash > 0 && eq > slash ? argument.substring(slash + 1, eq).trim() : "";
        if (section.isEmpty() || key.isEmpty()) {
            proto("Hinweis: Aufrufparameter " + argument + " nicht in der Form Set/Key=Wert, ignoriert");
            return;
        }
        ini.set(section, key, argument.substring(eq + 1));
        String name = section.toUpperCase(Locale.ROOT) + "/" + key.toUpperCase(Locale.ROOT);
        // The PIN is never written anywhere.
        boolean secret = key.equalsIgnoreCase("PIN");
        proto("Aufrufparameter " + name + (secret ? "" : "=" + argument.substring(eq + 1).trim())
                + " gilt für diesen Lauf");
    }

    /**
     * Checks the configuration as the register's client does: unknown keys of [GLOBAL] and the [SET-n]
     * sections are noted and ignored; a missing or empty required key of [GLOBAL] stops the run before
     * the log-in. False when the run cannot start.
     */
    private boolean checkIni() {
        for (String section : ini.sections()) {
            boolean global = section.equals("GLOBAL");
            if (!global && !section.matches("SET-\\d+"))
                continue;
            for (String key : ini.keys(section)) {
                boolean known = global ? GLOBAL_KEYS.contains(key) || key.matches("HITSERVER\\.\\d+")
                                       : SET_KEYS.contains(key);
                if (!known)
                    proto("Hinweis: unbekannter Parameter " + key + (global ? "" : " in [" + section + "]")
                            + " ignoriert");
            }
        }
        List<String> required = new ArrayList<>(REQUIRED_KEYS);
        if (ini.get("GLOBAL", "HITSERVER.1").isEmpty())
            required.addAll(SERVER_KEYS);
        boolean complete = true;
        for (String key : required) {
            if (ini.get("GLOBAL", key).isEmpty()) {
                proto("FEHLER: Pflichtparameter " + key + " fehlt in [GLOBAL]");
                complete = false;
            }
        }
        return complete;
    }

    private int session(boolean testSystem, Path store) throws IOException {
        proto("Verbindung zum " + (testSystem ? "Testsystem" : "Register") + " (Simulation), Daten in " + store);
        if (faults.has(Faults.Kind.HANG)) {
            // Stands for a client stuck in the network: it never ends by itself.
            while (true) {
                try {
                    Thread.sleep(60_000);
                } catch (InterruptedException ignored) {
                    // keep hanging
                }
            }
        }
        int delay = faults.delaySeconds();
        if (delay > 0) {
            try {
                Thread.sleep(delay * 1000L);
            } catch (InterruptedException ignored) {
                // go on
            }
        }

        String pin = ini.get("GLOBAL", "PIN");
        if (pin.equals("?")) {
            BufferedReader in = new BufferedReader(new InputStreamReader(System.in, Charset.defaultCharset()));
            String line = in.readLine();
            pin = line == null ? "" : line.trim();
        }
        farm = Text.noBlanks(ini.get("GLOBAL", "USERID"));
        register = Register.open(store, testSystem);
        Verdict login = faults.has(Faults.Kind.LOGIN_FAIL)
                                ? Verdict.refused(100, "Verbindung vom Register abgewiesen")
                                : register.login(farm, pin);
        if (!login.accepted()) {
            proto("Anmeldung für Betrieb " + farm + " fehlgeschlagen, " + login.message());
            register.save();
            return 1;
        }
        proto("Anmeldung für Betrieb " + farm + " erfolgreich");
        register.save();

        int setCount = Math.min(ini.getInt("GLOBAL", "SETCOUNT", 0), 999);
        int first = Math.max(ini.getInt("GLOBAL", "STARTSET", 1), 1);
        // The register judges every line in the order it gets it; nothing of a later set counts for an
        // earlier one.
        boolean allWritten = true;
        for (int n = first; n <= setCount; ++n) {
            try {
                runSet(n);
            } catch (IOException e) {
                // One set's files failing does not stop the others.
                proto("FEHLER in Set-" + n + ": " + e.getMessage());
                allWritten = false;
            }
            register.save();
        }
        return allWritten ? 0 : 1;
    }

    /**
     * The answer for every line of a set that the register does not process for a system reason (a fault
     * on demand), or null. A "busy-once" fault is used up by the set it hits.
     */
    private Verdict systemRefusal(SetFiles set) throws IOException {
        if (faults.appliesTo(Faults.Kind.BUSY, set.outName) || faults.useOnce(Faults.Kind.BUSY_ONCE, set.outName))
            return Verdict.refused(9100, BUSY_TEXT);
        if (faults.appliesTo(Faults.Kind.TIMEOUT, set.outName))
            return Verdict.refused(9101, TIMEOUT_TEXT);
        return null;
    }

    private static Path storeFolder(Path workDir, boolean testSystem) {
        String env = System.getenv("HIT_SIM_REGISTER");
        Path base;
        if (!Text.isBlank(env))
            base = Paths.get(env).toAbsolutePath().normalize();
        else
            base = (workDir.getParent() != null ? workDir.getParent() : workDir).resolve("register");
        return testSystem ? base.resolveSibling(base.getFileName() + "-test") : base;
    }

    // ---- sets ----

    private void runSet(int n) throws IOException {
        String section = "SET-" + n;
        if (!ini.hasSection(section)) {
            proto("Set-" + n + " ist nicht definiert");
            return;
        }
        String meldung = ini.get(section, "MELDUNG");
        String command = ini.get(section, "COMMAND");
        String[] keys = {"INFILE", "OUFILE", "LOGFILE", "GOODFILE", "BADFILE"};
        Path[] files = new Path[keys.length];
        for (int i = 0; i < keys.length; ++i) {
            files[i] = paths.resolve(ini.get(section, keys[i]));
            if (files[i] == null) {
                proto("Set-" + n + " übersprungen, Dateiname für " + keys[i] + " fehlt oder ist nicht zulässig");
                return;
            }
        }
        proto("Bearbeite Set-" + n + " (" + meldung + ", " + command + ")");
        // The set's exchange with the register takes its time.
        pause(faults.setPauseMillis());
        SetFiles set = new SetFiles(n, ini.get(section, "INFILE"), ini.get(section, "OUFILE"), files[0], files[1],
                files[2], files[3], files[4]);
        List<String> input = null;
        if (Files.isRegularFile(set.in) && Files.size(set.in) <= MAX_INPUT)
            input = readLines(set.in);
        set.log.add("Set-" + n + " " + meldung + " " + command + ", Eingabe " + set.inName + ", " + Text.formatDate(today));
        if (input == null) {
            set.log.add("FEHLER: Eingabedatei " + set.inName + " nicht gefunden oder zu groß");
            proto("Set-" + n + ": Eingabedatei " + set.inName + " nicht gefunden oder zu groß");
            set.writeLists();
            return;
        }
        if (command.equals("*"))
            messageSet(set, meldung, input);
        else if (command.equalsIgnoreCase("RS"))
            querySet(set, meldung, input);
        else {
            set.log.add("FEHLER: unbekanntes Kommando " + command);
            proto("Set-" + n + ": unbekanntes Kommando");
            set.writeLists();
        }
    }

    /** The files of one set and what goes into them. */
    private final class SetFiles {
        final int number;
        final String inName;
        final String outName;
        final Path in;
        final Path out;
        final Path logFile;
        final Path good;
        final Path bad;
        final List<String> log = new ArrayList<>();
        final List<String> goodLines = new ArrayList<>();
        final List<String> badLines = new ArrayList<>();

        SetFiles(int number, String inName, String outName, Path in, Path out, Path logFile, Path good, Path bad) {
            this.number = number;
            this.inName = inName;
            this.outName = outName;
            this.in = in;
            this.out = out;
            this.logFile = logFile;
            this.good = good;
            this.bad = bad;
        }

        void writeLists() throws IOException {
            writeLines(logFile, log);
            writeLines(good, goodLines);
            writeLines(bad, badLines);
        }
    }

    private void messageSet(SetFiles set, String meldung, List<String> input) throws IOException {
        Movement.Kind kind = Movement.Kind.ofEntity(meldung);
        Verdict system = systemRefusal(set);
        if (system != null)
            proto("Set-" + set.number + ": " + system.text());
        boolean refuseAll = faults.appliesTo(Faults.Kind.REFUSE, set.outName);
        String[] header = kind != null ? DEFAULT_HEADERS.get(kind).split(";") : new String[] {"*"};
        List<Map<String, String>> answered = new ArrayList<>();
        for (String line : input) {
            if (Text.isBlank(line))
                continue;
            String[] fields = line.split(";", -1);
            String command = fields[0].trim();
            if (command.equals("*")) {
                header = fields;
                continue;
            }
            int sep = line.indexOf(';');
            String data = sep >= 0 ? line.substring(sep + 1) : "";
            Map<String, String> values = new HashMap<>();
            for (int i = 1; i < fields.length && i < header.length; ++i)
                values.put(header[i].trim().toUpperCase(Locale.ROOT), fields[i]);
            Verdict v;
            if (system != null)
                v = system;
            else if (!command.equalsIgnoreCase("IS"))
                v = Verdict.refused(1006, "Unbekanntes Kommando");
            else if (kind == null)
                v = Verdict.refused(1007, "Unbekannte Meldungsart");
            else if (refuseAll)
                v = Verdict.refused(9001, "Meldung vom Register abgelehnt");
            else
                v = register.submit(kind, values, farm, today);
            // Hints and warnings go with the accepted lines, errors with the refused ones; the log lists
            // every line that got an answer, followed by it.
            (v.accepted() ? set.goodLines : set.badLines).add(data);
            if (v.severity() > 0) {
                set.log.add("*" + data);
                set.log.add(v.logLine());
            }
            if (v.accepted()) {
                values.put("MELD_DAT", v.reportDate().isEmpty() ? Text.formatDate(today) : v.reportDate());
                answered.add(values);
            }
        }
        set.log.add("Verarbeitet " + (set.goodLines.size() + set.badLines.size()) + ", angenommen "
                + set.goodLines.size() + ", abgelehnt " + set.badLines.size());
        proto("Set-" + set.number + ": " + set.goodLines.size() + " Meldungen angenommen, " + set.badLines.size()
                + " abgelehnt");

        List<String> columns = new ArrayList<>();
        for (int i = 1; i < header.length; ++i)
            columns.add(header[i].trim().toUpperCase(Locale.ROOT));
        columns.add("MELD_DAT");
        AnswerTable table = new AnswerTable(columns);
        for (Map<String, String> values : answered)
            table.add(values);
        writeAnswer(set, table);
        set.writeLists();
    }

    private void querySet(SetFiles set, String meldung, List<String> input) throws IOException {
        AnswerTable table = null;
        Verdict refusal = null;
        Verdict system = systemRefusal(set);
        if (system != null) {
            refusal = system;
        } else if (faults.appliesTo(Faults.Kind.REFUSE, set.outName)) {
            refusal = Verdict.refused(9002, "Abfrage wegen einer Störung im Register abgelehnt");
        } else {
            try {
                table = register.query(meldung, input, farm, today);
            } catch (Register.Refusal r) {
                refusal = r.verdict;
            }
        }
        if (refusal != null) {
            for (String line : input)
                if (!Text.isBlank(line))
                    set.badLines.add(line);
            set.badLines.add(refusal.message());
            set.badLines.add(REFUSAL_NOTE);
            set.log.add("Abfrage abgelehnt");
            set.log.add(refusal.message());
            proto("Set-" + set.number + ": Abfrage abgelehnt, " + refusal.message());
        } else {
            set.log.add("Abfrage beantwortet, " + table.rows.size() + " Zeilen");
            proto("Set-" + set.number + ": " + table.rows.size() + " Zeilen geliefert");
            writeAnswer(set, table);
        }
        set.writeLists();
    }

    /** Writes the answer table, unless a fault on demand leaves it out or spoils it. */
    private void writeAnswer(SetFiles set, AnswerTable table) throws IOException {
        if (faults.appliesTo(Faults.Kind.OMIT, set.outName))
            return;
        List<String> lines = table.lines();
        if (faults.appliesTo(Faults.Kind.MALFORMED, set.outName)) {
            int start = table.titles != null ? 2 : 1;
            for (int r = 0; r < table.rows.size(); ++r) {
                List<String> row = new ArrayList<>(table.rows.get(r));
                for (int c = 0; c < table.columns.size(); ++c)
                    if (NUMERIC.contains(table.columns.get(c)))
                        row.set(c, "#?");
                lines.set(start + r, String.join(";", row));
            }
            lines.add(start, "<<< Übertragungsfehler, Block unvollständig >>>");
        }
        byte[] bytes = encode(lines);
        if (faults.appliesTo(Faults.Kind.TRUNCATE, set.outName)) {
            // Cut in the middle of a line, as a broken transfer leaves it.
            int cut = Math.max(1, bytes.length / 2);
            while (cut > 1 && (bytes[cut - 1] == '\n' || bytes[cut - 1] == '\r'))
                --cut;
            bytes = Arrays.copyOf(bytes, cut);
        }
        Files.createDirectories(set.out.getParent());
        Files.write(set.out, bytes);
    }

    // ---- files ----

    private static List<String> readLines(Path file) throws IOException {
        String text = new String(Files.readAllBytes(file), WINDOWS);
        List<String> lines = new ArrayList<>(Arrays.asList(text.split("\r\n|\n|\r", -1)));
        if (!lines.isEmpty() && lines.get(lines.size() - 1).isEmpty())
            lines.remove(lines.size() - 1);
        return lines;
    }

    private static byte[] encode(List<String> lines) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (String l : lines) {
            byte[] b = (l + "\r\n").getBytes(WINDOWS);
            out.write(b, 0, b.length);
        }
        return out.toByteArray();
    }

    private static void writeLines(Path file, List<String> lines) throws IOException {
        Files.createDirectories(file.getParent());
        Files.write(file, encode(lines));
    }

    private void closeLiveProtocol() {
        try {
            liveProtocol.close();
        } catch (IOException e) {
            System.err.println("HitBatch: Protokoll nicht geschrieben: " + e.getMessage());
        }
        liveProtocol = null;
    }

    private static void pause(int milliseconds) {
        if (milliseconds <= 0)
            return;
        try {
            Thread.sleep(milliseconds);
        } catch (InterruptedException ignored) {
            // go on
        }
    }

    private void writeProtocol(Path file, boolean append) {
        Path temp = file.resolveSibling(file.getFileName() + ".tmp");
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            if (append && Files.isRegularFile(file)) {
                byte[] old = Files.readAllBytes(file);
                out.write(old, 0, old.length);
            }
            byte[] lines = encode(protocol);
            out.write(lines, 0, lines.length);
            Files.write(temp, out.toByteArray());
            try {
                Files.move(temp, file, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temp, file, StandardCopyOption.REPLACE_EXISTING);
            }
        } catch (IOException e) {
            System.err.println("HitBatch: Protokoll nicht geschrieben: " + e.getMessage());
        }
    }
}
