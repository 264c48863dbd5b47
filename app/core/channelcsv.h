// Channel lists as CSV, this program's own columns and CHIRP's: reading, checking, writing.
#pragma once

#include "model/channelops.h"

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TRadioState;

// A CSV file as rows of fields, read leniently: a UTF-8 byte-order mark, CRLF or LF line ends,
// fields in quotes with commas, quotes doubled and line breaks inside, a tab instead of the comma
// when the first line holds tabs and no commas (what a spreadsheet puts on the clipboard).
struct TCsvTable {
    QList<QStringList> Rows;
    QList<int> Lines; // the file line each row begins on, from 1
};
TCsvTable ParseCsv(const QString& text);
// One line of fields, quoted where a field needs it.
QString CsvLine(const QStringList& fields, QChar separator = u',');

enum class TCsvFormat { Quellor, Chirp };
// The format a header names: ours starts with "Channel" and "RX Frequency", CHIRP's has
// "Location" and "Frequency". None for anything else.
std::optional<TCsvFormat> FormatOfHeader(const QStringList& header);

// The header of this program's own CSV, in English.
QStringList QuellorCsvHeader();
// The full header CHIRP writes.
QStringList ChirpCsvHeader();

// One channel as a row gives it. Unset fields are fields the row does not carry: the channel
// keeps what it has, or a new channel's defaults.
struct TChannelRow {
    QString Name;                  // how messages name the row: its Location or Channel, else its line
    int Channel = 0;               // the channel the row names; 0 when it names none
    bool Clear = false;            // this program's CSV: no receive frequency, the channel is emptied
    double Rx = 0.0;               // MHz
    std::optional<double> Tx;      // MHz; none: receive-only
    std::optional<QString> RxTone; // tone text, empty for none
    std::optional<QString> TxTone;
    std::optional<int> HighPower; // bit values, as the record holds them
    std::optional<int> NarrowBand;
    std::optional<int> ScanAddOff;
    std::optional<int> CompanderOff;
    std::optional<int> ScramblerOff;
    std::optional<int> BusyLockOff;
    QString Refused;      // why the row cannot be taken, naming the column; empty when it can
    QStringList Warnings; // values the file gave that were kept with a change
};

// The rows of a table under its header. `header` false: the rows carry no header line and stand
// in this program's columns, in order.
QList<TChannelRow> ChannelRows(const TCsvTable& table, bool header = true);

// What an import did.
struct TImportReport {
    QList<int> Channels;                     // the channels written, in the order of the rows
    QList<QPair<QString, QString>> Refused;  // row name, reason
    QList<QPair<QString, QString>> Warnings; // row name, what was kept with a change
};

// Writes the rows into `state`'s image, each into the channel it names, or into consecutive
// channels from `firstChannel` when that is not 0, with the checks of typing: a frequency outside
// the model's range refuses its row, one outside the band is kept with a warning, one off the
// raster is snapped with a warning; a tone outside the radio's tables refuses its row. Channels no
// row names keep what they have.
void ApplyChannelRows(TRadioState& state, const QList<TChannelRow>& rows, TImportReport& report,
                      int firstChannel = 0);

// The texts a table shows for its choices besides the English ones, which a paste also takes.
struct TShownChoices {
    QStringList Power; // index = HighPower bit
    QStringList Width; // index = NarrowBand bit
    QStringList YesNo; // index = the inverted option bit
    QString NoTone;
};

// What a paste did, or why it did nothing.
struct TPasteResult {
    bool Done = false;
    QString Refused;       // names the row and the column; nothing was changed
    QStringList Warnings;  // values kept with a change, for one summary
    TChannelList Channels; // the channels written
};

// Pastes clipboard text into `state` as typing would, all or nothing. Rows of channels (with this
// program's or CHIRP's header, or in this program's columns without one) fill consecutive
// channels from `channel`. Otherwise the text is a block of cells laid from (`channel`,
// `column`), columns counted as in this program's CSV; a single value goes into every cell of
// `cells` (channel, column) when those lie in one column.
TPasteResult PasteChannels(TRadioState& state, const QString& text, int channel, int column,
                           const QList<QPair<int, int>>& cells, const TShownChoices& shown);

// The filter of the CSV file dialogs: this program's CSV first, then CHIRP's.
extern const char* const CsvFileFilter;

// Reads a CSV file (this program's or CHIRP's, as its header tells) into `state`. False, with
// `error` naming the file, when it cannot be read; refused rows are in the report.
bool ImportCsvFile(const QString& path, TRadioState& state, TImportReport& report, QString& error);
// What an import did, for the user: channels imported, rows refused with their reasons, warnings.
QString ImportSummary(const TImportReport& report);

// The stock channel sets shipped with the program (CHIRP CSV files), by file name.
QStringList StockChannelSets();

// File > Import > From CSV (an empty `path` asks for the file) and the stock sets: the rows the
// file names go into the document as one step, then a summary.
void FileImportCsv(const QString& path = QString());
// File > Export to CSV: the format of the filter the user chooses.
void FileExportCsv();

// The channels of `state` as CSV with English texts and a full stop for decimals: this program's
// columns (every channel, LF line ends) or CHIRP's (the channels in use, CRLF). `warnings` gets a
// line for each tone CHIRP cannot express, which is left out.
QString ChannelsCsv(const TRadioState& state, TCsvFormat format, QStringList* warnings = nullptr);
// The same for a few channels, as the clipboard takes them: this program's columns, separated by
// tabs, with the header line.
QString ChannelsTsv(const TRadioState& state, const TChannelList& channels);
