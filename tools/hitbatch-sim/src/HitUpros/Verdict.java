package HitUpros;

/** The register's answer to one message line: accepted, or refused with a code and a German text. */
public final class Verdict {
    public static final Verdict ACCEPTED = new Verdict(true, 0, "");

    private final boolean accepted;
    private final int code;
    private final String text;

    public Verdict(boolean accepted, int code, String text) {
        this.accepted = accepted;
        this.code = code;
        this.text = text;
    }

    public static Verdict refused(int code, String text) {
        return new Verdict(false, code, text);
    }

    public boolean accepted() {
        return accepted;
    }

    public int code() {
        return code;
    }

    public String text() {
        return text;
    }

    /** The message as the client's log shows it: code, colon, blank, text. */
    public String message() {
        return code + ": " + text;
    }
}
