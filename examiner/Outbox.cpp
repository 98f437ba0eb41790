#include "Outbox.h"

#include "MessageFrame.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------------------------
// One send.

TStationSend::TStationSend(QString host, quint16 port, QByteArray frame, const TLinkConfig& config,
                           QObject* parent)
    : QObject(parent), host_(std::move(host)), port_(port), frame_(std::move(frame)),
      ioTimeoutMs_(config.ioTimeoutMs), ackTimeoutMs_(config.ackTimeoutMs) {
    deadline_.setSingleShot(true);
    // A coarse timer may fire a little early, and a deadline is a promise to the station.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &TStationSend::Failed);
}

TStationSend::~TStationSend() {
    Release();
}

void TStationSend::Start() {
    if (attempts_ == 0 && !ended_)
        Attempt();
}

void TStationSend::Abort() {
    ended_ = true;
    Release();
}

void TStationSend::Attempt() {
    ++attempts_;
    reply_.clear();
    QHostAddress address;
    if (address.setAddress(host_) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return Connect(address);
    step_ = TStep::LookingUp;
    Arm(ioTimeoutMs_);
    lookupId_ = QHostInfo::lookupHost(host_, this, [this](const QHostInfo& info) { Resolved(info); });
}

void TStationSend::Resolved(const QHostInfo& info) {
    // An answer to a look-up given up on (the first attempt's, or after Abort) is no answer.
    if (step_ != TStep::LookingUp || info.lookupId() != lookupId_)
        return;
    lookupId_ = -1;
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return Connect(address);
    EndAttempt(false);
}

void TStationSend::Connect(const QHostAddress& address) {
    step_ = TStep::Connecting;
    socket_ = new QTcpSocket(this);
    // The stations sit on the same network: a proxy configured for the desktop never applies,
    // and asking for one costs a look-up per message.
    socket_->setProxy(QNetworkProxy::NoProxy);
    connect(socket_, &QTcpSocket::connected, this, &TStationSend::Connected);
    connect(socket_, &QTcpSocket::bytesWritten, this, &TStationSend::Written);
    connect(socket_, &QTcpSocket::readyRead, this, &TStationSend::Read);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TStationSend::Failed);
    connect(socket_, &QTcpSocket::disconnected, this, &TStationSend::Failed);
    // Armed first: a refused connection may end the attempt inside connectToHost.
    Arm(ioTimeoutMs_);
    socket_->connectToHost(address, port_);
}

void TStationSend::Connected() {
    step_ = TStep::Writing;
    // The whole frame in one write, sent at once: a station reads it as one piece.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Arm(ioTimeoutMs_);
    if (socket_->write(frame_) != frame_.size())
        EndAttempt(false);
}

void TStationSend::Written() {
    if (step_ == TStep::Writing && socket_->bytesToWrite() == 0) {
        step_ = TStep::Awaiting;
        Arm(ackTimeoutMs_);
    }
}

void TStationSend::Read() {
    if (socket_->bytesAvailable() > 0)
        reply_.append(socket_->read(vxg::link::kAckBytes - reply_.size()));
    if (reply_.size() >= vxg::link::kAckBytes)
        EndAttempt(vxg::link::IsAcknowledged(reply_));
}

// A deadline, a socket error or the station closing: what came by then is all there is, and
// less than a whole acknowledgement is none.
void TStationSend::Failed() {
    if (socket_)
        Read();
    if (step_ != TStep::Idle)
        EndAttempt(false);
}

void TStationSend::EndAttempt(bool acknowledged) {
    Release();
    const bool last = acknowledged || attempts_ >= 2;
    // Posted, so that no one hears of the end inside Start or inside a signal of the socket just
    // given up (a listener may delete this send).
    QMetaObject::invokeMethod(
        this,
        [this, acknowledged, last] {
            if (ended_)
                return;
            if (!last)
                return Attempt();
            ended_ = true;
            emit Finished(acknowledged);
        },
        Qt::QueuedConnection);
}

void TStationSend::Release() {
    step_ = TStep::Idle;
    deadline_.stop();
    if (lookupId_ >= 0)
        QHostInfo::abortHostLookup(lookupId_);
    lookupId_ = -1;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
}

void TStationSend::Arm(int ms) {
    deadline_.start(ms);
}

// ---------------------------------------------------------------------------------------------
// The outbox.

TOutbox::TOutbox(const TLinkConfig& config, TCaps caps, QObject* parent)
    : QObject(parent), config_(config), caps_(caps) {}

TOutbox::~TOutbox() {
    Close();
}

bool TOutbox::Send(const QString& host, const QString& text, TSendClass cls, TDone done) {
    if (closed_)
        return false;
    std::optional<QByteArray> frame = vxg::link::EncodeMessage(QString(), text);
    if (!frame)
        return false;
    TPending pending{host, std::move(*frame), cls, std::move(done)};
    if (MayStart(host, cls) && !queuedTo_.contains(host)) {
        Launch(std::move(pending));
        return true;
    }
    if (cls == TSendClass::Stranger) {
        // A station that has not registered may ask as often as it likes; what waits for it is bounded.
        if (queuedStrangers_ >= caps_.queuedStrangers)
            return false;
        ++queuedStrangers_;
    }
    ++queuedTo_[host];
    queue_.push_back(std::move(pending));
    return true;
}

bool TOutbox::Idle(const QString& host) const {
    return !busy_.contains(host) && !queuedTo_.contains(host);
}

int TOutbox::InFlight() const {
    return int(flights_.size());
}

int TOutbox::InFlight(TSendClass cls) const {
    return inFlight_[int(cls)];
}

void TOutbox::DropQueued(const std::function<bool(const QString& host)>& which) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (which(it->host)) {
            Unqueue(*it);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

void TOutbox::Close() {
    closed_ = true;
    queue_.clear();
    queuedTo_.clear();
    queuedStrangers_ = 0;
    // Taken out first: an aborted send's destruction must find nothing half removed.
    const std::map<quint64, TFlight> flights = std::exchange(flights_, {});
    busy_.clear();
    std::fill(std::begin(inFlight_), std::end(inFlight_), 0);
    for (const auto& [id, flight] : flights) {
        flight.send->Abort();
        flight.send->deleteLater();
    }
}

bool TOutbox::MayStart(const QString& host, TSendClass cls) const {
    if (busy_.contains(host) || InFlight() >= caps_.total)
        return false;
    const int replies = inFlight_[int(TSendClass::Reply)] + inFlight_[int(TSendClass::Stranger)];
    if (cls != TSendClass::Job && replies >= caps_.replies)
        return false;
    return cls != TSendClass::Stranger || inFlight_[int(TSendClass::Stranger)] < caps_.strangers;
}

void TOutbox::Launch(TPending pending) {
    const quint64 id = nextId_++;
    auto* send = new TStationSend(pending.host, config_.studentPort, std::move(pending.frame), config_, this);
    flights_.emplace(id, TFlight{send, pending.cls, std::move(pending.done)});
    busy_.insert(pending.host);
    ++inFlight_[int(pending.cls)];
    connect(send, &TStationSend::Finished, this, [this, id](bool acknowledged) { Ended(id, acknowledged); });
    send->Start();
}

void TOutbox::Ended(quint64 id, bool acknowledged) {
    const auto it = flights_.find(id);
    if (it == flights_.end())
        return;
    const TFlight flight = std::move(it->second);
    flights_.erase(it);
    busy_.remove(flight.send->Host());
    --inFlight_[int(flight.cls)];
    flight.send->deleteLater();
    Pump();
    // Last: the callback may send again, close the outbox or delete it.
    if (flight.done)
        flight.done(acknowledged);
}

// Starts the oldest queued sends that may start now. A host passed over keeps its later sends
// back too, so a station's messages leave in the order they were queued.
void TOutbox::Pump() {
    QSet<QString> passed;
    for (auto it = queue_.begin(); it != queue_.end() && InFlight() < caps_.total;) {
        if (passed.contains(it->host) || !MayStart(it->host, it->cls)) {
            passed.insert(it->host);
            ++it;
            continue;
        }
        TPending pending = std::move(*it);
        Unqueue(pending);
        it = queue_.erase(it);
        Launch(std::move(pending));
    }
}

void TOutbox::Unqueue(const TPending& pending) {
    if (pending.cls == TSendClass::Stranger)
        --queuedStrangers_;
    if (--queuedTo_[pending.host] <= 0)
        queuedTo_.remove(pending.host);
}
