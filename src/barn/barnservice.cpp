#include "barn/barnservice.h"

#include "barn/bodyreader.h"
#include "common/ioerror.h"
#include "eartag/lomcoder.h"
#include "entry/birth.h"
#include "entry/entrycheck.h"
#include "entry/lockedwrite.h"
#include "entry/movements.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/valuetexts.h"
#include "store/writerlock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

namespace bovalo::barn
{

namespace
{

QJsonArray textsOf(int from, int to, QString (*text)(int))
{
    QJsonArray texts;
    for (int value = from; value <= to; ++value)
        texts.append(text(value));
    return texts;
}

QByteArray storedIds(const FarmFiles &files)
{
    QFile file(storedIdsPath(files));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file.fileName() + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

bool validId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{8,64}$"));
    return pattern.match(id).hasMatch();
}

std::optional<MessageKind> kindNamed(const QString &name)
{
    if (name == QLatin1String("geburt"))
        return MessageKind::Birth;
    if (name == QLatin1String("tod"))
        return MessageKind::Death;
    if (name == QLatin1String("zugang"))
        return MessageKind::Arrival;
    if (name == QLatin1String("abgang"))
        return MessageKind::Departure;
    return std::nullopt;
}

Reply resource(const QString &name, const QByteArray &type)
{
    QFile file(QStringLiteral(":/barn/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return errorReply(404, QStringLiteral("Nicht gefunden."));
    return {200, type, file.readAll()};
}

} // namespace

QString storedIdsPath(const FarmFiles &files)
{
    return files.farmFolder() + QStringLiteral("/HANDYIDS.DAT");
}

bool idStored(const FarmFiles &files, const QString &id)
{
    return storedIds(files).split('\n').contains(id.toLatin1());
}

Reply jsonReply(const QJsonObject &object, int status)
{
    return {status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

Reply errorReply(int status, const QString &text)
{
    return jsonReply({{QStringLiteral("fehler"), text}}, status);
}

Reply Service::handle(const QByteArray &method, const QString &path, const QString &query,
                      const QByteArray &authorization, const QByteArray &body)
{
    m_state = m_stateOf();
    if (!path.startsWith(QLatin1String("/api/"))) {
        if (method != "GET")
            return errorReply(405, QStringLiteral("Nicht erlaubt."));
        return page(path);
    }
    if (path == QLatin1String("/api/koppeln")) {
        if (method != "POST")
            return errorReply(405, QStringLiteral("Nicht erlaubt."));
        return pair(body);
    }
    const QByteArray bearer = "Bearer ";
    if (!authorization.startsWith(bearer) ||
        !m_pairing.admits(QString::fromLatin1(authorization.mid(bearer.size()))))
        return errorReply(401, QStringLiteral("Dieses Handy ist nicht (mehr) gekoppelt."));

    if (method == "GET" && path == QLatin1String("/api/kuehe"))
        return females();
    if (method == "GET" && path == QLatin1String("/api/arten"))
        return kinds();
    if (method == "GET" && path == QLatin1String("/api/ohrmarke"))
        return earTag(query);
    if (method == "POST" && path == QLatin1String("/api/meldung"))
        return save(body);
    return errorReply(404, QStringLiteral("Nicht gefunden."));
}

Reply Service::page(const QString &path) const
{
    if (path == QLatin1String("/") || path == QLatin1String("/index.html"))
        return resource(QStringLiteral("index.html"), "text/html; charset=utf-8");
    if (path == QLatin1String("/barn.js"))
        return resource(QStringLiteral("barn.js"), "text/javascript; charset=utf-8");
    if (path == QLatin1String("/barn.css"))
        return resource(QStringLiteral("barn.css"), "text/css; charset=utf-8");
    return errorReply(404, QStringLiteral("Nicht gefunden."));
}

Reply Service::pair(const QByteArray &body)
{
    const BodyRead read = readBody(body);
    if (!read.object)
        return errorReply(400, read.error);
    try {
        const Pairing::Result result = m_pairing.pair(textOf(*read.object, QStringLiteral("code"), 20),
                                                      textOf(*read.object, QStringLiteral("geraet"), 80));
        if (result.token.isEmpty())
            return errorReply(result.status, result.error);
        return jsonReply({{QStringLiteral("token"), result.token}});
    } catch (const IoError &error) {
        return errorReply(500, error.message());
    }
}

Reply Service::females() const
{
    try {
        const EntryData data = EntryData::load(m_state.files);
        QJsonArray cows;
        QSet<QString> seen;
        for (const BestandRecord &animal : data.stock) {
            const QString lom = registerForm(animal.LOM);
            if (animal.GESCHL_R != 2 || !animal.DAT_AUS.trimmed().isEmpty() || seen.contains(lom))
                continue;
            seen.insert(lom);
            cows.append(QJsonObject{{QStringLiteral("nummer"), lom},
                                    {QStringLiteral("anzeige"), lomdisplay(animal.LOM, "DE", true)}});
        }
        return jsonReply({{QStringLiteral("kuehe"), cows}});
    } catch (const IoError &error) {
        return errorReply(500, error.message());
    }
}

Reply Service::kinds() const
{
    QJsonArray kinds;
    for (const auto &[name, kind] :
         {std::pair{"geburt", MessageKind::Birth}, std::pair{"tod", MessageKind::Death},
          std::pair{"zugang", MessageKind::Arrival}, std::pair{"abgang", MessageKind::Departure}}) {
        kinds.append(
            QJsonObject{{QStringLiteral("art"), QLatin1String(name)},
                        {QStringLiteral("name"), QString::fromUtf8(messageKindInfo(kind).caption)},
                        {QStringLiteral("erlaubt"), newMessageRefusal(kind, m_state.farmKind).isEmpty()}});
    }
    QJsonArray breeds;
    for (const QString &breed : m_state.breeds) {
        if (!breed.trimmed().isEmpty())
            breeds.append(breed);
    }
    return jsonReply({
        {QStringLiteral("arten"), kinds},
        {QStringLiteral("rassen"), breeds},
        {QStringLiteral("geschlecht"), textsOf(1, 2, valuetext::sex)},
        {QStringLiteral("mehrling"), textsOf(0, 1, valuetext::multipleBirth)},
        {QStringLiteral("verlauf"), textsOf(0, 4, valuetext::calving)},
        {QStringLiteral("verbleib"), textsOf(0, 9, valuetext::calfWhereabouts)},
        {QStringLiteral("et"), textsOf(0, 1, valuetext::embryoTransfer)},
        {QStringLiteral("todesart"), textsOf(0, 3, valuetext::deathKind)},
        {QStringLiteral("namen"), m_state.nameMode == 1},
    });
}

Reply Service::earTag(const QString &query) const
{
    const QString text =
        QUrlQuery(query).queryItemValue(QStringLiteral("nummer"), QUrl::FullyDecoded).left(40);
    const QString error = lomcheck(text);
    return jsonReply({{QStringLiteral("gueltig"), error.isEmpty()},
                      {QStringLiteral("anzeige"), error.isEmpty() ? lomdisplay(text, "DE", true) : QString()},
                      {QStringLiteral("fehler"), error}});
}

Reply Service::save(const QByteArray &body)
{
    const BodyRead read = readBody(body);
    if (!read.object)
        return errorReply(400, read.error);
    const QJsonObject &entry = *read.object;
    const QString id = textOf(entry, QStringLiteral("id"), 80);
    if (!validId(id))
        return errorReply(400, QStringLiteral("Die Meldung hat keine gültige Kennung."));
    const std::optional<MessageKind> kind = kindNamed(textOf(entry, QStringLiteral("art"), 20));
    if (!kind)
        return errorReply(400, QStringLiteral("Unbekannte Meldungsart."));
    if (const QString refusal = newMessageRefusal(*kind, m_state.farmKind); !refusal.isEmpty())
        return errorReply(422, refusal);
    const QDate date = QDate::fromString(textOf(entry, QStringLiteral("datum"), 10), Qt::ISODate);
    if (!date.isValid())
        return errorReply(422, QStringLiteral("Bitte ein gültiges Datum angeben."));
    // The warnings the user chose to ignore, each by its text, as the dialog asks each question.
    QSet<QString> ignored;
    for (const QJsonValue &text : entry.value(QStringLiteral("trotzdem")).toArray()) {
        if (text.isString() && ignored.size() < 20)
            ignored.insert(text.toString().left(200));
    }
    const QString lom = textOf(entry, QStringLiteral("ohrmarke"), 40);

    // The values as the kind's dialog would hold them; what the phone left out is the dialog's
    // default.
    BirthInput birth;
    MovementInput movement;
    if (*kind == MessageKind::Birth) {
        birth.lom = lom;
        birth.motherLom = textOf(entry, QStringLiteral("mutter"), 40);
        birth.date = date;
        const QString breed = textOf(entry, QStringLiteral("rasse"), 60);
        birth.breed = m_state.breeds.contains(breed) && !breed.trimmed().isEmpty() ? breed : QString();
        birth.sex = numberOf(entry, QStringLiteral("geschlecht"), 0, 1).value_or(-1);
        birth.multiple = numberOf(entry, QStringLiteral("mehrling"), 0, 1).value_or(0);
        birth.course = numberOf(entry, QStringLiteral("verlauf"), 0, 4).value_or(0);
        birth.whereabouts = numberOf(entry, QStringLiteral("verbleib"), 0, 9).value_or(0);
        birth.embryoTransfer = numberOf(entry, QStringLiteral("et"), 0, 1).value_or(0);
        if (m_state.nameMode == 1)
            birth.name = textOf(entry, QStringLiteral("name"), 40);
    } else {
        movement.kind = *kind;
        movement.lom = lom;
        movement.date = date;
        if (*kind == MessageKind::Death)
            movement.deathKind = numberOf(entry, QStringLiteral("todesart"), 0, 3).value_or(0);
    }

    // A question the dialog lets the user ignore is ignored when the phone names it under
    // "trotzdem" (the page's "Trotzdem speichern"); every other message ends the check as the
    // dialog's OK would, and a question not named comes back as a warning.
    const EntryAsk ask = [&ignored](const EntryMessage &message) {
        return message.buttons == Prompter::Buttons::OkIgnore && ignored.contains(message.text)
                   ? Prompter::Button::Ignore
                   : Prompter::Button::Ok;
    };
    bool already = false;
    const auto check = [&](const EntryAsk &asking) -> CheckFailure {
        already = idStored(m_state.files, id);
        if (already)
            return std::nullopt;
        const EntryData data = EntryData::load(m_state.files);
        return *kind == MessageKind::Birth ? geburtpruefen(birth, data, asking)
                                           : movementCheck(movement, data, asking);
    };
    const auto write = [&] {
        if (already)
            return;
        // The record and its id go in one commit: a crash leaves both or neither.
        FarmCommit commit(m_state.appFolder);
        const QString open = m_state.files.path(messageKindInfo(*kind).openFile);
        if (*kind == MessageKind::Birth) {
            commit.append(open, birthRecord(birth, m_state.breeds, m_state.nameMode));
        } else {
            visitMovementKind(movement.kind, [&](auto type) {
                using R = typename decltype(type)::type;
                commit.append(open, movementRecord(movement, R{}));
            });
        }
        commit.replace(storedIdsPath(m_state.files), storedIds(m_state.files) + id.toLatin1() + '\n');
        commit.commit();
    };
    // A command of the window that holds the lock across its dialogs is one step; an entry from
    // the phone is not part of it and waits until it ends.
    if (WriterLock::heldHere(m_state.appFolder))
        return errorReply(503,
                          QStringLiteral("Bovalo ändert gerade die Daten des Betriebes. Die Meldung wird "
                                         "gleich noch einmal gesendet."));
    try {
        const LockedWrite done = checkThenWrite(m_state.appFolder, check, ask, write);
        if (!done.written) {
            if (!done.failure)
                return errorReply(503, QStringLiteral("Die Daten des Betriebes ändern sich gerade. Bitte "
                                                      "senden Sie die Meldung noch einmal."));
            const bool warning = done.failure->buttons == Prompter::Buttons::OkIgnore;
            return jsonReply(
                {{warning ? QStringLiteral("warnung") : QStringLiteral("fehler"), done.failure->text}},
                warning ? 409 : 422);
        }
    } catch (const WriterLockHeld &held) {
        return errorReply(503, held.message());
    } catch (const IoError &error) {
        return errorReply(500, error.message());
    }
    if (already)
        return jsonReply(
            {{QStringLiteral("bereits"), true},
             {QStringLiteral("text"), QStringLiteral("Diese Meldung ist bereits gespeichert.")}});
    return jsonReply({{QStringLiteral("gespeichert"), true}}, 201);
}

} // namespace bovalo::barn
