// The testing session without any window: real sockets, test stations on 127.0.3.k (addresses no
// other test uses), each test's own session on a free loopback port. The skip at a give-out and a
// station that never takes its card are held by the window's tests (test_testing_faults.cpp).
#include "CardsAndGrading.h"
#include "Globals.h"
#include "QuestionFiles.h"
#include "StationPort.h"
#include "StringGrid.h"
#include "TestStation.h"
#include "TestingSession.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kN = 4;             // questions on a card
constexpr qint64 kPauseMs = 2000; // the stop's pause as the teacher is told it
const QString kAllRight = QStringLiteral("1$2$3$4");

// A session with a topic of six questions, four to a card in file order, grades 1 + right answers.
class Classroom {
public:
    explicit Classroom(int ackTimeoutMs = 300) {
        S.Link.listenAddress = QHostAddress::LocalHost;
        S.Link.listenPort = 0;
        S.Link.studentPort = StationPort();
        S.Link.ackTimeoutMs = ackTimeoutMs;
        S.TopicQuestions = testfiles::MakeTopic(6);
        TTestOptions& o = S.ActiveOptions = FactoryTestOptions();
        o.GivenVopr = kN;
        o.TimeBool = o.RandomGiveOut = o.MayBack = o.ShowRights = false;
        card = CardMsgText(o, S.TopicQuestions, {0, 1, 2, 3});
        grid.SetColCount(kN + 2);
        grid.SetRowCount(2);
        session = std::make_unique<TTestingSession>(S, table, grid);
        EXPECT_NE(S.Link.studentPort, 0) << "no station port free";
        EXPECT_TRUE(session->StartLink()) << session->LinkError().toStdString();
        session->OpenMessages();
        // Each give-out's students without a card, by name, sorted.
        QObject::connect(session.get(), &TTestingSession::GiveOutEnded, session.get(),
                         [this](const QStringList& noCard) {
                             QStringList names;
                             for (const QString& line : noCard)
                                 for (const auto& st : stations)
                                     if (!st->Name().isEmpty() && line.startsWith(st->Name()))
                                         names << st->Name();
                             names.sort();
                             noCards.push_back(names.join('|').toStdString());
                         });
    }

    static QString At(int k) { return QStringLiteral("127.0.3.%1").arg(k); }
    TTestStation& station(int k, const QString& name, bool silent = false) {
        auto& st = *stations.emplace_back(
            std::make_unique<TTestStation>(QHostAddress(At(k)), session->LinkPort(), name));
        EXPECT_TRUE(st.Listen(S.Link.studentPort)) << At(k).toStdString();
        st.SetSilent(silent);
        return st;
    }
    // Registers before it turns silent, and waits until the session has him.
    TTestStation& registered(int k, const QString& name, bool silent = false) {
        TTestStation& st = station(k, name);
        const int before = S.StudentCount;
        EXPECT_TRUE(st.Register() && QTest::qWaitFor([&] { return S.StudentCount > before; }, 3000));
        st.SetSilent(silent);
        return st;
    }
    // Waits until `count` give-outs have ended (each ends once its sends have).
    bool giveOutsEnded(size_t count) {
        return QTest::qWaitFor([&] { return noCards.size() >= count; }, 15000);
    }
    bool giveOut() {
        session->StartGiveOut();
        return giveOutsEnded(noCards.size() + 1);
    }
    bool stopped() {
        return QTest::qWaitFor([&] { return S.AttState == AttIsFinished && !session->JobRunning(); }, 15000);
    }
    // Runs go, then waits until done: the ms that took, or more than ms when it never came.
    static qint64 timed(const std::function<void()>& go, const std::function<bool()>& done, int ms = 10000) {
        QElapsedTimer clock;
        clock.start();
        go();
        return QTest::qWaitFor(done, ms) ? clock.elapsed() : ms + 1;
    }
    // What the station received, a card (always the first N questions) shown as "card".
    std::string seen(const TTestStation& st) const {
        QStringList texts;
        for (const QString& text : st.Received())
            texts << (text == card ? QStringLiteral("card") : text);
        return texts.join('|').toStdString();
    }

    TExaminerState S;
    TStudentTable table{S};
    TStringGrid grid;
    QString card;
    std::vector<std::string> noCards; // of each give-out, as it ended
    std::vector<std::unique_ptr<TTestStation>> stations;
    std::unique_ptr<TTestingSession> session;
};

bool AllHave(const std::vector<TTestStation*>& stations, int messages) {
    return std::all_of(stations.begin(), stations.end(),
                       [messages](const TTestStation* st) { return st->Received().size() >= messages; });
}

} // namespace

// Three registered stations first in the table never acknowledge, one of them asking for the
// language again and again, and twenty strangers ask from addresses of their own, through a
// give-out and a stop: the silent ones hold up only their own cards, the pupils behind them have
// theirs while the silent ones are still being tried, and the give-out runs until those end.
TEST(TestingSession, SilentAndAskingStationsDelayNoPupilsCardOrStopAndStayWithinTheirCaps) {
    Classroom c(1000); // a send that is never acknowledged holds its station for two seconds
    TTestStation& asker = c.registered(5, "Asker", true);
    c.registered(40, "Mute40", true);
    c.registered(41, "Mute41", true);
    std::vector<TTestStation*> pupils, strangers;
    for (int k = 1; k <= 4; ++k)
        pupils.push_back(&c.registered(k, QStringLiteral("Pupil%1").arg(k)));
    for (int k = 6; k <= 25; ++k)
        strangers.push_back(&c.station(k, QString(), true));
    const int cap = TOutboxCaps{}.strangers;
    const auto strangersInFlight = [&] { return c.session->Outbox().InFlight(TSendClass::Stranger); };
    int mostStrangers = 0;
    size_t next = 0;
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &asking, [&] {
        (void)asker.Send("WhatLang!!", 500);
        (void)strangers[next++ % strangers.size()]->Send("WhatLang!!", 500);
        mostStrangers = std::max(mostStrangers, strangersInFlight());
    });
    asking.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strangersInFlight() >= cap; }, 5000));

    const qint64 cardsIn = c.timed([&] { c.session->StartGiveOut(); }, [&] { return AllHave(pupils, 1); });
    ASSERT_TRUE(c.giveOutsEnded(1));
    EXPECT_EQ(c.noCards[0], "Asker|Mute40|Mute41");
    for (TTestStation* p : pupils)
        ASSERT_TRUE(p->SendAnswers(kAllRight));
    const qint64 stopsIn = c.timed([&] { c.session->Stop(); }, [&] { return AllHave(pupils, 2); });
    ASSERT_TRUE(c.stopped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllHave(pupils, 3); }, 5000));
    asking.stop();
    for (const TTestStation* p : pupils)
        EXPECT_EQ(c.seen(*p), "card|Stop!!|5$Ocenka!!$");
    EXPECT_LT(cardsIn, 1000);
    EXPECT_LT(stopsIn, 1000);
    EXPECT_EQ(mostStrangers, cap);
}

// A newcomer's card goes unacknowledged at both attempts while he answers it: it is his (he is named
// as having none only when he did not answer), and his grade (after his Ready, or the stop's) and
// the stop's "Stop!!" wait for its send to end, whichever was due first.
TEST(TestingSession, NothingOvertakesACardSlowToBeAcknowledgedWhichIsHisOnceAnswered) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "graded on his Ready" : "graded by the stop");
        Classroom c;
        const int at = ready ? 32 : 30;
        TTestStation& early = c.registered(at, "Early");
        ASSERT_TRUE(c.giveOut());
        TTestStation& late = c.registered(at + 1, "Late");
        late.BeforeAcknowledging([&](const QString&) {
            late.SetSilent(late.Received().size() <= 2);
            if (late.Received().size() == 1) {
                ASSERT_TRUE(late.SendAnswers(kAllRight) && (!ready || late.Ready()));
            }
        });
        c.session->StartGiveOut();
        if (!ready)
            c.session->Stop();
        ASSERT_TRUE(c.giveOutsEnded(2));
        ASSERT_TRUE(ready || c.stopped());
        ASSERT_TRUE(late.WaitForMessages(ready ? 3 : 4));
        EXPECT_EQ(c.noCards[1], "");
        EXPECT_EQ(c.seen(late), ready ? "card|card|5$Ocenka!!$" : "card|card|Stop!!|5$Ocenka!!$");
        EXPECT_EQ(c.seen(early), ready ? "card" : "card|Stop!!|1$Ocenka!!$");
    }
}

// Answers acknowledged within the stop's pause count (also when they still wait to be acted on as
// it ends: the window's AnswersAcknowledgedWithinTheStopPauseCountIfTheWindowFallsBehind); answers
// after it change nothing. The pause runs from the stop's start, not from when a silent station's
// "Stop!!" ends. Alt+Backspace passes over the first student the stop meets (no "Stop!!", but
// graded), and him alone.
TEST(TestingSession, TheStopsPauseCountsAnswersAcknowledgedInItAndNoneAfter) {
    Classroom c(1000);
    TTestStation& pupil = c.registered(85, "Pupil");
    TTestStation& late = c.registered(86, "Late");
    TTestStation& mute = c.registered(87, "Mute");
    ASSERT_TRUE(c.giveOut());
    mute.SetSilent(true);
    ASSERT_TRUE(pupil.SendAnswers("2$1$1$1"));
    QElapsedTimer clock;
    qint64 ended = -1, answeredAt = -1;
    QObject::connect(c.session.get(), &TTestingSession::StopEnded, c.session.get(),
                     [&] { ended = clock.elapsed(); });
    QTimer::singleShot(1500, c.session.get(), [&] {
        if (pupil.SendAnswers(kAllRight))
            answeredAt = clock.elapsed();
    });
    c.session->SetSkip(true);
    clock.start();
    c.session->Stop();
    ASSERT_TRUE(c.stopped());
    ASSERT_TRUE(answeredAt >= 0 && answeredAt < kPauseMs) << answeredAt;
    EXPECT_GE(ended, kPauseMs);
    EXPECT_LT(ended, 3500);
    ASSERT_TRUE(late.SendAnswers(kAllRight) && late.Send("WhatLang!!"));
    ASSERT_TRUE(late.WaitForMessages(4) && pupil.WaitForMessages(2));
    EXPECT_EQ(c.seen(pupil), "card|5$Ocenka!!$");
    EXPECT_EQ(c.seen(late), "card|Stop!!|1$Ocenka!!$|Lang!!" + std::to_string(LangOffset));
    EXPECT_EQ(c.grid.Cell(1, 2) + c.grid.Cell(2, 2), "1"); // graded, his late answers not marked
}

// F3 during a give-out to newcomers whose stations never acknowledge, enough of them to fill the
// give-out's window: the stop starts at once, and the give-out meets nobody after it.
TEST(TestingSession, TheStopDuringAGiveOutStartsAtOnceAndEndsTheGiveOut) {
    Classroom c(1000);
    TTestStation& early = c.registered(100, "Early");
    ASSERT_TRUE(c.giveOut());
    for (int i = 0; i < TTestingSession::kJobWindow; ++i)
        c.registered(101 + i, QStringLiteral("Mute%1").arg(i), true);
    std::vector<TTestStation*> behind{&c.registered(170, "Behind1"), &c.registered(171, "Behind2")};
    c.session->StartGiveOut();
    const qint64 stopAt =
        c.timed([&] { c.session->Stop(); }, [&] { return early.Received().contains("Stop!!"); });
    ASSERT_TRUE(c.giveOutsEnded(2) && c.stopped());
    const auto behindDone = [&] {
        return AllHave(behind, 1) && c.session->Outbox().Idle(c.At(170)) &&
               c.session->Outbox().Idle(c.At(171));
    };
    ASSERT_TRUE(QTest::qWaitFor(behindDone, 10000));
    EXPECT_LT(stopAt, 1000);
    for (const TTestStation* b : behind)
        EXPECT_EQ(c.seen(*b), "Stop!!");
}

// New testing changes nothing while a job runs; after the stop it drops what was still due to the
// old students (a grade and a language reply queued behind a "Stop!!" that is never acknowledged, a
// box), his station is answered again when it asks, and the newcomers are the table.
TEST(TestingSession, NewTestingDropsWhatWasStillDueToTheOldStudents) {
    Classroom c(2000); // the old pupil's "Stop!!" is still being tried when the stop has graded
    TTestStation& old = c.registered(180, "Old");
    ASSERT_TRUE(c.giveOut());
    old.SetSilent(true);
    c.session->Stop();
    c.session->NewTesting({TClient{.Name = "New", .HostAddr = c.At(181), .Answers = {}}});
    ASSERT_EQ(c.S.StudentCount, 1);
    EXPECT_EQ(c.S.Students.at(0).Name.toStdString(), "Old");
    EXPECT_EQ(c.S.AttState, AttInProcess);
    int boxes = 0;
    QObject::connect(c.session.get(), &TTestingSession::BoxesDue, c.session.get(), [&] { ++boxes; });
    ASSERT_TRUE(c.stopped());
    ASSERT_EQ(c.S.Students.at(0).Mark, 1);
    // His "Stop!!" is still being tried, his grade queued behind it.
    ASSERT_FALSE(c.session->Outbox().Idle(c.At(180)));
    ASSERT_TRUE(old.Send("WhatLang!!") && QTest::qWaitFor([&] { return c.session->Outbox().Queued() == 2; }));

    TTestStation& newcomer = c.station(181, "New");
    ASSERT_TRUE(old.Send("Help!!") && QTest::qWaitFor([&] { return boxes == 1; }, 3000));
    c.session->SetRegisteringAside(true);
    // A newcomer at the old pupil's station too: the old grade must not reach him.
    ASSERT_TRUE(newcomer.Register() && old.SendAs("Again", "Name!!") && newcomer.Send("Help!!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes == 2; }, 3000));
    c.session->SetRegisteringAside(false);
    c.session->NewTesting(c.table.TakeAside());
    ASSERT_EQ(c.S.StudentCount, 2);
    EXPECT_EQ(c.S.Students.at(0).Name.toStdString(), "New");
    EXPECT_EQ(c.S.AttState, Ready);
    const std::optional<TTestingSession::TBox> box = c.session->TakeDueBox();
    EXPECT_EQ(box ? box->name.toStdString() : "", "New");
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.session->Outbox().Idle(c.At(180)); }, 10000));
    EXPECT_EQ(c.seen(old), "card|Stop!!|Stop!!");
    old.SetSilent(false);
    ASSERT_TRUE(old.Send("WhatLang!!"));
    EXPECT_TRUE(old.WaitForMessages(4, 3000));
    EXPECT_EQ(c.seen(old), "card|Stop!!|Stop!!|Lang!!" + std::to_string(LangOffset));
    ASSERT_TRUE(c.giveOut());
    EXPECT_EQ(c.seen(newcomer), "card");
}
