#pragma once
// The testing as the examiner runs it, without any window: the message link (the stations'
// messages received and acted on one at a time, the sends to the stations), the student table
// with the results grid's rows, cards, answers and grades, the give-out, warning and stop jobs
// with the stop's pause, and the boxes the stations' messages ask for.
//
// Nothing here waits. A send ends in a callback; a job meets the students in table order and
// moves on when one of its sends ends, keeping a few in flight to different stations, so a
// station that never acknowledges holds up its own card or "Stop!!", not the class; the stop's
// pause is a timer. The main window shows what the session emits and turns the teacher's
// commands into calls on it; a box or dialog the window opens holds nothing up here.
#include "ExaminerState.h"
#include "MessageQueue.h"
#include "Outbox.h"
#include "StudentTable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

class TMessageReceiver;
class TStringGrid;

class TTestingSession : public QObject {
    Q_OBJECT
public:
    // The pause after the stop began during which answers on their way still count.
    static constexpr int kStopPauseMs = 2000;
    // Sends a job keeps in flight at once, to as many stations.
    static constexpr int kJobWindow = 64;
    // After a help box of a student closes, his further requests bring no box for this long.
    static constexpr qint64 kHelpRestMs = 15000;
    // After any box closes, the next one waits this long: a key the teacher presses at once
    // reaches the main window, not the next box.
    static constexpr qint64 kBoxGapMs = 1000;

    using TBox = vxg::link::TBoxQueue::TBox;

    // The table and the grid's model belong to the window; the session keeps them in step.
    TTestingSession(TExaminerState& state, TStudentTable& table, TStringGrid& grid,
                    QObject* parent = nullptr);
    ~TTestingSession() override;

    // ---- the link
    // Listens for the stations; false when the port cannot be had (nothing is then received).
    bool StartLink();
    // Messages are acted on from now (the window is shown).
    void OpenMessages();
    // Nothing more is received, acted on or sent (the program ends).
    void Shutdown();
    quint16 LinkPort() const;
    QString LinkError() const;
    // Acts on one received message (the dispatcher).
    void Dispatch(const QString& name, const QString& text, const QString& peer);
    // Registrations wait aside while the New testing prompt is open.
    void SetRegisteringAside(bool aside);
    // Who has room kept in the queue of received messages changed (the table, those aside).
    void UpdateRoom();

    // ---- the table
    // Registers name from address unless known or refused (refusals go to the status text).
    // Returns his index, or -1 (also when he waits aside).
    int AddStudent(const QString& name, const QString& address);
    // Removes him with his grid row; held back while a job walks the table.
    void RemoveStudent(const QString& name);
    // Student k has results of this testing: a grade, or a card once the testing was stopped.
    bool HasResults(int k) const;

    // ---- cards, answers, grades
    void StoreAnswers(const QString& name, const QString& text);
    // A station's Ready: grades student k unless the stop has graded him already.
    void GradeStudent(int k);
    // The "+" marks in a grid row's card columns (of n questions).
    static int RightsInRow(const TStringGrid& grid, int row, int n);

    // ---- jobs
    // A give-out, warning or stop job is walking the table (the stop until it has graded).
    bool JobRunning() const;
    // Gives a card to every student without one; the caller checked the topic and parameters.
    void StartGiveOut();
    // "Soon!!" to every student, then WarningEnded.
    void StartWarning();
    // The stop (F3 or the time limit): starts at once, at most once a testing.
    void Stop();
    // Alt+Backspace: the next student a give-out or the stop meets is passed over.
    void SetSkip(bool skip);
    // A new testing: the table becomes newcomers, and anything still due to the old testing's
    // students (sends not yet started, waiting messages, boxes) is dropped. Not while a job runs.
    void NewTesting(const TNet& newcomers);
    bool StopDone() const { return stopDone_; }
    bool WarningSent() const { return warningSent_; }
    // Testing time on the programs' scale (a minute is 60000 ms) since the first give-out ended.
    qint64 TestingElapsedMs() const;

    // ---- boxes
    // The next box to show now, if one is due: none while one is on screen, nor within the
    // gap after one closed.
    std::optional<TBox> TakeDueBox();
    void BoxClosed();

    const TOutbox& Outbox() const { return *outbox_; }

signals:
    void StudentAdded(int k);
    void StudentRemoved(int k);
    void StatusText(const QString& text);
    void AnswersStored(int k);
    // A give-out met student k and drew a card of `cards` questions (the progress).
    void CardDrawn(int k, int cards);
    // The first give-out ended: the testing and its clock run from now.
    void TestingStarted();
    // A give-out ended; noCard names each student who got no card (not the skipped one).
    void GiveOutEnded(const QStringList& noCard, bool first);
    void WarningEnded();
    void StopStarted();
    // The stop has graded: the testing is finished.
    void StopEnded();
    void JobsChanged(bool running);
    void BoxesDue();
    // A job passed over a student: the skip request is used up.
    void SkipTaken();

private:
    enum class TJobKind { GiveOut, Warning, Stop };
    struct TJob {
        TJobKind kind = TJobKind::GiveOut;
        int count = 0; // the students in the table when it began: a newcomer waits for the next
        int next = 0;
        int inFlight = 0;
        bool walkEnded = false;
        bool first = false;
        bool afterStop = false; // a give-out to newcomers once the testing was stopped
        QStringList noCard;
    };
    using TJobPtr = std::shared_ptr<TJob>;

    void MessageArrived();
    void PostMessageProcessing();
    void ProcessMessages();
    void ActOnReceivedAnswers();
    void ReplyLanguage(const QString& peer);
    void StudentLeft(const QString& name, const QString& peer);
    void QueueBox(vxg::link::TMsgKind kind, const QString& name, const QString& peer);
    void ArmBoxGap(qint64 untilMs);
    bool RegistersAside() const;
    void Grade(int k, TSendClass cls);
    void ClearMarks(int k);

    TJobPtr BeginJob(TJobKind kind);
    void Pump(TJobPtr job);
    void Meet(const TJobPtr& job, int k);
    void SendForJob(const TJobPtr& job, int k, const QString& text, std::function<void(bool)> then = {});
    void EndJob(TJobPtr job); // by value: it empties the slot the caller may have passed
    void EndGiveOut(const TJob& job);
    bool TakeSkip();
    void StopPauseCheck();
    void CloseStop();
    void ApplyHeldTableWork();

    TExaminerState& S;
    TStudentTable& table_;
    TStringGrid& grid_;
    std::unique_ptr<TMessageReceiver> receiver_;
    // Shared with the receiver's thread, which queues into it before acknowledging.
    std::shared_ptr<vxg::link::TMessageQueue> messages_;
    QObject* inbox_ = nullptr; // receives the receiver's wake-ups
    std::unique_ptr<TOutbox> outbox_;
    vxg::link::TReplyThrottle langReplies_;
    // Addresses with a language reply queued or in flight, and whether another question came since.
    QHash<QString, bool> langPending_;
    QElapsedTimer linkClock_;
    bool messagesOpen_ = false;
    bool pumpPosted_ = false;
    bool asideForPrompt_ = false;

    TJobPtr giveOut_;
    TJobPtr warning_;
    TJobPtr stop_;
    bool skip_ = false;
    bool stopDone_ = false;
    bool warningSent_ = false;
    QElapsedTimer stopClock_;
    QTimer stopPause_;
    QElapsedTimer testingClock_;
    // Cards whose send waits for its acknowledgement, by student (case-folded name): true once
    // his station answered or reported ready meanwhile, so it plainly holds the card.
    QHash<QString, bool> cardsAwaitingAck_;

    vxg::link::TBoxQueue boxes_;
    std::optional<TBox> onScreen_;
    qint64 nextBoxAtMs_ = 0;
    QHash<QString, qint64> helpRestUntil_; // by student: no help box before then
    QTimer boxGap_;
};
