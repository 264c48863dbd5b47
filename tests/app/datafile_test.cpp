// Data files: header bytes, saving and opening, refused files and the file commands' states.
#include "appfixture.h"
#include "scriptedprompter.h"

#include "app/core/datafile.h"
#include "app/core/globals.h"
#include "app/core/services.h"

#include "model/image.h"

#include <QFile>

namespace {

QByteArray HeaderBytes(const std::optional<TFileHeader>& h) {
    return h ? QByteArray(reinterpret_cast<const char*>(h->data()), 16) : QByteArray("none");
}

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
    EXPECT_EQ(HeaderBytes(EncodeFileHeader(QStringLiteral("PTKPI"), QStringLiteral("2024-03-15 14:07"),
                                           QStringLiteral("4x0470"))),
              QByteArray("none"));
}

TEST(FileHeader, DecodesWhateverTheBytes) {
    const QByteArray h = Hex("50544B5049400470E807030F0E07FFFF");
    const auto d = DecodeFileHeader(reinterpret_cast<const std::uint8_t*>(h.constData()));
    EXPECT_EQ(d.ModelText, QStringLiteral("PTKPI"));
    EXPECT_EQ(d.BandDigits, QStringLiteral("400470"));
    EXPECT_EQ(d.TimeText, QStringLiteral("2024-03-15 14:07"));
    const QByteArray odd = Hex("00FF0A0B0CFFFFFF0000000000000000");
    const auto o = DecodeFileHeader(reinterpret_cast<const std::uint8_t*>(odd.constData()));
    EXPECT_EQ(o.ModelText.size(), 5);
    EXPECT_EQ(o.BandDigits, QStringLiteral("FFFFFF"));
    EXPECT_EQ(o.TimeText, QStringLiteral("0-00-00 00:00"));
}

class Recorder : public TMainServices {
public:
    void UpdateStatus() override { Calls << QStringLiteral("status"); }
    void RefreshViews(int kind) override { Calls << QStringLiteral("refresh%1").arg(kind); }
    QStringList Calls;
};

class DataFileTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
        Previous = SetMainServices(&Views);
    }
    void TearDown() override { SetMainServices(Previous); }

    // A data file with the given header and a body whose every byte is its image offset's low byte.
    QString MakeFile(const QString& name, const char* headerHex, int size = DataFileSize,
                     std::uint8_t bandCode = 247) {
        QByteArray bytes = Hex(headerHex);
        for (int off = 16; off < DataFileSize; ++off) {
            bytes.append(char(off & 0xFF));
        }
        bytes[ImageMap::BandCode] = char(bandCode);
        for (int off = 304; off < 324; ++off) {
            bytes[off] = 0; // settings in range, so the body comes back unchanged
        }
        bytes.truncate(size);
        WriteAppFile(name, bytes);
        return AppPath(name);
    }

    Recorder Views;
    TMainServices* Previous = nullptr;
};

TEST_F(DataFileTest, SaveThenOpenReproducesTheImage) {
    ALL.RadioImage.fill(0);
    for (int off = 0; off < ImageSize; ++off) {
        ALL.RadioImage[std::size_t(off)] = std::uint8_t(off * 7);
    }
    SelectModel(ALL, ModelCatalogue, BandList, 242, true); // "136 - 174MHz"
    StoreModelBytes(ALL, BandList);
    NormalizeSettings(ALL, BandList);
    const TRadioImage saved = ALL.RadioImage;
    ALL.Modified = true;
    const QString path = AppPath(QStringLiteral("a.dat"));
    ASSERT_TRUE(SaveDataFile(path));
    EXPECT_FALSE(ALL.Modified);

    const QByteArray file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), DataFileSize);
    EXPECT_EQ(file.left(8), Hex("50544B5049136174"));
    EXPECT_EQ(file.mid(14, 2), Hex("FFFF"));
    EXPECT_EQ(file.mid(16), QByteArray(reinterpret_cast<const char*>(saved.data() + 16), 432));

    ALL.RadioImage.fill(0xAA);
    SelectModel(ALL, ModelCatalogue, BandList, 244, true);
    ALL.Modified = true;
    ASSERT_TRUE(LoadDataFile(path));
    for (int off = 16; off < ImageSize; ++off) {
        ASSERT_EQ(ALL.RadioImage[std::size_t(off)], saved[std::size_t(off)]) << off;
    }
    for (int off = 0; off < 8; ++off) {
        EXPECT_EQ(ALL.RadioImage[std::size_t(off)], std::uint8_t(file[off])) << off;
    }
    for (int off = 8; off < 16; ++off) {
        EXPECT_EQ(ALL.RadioImage[std::size_t(off)], 0xAA) << "offsets 8..15 keep their bytes: " << off;
    }
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(ALL.BandText, QStringLiteral("136 - 174MHz"));
    EXPECT_FALSE(ALL.Modified);
}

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
        StartProgram();
        ASSERT_TRUE(LoadDataFile(MakeFile(QStringLiteral("b.dat"), c.Header, DataFileSize, c.Code)))
            << c.Header;
        EXPECT_EQ(ALL.ModelName, QLatin1String(c.Model)) << c.Header;
        EXPECT_EQ(ALL.BandText, QLatin1String(c.Band)) << c.Header;
        EXPECT_EQ(ALL.BandLow, c.Low) << c.Header;
        EXPECT_EQ(ALL.BandHigh, c.High) << c.Header;
        EXPECT_EQ(ALL.RadioImage[ImageMap::BandCode], c.CodeAfter) << c.Header;
    }
}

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
        StartProgram();
        ALL.RadioImage[100] = 0x42;
        ALL.Modified = true;
        SelectModel(ALL, ModelCatalogue, BandList, 240, true);
        const TRadioImage before = ALL.RadioImage;
        const TFileResult r = LoadDataFile(MakeFile(QString::fromLatin1(c.Name), c.Header, c.Size));
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        EXPECT_EQ(ALL.RadioImage, before) << c.Name;
        EXPECT_TRUE(ALL.Modified) << c.Name;
        EXPECT_EQ(ALL.BandText, QStringLiteral("150 - 174MHz")) << c.Name;
        EXPECT_EQ(ALL.BandLow, 150.0) << c.Name;
        if (c.Status != TFileResult::ModelError) {
            EXPECT_TRUE(r.Message.contains(QLatin1String(c.Name))) << qPrintable(r.Message);
        } else {
            EXPECT_EQ(r.Message, LanguageTexts.ModError);
        }
    }
    const TFileResult missing = LoadDataFile(AppPath(QStringLiteral("nothere.dat")));
    EXPECT_EQ(missing.Status, TFileResult::OpenError);
    EXPECT_TRUE(missing.Message.contains(QStringLiteral("nothere.dat")));
}

TEST_F(DataFileTest, SaveFailureNamesTheFileAndKeepsModified) {
    ALL.Modified = true;
    const TFileResult r = SaveDataFile(AppPath(QStringLiteral("no/such/dir/x.dat")));
    EXPECT_EQ(r.Status, TFileResult::WriteError);
    EXPECT_TRUE(r.Message.contains(QStringLiteral("x.dat")));
    EXPECT_TRUE(ALL.Modified);
}

TEST_F(DataFileTest, NewAsksBeforeDiscardingChanges) {
    TScriptedPrompter p;
    ALL.Modified = true;
    ALL.RadioImage[40] = 0x12;
    p.Answers = {Msg::Yes};
    p.SaveNames = {AppPath(QStringLiteral("saved"))};
    FileNew();
    EXPECT_EQ(p.Texts(), QStringList{LanguageTexts.SaveProgram});
    EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("saved.dat"))).at(40), 0x12)
        << "saved before the reset, .dat added";
    EXPECT_EQ(ALL.RadioImage[40], 0xFF);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(Views.Calls.contains(QStringLiteral("refresh1")));

    ALL.Modified = false;
    FileNew();
    EXPECT_EQ(p.Messages.size(), 1) << "nothing to ask without changes";
}

TEST_F(DataFileTest, OpenStates) {
    const QString good = MakeFile(QStringLiteral("good.dat"), "50544B5049400470E807030F0E07FFFF");
    const QString bad = MakeFile(QStringLiteral("bad.dat"), "5058585858400470E807030F0E07FFFF");
    const QString shortFile = MakeFile(QStringLiteral("short.dat"), "50544B5049400470E807030F0E07FFFF", 100);

    { // Cancelled: nothing changes.
        TScriptedPrompter p;
        DataFileName = QStringLiteral("old.dat");
        FileOpen();
        EXPECT_EQ(p.OpenDialogs, 1);
        EXPECT_EQ(DataFileName, QStringLiteral("old.dat"));
    }
    { // Accepted: the file's data, its name, nothing modified, views refreshed.
        TScriptedPrompter p;
        ALL.Modified = false;
        p.OpenNames = {good};
        Views.Calls.clear();
        FileOpen();
        EXPECT_EQ(DataFileName, good);
        EXPECT_FALSE(ALL.Modified);
        EXPECT_EQ(ALL.RadioImage[100], 100);
        EXPECT_EQ(Views.Calls, QStringList({QStringLiteral("status"), QStringLiteral("refresh1"),
                                            QStringLiteral("status")}));
    }
    { // Unknown model: no name, the message, image and Modified unchanged.
        TScriptedPrompter p;
        ALL.Modified = true;
        ALL.RadioImage[100] = 0x55;
        p.OpenNames = {bad};
        p.Answers = {Msg::No};
        FileOpen();
        EXPECT_TRUE(DataFileName.isEmpty());
        EXPECT_EQ(p.Texts(), QStringList({LanguageTexts.SaveProgram, LanguageTexts.ModError}));
        EXPECT_EQ(p.Messages.last().Caption, LanguageTexts.Confirmation);
        EXPECT_TRUE(ALL.Modified);
        EXPECT_EQ(ALL.RadioImage[100], 0x55);
    }
    { // Unreadable file: an error naming it; the previous name stays with the previous data.
        TScriptedPrompter p;
        DataFileName = good;
        ALL.Modified = false;
        p.OpenNames = {shortFile};
        FileOpen();
        EXPECT_EQ(DataFileName, good);
        ASSERT_EQ(p.Errors.size(), 1);
        EXPECT_TRUE(p.Errors.first().contains(QStringLiteral("short.dat")));
    }
    { // Yes to saving, then cancelling the save dialog, still shows the open dialog.
        TScriptedPrompter p;
        DataFileName.clear();
        ALL.Modified = true;
        p.Answers = {Msg::Yes};
        FileOpen();
        EXPECT_EQ(p.SaveDialogs, 1);
        EXPECT_EQ(p.OpenDialogs, 1);
    }
}

TEST_F(DataFileTest, SaveAndSaveAsStates) {
    TScriptedPrompter p;
    const QString named = AppPath(QStringLiteral("named.dat"));
    DataFileName = named;
    ALL.Modified = true;
    EXPECT_TRUE(FileSave(false));
    EXPECT_EQ(p.SaveDialogs, 0) << "a named file is saved without a dialog";
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(QFile::exists(named));

    ALL.Modified = true;
    EXPECT_FALSE(FileSave(true)); // Save As, cancelled
    EXPECT_EQ(p.SaveDialogs, 1);
    EXPECT_TRUE(DataFileName.isEmpty()) << "after a cancelled Save As the name is gone";
    EXPECT_TRUE(ALL.Modified);

    p.SaveNames = {AppPath(QStringLiteral("other.bin"))};
    EXPECT_TRUE(FileSave(false));
    EXPECT_EQ(p.SaveDialogs, 2) << "the next Save asks for a name";
    EXPECT_EQ(DataFileName, AppPath(QStringLiteral("other.bin"))) << "an extension the user typed is kept";

    p.SaveNames = {AppPath(QStringLiteral("missing/dir/x.dat"))};
    ALL.Modified = true;
    EXPECT_FALSE(FileSave(true));
    EXPECT_EQ(p.Errors.size(), 1);
    EXPECT_TRUE(ALL.Modified);
}

} // namespace
