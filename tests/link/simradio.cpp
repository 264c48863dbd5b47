// Starting and stopping the simulated radio.
#include "simradio.h"

#include <QElapsedTimer>

QString SimulatorPath() {
    return QStringLiteral(QUELLOR_BIN_DIR "/quellor-radio-sim");
}

TSimProcess::TSimProcess(const QStringList& options) {
    // Should the test die without stopping it, it stops by itself and clears the lock files the
    // test's ports leave on its lines.
    Process.start(SimulatorPath(), options + QStringList{QStringLiteral("--exit-with-parent")});
    if (Process.waitForStarted(10000)) {
        Device = ReadLine(20000);
    }
}

TSimProcess::~TSimProcess() {
    if (Process.state() != QProcess::NotRunning) {
        Process.terminate();
        if (!Process.waitForFinished(5000)) {
            Process.kill();
            Process.waitForFinished(5000);
        }
    }
}

QString TSimProcess::ReadLine(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Process.canReadLine() && clock.elapsed() < timeoutMs && Process.state() == QProcess::Running) {
        Process.waitForReadyRead(100);
    }
    return Process.canReadLine() ? QString::fromLocal8Bit(Process.readLine()).trimmed() : QString();
}

QString TSimProcess::NextDevice(int timeoutMs) {
    return ReadLine(timeoutMs);
}

QByteArray TSimProcess::Errors() {
    return Process.readAllStandardError();
}
