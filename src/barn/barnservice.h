#pragma once

#include "barn/pairing.h"
#include "store/appstate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// What the phone's page may ask of the farm, without the network: each request is a method, a
// path, its query, the Authorization header and the body; each answer a status, a type and the
// bytes. Every call but the page itself and the pairing needs a paired device's token. Entries
// run the entry dialogs' own checks and are written as open messages through the farm commit under
// the writer lock, each phone-made id once.
namespace bovalo::barn
{

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
};

// The farm file that holds the ids of the entries the phones sent, one a line.
QString storedIdsPath(const FarmFiles &files);
// Whether the farm holds the entry with this id. Throws IoError.
bool idStored(const FarmFiles &files, const QString &id);

class Service
{
public:
    // stateOf: the installation and the farm the entries go to, asked at each request (the window's
    // current farm may change while the server runs).
    Service(std::function<AppState()> stateOf, Pairing &pairing)
        : m_stateOf(std::move(stateOf)), m_pairing(pairing)
    {
    }

    Reply handle(const QByteArray &method, const QString &path, const QString &query,
                 const QByteArray &authorization, const QByteArray &body);

private:
    Reply page(const QString &path) const;
    Reply pair(const QByteArray &body);
    Reply females() const;
    Reply kinds() const;
    Reply earTag(const QString &query) const;
    Reply save(const QByteArray &body);

    std::function<AppState()> m_stateOf;
    AppState m_state; // the state of the request being answered
    Pairing &m_pairing;
};

// A JSON answer: {"fehler": text} for an error status.
Reply jsonReply(const QJsonObject &object, int status = 200);
Reply errorReply(int status, const QString &text);

} // namespace bovalo::barn
