package HitBatch;

import HitUpros.Text;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * The client's configuration: "[SECTION]" lines and "KEY=value" lines; names without regard to case, kept
 * in the order of the file. The first value of a key counts; a value set for the run replaces it.
 */
final class IniFile {
    private final Map<String, Map<String, String>> sections = new LinkedHashMap<>();

    IniFile(List<String> lines) {
        Map<String, String> current = null;
        for (String raw : lines) {
            String line = Text.strip(raw);
            if (line.isEmpty() || line.startsWith(";"))
                continue;
            if (line.startsWith("[") && line.endsWith("]")) {
                String name = line.substring(1, line.length() - 1).trim().toUpperCase(Locale.ROOT);
                current = sections.computeIfAbsent(name, k -> new LinkedHashMap<>());
                continue;
            }
            int eq = line.indexOf('=');
            if (current == null || eq <= 0)
                continue;
            current.putIfAbsent(line.substring(0, eq).trim().toUpperCase(Locale.ROOT), line.substring(eq + 1).trim());
        }
    }

    boolean hasSection(String section) {
        return sections.containsKey(section.toUpperCase(Locale.ROOT));
    }

    String get(String section, String key) {
        Map<String, String> s = sections.get(section.toUpperCase(Locale.ROOT));
        String v = s == null ? null : s.get(key.toUpperCase(Locale.ROOT));
        return v == null ? "" : v;
    }

    int getInt(String section, String key, int fallback) {
        try {
            return Integer.parseInt(get(section, key));
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    /** Sets a value for this run (the file is not changed); the section is added when it is missing. */
    void set(String section, String key, String value) {
        sections.computeIfAbsent(section.trim().toUpperCase(Locale.ROOT), k -> new LinkedHashMap<>())
                .put(key.trim().toUpperCase(Locale.ROOT), value.trim());
    }

    /** The section names, upper case, in the order they first appear. */
    List<String> sections() {
        return new ArrayList<>(sections.keySet());
    }

    /** The keys of a section, upper case, in the order they first appear; empty for a missing section. */
    List<String> keys(String section) {
        Map<String, String> s = sections.get(section.toUpperCase(Locale.ROOT));
        return s == null ? new ArrayList<String>() : new ArrayList<>(s.keySet());
    }
}
