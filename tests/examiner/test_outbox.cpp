// The examiner's sends through real loopback sockets to test stations: how an attempt ends and
// when a second one follows, one station's messages in order, the caps on sends in flight, and the
// closed outbox. Dropped queued sends are held by the session's New testing test.
#include "MessageFrame.h"
#include "Outbox.h"
#include "TestStation.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using enum TSendClass;

class OutboxTest : public ::testing::Test {
protected:
    static QString address(int k) { return QStringLiteral("127.0.0.%1").arg(k); }
    // A station on 127.0.0.k; all stations of a test listen on the port the first one got.
    TTestStation& station(int k, bool silent = false) {
        TTestStation& st =
            *stations.emplace_back(std::make_unique<TTestStation>(QHostAddress(address(k)), 0, ""));
        EXPECT_TRUE(st.Listen(config.studentPort));
        config.studentPort = st.Port();
        st.SetSilent(silent);
        return st;
    }
    // Sends text to station k; its callback notes text, and whether it was acknowledged, in ended.
    bool send(TOutbox& outbox, int k, const QString& text, TSendClass cls = Job,
              const std::function<void()>& then = {}) {
        return outbox.Send(address(k), text, cls, [this, text, then](bool ok) {
            ended << text + (ok ? "+" : "-");
            if (then)
                then();
        });
    }

    TLinkConfig config{.studentPort = 0, .ioTimeoutMs = 1000, .ackTimeoutMs = 400};
    std::vector<std::unique_ptr<TTestStation>> stations;
    QStringList ended;
};

using StationSendTest = OutboxTest;

} // namespace

TEST_F(StationSendTest, AnAttemptEndsOnSixteenBytesOrAtItsDeadlineAndAFailedOneIsMadeOnceMore) {
    TTestStation& st = station(104);
    const int ack = config.ackTimeoutMs;
    const struct {
        const char* what;
        int k;
        bool silent;
        QByteArray reply;
        bool acknowledged;
        int connections, deadlines; // acknowledgement deadlines waited out
    } cases[] = {
        {"OK after two blanks", 104, false, "  OK" + QByteArray(12, ' '), true, 1, 0},
        {"lower-case ok", 104, false, "ok" + QByteArray(14, ' '), false, 2, 0},
        {"an OK short of 16 bytes", 104, false, "OK", false, 2, 2},
        {"silent", 104, true, {}, false, 2, 2},
        {"nothing listening there", 105, false, {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        st.SetSilent(c.silent);
        st.SetReply(c.reply);
        const int before = st.Connections();
        TStationSend send(address(c.k), config.studentPort, *vxg::link::EncodeMessage("", "Text"), config);
        QSignalSpy finished(&send, &TStationSend::Finished);
        QElapsedTimer clock;
        clock.start();
        send.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 10000)) << c.what;
        const qint64 ms = clock.elapsed();
        EXPECT_EQ(finished.count(), 1) << c.what;
        EXPECT_EQ(finished.at(0).at(0).toBool(), c.acknowledged) << c.what;
        EXPECT_EQ(st.Connections() - before, c.connections) << c.what;
        EXPECT_GE(ms, c.deadlines * ack - 10) << c.what;
        EXPECT_LT(ms, c.deadlines * ack + ack) << c.what;
    }
}

TEST_F(OutboxTest, OneStationsMessagesArriveOneAtATimeInTheOrderQueued) {
    // The first message goes unacknowledged until its second attempt.
    TTestStation& st = station(107, true);
    TOutbox outbox(config);
    QStringList seen; // each text at the station, with how many sends had ended by then
    st.BeforeAcknowledging([&](const QString& text) {
        seen << QStringLiteral("%1 after %2").arg(text).arg(ended.size());
        st.SetSilent(seen.size() < 2);
    });
    // A callback may send again: its message goes behind those queued already.
    ASSERT_TRUE(send(outbox, 107, "A", Job, [&] { EXPECT_TRUE(send(outbox, 107, "D")); }));
    ASSERT_TRUE(send(outbox, 107, "B") && send(outbox, 107, "C", Reply));
    EXPECT_EQ(outbox.InFlight(), 1);
    EXPECT_EQ(outbox.Queued(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 4; }, 10000));
    EXPECT_EQ(seen, (QStringList{"A after 0", "A after 0", "B after 1", "C after 2", "D after 3"}));
    EXPECT_EQ(ended, (QStringList{"A+", "B+", "C+", "D+"}));
    EXPECT_TRUE(outbox.Idle(address(107)));
}

TEST_F(OutboxTest, TheCapsOnSendsInFlightHoldAndAnHonestStationQueuedBehindIsServed) {
    std::map<int, TTestStation*> at;
    for (int k : {108, 109, 110, 116, 117, 118, 119, 120})
        at[k] = &station(k, k != 120); // 120 is honest
    TOutbox outbox(config, {.total = 4, .replies = 2, .strangers = 1, .queuedStrangers = 2});
    std::array<int, 3> most{}; // in flight: in all, replies and strangers, strangers
    const auto observe = [&] {
        const int strangers = outbox.InFlight(Stranger);
        const std::array now{outbox.InFlight(), outbox.InFlight(Reply) + strangers, strangers};
        for (size_t i = 0; i < now.size(); ++i)
            most[i] = std::max(most[i], now[i]);
    };
    const struct {
        int k;
        TSendClass cls;
        bool taken;
    } sends[] = {
        {118, Job, true},       // in flight (and the first to end)
        {119, Job, true},       // in flight
        {108, Stranger, true},  // in flight: the strangers' cap is reached
        {109, Stranger, true},  // queued
        {109, Job, true},       // queued behind its station's message, though a job may start
        {110, Stranger, true},  // queued: the queue for strangers is full
        {116, Stranger, false}, // refused
        {116, Reply, true},     // in flight: the replies' cap and the cap in all are reached
        {117, Reply, true},     // queued
        {117, Job, true},       // queued behind its station's reply, also when a job may start
        {120, Job, true},       // queued
        {120, Reply, true},     // queued behind its station's job
    };
    std::map<int, QStringList> expected;
    for (const auto& s : sends) {
        const QString text = QStringLiteral("%1 %2").arg(int(s.cls)).arg(s.k);
        const bool taken = send(outbox, s.k, text, s.cls, observe);
        EXPECT_EQ(taken, s.taken) << text.toStdString();
        observe();
        // Each message reaches a silent station twice, the honest one once.
        for (int i = 0; taken && i < (s.k == 120 ? 1 : 2); ++i)
            expected[s.k] << text;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 11; }, 20000)) << ended.join(' ').toStdString();
    EXPECT_EQ(most, (std::array{4, 2, 1}));
    for (const auto& [k, texts] : expected)
        EXPECT_EQ(at[k]->Received(), texts) << k;
    EXPECT_EQ(ended.filter("+"), (QStringList{"0 120+", "1 120+"}));
}

// The program ends: the send in flight and the one queued end without a word, and nothing more is taken.
TEST_F(OutboxTest, AClosedOutboxCallsNoOneBackAndTakesNothing) {
    station(124, true);
    TOutbox outbox(config), other(config);
    ASSERT_TRUE(send(outbox, 124, "A") && send(outbox, 124, "B"));
    outbox.Close();
    EXPECT_EQ(outbox.InFlight() + outbox.Queued(), 0);
    EXPECT_FALSE(send(outbox, 124, "C"));
    // By the time another outbox's send to the same station has failed, A would have too.
    ASSERT_TRUE(send(other, 124, "E"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
    EXPECT_EQ(ended, QStringList{"E-"});
}
