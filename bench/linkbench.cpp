// quellor-link-bench: how close a read, a write and its check and read-back come to the time the line
// itself needs, what a batch of radios costs beyond their own transfers, and how long the event loop
// ever waits while the read and write windows run a transfer.
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/prompter.h"

#include "link/batchrunner.h"
#include "link/host.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "link/session.h"
#include "link/windows/radiodialogs.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <stdlib.h>

namespace {

// The simulator gets this turnaround on its command line, and FloorMs and ReadFloorMs count it
// before every reply, so the measured times and their floors rest on the same value.
constexpr int TurnaroundMs = 2;
// With an odd count, the middle entry of the sorted runs is the median Report prints; for 3 runs
// it is entry 1.
constexpr int Runs = 3;

// Answers every message of a session at once, as a user who is never in the way.
class TQuietHost : public TLinkHost {
public:
    void Tell(TLinkMessage, const TLinkDetails&) override {}
    // Every question gets a yes, so no session stops to wait for an answer.
    bool Ask(TLinkMessage, const TLinkDetails&) override { return true; }
};

// The same for the windows, which ask through the prompter.
class TQuietPrompter : public TPrompter {
public:
    // The constructor installs this prompter and keeps the one it replaced, and the destructor
    // puts that one back. In main it is active for the whole run.
    TQuietPrompter() : Previous(SetPrompter(this)) {}
    ~TQuietPrompter() override { SetPrompter(Previous); }
    Msg::Button MessageBox(const QString&, const QString& text, Msg::Kind kind) override {
        Texts.append(text);
        // Every message is recorded in Texts. A YesNo question gets Yes, and every other kind gets
        // Ok.
        return kind == Msg::YesNo ? Msg::Yes : Msg::Ok;
    }
    void ErrorMessage(const QString& text) override { Texts.append(text); }
    // File dialogs act as if cancelled.
    QString OpenFileName(const QString&) override { return {}; }
    QString SaveFileName(const QString&) override { return {}; }
    QStringList Texts;

private:
    TPrompter* Previous;
};

// The least time from the first handshake byte leaving to the End byte leaving: every byte's line
// time both ways, the radio's turnaround before each reply and the protocol's own pause before the
// identification request. The 2 ms pauses between handshake bytes are shorter than a byte's line
// time and vanish behind it.
double FloorMs(bool read) {
    // The line time of one byte in ms. With 11 bits at 2400 baud, for example, it is 11 × 1000 /
    // 2400 ≈ 4.58 ms.
    const double byte = double(Clone::BitsPerByte) * 1000.0 / Clone::BaudRate;
    const double reply = TurnaroundMs;
    // The handshake bytes go out, then the radio turns around, then one acknowledge byte comes
    // back.
    double t = Clone::HandshakeSize * byte + reply + byte; // handshake, acknowledge
    t += Clone::IdentPauseMs;
    t += byte + reply + Clone::IdentReplySize * byte; // identification
    t += byte + reply + byte;                         // acknowledge both ways
    // A read block is a 4-byte request, a turnaround, the data reply and two single-byte
    // acknowledges, each after a turnaround. A write block is the frame, a turnaround and one
    // acknowledge byte.
    const double block = read ? 4 * byte + reply + Clone::DataReplySize * byte + byte + reply + byte
                              : Clone::WriteFrameSize * byte + reply + byte;
    return t + Clone::BlockCount * block;
}

// The least time of a read exchange of `blocks` blocks.
double ReadFloorMs(int blocks) {
    // This uses the same opening as FloorMs with any number of read blocks. The check that comes
    // before a write reads 3.
    const double byte = double(Clone::BitsPerByte) * 1000.0 / Clone::BaudRate;
    const double reply = TurnaroundMs;
    double t = Clone::HandshakeSize * byte + reply + byte + Clone::IdentPauseMs;
    t += byte + reply + Clone::IdentReplySize * byte + byte + reply + byte;
    return t + blocks * (4 * byte + reply + Clone::DataReplySize * byte + byte + reply + byte);
}

// The times on the wire of a safe write's three exchanges, handshake to End, in ms.
struct TWriteTimes {
    // -1 marks an exchange that was not measured or a write that failed; Report takes a negative
    // entry as a failed run.
    double Check = -1;
    double Write = -1;
    double Verify = -1;
    double Whole = -1; // Ok to the end of the read-back
};

class TBench {
public:
    bool StartSimulator(const QString& dir, const QStringList& more = {}) {
        // The simulator's first line of output names the device it serves. Starting and that first
        // line each get up to 10 s.
        Sim.start(dir + QStringLiteral("/quellor-radio-sim"),
                  QStringList{QStringLiteral("--line-rate"), QStringLiteral("--turnaround"),
                              QString::number(TurnaroundMs), QStringLiteral("--exit-with-parent")} +
                      more);
        if (!Sim.waitForStarted(10000)) {
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (!Sim.canReadLine() && clock.elapsed() < 10000) {
            Sim.waitForReadyRead(100);
        }
        Device = QString::fromLocal8Bit(Sim.readLine()).trimmed();
        // An empty line means no device was named, and counts as a failed start.
        return !Device.isEmpty();
    }
    ~TBench() {
        // The simulator is stopped together with the bench, so no stray process outlives a run.
        Sim.terminate();
        Sim.waitForFinished(5000);
    }

    // The exchanges of one safe write: the check of three blocks, the write, the read-back.
    TWriteTimes SafeWrite() {
        TQuietHost host;
        TLinkSession session(std::make_unique<TSerialPort>(), Document(),
                             {ModelCatalogue, BandList, ALL.PasswordKey, QStringLiteral("Read"), QString()},
                             host);
        TWriteTimes times;
        if (!session.Open(Device)) {
            return times;
        }
        TWriteOptions options;
        options.Verify = true;
        options.BackupBefore = false;
        const TWriteTransfer& write = session.AttachWrite(options);
        qint64 started[3] = {-1, -1, -1};
        double* spans[3] = {&times.Check, &times.Write, &times.Verify};
        QObject::connect(&session, &TLinkSession::BytesSent, &session, [&](const QByteArray& b, qint64 at) {
            // The phase is counted from Check, and indexes 0 to 2 match the three spans in the
            // order they are listed. Bytes sent in any other phase are ignored.
            const int phase = int(write.Phase) - int(TWriteTransfer::TPhase::Check);
            if (phase < 0 || phase > 2) {
                return;
            }
            // Only the first "P" of a phase starts its span. Each "E" that follows moves the end,
            // so the last End of the phase counts.
            if (b == QByteArray("P") && started[phase] < 0) {
                started[phase] = at;
            } else if (b == QByteArray("E") && started[phase] >= 0) {
                *spans[phase] = double(at - started[phase]) / 1e6;
            }
        });
        bool finished = false;
        QObject::connect(&session, &TLinkSession::Finished, &session, [&] { finished = true; });
        const qint64 begin = session.Now();
        session.Start();
        // The bench spins its own event loop until Finished arrives, sleeping while no events are
        // waiting.
        while (!finished) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // Whole runs from just before Start to the finish, so it takes in the protocol's pauses
        // between the exchanges.
        times.Whole = double(session.Now() - begin) / 1e6;
        if (write.Result != TTransferResult::Success) {
            // A failed write resets every time to -1, so Report shows the failure rather than
            // partial spans.
            times = {};
        }
        return times;
    }

    // Time on the wire of one read, in ms; negative when it failed.
    double Read() {
        TQuietHost host;
        TLinkSession session(std::make_unique<TSerialPort>(), Document(),
                             {ModelCatalogue, BandList, ALL.PasswordKey, QStringLiteral("Read"), QString()},
                             host);
        if (!session.Open(Device)) {
            return -1;
        }
        qint64 first = -1;
        qint64 end = -1;
        QObject::connect(&session, &TLinkSession::BytesSent, &session, [&](const QByteArray& b, qint64 at) {
            // The span runs from the first "P" to the last "E" that the session sends.
            if (first < 0 && b == QByteArray("P")) {
                first = at;
            }
            if (b == QByteArray("E")) {
                end = at;
            }
        });
        bool finished = false;
        QObject::connect(&session, &TLinkSession::Finished, &session, [&] { finished = true; });
        const TTransfer& transfer = session.AttachRead();
        session.Start();
        while (!finished) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // The result is -1 when the transfer failed, or when either byte was never seen.
        if (transfer.Result != TTransferResult::Success || first < 0 || end < 0) {
            return -1;
        }
        return double(end - first) / 1e6;
    }

    // The longest interval between ticks of a 5 ms timer while a window runs one transfer, and the
    // longest stretch the event loop spent working without waiting (what the program's own code
    // holds it up for, apart from the time the system gives the process).
    std::pair<double, double> LongestGap(TfTransferDialog& window, const std::function<bool()>& done) {
        // The program's port setting points at the simulator before the window runs.
        ALL.PortName = Device;
        QElapsedTimer clock;
        qint64 last = -1;
        qint64 longest = 0;
        bool measuring = false;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(5);
        // The heartbeat also drives the window. On the first tick that finds the window visible
        // with its session open, measuring begins and Ok is clicked to start the transfer. Once
        // done() holds, the timer stops and the window closes, which ends exec(). Gaps before the
        // click are not counted.
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (measuring && last >= 0) {
                longest = std::max(longest, now - last);
            }
            last = now;
            if (!measuring && window.isVisible() && window.Session().IsOpen()) {
                measuring = true;
                window.btnOk->click();
            } else if (measuring && done()) {
                heartbeat.stop();
                window.close();
            }
        });
        qint64 awake = -1;
        qint64 busiest = 0;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        // A busy stretch runs from the first wake-up to the next aboutToBlock. The awake time is
        // kept only when none is pending, so several wake-ups in a row count as one stretch.
        const auto a = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &heartbeat, [&] {
            if (awake < 0) {
                awake = clock.nsecsElapsed();
            }
        });
        const auto b = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &heartbeat, [&] {
            if (measuring && awake >= 0) {
                busiest = std::max(busiest, clock.nsecsElapsed() - awake);
            }
            awake = -1;
        });
        clock.start();
        heartbeat.start();
        window.exec();
        // The dispatcher outlives this call, and the lambdas capture local variables, so both
        // connections must go before the function returns.
        QObject::disconnect(a);
        QObject::disconnect(b);
        // The clock counts nanoseconds; dividing by 1e6 gives ms.
        return {double(longest) / 1e6, double(busiest) / 1e6};
    }

    QString Device;
    QProcess Sim;
};

// The pause after a read-back before the next simulated radio answers. Three radios need two
// swaps.
constexpr int SwapMs = 2000;

// Three radios in a row against a simulated radio that swaps itself: the time beyond each radio's
// own cycle (check, write, read-back) and the swap, per radio.
void RunBatch(const QString& dir) {
    TBench sim;
    if (!sim.StartSimulator(dir, {QStringLiteral("--swap"), QString::number(SwapMs / 1000.0),
                                  QStringLiteral("--serial"), QStringLiteral("BENCH-0001")})) {
        std::printf("  the simulated radio did not start\n");
        return;
    }
    TQuietHost host;
    TLinkSession session(std::make_unique<TSerialPort>(), Document(),
                         {ModelCatalogue, BandList, ALL.PasswordKey, QStringLiteral("Read"), QString()},
                         host);
    if (!session.Open(sim.Device)) {
        std::printf("  the port did not open\n");
        return;
    }
    TWriteOptions options;
    options.AcceptData = true;
    // The batch runs 3 radios on the one open session.
    TBatchRunner runner(session, sim.Device, options, 3);
    QList<TBatchRecord> records;
    QObject::connect(&runner, &TBatchRunner::Recorded, &runner,
                     [&](const TBatchRecord& r) { records.append(r); });
    QElapsedTimer clock;
    clock.start();
    runner.Start();
    // The loop stops after 120 s at most. A wait never lasts more than 100 ms, so the limit is
    // checked even when no events arrive.
    while (runner.Running() && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    const double total = double(clock.nsecsElapsed()) / 1e6;
    double cycles = 0;
    for (const TBatchRecord& r : records) {
        cycles += r.Seconds * 1000;
        std::printf("  %s  %s  %s  %.2f s\n", qPrintable(r.Serial), qPrintable(BatchResultWord(r.Result)),
                    qPrintable(BatchVerifyWord(r.Verify)), r.Seconds);
    }
    if (records.size() != 3) {
        std::printf("  failed: %lld radios written\n", qlonglong(records.size()));
        return;
    }
    const double swaps = 2.0 * SwapMs;
    // Example: a total of 32000 ms, cycles of 27000 ms and swaps of 4000 ms leave 1000 ms, which
    // is 333.3 ms a radio and +3.70 % of a 9000 ms cycle.
    const double beyond = (total - cycles - swaps) / 3;
    std::printf("  total %.1f ms = cycles %.1f ms + swaps %.1f ms + %.1f ms beyond them: %.1f ms a radio,\n"
                "  %+.2f %% of a radio's own cycle (%.1f ms)   (target at most 10 %%)\n",
                total, cycles, swaps, total - cycles - swaps, beyond, beyond / (cycles / 3) * 100,
                cycles / 3);
}

// The same heartbeat on an idle event loop: what the machine alone does to it.
double IdleGap(int ms) {
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0) {
            longest = std::max(longest, now - last);
        }
        last = now;
    });
    clock.start();
    heartbeat.start();
    // The 50 ms wait limit lets the loop end close to `ms`, even though no event but the heartbeat
    // arrives.
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return double(longest) / 1e6;
}

// The runs are taken by value, so sorting them leaves the caller's vector as it was. Any failed
// run sorts first and reports the whole row as failed.
void Report(const char* what, std::vector<double> runs, double floor) {
    std::sort(runs.begin(), runs.end());
    if (runs.front() < 0) {
        std::printf("%-6s failed\n", what);
        return;
    }
    const double median = runs[runs.size() / 2];
    // Example: a median of 1050 ms against a floor of 1000 ms prints +5.00 %.
    std::printf("%-6s on the wire %8.1f ms (median of %zu; best %.1f, worst %.1f)   floor %8.1f ms   %+.2f %%"
                "   (target within 5 %%)\n",
                what, median, runs.size(), runs.front(), runs.back(), floor, (median / floor - 1) * 100);
}

} // namespace

int main(int argc, char* argv[]) {
    // The offscreen platform lets the windows run without a display, unless the user has chosen a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // This runs before anything below touches Document(), ModelCatalogue or BandList.
    fMaindb.DataModuleCreate(ExecutableDir());
    FirstShowData();
    // The prompter stays installed until main returns, which covers the two transfer windows as
    // well.
    TQuietPrompter prompter;

    TBench bench;
    if (!bench.StartSimulator(QCoreApplication::applicationDirPath())) {
        std::fprintf(stderr, "quellor-link-bench: the simulated radio did not start\n");
        return 1;
    }
    std::printf("Simulated radio on %s: 2400 baud 8N2 (%.3f ms a byte) both ways, %d ms turnaround.\n",
                qPrintable(bench.Device), double(Clone::BitsPerByte) * 1000.0 / Clone::BaudRate,
                TurnaroundMs);
    std::printf("Time on the wire: first handshake byte to the End byte, as the program sends them.\n\n");

    std::vector<double> reads;
    std::vector<double> checks;
    std::vector<double> writes;
    std::vector<double> verifies;
    std::vector<double> wholes;
    // Reads and safe writes take turns in each run against the same simulator.
    for (int i = 0; i < Runs; ++i) {
        reads.push_back(bench.Read());
        const TWriteTimes w = bench.SafeWrite();
        checks.push_back(w.Check);
        writes.push_back(w.Write);
        verifies.push_back(w.Verify);
        wholes.push_back(w.Whole);
    }
    Report("Read", reads, FloorMs(true));
    std::printf("A write with its check and read-back, each exchange on its own:\n");
    // The check before a write reads 3 blocks, so its floor is that of a 3-block read.
    Report("Check", checks, ReadFloorMs(3));
    Report("Write", writes, FloorMs(false));
    // The read-back is a full read, so it shares the read's floor.
    Report("Verify", verifies, FloorMs(true));
    std::sort(wholes.begin(), wholes.end());
    std::printf(
        "The whole write, Ok to the read-back's End: %.1f ms (median), of which the protocol's own pauses\n"
        "before each exchange (450 + 50 ms) make %d ms.\n",
        wholes[wholes.size() / 2], 3 * (Clone::StartPauseMs + Clone::SettlePauseMs));

    std::printf(
        "\nA batch of three radios, each taken away %.1f s after its read-back and the next plugged in:\n",
        SwapMs / 1000.0);
    RunBatch(QCoreApplication::applicationDirPath());

    std::printf("\nThe event loop while a window runs a transfer (target: no gap above 20 ms):\n"
                "               longest gap of a 5 ms heartbeat   longest stretch without waiting\n");
    {
        // Each window lives in its own block, so it is destroyed before the next one opens.
        TfReadRadio window;
        const auto [gap, busy] = bench.LongestGap(window, [&] { return window.ReadDone(); });
        std::printf("  Read window  %10.1f ms %32.2f ms\n", gap, busy);
    }
    {
        TfWriteRadio window;
        const auto [gap, busy] = bench.LongestGap(
            window, [&] { return window.Session().Transfer()->Result == TTransferResult::Success; });
        std::printf("  Write window %10.1f ms %32.2f ms\n", gap, busy);
    }
    std::printf("  No transfer  %10.1f ms   (the same heartbeat on an idle event loop, as long as a read)\n",
                IdleGap(4500));
    double load[3] = {};
    // getloadavg returns how many averages it filled, or -1, so nothing is printed when it fails.
    if (getloadavg(load, 3) > 0) {
        std::printf(
            "\nLoad average of the machine: %.2f %.2f %.2f on %d cores. A gap longer than the longest\n"
            "stretch without waiting is time the system did not give the process.\n",
            load[0], load[1], load[2], QThread::idealThreadCount());
    }
    return 0;
}
