#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The body of a request from the phone's page: a JSON object of limited size and nesting. Pure,
// so the fuzz target reads what the server reads.
namespace bovalo::barn
{

inline constexpr qsizetype maxBodySize = 16 * 1024;
inline constexpr int maxBodyDepth = 4;

struct BodyRead {
    std::optional<QJsonObject> object; // the object when the body is one
    QString error;                     // German, when it is none
};

// An object, or why not: too large ("Die Anfrage ist zu groß."), nested too deeply ("Die Anfrage
// ist zu tief verschachtelt."), no JSON object ("Die Anfrage ist kein gültiges JSON-Objekt.").
BodyRead readBody(const QByteArray &body, qsizetype maxSize = maxBodySize, int maxDepth = maxBodyDepth);

// The text of a member: empty when absent or no text; cut to maxLength characters.
QString textOf(const QJsonObject &object, const QString &key, qsizetype maxLength);
// The whole number of a member in [low, high], or nullopt when it is absent, no number or out of
// range.
std::optional<int> numberOf(const QJsonObject &object, const QString &key, int low, int high);

} // namespace bovalo::barn
