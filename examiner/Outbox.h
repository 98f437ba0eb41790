#pragma once
// The examiner's sends to the student stations, driven by the sockets' signals: nothing here
// waits, so a station that never answers holds up only its own messages.
#include "LinkConfig.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <list>
#include <map>

class QHostInfo;
class QTcpSocket;

// One message to one station, driven by the socket's signals and single-shot deadline timers; nothing waits.
// Attempt: a host that is not a dotted IPv4 address is looked up (QHostInfo::lookupHost, at most
// config.ioTimeoutMs, abortHostLookup on expiry, first IPv4 result); connectToHost (QNetworkProxy::NoProxy)
// within ioTimeoutMs; the whole frame written at once (LowDelay) and flushed within ioTimeoutMs (bytesWritten
// / bytesToWrite()==0); then up to config.ackTimeoutMs for 16 bytes of acknowledgement (a peer closing first
// gives what came, i.e. a failure unless 16 bytes with "OK" came); abort() the socket. The attempt succeeds
// when vxg::link::IsAcknowledged(reply). After a failed first attempt a second complete attempt follows at
// once; then Finished(bool acknowledged) is emitted exactly once, always from the event loop (never inside
// Start, nor inside one of the socket's own signals).
class TStationSend : public QObject {
    Q_OBJECT
public:
    TStationSend(QString host, quint16 port, QByteArray frame, const TLinkConfig& config,
                 QObject* parent = nullptr);
    ~TStationSend() override;
    void Start(); // begins the first attempt (call once)
    void Abort(); // ends at once, no Finished
    QString Host() const { return host_; }

signals:
    void Finished(bool acknowledged);

private:
    enum class TStep { Idle, LookingUp, Connecting, Writing, Awaiting };
    void Attempt();
    void Resolved(const QHostInfo& info);
    void Connect(const QHostAddress& address);
    void Connected();
    void Written();
    void Read();
    void Failed();
    void EndAttempt(bool acknowledged);
    void Release();
    void Arm(int ms);

    QString host_;
    quint16 port_;
    QByteArray frame_;
    int ioTimeoutMs_;
    int ackTimeoutMs_;
    QTimer deadline_;
    QTcpSocket* socket_ = nullptr;
    int lookupId_ = -1;
    int attempts_ = 0;
    bool ended_ = false;
    TStep step_ = TStep::Idle;
    QByteArray reply_;
};

// Who a send is for; each class has its own cap on sends in flight (see TOutbox::TCaps). Job: a card,
// "Soon!!" or "Stop!!" of a loop over the students; Reply: a registered station's language reply or a grade;
// Stranger: a reply to a station that has not registered.
enum class TSendClass { Job, Reply, Stranger };

// The caps of TOutbox (outside it only because a nested struct with member initializers cannot be a
// default argument of its own class's members).
struct TOutboxCaps {
    int total = 128;
    int replies = 64;
    int strangers = 16;
    int queuedStrangers = 1024;
};

// The sends of the examiner: at most one in flight to one station (host), so a station's messages keep the
// order they were queued in; at most caps.total in flight in all, of which at most caps.replies of class
// Reply+Stranger and at most caps.strangers of class Stranger; at most caps.queuedStrangers Stranger sends
// queued (not in flight) — one more is refused. When a send ends, the oldest queued send that may start now
// starts (a station's own queue in order; across stations, in the order they were queued). Completion
// callbacks run from the event loop, never inside Send().
class TOutbox : public QObject {
    Q_OBJECT
public:
    using TCaps = TOutboxCaps;
    using TDone = std::function<void(bool acknowledged)>;
    // Sends to config.studentPort as it stands when each send starts: config must outlive the outbox.
    explicit TOutbox(const TLinkConfig& config, TCaps caps = {}, QObject* parent = nullptr);
    ~TOutbox() override;
    // Queues text (framed with an empty sender name by vxg::link::EncodeMessage) for host; false when refused
    // (no frame can be made: over 9999 bytes; a Stranger send beyond queuedStrangers; the outbox is closed),
    // and then done never runs. Otherwise done (if any) runs once, with whether the station acknowledged,
    // unless the send is dropped (DropQueued, Close). A send that may start at once is in flight when Send
    // returns.
    bool Send(const QString& host, const QString& text, TSendClass cls, TDone done = {});
    bool Idle(const QString& host) const; // nothing queued or in flight to host
    int InFlight() const;                 // in all
    int InFlight(TSendClass cls) const;
    int Queued() const { return int(queue_.size()); }
    // Drops the queued (not yet started) sends whose host which() accepts; their done never runs. Sends in
    // flight go on.
    void DropQueued(const std::function<bool(const QString& host)>& which);
    // Aborts everything and refuses further sends (the program ends); no done runs afterwards.
    void Close();

private:
    struct TPending {
        QString host;
        QByteArray frame;
        TSendClass cls;
        TDone done;
    };
    struct TFlight {
        TStationSend* send;
        TSendClass cls;
        TDone done;
    };
    bool MayStart(const QString& host, TSendClass cls) const;
    void Launch(TPending pending);
    void Ended(quint64 id, bool acknowledged);
    void Pump();
    void Unqueue(const TPending& pending);

    const TLinkConfig& config_; // the caller's: its port and limits are read as each send starts
    TCaps caps_;
    bool closed_ = false;
    std::list<TPending> queue_;    // in the order queued
    QHash<QString, int> queuedTo_; // queued sends per host
    int queuedStrangers_ = 0;
    std::map<quint64, TFlight> flights_; // by an id of their own: a late Finished finds nothing
    QSet<QString> busy_;                 // hosts with a send in flight
    int inFlight_[3] = {};               // by TSendClass
    quint64 nextId_ = 0;
};
