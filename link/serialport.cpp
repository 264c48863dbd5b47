// The serial port over QSerialPort: line settings, the output queue, and errors sorted into
// receive errors and the loss of the port.
#include "serialport.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// A second read error this soon after the first is not noise on the line but a port that reports
// the same failure over and over (a pulled USB adapter, a hung-up line).
constexpr qint64 ErrorStormMs = 100;

#ifdef Q_OS_UNIX
// Whether this process may read and write the device, which tells "no permission" from "in use"
// (both reach us as a permission error).
bool Accessible(const QString& device) {
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
}
#endif

} // namespace

TSerialPort::TSerialPort(QObject* parent) : TLinkPort(parent) {
    connect(&Port, &QSerialPort::readyRead, this, &TLinkPort::ReadyRead);
    connect(&Port, &QSerialPort::bytesWritten, this, &TLinkPort::BytesWritten);
    connect(&Port, &QSerialPort::errorOccurred, this, &TSerialPort::OnError);
}

TSerialPort::~TSerialPort() {
    Port.disconnect(this);
    Port.close();
}

TPortOpenResult TSerialPort::Open(const QString& device) {
    TPortOpenResult result;
    result.Device = device;
    Close();
    Failing = true; // errors while opening are answered here, not as signals
    Port.setPortName(device);
    Port.setBaudRate(2400);
    Port.setDataBits(QSerialPort::Data8);
    Port.setParity(QSerialPort::NoParity);
    Port.setStopBits(QSerialPort::TwoStop);
    Port.setFlowControl(QSerialPort::NoFlowControl);
    if (!Port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = Port.error();
        result.Detail = Port.errorString();
        switch (error) {
        case QSerialPort::DeviceNotFoundError:
            result.Status = TPortOpenResult::NotFound;
            break;
        case QSerialPort::PermissionError:
#ifdef Q_OS_UNIX
            if (!QFileInfo::exists(device)) {
                result.Status = TPortOpenResult::NotFound;
            } else if (Accessible(device)) {
                result.Status = TPortOpenResult::Busy; // locked or held exclusively by another program
            } else {
                result.Status = TPortOpenResult::PermissionDenied;
                result.Group = QFileInfo(device).group();
            }
#else
            result.Status = TPortOpenResult::Busy; // Windows answers "access denied" for a port in use
#endif
            break;
        case QSerialPort::OpenError:
            result.Status = TPortOpenResult::Busy;
            break;
        default:
            result.Status = TPortOpenResult::Failed;
            break;
        }
        Port.clearError();
        return result;
    }
    // Cables that draw their power from the control lines need them raised; a pseudo-terminal has
    // none, which does no harm.
    Port.setDataTerminalReady(true);
    Port.setRequestToSend(true);
    Port.clearError();
    Failing = false;
    LastReadError.invalidate();
    return result;
}

void TSerialPort::Close() {
    ++Generation; // a loss being reported is not reported any more
    if (Port.isOpen()) {
        Port.close();
    }
    Port.clearError();
}

bool TSerialPort::IsOpen() const {
    return Port.isOpen() && !Failing;
}

bool TSerialPort::FlushInput() {
    if (!IsOpen()) {
        return false;
    }
    Port.readAll(); // what is already buffered on our side, then the driver's
    return Port.clear(QSerialPort::Input);
}

bool TSerialPort::FlushOutput() {
    return IsOpen() && Port.clear(QSerialPort::Output);
}

bool TSerialPort::Send(const QByteArray& bytes) {
    return IsOpen() && Port.write(bytes) == bytes.size();
}

qint64 TSerialPort::PendingOutput() const {
    if (!IsOpen()) {
        return 0;
    }
    qint64 pending = Port.bytesToWrite();
#ifdef Q_OS_UNIX
    // The bytes the driver holds have not left either.
    int queued = 0;
    if (::ioctl(int(Port.handle()), TIOCOUTQ, &queued) == 0 && queued > 0) {
        pending += queued;
    }
#endif
    return pending;
}

QByteArray TSerialPort::TakeReceived() {
    return IsOpen() ? Port.readAll() : QByteArray();
}

void TSerialPort::OnError(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError || Failing || !Port.isOpen()) {
        return; // clearError() itself reports NoError
    }
    switch (error) {
    case QSerialPort::ReadError:
        // Qt reports no parity, framing or break errors on every system; what remains of receive
        // errors is told as a line error, unless it repeats at once.
        if (LastReadError.isValid() && LastReadError.elapsed() < ErrorStormMs) {
            Fail(Port.errorString());
            return;
        }
        LastReadError.start();
        Port.clearError();
        emit LineError();
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
        Fail(Port.errorString());
        return;
    default:
        // Timeouts of blocking calls we never make, operations a device does not support.
        Port.clearError();
        return;
    }
}

void TSerialPort::Fail(const QString& reason) {
    // QSerialPort is closed outside its own signal; until then every further error is ignored.
    Failing = true;
    QTimer::singleShot(0, this, [this, reason, generation = Generation] {
        if (generation != Generation) {
            return;
        }
        Port.close();
        Port.clearError();
        emit Lost(reason);
    });
}
