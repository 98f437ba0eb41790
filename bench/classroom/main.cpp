// The classroom benchmark. Without arguments: the whole run (see README). With --serve floor |
// examiner: the receiving side, started by the benchmark itself as a process of its own.
#include "Driver.h"
#include "ExaminerHost.h"
#include "FloorServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Only the first occurrence of the flag counts. A flag given last, with no value after it, gives
// the fallback.
QString Arg(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

// Entries that are not numbers parse as 0 and are dropped with those outside 1..1000, so
// "5,abc,2000,10" gives [5, 10].
QList<int> Sizes(const QString& text) {
    QList<int> sizes;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts))
        if (const int n = s.toInt(); n > 0 && n <= 1000)
            sizes.append(n);
    return sizes;
}

// A missing --port parses as 0. Either side returns 2 when it cannot listen.
int Serve(int argc, char** argv, const QString& mode, const QStringList& args) {
    const auto port = quint16(Arg(args, QStringLiteral("--port")).toUInt());
    const auto stationPort =
        quint16(Arg(args, QStringLiteral("--station-port"), QStringLiteral("1024")).toUInt());
    if (mode == QLatin1String("floor")) {
        QCoreApplication app(argc, argv);
        bench::FloorServer floor(port, stationPort);
        if (QString error; !floor.listening(&error)) {
            std::fprintf(stderr, "floor: cannot listen on port %u: %s\n", port, qPrintable(error));
            return 2;
        }
        floor.start();
        return app.exec();
    }
    if (mode == QLatin1String("examiner")) {
        // The examiner side needs QApplication because its window is a widget, even when
        // offscreen; the floor side needs only the event loop.
        QApplication app(argc, argv);
        const int questions =
            std::clamp(Arg(args, QStringLiteral("--questions"), QStringLiteral("100")).toInt(), 1, 1000);
        const int backlog =
            std::clamp(Arg(args, QStringLiteral("--backlog"), QStringLiteral("0")).toInt(), 0, 4096);
        bench::ExaminerHost host(port, stationPort, questions, backlog);
        if (QString error; !host.listening(&error)) {
            std::fprintf(stderr, "examiner: %s (port %u)\n", qPrintable(error), port);
            return 2;
        }
        host.start();
        return app.exec();
    }
    std::fprintf(stderr, "unknown side %s\n", qPrintable(mode));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // The value after --serve picks the side. Missing or unknown values end in Serve with code 2.
    if (args.contains(QStringLiteral("--serve")))
        return Serve(argc, argv, Arg(args, QStringLiteral("--serve")), args);

    QCoreApplication app(argc, argv);
    bench::DriverOptions options;
    // Invalid or empty --sizes leaves the defaults in DriverOptions.
    if (const QList<int> sizes = Sizes(Arg(args, QStringLiteral("--sizes"))); !sizes.isEmpty())
        options.sizes = sizes;
    options.runs = std::clamp(Arg(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt(), 1, 20);
    options.answers =
        std::clamp(Arg(args, QStringLiteral("--answers"), QStringLiteral("30000")).toInt(), 1, 1000000);
    options.stationPort = quint16(
        std::clamp(Arg(args, QStringLiteral("--station-port"), QStringLiteral("1024")).toInt(), 1, 65535));
    options.floorOnly = args.contains(QStringLiteral("--floor-only"));
    options.examinerBacklog =
        std::clamp(Arg(args, QStringLiteral("--examiner-backlog"), QStringLiteral("0")).toInt(), 0, 4096);
    options.deadRun = !args.contains(QStringLiteral("--no-dead-run"));
    // --no-silent-run wins over --silent-run and gives 0.
    options.silentStations =
        args.contains(QStringLiteral("--no-silent-run"))
            ? 0
            : std::clamp(Arg(args, QStringLiteral("--silent-run"), QStringLiteral("10")).toInt(), 0, 100);
    // The examiner side may come from another build (the build before a change, for comparison);
    // the stations and the floor stay this program's.
    options.examinerProgram = Arg(args, QStringLiteral("--examiner-binary"));
    // The program's own path is passed on, so the driver can start this same program with --serve
    // for each receiving side.
    return bench::RunBenchmark(QCoreApplication::applicationFilePath(), options);
}
