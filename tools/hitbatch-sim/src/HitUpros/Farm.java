package HitUpros;

/** A farm known to the register: its 15-digit number, its PIN and its postal address. */
public record Farm(String number, String pin, String name, String name2, String district, String street,
        String postcode, String town) {
}
