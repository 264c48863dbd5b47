// The test frequency dialog, its cell check and closing message.
#include "testfrequency.h"

#include "freqreporter.h"

#include "app/widgets/childwindow.h"

#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include "model/codecs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sixteen channel rows, each numbered in column 0 and with receive and transmit cells in columns 1
// and 2.
constexpr int ChannelRows = 16;
constexpr int RowHeight = 22;

// The frequency cells' editor: digits and one decimal separator (the locale's or a full stop),
// so no negative numbers; the entry goes through the dialog's check instead of straight into the cell.
class FrequencyDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the dialog and deleted with it; Owner takes each finished entry.
    explicit FrequencyDelegate(TfTestFrequency* owner) : QStyledItemDelegate(owner), Owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The locale's separator is escaped, as it may be a character the regular expression
        // treats as special.
        const QString separators =
            QRegularExpression::escape(QLocale().decimalPoint()) + QStringLiteral("|\\.");
        // Spaces at either end, digits, then at most one separator with more digits: "145.5" and "
        // 12 " pass, "-1" and "1.2.3" do not. Every part is optional, so an empty text passes too.
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\s*[0-9]*((%1)[0-9]*)?\\s*").arg(separators)), e));
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The model is not written here: the dialog's check sets the cell's text itself, and a
        // refused entry leaves the old text.
        Owner->gvDataSetForeText(index.row(), index.column(), static_cast<QLineEdit*>(editor)->text());
    }

private:
    TfTestFrequency* Owner;
};

} // namespace

TfTestFrequency::TfTestFrequency(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fTestFrequency"));
    setWindowTitle(QStringLiteral("Test Frequency"));

    gvData = new QTableWidget(ChannelRows, 3, this);
    gvData->setObjectName(QStringLiteral("gvData"));
    gvData->setHorizontalHeaderLabels(
        {QStringLiteral("Channel"), QStringLiteral("RX[MHz]"), QStringLiteral("TX[MHz]")});
    gvData->verticalHeader()->hide();
    gvData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gvData->verticalHeader()->setDefaultSectionSize(RowHeight);
    gvData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    gvData->horizontalHeader()->setHighlightSections(false);
    gvData->setColumnWidth(0, 60);
    gvData->setColumnWidth(1, 100);
    gvData->setColumnWidth(2, 100);
    gvData->setContextMenuPolicy(Qt::NoContextMenu);
    gvData->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a cell starts an edit, not only a double click or the edit key.
    gvData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    gvData->setItemDelegate(new FrequencyDelegate(this));
    const QBrush buttonFace = palette().brush(QPalette::Button);
    for (int row = 0; row < ChannelRows; ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        // Only enabled: the number cells can be neither selected nor edited.
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(buttonFace);
        gvData->setItem(row, 0, number);
        for (int column = 1; column <= 2; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gvData->setItem(row, column, cell);
        }
    }
    gvData->setCurrentCell(0, 1);
    // The table sizes itself to all sixteen rows and three columns; showEvent then fixes the
    // dialog to that size.
    gvData->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    gvData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label1 = new QLabel(
        QStringLiteral("Test Frequency mismatch.#10#13Execute read data from radio or write to radio."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Never shown: its text, once ApplyWindowTexts has put the language's version in it, is the
    // message done() gives.
    Label1->hide();

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    // Enter in the table finishes a cell entry; it must not close the dialog as well.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    // Said at the top, since nothing here reaches the data file or, by itself, the radio.
    lNotKept =
        new QLabel(QStringLiteral("What you enter here is not kept: it goes into no data file."), this);
    lNotKept->setObjectName(QStringLiteral("lNotKept"));
    lNotKept->setWordWrap(true);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lNotKept);
    main->addWidget(gvData);
    main->addLayout(buttons.Layout);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyWindowTexts(this, true);
}

void TfTestFrequency::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        ApplyWindowTexts(this, true);
        // Edited starts clear at the first show, and the size is fixed only after the texts are
        // applied, so it takes the new texts into account.
        Edited = false;
        setFixedSize(sizeHint());
    }
}

bool TfTestFrequency::gvDataSetForeText(int row, int column, const QString& text) {
    QTableWidgetItem* cell = gvData->item(row, column);
    // An item outside the table is null; column 0 holds the channel numbers, which no entry may
    // change.
    if (!cell || column < 1) {
        return false;
    }
    // A text that is no number (or a negative one) is refused without a word, as the cell's
    // editor lets no such text through; a frequency the model cannot use is refused with a message.
    const auto value = ParseDecimal(text);
    if (!value || *value < 0) {
        return false;
    }
    TMessageFrequencyReporter reporter;
    // The reporter gives the message when a frequency is refused; the value returned, not the
    // typed one, is what the cell shows.
    const auto checked = CheckFrequency(ALL, *value, &reporter);
    if (!checked) {
        return false;
    }
    // Five decimals: 145.5 is shown as 145.50000 if the check returns it unchanged.
    cell->setText(FormatDecimal(*checked, 5));
    Edited = true;
    return true;
}

void TfTestFrequency::done(int result) {
    // Ok, Cancel and Escape all end in done(), so any closing after a taken entry gives the
    // message; isVisible skips it when the dialog is not on screen.
    if (Edited && isVisible()) {
        LangMessageBox(LanguageTexts.Confirmation, CaptionMessage(Label1->text()), Msg::Information);
    }
    QDialog::done(result);
}

void RunTestFrequency(QWidget* parent) {
    TfTestFrequency dialog(parent);
    // Modal; the result is ignored, since nothing entered is kept.
    dialog.exec();
}
