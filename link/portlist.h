// The serial ports of the computer under "COM" names, and how a port name becomes a device.
#pragma once

#include "port.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TSerialPortEntry {
    int Number = 0; // n of "COMn"
    QString Name;   // "COMn"
    QString Device; // what the port is opened by: "/dev/ttyUSB0", "COM3"
    QString Description;
    QString Manufacturer;
    bool Available = false; // could be opened for exclusive use when probed
};

// Every serial device present, numbered: on Windows by its own COM number; elsewhere USB adapters
// first, then modems (ACM), then on-board and other ports, each kind by its device number. A port
// in use keeps its number. With `probe`, each port is opened and closed to fill Available.
QList<TSerialPortEntry> SerialPortEntries(bool probe);

// The numbering of devices on systems without COM numbers: sorts `devices` (Device, Description and
// Manufacturer filled in) and gives them their names. Exposed for tests.
QList<TSerialPortEntry> NumberSerialDevices(QList<TSerialPortEntry> devices);

// Appends "COMn" for every port that can be opened for exclusive use now, in increasing order. Does
// nothing without a list.
void ListSerialPorts(QStringList* list);

// The number of "COMn" (any case), 0 when the name is not of that form.
int PortNumber(const QString& portName);
// A port name that names a device directly ("/dev/ttyUSB0", "\\.\COM12").
bool IsDevicePath(const QString& portName);
// "com3" becomes "COM3"; a device path stays as it is (its case matters).
QString NormalizePortName(const QString& portName);

// The device a port name stands for among `entries`; on failure Status says why (BadName,
// NotFound) and Device is empty.
TPortOpenResult ResolvePortName(const QString& portName, const QList<TSerialPortEntry>& entries);

// The text after LPortError that says why the port could not be opened and what to do, in the
// current language.
QString PortProblemText(const TPortOpenResult& result);
