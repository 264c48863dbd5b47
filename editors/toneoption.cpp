// The tone picker.
#include "toneoption.h"

#include "app/widgets/formtexts.h"

#include "model/tones.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Row 0 of a tone column carries this marker: only those columns return a pick.
constexpr int ToneColumnRole = Qt::UserRole + 1;

// Blank entries written after the CTCSS list and after the DCS list in lbValue. FillCtcss counts
// them into the CTCSS slots and FillDcs skips past them, so the first DCS entry sits at
// CtcssTable().size() + 3.
constexpr int EmptyEntries = 3;

// The three dash-separated parts of one lbValue entry. FillCtcss shows all three in a group's
// columns; FillDcs shows only First and Second.
struct TParts {
    QString First, Second, Third;
};

// "01-67.0-XZ" gives 01, 67.0, XZ; "1-D023" gives 1, D023, D023; an empty entry three empty parts.
TParts SplitEntry(const QString& entry) {
    TParts p;
    if (entry.isEmpty()) {
        return p;
    }
    // Only the first two dashes split the entry: Third takes everything after the second, so
    // "a-b-c-d" gives a, b and c-d.
    const qsizetype first = entry.indexOf(u'-');
    // An entry without any dash goes whole into First, and Second and Third stay empty because
    // rest is empty.
    p.First = first < 0 ? entry : entry.left(first);
    const QString rest = first < 0 ? QString() : entry.mid(first + 1);
    const qsizetype second = rest.indexOf(u'-');
    p.Second = second < 0 ? rest : rest.left(second);
    p.Third = second < 0 ? p.Second : rest.mid(second + 1);
    return p;
}

// Every grid is read-only, selects one cell at a time and has no headers or scroll bars. Scroll
// bars can be switched off because FillGrids later fixes each grid's size to its cells.
QTableWidget* MakeGrid(QWidget* parent, const char* name, int columns, int rows) {
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(QLatin1String(name));
    SetTranslationMarker(grid, Marker::Never);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setContextMenuPolicy(Qt::NoContextMenu);
    grid->setDragEnabled(false);
    grid->setCornerButtonEnabled(false);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    return grid;
}

// Cells can be selected but not edited. The text is set to black explicitly because the
// backgrounds are fixed colours. The item is handed to setItem, which takes ownership of it.
QTableWidgetItem* Cell(const QString& text, const QColor& background, bool bold) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(background);
    item->setForeground(QColor(Qt::black));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    return item;
}

} // namespace

TfToneOption::TfToneOption(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fToneOption"));
    setWindowTitle(QStringLiteral("Channel Tone Option"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Channel Voice Selection"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rCTCSS = new QRadioButton(QStringLiteral("CTCSS"), GroupBox1);
    rCTCSS->setObjectName(QStringLiteral("rCTCSS"));
    rDCSN = new QRadioButton(QStringLiteral("DCS-N"), GroupBox1);
    rDCSN->setObjectName(QStringLiteral("rDCSN"));
    rDCSI = new QRadioButton(QStringLiteral("DCS-I"), GroupBox1);
    rDCSI->setObjectName(QStringLiteral("rDCSI"));
    rCTCSS->setChecked(true);
    // The ids 0, 1 and 2 double as the rows of lbSel and as the tag that rCTCSSClick receives from
    // idClicked.
    auto* buttons = new QButtonGroup(this);
    buttons->addButton(rCTCSS, 0);
    buttons->addButton(rDCSN, 1);
    buttons->addButton(rDCSI, 2);
    connect(buttons, &QButtonGroup::idClicked, this, &TfToneOption::rCTCSSClick);
    auto* choice = new QHBoxLayout(GroupBox1);
    choice->addWidget(rCTCSS);
    choice->addSpacing(24);
    choice->addWidget(rDCSN);
    choice->addSpacing(24);
    choice->addWidget(rDCSI);
    choice->addStretch();

    // Hidden list whose rows supply the code-list group box title for each button id.
    lbSel = new QListWidget(this);
    lbSel->setObjectName(QStringLiteral("lbSel"));
    lbSel->addItems({QStringLiteral("CTCSS"), QStringLiteral("DCS-N"), QStringLiteral("DCS-I")});
    lbSel->hide();

    gbList = new QGroupBox(QStringLiteral(" Code List"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    // The CTCSS grid has 5 groups of 3 columns (index, tone, code) by 9 rows, giving 45 slots.
    // Each DCS grid has 8 groups of 2 columns (number, code) by 11 rows, giving 88 slots.
    gvCtcss = MakeGrid(gbList, "gvCtcss", 15, 9);
    gvDcsN = MakeGrid(gbList, "gvDcsN", 16, 11);
    gvDcsI = MakeGrid(gbList, "gvDcsI", 16, 11);
    auto* grids = new QVBoxLayout(gbList);
    // Each grid gets this dialog as its event filter so that Enter reaches eventFilter. The lambda
    // captures the grid so Pick knows which table was double-clicked.
    for (QTableWidget* grid : {gvCtcss, gvDcsN, gvDcsI}) {
        grids->addWidget(grid, 0, Qt::AlignHCenter | Qt::AlignTop);
        grid->installEventFilter(this);
        connect(grid, &QTableWidget::cellDoubleClicked, this,
                [this, grid](int row, int column) { Pick(grid, row, column); });
    }
    // Only the CTCSS grid starts visible, matching the initially checked rCTCSS.
    gvDcsN->hide();
    gvDcsI->hide();

    // Hidden flat store of every entry in a fixed order: CTCSS entries, three blanks, DCS entries,
    // three blanks. FillCtcss and FillDcs read it by index, so this order decides where each code
    // lands in the grids.
    lbValue = new QListWidget(this);
    lbValue->setObjectName(QStringLiteral("lbValue"));
    SetTranslationMarker(lbValue, Marker::Never);
    lbValue->hide();
    for (const TCtcssTone& t : CtcssTable()) {
        lbValue->addItem(QStringLiteral("%1-%2-%3")
                             .arg(QLatin1String(t.Index), QLatin1String(t.Tone), QLatin1String(t.Code)));
    }
    for (int i = 0; i < EmptyEntries; ++i) {
        lbValue->addItem(QString());
    }
    int number = 0;
    for (const char* code : DcsTable()) {
        // The pre-increment numbers DCS entries from 1, so the first table code becomes "1-D"
        // followed by that code.
        lbValue->addItem(QStringLiteral("%1-D%2").arg(++number).arg(QLatin1String(code)));
    }
    for (int i = 0; i < EmptyEntries; ++i) {
        lbValue->addItem(QString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(gbList, 1);

    // What the window does when it shows; done once here, as the dialog is made for one use.
    FillGrids();
    SelectedTone.clear();
    ApplyWindowTexts(this, false);
    // Applies tag 0: it sets the title from lbSel row 0 and makes grid visibility match the
    // checked button.
    rCTCSSClick(0);
    // With a fixed-size constraint the dialog takes its layout's size hint, so showing a different
    // grid resizes the window to fit it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Fills first, then sizes: the sizing loop reads the column widths and row heights that the fill
// functions set.
void TfToneOption::FillGrids() {
    FillCtcss();
    FillDcs(gvDcsN, QStringLiteral("N"));
    FillDcs(gvDcsI, QStringLiteral("I"));
    // The tables are sized to their cells so that every code is visible without scrolling.
    for (QTableWidget* grid : {gvCtcss, gvDcsN, gvDcsI}) {
        // Worked example, assuming the font keeps the minimum widths and the frame is 1 pixel:
        // each CTCSS group is 32 + 43 + 32 = 107, five groups make 535, and 2 for the frame gives
        // 537.
        int width = 2 * grid->frameWidth();
        for (int c = 0; c < grid->columnCount(); ++c) {
            width += grid->columnWidth(c);
        }
        int height = 2 * grid->frameWidth();
        for (int r = 0; r < grid->rowCount(); ++r) {
            height += grid->rowHeight(r);
        }
        grid->setFixedSize(width, height);
    }
}

void TfToneOption::FillCtcss() {
    const QFontMetrics fm(font());
    // The cell sizes of the design (12-pixel font), grown with the font in use.
    const double scale = std::max(1.0, fm.height() / 15.0);
    auto px = [scale](int designed) { return int(designed * scale + 0.5); };
    QFont bold = font();
    bold.setBold(true);
    // Two space widths plus 4 pixels of margin around the measured sample text.
    const int padding = 2 * fm.horizontalAdvance(u' ') + 4;
    // Tone cells are bold, so their width is measured with the bold font on a sample tone text. It
    // never falls below the scaled design width.
    const int toneWidth =
        std::max(px(43), QFontMetrics(bold).horizontalAdvance(QStringLiteral("888.8")) + padding);
    const int codeWidth = std::max(px(32), fm.horizontalAdvance(QStringLiteral("WW")) + padding);
    const QColor indexColour(249, 141, 227);
    const QColor codeColour(225, 249, 112);
    // Includes the three blanks after the CTCSS entries. Slots from here up to 45 get empty parts,
    // and entries beyond the 45th get no cell.
    const int ctcssCount = int(CtcssTable().size()) + EmptyEntries;
    for (int g = 0; g < 5; ++g) {
        gvCtcss->setColumnWidth(3 * g, codeWidth);
        gvCtcss->setColumnWidth(3 * g + 1, toneWidth);
        gvCtcss->setColumnWidth(3 * g + 2, codeWidth);
        for (int r = 0; r < 9; ++r) {
            // Column-major order: group g, row r holds entry 9g + r, so g = 2, r = 4 shows entry
            // 22.
            const int entry = 9 * g + r;
            const TParts p = entry < ctcssCount ? SplitEntry(lbValue->item(entry)->text()) : TParts();
            gvCtcss->setItem(r, 3 * g, Cell(p.First, indexColour, false));
            gvCtcss->setItem(r, 3 * g + 1, Cell(p.Second, Qt::white, true));
            gvCtcss->setItem(r, 3 * g + 2, Cell(p.Third, codeColour, false));
        }
        // Only the middle column of each group carries the marker. Pick therefore returns the tone
        // text (Second) and ignores clicks on the index and code columns.
        gvCtcss->item(0, 3 * g + 1)->setData(ToneColumnRole, QStringLiteral("1"));
    }
    for (int r = 0; r < gvCtcss->rowCount(); ++r) {
        gvCtcss->setRowHeight(r, std::max(px(24), fm.height() + 6));
    }
}

void TfToneOption::FillDcs(QTableWidget* grid, const QString& polarity) {
    const QFontMetrics fm(font());
    const double scale = std::max(1.0, fm.height() / 15.0);
    auto px = [scale](int designed) { return int(designed * scale + 0.5); };
    QFont bold = font();
    bold.setBold(true);
    const int padding = 2 * fm.horizontalAdvance(u' ') + 4;
    const int codeWidth =
        std::max(px(43), QFontMetrics(bold).horizontalAdvance(QStringLiteral("D000N")) + padding);
    const int numberWidth = std::max(px(25), fm.horizontalAdvance(QStringLiteral("88")) + padding);
    const QColor numberColour(47, 231, 220);
    // Index of the first DCS entry in lbValue, just past the CTCSS entries and their three blanks.
    const int first = int(CtcssTable().size()) + EmptyEntries;
    for (int g = 0; g < 8; ++g) {
        grid->setColumnWidth(2 * g, numberWidth);
        grid->setColumnWidth(2 * g + 1, codeWidth);
        for (int r = 0; r < 11; ++r) {
            // Column-major order again: group g, row r holds entry first + 11g + r, up to 88
            // entries per grid.
            const int entry = first + 11 * g + r;
            const TParts p = entry < lbValue->count() ? SplitEntry(lbValue->item(entry)->text()) : TParts();
            // The polarity letter is appended to the code part, so "D023" with N becomes "D023N".
            // Blank slots stay blank rather than showing a lone letter.
            const QString code = p.Second.isEmpty() ? QString() : p.Second + polarity;
            grid->setItem(r, 2 * g, Cell(p.First, numberColour, false));
            grid->setItem(r, 2 * g + 1, Cell(code, Qt::white, true));
        }
        // Marks only the code column of each group, so clicks on the number column pick nothing.
        grid->item(0, 2 * g + 1)->setData(ToneColumnRole, QStringLiteral("1"));
    }
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->setRowHeight(r, std::max(px(20), fm.height() + 4));
    }
}

void TfToneOption::rCTCSSClick(int tag) {
    gbList->setEnabled(false);
    // Visibility follows the buttons' checked state rather than the tag, so only the checked
    // button's grid shows.
    gvCtcss->setVisible(rCTCSS->isChecked());
    gvDcsI->setVisible(rDCSI->isChecked());
    gvDcsN->setVisible(rDCSN->isChecked());
    // A tag outside lbSel's rows leaves the title as it was.
    if (tag >= 0 && tag < lbSel->count()) {
        gbList->setTitle(lbSel->item(tag)->text());
    }
    gbList->setEnabled(true);
}

void TfToneOption::Pick(QTableWidget* grid, int row, int column) {
    // The marker sits only in row 0 of a tone column, so a click in any other column returns
    // without picking or closing.
    const QTableWidgetItem* marker = grid->item(0, column);
    if (!marker || marker->data(ToneColumnRole).toString() != QLatin1String("1")) {
        return;
    }
    const QTableWidgetItem* cell = grid->item(row, column);
    // A blank slot in a tone column still has an item, so picking it accepts the dialog with
    // SelectedTone empty.
    SelectedTone = cell ? cell->text() : QString();
    accept();
}

bool TfToneOption::eventFilter(QObject* watched, QEvent* event) {
    // Enter picks the current cell, as a double-click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* grid = qobject_cast<QTableWidget*>(watched);
        // Only Return or Enter on a grid with a current cell is handled here; every other key goes
        // on to QDialog's handling.
        if (grid && (key == Qt::Key_Return || key == Qt::Key_Enter) && grid->currentItem()) {
            Pick(grid, grid->currentRow(), grid->currentColumn());
            // Returning true consumes the key, so neither the table nor the dialog handles it as
            // well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
