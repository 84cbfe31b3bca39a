package HitUpros;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Faults on demand, read from "faults.txt" in the register's folder: one per line, a keyword and, where
 * needed, an argument. Lines starting with "#" are comments. A fault that holds for one run only
 * ("busy-once") is taken out of the file by the run that meets it. Besides faults the file holds the
 * client's ways of working: "protocol-live" (the protocol written as the run goes) and "set-pause".
 */
public final class Faults {
    public enum Kind {
        HANG, DELAY, SET_PAUSE, PROTOCOL_LIVE, LOGIN_FAIL, REFUSE, OMIT, TRUNCATE, MALFORMED, BUSY, BUSY_ONCE, TIMEOUT
    }

    static final String FILE = "faults.txt";

    /** One fault: its kind and its argument (a number of seconds, an answer file; empty when none). */
    public static final class Fault {
        private final Kind kind;
        private final String argument;
        /** Its line in the file, counted from 0. */
        private final int line;
        private boolean used;

        Fault(Kind kind, String argument, int line) {
            this.kind = kind;
            this.argument = argument;
            this.line = line;
        }

        public Kind kind() {
            return kind;
        }

        public String argument() {
            return argument;
        }
    }

    private final List<Fault> faults = new ArrayList<>();
    private final List<String> lines = new ArrayList<>();
    private Path folder;

    public static Faults load(Path folder) throws IOException {
        Faults result = new Faults();
        result.folder = folder;
        Path file = folder.resolve(FILE);
        if (!Files.isRegularFile(file))
            return result;
        result.lines.addAll(Files.readAllLines(file, StandardCharsets.UTF_8));
        for (int n = 0; n < result.lines.size(); ++n) {
            String line = result.lines.get(n).trim();
            if (line.isEmpty() || line.startsWith("#"))
                continue;
            String[] parts = line.split("\\s+", 2);
            Kind kind;
            try {
                kind = Kind.valueOf(parts[0].toUpperCase(Locale.ROOT).replace('-', '_'));
            } catch (IllegalArgumentException e) {
                throw new IOException("faults.txt: unbekannter Fehlerfall \"" + parts[0] + "\"");
            }
            result.faults.add(new Fault(kind, parts.length > 1 ? parts[1].trim() : "", n));
        }
        return result;
    }

    public boolean has(Kind kind) {
        return faults.stream().anyMatch(f -> f.kind == kind);
    }

    /** Seconds of the first DELAY fault (0 when none or not a number). */
    public int delaySeconds() {
        return number(Kind.DELAY);
    }

    /** Milliseconds of the first SET_PAUSE fault, the time each set takes (0 when none). */
    public int setPauseMillis() {
        return number(Kind.SET_PAUSE);
    }

    /** The argument of the first fault of this kind as a number; 0 when none or not a number. */
    private int number(Kind kind) {
        for (Fault f : faults)
            if (f.kind == kind) {
                try {
                    return Math.max(0, Integer.parseInt(f.argument));
                } catch (NumberFormatException e) {
                    return 0;
                }
            }
        return 0;
    }

    /** Whether a fault of this kind names the answer file: by its name or its stem, case ignored. */
    public boolean appliesTo(Kind kind, String answerFile) {
        return find(kind, answerFile, false) != null;
    }

    /**
     * Uses up one fault of this kind that names the answer file: its line is taken out of faults.txt (the
     * file is rewritten through a temporary file), so it holds for this run only. False when there is none.
     */
    public boolean useOnce(Kind kind, String answerFile) throws IOException {
        Fault f = find(kind, answerFile, true);
        if (f == null)
            return false;
        f.used = true;
        StringBuilder out = new StringBuilder();
        for (int n = 0; n < lines.size(); ++n) {
            boolean drop = false;
            for (Fault g : faults)
                drop |= g.used && g.line == n;
            if (!drop)
                out.append(lines.get(n)).append('\n');
        }
        RegisterStore.writeAtomically(folder, FILE, out.toString());
        return true;
    }

    private Fault find(Kind kind, String answerFile, boolean unusedOnly) {
        String name = answerFile.toLowerCase(Locale.ROOT);
        int dot = name.lastIndexOf('.');
        String stem = dot > 0 ? name.substring(0, dot) : name;
        for (Fault f : faults) {
            String target = f.argument.toLowerCase(Locale.ROOT);
            if (f.kind == kind && (target.equals(name) || target.equals(stem)) && !(unusedOnly && f.used))
                return f;
        }
        return null;
    }
}
