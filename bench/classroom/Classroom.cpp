/*
 * Simulates a room of student stations for benchmarking. Each station gets an AckServer on its own
 * loopback address, and whatever arrives there is routed through record() into that station's
 * StationLog, which then emits changed(). waitUntil() spins an event loop on changed() until a
 * condition holds. sendAll() runs the blocking sends on a worker thread while this thread keeps
 * the listeners served. total() and latest() fold one StationLog field over every station through
 * a pointer to member.
 */
#include "Classroom.h"

#include "RawNet.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <thread>

namespace bench {

QHostAddress StationAddress(int k) {
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg(10 + k / 200).arg(1 + k % 200));
}

QByteArray StationName(int k) {
    // One-based and zero-padded to three digits, so k=0 gives "Pupil001" and k=41 gives
    // "Pupil042". Past 999 the number simply grows longer, because rightJustified does not
    // truncate by default.
    return QByteArray("Pupil") + QByteArray::number(k + 1).rightJustified(3, '0');
}

QList<int> Everyone(int count) {
    QList<int> all;
    for (int k = 0; k < count; ++k)
        all.append(k);
    return all;
}

Classroom::Classroom(int count, quint16 stationPort, QHostAddress examiner, quint16 examinerPort,
                     QList<int> dead, QObject* parent)
    : QObject(parent), dead_(std::move(dead)), examiner_(std::move(examiner)), examinerPort_(examinerPort) {
    logs_.resize(count);
    for (int k = 0; k < count; ++k) {
        // Stations whose position is in dead_ get the flag set, and each server is parented to
        // this object. The lambda captures k so that every reply is filed under the right station.
        auto* server = new AckServer(StationAddress(k), stationPort, dead_.contains(k), this);
        connect(
            server, &AckServer::received, this,
            [this, k](const QByteArray&, const QByteArray& text, const QHostAddress&) { record(k, text); });
        servers_.append(server);
    }
}

Classroom::~Classroom() = default;

bool Classroom::listening(QString* error) const {
    for (int k = 0; k < servers_.size(); ++k) {
        if (!servers_.at(k)->listening()) {
            *error = StationAddress(k).toString() + QStringLiteral(": ") + servers_.at(k)->errorString();
            return false;
        }
    }
    return true;
}

void Classroom::record(int k, const QByteArray& text) {
    StationLog& log = logs_[k];
    // The mark test must come before the '$' count. A mark text can itself hold three or more '$'
    // and would otherwise be counted as a card.
    if (text.endsWith("$Ocenka!!$")) {
        ++log.marks;
        log.lastMark = text;
        log.lastMarkNs = NowNs();
    } else if (text == "Stop!!") {
        ++log.stops;
        log.lastStopNs = NowNs();
    } else if (text == "Soon!!") {
        ++log.soons;
    } else if (text.count('$') >= 3) {
        ++log.cards;
        log.lastCard = text;
        log.lastCardNs = NowNs();
    } else {
        ++log.other;
    }
    emit changed();
}

SendResult Classroom::sendAll(const QList<int>& who, int perStation,
                              const std::function<QByteArray(int, int)>& text, int timeoutMs) {
    // The sends run on threads of their own while this thread keeps serving the stations'
    // listeners (the examiner's grades arrive during the ready phase).
    QEventLoop loop;
    RawSendResult raw;
    // Captures loop, raw and the caller's arguments by reference. This holds only because join()
    // below waits for the thread before any of them goes out of scope.
    std::thread sender([&] {
        raw = RawSendAll(
            who, perStation, StationAddress, [&](int k, int i) { return Frame(StationName(k), text(k, i)); },
            examiner_, examinerPort_, senderThreads_, timeoutMs);
        // The quit is queued, so it runs on the loop's own thread. If the sender finishes before
        // exec() starts, the posted quit is still handled once the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    sender.join();
    SendResult result;
    result.ok = raw.ok;
    result.failed = raw.failed;
    result.startNs = raw.startNs;
    result.endNs = raw.endNs;
    return result;
}

bool Classroom::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    // Returns at once when the condition already holds, so no loop or timer is set up.
    if (done())
        return true;
    QEventLoop loop;
    connect(this, &Classroom::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Checked again rather than inferred from how the loop ended. A condition that became true
    // just as the timer fired still yields true.
    return done();
}

int Classroom::total(int StationLog::*count) const {
    int n = 0;
    for (const StationLog& l : logs_)
        n += l.*count;
    return n;
}

qint64 Classroom::latest(qint64 StationLog::*ns) const {
    qint64 t = 0;
    for (const StationLog& l : logs_)
        t = std::max(t, l.*ns);
    return t;
}

} // namespace bench
