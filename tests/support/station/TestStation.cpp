/*
 * Implements the test station. A server on the station's own address receives the examiner's
 * framed messages, decodes and records them, and acknowledges each one; sends go out on a fresh
 * blocking socket bound to that address. Each connection keeps its own buffer until a frame
 * completes, so a message split over reads is reassembled. The silent, reply, delay and
 * before-acknowledge settings change only the acknowledging step.
 */
#include "TestStation.h"

#include "Cp1251.h"
#include "MessageFrame.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vxg::link;

bool TTestStation::Listen(quint16 port) {
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &TTestStation::Serve);
    return server_->listen(address_, port);
}

quint16 TTestStation::Port() const {
    return server_ ? server_->serverPort() : 0;
}

void TTestStation::Serve() {
    // Drains every pending connection, not just one per signal.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++connections_;
        auto buffer = std::make_shared<QByteArray>(); // lives with its connection
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const TFrameParse frame = ParseFrame(*buffer);
            if (frame.status == TFrameParse::Bad)
                return socket->abort();
            if (frame.status != TFrameParse::Complete)
                return;
            // Starts the next message on this connection from an empty buffer.
            buffer->clear();
            received_.append(vxg::cp1251::decode(frame.text));
            if (beforeAck_)
                beforeAck_(received_.last());
            const QByteArray ack = reply_.isEmpty() ? Acknowledgement() : reply_;
            // The delayed write's timer uses the socket as its context, so it is dropped if the
            // socket is deleted first.
            if (!silent_ && ackDelayMs_ > 0)
                QTimer::singleShot(ackDelayMs_, socket, [socket, ack] { socket->write(ack); });
            else if (!silent_)
                socket->write(ack);
            emit MessageReceived(received_.last());
        });
    }
}

bool TTestStation::SendAs(const QString& senderName, const QString& text, int timeoutMs) {
    const std::optional<QByteArray> frame = EncodeMessage(senderName, text);
    return frame && IsAcknowledged(SendRaw(*frame, timeoutMs));
}

QByteArray TTestStation::SendRaw(const QByteArray& bytes, int timeoutMs) {
    QTcpSocket socket;
    // Binding makes the examiner see the message come from this station's address.
    if (!socket.bind(address_))
        return {};
    socket.connectToHost(QHostAddress::LocalHost, examinerPort_);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(bytes);
    socket.waitForBytesWritten(timeoutMs);
    QByteArray reply;
    const QDeadlineTimer deadline(timeoutMs);
    // One shared deadline bounds all reads: with 3000 ms and two bytes after 1000 ms, 2000 ms
    // remain for the rest.
    while (reply.size() < kAckBytes &&
           (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(deadline.remainingTime()))))
        reply.append(socket.read(kAckBytes - reply.size()));
    socket.abort();
    return reply;
}

bool TTestStation::WaitForMessages(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return received_.size() >= count; }, timeoutMs);
}
