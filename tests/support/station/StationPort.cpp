#include "StationPort.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace {

// Above the programs' own ports (1024, 1026) and below the classroom benchmark's (20000 and up).
constexpr int kFirstPort = 12000;

struct PortRange {
    int low = 32768; // Linux's defaults
    int high = 60999;
};

// The ports the kernel picks for port 0: outgoing connections' sources and "any free port".
PortRange EphemeralPorts() {
    PortRange range;
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!file.open(QIODevice::ReadOnly))
        return range;
    const QList<QByteArray> bounds = file.readAll().simplified().split(' ');
    bool lowOk = false, highOk = false;
    const int low = bounds.value(0).toInt(&lowOk), high = bounds.value(1).toInt(&highOk);
    if (lowOk && highOk && low <= high)
        range = {low, high};
    return range;
}

// In the shared temporary folder, so that the test processes of every build and user meet there.
QString LockFileName(int port) {
    return QDir::tempPath() + QStringLiteral("/vxg-station-port-%1.lock").arg(port);
}

// A station listens on 127.0.0.k; a listener on any IPv4 address of this port would stop it.
bool NothingListensOn(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, port);
}

} // namespace

TPortClaim::TPortClaim() {
    const PortRange ephemeral = EphemeralPorts();
    for (int port = kFirstPort; port <= 65535; ++port) {
        if (port >= ephemeral.low && port <= ephemeral.high)
            continue;
        auto lock = std::make_unique<QLockFile>(LockFileName(port));
        if (lock->tryLock(0) && NothingListensOn(quint16(port))) {
            port_ = quint16(port);
            lock_ = std::move(lock);
            return;
        }
    }
}

quint16 StationPort() {
    static const TPortClaim claim;
    return claim.Port();
}
