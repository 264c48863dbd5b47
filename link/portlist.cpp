// Serial port discovery and naming.
#include "portlist.h"

#include "app/core/globals.h"
#include "app/core/inifile.h"
#include "app/core/language.h"

#include <algorithm>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

// Kind ranks the devices, where a lower value sorts first. Number is -1 when the name has no
// trailing digits.
struct TDeviceKey {
    int Kind;
    QString Prefix;
    qint64 Number;
};

// Sort key of a device: its kind, then the name without its trailing number, then that number.
TDeviceKey KeyOf(const QString& device) {
    // Only the file name counts, so the directory of a device path never affects the order.
    const QString base = QFileInfo(device).fileName();
    // The lazy prefix leaves all trailing digits to the number: "ttyUSB12" gives the prefix
    // "ttyUSB" and the number 12, so ttyUSB2 sorts before ttyUSB12.
    static const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)$"));
    const QRegularExpressionMatch m = trailing.match(base);
    TDeviceKey key{3, base, -1};
    if (m.hasMatch()) {
        key.Prefix = m.captured(1);
        key.Number = m.captured(2).toLongLong();
    }
    // Kind 0 covers the USB-serial adapters, Kind 1 ACM and usbmodem devices, Kind 2 any other tty
    // or cu device, and everything else keeps Kind 3. The macOS names are matched by their start
    // because they end in varied suffixes.
    if (key.Prefix == QLatin1String("ttyUSB") || base.startsWith(QLatin1String("cu.usbserial")) ||
        base.startsWith(QLatin1String("cu.SLAB")) || base.startsWith(QLatin1String("cu.wchusbserial"))) {
        key.Kind = 0;
    } else if (key.Prefix == QLatin1String("ttyACM") || base.startsWith(QLatin1String("cu.usbmodem"))) {
        key.Kind = 1;
    } else if (key.Prefix.startsWith(QLatin1String("tty")) || base.startsWith(QLatin1String("cu."))) {
        key.Kind = 2;
    }
    return key;
}

// Opens and closes the device at once. Any failure to open, such as a busy or forbidden device,
// reads as not available.
bool Probe(const QString& device) {
    QSerialPort port;
    port.setPortName(device);
    const bool ok = port.open(QIODevice::ReadWrite);
    port.close();
    return ok;
}

// Reads the language file again on every call. Without a path, or without the key in section
// fSetPort, the English text given is returned.
QString LanguageText(const char* key, const char* english) {
    const QString path = LanguageFilePath(ALL.LanguageName);
    IniFile ini;
    if (!path.isEmpty()) {
        ini.Load(path);
    }
    return ini.ReadString(QStringLiteral("fSetPort"), QLatin1String(key), QString::fromUtf8(english));
}

// Fills %1, %2 and %3 of a text by number, whichever of them a translation keeps.
QString Fill(QString text, const QString& a1, const QString& a2 = {}, const QString& a3 = {}) {
    // Unlike QString::arg, this replaces every occurrence of each placeholder, so a translation
    // may repeat or drop any of them. Arguments left out blank their placeholders.
    text.replace(QLatin1String("%1"), a1);
    text.replace(QLatin1String("%2"), a2);
    text.replace(QLatin1String("%3"), a3);
    return text;
}

} // namespace

QList<TSerialPortEntry> NumberSerialDevices(QList<TSerialPortEntry> devices) {
    // The stable sort keeps devices with equal keys in their listed order. KeyOf is recomputed on
    // each comparison.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const TSerialPortEntry& a, const TSerialPortEntry& b) {
                         const TDeviceKey ka = KeyOf(a.Device);
                         const TDeviceKey kb = KeyOf(b.Device);
                         if (ka.Kind != kb.Kind) {
                             return ka.Kind < kb.Kind;
                         }
                         if (ka.Prefix != kb.Prefix) {
                             return ka.Prefix < kb.Prefix;
                         }
                         return ka.Number < kb.Number;
                     });
    // Names follow sorted position: ttyS0, ttyUSB1, ttyACM0, ttyUSB0 become ttyUSB0 COM1, ttyUSB1
    // COM2, ttyACM0 COM3 and ttyS0 COM4, so a COM name can move when devices come or go.
    for (int i = 0; i < devices.size(); ++i) {
        devices[i].Number = i + 1;
        devices[i].Name = QStringLiteral("COM%1").arg(i + 1);
    }
    return devices;
}

QList<TSerialPortEntry> SerialPortEntries(bool probe) {
    QList<TSerialPortEntry> entries;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        TSerialPortEntry e;
        e.Description = info.description();
        e.Manufacturer = info.manufacturer();
#ifdef Q_OS_WIN
        // On Windows the number comes from the system's own COM name, and ports whose names don't
        // parse as COMn are skipped.
        e.Number = PortNumber(info.portName());
        if (e.Number <= 0) {
            continue;
        }
        e.Name = QStringLiteral("COM%1").arg(e.Number);
        e.Device = info.portName();
#else
        e.Device = info.systemLocation();
#ifdef Q_OS_MACOS
        // Every port appears as a call-in "tty." and a call-out "cu." device; the latter is the one
        // that opens without waiting for a carrier.
        if (!QFileInfo(e.Device).fileName().startsWith(QLatin1String("cu."))) {
            continue;
        }
#endif
#endif
        entries.append(e);
    }
#ifdef Q_OS_WIN
    // Windows entries sort by their real number. Elsewhere the numbers are assigned by position in
    // NumberSerialDevices.
    std::sort(entries.begin(), entries.end(),
              [](const TSerialPortEntry& a, const TSerialPortEntry& b) { return a.Number < b.Number; });
#else
    entries = NumberSerialDevices(entries);
#endif
    // Probing opens each device in turn, so it costs one open per port.
    if (probe) {
        for (TSerialPortEntry& e : entries) {
            e.Available = Probe(e.Device);
        }
    }
    return entries;
}

void ListSerialPorts(QStringList* list) {
    // A null list is ignored. The listing always probes, and only devices that opened are added.
    if (!list) {
        return;
    }
    for (const TSerialPortEntry& e : SerialPortEntries(true)) {
        if (e.Available) {
            list->append(e.Name);
        }
    }
}

int PortNumber(const QString& portName) {
    // Accepts one to nine digits in any case and ignores surrounding space, so " com3" gives 3.
    // COM0 or a name that doesn't match gives 0, which the callers treat as invalid.
    static const QRegularExpression com(QStringLiteral("^COM(\\d{1,9})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portName.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool IsDevicePath(const QString& portName) {
    return portName.contains(u'/') || portName.contains(u'\\');
}

QString NormalizePortName(const QString& portName) {
    // Device paths keep their case; port names are uppercased, so "com3" becomes "COM3".
    return IsDevicePath(portName) ? portName : portName.trimmed().toUpper();
}

TPortOpenResult ResolvePortName(const QString& portName, const QList<TSerialPortEntry>& entries) {
    TPortOpenResult result;
    result.Name = portName;
    // A device path is used as given, with status Ok and no lookup.
    if (IsDevicePath(portName)) {
        result.Device = portName;
        return result;
    }
    const int number = PortNumber(portName);
    if (number <= 0) {
        result.Status = TPortOpenResult::BadName;
        return result;
    }
#ifdef Q_OS_WIN
    Q_UNUSED(entries);
    result.Device = QStringLiteral("COM%1").arg(number);
#else
    // The number must be found in `entries`, so those entries should be the same listing that gave
    // the user the COM names.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [number](const TSerialPortEntry& e) { return e.Number == number; });
    if (it == entries.end()) {
        result.Status = TPortOpenResult::NotFound;
        return result;
    }
    result.Device = it->Device;
#endif
    return result;
}

QString PortProblemText(const TPortOpenResult& result) {
    // %1 the port name, %2 the device, %3 the owning group or the system's words.
    QString name = result.Name;
    // The device is shown in brackets only when it adds something, as in "COM1 (/dev/ttyUSB0)".
    if (!result.Device.isEmpty() && result.Device != result.Name) {
        name += QStringLiteral(" (%1)").arg(result.Device);
    }
    switch (result.Status) {
    case TPortOpenResult::Ok:
        return {};
    case TPortOpenResult::BadName:
        return Fill(LanguageText("PortBadName", "The port name \"%1\" is not valid: choose a port such as "
                                                "COM1, or give a device such as /dev/ttyUSB0."),
                    result.Name);
    case TPortOpenResult::NotFound:
        return Fill(LanguageText("PortMissing", "%1 does not exist on this computer. Check that the "
                                                "programming cable is plugged in, then choose its port."),
                    name, result.Device);
    case TPortOpenResult::PermissionDenied:
        // With no known group, or with root as the group, the text asks for access without naming
        // a group.
        if (result.Group.isEmpty() || result.Group == QLatin1String("root")) {
            return Fill(LanguageText("PortDeniedNoGroup", "You have no permission to use %1. Ask the "
                                                          "administrator of this computer for access to %2."),
                        name, result.Device);
        }
        return Fill(LanguageText("PortDenied", "You have no permission to use %1. It belongs to the group "
                                               "\"%3\": add your user to that group (sudo usermod -aG %3 "
                                               "$USER), then log out and log in again."),
                    name, result.Device, result.Group);
    case TPortOpenResult::Busy:
        return Fill(LanguageText("PortBusy", "%1 is in use by another program. Close that program, then try "
                                             "again."),
                    name, result.Device);
    case TPortOpenResult::Failed:
        // Here %3 carries the system's words instead of a group.
        return Fill(LanguageText("PortFailed", "%1 cannot be opened: %3"), name, result.Device,
                    result.Detail);
    }
    return {};
}
