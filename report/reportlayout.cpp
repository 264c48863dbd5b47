// Pages, bands and cells of the printed report, placed in millimetres on the device.
#include "reportlayout.h"

#include "reportrows.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <numeric>

namespace {

constexpr double MmPerInch = 25.4;
// The layout's font sizes and rule width are screen pixels of 1/96 inch.
constexpr double PointsPerPixel = 72.0 / 96.0;
constexpr double RuleWidthMm = MmPerInch / 96.0;

// The width the page header was designed for; a wider page moves its right-hand cells along.
constexpr double HeaderWidth = 195;

// The compact layout: blank space between sections, the least height of a line, the space on
// either side of a table cell's text, the space between a setting's caption and its value.
constexpr double SectionGap = 3;
constexpr double MinLine = 4.8;
constexpr double CellPadding = 1.5;
constexpr double CaptionGap = 4;

// A cell of the layout: position and size in millimetres from its band's top left corner.
struct TCell {
    double X, Y, W, H;
};

// Paints cells of a band in millimetres onto the device's pixels.
class TBandPainter {
public:
    TBandPainter(QPainter& painter, const QPaintDevice& device)
        : P(painter), Sx(device.logicalDpiX() / MmPerInch), Sy(device.logicalDpiY() / MmPerInch) {}

    double Top = 0; // of the current band, in millimetres from the top of the paint area

    // One line of text, cut with an ellipsis where it is wider than the cell, never beyond it.
    void Text(const TCell& c, const QString& text, const QFont& font, Qt::Alignment align) {
        if (text.isEmpty()) {
            return;
        }
        P.setFont(font);
        const QRectF r = Rect(c);
        const QFontMetricsF metrics(P.font(), P.device());
        // A text as wide as its cell, to the rounding of a device pixel, is shown whole.
        const QString shown = metrics.horizontalAdvance(text) <= r.width() + 1
                                  ? text
                                  : metrics.elidedText(text, Qt::ElideRight, r.width());
        P.save();
        P.setClipRect(r);
        P.drawText(r, int(align | Qt::TextSingleLine), shown);
        P.restore();
    }

    void Rule(double x, double y, double length, const QColor& color = Qt::black,
              double widthMm = RuleWidthMm) {
        QPen pen(color);
        pen.setWidthF(widthMm * Sy);
        pen.setCapStyle(Qt::FlatCap);
        P.setPen(pen);
        P.drawLine(QPointF(x * Sx, (Top + y) * Sy), QPointF((x + length) * Sx, (Top + y) * Sy));
        P.setPen(Qt::black);
    }

private:
    QRectF Rect(const TCell& c) const { return {c.X * Sx, (Top + c.Y) * Sy, c.W * Sx, c.H * Sy}; }

    QPainter& P;
    double Sx;
    double Sy;
};

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// How much wider than the designed portrait page a page of `width` is.
double ExtraWidth(double width) {
    return std::max(0.0, width - ReportPageLayout().paintRect(QPageLayout::Millimeter).width());
}

// The page header on a page `width` wide: the title centred, date and time at the right, the
// heading lines about the middle, as designed for a portrait page.
void PaintPageHeader(TBandPainter& b, const TReportData& data, double width) {
    const double dx = ExtraWidth(width);
    const QFont plain = ReportSerifFont(13, false);
    const QFont bold = ReportSerifFont(13, true);
    const TMainRecord& h = data.Heading;
    b.Text({0, 0, HeaderWidth + dx, 11}, h.Title, ReportSerifFont(19, true), Qt::AlignCenter);
    b.Text({134 + dx, 11, 30, 5}, data.Built.toString(QStringLiteral("yyyy/MM/dd")), plain, Right);
    b.Text({165 + dx, 11, 25, 5}, data.Built.toString(QStringLiteral("HH:mm:ss")), plain, Left);
    b.Rule(0, 16, HeaderWidth + dx);
    const QString* fields[] = {&h.AField, &h.BField, &h.CField};
    const QString* values[] = {&h.AValue, &h.BValue, &h.CValue};
    for (int i = 0; i < 3; ++i) {
        b.Text({dx / 2, 18.0 + 5 * i, 66, 5}, *fields[i], bold, Right);
        b.Text({67 + dx / 2, 18.0 + 5 * i, 113, 5}, *values[i], bold, Left);
    }
    b.Rule(0, 36, HeaderWidth + 1 + dx);
}

void PaintGroupHeader(TBandPainter& b, const QString& title) {
    b.Text({0, 1, 51, 5}, title, ReportSerifFont(13, true), Left);
}

// `widen`: how much further right the value stands, in a section of single pairs whose captions
// are wider than their designed cell.
void PaintMasterData(TBandPainter& b, const TItemRecord& item, double widen) {
    const QFont font = ReportSerifFont(13, false);
    b.Text({5, 0, 44 + widen, 7}, item.AField, font, Left);
    b.Text({49 + widen, 0, 43, 7}, QStringLiteral("  ") + item.AValue, font, Left);
    b.Text({94, 0, 48, 7}, item.BField, font, Left);
    b.Text({143, 0, 52, 7}, item.BValue, font, Left);
}

void PaintPageFooter(TBandPainter& b, int pageNumber, double width) {
    b.Text({80 + ExtraWidth(width) / 2, 1, 20, 5}, QString::number(pageNumber), ReportPageNumberFont(),
           Qt::AlignHCenter | Qt::AlignTop);
}

// The height between page header and page footer on pages of `layout`.
double BandArea(const QPageLayout& layout) {
    return layout.paintRect(QPageLayout::Millimeter).height() - ReportBand::PageHeader -
           ReportBand::PageFooter;
}

// The width of a text in millimetres, measured at the resolution of the PDF writer so that
// hinting at screen sizes does not count.
double TextWidth(const QString& text, const QFont& font) {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(1200 / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return QFontMetricsF(font, &device).horizontalAdvance(text) * MmPerInch / device.logicalDpiX();
}

// For each item of the detailed layout, how far its value moves right: in a section whose lines
// have no second pair (the function settings), as far as the section's widest caption needs, so
// that a long caption of a language file is not cut while there is room beside it.
QList<double> Widening(const TItemTable& items) {
    QList<double> widen(items.size(), 0.0);
    const QFont font = ReportSerifFont(13, false);
    for (qsizetype first = 0; first < items.size();) {
        qsizetype end = first;
        double widest = 0;
        bool singles = true;
        for (; end < items.size() && items[end].TypeID == items[first].TypeID; ++end) {
            widest = std::max(widest, TextWidth(items[end].AField, font));
            singles = singles && items[end].BField.isEmpty() && items[end].BValue.isEmpty();
        }
        // The designed caption cell is 44 mm; the value may go as far as the second pair's.
        const double by = singles ? std::clamp(widest + CaptionGap - 44, 0.0, 45.0) : 0.0;
        std::fill(widen.begin() + first, widen.begin() + end, by);
        first = end;
    }
    return widen;
}

// A section of the compact layout: the title and the caption and value of each setting.
struct TSettingsSection {
    QString Title;
    QList<const TItemRecord*> Lines;
};

// Every section of the items but the channels', whose lines the table shows instead.
QList<TSettingsSection> SettingsSections(const TItemTable& items) {
    QList<TSettingsSection> sections;
    for (int i = 0; i < items.size(); ++i) {
        const TItemRecord& item = items[i];
        if (item.TypeID == ReportSection::Channels) {
            continue;
        }
        if (i == 0 || items[i - 1].TypeID != item.TypeID) {
            sections.append({item.TypeName, {}});
        }
        sections.last().Lines.append(&item);
    }
    return sections;
}

int Halves(qsizetype lines) {
    return int((lines + 1) / 2);
}

// Where the compact layout puts things on a page of a given paper.
struct TCompactPlan {
    QPageLayout Page;
    double Width = 0;        // of the paint area
    double Line = 0;         // height of a setting's line and of a table row
    QList<double> Columns;   // widths of the table's columns
    QList<double> Contents;  // widths of the widest cell text of each column, titles aside
    double NaturalWidth = 0; // what the table needs to show every text whole
    bool Fits = false;       // every text whole, every line at least MinLine high
};

TCompactPlan PlanCompact(const TReportData& data, const QPageLayout& page) {
    TCompactPlan plan;
    plan.Page = page;
    plan.Width = plan.Page.paintRect(QPageLayout::Millimeter).width();

    const TReportTable& table = data.Channels;
    const QFont plain = ReportSerifFont(13, false);
    const QFont bold = ReportSerifFont(13, true);
    QList<double> natural;
    for (qsizetype c = 0; c < table.Titles.size(); ++c) {
        double widest = 0;
        for (const QStringList& row : table.Rows) {
            widest = std::max(widest, TextWidth(row.value(c), plain));
        }
        plan.Contents.append(widest);
        natural.append(std::max(widest, TextWidth(table.Titles[c], bold)) + 2 * CellPadding);
    }
    plan.NaturalWidth = std::accumulate(natural.begin(), natural.end(), 0.0);

    // The columns share the width out as the channel table does, each at least as wide as its
    // texts need; a table too wide even so shrinks evenly, and its longest texts are cut.
    const double spare = plan.Width - plan.NaturalWidth;
    if (spare < 0) {
        for (double w : natural) {
            plan.Columns.append(w * plan.Width / plan.NaturalWidth);
        }
    } else {
        plan.Columns = natural;
        QList<bool> atNatural(natural.size(), false);
        for (bool settled = false; !settled;) {
            // The width the other columns leave, shared by the designed widths of the rest; a
            // column whose share is less than it needs keeps what it needs, and the rest share anew.
            double room = plan.Width;
            double weights = 0;
            for (qsizetype c = 0; c < natural.size(); ++c) {
                atNatural[c] ? room -= natural[c] : weights += std::max(1, table.Widths.value(c, 1));
            }
            settled = true;
            for (qsizetype c = 0; c < natural.size(); ++c) {
                if (!atNatural[c]) {
                    plan.Columns[c] = room * std::max(1, table.Widths.value(c, 1)) / weights;
                    if (plan.Columns[c] < natural[c]) {
                        atNatural[c] = true;
                        plan.Columns[c] = natural[c];
                        settled = false;
                    }
                }
            }
        }
    }

    // The lines share what the titles and gaps leave of the band area, up to the designed height.
    const QList<TSettingsSection> sections = SettingsSections(data.Items);
    double fixed = SectionGap; // above the page footer
    int lines = 0;
    for (const TSettingsSection& s : sections) {
        fixed += ReportBand::GroupHeader + SectionGap;
        lines += Halves(s.Lines.size());
    }
    if (!table.Titles.isEmpty()) {
        fixed += ReportBand::GroupHeader;
        lines += 1 + int(table.Rows.size()); // the row of titles and the rows
    }
    plan.Line = lines > 0 ? std::min(ReportBand::MasterData, (BandArea(plan.Page) - fixed) / lines)
                          : ReportBand::MasterData;
    plan.Fits = spare >= 0 && plan.Line >= MinLine;
    return plan;
}

// Portrait as designed where everything fits on it, else landscape, where the table has more room.
QPageLayout CompactPage(const TReportData& data) {
    QPageLayout page = ReportPageLayout();
    if (!PlanCompact(data, page).Fits) {
        page.setOrientation(QPageLayout::Landscape);
    }
    return page;
}

void PaintSettingsSection(TBandPainter& b, const TSettingsSection& section, const TCompactPlan& plan) {
    PaintGroupHeader(b, section.Title);
    b.Top += ReportBand::GroupHeader;

    const QFont font = ReportSerifFont(13, false);
    const double indent = 5;
    const double column = (plan.Width - indent) / 2;
    double captions = 0;
    for (const TItemRecord* line : section.Lines) {
        captions = std::max(captions, TextWidth(line->AField, font));
    }
    // The values line up after the longest caption, which may take up to two thirds of a column.
    const double captionWidth = std::min(captions + CaptionGap, column * 2 / 3);
    const int rows = Halves(section.Lines.size());
    for (int i = 0; i < section.Lines.size(); ++i) {
        const TItemRecord& line = *section.Lines[i];
        const double x = indent + (i < rows ? 0 : column);
        const double y = (i % rows) * plan.Line;
        b.Text({x, y, captionWidth - CaptionGap / 2, plan.Line}, line.AField, font, Left);
        b.Text({x + captionWidth, y, column - captionWidth - CaptionGap, plan.Line}, line.AValue, font, Left);
    }
    b.Top += rows * plan.Line + SectionGap;
}

void PaintTable(TBandPainter& b, const TReportTable& table, const TCompactPlan& plan) {
    PaintGroupHeader(b, table.Title);
    b.Top += ReportBand::GroupHeader;

    const QFont plain = ReportSerifFont(13, false);
    const QFont bold = ReportSerifFont(13, true);
    auto row = [&](const QStringList& texts, const QFont& font, bool titles) {
        double x = 0;
        for (qsizetype c = 0; c < plan.Columns.size(); ++c) {
            const double w = plan.Columns[c];
            // The titles are centred, as in the channel table's title row. The texts of a column
            // keep the column's alignment among themselves, as a block under its title.
            const Qt::Alignment align = titles ? Qt::AlignHCenter : table.Aligns.value(c, Qt::AlignLeft);
            // A little over the widest text, which the device may measure a hair wider.
            const double block =
                titles ? w - 2 * CellPadding : std::min(plan.Contents[c] + CellPadding, w - 2 * CellPadding);
            b.Text({x + (w - block) / 2, 0, block, plan.Line}, texts.value(c), font,
                   align | Qt::AlignVCenter);
            x += w;
        }
    };
    b.Rule(0, 0, plan.Width);
    row(table.Titles, bold, true);
    b.Top += plan.Line;
    b.Rule(0, 0, plan.Width);
    for (qsizetype r = 0; r < table.Rows.size(); ++r) {
        row(table.Rows[r], plain, false);
        b.Top += plan.Line;
        if (r + 1 < table.Rows.size()) {
            b.Rule(0, 0, plan.Width, Qt::gray, RuleWidthMm / 2);
        }
    }
    b.Rule(0, 0, plan.Width);
}

void PaintCompactPage(TBandPainter& b, const TReportData& data, const TCompactPlan& plan) {
    for (const TSettingsSection& section : SettingsSections(data.Items)) {
        PaintSettingsSection(b, section, plan);
    }
    if (!data.Channels.Titles.isEmpty()) {
        PaintTable(b, data.Channels, plan);
    }
}

} // namespace

TReportData ReportData(const TMainTable& main, const TItemTable& items, const QDateTime& built) {
    return {main.isEmpty() ? TMainRecord() : main.first(), items, built, {}};
}

QPageLayout ReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 2, 10, 10),
                       QPageLayout::Millimeter);
}

QPageLayout ReportPageLayout(const TReportData& data, TReportLayout layout) {
    return layout == TReportLayout::Compact ? CompactPage(data) : ReportPageLayout();
}

QList<TReportPage> PaginateReport(const TItemTable& items, double bandAreaMm) {
    QList<TReportPage> pages(1);
    double used = 0;
    auto fits = [&](double height) { return used + height <= bandAreaMm + 1e-6; };
    for (int i = 0; i < items.size();) {
        const int length = ReportBlockLength(items, i);
        const bool startsGroup = i == 0 || items[i].TypeID != items[i - 1].TypeID;
        const double header = startsGroup ? ReportBand::GroupHeader : 0;
        const double height = header + length * ReportBand::MasterData;
        if (!pages.last().isEmpty() && ((startsGroup && i > 0) || !fits(height))) {
            pages.append(TReportPage());
            used = 0;
        }
        if (startsGroup) {
            pages.last().append({true, i});
            used += header;
        }
        // A block taller than a whole page breaks where the page is full; a band taller than the
        // whole area still gets a page of its own rather than none.
        for (int k = i; k < i + length; ++k) {
            if (!pages.last().isEmpty() && !fits(ReportBand::MasterData)) {
                pages.append(TReportPage());
                used = 0;
            }
            pages.last().append({false, k});
            used += ReportBand::MasterData;
        }
        i += length;
    }
    return pages;
}

QFont ReportSerifFont(double pixels, bool bold) {
    QFont font;
    // 宋体 is SimSun on Windows; elsewhere the nearest Chinese serif face that is installed.
    font.setFamilies({QStringLiteral("SimSun"), QString::fromUtf8("宋体"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                      QStringLiteral("Songti SC"), QStringLiteral("STSong"), QStringLiteral("AR PL UMing CN"),
                      QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    // Plain glyphs, no ligatures: the PDF's text then copies and searches as it reads.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(pixels * PointsPerPixel);
    font.setBold(bold);
    return font;
}

QFont ReportPageNumberFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(13 * PointsPerPixel);
    font.setBold(true);
    return font;
}

int ReportPageCount(const QPagedPaintDevice& device, const TReportData& data, TReportLayout layout) {
    if (layout == TReportLayout::Compact) {
        return 1;
    }
    return int(PaginateReport(data.Items, BandArea(device.pageLayout())).size());
}

bool PaintReport(QPagedPaintDevice& device, const TReportData& data, TReportLayout layout,
                 const QPageRanges& ranges) {
    const QPageLayout page = device.pageLayout();
    const QList<TReportPage> pages = layout == TReportLayout::Detailed
                                         ? PaginateReport(data.Items, BandArea(page))
                                         : QList<TReportPage>(1);
    const QList<double> widen = Widening(data.Items);
    const QRectF paintArea = page.paintRect(QPageLayout::Millimeter);
    const double footerTop = paintArea.height() - ReportBand::PageFooter;
    // The compact page as planned for the paper it is drawn on, whatever the printer's is.
    const TCompactPlan plan = layout == TReportLayout::Compact ? PlanCompact(data, page) : TCompactPlan();

    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    painter.setPen(Qt::black);
    TBandPainter b(painter, device);
    bool first = true;
    for (int n = 1; n <= pages.size(); ++n) {
        if (!ranges.isEmpty() && !ranges.contains(n)) {
            continue;
        }
        if (!first && !device.newPage()) {
            return false;
        }
        first = false;
        b.Top = 0;
        PaintPageHeader(b, data, paintArea.width());
        b.Top = ReportBand::PageHeader;
        if (layout == TReportLayout::Compact) {
            PaintCompactPage(b, data, plan);
        }
        for (const TReportBand& band : pages[n - 1]) {
            const TItemRecord& item = data.Items[band.Item];
            if (band.GroupHeader) {
                PaintGroupHeader(b, item.TypeName);
                b.Top += ReportBand::GroupHeader;
            } else {
                PaintMasterData(b, item, widen[band.Item]);
                b.Top += ReportBand::MasterData;
            }
        }
        b.Top = footerTop;
        PaintPageFooter(b, n, paintArea.width());
    }
    return painter.end();
}
