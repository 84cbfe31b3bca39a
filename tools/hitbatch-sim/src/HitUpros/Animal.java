package HitUpros;

/**
 * Master data of an animal. The register keeps it for animals whose birth it did not record (imports,
 * animals older than the register); for the others it comes from the birth message.
 */
public final class Animal {
    private final String lom;
    private final String birthDate;
    private final String breed;
    private final String sex;
    private final String mother;
    private final String country;
    private final String formerTag;

    public Animal(String lom, String birthDate, String breed, String sex, String mother, String country,
            String formerTag) {
        this.lom = lom;
        this.birthDate = birthDate;
        this.breed = breed;
        this.sex = sex;
        this.mother = mother;
        this.country = country;
        this.formerTag = formerTag;
    }

    public String lom() {
        return lom;
    }

    public String birthDate() {
        return birthDate;
    }

    public String breed() {
        return breed;
    }

    public String sex() {
        return sex;
    }

    public String mother() {
        return mother;
    }

    public String country() {
        return country;
    }

    public String formerTag() {
        return formerTag;
    }
}
