package HitUpros;

/** A farm known to the register: its 15-digit number, its PIN and its postal address. */
public final class Farm {
    private final String number;
    private final String pin;
    private final String name;
    private final String name2;
    private final String district;
    private final String street;
    private final String postcode;
    private final String town;

    public Farm(String number, String pin, String name, String name2, String district, String street,
            String postcode, String town) {
        this.number = number;
        this.pin = pin;
        this.name = name;
        this.name2 = name2;
        this.district = district;
        this.street = street;
        this.postcode = postcode;
        this.town = town;
    }

    public String number() {
        return number;
    }

    public String pin() {
        return pin;
    }

    public String name() {
        return name;
    }

    public String name2() {
        return name2;
    }

    public String district() {
        return district;
    }

    public String street() {
        return street;
    }

    public String postcode() {
        return postcode;
    }

    public String town() {
        return town;
    }
}
