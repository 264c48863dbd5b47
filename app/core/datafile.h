// Data files (".dat"): the 16-byte header, saving and opening, and the New, Open and Save commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

constexpr int DataFileSize = 448;
using TFileHeader = std::array<std::uint8_t, 16>;

// The filter of the open and save dialogs.
extern const char* const DataFileFilter;

// Path of the current data file; empty for data without a file.
extern QString DataFileName;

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

// Writes the current image to `path` through a temporary file, so a failure leaves any old file
// intact. Clears Modified on success.
TFileResult SaveDataFile(const QString& path);

// Reads `path` into the image and makes the model and band it names current. On any failure the
// image, the model, the band and Modified stay as they were.
TFileResult LoadDataFile(const QString& path);

// The file commands of the main window (tags 1, 2, 3 and 4).
void FileNew();
void FileOpen();
// Returns true when the data were written.
bool FileSave(bool saveAs);

// After a completed read from the radio: the data have no file, and every view shows them.
// Modified stays as the read set it.
void AfterRadioRead();
