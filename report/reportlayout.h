// The page layouts of the printed report, drawn onto any paged device: a PDF writer, a printer.
#pragma once

#include "app/core/reportdata.h"

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QPageRanges>
#include <QStringList>

class QFont;
class QPagedPaintDevice;

// The two layouts: the designed one (a page for each section, the channels six lines each), and
// one page with the function settings in two columns and a table of the channels.
enum class TReportLayout { Detailed, Compact };

// A table for the compact layout: its title, the columns with their relative widths and
// horizontal alignments, the rows of cell texts.
struct TReportTable {
    QString Title;
    QStringList Titles;
    QList<int> Widths;
    QList<Qt::Alignment> Aligns;
    QList<QStringList> Rows;
};

// One build of the report: the heading of every page, the item rows, the time of building, and
// the table of the channels that the compact layout shows instead of their item rows.
struct TReportData {
    TMainRecord Heading;
    TItemTable Items;
    QDateTime Built;
    TReportTable Channels;
};

// The report over the two tables: the first heading record (an empty heading when there is none).
TReportData ReportData(const TMainTable& main, const TItemTable& items,
                       const QDateTime& built = QDateTime::currentDateTime());

// Heights of the bands, in millimetres.
namespace ReportBand {
constexpr double PageHeader = 37;
constexpr double GroupHeader = 7;
constexpr double MasterData = 7;
constexpr double PageFooter = 6;
} // namespace ReportBand

// A band below the page header: the title of the group of an item, or the item's own line.
struct TReportBand {
    bool GroupHeader = false;
    int Item = 0; // index into the items
    bool operator==(const TReportBand&) const = default;
};
using TReportPage = QList<TReportBand>;

// Letter, portrait, margins left 10, right 10, top 2, bottom 10 mm: the detailed layout's paper.
QPageLayout ReportPageLayout();
// The paper of a layout for `data`: the compact layout turns the page to landscape when its
// channel table does not fit across a portrait page.
QPageLayout ReportPageLayout(const TReportData& data, TReportLayout layout);

// The detailed layout's pages, whose band area (between page header and page footer) is
// `bandAreaMm` high. A group begins with its header wherever TypeID differs from the item before,
// and a group other than the first begins a new page. The lines of a channel stay on one page,
// and a group's header with its first line; a page breaks between them only when they would not
// fit on a page of their own. There is always at least one page.
QList<TReportPage> PaginateReport(const TItemTable& items, double bandAreaMm);

// The number of pages the report takes in `layout` on `device` with its current page layout.
int ReportPageCount(const QPagedPaintDevice& device, const TReportData& data,
                    TReportLayout layout = TReportLayout::Detailed);

// The report's fonts: its Chinese serif face (宋体 where installed) and, for the page number, Arial
// or a look-alike; `pixels` are screen pixels at 96 dpi, as the layout gives them.
QFont ReportSerifFont(double pixels, bool bold);
QFont ReportPageNumberFont();

// Draws the pages of `layout` onto `device`, whose page layout the caller has set (normally
// ReportPageLayout(data, layout)): every page, or those of `ranges` when it is not empty (the
// pages a user chose to print). Returns false when the device cannot be painted on.
bool PaintReport(QPagedPaintDevice& device, const TReportData& data,
                 TReportLayout layout = TReportLayout::Detailed, const QPageRanges& ranges = {});
