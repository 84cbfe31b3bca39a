#pragma once

#include <QString>

#include <stdexcept>

namespace bovalo
{

// A stored text that should be a number or a date and is none. Carries the message the program
// shows ("'#?' ist kein gültiger Integerwert", "'31.02.2020' ist kein gültiges Datum."); the step
// that read the text stops, the way an IoError stops it.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The message of a text that is no whole number: "'<text>' ist kein gültiger Integerwert".
inline QString noWholeNumberText(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}

} // namespace bovalo
