// Data files: header bytes, saving and opening, refused files and the file commands' states.
#include "appfixture.h"
#include "scriptedprompter.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/imageedit.h"
#include "app/core/outputfile.h"

#include "model/channel.h"
#include "model/image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Renders a header as its 16 raw bytes for comparison, or as the text "none" when encoding gave no
// header, so a missing header fails against any expected byte string.
QByteArray HeaderBytes(const std::optional<TFileHeader>& h) {
    return h ? QByteArray(reinterpret_cast<const char*>(h->data()), 16) : QByteArray("none");
}

// Each row pairs a model, a time of saving and a band with the exact 16 bytes expected; the
// failure message names the model and time, so a wrong row can be found at once.
TEST(FileHeader, EncodesModelBandAndTimeOfSaving) {
    const struct {
        const char* Model;
        const char* Time;
        const char* Band;
        const char* Hex;
    } cases[] = {
        {"PTKPI", "2024-03-15 14:07", "400470", "50544B5049400470E807030F0E07FFFF"},
        {"PTKPI", "1999-12-31 23:59", "136174", "50544B5049136174CF070C1F173BFFFF"},
        {"PTK", "2024-01-02 03:04", "027072", "50544B2020027072E8070102030 4FFFF"},
        {"PTKPIX", "2024-01-02 03:04", "450470", "50544B5049450470E807010203 04FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderBytes(EncodeFileHeader(QString::fromLatin1(c.Model), QString::fromLatin1(c.Time),
                                               QString::fromLatin1(c.Band))),
                  Hex(c.Hex))
            << c.Model << " " << c.Time;
    }
    // A band text such as "4x0470" yields no header at all, which HeaderBytes shows as "none"; the
    // encoder does not fall back to a default band.
    EXPECT_EQ(HeaderBytes(EncodeFileHeader(QStringLiteral("PTKPI"), QStringLiteral("2024-03-15 14:07"),
                                           QStringLiteral("4x0470"))),
              QByteArray("none"));
}

// Decoding takes any 16 bytes and always produces text. It is checked both on a header the encoder
// writes and on bytes no encoder would write.
TEST(FileHeader, DecodesWhateverTheBytes) {
    const QByteArray h = Hex("50544B5049400470E807030F0E07FFFF");
    const auto d = DecodeFileHeader(reinterpret_cast<const std::uint8_t*>(h.constData()));
    EXPECT_EQ(d.ModelText, QStringLiteral("PTKPI"));
    EXPECT_EQ(d.BandDigits, QStringLiteral("400470"));
    EXPECT_EQ(d.TimeText, QStringLiteral("2024-03-15 14:07"));
    // Even for these bytes, the model text keeps its five characters, the band comes back as
    // "FFFFFF" and the time as "0-00-00 00:00" with the year unpadded.
    const QByteArray odd = Hex("00FF0A0B0CFFFFFF0000000000000000");
    const auto o = DecodeFileHeader(reinterpret_cast<const std::uint8_t*>(odd.constData()));
    EXPECT_EQ(o.ModelText.size(), 5);
    EXPECT_EQ(o.BandDigits, QStringLiteral("FFFFFF"));
    EXPECT_EQ(o.TimeText, QStringLiteral("0-00-00 00:00"));
}

// Starts the program before every test, so ALL, the document and the language texts begin in their
// initial state; MakeFile writes data files beside the program.
class DataFileTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }

    // A data file with the given header and a body whose every byte is its image offset's low byte.
    QString MakeFile(const QString& name, const char* headerHex, int size = DataFileSize,
                     std::uint8_t bandCode = 247) {
        // The body starts at offset 16 only when headerHex gives 16 bytes. With such a header,
        // offset 300 holds 0x2C, its low byte, so a test can tell where each loaded byte came
        // from.
        QByteArray bytes = Hex(headerHex);
        for (int off = 16; off < DataFileSize; ++off) {
            bytes.append(char(off & 0xFF));
        }
        // This is set before truncation, so even a short file is cut from a full image; the bytes
        // beyond size are then dropped.
        bytes[ImageMap::BandCode] = char(bandCode);
        for (int off = 304; off < 324; ++off) {
            bytes[off] = 0; // settings in range, so the body comes back unchanged
        }
        // Cutting to size makes the TooShort cases: 447 bytes is one below a full file, and 5 or 0
        // leave part of a header or nothing.
        bytes.truncate(size);
        WriteAppFile(name, bytes);
        return AppPath(name);
    }
};

// Saves a patterned image, changes the model and contents, and opens the file again, checking
// which bytes come from the file and which stay as they were.
TEST_F(DataFileTest, SaveThenOpenReproducesTheImage) {
    ALL.RadioImage.fill(0);
    // off * 7 wraps modulo 256, so neighbouring bytes differ and a shifted copy would show. For
    // example, offset 40 gives 280, stored as 24.
    for (int off = 0; off < ImageSize; ++off) {
        ALL.RadioImage[std::size_t(off)] = std::uint8_t(off * 7);
    }
    SelectModel(ALL, ModelCatalogue, BandList, 242, true); // "136 - 174MHz"
    // Storing the model bytes and normalizing the settings before taking the copy makes the saved
    // image already what loading produces, so the body can be compared byte for byte.
    StoreModelBytes(ALL, BandList);
    NormalizeSettings(ALL, BandList);
    const TRadioImage saved = ALL.RadioImage;
    const QString path = AppPath(QStringLiteral("a.dat"));
    ASSERT_TRUE(SaveDataFile(ALL, path));

    // A full file is the 16-byte header followed by the 432 image bytes from offset 16; of the
    // header, only its first 8 bytes and its last 2 are checked here.
    const QByteArray file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), DataFileSize);
    EXPECT_EQ(file.left(8), Hex("50544B5049136174"));
    EXPECT_EQ(file.mid(14, 2), Hex("FFFF"));
    EXPECT_EQ(file.mid(16), QByteArray(reinterpret_cast<const char*>(saved.data() + 16), 432));

    // Changing the image and choosing model 244 with Modified set makes sure the values checked
    // after opening come from the file, not from what was there before.
    ALL.RadioImage.fill(0xAA);
    SelectModel(ALL, ModelCatalogue, BandList, 244, true);
    SetModified(true);
    ASSERT_TRUE(OpenDocument(Document(), path));
    for (int off = 16; off < ImageSize; ++off) {
        ASSERT_EQ(ALL.RadioImage[std::size_t(off)], saved[std::size_t(off)]) << off;
    }
    // Opening copies the first 8 header bytes into the image but leaves offsets 8 to 15 alone,
    // which is why those still hold the 0xAA fill.
    for (int off = 0; off < 8; ++off) {
        EXPECT_EQ(ALL.RadioImage[std::size_t(off)], std::uint8_t(file[off])) << off;
    }
    for (int off = 8; off < 16; ++off) {
        EXPECT_EQ(ALL.RadioImage[std::size_t(off)], 0xAA) << "offsets 8..15 keep their bytes: " << off;
    }
    // The model and band follow the band code saved in the body, and a successful open clears
    // Modified.
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(ALL.BandText, QStringLiteral("136 - 174MHz"));
    EXPECT_FALSE(ALL.Modified);
}

// The band-code byte in the body, not the band in the header, decides the model and band. When the
// code names no listed band or a band of no model, loading picks a band and rewrites the byte, as
// CodeAfter shows.
TEST_F(DataFileTest, TheImageBodyDecidesTheBand) {
    const struct {
        const char* Header;
        std::uint8_t Code;
        const char* Model;
        const char* Band;
        double Low, High;
        std::uint8_t CodeAfter;
    } cases[] = {
        {"50544B5049450470E807030F0E07FFFF", 242, "Quellor(VHF)", "136 - 174MHz", 136, 174, 242},
        {"58544B5049450470E807030F0E07FFFF", 246, "Quellor(UHF)", "470 - 650MHz", 470, 650, 246}, // not "P"
        {"50544B5049999999E807030F0E07FFFF", 0x12, "Quellor(UHF)", "440 - 480MHz", 440, 480,
         249}, // unlisted code
        {"50544B5049027072E807030F0E07FFFF", 253, "Quellor(UHF)", "450 - 470MHz", 450, 470,
         244}, // band of no model
    };
    for (const auto& c : cases) {
        // Restarting the program for each row keeps one row's model and band from carrying into
        // the next.
        StartProgram();
        ASSERT_TRUE(LoadDataFile(MakeFile(QStringLiteral("b.dat"), c.Header, DataFileSize, c.Code), ALL))
            << c.Header;
        EXPECT_EQ(ALL.ModelName, QLatin1String(c.Model)) << c.Header;
        EXPECT_EQ(ALL.BandText, QLatin1String(c.Band)) << c.Header;
        EXPECT_EQ(ALL.BandLow, c.Low) << c.Header;
        EXPECT_EQ(ALL.BandHigh, c.High) << c.Header;
        EXPECT_EQ(ALL.RadioImage[ImageMap::BandCode], c.CodeAfter) << c.Header;
    }
}

// Every refused file leaves the image, Modified and the band exactly as they were, whichever check
// refused it.
TEST_F(DataFileTest, RefusedFilesChangeNothing) {
    const struct {
        const char* Name;
        const char* Header;
        int Size;
        TFileResult::Code Status;
    } cases[] = {
        {"short.dat", "50544B5049450470E807030F0E07FFFF", 447, TFileResult::TooShort},
        {"tiny.dat", "50544B5049", 5, TFileResult::TooShort},
        {"empty.dat", "", 0, TFileResult::TooShort},
        {"model.dat", "5058585858450470E807030F0E07FFFF", DataFileSize, TFileResult::ModelError},
        {"case.dat", "50746B7069450470E807030F0E07FFFF", DataFileSize, TFileResult::ModelError},
        {"band.dat", "50544B5049FFFFFFE807030F0E07FFFF", DataFileSize, TFileResult::BadBand},
        {"band2.dat", "50544B50494A0470E807030F0E07FFFF", DataFileSize, TFileResult::BadBand},
    };
    for (const auto& c : cases) {
        // The set byte, Modified and model 240 form a known state to compare against; 240 is the
        // "150 - 174MHz" band checked below.
        StartProgram();
        ALL.RadioImage[100] = 0x42;
        SetModified(true);
        SelectModel(ALL, ModelCatalogue, BandList, 240, true);
        const TRadioImage before = ALL.RadioImage;
        const TFileResult r =
            OpenDocument(Document(), MakeFile(QString::fromLatin1(c.Name), c.Header, c.Size));
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        EXPECT_EQ(ALL.RadioImage, before) << c.Name;
        EXPECT_TRUE(ALL.Modified) << c.Name;
        EXPECT_EQ(ALL.BandText, QStringLiteral("150 - 174MHz")) << c.Name;
        EXPECT_EQ(ALL.BandLow, 150.0) << c.Name;
        // Errors about the file itself name the file, while an unknown model gives the fixed
        // language text instead.
        if (c.Status != TFileResult::ModelError) {
            EXPECT_TRUE(r.Message.contains(QLatin1String(c.Name))) << qPrintable(r.Message);
        } else {
            EXPECT_EQ(r.Message, LanguageTexts.ModError);
        }
    }
    // A file that does not exist is refused at opening, with OpenError and its name in the
    // message.
    const TFileResult missing = LoadDataFile(AppPath(QStringLiteral("nothere.dat")), ALL);
    EXPECT_EQ(missing.Status, TFileResult::OpenError);
    EXPECT_TRUE(missing.Message.contains(QStringLiteral("nothere.dat")));
}

// What lies under an output name decides how it is written. A device or a FIFO is written into,
// never replaced by a regular file (a data file "saved" onto /dev/null as root used to replace
// the device); a regular file is replaced only once the new one is complete.
TEST(OutputFile, WritesIntoDevicesAndReplacesRegularFiles) {
    // Kind names what exists at the path before writing: nothing, a regular file, a FIFO, a
    // folder, a symbolic link to a file or to a FIFO, or a path whose folder does not exist.
    enum class Kind { Missing, File, LinkToFile, Fifo, LinkToFifo, Folder, MissingFolder };
    const struct {
        const char* Name;
        Kind Before;
        bool Written;
    } cases[] = {
        {"new.dat", Kind::Missing, true},           {"old.dat", Kind::File, true},
        {"link.dat", Kind::LinkToFile, true},       {"fifo.dat", Kind::Fifo, true},
        {"fifolink.dat", Kind::LinkToFifo, true},   {"folder.dat", Kind::Folder, false},
        {"none/x.dat", Kind::MissingFolder, false},
    };
    const QByteArray bytes(DataFileSize, '\x5A');
    for (const auto& c : cases) {
        // A fresh temporary folder for each row keeps each case's leftovers apart; target is where
        // the link cases point.
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(c.Name));
        const QString target = dir.filePath(QStringLiteral("target"));
        const bool fifo = c.Before == Kind::Fifo || c.Before == Kind::LinkToFifo;
        switch (c.Before) {
        case Kind::File:
        case Kind::LinkToFile: {
            QFile old(c.Before == Kind::File ? path : target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents, longer than nothing");
            break;
        }
        case Kind::Fifo:
        case Kind::LinkToFifo:
            // Mode 0600 gives the owner read and write, which is enough for both sides of the
            // test.
            ASSERT_EQ(mkfifo(QFile::encodeName(c.Before == Kind::Fifo ? path : target).constData(), 0600), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        default:
            break;
        }
        if (c.Before == Kind::LinkToFile || c.Before == Kind::LinkToFifo) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        // A FIFO passes on what it is given only while someone reads it.
        QByteArray received;
        // Opening a FIFO for reading blocks until a writer opens it, and writing blocks until it
        // is read, so the reader runs on its own thread and reads until the writer closes.
        std::thread reader;
        if (fifo) {
            reader = std::thread([&] {
                QFile in(path);
                if (in.open(QIODevice::ReadOnly)) {
                    received = in.readAll();
                }
            });
        }
        QString error;
        EXPECT_EQ(WriteOutputFile(path, bytes, &error), c.Written) << c.Name;
        // Joining before any check makes received complete and keeps the thread from outliving the
        // locals its lambda captured by reference.
        if (reader.joinable()) {
            reader.join();
        }
        // A failed write reports why through error, and a successful one leaves it empty.
        EXPECT_EQ(error.isEmpty(), c.Written) << c.Name << ": " << qPrintable(error);
        const QFileInfo after(path);
        // A link is written through and stays a link rather than being replaced by a regular file.
        EXPECT_EQ(after.isSymLink(), c.Before == Kind::LinkToFile || c.Before == Kind::LinkToFifo) << c.Name;
        // A FIFO must still be a FIFO afterwards, and the reader must have got every byte.
        if (fifo) {
            struct stat st {};
            ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.Name << " is still a FIFO";
            EXPECT_EQ(received, bytes) << c.Name;
        } else if (c.Written) {
            // Reading the path follows any link, so for files and links to files the new bytes
            // must be at the end of it.
            EXPECT_TRUE(after.isFile()) << c.Name;
            EXPECT_EQ(ReadFileBytes(path), bytes) << c.Name;
        }
        // A folder under the name is refused and left in place.
        EXPECT_EQ(after.isDir(), c.Before == Kind::Folder) << c.Name;
    }
}

// One file under two names is one file: the command-line tool refuses to write over its input so.
TEST(OutputFile, SameFileHoweverSpelt) {
    // Builds two files with the same contents, a subfolder, and a symbolic and a hard link to
    // a.dat, so sameness cannot rest on equal contents or equal spelling.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const char* name : {"a.dat", "b.dat"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("same bytes");
    }
    const QString a = dir.filePath(QStringLiteral("a.dat"));
    ASSERT_TRUE(QFile::link(a, dir.filePath(QStringLiteral("soft.dat"))));
    // The POSIX link() call makes a hard link, a second name for the same file, which QFile has no
    // call for.
    ASSERT_EQ(link(QFile::encodeName(a).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("hard.dat"))).constData()),
              0);
    const struct {
        const char* Other;
        bool Same;
    } cases[] = {
        {"a.dat", true},    {"sub/../a.dat", true}, {"./a.dat", true}, {"soft.dat", true},
        {"hard.dat", true}, {"b.dat", false},       {"sub", false},    {"missing.dat", false},
    };
    // Each pair is checked both ways round, so the answer must not depend on argument order.
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameFile(a, dir.filePath(QLatin1String(c.Other))), c.Same) << c.Other;
        EXPECT_EQ(IsSameFile(dir.filePath(QLatin1String(c.Other)), a), c.Same) << c.Other;
    }
    // A name under which no file exists is not the same file even as itself, and two empty names
    // are not the same either.
    EXPECT_FALSE(
        IsSameFile(dir.filePath(QStringLiteral("missing.dat")), dir.filePath(QStringLiteral("missing.dat"))));
    EXPECT_FALSE(IsSameFile(QString(), QString()));
}

// Saving into a folder that does not exist must fail with WriteError, name x.dat, keep Modified
// and record no file name.
TEST_F(DataFileTest, SaveFailureNamesTheFileAndKeepsModified) {
    SetModified(true);
    const TFileResult r = SaveDocument(Document(), AppPath(QStringLiteral("no/such/dir/x.dat")));
    EXPECT_EQ(r.Status, TFileResult::WriteError);
    EXPECT_TRUE(r.Message.contains(QStringLiteral("x.dat")));
    EXPECT_TRUE(ALL.Modified);
    EXPECT_TRUE(Document().DataFileName().isEmpty());
}

// New and Open throw the data away only after No, or after Yes and a save that succeeded. A
// cancelled or failed save keeps everything as it was. (The model change and closing are the
// main window's, tested there with the same table.)
TEST_F(DataFileTest, NewAndOpenDiscardOnlyAfterNoOrASuccessfulSave) {
    // No and YesSaved let New or Open go on; YesCancelled supplies no save name, and YesFailed
    // supplies a name in a missing folder.
    enum class Answer { No, YesSaved, YesCancelled, YesFailed };
    const QString other = MakeFile(QStringLiteral("other.dat"), "50544B5049400470E807030F0E07FFFF");
    // All eight combinations of command and answer run from a freshly started program.
    for (const bool open : {false, true}) {
        for (const Answer answer : {Answer::No, Answer::YesSaved, Answer::YesCancelled, Answer::YesFailed}) {
            StartProgram();
            const std::string name = (open ? "Open, " : "New, ") + std::to_string(int(answer));
            // Typing a receive frequency into channel 1 makes the data modified, so the command
            // must ask whether to save.
            ASSERT_TRUE(EditChannelField(Document(), 1, ChannelField::RxFreq, QStringLiteral("455.1")));
            const TRadioImage typed = ALL.RadioImage;
            TScriptedPrompter p;
            p.Answers = {answer == Answer::No ? Msg::No : Msg::Yes};
            const QString target = AppPath(QStringLiteral("kept.dat"));
            // Removing kept.dat first lets the check below tell a save made in this row from one
            // left by an earlier row.
            QFile::remove(target);
            if (answer == Answer::YesSaved) {
                p.SaveNames = {target};
            } else if (answer == Answer::YesFailed) {
                p.SaveNames = {AppPath(QStringLiteral("no/such/dir/kept.dat"))};
            }
            // Offered in every row, but taken only when Open goes on, which OpenDialogs counts.
            p.OpenNames = {other};
            open ? FileOpen() : FileNew();

            // The first message is always the save question, asked before anything is discarded.
            EXPECT_EQ(p.Texts().value(0), LanguageTexts.SaveProgram) << name;
            const bool goesOn = answer == Answer::No || answer == Answer::YesSaved;
            EXPECT_EQ(p.OpenDialogs, open && goesOn ? 1 : 0) << name;
            if (goesOn) {
                EXPECT_NE(ALL.RadioImage, typed) << name;
                EXPECT_FALSE(ALL.Modified) << name;
                EXPECT_EQ(Document().DataFileName(), open ? other : QString()) << name;
                // Once the data is discarded, the undo history starts empty, so the dropped edits
                // cannot be undone back.
                EXPECT_EQ(Document().History().count(), 0) << name << ": a fresh history";
            } else {
                EXPECT_EQ(ALL.RadioImage, typed) << name << ": the typed channel is still there";
                EXPECT_TRUE(ALL.Modified) << name;
                EXPECT_TRUE(Document().DataFileName().isEmpty()) << name;
            }
            if (answer == Answer::YesSaved) {
                const QByteArray file = ReadFileBytes(target);
                // The saved file holds the channel typed before, which shows the save ran before
                // the data was thrown away.
                EXPECT_EQ(file.mid(ChannelOffset(1), 4), Hex("00005145")) << name << ": saved before";
            } else {
                EXPECT_FALSE(QFile::exists(target)) << name;
            }
            // Only the failed save reports an error; a cancelled one reports nothing.
            EXPECT_EQ(p.Errors.size(), answer == Answer::YesFailed ? 1 : 0) << name;
        }
    }
}

// Byte 40 is changed directly, outside the document, so nothing is modified and New asks nothing;
// New still resets the byte to 0xFF.
TEST_F(DataFileTest, NewWithoutChangesAsksNothing) {
    TScriptedPrompter p;
    ALL.RadioImage[40] = 0x12;
    FileNew();
    EXPECT_TRUE(p.Messages.isEmpty());
    EXPECT_EQ(ALL.RadioImage[40], 0xFF);
    EXPECT_FALSE(ALL.Modified);
}

// In each block the scripted prompter decides what the open dialog and the save question return;
// with no OpenNames the dialog is cancelled.
TEST_F(DataFileTest, OpenStates) {
    const QString good = MakeFile(QStringLiteral("good.dat"), "50544B5049400470E807030F0E07FFFF");
    const QString bad = MakeFile(QStringLiteral("bad.dat"), "5058585858400470E807030F0E07FFFF");
    const QString shortFile = MakeFile(QStringLiteral("short.dat"), "50544B5049400470E807030F0E07FFFF", 100);

    { // Cancelled: nothing changes.
        TScriptedPrompter p;
        Document().MarkSaved(QStringLiteral("old.dat"));
        FileOpen();
        EXPECT_EQ(p.OpenDialogs, 1);
        EXPECT_EQ(Document().DataFileName(), QStringLiteral("old.dat"));
    }
    { // Accepted: the file's data and name, nothing modified, the views told.
        TScriptedPrompter p;
        // The views follow Replaced to redraw everything, and one open must emit it exactly once.
        QSignalSpy replaced(&Document(), &TDocument::Replaced);
        p.OpenNames = {good};
        FileOpen();
        EXPECT_EQ(Document().DataFileName(), good);
        EXPECT_FALSE(ALL.Modified);
        // Offset 100 holds 100 because MakeFile's body bytes are the low bytes of their offsets.
        EXPECT_EQ(ALL.RadioImage[100], 100);
        EXPECT_EQ(replaced.size(), 1);
    }
    { // Unknown model: no name, the message, image and Modified unchanged.
        TScriptedPrompter p;
        // Setting Modified makes the save question come first; it is answered No, and the refused
        // file then leaves the image and the flag as they were.
        SetModified(true);
        ALL.RadioImage[100] = 0x55;
        p.OpenNames = {bad};
        p.Answers = {Msg::No};
        FileOpen();
        EXPECT_TRUE(Document().DataFileName().isEmpty());
        EXPECT_EQ(p.Texts(), QStringList({LanguageTexts.SaveProgram, LanguageTexts.ModError}));
        EXPECT_EQ(p.Messages.last().Caption, LanguageTexts.Confirmation);
        EXPECT_TRUE(ALL.Modified);
        EXPECT_EQ(ALL.RadioImage[100], 0x55);
    }
    { // Unreadable file: an error naming it; the previous name stays with the previous data.
        TScriptedPrompter p;
        // good.dat is named first so the check can show that a failed open neither clears nor
        // replaces the name.
        Document().MarkSaved(good);
        p.OpenNames = {shortFile};
        FileOpen();
        EXPECT_EQ(Document().DataFileName(), good);
        ASSERT_EQ(p.Errors.size(), 1);
        EXPECT_TRUE(p.Errors.first().contains(QStringLiteral("short.dat")));
    }
}

// One prompter runs through the whole test, so its dialog and error counts add up from step to
// step.
TEST_F(DataFileTest, SaveAndSaveAsStates) {
    TScriptedPrompter p;
    const QString named = AppPath(QStringLiteral("named.dat"));
    Document().MarkSaved(named);
    SetModified(true);
    // A plain Save with a known name writes named.dat without a dialog and clears Modified.
    EXPECT_TRUE(FileSave(false));
    EXPECT_EQ(p.SaveDialogs, 0) << "a named file is saved without a dialog";
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(QFile::exists(named));

    SetModified(true);
    // Cancelling Save As both fails and clears the file name, so the plain Save after it asks for
    // a name again.
    EXPECT_FALSE(FileSave(true)); // Save As, cancelled
    EXPECT_EQ(p.SaveDialogs, 1);
    EXPECT_TRUE(Document().DataFileName().isEmpty()) << "after a cancelled Save As the name is gone";
    EXPECT_TRUE(ALL.Modified);

    p.SaveNames = {AppPath(QStringLiteral("other.bin"))};
    EXPECT_TRUE(FileSave(false));
    EXPECT_EQ(p.SaveDialogs, 2) << "the next Save asks for a name";
    EXPECT_EQ(Document().DataFileName(), AppPath(QStringLiteral("other.bin")))
        << "an extension the user typed is kept";

    // The target folder does not exist, so Save As fails with one error and keeps both Modified
    // and the name from the last good save.
    p.SaveNames = {AppPath(QStringLiteral("missing/dir/x.dat"))};
    SetModified(true);
    EXPECT_FALSE(FileSave(true));
    EXPECT_EQ(p.Errors.size(), 1);
    EXPECT_TRUE(ALL.Modified);
    EXPECT_EQ(Document().DataFileName(), AppPath(QStringLiteral("other.bin")))
        << "a failed save keeps the name";
}

} // namespace
