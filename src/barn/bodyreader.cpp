#include "barn/bodyreader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace bovalo::barn
{

namespace
{

// The deepest nesting of arrays and objects, counted over the bytes outside strings, so a body
// nested too deeply is refused before the JSON parser recurses into it. Stops counting at limit + 1.
int nestingDepth(const QByteArray &body, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

BodyRead readBody(const QByteArray &body, qsizetype maxSize, int maxDepth)
{
    if (body.size() > maxSize)
        return {std::nullopt, QStringLiteral("Die Anfrage ist zu groß.")};
    if (nestingDepth(body, maxDepth) > maxDepth)
        return {std::nullopt, QStringLiteral("Die Anfrage ist zu tief verschachtelt.")};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, QStringLiteral("Die Anfrage ist kein gültiges JSON-Objekt.")};
    return {document.object(), {}};
}

QString textOf(const QJsonObject &object, const QString &key, qsizetype maxLength)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString().left(maxLength) : QString();
}

std::optional<int> numberOf(const QJsonObject &object, const QString &key, int low, int high)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace bovalo::barn
