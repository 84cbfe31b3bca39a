package HitUpros;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;

/** An answer of the register to a query: column names, optional title line, rows and footnotes. */
public final class AnswerTable {
    public final List<String> columns;
    /** The second line of the register's download answers (column titles); null for plain tables. */
    public List<String> titles;
    public final List<List<String>> rows = new ArrayList<>();
    /** Lines starting with "*)" after the rows. */
    public final List<String> footnotes = new ArrayList<>();

    public AnswerTable(List<String> columns) {
        this.columns = Collections.unmodifiableList(new ArrayList<>(columns));
    }

    /** Adds a row from values by column name; columns without a value get the null mark. */
    public void add(Map<String, String> values) {
        List<String> row = new ArrayList<>();
        for (String c : columns)
            row.add(Text.orNone(values.get(c)));
        rows.add(row);
    }

    public List<String> lines() {
        List<String> out = new ArrayList<>();
        out.add(String.join(";", columns));
        if (titles != null)
            out.add(String.join(";", titles));
        for (List<String> r : rows)
            out.add(String.join(";", r));
        out.addAll(footnotes);
        return out;
    }
}
