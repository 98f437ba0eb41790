#include "TestingSession.h"

#include "CardsAndGrading.h"
#include "ErrorGuard.h"
#include "Globals.h"
#include "MessageLink.h"
#include "StringGrid.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

using vxg::link::TMsgKind;

namespace {

constexpr int kRefusedEmptyId = 140;
constexpr int kRefusedControlId = 141;
constexpr int kRefusedLongId = 142;
constexpr int kRefusedTableFullId = 143;
constexpr int kRefusedAddressFullId = 144;
constexpr int kNotDeliveredId = 147;
constexpr int kCardTooLongId = 148;
constexpr int kNameTakenId = 153;
// Messages acted on in one go before the window's other events get their turn.
constexpr int kMessagesPerTurn = 64;

// A name fit for the status bar: control characters shown as blanks, at most 64 characters.
QString ShownName(const QString& name) {
    QString shown = name.left(TStudentTable::kMaxNameLength);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return name.size() > shown.size() ? shown + QStringLiteral("...") : shown;
}

QString StudentKey(const QString& name) {
    return name.toCaseFolded();
}

// On the receiver's thread, before the acknowledgement: what the queue refuses is not
// acknowledged. The session is woken once for a run of queued messages, through an event to
// inbox, and touched in no other way from that thread.
TMessageReceiver::TAdmission LinkAdmission(std::shared_ptr<vxg::link::TMessageQueue> queue, QObject* inbox,
                                           std::function<void()> wake) {
    return [queue = std::move(queue), inbox, wake = std::move(wake)](const QString& name, const QString& text,
                                                                     const QString& peer) {
        const vxg::link::TOffer offer = queue->Enqueue({name, text, peer, TMsgKind::Unknown});
        if (offer == vxg::link::TOffer::Queued && queue->OweWakeUp())
            QMetaObject::invokeMethod(inbox, wake, Qt::QueuedConnection);
        return offer != vxg::link::TOffer::Refused;
    };
}

} // namespace

TTestingSession::TTestingSession(TExaminerState& state, TStudentTable& table, TStringGrid& grid,
                                 QObject* parent)
    : QObject(parent), S(state), table_(table), grid_(grid) {
    messages_ = std::make_shared<vxg::link::TMessageQueue>(S.Link.queue);
    outbox_ = std::make_unique<TOutbox>(S.Link);
    linkClock_.start();
    inbox_ = new QObject(this);
    table_.OnChange([this] { UpdateRoom(); });
    stopPause_.setSingleShot(true);
    stopPause_.setTimerType(Qt::PreciseTimer);
    connect(&stopPause_, &QTimer::timeout, this, [this] { vxg::RunGuarded([this] { StopPauseCheck(); }); });
    boxGap_.setSingleShot(true);
    connect(&boxGap_, &QTimer::timeout, this, &TTestingSession::BoxesDue);
}

TTestingSession::~TTestingSession() {
    Shutdown();
}

// ---------------------------------------------------------------------------------------------
// The link.

bool TTestingSession::StartLink() {
    if (!receiver_)
        receiver_ = std::make_unique<TMessageReceiver>(
            S.Link, LinkAdmission(messages_, inbox_, [this] { MessageArrived(); }));
    return receiver_->Start();
}

void TTestingSession::OpenMessages() {
    messagesOpen_ = true;
    if (!messages_->Empty())
        PostMessageProcessing();
}

void TTestingSession::Shutdown() {
    messagesOpen_ = false;
    if (receiver_)
        receiver_->Stop();
    receiver_.reset();
    messages_->Clear();
    outbox_->Close();
    boxes_.Clear();
    stopPause_.stop();
    boxGap_.stop();
}

quint16 TTestingSession::LinkPort() const {
    return receiver_ ? receiver_->Port() : 0;
}

QString TTestingSession::LinkError() const {
    return receiver_ ? receiver_->ErrorString() : QString();
}

void TTestingSession::MessageArrived() {
    if (!receiver_)
        return;
    messages_->Woken();
    PostMessageProcessing();
}

void TTestingSession::PostMessageProcessing() {
    if (!messagesOpen_ || std::exchange(pumpPosted_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pumpPosted_ = false;
            ProcessMessages();
        },
        Qt::QueuedConnection);
}

void TTestingSession::ProcessMessages() {
    // One at a time in arrival order; nothing in acting on one waits, so a turn is short.
    for (int done = 0; messagesOpen_ && done < kMessagesPerTurn; ++done) {
        const std::optional<vxg::link::TReceived> m = messages_->TakeNext();
        if (!m)
            break;
        vxg::RunGuarded([&] { Dispatch(m->name, m->text, m->peer); });
        messages_->Done();
    }
    if (!messages_->Empty())
        PostMessageProcessing();
}

void TTestingSession::Dispatch(const QString& name, const QString& text, const QString& peer) {
    switch (vxg::link::KindOf(text)) {
    case TMsgKind::Register:
        AddStudent(name, peer);
        break;
    case TMsgKind::Answers:
        // A station answers only for the student it registered.
        if (table_.IndexFrom(name, peer) >= 0)
            StoreAnswers(name, text);
        break;
    case TMsgKind::Help:
        // A real station registers first and keeps its name: anything else asking for the
        // teacher would only pile up boxes in front of his commands.
        if (const QString student = table_.RegisteredName(name, peer); !student.isEmpty())
            QueueBox(TMsgKind::Help, student, peer);
        break;
    case TMsgKind::Ready:
        if (const int k = table_.IndexFrom(name, peer); k >= 0)
            GradeStudent(k);
        break;
    case TMsgKind::Left:
        StudentLeft(name, peer);
        break;
    case TMsgKind::LangQuery:
        ReplyLanguage(peer);
        break;
    case TMsgKind::Unknown:
        break;
    }
}

void TTestingSession::ActOnReceivedAnswers() {
    // The receiver queues a message before it acknowledges it: every message acknowledged by
    // now waits in the queue.
    for (const vxg::link::TReceived& m : messages_->TakeAnswersBeforeReady())
        vxg::RunGuarded([&] { Dispatch(m.name, m.text, m.peer); });
}

void TTestingSession::ReplyLanguage(const QString& peer) {
    // A station asking again and again and never acknowledging would keep sends in flight: one
    // that has not registered is answered only now and then, none is answered again for a while
    // after a send to it went unacknowledged, and one reply per station is under way at a time.
    // A question that comes while his reply is under way gets one more reply after it.
    if (const auto pending = langPending_.find(peer); pending != langPending_.end()) {
        *pending = true;
        return;
    }
    const bool registered = table_.HasAddress(peer);
    const qint64 now = linkClock_.elapsed();
    if (!langReplies_.Allowed(peer, registered, now))
        return;
    const bool queued =
        outbox_->Send(peer, QStringLiteral("Lang!!") + QString::number(LangOffset),
                      registered ? TSendClass::Reply : TSendClass::Stranger, [this, peer](bool ack) {
                          const bool again = langPending_.take(peer);
                          if (!ack)
                              langReplies_.Unacknowledged(peer, linkClock_.elapsed());
                          else if (again)
                              ReplyLanguage(peer);
                      });
    if (!queued)
        return;
    langPending_.insert(peer, false);
    if (!registered)
        langReplies_.Replied(peer, now);
}

void TTestingSession::SetRegisteringAside(bool aside) {
    asideForPrompt_ = aside;
}

bool TTestingSession::RegistersAside() const {
    return S.AttState == ArhIsOpen || asideForPrompt_;
}

void TTestingSession::UpdateRoom() {
    QList<vxg::link::TSender> senders;
    for (const TNet* students : std::initializer_list<const TNet*>{&S.Students, &table_.Aside()})
        for (const TClient& c : *students)
            senders.append({c.Name, c.HostAddr});
    messages_->SetRegistered(senders);
}

// ---------------------------------------------------------------------------------------------
// The table.

int TTestingSession::AddStudent(const QString& name, const QString& address) {
    // A registration of a name whose removal waits comes after that removal.
    if (table_.Holding() && table_.RemovalPending(name)) {
        table_.Defer({false, name, address});
        return -1;
    }
    // The rows on screen are an archive's, or the teacher is asked whether a new testing may
    // empty the table: a registration then waits aside, and is kept whatever the answer.
    const bool aside = RegistersAside();
    switch (aside ? table_.AdmitAside(name, address) : table_.Admit(name, address)) {
    case TAdmission::Admitted:
        break;
    case TAdmission::Known:
        return -1;
    case TAdmission::NameTaken:
        emit StatusText(lang(kNameTakenId).arg(ShownName(name), address, table_.AddressOf(name, aside)));
        return -1;
    case TAdmission::EmptyName:
        emit StatusText(lang(kRefusedEmptyId).arg(address));
        return -1;
    case TAdmission::ControlCharacter:
        emit StatusText(lang(kRefusedControlId).arg(address));
        return -1;
    case TAdmission::NameTooLong:
        emit StatusText(lang(kRefusedLongId).arg(ShownName(name), address));
        return -1;
    case TAdmission::TableFull:
        emit StatusText(lang(kRefusedTableFullId).arg(ShownName(name), address));
        return -1;
    case TAdmission::AddressFull:
        emit StatusText(lang(kRefusedAddressFullId).arg(ShownName(name), address));
        return -1;
    }
    if (aside) {
        table_.KeepAside(name, address);
        UpdateRoom();
        return -1;
    }
    const int k = table_.Append(name, address);
    grid_.SetRowCount(S.StudentCount + 1);
    grid_.ClearRow(S.StudentCount);
    grid_.SetCell(0, S.StudentCount, name);
    emit StudentAdded(k);
    return k;
}

void TTestingSession::RemoveStudent(const QString& name) {
    const int k = table_.IndexOf(name);
    if (k < 0)
        return;
    if (table_.Holding()) {
        if (!table_.RemovalPending(name))
            table_.Defer({true, name, {}});
        return;
    }
    const int rows = grid_.RowCount();
    for (int r = k + 1; r < rows - 1; ++r)
        grid_.CopyRow(r, r + 1);
    grid_.ClearRow(rows - 1);
    table_.RemoveAt(k);
    grid_.SetRowCount(S.StudentCount > 0 ? S.StudentCount + 1 : 2);
    emit StudentRemoved(k);
}

bool TTestingSession::HasResults(int k) const {
    const TClient& student = S.Students.at(k);
    return student.Mark != 0 || (student.CardSent != 0 && (stopDone_ || S.AttState == AttIsFinished));
}

void TTestingSession::StudentLeft(const QString& name, const QString& peer) {
    if (const QString aside = table_.DropAside(name, peer); !aside.isEmpty()) {
        UpdateRoom();
        QueueBox(TMsgKind::Left, aside, peer);
        return;
    }
    const int k = table_.IndexFrom(name, peer);
    if (k < 0)
        return;
    const QString student = S.Students.at(k).Name;
    // Removed at once, so that his station may register again while the box waits. Results
    // once made stay for the archive: a pupil who closes his program after his grade (or after
    // the stop, with a card) keeps his row, his grade and his answers.
    if (!HasResults(k))
        RemoveStudent(student);
    QueueBox(TMsgKind::Left, student, peer);
}

void TTestingSession::ApplyHeldTableWork() {
    // The table's held work, in the order it came, once no job walks the table any more.
    for (const TStudentTable::TPending& p : table_.Release())
        vxg::RunGuarded([&] {
            if (p.remove)
                RemoveStudent(p.name);
            else
                AddStudent(p.name, p.address);
        });
}

// ---------------------------------------------------------------------------------------------
// Answers and grades.

int TTestingSession::RightsInRow(const TStringGrid& grid, int row, int n) {
    int count = 0;
    for (int c = 2; c <= n + 1; ++c)
        if (grid.Cell(c, row) == QLatin1String("+"))
            ++count;
    return count;
}

void TTestingSession::StoreAnswers(const QString& name, const QString& text) {
    const int k = table_.IndexOf(name);
    if (k < 0 || S.Students.at(k).Stopped)
        return;
    TClient& student = S.Students[k];
    // Without a card there is nothing to answer; after the grade the answers stay as graded.
    if (student.CardSent == 0 || student.Mark != 0)
        return;
    if (const auto card = cardsAwaitingAck_.find(StudentKey(student.Name)); card != cardsAwaitingAck_.end())
        *card = true;
    const qsizetype limit = std::min<qsizetype>(S.ActiveOptions.GivenVopr, grid_.ColCount() - 2);
    const qsizetype written = StoreCardAnswers(student.Answers, S.TopicQuestions, text, limit);
    for (qsizetype i = 0; i < written; ++i)
        grid_.SetCell(static_cast<int>(i) + 2, k + 1, student.Answers.at(i).Check);
    emit AnswersStored(k);
}

void TTestingSession::GradeStudent(int k) {
    if (k < 0 || k >= S.Students.size() || S.Students.at(k).Stopped)
        return;
    if (const auto card = cardsAwaitingAck_.find(StudentKey(S.Students.at(k).Name));
        card != cardsAwaitingAck_.end())
        *card = true;
    Grade(k, TSendClass::Reply);
}

void TTestingSession::Grade(int k, TSendClass cls) {
    if (k < 0 || k >= S.Students.size())
        return;
    if (S.Students.at(k).Mark != 0 || S.Students.at(k).CardSent == 0)
        return;
    const qint32 grade =
        GradeForRights(S.ActiveOptions.Na, RightsInRow(grid_, k + 1, S.ActiveOptions.GivenVopr));
    if (grade == 0)
        return;
    grid_.SetCell(1, k + 1, QString::number(grade));
    S.Students[k].Mark = grade;
    // After whatever else is under way to his station: his card, his "Stop!!".
    outbox_->Send(S.Students.at(k).HostAddr, MarkMsgText(grade), cls);
}

void TTestingSession::ClearMarks(int k) {
    for (int c = 1; c < grid_.ColCount(); ++c)
        grid_.SetCell(c, k + 1, QString());
}

// ---------------------------------------------------------------------------------------------
// Jobs: each walks the students who were in the table when it began, in table order, and meets
// the next one whenever one of its sends ends, with at most kJobWindow in flight. Removals wait
// until it ends, so positions stay; newcomers wait for the next job.

bool TTestingSession::JobRunning() const {
    return giveOut_ || warning_ || stop_;
}

TTestingSession::TJobPtr TTestingSession::BeginJob(TJobKind kind) {
    const bool wasRunning = JobRunning();
    auto job = std::make_shared<TJob>();
    job->kind = kind;
    job->count = S.StudentCount;
    job->afterStop = stopDone_;
    table_.Hold();
    if (!wasRunning)
        emit JobsChanged(true);
    return job;
}

void TTestingSession::Pump(TJobPtr job) {
    // A stop ends the give-out and the warning at the next student.
    if (job->kind != TJobKind::Stop && stopDone_ && !job->afterStop)
        job->walkEnded = true;
    while (!job->walkEnded && job->inFlight < kJobWindow && job->next < job->count) {
        const int k = job->next++;
        if (k < S.Students.size())
            Meet(job, k);
    }
    if (job->next >= job->count)
        job->walkEnded = true;
    // The stop ends when it has graded (CloseStop), whatever its sends still do.
    if (job->walkEnded && job->inFlight == 0 && job->kind != TJobKind::Stop)
        EndJob(job);
}

void TTestingSession::SendForJob(const TJobPtr& job, int k, const QString& text,
                                 std::function<void(bool)> then) {
    ++job->inFlight;
    const std::weak_ptr<TJob> weak = job;
    const bool queued =
        outbox_->Send(S.Students.at(k).HostAddr, text, TSendClass::Job, [this, weak, then](bool ack) {
            vxg::RunGuarded([&] {
                if (then)
                    then(ack);
            });
            if (const TJobPtr j = weak.lock()) {
                --j->inFlight;
                Pump(j);
            }
        });
    if (!queued) {
        --job->inFlight;
        if (then)
            then(false);
    }
}

void TTestingSession::Meet(const TJobPtr& job, int k) {
    TClient& student = S.Students[k];
    switch (job->kind) {
    case TJobKind::GiveOut: {
        // A give-out meets only the students without a card.
        if (student.CardSent != 0 || TakeSkip())
            return;
        S.QueIndex = 0;
        TCard card = MakeCard(S.ActiveOptions, S.TopicQuestions, *QRandomGenerator::global());
        emit CardDrawn(k, static_cast<int>(card.Answers.size()));
        if (!card.Fits()) {
            job->noCard << student.Name + lang(kCardTooLongId).arg(card.Bytes);
            return;
        }
        // The card counts from before the send: answers that come back while it waits are stored.
        student.Answers = card.Answers;
        student.CardSent = 1;
        const QString name = student.Name;
        cardsAwaitingAck_.insert(StudentKey(name), false);
        SendForJob(job, k, card.Text, [this, job, k, name](bool ack) {
            // A station that answered its card holds it, whatever became of the acknowledgement.
            const bool delivered = cardsAwaitingAck_.take(StudentKey(name)) || ack;
            if (delivered || k >= S.Students.size() || S.Students.at(k).Name != name)
                return;
            TClient& again = S.Students[k];
            // Graded at a stop meanwhile: his card counted there.
            if (again.Stopped || again.Mark != 0)
                return;
            again.CardSent = 0;
            again.Answers.clear();
            ClearMarks(k);
            job->noCard << name + lang(kNotDeliveredId);
        });
        return;
    }
    case TJobKind::Warning:
        SendForJob(job, k, QStringLiteral("Soon!!"));
        return;
    case TJobKind::Stop:
        if (!TakeSkip() && student.Mark == 0)
            SendForJob(job, k, QStringLiteral("Stop!!"));
        return;
    }
}

void TTestingSession::EndJob(TJobPtr job) {
    TJobPtr* slot = job->kind == TJobKind::GiveOut   ? &giveOut_
                    : job->kind == TJobKind::Warning ? &warning_
                                                     : &stop_;
    if (*slot != job)
        return;
    slot->reset();
    ApplyHeldTableWork();
    switch (job->kind) {
    case TJobKind::GiveOut:
        EndGiveOut(*job);
        break;
    case TJobKind::Warning:
        if (!stopDone_)
            emit WarningEnded();
        break;
    case TJobKind::Stop:
        emit StopEnded();
        break;
    }
    if (!JobRunning())
        emit JobsChanged(false);
}

bool TTestingSession::TakeSkip() {
    if (!skip_)
        return false;
    skip_ = false;
    emit SkipTaken();
    return true;
}

void TTestingSession::SetSkip(bool skip) {
    skip_ = skip;
}

// ---------------------------------------------------------------------------------------------
// Give-out and warning.

void TTestingSession::StartGiveOut() {
    if (giveOut_)
        return;
    giveOut_ = BeginJob(TJobKind::GiveOut);
    giveOut_->first = S.FirstGiveOut;
    Pump(giveOut_);
}

void TTestingSession::EndGiveOut(const TJob& job) {
    if (job.first) {
        // The testing runs from here, also while the teacher reads the give-out's boxes: a time
        // limit that passes meanwhile stops it on time.
        S.FirstGiveOut = false;
        stopDone_ = false;
        warningSent_ = false;
        S.MinutesPassed = 0;
        S.GaugeTicks = 0;
        if (S.ActiveOptions.TimeBool)
            testingClock_.start();
        S.AttState = AttInProcess;
        emit TestingStarted();
    }
    emit GiveOutEnded(job.noCard, job.first);
}

void TTestingSession::StartWarning() {
    if (warning_ || stopDone_)
        return;
    warningSent_ = true;
    warning_ = BeginJob(TJobKind::Warning);
    Pump(warning_);
}

qint64 TTestingSession::TestingElapsedMs() const {
    if (!testingClock_.isValid())
        return 0;
    // On the programs' scale: a shortened minute (tests) counts as a whole one.
    return testingClock_.elapsed() * MinuteMs / std::max(1, S.Link.minuteMs);
}

// ---------------------------------------------------------------------------------------------
// The stop: "Stop!!" to every student not graded yet, the pause, the grading.

void TTestingSession::Stop() {
    if (stopDone_ || S.AttState != AttInProcess)
        return;
    stopDone_ = true;
    stopClock_.start();
    emit StopStarted();
    stop_ = BeginJob(TJobKind::Stop);
    // The pause counts from the stop's start: it lets answers already on their way arrive and
    // is no extra time, so stations slow to take their "Stop!!" do not lengthen it.
    stopPause_.start(kStopPauseMs);
    Pump(stop_);
    // The give-out and the warning end at their next student.
    for (const TJobPtr& job : {giveOut_, warning_})
        if (job)
            Pump(job);
}

void TTestingSession::StopPauseCheck() {
    // A timer may end a little early; the clock decides.
    if (const qint64 left = kStopPauseMs - stopClock_.elapsed(); left > 0) {
        stopPause_.start(static_cast<int>(left));
        return;
    }
    CloseStop();
}

void TTestingSession::CloseStop() {
    const TJobPtr job = stop_;
    if (!job)
        return;
    // Whoever the stop has not met yet gets his "Stop!!" queued now, ahead of his grade.
    while (job->next < job->count) {
        const int k = job->next++;
        if (k < S.Students.size())
            Meet(job, k);
    }
    job->walkEnded = true;
    // The answers acknowledged by now count; after this the students the stop walks change no
    // more, however long their "Stop!!" takes to go out.
    ActOnReceivedAnswers();
    const int count = std::min<int>(job->count, static_cast<int>(S.Students.size()));
    for (int k = 0; k < count; ++k)
        S.Students[k].Stopped = S.Students.at(k).CardSent != 0;
    for (int k = 0; k < count; ++k)
        Grade(k, TSendClass::Job);
    S.AttState = AttIsFinished;
    EndJob(job);
}

// ---------------------------------------------------------------------------------------------
// A new testing.

void TTestingSession::NewTesting(const TNet& newcomers) {
    if (JobRunning())
        return;
    // Whatever waits to go to an old student's station goes, also where a newcomer registered from
    // the same station (he must not get the old student's grade); a language reply of his dropped
    // with it is given again when he next asks.
    QList<vxg::link::TSender> old;
    QSet<QString> oldHosts;
    for (const TClient& c : S.Students) {
        old.append({c.Name, c.HostAddr});
        oldHosts.insert(c.HostAddr);
    }
    outbox_->DropQueued([&oldHosts](const QString& host) { return oldHosts.contains(host); });
    // A language reply dropped there never ends, and would keep its station from being answered again.
    langPending_.removeIf(
        [&oldHosts](QHash<QString, bool>::iterator it) { return oldHosts.contains(it.key()); });
    messages_->DropFrom(old);
    vxg::link::TBoxQueue kept;
    while (const std::optional<TBox> box = boxes_.TakeNext())
        if (std::none_of(old.cbegin(), old.cend(), [&](const vxg::link::TSender& s) {
                return s.peer == box->peer && StudentKey(s.name) == StudentKey(box->name);
            }))
            kept.Enqueue(*box);
    boxes_ = std::move(kept);
    cardsAwaitingAck_.clear();
    skip_ = false;
    stopDone_ = false;
    warningSent_ = false;
    testingClock_.invalidate();
    S.GaugeTicks = 0;
    S.MinutesPassed = 0;
    S.FirstGiveOut = true;
    S.AttState = Ready;
    table_.Assign(newcomers);
}

// ---------------------------------------------------------------------------------------------
// Boxes.

void TTestingSession::QueueBox(TMsgKind kind, const QString& name, const QString& peer) {
    const QString key = StudentKey(name);
    if (kind == TMsgKind::Help) {
        // One help box per student on screen or waiting, and none again just after his last.
        if (onScreen_ && onScreen_->kind == TMsgKind::Help && StudentKey(onScreen_->name) == key)
            return;
        if (helpRestUntil_.value(key, 0) > linkClock_.elapsed())
            return;
    }
    if (boxes_.Enqueue({kind, name, peer}))
        emit BoxesDue();
}

std::optional<TTestingSession::TBox> TTestingSession::TakeDueBox() {
    if (onScreen_ || boxes_.Empty())
        return std::nullopt;
    if (const qint64 now = linkClock_.elapsed(); now < nextBoxAtMs_) {
        ArmBoxGap(nextBoxAtMs_ - now);
        return std::nullopt;
    }
    std::optional<TBox> box = boxes_.TakeNext();
    onScreen_ = box;
    return box;
}

void TTestingSession::BoxClosed() {
    const std::optional<TBox> closed = std::exchange(onScreen_, std::nullopt);
    if (!closed)
        return;
    const qint64 now = linkClock_.elapsed();
    if (closed->kind == TMsgKind::Help) {
        if (helpRestUntil_.size() >= 1024)
            helpRestUntil_.removeIf([now](QHash<QString, qint64>::iterator it) { return it.value() <= now; });
        helpRestUntil_.insert(StudentKey(closed->name), now + kHelpRestMs);
    }
    nextBoxAtMs_ = now + kBoxGapMs;
    if (!boxes_.Empty())
        ArmBoxGap(kBoxGapMs);
}

void TTestingSession::ArmBoxGap(qint64 ms) {
    if (!boxGap_.isActive())
        boxGap_.start(static_cast<int>(std::max<qint64>(1, ms)));
}
