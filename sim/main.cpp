// quellor-radio-sim: a simulated Quellor radio on a pseudo-terminal, for trying and testing the
// read and write transfers without a radio.
#include "radio.h"

#include "app/core/datafile.h"
#include "app/core/outputfile.h"

#include "model/catalogue.h"
#include "model/image.h"
#include "model/state.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// Set by OnSignal, and by HangUp when no new line can be made. Run checks it once per Step. Being
// volatile sig_atomic_t, it can be written from the signal handler.
volatile std::sig_atomic_t StopRequested = 0;

void OnSignal(int) {
    StopRequested = 1;
}

// The monotonic clock keeps the byte timings and timeouts free of wall-clock changes. All times
// are nanoseconds from this clock.
qint64 NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A frame begun and then left this long is dropped.
constexpr qint64 IdleNs = 200 * qint64(1000000);

struct TOptions {
    QString MemoryFile;
    QString SaveFile;
    std::string Ident;
    bool LineRate = false;
    int TurnaroundMs = 0;
    bool Verbose = false;
    bool ExitWithParent = false;
    TSimFaults Faults;
};

// Removes the lock files that serial-port libraries leave beside a device when their process dies
// holding it: by the UUCP convention "LCK.." and the device's name under /dev with "/" as "_", in
// one of the usual folders, holding the process id as text. A lock whose process still runs stays,
// unless it is `deadParent`, which has ended whatever its id now names.
void RemoveStaleLocks(const std::string& device, pid_t deadParent) {
    // For example, "/dev/pts/3" becomes "pts_3" and its lock file "LCK..pts_3".
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                               "/var/tmp", "/var/lock/lockdev", "/run/lock"}) {
        const std::string path = std::string(folder) + "/LCK.." + name;
        FILE* file = std::fopen(path.c_str(), "r");
        if (!file) {
            continue;
        }
        long pid = 0;
        const bool read = std::fscanf(file, "%ld", &pid) == 1;
        std::fclose(file);
        if (!read || pid <= 0) {
            continue; // not a lock this knows how to judge
        }
        // kill with signal 0 only checks whether the process exists, and ESRCH means it does not.
        // Any other failure, such as a permission error, leaves the lock in place.
        if (pid_t(pid) == deadParent || (kill(pid_t(pid), 0) != 0 && errno == ESRCH)) {
            unlink(path.c_str());
        }
    }
}

// The whole data file the radio's memory lives in: 16 header bytes, the 368 bytes of memory, and
// the 64 bytes after them that no transfer touches.
struct TDataFile {
    // The array starts zeroed.
    std::array<std::uint8_t, DataFileSize> Bytes{};
};

// The first registered model is chosen and its image is reset. The image is copied to the start of
// the file, so MemoryOf later takes the memory from the image's bytes at offset 16.
TDataFile BlankRadio() {
    TFrqList bands;
    TMacList models;
    RegisterBands(bands);
    RegisterModels(models);
    TRadioState state;
    SelectModel(state, models, bands, 0, false);
    ResetImage(state, bands, QDateTime::currentDateTime());
    TDataFile f;
    std::copy(state.RadioImage.begin(), state.RadioImage.end(), f.Bytes.begin());
    return f;
}

std::optional<TDataFile> LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quellor-radio-sim: cannot open %s: %s\n", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    // Reads at most DataFileSize bytes. Extra bytes in the file are ignored, and a shorter file is
    // refused.
    const QByteArray bytes = file.read(DataFileSize);
    if (bytes.size() < DataFileSize) {
        std::fprintf(stderr, "quellor-radio-sim: %s holds %lld bytes, not a data file of %d\n",
                     qUtf8Printable(path), qlonglong(bytes.size()), DataFileSize);
        return std::nullopt;
    }
    TDataFile f;
    std::copy(bytes.begin(), bytes.end(), f.Bytes.begin());
    return f;
}

// `f` is a copy, so File keeps the loaded bytes and every save starts from them.
bool SaveFile(const QString& path, TDataFile f, const TSimRadio::TMemory& memory) {
    std::copy(memory.begin(), memory.end(), f.Bytes.begin() + 16);
    // A header that the program can open again: model and band from the memory's model bytes.
    TFrqList bands;
    RegisterBands(bands);
    QString model = QStringLiteral("P");
    // The model name is "P" followed by the four memory bytes at 0x141 to 0x144, each taken as a
    // character code.
    for (int i = 0x141; i <= 0x144; ++i) {
        model += QChar(char16_t(memory[std::size_t(i)]));
    }
    double low = 0;
    double high = 0;
    // The band byte at 0x145 selects a band text. Its limits become two three-digit numbers, so
    // limits of 136 and 174 give "136174".
    ParseBandText(bands.TextOf(memory[0x145]), low, high);
    const QString digits = QStringLiteral("%1%2")
                               .arg(qRound(low), 3, 10, QLatin1Char('0'))
                               .arg(qRound(high), 3, 10, QLatin1Char('0'));
    // If the header cannot be encoded, the header bytes already in `f` stay as they were.
    if (const auto header = EncodeFileHeader(
            model, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), digits)) {
        std::copy(header->begin(), header->end(), f.Bytes.begin());
    }
    QString error;
    if (!WriteOutputFile(path, QByteArray(reinterpret_cast<const char*>(f.Bytes.data()), DataFileSize),
                         &error)) {
        std::fprintf(stderr, "quellor-radio-sim: cannot write %s: %s\n", qUtf8Printable(path),
                     qUtf8Printable(error));
        return false;
    }
    return true;
}

// The pseudo-terminal the program opens as its serial port.
class TPty {
public:
    bool Create() {
        // Open, grant and unlock must all succeed before ptsname gives the slave's path.
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) {
            return false;
        }
        Path = ptsname(Master);
        termios t{};
        tcgetattr(Master, &t);
        // Raw mode passes every byte through unchanged, with no echo or translation.
        cfmakeraw(&t);
        tcsetattr(Master, TCSANOW, &t);
        // The master is non-blocking, so the read after ppoll takes only what is there.
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
        // Held open by us too, so the line does not hang up whenever the program closes its side.
        Slave = open(Path.c_str(), O_RDWR | O_NOCTTY);
        return Slave >= 0;
    }
    // Both descriptors are reset to -1, so a second Close does nothing and Create can run again.
    void Close() {
        if (Slave >= 0) {
            close(Slave);
        }
        if (Master >= 0) {
            close(Master);
        }
        Slave = Master = -1;
    }
    int Master = -1;
    int Slave = -1;
    std::string Path;
};

// A byte with the monotonic time at which it counts as received or due to be sent.
struct TTimed {
    qint64 AtNs;
    std::uint8_t Byte;
};

class TSimulator {
public:
    TSimulator(const TOptions& options, const TDataFile& file)
        : Options(options), File(file), Radio(MemoryOf(file), options.Ident, options.Faults) {}

    // Prints the device path and flushes at once, so a parent reading the pipe sees it before any
    // transfer. When the loop ends, the lock files of every line handed out are cleared.
    int Run() {
        if (!Line.Create()) {
            std::fprintf(stderr, "quellor-radio-sim: cannot create a pseudo-terminal: %s\n",
                         std::strerror(errno));
            return 1;
        }
        std::printf("%s\n", Line.Path.c_str());
        std::fflush(stdout);
        Lines.push_back(Line.Path);
        bool orphaned = false;
        while (!StopRequested && !orphaned) {
            Step();
            // Once the program that started us has gone, nobody will stop us (a test that crashed).
            orphaned = Options.ExitWithParent && getppid() != Parent;
        }
        Line.Close();
        for (const std::string& line : Lines) {
            // Only an orphaned run passes Parent, so a lock holding the dead parent's id is
            // removed even if that id has been reused.
            RemoveStaleLocks(line, orphaned ? Parent : 0);
        }
        return 0;
    }

private:
    static TSimRadio::TMemory MemoryOf(const TDataFile& f) {
        TSimRadio::TMemory m{};
        std::copy(f.Bytes.begin() + 16, f.Bytes.begin() + 16 + TSimRadio::MemorySize, m.begin());
        return m;
    }

    // A byte takes 11 bits on the line (start, 8 data, 2 stop): 11e9 / 2400 is about 4583333 ns,
    // or 4.58 ms. Without the line rate it is 0, so a reply's bytes all fall due at its start.
    qint64 ByteNs() const { return Options.LineRate ? qint64(11) * 1000000000 / 2400 : 0; }

    void Log(const char* text) {
        if (Options.Verbose) {
            std::fprintf(stderr, "%10.3f ms  %s\n", double(NowNs() - Epoch) / 1e6, text);
        }
    }

    // Each pass feeds due input bytes to the radio and schedules its replies. It then writes the
    // output that is due, handles a pending hang-up and the idle timeout, and sleeps until the
    // next timed event or new input.
    void Step() {
        const qint64 now = NowNs();
        while (!In.empty() && In.front().AtNs <= now) {
            const TTimed in = In.front();
            In.pop_front();
            LastArrival = std::max(LastArrival, in.AtNs);
            Idled = false;
            // The radio is given the byte and its arrival time in milliseconds since Epoch.
            if (const auto reply = Radio.Receive(in.Byte, (in.AtNs - Epoch) / 1000000)) {
                Log(Radio.LastEvent().c_str());
                // For example, with an arrival at 100 ms, a turnaround of 5 and a reply delay of
                // 0, the reply starts at 105 ms. TxFree then pushes it behind any reply still
                // being sent, so two replies never interleave.
                qint64 start = in.AtNs + qint64(Options.TurnaroundMs + reply->DelayMs) * 1000000;
                start = std::max(start, TxFree);
                if (reply->HangUp) {
                    HangUpAt = start;
                } else {
                    for (std::size_t k = 0; k < reply->Bytes.size(); ++k) {
                        // Byte k is due once it has been fully sent, at start + (k + 1) × ByteNs.
                        // With the line rate, the first byte is due 4.58 ms after the start.
                        const qint64 at = start + qint64(k + 1) * ByteNs();
                        Out.push_back({at, reply->Bytes[k]});
                        TxFree = at;
                    }
                }
            }
            // TakeSessionEnded is called first, so the flag is used up even when a hang-up is
            // pending. HangUp then does the saving itself.
            if (Radio.TakeSessionEnded() && !HangUpAt) {
                Log("session ended");
                Save();
            }
        }
        QByteArray due;
        while (!Out.empty() && Out.front().AtNs <= now) {
            due.append(char(Out.front().Byte));
            Out.pop_front();
        }
        if (!due.isEmpty()) {
            [[maybe_unused]] const ssize_t n = write(Line.Master, due.constData(), std::size_t(due.size()));
        }
        // After a hang-up the pass ends, and the next Step works on the new line.
        if (HangUpAt && *HangUpAt <= now) {
            HangUp();
            return;
        }
        // Idle runs once, when more than 200 ms have passed since the last arrival. Idled starts
        // true, so no idle happens before the first byte.
        if (!Idled && now - LastArrival > IdleNs) {
            Idled = true;
            Radio.Idle();
        }

        // The wait is at most one second, so the stop flag and the parent check run at least once
        // a second on a silent line.
        qint64 next = now + 1000 * qint64(1000000);
        if (!In.empty()) {
            next = std::min(next, In.front().AtNs);
        }
        if (!Out.empty()) {
            next = std::min(next, Out.front().AtNs);
        }
        if (HangUpAt) {
            next = std::min(next, *HangUpAt);
        }
        if (!Idled) {
            // The extra nanosecond makes now - LastArrival strictly greater than IdleNs on waking.
            next = std::min(next, LastArrival + IdleNs + 1);
        }
        const qint64 wait = std::max<qint64>(0, next - now);
        timespec timeout{time_t(wait / 1000000000), long(wait % 1000000000)};
        pollfd p{Line.Master, POLLIN, 0};
        // A signal interrupts ppoll with -1, and the loop then sees StopRequested.
        if (ppoll(&p, 1, &timeout, nullptr) > 0 && (p.revents & POLLIN)) {
            std::uint8_t buffer[4096];
            const ssize_t n = read(Line.Master, buffer, sizeof buffer);
            const qint64 at = NowNs();
            for (ssize_t i = 0; i < n; ++i) {
                // With the line rate, a byte has arrived when its last stop bit has.
                qint64 arrival = at;
                if (Options.LineRate) {
                    // Bytes read together are spaced one byte time apart. Three bytes read at t
                    // arrive at about t + 4.58, t + 9.17 and t + 13.75 ms.
                    arrival = std::max(at, LastQueued) + ByteNs();
                    LastQueued = arrival;
                }
                In.push_back({arrival, buffer[i]});
            }
        }
    }

    void Save() {
        if (!Options.SaveFile.isEmpty()) {
            SaveFile(Options.SaveFile, File, Radio.Memory());
        }
    }

    // The cable is pulled: this line dies, a new one takes its place.
    void HangUp() {
        // The pending bytes in both directions are dropped and the line is closed. The radio is
        // rebuilt from its current memory, so the memory survives while the session starts fresh.
        // If no new line can be made, the simulator stops.
        Log("hang-up");
        Save();
        HangUpAt.reset();
        In.clear();
        Out.clear();
        Line.Close();
        Radio = TSimRadio(Radio.Memory(), Options.Ident, Options.Faults);
        if (!Line.Create()) {
            StopRequested = 1;
            return;
        }
        std::printf("%s\n", Line.Path.c_str());
        std::fflush(stdout);
        Lines.push_back(Line.Path);
    }

    TOptions Options;
    TDataFile File;
    TSimRadio Radio;
    TPty Line;
    std::vector<std::string> Lines; // every line handed out
    pid_t Parent = getppid();
    std::deque<TTimed> In;
    std::deque<TTimed> Out;
    qint64 Epoch = NowNs();
    // These start at 0, earlier than any NowNs value, so the first byte and the first reply are
    // not delayed by them.
    qint64 LastArrival = 0;
    qint64 LastQueued = 0;
    qint64 TxFree = 0;
    bool Idled = true;
    std::optional<qint64> HangUpAt;
};

// An unset option leaves `out` at its default and passes. A non-number or a negative value is
// refused.
bool IntOption(const QCommandLineParser& p, const QString& name, int& out) {
    if (!p.isSet(name)) {
        return true;
    }
    bool ok = false;
    out = p.value(name).toInt(&ok);
    if (!ok || out < 0) {
        std::fprintf(stderr, "quellor-radio-sim: --%s needs a whole number, not '%s'\n", qUtf8Printable(name),
                     qUtf8Printable(p.value(name)));
    }
    return ok && out >= 0;
}

// Seconds, whole or not, as milliseconds.
bool SecondsOption(const QCommandLineParser& p, const QString& name, int& ms) {
    if (!p.isSet(name)) {
        return true;
    }
    bool ok = false;
    const double s = p.value(name).toDouble(&ok);
    if (!ok || s < 0 || s > 3600) {
        std::fprintf(stderr, "quellor-radio-sim: --%s takes seconds (0 to 3600), not '%s'\n",
                     qUtf8Printable(name), qUtf8Printable(p.value(name)));
        return false;
    }
    // Rounded to the nearest millisecond: 0.25 s gives 250.5, which becomes 250.
    ms = int(s * 1000 + 0.5);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quellor-radio-sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "A simulated Quellor radio on a pseudo-terminal. Prints the device to open on its first line,\n"
        "then answers read and write sessions until stopped (Ctrl+C). After a hang-up it prints\n"
        "the device of a new line."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("memory"),
         QStringLiteral("The radio's memory from a data file (default: a new radio)."),
         QStringLiteral("FILE")},
        {QStringLiteral("save"), QStringLiteral("Writes the memory to a data file after every session."),
         QStringLiteral("FILE")},
        {QStringLiteral("ident"),
         QStringLiteral("Model identification in the identification reply (default: "
                        "from the memory, TKPI)."),
         QStringLiteral("TEXT")},
        {QStringLiteral("line-rate"),
         QStringLiteral("Takes as long as 2400 baud, 8N2 (4.58 ms a byte), both ways.")},
        {QStringLiteral("turnaround"), QStringLiteral("Delay before every reply."), QStringLiteral("MS")},
        {QStringLiteral("noise"), QStringLiteral("Bytes of noise before the handshake acknowledge."),
         QStringLiteral("N")},
        {QStringLiteral("late-ack"),
         QStringLiteral("An acknowledge MS late: the handshake's, or with @K the one after block K."),
         QStringLiteral("MS[@K]")},
        {QStringLiteral("no-answer"), QStringLiteral("Never answers.")},
        {QStringLiteral("short-ident"), QStringLiteral("Sends only N bytes of the identification reply."),
         QStringLiteral("N")},
        {QStringLiteral("drop-reply"),
         QStringLiteral("No answer to the request or frame of block K (0..45)."), QStringLiteral("K")},
        {QStringLiteral("wrong-ack"), QStringLiteral("Answers block K with 15 instead of the acknowledge."),
         QStringLiteral("K")},
        {QStringLiteral("hang-up"),
         QStringLiteral("The line goes dead at block K, as when the cable is pulled."), QStringLiteral("K")},
        {QStringLiteral("long-replies"), QStringLiteral("N more bytes after every data reply."),
         QStringLiteral("N")},
        {QStringLiteral("wrong-byte"),
         QStringLiteral("Acknowledges the write frame of block K but keeps a wrong byte (a bit falls over)."),
         QStringLiteral("K")},
        {QStringLiteral("restart"),
         QStringLiteral("Answers nothing for S seconds after the End of a write, as a radio that restarts."),
         QStringLiteral("S")},
        {QStringLiteral("swap"),
         QStringLiteral("After a write and its read-back the radio is taken away: nothing answers for S "
                        "seconds, then the next radio is there, with the next serial number."),
         QStringLiteral("S")},
        {QStringLiteral("serial"), QStringLiteral("The radio's serial number (up to 16 characters)."),
         QStringLiteral("TEXT")},
        {QStringLiteral("verbose"), QStringLiteral("Tells every frame on stderr.")},
        {QStringLiteral("exit-with-parent"),
         QStringLiteral("Stops when the program that started it has ended (for tests and benchmarks).")},
    });
    // process handles --help and unknown options itself and ends the program for them.
    p.process(app);
    if (!p.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "quellor-radio-sim: unexpected argument '%s'\n",
                     qUtf8Printable(p.positionalArguments().first()));
        return 2;
    }

    TOptions o;
    o.SaveFile = p.value(QStringLiteral("save"));
    o.LineRate = p.isSet(QStringLiteral("line-rate"));
    o.Verbose = p.isSet(QStringLiteral("verbose"));
    o.ExitWithParent = p.isSet(QStringLiteral("exit-with-parent"));
    o.Faults.NoAnswer = p.isSet(QStringLiteral("no-answer"));
    // The && chain stops at the first bad option, so only its message is printed.
    bool ok = IntOption(p, QStringLiteral("turnaround"), o.TurnaroundMs) &&
              IntOption(p, QStringLiteral("noise"), o.Faults.NoiseBytes) &&
              IntOption(p, QStringLiteral("short-ident"), o.Faults.ShortIdent) &&
              IntOption(p, QStringLiteral("drop-reply"), o.Faults.DropReplyBlock) &&
              IntOption(p, QStringLiteral("wrong-ack"), o.Faults.WrongAckBlock) &&
              IntOption(p, QStringLiteral("hang-up"), o.Faults.HangUpBlock) &&
              IntOption(p, QStringLiteral("long-replies"), o.Faults.ExtraReplyBytes) &&
              IntOption(p, QStringLiteral("wrong-byte"), o.Faults.WrongByteBlock) &&
              SecondsOption(p, QStringLiteral("restart"), o.Faults.RestartMs) &&
              SecondsOption(p, QStringLiteral("swap"), o.Faults.SwapMs);
    if (p.isSet(QStringLiteral("late-ack"))) {
        // The value is "MS" or "MS@K". okBlock starts true so that a plain MS passes, a second '@'
        // is refused, and without @K LateAckBlock keeps its default.
        const QStringList parts = p.value(QStringLiteral("late-ack")).split(u'@');
        bool okMs = false;
        bool okBlock = true;
        o.Faults.LateAckMs = parts.value(0).toInt(&okMs);
        if (parts.size() > 1) {
            o.Faults.LateAckBlock = parts.value(1).toInt(&okBlock);
        }
        if (!okMs || !okBlock || parts.size() > 2 || o.Faults.LateAckMs < 0) {
            std::fprintf(stderr, "quellor-radio-sim: --late-ack takes MS or MS@K\n");
            ok = false;
        }
    }
    if (!ok) {
        return 2;
    }

    // Exit codes are 2 for bad usage and 3 for a memory file that cannot be loaded.
    std::optional<TDataFile> file;
    if (p.isSet(QStringLiteral("memory"))) {
        file = LoadFile(p.value(QStringLiteral("memory")));
        if (!file) {
            return 3;
        }
    } else {
        file = BlankRadio();
    }
    if (p.isSet(QStringLiteral("serial"))) {
        const QByteArray serial = p.value(QStringLiteral("serial")).toLatin1();
        if (serial.isEmpty() || serial.size() > 16) {
            std::fprintf(stderr, "quellor-radio-sim: --serial takes 1 to 16 characters\n");
            return 2;
        }
        // The serial number sits at memory offset 0x150, past the 16 header bytes. It is padded
        // with spaces to 16 characters.
        std::uint8_t* at = file->Bytes.data() + 16 + 0x150;
        std::fill(at, at + 16, std::uint8_t(' '));
        std::copy(serial.begin(), serial.end(), at);
    }
    if (p.isSet(QStringLiteral("ident"))) {
        o.Ident = p.value(QStringLiteral("ident")).toLatin1().toStdString();
        if (o.Ident.size() != 4) {
            std::fprintf(stderr, "quellor-radio-sim: --ident takes four characters\n");
            return 2;
        }
    } else {
        // By default the identification is the same four memory bytes that SaveFile uses for the
        // model name.
        o.Ident.assign(reinterpret_cast<const char*>(file->Bytes.data()) + 16 + 0x141, 4);
    }

    // sa is zeroed, so the handler runs with an empty mask and no flags. With SIGPIPE ignored, a
    // failing write returns an error instead of ending the process.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    TSimulator sim(o, *file);
    return sim.Run();
}
