package HitUpros;

/**
 * Master data of an animal. The register keeps it for animals whose birth it did not record (imports,
 * animals older than the register); for the others it comes from the birth message.
 */
public record Animal(String lom, String birthDate, String breed, String sex, String mother, String country,
        String formerTag) {
}
