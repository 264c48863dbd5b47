// The serial port list and the start-up port check.
#include "ports.h"

#include "link/portlist.h"

#include <QFileInfo>

QStringList AvailablePortNames() {
    QStringList names;
    ListSerialPorts(&names);
    return names;
}

QString StartPortName(const QString& portName, const QStringList& listed) {
    const QString name = NormalizePortName(portName);
    // An empty list gives nothing to check the name against, so the normalized name stands as it
    // is.
    if (listed.isEmpty() || listed.contains(name)) {
        return name;
    }
    if (IsDevicePath(name) && QFileInfo::exists(name)) {
        return name;
    }
    // Reached only with a non-empty list, so first() always has an entry to return.
    return listed.first();
}
