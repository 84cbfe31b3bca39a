#pragma once

#include <QString>
#include <stdexcept>

namespace bovalo
{

// A failed file operation, carrying the system's message. The command that started the step
// catches it, shows the message and abandons the step.
class IoError : public std::runtime_error
{
public:
    explicit IoError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace bovalo
