// Data files (".dat"): the 16-byte header, saving and opening, and the New, Open and Save commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

constexpr int DataFileSize = 448;
using TFileHeader = std::array<std::uint8_t, 16>;

// The filter of the open and save dialogs.
extern const char* const DataFileFilter;

// Builds the header from "P" + identification, "yyyy-MM-dd HH:mm" and six band digits. None when
// the band digits or the time fields are not numbers.
std::optional<TFileHeader> EncodeFileHeader(const QString& modelText, const QString& timeText,
                                            const QString& bandDigits);

struct TDecodedHeader {
    QString ModelText;  // bytes 0..4, one character per byte
    QString BandDigits; // bytes 5..7 as six hexadecimal digits
    QString TimeText;   // "Y-MM-DD hh:mm"
};
TDecodedHeader DecodeFileHeader(const std::uint8_t* header);

struct TFileResult {
    enum Code { Ok, ModelError, OpenError, TooShort, BadBand, WriteError };
    Code Status = Ok;
    QString Message; // one line for the user, naming the file where one is involved
    explicit operator bool() const { return Status == Ok; }
};

struct TRadioState;
class TDocument;

// The 448 bytes of the data file of `state`: a header of its model, band and `time`, then image
// offsets 16..447. None when the band edges cannot be written.
std::optional<QByteArray> DataFileBytes(const TRadioState& state, const QDateTime& time);

// Writes the image of `state` to `path`, with a header of its model and band and the time of
// saving, as WriteOutputFile does: a failure leaves any old file intact, a device stays a device.
TFileResult SaveDataFile(const TRadioState& state, const QString& path);

// Reads `path` into `state`: image offsets 16..447 and 0..7, then the model and band of the band
// code, the settings normalised. On any failure `state` stays as it was.
TFileResult LoadDataFile(const QString& path, TRadioState& state);
// The same from the bytes of a file; `path` only names the file in messages.
TFileResult DecodeDataFile(const QByteArray& bytes, const QString& path, TRadioState& state);

// Opens `path` as the document's new data: a fresh history, nothing modified.
TFileResult OpenDocument(TDocument& document, const QString& path);
// Saves the document to `path`, which becomes its data file.
TFileResult SaveDocument(TDocument& document, const QString& path);

// Before New, Open, a model change or closing throws the data away: when they are modified, asks
// "SaveProgram" and saves on Yes. True when the command may go on: No, or Yes and a save that
// succeeded. False after a cancelled or failed save: everything stays as it was.
bool SaveBeforeDiscarding();

// The file commands of the main window (tags 1, 2, 3 and 4).
void FileNew();
void FileOpen();
// Opens `path` as Open does once the file is chosen (also a file named at start), with its
// messages; true when the file is open.
bool FileOpenPath(const QString& path);
// Returns true when the data were written.
bool FileSave(bool saveAs);
