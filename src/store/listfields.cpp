#include "store/listfields.h"

#include "store/stockrecords.h"

#include <algorithm>

namespace bovalo
{
namespace
{

// A string[N] field into the buffer: the length byte (cut to N) and as many Windows-1252 bytes.
void readText(const char *record, int offset, int capacity, FieldText &into)
{
    into.size = 0;
    if (offset < 0)
        return;
    const char *at = record + offset;
    const int length = qMin(static_cast<int>(static_cast<unsigned char>(at[0])), capacity);
    bool ascii = true;
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(at[1 + i]);
        ascii = ascii && byte < 0x80;
        into.chars[i] = QChar(byte);
    }
    // Ear tags and dates are ASCII; anything else goes through the code page.
    if (!ascii) {
        const QString text = cp1252::decode(at + 1, length);
        std::copy(text.cbegin(), text.cend(), into.chars.begin());
    }
    into.size = length;
}

} // namespace

ListFieldReader ListFieldReader::forStock()
{
    ListFieldReader reader(BestandRecord::recordSize);
    for (const Field<BestandRecord> &f : BestandRecord::fields()) {
        if (qstrcmp(f.name, "GEB_DATR") == 0)
            reader.m_date = place(f.offset, f.size, f.kind);
        else if (qstrcmp(f.name, "LOM") == 0)
            reader.m_lom = place(f.offset, f.size, f.kind);
        else if (qstrcmp(f.name, "DAT_AUS") == 0)
            reader.m_departure = place(f.offset, f.size, f.kind);
    }
    reader.checkComplete(false, true);
    return reader;
}

ListFieldReader::TextPlace ListFieldReader::place(int offset, int size, FieldKind kind)
{
    Q_ASSERT(kind == FieldKind::Text);
    Q_ASSERT(size - 1 <= FieldText::capacity);
    Q_UNUSED(kind);
    return {offset, size - 1};
}

void ListFieldReader::checkComplete(bool withStatus, bool withDeparture) const
{
    // A field name missing from the layout is a programming error, found by the first test.
    Q_ASSERT(!withStatus || m_status.offset >= 0);
    Q_ASSERT(m_date.offset >= 0 && m_lom.offset >= 0);
    Q_ASSERT(!withDeparture || m_departure.offset >= 0);
    Q_UNUSED(withStatus);
    Q_UNUSED(withDeparture);
}

int ListFieldReader::status(const char *record) const
{
    return m_status.offset < 0 ? 0 : numberAt(record + m_status.offset, m_status.kind);
}

void ListFieldReader::read(const char *record, ListFields &fields) const
{
    fields.status = status(record);
    readText(record, m_date.offset, m_date.capacity, fields.date);
    readText(record, m_lom.offset, m_lom.capacity, fields.lom);
    readText(record, m_departure.offset, m_departure.capacity, fields.departure);
}

} // namespace bovalo
