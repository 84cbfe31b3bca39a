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
 * needed, an argument. Lines starting with "#" are comments.
 */
public final class Faults {
    public enum Kind {
        HANG, DELAY, LOGIN_FAIL, REFUSE, OMIT, TRUNCATE, MALFORMED
    }

    /** One fault: its kind and its argument (a number of seconds, an answer file; empty when none). */
    public static final class Fault {
        private final Kind kind;
        private final String argument;

        Fault(Kind kind, String argument) {
            this.kind = kind;
            this.argument = argument;
        }

        public Kind kind() {
            return kind;
        }

        public String argument() {
            return argument;
        }
    }

    private final List<Fault> faults = new ArrayList<>();

    public static Faults load(Path folder) throws IOException {
        Faults result = new Faults();
        Path file = folder.resolve("faults.txt");
        if (!Files.isRegularFile(file))
            return result;
        for (String raw : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            String line = raw.trim();
            if (line.isEmpty() || line.startsWith("#"))
                continue;
            String[] parts = line.split("\\s+", 2);
            Kind kind;
            try {
                kind = Kind.valueOf(parts[0].toUpperCase(Locale.ROOT).replace('-', '_'));
            } catch (IllegalArgumentException e) {
                throw new IOException("faults.txt: unbekannter Fehlerfall \"" + parts[0] + "\"");
            }
            result.faults.add(new Fault(kind, parts.length > 1 ? parts[1].trim() : ""));
        }
        return result;
    }

    public boolean has(Kind kind) {
        return faults.stream().anyMatch(f -> f.kind == kind);
    }

    /** Seconds of the first DELAY fault (0 when none or not a number). */
    public int delaySeconds() {
        for (Fault f : faults)
            if (f.kind == Kind.DELAY) {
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
        String name = answerFile.toLowerCase(Locale.ROOT);
        int dot = name.lastIndexOf('.');
        String stem = dot > 0 ? name.substring(0, dot) : name;
        for (Fault f : faults) {
            String target = f.argument.toLowerCase(Locale.ROOT);
            if (f.kind == kind && (target.equals(name) || target.equals(stem)))
                return true;
        }
        return false;
    }
}
