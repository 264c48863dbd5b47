// quellor-radio-sim started for a test: the device to open, stopped when the test ends, however it
// ends.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class TSimProcess {
public:
    // Starts the simulator with these options and waits for its device.
    explicit TSimProcess(const QStringList& options = {});
    ~TSimProcess();

    QString Device; // empty when the simulator did not start
    // The device of the line that replaces a hung-up one.
    QString NextDevice(int timeoutMs = 10000);
    QByteArray Errors();

private:
    QString ReadLine(int timeoutMs);
    QProcess Process;
};

// The simulator's executable.
QString SimulatorPath();
