#pragma once

#include <QList>
#include <QString>

#include <memory>

// The dial-up (remote access) connections of the machine, as the batch run watches them: it never
// dials itself, it only looks which connections are up and hangs up the one its run opened.
namespace bovalo
{

struct DialUpConnection {
    quintptr handle = 0;
    QString deviceName;
    QString deviceType;
    QString entryName;
    QString statusText; // "Connected" for an established connection
};

class DialUpMonitor
{
public:
    virtual ~DialUpMonitor() = default;
    // Every active dial-up connection.
    virtual QList<DialUpConnection> activeConnections() = 0;
    virtual void hangUp(quintptr handle) = 0;
    // Whether this machine has dial-up connections at all; without, the send window offers no
    // hang-up.
    virtual bool canDial() const { return true; }
};

// Linux has no dial-up networking of this kind: a machine is online through its network, so the
// monitor never reports a connection.
class NoDialUpMonitor : public DialUpMonitor
{
public:
    QList<DialUpConnection> activeConnections() override { return {}; }
    void hangUp(quintptr) override {}
    bool canDial() const override { return false; }
};

// The monitor of this platform.
std::unique_ptr<DialUpMonitor> systemDialUpMonitor();

} // namespace bovalo
