// Pages, bands and cells of the printed report, placed in millimetres on the device.
#include "reportlayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

constexpr double MmPerInch = 25.4;
// The layout's font sizes and rule width are screen pixels of 1/96 inch.
constexpr double PointsPerPixel = 72.0 / 96.0;
constexpr double RuleWidthMm = MmPerInch / 96.0;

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
        const QString shown = metrics.elidedText(text, Qt::ElideRight, r.width());
        P.save();
        P.setClipRect(r);
        P.drawText(r, int(align | Qt::TextSingleLine), shown);
        P.restore();
    }

    void Rule(double x, double y, double length) {
        QPen pen(Qt::black);
        pen.setWidthF(RuleWidthMm * Sy);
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

void PaintPageHeader(TBandPainter& b, const TReportData& data) {
    const QFont plain = ReportSerifFont(13, false);
    const QFont bold = ReportSerifFont(13, true);
    const TMainRecord& h = data.Heading;
    b.Text({0, 0, 195, 11}, h.Title, ReportSerifFont(19, true), Qt::AlignCenter);
    b.Text({134, 11, 30, 5}, data.Built.toString(QStringLiteral("yyyy/MM/dd")), plain, Right);
    b.Text({165, 11, 25, 5}, data.Built.toString(QStringLiteral("HH:mm:ss")), plain, Left);
    b.Rule(0, 16, 195);
    const QString* fields[] = {&h.AField, &h.BField, &h.CField};
    const QString* values[] = {&h.AValue, &h.BValue, &h.CValue};
    for (int i = 0; i < 3; ++i) {
        b.Text({0, 18.0 + 5 * i, 66, 5}, *fields[i], bold, Right);
        b.Text({67, 18.0 + 5 * i, 113, 5}, *values[i], bold, Left);
    }
    b.Rule(0, 36, 196);
}

void PaintGroupHeader(TBandPainter& b, const TItemRecord& item) {
    b.Text({0, 1, 51, 5}, item.TypeName, ReportSerifFont(13, true), Left);
}

void PaintMasterData(TBandPainter& b, const TItemRecord& item) {
    const QFont font = ReportSerifFont(13, false);
    b.Text({5, 0, 44, 7}, item.AField, font, Left);
    b.Text({49, 0, 43, 7}, QStringLiteral("  ") + item.AValue, font, Left);
    b.Text({94, 0, 48, 7}, item.BField, font, Left);
    b.Text({143, 0, 52, 7}, item.BValue, font, Left);
}

void PaintPageFooter(TBandPainter& b, int pageNumber) {
    b.Text({80, 1, 20, 5}, QString::number(pageNumber), ReportPageNumberFont(),
           Qt::AlignHCenter | Qt::AlignTop);
}

// The height between page header and page footer on the device's pages.
double BandArea(const QPagedPaintDevice& device) {
    return device.pageLayout().paintRect(QPageLayout::Millimeter).height() - ReportBand::PageHeader -
           ReportBand::PageFooter;
}

} // namespace

TReportData ReportData(const TMainTable& main, const TItemTable& items, const QDateTime& built) {
    return {main.isEmpty() ? TMainRecord() : main.first(), items, built};
}

QPageLayout ReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 2, 10, 10),
                       QPageLayout::Millimeter);
}

QList<TReportPage> PaginateReport(const TItemTable& items, double bandAreaMm) {
    QList<TReportPage> pages(1);
    double used = 0;
    auto place = [&](TReportBand band, double height, bool newPage) {
        // A band taller than the whole area still gets a page of its own rather than none.
        if (!pages.last().isEmpty() && (newPage || used + height > bandAreaMm + 1e-6)) {
            pages.append(TReportPage());
            used = 0;
        }
        pages.last().append(band);
        used += height;
    };
    for (int i = 0; i < items.size(); ++i) {
        if (i == 0 || items[i].TypeID != items[i - 1].TypeID) {
            place({true, i}, ReportBand::GroupHeader, i > 0);
        }
        place({false, i}, ReportBand::MasterData, false);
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

int ReportPageCount(const QPagedPaintDevice& device, const TItemTable& items) {
    return int(PaginateReport(items, BandArea(device)).size());
}

bool PaintReport(QPagedPaintDevice& device, const TReportData& data, const QPageRanges& ranges) {
    const QList<TReportPage> pages = PaginateReport(data.Items, BandArea(device));
    const double footerTop =
        device.pageLayout().paintRect(QPageLayout::Millimeter).height() - ReportBand::PageFooter;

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
        PaintPageHeader(b, data);
        b.Top = ReportBand::PageHeader;
        for (const TReportBand& band : pages[n - 1]) {
            const TItemRecord& item = data.Items[band.Item];
            if (band.GroupHeader) {
                PaintGroupHeader(b, item);
                b.Top += ReportBand::GroupHeader;
            } else {
                PaintMasterData(b, item);
                b.Top += ReportBand::MasterData;
            }
        }
        b.Top = footerTop;
        PaintPageFooter(b, n);
    }
    return painter.end();
}
