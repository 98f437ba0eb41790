/*
 * Benchmarks a receiving program by starting it as a child process and driving it through a line
 * protocol on its standard input and output. RunOnce takes it through registration, give-out,
 * answers, ready and stop against a Classroom of simulated stations. Timings come from nanosecond
 * timestamps in the server's replies and in the stations' logs, and land in a RunFigures.
 * RunBenchmark repeats RunOnce for each size, mode and run, then prints a table row per mode with
 * the median and range. It also does an optional dead-station run and silent runs, and returns 1
 * if any run failed.
 */
#include "Driver.h"

#include "Classroom.h"

#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// The receiving side's process and its reply lines.
class ServerProcess {
public:
    // The child gets the offscreen platform plugin and a HOME and config directory inside the
    // given folder. Its settings therefore stay out of the user's own configuration.
    ServerProcess(const QString& program, const QStringList& args, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(home);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Output can arrive in arbitrary chunks. Only complete newline-ended lines move into
        // lines_, and any partial line waits in buffer_ for its newline.
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            buffer_ += process_.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = buffer_.indexOf('\n')) >= 0) {
                lines_.append(QString::fromUtf8(buffer_.left(end)).trimmed());
                buffer_.remove(0, end + 1);
            }
        });
        // Started only after the output slot is connected, so no early reply line is lost.
        process_.start(program, args);
    }

    // Asks the child to quit and allows five seconds, then kills it and waits two more seconds.
    ~ServerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            send(QStringLiteral("quit"));
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(2000);
            }
        }
    }

    void send(const QString& line) { process_.write((line + u'\n').toUtf8()); }

    // The next reply line starting with prefix, split into words; empty on time-out or exit.
    QStringList expect(const QString& prefix, int timeoutMs) {
        // The timer, a new output chunk or the child's exit each wake the loop so that lines_ can
        // be scanned again.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        for (;;) {
            for (qsizetype i = 0; i < lines_.size(); ++i) {
                if (lines_.at(i).startsWith(prefix)) {
                    // The matched line is removed, so a later expect with the same prefix finds
                    // the next reply. Lines with other prefixes stay queued.
                    const QString line = lines_.takeAt(i);
                    return line.split(u' ', Qt::SkipEmptyParts);
                }
            }
            // This comes after the scan, so a line that arrived just before the time-out or the
            // exit is still returned.
            if (!timer.isActive() || process_.state() == QProcess::NotRunning)
                return {};
            loop.exec();
        }
    }

    QStringList request(const QString& line, const QString& prefix, int timeoutMs) {
        send(line);
        return expect(prefix, timeoutMs);
    }

private:
    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
};

// A free port below the ephemeral range (32768 and up), so that no station's outgoing
// connection can have taken it on some 127.0.x.y by the time the receiving side listens.
quint16 FreePort() {
    // Candidates are 20000..31999. The probe closes its listener when it leaves scope, which frees
    // the port again. After 200 failed tries the result is 0.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::AnyIPv4, port))
            return port;
    }
    return 0;
}

// Nanoseconds to milliseconds, so a difference of 1,500,000 ns gives 1.5.
double Ms(qint64 fromNs, qint64 toNs) {
    return double(toNs - fromNs) / 1e6;
}

// A few different answers texts of `questions` pieces each, as stations send them: the first
// question always answered "1" (the examiner's card view then redraws a checked variant for each
// stored message), the last one left open; the last text (a station's final message) answers the
// last question "4".
QList<QByteArray> AnswersTexts(int questions) {
    // A fixed seed makes every run send the same seventeen texts.
    QRandomGenerator generator(99);
    QList<QByteArray> texts;
    for (int t = 0; t < 17; ++t) {
        QByteArray text("CurrentChecked!!1");
        for (int q = 1; q < questions; ++q) {
            const quint32 pick = generator.bounded(5u);
            text += '$';
            // Inner questions take '1'..'4' or, for pick 4, a blank. With 3 questions, t=16 might
            // give "CurrentChecked!!1$2$4" and any other t "CurrentChecked!!1$2$ ".
            text += q == questions - 1 ? (t == 16 ? '4' : ' ') : pick == 4 ? ' ' : char('1' + pick);
        }
        texts.append(text);
    }
    return texts;
}

// Takes the list by value, so sorting leaves the caller's list untouched. {1, 2, 3, 4} gives (2 +
// 3) / 2 = 2.5.
double Median(QList<double> v) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

// Gives "median (min..max)", for example "12.5 (10.0..15.0)" with one decimal.
QString Spread(const QList<double>& v, int decimals) {
    if (v.isEmpty())
        return QStringLiteral("-");
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1 (%2..%3)")
        .arg(Median(v), 0, 'f', decimals)
        .arg(*lo, 0, 'f', decimals)
        .arg(*hi, 0, 'f', decimals);
}

void Print(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushes each line so that table lines and the progress written to stderr appear in order.
    std::fflush(stdout);
}

} // namespace

RunFigures RunOnce(const QString& program, const QString& mode, int size, const DriverOptions& options,
                   const QList<int>& dead, bool silent) {
    RunFigures f;
    const bool examiner = mode == QLatin1String("examiner");
    // The server object is declared after home, so it is destroyed first. The child is told to
    // quit before its home directory is removed.
    QTemporaryDir home;
    const quint16 port = FreePort();
    // An examiner from another build replaces the program only in examiner mode.
    ServerProcess server(examiner && !options.examinerProgram.isEmpty() ? options.examinerProgram : program,
                         {QStringLiteral("--serve"), mode, QStringLiteral("--port"), QString::number(port),
                          QStringLiteral("--station-port"), QString::number(options.stationPort),
                          QStringLiteral("--questions"), QString::number(options.questions),
                          QStringLiteral("--backlog"), QString::number(options.examinerBacklog)},
                         home.path());
    if (server.expect(QStringLiteral("ready"), 20000).isEmpty()) {
        f.error = mode + QStringLiteral(" did not start");
        return f;
    }
    Classroom room(size, options.stationPort, QHostAddress::LocalHost, port, dead);
    if (QString error; !room.listening(&error)) {
        f.error = QStringLiteral("station cannot listen: ") + error;
        return f;
    }
    // Dead stations are left out of every "all stations" check below.
    const QList<int> alive = [&] {
        QList<int> a;
        for (int k = 0; k < size; ++k)
            if (!dead.contains(k))
                a.append(k);
        return a;
    }();
    // True when every live station has a nonzero count. With no live station it is vacuously true.
    const auto everyAlive = [&](int StationLog::*count) {
        return std::all_of(alive.cbegin(), alive.cend(), [&](int k) { return room.log(k).*count > 0; });
    };
    const auto latestAlive = [&](qint64 StationLog::*ns) {
        qint64 t = 0;
        for (int k : alive)
            t = std::max(t, room.log(k).*ns);
        return t;
    };
    // The second word of the mem reply is the memory figure. A missing reply yields 0.
    f.idleHwmKb = server.request(QStringLiteral("mem"), QStringLiteral("mem"), 5000).value(1).toLongLong();

    // The stop; on the stations' side, the time from the command until every live station has its
    // "Stop!!" (those not graded before it) and its grade.
    const auto stopAndTime = [&] {
        // The second and third words of the stopped reply are the server's start and end
        // timestamps of the stop.
        const QStringList stopped = server.request(QStringLiteral("stop"), QStringLiteral("stopped"), 300000);
        if (stopped.isEmpty()) {
            f.error = QStringLiteral("stop did not end");
            return f;
        }
        const qint64 f3 = stopped.value(1).toLongLong();
        f.stopMs = Ms(f3, stopped.value(2).toLongLong());
        const auto done = [&] {
            // Every live station must have a grade. In the silent run each must also have received
            // "Stop!!".
            return everyAlive(&StationLog::marks) && (!silent || everyAlive(&StationLog::stops));
        };
        // Only the examiner sends grades, so only it is waited for. Failing here marks the whole
        // run as failed.
        if (examiner && !room.waitUntil(done, 30000)) {
            f.error =
                QStringLiteral("of %1 live stations, not all got their \"Stop!!\" and grade (%2 grades)")
                    .arg(alive.size())
                    .arg(room.total(&StationLog::marks));
            return f;
        }
        f.marks = room.total(&StationLog::marks);
        if (examiner) {
            f.stopsMs = Ms(f3, latestAlive(&StationLog::lastStopNs));
            f.gradesMs = Ms(f3, latestAlive(&StationLog::lastMarkNs));
        }
        f.peakHwmKb =
            server.request(QStringLiteral("mem"), QStringLiteral("mem"), 5000).value(1).toLongLong();
        f.ok = true;
        return f;
    };

    // Registration: every station at once.
    const SendResult reg = room.sendAll(
        Everyone(size), 1, [](int, int) { return QByteArray("Name!!"); }, 30000);
    const QStringList regDone =
        server.request(QStringLiteral("wait reg %1").arg(size), QStringLiteral("reached"), 30000);
    if (regDone.isEmpty()) {
        f.error = QStringLiteral("registration incomplete (%1 acknowledged, %2 failed)")
                      .arg(reg.ok)
                      .arg(reg.failed);
        return f;
    }
    // The fourth word of the reached reply is the server's timestamp for reaching the count. It is
    // measured against the stations' first send.
    f.regMs = Ms(reg.startNs, regDone.value(3).toLongLong());
    f.failedSends += reg.failed;

    // Give-out.
    const QStringList gave = server.request(QStringLiteral("giveout"), QStringLiteral("gaveout"), 120000);
    if (gave.isEmpty()) {
        f.error = QStringLiteral("give-out did not end");
        return f;
    }
    f.giveOutMs = Ms(gave.value(1).toLongLong(), gave.value(2).toLongLong());
    // The result is not checked here. The count that actually arrived is recorded, and only the
    // silent run below treats a shortfall as failure.
    room.waitUntil([&] { return room.total(&StationLog::cards) >= alive.size(); }, 10000);
    f.cards = room.total(&StationLog::cards);
    // Stays 0 when no card arrived, rather than measuring against the 0 that latest() returns.
    f.cardsMs = f.cards > 0 ? Ms(gave.value(1).toLongLong(), room.latest(&StationLog::lastCardNs)) : 0;
    if (silent) { // the silent run: the stop at once after the give-out
        if (f.cards < alive.size()) {
            f.error = QStringLiteral("%1 of %2 live stations got a card").arg(f.cards).arg(alive.size());
            return f;
        }
        return stopAndTime();
    }
    if (!dead.isEmpty()) { // the dead-station run measures the give-out only
        f.ok = true;
        f.peakHwmKb =
            server.request(QStringLiteral("mem"), QStringLiteral("mem"), 5000).value(1).toLongLong();
        return f;
    }

    // Answers: every station sends its share one after another, all stations at once; the last
    // message of each is its final one. One message of the first station goes first, so that the
    // examiner's card view shows his answered first question from then on.
    const int perStation = std::max(2, (options.answers + size - 1) / size);
    const int total = perStation * size;
    // At least two questions, so the first answered question and the open last one are distinct.
    const QList<QByteArray> texts = AnswersTexts(std::max(2, options.questions));
    const qsizetype finalText = texts.size() - 1;
    const SendResult first = room.sendAll(
        {0}, 1, [&](int, int) { return texts.at(0); }, 10000);
    if (first.ok != 1 ||
        server.request(QStringLiteral("wait stored 1"), QStringLiteral("reached"), 10000).isEmpty()) {
        f.error = QStringLiteral("the first answers message was not stored (%1 acknowledged)").arg(first.ok);
        return f;
    }
    const SendResult ans = room.sendAll(
        alive, perStation,
        [&](int k, int i) {
            // Message i of station k cycles through the sixteen non-final texts with offset k;
            // k=3, i=14 gives text 17 % 16 = 1. The last message is always the final text.
            return i == perStation - 1 ? texts.at(finalText) : texts.at((k + i) % finalText);
        },
        300000);
    const QStringList ansDone =
        server.request(QStringLiteral("wait final %1").arg(size), QStringLiteral("reached"), 60000);
    f.failedSends += ans.failed;
    if (ansDone.isEmpty()) {
        f.error = QStringLiteral("answers: %1 acknowledged, %2 failed, not all acted on")
                      .arg(ans.ok)
                      .arg(ans.failed);
        return f;
    }
    f.answers = total;
    f.answersMs = Ms(ans.startNs, ansDone.value(3).toLongLong());
    // For example, 30000 messages over 2500 ms gives 12000 per second.
    f.answersPerS = total / (f.answersMs / 1000.0);
    // Subtracts one for the priming message that the first station sent before the timed phase.
    f.stored =
        server.request(QStringLiteral("count stored"), QStringLiteral("count"), 5000).value(2).toInt() - 1;

    // Ready from every second station, then the stop for the rest.
    QList<int> readyOnes;
    // Even positions only, so 30 stations give 0, 2, .., 28, which is 15 ready senders.
    for (int k = 0; k < size; k += 2)
        readyOnes.append(k);
    const SendResult ready = room.sendAll(
        readyOnes, 1, [](int, int) { return QByteArray("Ready!!"); }, 30000);
    f.failedSends += ready.failed;
    // The floor side has no grades to observe, so the wait goes through the server's own count
    // instead.
    if (!examiner)
        server.request(QStringLiteral("wait ready %1").arg(readyOnes.size()), QStringLiteral("reached"),
                       30000);
    if (examiner) {
        room.waitUntil([&] { return room.total(&StationLog::marks) >= readyOnes.size(); }, 30000);
        // Measured up to the newest grade any station holds, not only those of the ready stations.
        f.readyMs =
            room.total(&StationLog::marks) > 0 ? Ms(ready.startNs, room.latest(&StationLog::lastMarkNs)) : 0;
    }
    return stopAndTime();
}

int RunBenchmark(const QString& program, const DriverOptions& options) {
    int failures = 0;
    Print(QStringLiteral(
        "| stations | side | registration ms | give-out ms | last card received ms | answers msg/s | "
        "stored one by one | ready..grades ms | stop ms | peak - idle MB |"));
    Print(QStringLiteral("|---|---|---|---|---|---|---|---|---|---|"));
    for (int size : options.sizes) {
        QHash<QString, QList<RunFigures>> figures;
        for (int run = 0; run < options.runs; ++run) {
            // Each run does floor first, then examiner, unless floorOnly drops the examiner.
            for (const QString& mode : {QStringLiteral("floor"), QStringLiteral("examiner")}) {
                if (options.floorOnly && mode == QLatin1String("examiner"))
                    continue;
                const RunFigures f = RunOnce(program, mode, size, options);
                if (!f.ok) {
                    ++failures;
                    Print(QStringLiteral("run %1 of %2 stations against the %3 failed: %4")
                              .arg(run + 1)
                              .arg(size)
                              .arg(mode, f.error));
                    continue;
                }
                std::fprintf(
                    stderr,
                    "%d stations, %s, run %d: reg %.1f ms, give-out %.1f ms, %d cards, "
                    "%d answers at %.0f/s (%d stored one by one), ready..grades %.1f ms, stop %.0f ms "
                    "(every Stop!! %.0f ms, every grade %.0f ms), %d grades, failed sends %d, HWM %lld -> "
                    "%lld kB\n",
                    size, qPrintable(mode), run + 1, f.regMs, f.giveOutMs, f.cards, f.answers, f.answersPerS,
                    f.stored, f.readyMs, f.stopMs, f.stopsMs, f.gradesMs, f.marks, f.failedSends, f.idleHwmKb,
                    f.peakHwmKb);
                figures[mode].append(f);
            }
        }
        for (const QString& mode : {QStringLiteral("floor"), QStringLiteral("examiner")}) {
            const QList<RunFigures>& runs = figures.value(mode);
            if (runs.isEmpty())
                continue;
            // A generic lambda, so pointers to int and double members alike become a list of
            // doubles.
            auto pick = [&](auto member) {
                QList<double> v;
                for (const RunFigures& f : runs)
                    v.append(double(f.*member));
                return v;
            };
            QList<double> mem;
            for (const RunFigures& f : runs)
                mem.append(double(f.peakHwmKb - f.idleHwmKb) / 1024.0);
            const bool examiner = mode == QLatin1String("examiner");
            Print(QStringLiteral("| %1 | %2 (%3 runs) | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |")
                      .arg(size)
                      .arg(mode)
                      .arg(runs.size())
                      .arg(Spread(pick(&RunFigures::regMs), 1), Spread(pick(&RunFigures::giveOutMs), 1),
                           Spread(pick(&RunFigures::cardsMs), 1), Spread(pick(&RunFigures::answersPerS), 0),
                           Spread(pick(&RunFigures::stored), 0),
                           examiner ? Spread(pick(&RunFigures::readyMs), 1) : QStringLiteral("-"),
                           examiner ? Spread(pick(&RunFigures::stopMs), 0) : QStringLiteral("-"),
                           Spread(mem, 1)));
            if (examiner)
                Print(
                    QStringLiteral("| %1 | examiner, from the stop on, until every station not graded before "
                                   "has its \"Stop!!\" %2 ms, and its grade %3 ms | | | | | | | | |")
                        .arg(size)
                        .arg(Spread(pick(&RunFigures::stopsMs), 0), Spread(pick(&RunFigures::gradesMs), 0)));
        }
        if (!figures.value(QStringLiteral("floor")).isEmpty() &&
            !figures.value(QStringLiteral("examiner")).isEmpty()) {
            QList<double> floorRates, examinerRates;
            for (const RunFigures& f : figures.value(QStringLiteral("floor")))
                floorRates.append(f.answersPerS);
            for (const RunFigures& f : figures.value(QStringLiteral("examiner")))
                examinerRates.append(f.answersPerS);
            // Ratio of the two medians, so 9000 msg/s against 12000 msg/s prints 0.75.
            Print(QStringLiteral("| %1 | examiner / floor answers rate (medians): %2 | | | | | | | | |")
                      .arg(size)
                      .arg(Median(examinerRates) / Median(floorRates), 0, 'f', 2));
        }
    }
    if (options.deadRun) {
        for (const QString& mode : {QStringLiteral("floor"), QStringLiteral("examiner")}) {
            if (options.floorOnly && mode == QLatin1String("examiner"))
                continue;
            // Position 15, counted from 0, is the station the printed line calls 16.
            const RunFigures f = RunOnce(program, mode, 30, options, {15});
            if (!f.ok) {
                ++failures;
                Print(QStringLiteral("dead-station run against the %1 failed: %2").arg(mode, f.error));
                continue;
            }
            Print(QStringLiteral(
                      "30 stations, station 16 dead, %1: give-out %2 ms, %3 of 29 live stations got a "
                      "card, the last after %4 ms")
                      .arg(mode)
                      .arg(f.giveOutMs, 0, 'f', 0)
                      .arg(f.cards)
                      .arg(f.cardsMs, 0, 'f', 0));
        }
    }
    if (options.silentStations > 0 && !options.floorOnly) {
        // Spread through the table: with 10 of 300 the stations at positions 15, 45, .., 285.
        const int size = options.silentSize;
        // The integer step sets the spacing, and each silent station sits half a step into its
        // stretch.
        const int step = size / options.silentStations;
        QList<int> silent;
        for (int i = 0; i < options.silentStations; ++i)
            silent.append(step / 2 + i * step);
        QList<RunFigures> runs;
        for (int run = 0; run < options.runs; ++run) {
            // With silent set, this run stops right after the give-out and times "Stop!!" and
            // grades on the stations' side.
            const RunFigures f = RunOnce(program, QStringLiteral("examiner"), size, options, silent, true);
            if (!f.ok) {
                ++failures;
                Print(QStringLiteral("silent run %1 failed: %2").arg(run + 1).arg(f.error));
                continue;
            }
            std::fprintf(
                stderr,
                "silent run %d: give-out %.0f ms (every live card %.0f ms), stop %.0f ms (every live "
                "Stop!! %.0f ms, every live grade %.0f ms)\n",
                run + 1, f.giveOutMs, f.cardsMs, f.stopMs, f.stopsMs, f.gradesMs);
            runs.append(f);
        }
        const auto spread = [&](double RunFigures::*member) {
            QList<double> v;
            for (const RunFigures& f : runs)
                v.append(f.*member);
            return Spread(v, 0);
        };
        if (!runs.isEmpty())
            Print(QStringLiteral(
                      "%1 stations, %2 never acknowledge, examiner (%3 runs): every live station has "
                      "its card after %4 ms (give-out ends %5 ms); from the stop, its \"Stop!!\" after "
                      "%6 ms, its grade after %7 ms (stop ends %8 ms)")
                      .arg(size)
                      .arg(silent.size())
                      .arg(runs.size())
                      .arg(spread(&RunFigures::cardsMs), spread(&RunFigures::giveOutMs),
                           spread(&RunFigures::stopsMs), spread(&RunFigures::gradesMs),
                           spread(&RunFigures::stopMs)));
    }
    // Exit code 0 only when no run of any kind failed.
    return failures == 0 ? 0 : 1;
}

} // namespace bench
