// The testing session without any window: real sockets, test stations on 127.0.3.k (addresses no
// other test uses), each test's own session on a free loopback port.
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
#include <memory>
#include <vector>

namespace {

constexpr int kN = 4;             // questions on a card
constexpr qint64 kPauseMs = 2000; // the stop's pause as the teacher is told it
const QString kAllRight = QStringLiteral("1$2$3$4");

QString At(int k) {
    return QStringLiteral("127.0.3.%1").arg(k);
}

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
        grid.SetColCount(kN + 2);
        grid.SetRowCount(2);
        session = std::make_unique<TTestingSession>(S, table, grid);
        EXPECT_NE(S.Link.studentPort, 0) << "no station port free";
        EXPECT_TRUE(session->StartLink()) << session->LinkError().toStdString();
        session->OpenMessages();
        QObject::connect(session.get(), &TTestingSession::GiveOutEnded, session.get(),
                         [this](const QStringList& noCard) { noCards.append(noCard); });
    }

    TTestStation& station(int k, const QString& name) {
        auto& st = *stations.emplace_back(
            std::make_unique<TTestStation>(QHostAddress(At(k)), session->LinkPort(), name));
        EXPECT_TRUE(st.Listen(S.Link.studentPort)) << At(k).toStdString();
        return st;
    }
    TTestStation& registered(int k, const QString& name) {
        TTestStation& st = station(k, name);
        const int before = S.StudentCount;
        EXPECT_TRUE(st.Register() && QTest::qWaitFor([&] { return S.StudentCount > before; }, 3000));
        return st;
    }
    // Waits until `count` give-outs have ended (each ends once its sends have).
    bool giveOutsEnded(int count, int ms = 15000) {
        return QTest::qWaitFor([&] { return noCards.size() >= count; }, ms);
    }
    bool giveOut() {
        const int count = int(noCards.size()) + 1;
        session->StartGiveOut();
        return giveOutsEnded(count);
    }
    bool stopped(int ms = 15000) {
        return QTest::qWaitFor([&] { return S.AttState == AttIsFinished && !session->JobRunning(); }, ms);
    }
    // Who the i-th give-out to end named as having no card.
    std::string noCard(int i) const {
        QStringList names;
        for (const QString& line : noCards.value(i))
            for (const auto& st : stations)
                if (!st->Name().isEmpty() && line.startsWith(st->Name()))
                    names << st->Name();
        return names.join('|').toStdString();
    }
    // What the station received, a card (always the first N questions) shown as "card".
    std::string seen(const TTestStation& st) const {
        QList<qint32> first;
        for (int i = 0; i < kN; ++i)
            first << i;
        const QString card = CardMsgText(S.ActiveOptions, S.TopicQuestions, first);
        QStringList texts;
        for (const QString& text : st.Received())
            texts << (text == card ? QStringLiteral("card") : text);
        return texts.join('|').toStdString();
    }
    // Student k's grid row: name, grade, the marks of his answers.
    std::string row(int k) const {
        QStringList cells;
        for (int col = 0; col < grid.ColCount(); ++col)
            cells << grid.Cell(col, k + 1);
        return cells.join('|').toStdString();
    }

    TExaminerState S;
    TStudentTable table{S};
    TStringGrid grid;
    QList<QStringList> noCards; // of each give-out, as it ended
    std::vector<std::unique_ptr<TTestStation>> stations;
    std::unique_ptr<TTestingSession> session;
};

bool AllHave(const std::vector<TTestStation*>& stations, int messages) {
    return std::all_of(stations.begin(), stations.end(),
                       [messages](const TTestStation* st) { return st->Received().size() >= messages; });
}

} // namespace

// A registered station first in the table asks for the language again and again and never
// acknowledges, and twenty strangers ask from addresses of their own, through a give-out and a stop.
TEST(TestingSession, StationsAskingWithoutEndDelayNoPupilsCardOrStopAndStayWithinTheirCaps) {
    Classroom c(1000); // a reply that is never acknowledged holds its station for two seconds
    TTestStation& asker = c.registered(5, "Asker");
    asker.SetSilent(true);
    std::vector<TTestStation*> pupils, strangers;
    for (int k = 1; k <= 4; ++k)
        pupils.push_back(&c.registered(k, QStringLiteral("Pupil%1").arg(k)));
    for (int k = 6; k <= 25; ++k) {
        strangers.push_back(&c.station(k, QString()));
        strangers.back()->SetSilent(true);
    }
    const TOutboxCaps caps;
    int mostStrangers = 0;
    const auto sample = [&] {
        mostStrangers = std::max(mostStrangers, c.session->Outbox().InFlight(TSendClass::Stranger));
    };
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, &sampling, sample);
    sampling.start(1);
    size_t next = 0;
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &asking, [&] {
        (void)asker.Send("WhatLang!!", 500);
        (void)strangers[next++ % strangers.size()]->Send("WhatLang!!", 500);
        sample();
    });
    asking.start(5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return c.session->Outbox().InFlight(TSendClass::Stranger) >= caps.strangers; }, 5000));

    QElapsedTimer clock;
    clock.start();
    c.session->StartGiveOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllHave(pupils, 1); }, 10000));
    const qint64 cardsIn = clock.elapsed();
    ASSERT_TRUE(c.giveOutsEnded(1));
    EXPECT_EQ(c.noCard(0), "Asker");
    for (TTestStation* p : pupils)
        ASSERT_TRUE(p->SendAnswers(kAllRight));
    clock.restart();
    c.session->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllHave(pupils, 2); }, 10000));
    const qint64 stopsIn = clock.elapsed();
    ASSERT_TRUE(c.stopped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllHave(pupils, 3); }, 5000));
    asking.stop();
    for (const TTestStation* p : pupils)
        EXPECT_EQ(c.seen(*p), "card|Stop!!|5$Ocenka!!$");
    EXPECT_LT(cardsIn, 1000);
    EXPECT_LT(stopsIn, 1000);
    EXPECT_EQ(mostStrangers, caps.strangers);
    RecordProperty("cardsMs", int(cardsIn));
    RecordProperty("stopsMs", int(stopsIn));
}

// A newcomer's card goes unacknowledged at its first attempt; his grade (after his Ready, or the
// stop's) and the stop's "Stop!!" wait for it, whichever was due first.
TEST(TestingSession, NothingOvertakesACardSlowToBeAcknowledged) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "graded on his Ready" : "graded by the stop");
        Classroom c;
        const int at = ready ? 32 : 30;
        TTestStation& early = c.registered(at, "Early");
        ASSERT_TRUE(c.giveOut());
        TTestStation& late = c.registered(at + 1, "Late");
        late.BeforeAcknowledging([&](const QString&) {
            const bool first = late.Received().size() == 1;
            late.SetSilent(first);
            if (first) {
                ASSERT_TRUE(late.SendAnswers(kAllRight) && (!ready || late.Ready()));
            }
        });
        c.session->StartGiveOut();
        if (!ready)
            c.session->Stop();
        ASSERT_TRUE(c.giveOutsEnded(2));
        ASSERT_TRUE(ready || c.stopped());
        ASSERT_TRUE(late.WaitForMessages(ready ? 3 : 4));
        EXPECT_EQ(c.seen(late), ready ? "card|card|5$Ocenka!!$" : "card|card|Stop!!|5$Ocenka!!$");
        EXPECT_EQ(c.seen(early), ready ? "card" : "card|Stop!!|1$Ocenka!!$");
    }
}

// Three silent stations first in the table hold up only their own cards: the twenty behind them have
// theirs while the silent ones are still being tried, and the give-out runs until those end.
TEST(TestingSession, SilentStationsHoldUpOnlyTheirOwnCards) {
    Classroom c(1000);
    std::vector<TTestStation*> pupils;
    for (int k = 40; k < 43; ++k)
        c.registered(k, QStringLiteral("Mute%1").arg(k)).SetSilent(true);
    for (int k = 43; k < 63; ++k)
        pupils.push_back(&c.registered(k, QStringLiteral("Pupil%1").arg(k)));
    const auto silentCarded = [&] {
        return std::count_if(c.S.Students.begin(), c.S.Students.begin() + 3,
                             [](const TClient& s) { return s.CardSent != 0; });
    };
    qint64 silentCardedAtEnd = -1;
    QObject::connect(c.session.get(), &TTestingSession::JobsChanged, c.session.get(), [&](bool running) {
        if (!running)
            silentCardedAtEnd = silentCarded();
    });
    QElapsedTimer clock;
    clock.start();
    c.session->StartGiveOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllHave(pupils, 1); }, 15000));
    const qint64 cardsIn = clock.elapsed();
    EXPECT_EQ(silentCarded(), 3); // still being tried
    EXPECT_TRUE(c.session->JobRunning());
    ASSERT_TRUE(c.giveOutsEnded(1));
    EXPECT_EQ(silentCardedAtEnd, 0);
    EXPECT_EQ(c.noCard(0), "Mute40|Mute41|Mute42");
    EXPECT_LT(cardsIn, 1500);
    RecordProperty("cardsMs", int(cardsIn));
}

// A card whose send fails is not his: the give-out names him and the next one sends him a card,
// unless his station answered it while its acknowledgement was awaited.
TEST(TestingSession, AGiveOutMeetingASilentStationLeavesHimWithoutACardUnlessHeAnswered) {
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered his card" : "never answered");
        Classroom c;
        const int at = answered ? 73 : 70;
        TTestStation& first = c.registered(at, "First");
        TTestStation& mute = c.registered(at + 1, "Mute");
        TTestStation& last = c.registered(at + 2, "Last");
        mute.SetSilent(true);
        mute.BeforeAcknowledging([&](const QString&) {
            if (answered && mute.Received().size() == 1) {
                ASSERT_TRUE(mute.SendAnswers(kAllRight));
            }
        });
        ASSERT_TRUE(c.giveOut());
        EXPECT_EQ(c.noCard(0), answered ? "" : "Mute");
        EXPECT_EQ(c.S.Students.at(1).CardSent, answered ? 1 : 0);
        EXPECT_EQ(c.row(1), answered ? "Mute||+|+|+|+" : "Mute|||||");
        mute.SetSilent(false);
        ASSERT_TRUE(c.giveOut());
        EXPECT_EQ(c.seen(mute), answered ? "card|card" : "card|card|card");
        EXPECT_EQ(c.S.Students.at(1).CardSent, 1);
        EXPECT_EQ(c.seen(first) + c.seen(last), "cardcard");
    }
}

// Alt+Backspace passes over the next student a give-out meets (he gets his card at the next one) and
// the next one the stop meets (no "Stop!!", but graded).
TEST(TestingSession, TheSkipPassesOverTheNextStudentAGiveOutOrTheStopMeets) {
    Classroom c;
    int taken = 0;
    QObject::connect(c.session.get(), &TTestingSession::SkipTaken, c.session.get(), [&] { ++taken; });
    std::vector<TTestStation*> pupils;
    for (int k = 80; k <= 82; ++k)
        pupils.push_back(&c.registered(k, QStringLiteral("Pupil%1").arg(k)));
    c.session->SetSkip(true);
    ASSERT_TRUE(c.giveOut());
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(c.session->SkipRequested());
    EXPECT_EQ(c.noCard(0), "");
    EXPECT_TRUE(pupils[0]->Received().isEmpty());
    ASSERT_TRUE(c.giveOut());
    c.session->SetSkip(true);
    c.session->Stop();
    ASSERT_TRUE(c.stopped());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return AllHave(pupils, 2) && AllHave({pupils[1], pupils[2]}, 3);
        },
        5000));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(c.seen(*pupils[0]), "card|1$Ocenka!!$");
    for (const TTestStation* p : {pupils[1], pupils[2]})
        EXPECT_EQ(c.seen(*p), "card|Stop!!|1$Ocenka!!$");
}

// Answers acknowledged within the stop's pause count, also when they still wait to be acted on as it
// ends (the window thread busy across its end); answers after it change nothing. The pause runs from
// the stop's start, not from when a silent station's "Stop!!" ends.
TEST(TestingSession, TheStopsPauseCountsAnswersAcknowledgedInItAndNoneAfter) {
    for (const bool busyAcrossTheEnd : {false, true}) {
        SCOPED_TRACE(busyAcrossTheEnd ? "busy across the pause's end" : "idle");
        Classroom c(1000);
        const int at = busyAcrossTheEnd ? 88 : 85;
        TTestStation& pupil = c.registered(at, "Pupil");
        TTestStation& late = c.registered(at + 1, "Late");
        TTestStation& mute = c.registered(at + 2, "Mute");
        ASSERT_TRUE(c.giveOut());
        mute.SetSilent(true);
        ASSERT_TRUE(pupil.SendAnswers("2$1$1$1"));
        QElapsedTimer clock;
        qint64 ended = -1, answeredAt = -1;
        quint8 stateWhenAnswered = 0;
        QObject::connect(c.session.get(), &TTestingSession::StopEnded, c.session.get(),
                         [&] { ended = clock.elapsed(); });
        QTimer::singleShot(1500, c.session.get(), [&] {
            stateWhenAnswered = c.S.AttState;
            if (!pupil.SendAnswers(kAllRight))
                return;
            answeredAt = clock.elapsed();
            while (busyAcrossTheEnd && clock.elapsed() < kPauseMs + 100) {
            }
        });
        clock.start();
        c.session->Stop();
        ASSERT_TRUE(c.stopped());
        ASSERT_TRUE(answeredAt >= 0 && answeredAt < kPauseMs) << answeredAt;
        EXPECT_EQ(stateWhenAnswered, AttInProcess);
        EXPECT_GE(ended, kPauseMs);
        EXPECT_LT(ended, 3500);
        ASSERT_TRUE(late.SendAnswers(kAllRight) && late.Send("WhatLang!!"));
        ASSERT_TRUE(late.WaitForMessages(4));
        ASSERT_TRUE(pupil.WaitForMessages(3));
        EXPECT_EQ(c.seen(pupil), "card|Stop!!|5$Ocenka!!$");
        EXPECT_EQ(c.row(0), "Pupil|5|+|+|+|+");
        EXPECT_EQ(c.seen(late), "card|Stop!!|1$Ocenka!!$|Lang!!" + std::to_string(LangOffset));
        EXPECT_EQ(c.row(1), "Late|1||||");
        RecordProperty(busyAcrossTheEnd ? "pauseMsBusy" : "pauseMsIdle", int(ended));
    }
}

// F3 during a give-out to newcomers whose stations never acknowledge, enough of them to fill the
// give-out's window: the stop starts at once, and the give-out meets nobody after it.
TEST(TestingSession, TheStopDuringAGiveOutStartsAtOnceAndEndsTheGiveOut) {
    Classroom c(1000);
    TTestStation& early = c.registered(100, "Early");
    ASSERT_TRUE(c.giveOut());
    for (int i = 0; i < TTestingSession::kJobWindow; ++i)
        c.registered(101 + i, QStringLiteral("Mute%1").arg(i)).SetSilent(true);
    std::vector<TTestStation*> behind{&c.registered(170, "Behind1"), &c.registered(171, "Behind2")};
    QElapsedTimer clock;
    qint64 stopAt = -1;
    early.BeforeAcknowledging([&](const QString& text) {
        if (text == "Stop!!")
            stopAt = clock.elapsed();
    });
    c.session->StartGiveOut();
    clock.start();
    c.session->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopAt >= 0; }, 10000));
    ASSERT_TRUE(c.giveOutsEnded(2));
    ASSERT_TRUE(c.stopped());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return AllHave(behind, 1) && c.session->Outbox().Idle(At(170)) &&
                   c.session->Outbox().Idle(At(171));
        },
        10000));
    EXPECT_LT(stopAt, 1000);
    for (const TTestStation* b : behind)
        EXPECT_EQ(c.seen(*b), "Stop!!");
    RecordProperty("firstStopMs", int(stopAt));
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
    TClient someone;
    someone.Name = "New";
    someone.HostAddr = At(181);
    c.session->NewTesting({someone});
    ASSERT_EQ(c.S.StudentCount, 1);
    EXPECT_EQ(c.S.Students.at(0).Name.toStdString(), "Old");
    EXPECT_EQ(c.S.AttState, AttInProcess);
    int boxes = 0;
    QObject::connect(c.session.get(), &TTestingSession::BoxesDue, c.session.get(), [&] { ++boxes; });
    ASSERT_TRUE(c.stopped());
    ASSERT_EQ(c.S.Students.at(0).Mark, 1);
    // His "Stop!!" is still being tried, his grade queued behind it.
    ASSERT_FALSE(c.session->Outbox().Idle(At(180)));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.session->Outbox().Idle(At(180)); }, 10000));
    EXPECT_EQ(c.seen(old), "card|Stop!!|Stop!!");
    old.SetSilent(false);
    ASSERT_TRUE(old.Send("WhatLang!!"));
    EXPECT_TRUE(old.WaitForMessages(4, 3000));
    EXPECT_EQ(c.seen(old), "card|Stop!!|Stop!!|Lang!!" + std::to_string(LangOffset));
    ASSERT_TRUE(c.giveOut());
    EXPECT_EQ(c.seen(newcomer), "card");
}
