// The body reader of the barn page's server: whatever a phone (or anyone on the farm's network)
// sends is read without a crash; what it accepts is an object within the size and nesting limits,
// what it refuses names one of its three reasons, and the typed members read back inside their
// ranges.

#include "fuzzcheck.h"

#include "barn/bodyreader.h"

using namespace bovalo;
using namespace bovalo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = bytesOf(data, size);
    const barn::BodyRead read = barn::readBody(body);
    if (!read.object) {
        FUZZ_CHECK(read.error == QStringLiteral("Die Anfrage ist zu groß.") ||
                   read.error == QStringLiteral("Die Anfrage ist zu tief verschachtelt.") ||
                   read.error == QStringLiteral("Die Anfrage ist kein gültiges JSON-Objekt."));
        FUZZ_CHECK(body.size() <= barn::maxBodySize ||
                   read.error == QStringLiteral("Die Anfrage ist zu groß."));
        return 0;
    }
    FUZZ_CHECK(read.error.isEmpty());
    FUZZ_CHECK(body.size() <= barn::maxBodySize);
    for (const QString &key : read.object->keys()) {
        FUZZ_CHECK(barn::textOf(*read.object, key, 40).size() <= 40);
        if (const std::optional<int> number = barn::numberOf(*read.object, key, 0, 9))
            FUZZ_CHECK(*number >= 0 && *number <= 9);
    }
    return 0;
}
