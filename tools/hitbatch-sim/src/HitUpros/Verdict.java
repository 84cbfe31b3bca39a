package HitUpros;

/** The register's answer to one message line: accepted, or refused with a code and a German text. */
public record Verdict(boolean accepted, int code, String text) {
    public static final Verdict ACCEPTED = new Verdict(true, 0, "");

    public static Verdict refused(int code, String text) {
        return new Verdict(false, code, text);
    }

    /** The message as the client's log shows it: code, colon, blank, text. */
    public String message() {
        return code + ": " + text;
    }
}
