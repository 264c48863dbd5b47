// quellor-link-bench: how close a read and a write come to the time the line itself needs, and how
// long the event loop ever waits while the read and write windows run a transfer.
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/prompter.h"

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

constexpr int TurnaroundMs = 2;
constexpr int Runs = 3;

// Answers every message of a session at once, as a user who is never in the way.
class TQuietHost : public TLinkHost {
public:
    void Tell(TLinkMessage, const TLinkDetails&) override {}
    bool Ask(TLinkMessage, const TLinkDetails&) override { return true; }
};

// The same for the windows, which ask through the prompter.
class TQuietPrompter : public TPrompter {
public:
    TQuietPrompter() : Previous(SetPrompter(this)) {}
    ~TQuietPrompter() override { SetPrompter(Previous); }
    Msg::Button MessageBox(const QString&, const QString& text, Msg::Kind kind) override {
        Texts.append(text);
        return kind == Msg::YesNo ? Msg::Yes : Msg::Ok;
    }
    void ErrorMessage(const QString& text) override { Texts.append(text); }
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
    const double byte = double(Clone::BitsPerByte) * 1000.0 / Clone::BaudRate;
    const double reply = TurnaroundMs;
    double t = Clone::HandshakeSize * byte + reply + byte; // handshake, acknowledge
    t += Clone::IdentPauseMs;
    t += byte + reply + Clone::IdentReplySize * byte; // identification
    t += byte + reply + byte;                         // acknowledge both ways
    const double block = read ? 4 * byte + reply + Clone::DataReplySize * byte + byte + reply + byte
                              : Clone::WriteFrameSize * byte + reply + byte;
    return t + Clone::BlockCount * block;
}

class TBench {
public:
    bool StartSimulator(const QString& dir) {
        Sim.start(dir + QStringLiteral("/quellor-radio-sim"),
                  {QStringLiteral("--line-rate"), QStringLiteral("--turnaround"),
                   QString::number(TurnaroundMs), QStringLiteral("--exit-with-parent")});
        if (!Sim.waitForStarted(10000)) {
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (!Sim.canReadLine() && clock.elapsed() < 10000) {
            Sim.waitForReadyRead(100);
        }
        Device = QString::fromLocal8Bit(Sim.readLine()).trimmed();
        return !Device.isEmpty();
    }
    ~TBench() {
        Sim.terminate();
        Sim.waitForFinished(5000);
    }

    // Time on the wire of one transfer, in ms; negative when it failed.
    double Wire(bool read) {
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
            if (first < 0 && b == QByteArray("P")) {
                first = at;
            }
            if (b == QByteArray("E")) {
                end = at;
            }
        });
        bool finished = false;
        QObject::connect(&session, &TLinkSession::Finished, &session, [&] { finished = true; });
        const TTransfer& transfer =
            read ? static_cast<const TTransfer&>(session.AttachRead()) : session.AttachWrite();
        session.Start();
        while (!finished) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (transfer.Result != TTransferResult::Success || first < 0 || end < 0) {
            return -1;
        }
        return double(end - first) / 1e6;
    }

    // The longest interval between ticks of a 5 ms timer while a window runs one transfer, and the
    // longest stretch the event loop spent working without waiting (what the program's own code
    // holds it up for, apart from the time the system gives the process).
    std::pair<double, double> LongestGap(TfTransferDialog& window, const std::function<bool()>& done) {
        ALL.PortName = Device;
        QElapsedTimer clock;
        qint64 last = -1;
        qint64 longest = 0;
        bool measuring = false;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(5);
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
        QObject::disconnect(a);
        QObject::disconnect(b);
        return {double(longest) / 1e6, double(busiest) / 1e6};
    }

    QString Device;
    QProcess Sim;
};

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
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return double(longest) / 1e6;
}

void Report(const char* what, std::vector<double> runs, double floor) {
    std::sort(runs.begin(), runs.end());
    if (runs.front() < 0) {
        std::printf("%-6s failed\n", what);
        return;
    }
    const double median = runs[runs.size() / 2];
    std::printf("%-6s on the wire %8.1f ms (median of %zu; best %.1f, worst %.1f)   floor %8.1f ms   %+.2f %%"
                "   (target within 5 %%)\n",
                what, median, runs.size(), runs.front(), runs.back(), floor, (median / floor - 1) * 100);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    fMaindb.DataModuleCreate(ExecutableDir());
    FirstShowData();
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
    std::vector<double> writes;
    for (int i = 0; i < Runs; ++i) {
        reads.push_back(bench.Wire(true));
        writes.push_back(bench.Wire(false));
    }
    Report("Read", reads, FloorMs(true));
    Report("Write", writes, FloorMs(false));

    std::printf("\nThe event loop while a window runs a transfer (target: no gap above 20 ms):\n"
                "               longest gap of a 5 ms heartbeat   longest stretch without waiting\n");
    {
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
    if (getloadavg(load, 3) > 0) {
        std::printf(
            "\nLoad average of the machine: %.2f %.2f %.2f on %d cores. A gap longer than the longest\n"
            "stretch without waiting is time the system did not give the process.\n",
            load[0], load[1], load[2], QThread::idealThreadCount());
    }
    return 0;
}
