// The serial port list and the start-up port check.
#include "ports.h"

#include <QFileInfo>
#include <QSerialPortInfo>

QStringList AvailablePortNames() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        names.append(port.portName());
#else
        names.append(port.systemLocation());
#endif
    }
    return names;
}

bool IsDevicePath(const QString& portName) {
    return portName.startsWith(u'/') || portName.startsWith(QLatin1String("\\\\.\\"));
}

QString StartPortName(const QString& portName, const QStringList& listed) {
    const QString name = IsDevicePath(portName) ? portName : portName.toUpper();
    if (listed.isEmpty() || listed.contains(name)) {
        return name;
    }
    if (IsDevicePath(name) && QFileInfo::exists(name)) {
        return name;
    }
    return listed.first();
}
