// The serial ports the main window offers and checks at start-up.
#pragma once

#include <QString>
#include <QStringList>

// The "COMn" names of the serial ports that can be opened now.
QStringList AvailablePortNames();

// The port to use after the start-up check. A "COMn" name is taken in upper case. A name that is
// not among the listed ports is replaced by the first listed one, unless the list is empty or the
// name is a device path that exists (pseudo-terminals and some adapters are not listed).
QString StartPortName(const QString& portName, const QStringList& listed);
