package HitUpros;

import java.time.LocalDate;
import java.util.LinkedHashMap;
import java.util.Map;

/** One registered message: a birth, arrival, departure, death or slaughter of an animal on a farm. */
public final class Movement {
    public enum Kind {
        GEBURT(0, "GEB_DATR"), ZUGANG(1, "ZUGA_DAT"), ABGANG(2, "ABGA_DAT"), TOD(3, "TOD_DAT"),
        SCHLACHTUNG(3, "SCHL_DAT");

        /** Same-day order: an animal arrives before it leaves or ends. */
        final int rank;
        /** The column of a message line that holds the date. */
        public final String dateColumn;

        Kind(int rank, String dateColumn) {
            this.rank = rank;
            this.dateColumn = dateColumn;
        }

        /** The kind named in the register's store (ART of movements.txt), or null. */
        public static Kind of(String name) {
            String e = name == null ? "" : name.trim().toUpperCase();
            for (Kind k : values())
                if (k.name().equals(e))
                    return k;
            return null;
        }

        /**
         * The kind named by a set's MELDUNG, the register's entity, or null. The register's entity of a
         * slaughter is SCHLACHTUN; it knows no entity SCHLACHTUNG.
         */
        public static Kind ofEntity(String entity) {
            String e = entity == null ? "" : entity.trim().toUpperCase();
            if (e.equals("SCHLACHTUN"))
                return SCHLACHTUNG;
            return e.equals(SCHLACHTUNG.name()) ? null : of(e);
        }
    }

    public final Kind kind;
    public final String lom;
    public final String farm;
    public final LocalDate date;
    public final String reportDate;
    /** Further values of the message (breed, kind of death, slaughter data, ...), by column name. */
    public final Map<String, String> details;
    /** Position in the store, to keep same-day messages in the order they were registered. */
    final int position;

    public Movement(Kind kind, String lom, String farm, LocalDate date, String reportDate,
            Map<String, String> details, int position) {
        this.kind = kind;
        this.lom = lom;
        this.farm = farm;
        this.date = date;
        this.reportDate = reportDate;
        this.details = new LinkedHashMap<>(details);
        this.position = position;
    }

    public String detail(String column) {
        return details.getOrDefault(column, "");
    }
}
