// The data file format and the New, Open and Save commands.
#include "datafile.h"

#include "document.h"
#include "globals.h"
#include "outputfile.h"
#include "prompter.h"

#include "model/codecs.h"
#include "model/image.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char* const DataFileFilter = "Data File(*.dat)|*.dat";

namespace {

// Parses base-10 text, but refuses empty text and text whose first character is not a digit, so a
// leading sign that toInt would accept makes the field invalid.
std::optional<int> Decimal(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || text.isEmpty() || text.front() < u'0' || text.front() > u'9') {
        return std::nullopt;
    }
    return value;
}

// Removes blanks and control characters at both ends, as the identification of a header needs.
QString TrimControl(const QString& text) {
    // Every code unit up to 0x20 counts as blank, so NUL bytes and the space padding of a header's
    // model text are both removed.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20) {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= 0x20) {
        --last;
    }
    return text.mid(first, last - first);
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Rounds to the nearest whole number and pads to at least three digits, so 136.0 gives "136" and
// 5.4 gives "005".
QString ThreeDigits(double value) {
    return QStringLiteral("%1").arg(qRound(value), 3, 10, QLatin1Char('0'));
}

} // namespace

// Header layout: bytes 0–4 hold the model text, 5–7 the band digits read as hex pairs, 8–9 the
// year with its low byte first, and 10–13 the month, day, hour and minute. Every other byte stays
// 0xFF. The result is none when a band pair is not hex or a time field is not decimal.
std::optional<TFileHeader> EncodeFileHeader(const QString& modelText, const QString& timeText,
                                            const QString& bandDigits) {
    TFileHeader header;
    header.fill(0xFF);
    // Padding with spaces before cutting to five gives short text trailing blanks and cuts longer
    // text.
    const QString model = (modelText + QStringLiteral("        ")).left(5);
    for (int i = 0; i < 5; ++i) {
        // Only the low byte of each character is kept, so characters beyond Latin-1 do not survive
        // the round trip.
        header[std::size_t(i)] = std::uint8_t(model[i].unicode() & 0xFF);
    }
    for (int i = 0; i < 3; ++i) {
        // Band digits "136174" become the bytes 0x13, 0x61 and 0x74. The decoder turns these back
        // into the same text.
        const auto pair = HexToInt(bandDigits.mid(2 * i, 2));
        if (!pair) {
            return std::nullopt;
        }
        header[std::size_t(5 + i)] = std::uint8_t(*pair);
    }
    // Fields are taken by fixed position as in "yyyy-MM-dd HH:mm". The separators between them are
    // never checked.
    const auto year = Decimal(timeText.mid(0, 4));
    const auto month = Decimal(timeText.mid(5, 2));
    const auto day = Decimal(timeText.mid(8, 2));
    const auto hour = Decimal(timeText.mid(11, 2));
    const auto minute = Decimal(timeText.mid(14, 2));
    // A year above 0xFFFF cannot fit the two bytes it gets.
    if (!year || !month || !day || !hour || !minute || *year > 0xFFFF) {
        return std::nullopt;
    }
    const QString yearHex = QStringLiteral("%1").arg(*year, 4, 16, QLatin1Char('0'));
    // The year is written as four hex digits. For example, 4660 gives "1234", so byte 8 takes 0x34
    // and byte 9 takes 0x12.
    header[8] = *HexToByte(yearHex.mid(2, 2));
    header[9] = *HexToByte(yearHex.mid(0, 2));
    header[10] = std::uint8_t(*month);
    header[11] = std::uint8_t(*day);
    header[12] = std::uint8_t(*hour);
    header[13] = std::uint8_t(*minute);
    return header;
}

// Reverses EncodeFileHeader: each model byte becomes one character, and bytes 5–7 become six hex
// digits. A year that cannot be read becomes 0.
TDecodedHeader DecodeFileHeader(const std::uint8_t* header) {
    TDecodedHeader out;
    for (int i = 0; i < 5; ++i) {
        out.ModelText += QChar(char16_t(header[i]));
    }
    out.BandDigits = ByteHex(header[5]) + ByteHex(header[6]) + ByteHex(header[7]);
    const int year = HexToInt(ByteHex(header[9]) + ByteHex(header[8])).value_or(0);
    out.TimeText =
        QStringLiteral("%1-%2-%3 %4:%5")
            .arg(year)
            .arg(TwoDigits(header[10]), TwoDigits(header[11]), TwoDigits(header[12]), TwoDigits(header[13]));
    return out;
}

std::optional<QByteArray> DataFileBytes(const TRadioState& state, const QDateTime& time) {
    // The model text is "P" followed by the ident. DecodeDataFile skips that first character
    // before looking up the model.
    const auto header = EncodeFileHeader(QStringLiteral("P") + state.ModelIdent,
                                         time.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                         ThreeDigits(state.BandLow) + ThreeDigits(state.BandHigh));
    if (!header) {
        return std::nullopt;
    }
    QByteArray bytes(reinterpret_cast<const char*>(header->data()), qsizetype(header->size()));
    // The file is the header followed by the image from byte 16 on. The image's own first 16 bytes
    // are never written.
    bytes.append(reinterpret_cast<const char*>(state.RadioImage.data() + 16), ImageSize - 16);
    return bytes;
}

TFileResult SaveDataFile(const TRadioState& state, const QString& path) {
    const auto bytes = DataFileBytes(state, QDateTime::currentDateTime());
    if (!bytes) {
        return {TFileResult::WriteError,
                QStringLiteral("%1: the band edges cannot be written to a data file.").arg(Native(path))};
    }
    QString error;
    if (!WriteOutputFile(path, *bytes, &error)) {
        return {TFileResult::WriteError, QStringLiteral("Cannot write %1: %2").arg(Native(path), error)};
    }
    return {};
}

TFileResult LoadDataFile(const QString& path, TRadioState& state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {TFileResult::OpenError,
                QStringLiteral("Cannot open %1: %2").arg(Native(path), file.errorString())};
    }
    // Reads at most DataFileSize bytes. A short read without an error reaches DecodeDataFile,
    // which reports TooShort.
    const QByteArray bytes = file.read(DataFileSize);
    if (bytes.size() < DataFileSize && file.error() != QFileDevice::NoError) {
        return {TFileResult::OpenError,
                QStringLiteral("Cannot read %1: %2").arg(Native(path), file.errorString())};
    }
    return DecodeDataFile(bytes, path, state);
}

TFileResult DecodeDataFile(const QByteArray& bytes, const QString& path, TRadioState& state) {
    // Bytes beyond DataFileSize are ignored.
    if (bytes.size() < DataFileSize) {
        return {TFileResult::TooShort,
                QStringLiteral("%1 is not a data file: it holds %2 bytes instead of %3.")
                    .arg(Native(path))
                    .arg(bytes.size())
                    .arg(DataFileSize)};
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const TDecodedHeader header = DecodeFileHeader(data);

    const QString ident = TrimControl(header.ModelText.mid(1));
    if (!ModelCatalogue.FindByIdent(ident)) {
        return {TFileResult::ModelError, LanguageTexts.ModError};
    }
    // The band digits are hex text of bytes 5–7 and must also read as decimal. Bytes 0x13, 0x61,
    // 0x74 give 136 and 174, while a byte such as 0xA0 refuses the file.
    const auto low = Decimal(header.BandDigits.mid(0, 3));
    const auto high = Decimal(header.BandDigits.mid(3, 3));
    if (!low || !high) {
        return {TFileResult::BadBand,
                QStringLiteral("%1: the band digits \"%2\" of the file header are not numbers.")
                    .arg(Native(path), header.BandDigits)};
    }

    // Every check has already passed, so a refused file leaves `state` unchanged.
    state.BandLow = *low;
    state.BandHigh = *high;
    std::copy(data + 16, data + DataFileSize, state.RadioImage.begin() + 16);
    // Only bytes 0–7 of the header enter the image. Image bytes 8–15 keep their earlier values.
    std::copy(data, data + 8, state.RadioImage.begin());
    // This must follow the copies, because it reads the band code from the newly copied image.
    SelectModel(state, ModelCatalogue, BandList, state.RadioImage[ImageMap::BandCode], true);
    NormalizeSettings(state, BandList);
    return {};
}

TFileResult OpenDocument(TDocument& document, const QString& path) {
    // Loading into a copy leaves the document as it was when the file is refused.
    TRadioState state = document.State();
    const TFileResult result = LoadDataFile(path, state);
    if (result) {
        document.Replace(QString(), state, path, TDocument::TReplace::Fresh);
    }
    return result;
}

TFileResult SaveDocument(TDocument& document, const QString& path) {
    const TFileResult result = SaveDataFile(document.State(), path);
    if (result) {
        document.MarkSaved(path);
    }
    return result;
}

bool SaveBeforeDiscarding() {
    // Continues when nothing is modified or the user declines to save. After a Yes, the outcome of
    // the save decides, so a cancelled or failed save stops New or Open.
    if (!Document().Modified() ||
        LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.SaveProgram, Msg::YesNo) != Msg::Yes) {
        return true;
    }
    return FileSave(false);
}

void FileNew() {
    if (!SaveBeforeDiscarding()) {
        return;
    }
    TRadioState state = Document().State();
    ResetImage(state, BandList, QDateTime::currentDateTime());
    // An empty path means the first Save asks for a file name.
    Document().Replace(QString(), state, QString(), TDocument::TReplace::Fresh);
}

void FileOpen() {
    if (!SaveBeforeDiscarding()) {
        return;
    }
    const QString path = Prompter().OpenFileName(QString::fromLatin1(DataFileFilter));
    if (!path.isEmpty()) {
        FileOpenPath(path);
    }
}

bool FileOpenPath(const QString& path) {
    const TFileResult result = OpenDocument(Document(), path);
    switch (result.Status) {
    case TFileResult::Ok:
        break;
    case TFileResult::ModelError:
        // The data in memory stay, but they lose their file name, so a later Save asks where to
        // write.
        Document().ForgetFileName();
        LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.ModError, Msg::Information);
        break;
    default:
        // The data in memory still belong to their file; a later Save must not write them over
        // the file that failed to open.
        Prompter().ErrorMessage(result.Message);
        break;
    }
    return bool(result);
}

bool FileSave(bool saveAs) {
    TDocument& document = Document();
    // A plain Save with a known file name writes there without asking.
    if (!saveAs && !document.DataFileName().isEmpty()) {
        const TFileResult result = SaveDocument(document, document.DataFileName());
        if (!result) {
            Prompter().ErrorMessage(result.Message);
        }
        return bool(result);
    }
    QString path = Prompter().SaveFileName(QString::fromLatin1(DataFileFilter));
    if (path.isEmpty()) {
        // Cancelling Save As also drops the file name, so the next plain Save asks again.
        if (saveAs) {
            document.ForgetFileName();
        }
        return false;
    }
    // ".dat" is added only when the name has no suffix at all, so "list.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".dat");
    }
    const TFileResult result = SaveDocument(document, path);
    if (!result) {
        Prompter().ErrorMessage(result.Message);
    }
    return bool(result);
}
