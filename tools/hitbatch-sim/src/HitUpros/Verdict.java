package HitUpros;

/**
 * The register's answer to one message line, with its severity ("Schwere"): 0 accepted without remark,
 * 1 a hint and 2 a warning (the line counts as stored), 3 an error (the line is refused).
 */
public final class Verdict {
    public static final int HINT = 1;
    public static final int WARNING = 2;
    public static final int ERROR = 3;

    public static final Verdict ACCEPTED = new Verdict(0, 0, "", "");

    private final int severity;
    private final int code;
    private final String text;
    private final String reportDate;

    private Verdict(int severity, int code, String text, String reportDate) {
        this.severity = severity;
        this.code = code;
        this.text = text;
        this.reportDate = reportDate;
    }

    /** An error: the line is not stored. */
    public static Verdict refused(int code, String text) {
        return new Verdict(ERROR, code, text, "");
    }

    /** A hint about a line that is stored already; reportDate is the day the register recorded it. */
    public static Verdict hint(int code, String text, String reportDate) {
        return new Verdict(HINT, code, text, reportDate);
    }

    /** Whether the line counts as stored: no answer or one below an error. */
    public boolean accepted() {
        return severity < ERROR;
    }

    public int severity() {
        return severity;
    }

    public int code() {
        return code;
    }

    public String text() {
        return text;
    }

    /** The register's MELD_DAT of a line it had stored before; empty when the line is new or refused. */
    public String reportDate() {
        return reportDate;
    }

    /** The message as a query's refusal shows it: code, colon, blank, text. */
    public String message() {
        return code + ": " + text;
    }

    /** The message as the log of a message set shows it: "Schwere n, code: text". */
    public String logLine() {
        return "Schwere " + severity + ", " + message();
    }
}
