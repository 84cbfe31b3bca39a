#pragma once

#include "store/recordlayout.h"

#include <QString>
#include <QStringView>

#include <array>

// The few fields a list row shows of a record (status, a date, the ear tag), read straight from
// the record's bytes through the layout's offsets. Building a list over thousands of records then
// decodes nothing else; whole records are decoded only when one is shown, printed or changed.
namespace bovalo
{

// A text field decoded into a buffer of its own: valid until the next read into it.
struct FieldText {
    static constexpr int capacity = 20; // the longest field a list reads: the ear tag, string[20]
    std::array<QChar, capacity> chars;
    int size = 0;

    QStringView view() const { return QStringView(chars.data(), size); }
    // A QString over the buffer without a copy, for functions that take a QString; it must not
    // outlive the next read into this field.
    QString borrowed() const { return QString::fromRawData(chars.data(), size); }
};

// What a list row needs of one record.
struct ListFields {
    int status = 0;      // the movement record's status; 0 for stock records
    FieldText date;      // the message's date, or an animal's date of birth
    FieldText lom;       // the ear tag as stored
    FieldText departure; // an animal's date of departure; empty for movement records
};

class ListFieldReader
{
public:
    // A movement record type: its status, the named date field and LOM.
    template <class R> static ListFieldReader forMessages(const char *dateField)
    {
        ListFieldReader reader(R::recordSize);
        for (const Field<R> &f : R::fields()) {
            if (qstrcmp(f.name, "status") == 0)
                reader.m_status = {f.offset, f.kind};
            else if (qstrcmp(f.name, dateField) == 0)
                reader.m_date = place(f.offset, f.size, f.kind);
            else if (qstrcmp(f.name, "LOM") == 0)
                reader.m_lom = place(f.offset, f.size, f.kind);
        }
        reader.checkComplete(true, false);
        return reader;
    }
    // The stock record: date of birth, LOM and date of departure.
    static ListFieldReader forStock();

    int recordSize() const { return m_recordSize; }
    // The status alone, to pass over records a list does not show before decoding any text.
    int status(const char *record) const;
    void read(const char *record, ListFields &fields) const;

private:
    struct NumberPlace {
        int offset = -1;
        FieldKind kind = FieldKind::Byte;
    };
    struct TextPlace {
        int offset = -1;
        int capacity = 0;
    };

    explicit ListFieldReader(int recordSize) : m_recordSize(recordSize) {}
    static TextPlace place(int offset, int size, FieldKind kind);
    void checkComplete(bool withStatus, bool withDeparture) const;

    int m_recordSize;
    NumberPlace m_status;
    TextPlace m_date;
    TextPlace m_lom;
    TextPlace m_departure;
};

} // namespace bovalo
