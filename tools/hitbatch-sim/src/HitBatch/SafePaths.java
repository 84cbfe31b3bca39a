package HitBatch;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;

/**
 * File names from the configuration are untrusted: they must name a file inside the working directory.
 * Absolute names, drive letters and ".." are refused, and so is a name that leads outside through a link.
 */
final class SafePaths {
    private final Path base;

    SafePaths(Path base) throws IOException {
        this.base = base.toRealPath();
    }

    /** The file in the working directory, or null when the name is not allowed. */
    Path resolve(String name) {
        if (name == null)
            return null;
        String n = name.trim();
        if (n.isEmpty() || n.startsWith("/") || n.startsWith("\\") || n.indexOf(':') >= 0 || n.indexOf('\0') >= 0)
            return null;
        for (String part : n.split("[/\\\\]"))
            if (part.equals(".."))
                return null;
        Path p;
        try {
            p = base.resolve(n.replace('\\', '/')).normalize();
        } catch (RuntimeException e) {
            return null;
        }
        if (!p.startsWith(base) || p.equals(base) || n.endsWith("/") || n.endsWith("\\") || Files.isDirectory(p))
            return null;
        try {
            // Whatever already exists along the way must still lie inside after following links.
            Path existing = p;
            while (existing != null && !Files.exists(existing, LinkOption.NOFOLLOW_LINKS))
                existing = existing.getParent();
            if (existing == null || !existing.toRealPath().startsWith(base))
                return null;
        } catch (IOException e) {
            return null;
        }
        return p;
    }
}
