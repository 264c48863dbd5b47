// The report's rows, from the image and the texts of the current language.
#pragma once

#include "reportlayout.h"

#include "app/core/fieldtexts.h"
#include "app/core/reportdata.h"

struct TRadioState;
class TfMaindb;

// Sections of the item table, by TypeID.
namespace ReportSection {
constexpr int Functions = 9;
constexpr int Channels = 8;
} // namespace ReportSection

// The lines of one channel in the channel section: its number, then five pairs of columns.
constexpr int ChannelReportLines = 6;

// The heading record: `title`, then the model, the band and the serial number of `state`
// under the radio information window's captions.
TMainRecord ReportHeading(const QString& title, const TRadioState& state, const TInfoTexts& texts);

// The function settings section: the lists the window shows, in its order, then Clew Voice, the two
// voltage switches and VOX Function (On or Off), the VOX level and VOX Inhibit OnReceive (On or
// Off): every setting the window shows.
TItemTable FunctionReportRows(const TRadioImage& image, const TFunctionTexts& texts);

// The channel section: a record with the section title alone, then six for each of the first
// `channelCount` channels in use: the number under the number column's title, then the columns two
// by two.
TItemTable ChannelReportRows(const TRadioImage& image, int channelCount, const TChannelTexts& texts,
                             const QString& title);

// How many items from `first` on print together on one page: the lines of a channel; a line of
// any other kind alone. Counted from the start of a section, block after block.
int ReportBlockLength(const TItemTable& items, int first);

// The compact layout's table of the channels: the channel table's titles, widths and alignments,
// and a row for each of the first `channelCount` channels, with the number alone where the
// channel is empty.
TReportTable ChannelReportTable(const TRadioImage& image, int channelCount, const TChannelTexts& texts,
                                const QString& title);

// Empties the item table and then the heading table of `db`, and refills them from ALL in the
// current language: the heading, the function settings, the channels.
void CollectReportRows(TfMaindb& db);
// CollectReportRows, then the report over the refilled tables with the channel table of the image,
// built at `built`: what Print, Print Preview and the command line draw.
TReportData CollectReport(TfMaindb& db, const QDateTime& built = QDateTime::currentDateTime());
