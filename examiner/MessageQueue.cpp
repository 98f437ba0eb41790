/*
 * Holds the stations' received messages until the window takes them, one at a time from the front.
 * Enqueue sorts each text into a kind and merges senders' messages: a new answers set overwrites
 * the text of the same sender's waiting one, and a repeat of the sender's newest kind is absorbed.
 * Students passed to SetRegistered get a room of their own for one waiting message of each
 * reserved kind; everything else shares what the caps leave after those rooms. TakeNext and Forget
 * undo the bookkeeping that Admit does, and DropFrom and TakeAnswersBeforeReady rebuild it by
 * taking everything and admitting again. The queue's methods take mutex_; TReplyThrottle and
 * TBoxQueue keep no lock.
 */
#include "MessageQueue.h"

#include "MessageFrame.h"
#include "StudentTable.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace vxg::link {

// Every kind but answers needs the whole text to match; answers only needs to contain its marker.
// Unknown texts are absorbed by Enqueue and never wait.
TMsgKind KindOf(const QString& text) {
    if (text == QLatin1String("Name!!"))
        return TMsgKind::Register;
    if (text.contains(QLatin1String("CurrentChecked!!")))
        return TMsgKind::Answers;
    if (text == QLatin1String("Help!!"))
        return TMsgKind::Help;
    if (text == QLatin1String("Ready!!"))
        return TMsgKind::Ready;
    if (text == QStringLiteral("ВЫШЕЛ!!"))
        return TMsgKind::Left;
    if (text == QLatin1String("WhatLang!!"))
        return TMsgKind::LangQuery;
    return TMsgKind::Unknown;
}

// ---------------------------------------------------------------------------------------------
// TMessageQueue

namespace {

// The kinds a student with room kept has room set aside for, one waiting message of each.
unsigned ReservedBit(TMsgKind kind) {
    // One distinct bit per kind with room set aside, so a room's kinds mask records which of them
    // already waits; Register and LangQuery give 0 and always go to the shared room.
    switch (kind) {
    case TMsgKind::Answers:
        return 1U;
    case TMsgKind::Ready:
        return 2U;
    case TMsgKind::Help:
        return 4U;
    case TMsgKind::Left:
        return 8U;
    default:
        return 0U;
    }
}
// Must equal the number of kinds ReservedBit gives a bit to.
constexpr int kReservedKinds = 4;

// The longest of each part a registered student's message can have: a name the student table
// admits, a dotted IPv4 address, a text as long as a frame carries; the other kinds with room set
// aside are the exact texts "Ready!!", "Help!!" and "ВЫШЕЛ!!".
constexpr qsizetype kLongestName = TStudentTable::kMaxNameLength;
constexpr qsizetype kLongestPeer = 15;
constexpr qsizetype kLongestText = kMaxFieldBytes; // one byte a character in cp1251
constexpr qsizetype kLongestFixedText = 7;

// A later message of the sender that the older answers message must not jump over.
bool EndsAnswersRun(TMsgKind kind) {
    // After one of these, a newer answers message is queued on its own rather than overwriting the
    // older one, so it cannot move ahead of the registration, ready or leave.
    return kind == TMsgKind::Register || kind == TMsgKind::Ready || kind == TMsgKind::Left;
}

} // namespace

// The NUL keeps peer and name apart in the key. "Ivan" and "IVAN" from one address are one sender;
// the same name from two addresses are two.
QString TMessageQueue::SenderKey(const TReceived& m) {
    // Names are told apart without regard to letter case, as the student table does.
    return m.peer + QChar(u'\0') + m.name.toCaseFolded();
}

// An estimate counted in UTF-16 units: name 5, peer 9, text 20 gives 2*(5+9)+20 = 48 characters,
// so sizeof(TEntry) plus 96 bytes.
qint64 TMessageQueue::BytesOf(qsizetype name, qsizetype peer, qsizetype text) {
    // The name twice: once in the message, once in the sender's key.
    const qint64 characters = 2 * (name + peer) + text;
    return static_cast<qint64>(sizeof(TEntry)) + characters * static_cast<qint64>(sizeof(QChar));
}

qint64 TMessageQueue::BytesOf(const TReceived& m) {
    return BytesOf(m.name.size(), m.peer.size(), m.text.size());
}

// Room for one answers message of the longest text, plus the three fixed-text kinds.
qint64 TMessageQueue::PerStudentBytes() {
    return BytesOf(kLongestName, kLongestPeer, kLongestText) +
           (kReservedKinds - 1) * BytesOf(kLongestName, kLongestPeer, kLongestFixedText);
}

// Scales with the cap rather than with the students now registered; with students = 1000 that is
// 4000 entries.
TMessageQueue::TRoom TMessageQueue::SetAside() const {
    const qint64 students = std::max(0, caps_.students);
    return {static_cast<qsizetype>(students * kReservedKinds), students * PerStudentBytes()};
}

bool TMessageQueue::Fits(qint64 room, qsizetype count, qint64 bytes) const {
    // A registration's room is measured on its own, so what waits from one that left never
    // crowds out one that came after; the students now with room fit in SetAside() together.
    if (room != kShared) {
        const TRoom own = rooms_.value(room);
        return own.count + count <= kReservedKinds && own.bytes + bytes <= PerStudentBytes();
    }
    const TRoom aside = SetAside();
    return shared_.count + count <= caps_.total - aside.count &&
           shared_.bytes + bytes <= caps_.bytes - aside.bytes;
}

// A second help from a student whose help already waits in the room gets kShared, and so faces the
// shared caps.
qint64 TMessageQueue::RoomFor(const QString& key, TMsgKind kind) const {
    const unsigned bit = ReservedBit(kind);
    const auto registration = registered_.constFind(key);
    if (bit == 0 || registration == registered_.cend() || (rooms_.value(*registration).kinds & bit) != 0)
        return kShared;
    return *registration;
}

// Negative count and bytes come from Forget. A room is dropped once its count reaches 0, so rooms_
// holds only rooms with something waiting.
void TMessageQueue::Charge(qint64 room, qsizetype count, qint64 bytes) {
    TRoom& total = room != kShared ? reserved_ : shared_;
    total.count += count;
    total.bytes += bytes;
    if (room == kShared)
        return;
    TRoom& own = rooms_[room];
    own.count += count;
    own.bytes += bytes;
    if (own.count <= 0)
        rooms_.remove(room);
}

// Seqs in the queue run consecutively from the front. With front seq 10 and three entries, seq 12
// gives index 2, while seq 9 or -1 gives null.
TMessageQueue::TEntry* TMessageQueue::Entry(qint64 seq) {
    if (queue_.empty() || seq < 0)
        return nullptr;
    const qint64 index = seq - queue_.front().seq;
    return index >= 0 && index < static_cast<qint64>(queue_.size()) ? &queue_[static_cast<size_t>(index)]
                                                                    : nullptr;
}

// Queued adds an entry, Absorbed adds none but the message counts as handled, and Refused means
// the receiver closes without an acknowledgement.
TOffer TMessageQueue::Enqueue(TReceived message) {
    message.kind = KindOf(message.text);
    if (message.kind == TMsgKind::Unknown)
        return TOffer::Absorbed;
    const QMutexLocker lock(&mutex_);

    const QString key = SenderKey(message);
    const TSenderLoad sender = senders_.value(key);
    if (message.kind == TMsgKind::Answers)
        if (TEntry* waiting = Entry(sender.answers))
            return Replace(*waiting, std::move(message.text));
    // Two ready messages in a row, for example, leave one entry.
    if (const TEntry* last = Entry(sender.last); last && last->message.kind == message.kind)
        return TOffer::Absorbed;

    // A reserved room is tried first; if it is full, the message falls through to the shared caps.
    if (const qint64 room = RoomFor(key, message.kind); room != kShared && Fits(room, 1, BytesOf(message))) {
        Admit(std::move(message), room);
        return TOffer::Queued;
    }
    const TAddressLoad load = addresses_.value(message.peer);
    if (message.kind == TMsgKind::Help && load.help)
        return TOffer::Refused;
    if (message.kind == TMsgKind::LangQuery &&
        (load.langQuery ||
         (current_ && current_->kind == TMsgKind::LangQuery && current_->peer == message.peer)))
        return TOffer::Absorbed; // the reply that waits, or is being sent, answers this one too
    // The per-address count applies only to the shared room.
    if (load.count >= caps_.perAddress || !Fits(kShared, 1, BytesOf(message)))
        return TOffer::Refused;
    Admit(std::move(message), kShared);
    return TOffer::Queued;
}

// Growth can be negative when the new text is shorter, which frees bytes. The entry count does not
// change.
TOffer TMessageQueue::Replace(TEntry& waiting, QString text) {
    const qint64 growth = (text.size() - waiting.message.text.size()) * static_cast<qint64>(sizeof(QChar));
    if (!Fits(waiting.room, 0, growth))
        return TOffer::Refused; // the older set waits on, as it was acknowledged
    Charge(waiting.room, 0, growth);
    waiting.message.text = std::move(text);
    return TOffer::Absorbed;
}

// Seqs are handed out in admission order, and that order is what Entry relies on.
void TMessageQueue::Admit(TReceived message, qint64 room) {
    TSenderLoad& sender = senders_[SenderKey(message)];
    sender.last = nextSeq_;
    if (message.kind == TMsgKind::Answers)
        sender.answers = nextSeq_;
    else if (EndsAnswersRun(message.kind))
        sender.answers = -1;
    if (room != kShared) {
        rooms_[room].kinds |= ReservedBit(message.kind);
    } else {
        TAddressLoad& load = addresses_[message.peer];
        ++load.count;
        load.help = load.help || message.kind == TMsgKind::Help;
        load.langQuery = load.langQuery || message.kind == TMsgKind::LangQuery;
    }
    Charge(room, 1, BytesOf(message));
    queue_.push_back({std::move(message), nextSeq_++, room});
}

// An address's load is erased with its last message. Otherwise only the flag of the kind just
// leaving is cleared.
void TMessageQueue::Forget(const TEntry& entry) {
    const TReceived& m = entry.message;
    if (entry.room != kShared) {
        if (const auto own = rooms_.find(entry.room); own != rooms_.end())
            own->kinds &= ~ReservedBit(m.kind);
    }
    Charge(entry.room, -1, -BytesOf(m));
    if (entry.room == kShared) {
        const auto load = addresses_.find(m.peer);
        if (load != addresses_.end()) {
            if (--load->count <= 0)
                addresses_.erase(load);
            else if (m.kind == TMsgKind::Help)
                load->help = false;
            else if (m.kind == TMsgKind::LangQuery)
                load->langQuery = false;
        }
    }
    const auto sender = senders_.find(SenderKey(m));
    if (sender == senders_.end())
        return;
    if (sender->last == entry.seq)
        sender->last = -1;
    if (sender->answers == entry.seq)
        sender->answers = -1;
    if (sender->Idle())
        senders_.erase(sender);
}

// Gives true only to the first caller since the last Woken, so at most one wake-up is pending.
bool TMessageQueue::OweWakeUp() {
    const QMutexLocker lock(&mutex_);
    return !std::exchange(wakeOwed_, true);
}

void TMessageQueue::Woken() {
    const QMutexLocker lock(&mutex_);
    wakeOwed_ = false;
}

// The new table is built outside the lock. Students past caps_.students are left out, and
// duplicate keys collapse. A student already registered keeps its room id, while a new one gets a
// fresh id, so bytes still charged to an old room never count against it.
void TMessageQueue::SetRegistered(const QList<TSender>& students) {
    QHash<QString, qint64> registered;
    for (const TSender& s : students) {
        if (registered.size() >= caps_.students)
            break;
        registered.insert(SenderKey({s.name, {}, s.peer}), kShared);
    }
    const QMutexLocker lock(&mutex_);
    for (auto it = registered.begin(); it != registered.end(); ++it) {
        const auto stays = registered_.constFind(it.key());
        it.value() = stays != registered_.cend() ? *stays : nextRegistration_++;
    }
    registered_.swap(registered);
}

// Removes every waiting message of the listed senders; the others are admitted again in order,
// each in its old room.
void TMessageQueue::DropFrom(const QList<TSender>& senders) {
    QSet<QString> keys;
    for (const TSender& s : senders)
        keys.insert(SenderKey({s.name, {}, s.peer}));
    const QMutexLocker lock(&mutex_);
    for (TEntry& e : TakeAll())
        if (!keys.contains(SenderKey(e.message)))
            Admit(std::move(e.message), e.room);
}

// current_ is kept until Done, so a language query from the same peer is absorbed while its reply
// is being sent.
std::optional<TReceived> TMessageQueue::TakeNext() {
    const QMutexLocker lock(&mutex_);
    if (queue_.empty())
        return std::nullopt;
    Forget(queue_.front());
    current_ = std::move(queue_.front().message);
    queue_.pop_front();
    return current_;
}

void TMessageQueue::Done() {
    const QMutexLocker lock(&mutex_);
    current_.reset();
}

// For each sender, the answers messages that wait ahead of its first ready message are taken out
// in order; later ones stay queued.
std::vector<TReceived> TMessageQueue::TakeAnswersBeforeReady() {
    const QMutexLocker lock(&mutex_);
    std::vector<TReceived> taken;
    QSet<QString> ready; // senders whose ready message comes first
    for (TEntry& e : TakeAll()) {
        const QString key = SenderKey(e.message);
        if (e.message.kind == TMsgKind::Ready)
            ready.insert(key);
        if (e.message.kind == TMsgKind::Answers && !ready.contains(key)) {
            taken.push_back(std::move(e.message));
            continue;
        }
        Admit(std::move(e.message), e.room);
    }
    return taken;
}

bool TMessageQueue::Empty() const {
    const QMutexLocker lock(&mutex_);
    return queue_.empty();
}

qsizetype TMessageQueue::Size() const {
    const QMutexLocker lock(&mutex_);
    return static_cast<qsizetype>(queue_.size());
}

qint64 TMessageQueue::Bytes() const {
    const QMutexLocker lock(&mutex_);
    return shared_.bytes + reserved_.bytes;
}

// current_ is left alone, so Done still ends the message in hand.
void TMessageQueue::Clear() {
    const QMutexLocker lock(&mutex_);
    queue_.clear();
    Reset();
    wakeOwed_ = false;
}

// Empties the queue to admit the messages that stay again, in order: their seqs stay
// consecutive, and each goes back in the room it had, whatever the caps say now, as it was
// acknowledged.
std::deque<TMessageQueue::TEntry> TMessageQueue::TakeAll() {
    std::deque<TEntry> waiting;
    waiting.swap(queue_);
    Reset();
    return waiting;
}

// registered_, nextRegistration_ and nextSeq_ survive, so registrations and seq numbering carry
// on.
void TMessageQueue::Reset() {
    senders_.clear();
    addresses_.clear();
    rooms_.clear();
    shared_ = {};
    reserved_ = {};
}

// ---------------------------------------------------------------------------------------------
// TReplyThrottle

bool TReplyThrottle::Allowed(const QString& address, bool registered, qint64 nowMs) const {
    // An address with a recent unacknowledged send gets no reply at all. An unregistered one also
    // gets at most one reply per kIntervalMs.
    return !Recent(unacknowledged_, address, nowMs) && (registered || !Recent(replied_, address, nowMs));
}

void TReplyThrottle::Replied(const QString& address, qint64 nowMs) {
    Note(replied_, address, nowMs);
}

void TReplyThrottle::Unacknowledged(const QString& address, qint64 nowMs) {
    Note(unacknowledged_, address, nowMs);
}

// An entry exactly kIntervalMs old no longer counts as recent.
bool TReplyThrottle::Recent(const QHash<QString, qint64>& last, const QString& address, qint64 nowMs) {
    const auto it = last.constFind(address);
    return it != last.cend() && nowMs - *it < kIntervalMs;
}

// The pruning runs only once 256 addresses are held, so small tables are never scanned.
void TReplyThrottle::Note(QHash<QString, qint64>& last, const QString& address, qint64 nowMs) {
    // Addresses whose interval has passed are forgotten now and then, so the table stays small.
    if (last.size() >= 256)
        last.removeIf(
            [nowMs](QHash<QString, qint64>::iterator it) { return nowMs - it.value() >= kIntervalMs; });
    last.insert(address, nowMs);
}

// ---------------------------------------------------------------------------------------------
// TBoxQueue

bool TBoxQueue::Enqueue(const TBox& box) {
    // Refuses a box equal in peer, kind and name to one already waiting, or any box once its
    // address has kPerAddress waiting.
    int fromAddress = 0;
    for (const TBox& b : boxes_) {
        if (b.peer != box.peer)
            continue;
        if (b.kind == box.kind && b.name == box.name)
            return false;
        ++fromAddress;
    }
    if (fromAddress >= kPerAddress)
        return false;
    boxes_.push_back(box);
    return true;
}

// Boxes leave in the order they were queued.
std::optional<TBoxQueue::TBox> TBoxQueue::TakeNext() {
    if (boxes_.empty())
        return std::nullopt;
    TBox box = std::move(boxes_.front());
    boxes_.pop_front();
    return box;
}

} // namespace vxg::link
