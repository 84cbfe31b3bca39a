package HitUpros;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.time.LocalDate;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The register's plain-file store: farms.txt, animals.txt and movements.txt in one folder, UTF-8, one
 * entry per line, fields separated by ";". Lines starting with "#" and empty lines are ignored. Every
 * file is rewritten through a temporary file that is flushed and renamed over the old one.
 */
final class RegisterStore {
    static final String FARMS = "farms.txt";
    static final String ANIMALS = "animals.txt";
    static final String MOVEMENTS = "movements.txt";

    private static final String FARMS_HEAD = "# BNR15;PIN;NAME;NAME2;ORTSTEIL;STR_NR;PLZ;ORT";
    private static final String ANIMALS_HEAD = "# LOM;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;LAND_URS;LOM_A";
    private static final String MOVEMENTS_HEAD = "# ART;LOM;BNR15;DATUM;MELD_DAT;NAME=WERT...";

    private final Path folder;
    private FileChannel lockChannel;
    private FileLock lock;

    RegisterStore(Path folder) {
        this.folder = folder;
    }

    /** Keeps two runs on the same store apart; only possible once the folder exists. */
    void lock() throws IOException {
        if (lock != null || !Files.isDirectory(folder))
            return;
        lockChannel = FileChannel.open(folder.resolve("register.lock"), StandardOpenOption.CREATE,
                StandardOpenOption.WRITE);
        lock = lockChannel.lock();
    }

    void unlock() {
        try {
            if (lock != null)
                lock.release();
            if (lockChannel != null)
                lockChannel.close();
        } catch (IOException ignored) {
            // the lock goes with the process anyway
        }
        lock = null;
        lockChannel = null;
    }

    private List<String[]> read(String name, int minFields) throws IOException {
        List<String[]> result = new ArrayList<>();
        Path file = folder.resolve(name);
        if (!Files.isRegularFile(file))
            return result;
        int number = 0;
        for (String raw : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            ++number;
            String line = Text.strip(raw);
            if (line.isEmpty() || line.startsWith("#"))
                continue;
            String[] fields = line.split(";", -1);
            for (int i = 0; i < fields.length; ++i)
                fields[i] = fields[i].trim();
            if (fields.length < minFields)
                throw new IOException(name + " Zeile " + number + ": zu wenige Felder");
            result.add(fields);
        }
        return result;
    }

    private static String at(String[] f, int i) {
        return i < f.length ? f[i] : "";
    }

    Map<String, Farm> readFarms() throws IOException {
        Map<String, Farm> farms = new LinkedHashMap<>();
        for (String[] f : read(FARMS, 2)) {
            String number = Text.farmNumber(f[0]);
            farms.put(number, new Farm(number, Text.noBlanks(f[1]), at(f, 2), at(f, 3), at(f, 4), at(f, 5),
                    at(f, 6), at(f, 7)));
        }
        return farms;
    }

    Map<String, Animal> readAnimals() throws IOException {
        Map<String, Animal> animals = new LinkedHashMap<>();
        for (String[] f : read(ANIMALS, 1))
            animals.put(f[0], new Animal(f[0], at(f, 1), at(f, 2), at(f, 3), at(f, 4), at(f, 5), at(f, 6)));
        return animals;
    }

    List<Movement> readMovements() throws IOException {
        List<Movement> movements = new ArrayList<>();
        int number = 0;
        for (String[] f : read(MOVEMENTS, 4)) {
            ++number;
            Movement.Kind kind = Movement.Kind.of(f[0]);
            LocalDate date = Text.parseDate(f[3]);
            if (kind == null || date == null)
                throw new IOException(MOVEMENTS + ": Eintrag " + number + " hat eine unbekannte Art oder kein Datum");
            Map<String, String> details = new LinkedHashMap<>();
            for (int i = 5; i < f.length; ++i) {
                int eq = f[i].indexOf('=');
                if (eq > 0)
                    details.put(f[i].substring(0, eq).trim().toUpperCase(), f[i].substring(eq + 1));
            }
            movements.add(new Movement(kind, f[1], Text.farmNumber(f[2]), date, at(f, 4), details,
                    movements.size()));
        }
        return movements;
    }

    void writeFarms(Iterable<Farm> farms) throws IOException {
        StringBuilder out = new StringBuilder(FARMS_HEAD).append('\n');
        for (Farm f : farms)
            out.append(String.join(";", f.number(), f.pin(), f.name(), f.name2(), f.district(), f.street(),
                    f.postcode(), f.town())).append('\n');
        writeAtomically(folder, FARMS, out.toString());
    }

    void writeMovements(List<Movement> movements) throws IOException {
        StringBuilder out = new StringBuilder(MOVEMENTS_HEAD).append('\n');
        for (Movement m : movements) {
            out.append(m.kind.name()).append(';').append(m.lom).append(';').append(m.farm).append(';')
                    .append(Text.formatDate(m.date)).append(';').append(m.reportDate);
            for (Map.Entry<String, String> e : m.details.entrySet())
                out.append(';').append(e.getKey()).append('=').append(e.getValue());
            out.append('\n');
        }
        writeAtomically(folder, MOVEMENTS, out.toString());
    }

    /** Writes a file of the store folder through "<name>.tmp", flushed to disk and renamed over the old file. */
    static void writeAtomically(Path folder, String name, String content) throws IOException {
        Files.createDirectories(folder);
        Path target = folder.resolve(name);
        Path temp = folder.resolve(name + ".tmp");
        try (FileChannel ch = FileChannel.open(temp, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                     StandardOpenOption.TRUNCATE_EXISTING)) {
            ByteBuffer buffer = ByteBuffer.wrap(content.getBytes(StandardCharsets.UTF_8));
            while (buffer.hasRemaining())
                ch.write(buffer);
            ch.force(true);
        }
        try {
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(temp, target, StandardCopyOption.REPLACE_EXISTING);
        }
    }
}
