// The teacher's window while stations keep the examiner's sends waiting: strangers asking for the
// language, a pupil asking for the teacher again and again, a dialog opened while a reply waits.
// None of them holds up a give-out, a command, the stop or a grade. Each through the real window,
// real sockets and test stations on 127.0.4.k.
#include "OptionsU.h"
#include "QueListU.h"
#include "test_testing_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kStopPauseMs = TTestingSession::kStopPauseMs;

// Boxes that stay on screen while the teacher reads them (read), the window's events running
// meanwhile as under a modal box; when each was shown, on the test's clock.
struct ReadBoxes : ScriptedDialogs {
    vxg::DlgResult messageWithDefault(vxg::DlgKind kind, const QString& text, vxg::DlgButtons buttons,
                                      vxg::DlgResult defaultButton, QWidget* parent) override {
        const vxg::DlgResult result =
            ScriptedDialogs::messageWithDefault(kind, text, buttons, defaultButton, parent);
        shownAt.push_back(clock.elapsed());
        ++onScreen;
        if (read)
            read(text);
        --onScreen;
        return result;
    }
    // When the first box whose text starts with start was shown; -1 if none was.
    qint64 shown(const QString& start) const {
        for (qsizetype i = 0; i < boxes.size(); ++i)
            if (boxes.at(i).text.startsWith(start))
                return shownAt.at(i);
        return -1;
    }
    QElapsedTimer clock;
    std::function<void(const QString&)> read;
    QList<qint64> shownAt;
    int onScreen = 0;
};

// Stations sending text in turn, each every everyMs, for capMs or until Stop(); each one acknowledges
// what the examiner sends it only after ackDelayMs.
struct Repeaters {
    Repeaters(std::vector<TTestStation*> all, const QString& text, int everyMs, qint64 capMs,
              int ackDelayMs = 0)
        : stations(std::move(all)) {
        for (TTestStation* st : stations)
            st->SetAckDelay(ackDelayMs);
        timer.setInterval(everyMs / static_cast<int>(stations.size()));
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, text, capMs] {
            if (clock.elapsed() > capMs)
                return Stop();
            (void)stations[next++ % stations.size()]->Send(text, 1000);
        });
    }
    void Start() {
        if (!clock.isValid()) {
            clock.start();
            timer.start();
        }
    }
    void Stop() {
        if (ranMs < 0 && clock.isValid()) {
            ranMs = clock.elapsed();
            timer.stop();
        }
    }
    std::vector<TTestStation*> stations;
    size_t next = 0;
    qint64 ranMs = -1; // how long they sent, once they stopped
    QElapsedTimer clock;
    QTimer timer;
};

class WindowLinkJobsTest : public TestingWindowTest {
protected:
    void SetUp() override {
        TestingWindowTest::SetUp();
        auto owned = std::make_unique<ReadBoxes>();
        dialogs = boxes = owned.get();
        boxes->clock.start();
        vxg::Dialogs::install(std::move(owned));
    }

    // The testing with a time limit of one minute, of 3 s.
    void startWithTimeLimit() {
        link.minuteMs = 3000;
        startTesting();
        s->ActiveOptions.TimeBool = true;
        s->ActiveOptions.MaxTime = 1;
    }
    // A station on 127.0.4.k, registered unless it is a stranger's.
    TTestStation& at(int k, const QString& name, bool registers = true) {
        TTestStation& st = station(QHostAddress(QStringLiteral("127.0.4.%1").arg(k)), name);
        if (registers)
            registerAt(st);
        return st;
    }
    qint64 now() const { return boxes->clock.elapsed(); }
    // F2, and the information box that ends the first give-out.
    bool firstGiveOut(int ms) {
        return w->GiveOutClick() && settle([&] { return boxes->shown(text(57)) >= 0; }, ms);
    }
    // When st first received a message that starts with start; -1 until then.
    const qint64& firstReceived(TTestStation& st, const QString& start) {
        qint64& when = times.emplace_back(-1);
        QObject::connect(&st, &TTestStation::MessageReceived, &st, [this, &when, start](const QString& m) {
            if (when < 0 && m.startsWith(start))
                when = now();
        });
        return when;
    }
    // Runs a command the moment a language reply reaches the asker, who has not acknowledged it
    // yet. True when the state enabled it, it took effect (run) and no "Please wait" came.
    bool pressWhileReplyWaits(TTestStation& asker, QAction* command, const std::function<bool()>& run) {
        std::optional<bool> took;
        bool pressed = false;
        QObject keys;
        asker.BeforeAcknowledging([&](const QString& m) {
            if (m.startsWith("Lang!!") && !std::exchange(pressed, true))
                QTimer::singleShot(0, &keys, [&] {
                    w->QuickHelpAUpdate();
                    took = command->isEnabled() && run() && w->StatusPanel0->text() != text(145);
                });
        });
        const bool ran = settle([&] { return took.has_value(); }, 10000);
        asker.BeforeAcknowledging({});
        return ran && *took;
    }

    ReadBoxes* boxes = nullptr;
    std::deque<qint64> times;
};

} // namespace

// The first give-out ends, its boxes close and the time limit stops the class on time while
// strangers ask for the language and acknowledge each reply just in time.
TEST_F(WindowLinkJobsTest, TheFirstGiveOutEndsAndTheTimeLimitStopsOnTimeWhileStrangersAsk) {
    // A stranger is answered at most every 5 s whatever the clock's scale: at the programs' own
    // wait for an acknowledgement, four strangers keep a reply in flight all the time.
    link.ackTimeoutMs = 2000;
    startWithTimeLimit();
    at(1, "Mute1").SetSilent(true);
    at(2, "Mute2").SetSilent(true);
    TTestStation& anna = at(3, "Anna");
    TTestStation& boris = at(4, "Boris");
    std::vector<TTestStation*> strangers;
    for (int k = 5; k <= 8; ++k)
        strangers.push_back(&at(k, "", false));
    Repeaters askers(strangers, "WhatLang!!", 50, 15000, link.ackTimeoutMs * 95 / 100);
    boris.BeforeAcknowledging([&](const QString&) { askers.Start(); }); // the last card is out
    const qint64& annaStop = firstReceived(anna, "Stop!!");
    const qint64& borisStop = firstReceived(boris, "Stop!!");
    const int readMs = 300;
    boxes->read = [&](const QString& t) {
        if (t.startsWith(text(146)))
            QTest::qWait(readMs);
    };
    const qint64 pressed = now();
    ASSERT_TRUE(firstGiveOut(60000));
    const QString noCardText = warnings().value(0);
    EXPECT_TRUE(noCardText.startsWith(text(146)) && noCardText.contains("Mute1") &&
                noCardText.contains("Mute2") && !noCardText.contains("Anna") &&
                !noCardText.contains("Boris"));
    const qint64 noCard = boxes->shown(text(146));
    // Each mute station holds up its own card only, for its two attempts.
    EXPECT_LE(noCard - pressed, 2 * (link.ioTimeoutMs + link.ackTimeoutMs) + 1500);
    // The box closes once the teacher has read it, and the information box follows.
    EXPECT_LE(boxes->shown(text(57)) - noCard, readMs + 1000);
    // The clock ran from the give-out's end, before its boxes.
    ASSERT_TRUE(settle([&] { return annaStop >= 0 && borisStop >= 0; }, 60000));
    EXPECT_LE(std::max(annaStop, borisStop) - noCard, link.minuteMs + 1000);
    askers.Stop();
    qsizetype replies = 0;
    for (const TTestStation* st : strangers)
        replies += st->Received().size();
    EXPECT_GE(replies, 4); // they were answered meanwhile
}

// The parameters, the topic, F2 and F5 pressed while a reply to a station waits all take effect,
// and F2 gives every student his card at once.
TEST_F(WindowLinkJobsTest, CommandsTakeEffectAtOnceWhileAReplyWaits) {
    link.ackTimeoutMs = 1000;
    startTesting();
    TTestStation& asker = at(10, "Asker"); // registered: answered whenever he asks
    // A card of four questions begins "4$".
    const qint64& askerCard = firstReceived(asker, "4$");
    const qint64& annaCard = firstReceived(at(11, "Anna"), "4$");
    const qint64& borisCard = firstReceived(at(12, "Boris"), "4$");
    Repeaters askers({&asker}, "WhatLang!!", 50, 60000, link.ackTimeoutMs * 95 / 100);
    askers.Start();
    const QString topic = w->OpenDialogFileName;
    const auto parameters = [&] {
        QObject reader; // closes the dialog with a code of his own once it is open
        QTimer::singleShot(0, &reader, [&] { w->OptionsF->done(2); });
        w->OptionsClick();
        return w->OptionsF->result() == 2;
    };
    EXPECT_TRUE(pressWhileReplyWaits(asker, w->Options, parameters));
    EXPECT_TRUE(pressWhileReplyWaits(asker, w->OpenTopic, [&] {
        boxes->chooseFile(topic);
        return w->OpenTopicClick(nullptr);
    }));
    qint64 pressed = -1;
    EXPECT_TRUE(pressWhileReplyWaits(asker, w->GiveOut, [&] {
        pressed = now();
        return w->GiveOutClick();
    }));
    ASSERT_TRUE(settle([&] { return askerCard >= 0 && annaCard >= 0 && borisCard >= 0; }, 10000));
    EXPECT_LE(std::max(annaCard, borisCard) - pressed, 1000);
    EXPECT_LE(askerCard - pressed, 2 * (link.ioTimeoutMs + link.ackTimeoutMs) + 1000); // behind the reply
    ASSERT_TRUE(settle([&] { return boxes->shown(text(57)) >= 0; }) && stopTesting());
    EXPECT_TRUE(pressWhileReplyWaits(asker, w->NewAtt, [&] {
        boxes->answerNext(vxg::DlgResult::Yes); // the results may go
        w->NewAttClick();
        return s->AttState == Ready;
    }));
}

// A pupil asking for the teacher ten times a second gets one box; the teacher who closes it and
// presses F3 at once stops the class within a second.
TEST_F(WindowLinkJobsTest, APupilAskingAgainAndAgainKeepsTheTeacherFromNoCommand) {
    startTesting();
    TTestStation& asker = at(20, "Asker");
    const qint64& stopped = firstReceived(at(21, "Anna"), "Stop!!");
    ASSERT_TRUE(firstGiveOut(10000));
    // Each of his boxes is read for a while; F3 comes the moment it closes, and is lost when a
    // box is on screen by then, as a real modal box would take the key.
    const QString help = asker.Name() + text(63);
    qint64 firstPress = -1;
    QObject keys;
    boxes->read = [&](const QString& t) {
        if (t != help)
            return;
        QTest::qWait(300);
        firstPress = firstPress < 0 ? now() : firstPress;
        QTimer::singleShot(0, &keys, [&] {
            if (boxes->onScreen > 0)
                return;
            w->QuickHelpAUpdate();
            w->Stop->trigger();
        });
    };
    Repeaters helpAgain({&asker}, "Help!!", 100, 3000);
    helpAgain.Start();
    ASSERT_TRUE(settle([&] { return helpAgain.ranMs >= 0 && stopped >= 0 && firstPress >= 0; }, 30000));
    EXPECT_LE(stopped - firstPress, 1000);
    EXPECT_LE(boxes->texts(vxg::DlgKind::Warning).count(help), 1 + helpAgain.ranMs / 15000);
}

// The question list opened while a reply to a mute station waits, and read until well after the
// time limit: the stop comes on time, and answers sent after its pause change no grade.
TEST_F(WindowLinkJobsTest, AListOpenedWhileAReplyWaitsHoldsNeitherTheStopNorAGrade) {
    startWithTimeLimit();
    TTestStation& mute = at(30, "Mute");
    TTestStation& anna = at(31, "Anna");
    ASSERT_TRUE(firstGiveOut(10000));
    const qint64 started = boxes->shown(text(57));
    mute.SetSilent(true);
    ASSERT_TRUE(anna.SendAnswers("1$2$3$4"));
    const qint64& stopped = firstReceived(anna, "Stop!!");
    QObject guard;
    // When the limit fell due; after the stop's pause, Anna's all-wrong answers.
    qint64 due = -1;
    bool lateSent = false;
    QObject::connect(w->Timer1, &QTimer::timeout, &guard, [&] {
        if (due >= 0 || w->StatusPanel0->text() != text(66))
            return;
        due = now();
        QTimer::singleShot(kStopPauseMs + 1000, &guard, [&] { lateSent = anna.SendAnswers("2$1$1$1"); });
        QTimer::singleShot(kStopPauseMs + 2000, &guard, [&] { w->QueListF->ExitBtnClick(); });
    });
    // Shortly before the limit the mute asks for the language; while its reply waits, the teacher
    // opens the question list and reads it until well after the stop's pause.
    qint64 opened = -1;
    mute.BeforeAcknowledging([&](const QString& m) {
        if (!m.startsWith("Lang!!") || opened >= 0)
            return;
        opened = now();
        QTimer::singleShot(20000, &guard, [&] { w->QueListF->ExitBtnClick(); }); // if the limit never comes
        QTimer::singleShot(0, &guard, [&] { w->QueListClick(); });
    });
    QTimer::singleShot(static_cast<int>(std::max<qint64>(0, started + link.minuteMs - 800 - now())), &guard,
                       [&] { (void)mute.Send("WhatLang!!"); });
    ASSERT_TRUE(settle(
        [&] {
            return opened >= 0 && !w->QueListF->isVisible() && s->AttState == AttIsFinished && !w->Busy();
        },
        40000));
    ASSERT_GE(due, 0);
    EXPECT_LT(opened, due); // the list was open when the limit fell due
    EXPECT_LE(stopped - due, 1000);
    EXPECT_TRUE(lateSent);
    EXPECT_EQ(grid(2), (QStringList{"Anna", "5", "+", "+", "+", "+"}));
}
