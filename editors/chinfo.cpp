// The channel table window.
#include "chinfo.h"

#include "channeltable.h"
#include "freqreporter.h"
#include "keyfilter.h"
#include "toneoption.h"

#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/imageedit.h"
#include "app/core/services.h"
#include "app/widgets/formtexts.h"

#include "model/channel.h"
#include "model/codecs.h"
#include "model/tones.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The designed columns: title, width in pixels at the designed 12-pixel font, alignment code
// (1 left, 2 centred, 3 right). The language file may replace any of the 33 entries.
struct TDesignedColumn {
    const char* Title;
    int Width;
    int Align;
};
constexpr TDesignedColumn DesignedColumns[ChCol::Count] = {
    {"Channel No.", 70, 2}, {"RX Frequency", 90, 3}, {"TX Frequency", 90, 3}, {"QT/DQT Dec", 80, 3},
    {"QT/DQT Enc", 80, 3},  {"TX Power", 60, 2},     {"W/N", 60, 2},          {"Scan Add", 60, 2},
    {"Compander", 60, 2},   {"Scrambler", 60, 2},    {"Busy Lock", 60, 2},
};

Qt::Alignment AlignmentOf(const QString& code) {
    switch (code.trimmed().toInt()) {
    case 1:
        return Qt::AlignLeft;
    case 3:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items.append(box->itemText(i));
    }
    return items;
}

QComboBox* MakeBox(QWidget* parent, const char* name, const QStringList& items, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // Completion would change what the user types ("d023n" must stay lower-case).
        box->setCompleter(nullptr);
    }
    box->addItems(items);
    box->setMaxVisibleItems(16);
    box->hide();
    return box;
}

} // namespace

TfChInfo::TfChInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fChInfo"));
    setWindowTitle(QStringLiteral("Channel Information"));

    gvData = new TChannelGrid(this);
    SetTranslationMarker(gvData, Marker::Never);
    ChannelModel = new TChannelTableModel(this);
    Delegate = new TChannelDelegate(this);
    gvData->setModel(ChannelModel);
    gvData->setItemDelegate(Delegate);
    gvData->verticalHeader()->hide();

    // The selector boxes live on the grid and are laid over a cell while it is edited.
    QWidget* cells = gvData->viewport();
    cbQT = MakeBox(cells, "cbQT", ToneChoiceList(ToneSourceList(QStringLiteral("None"))), true);
    SetTranslationMarker(cbQT, Marker::FirstOnly);
    cbDQT = MakeBox(cells, "cbDQT", ToneChoiceList(ToneSourceList(QStringLiteral("None"))), true);
    SetTranslationMarker(cbDQT, Marker::FirstOnly);
    cbfsgl = MakeBox(cells, "cbfsgl", {QStringLiteral("Low"), QStringLiteral("High")}, false);
    cbfsgl->setCurrentIndex(1);
    cbkz = MakeBox(cells, "cbkz", {QStringLiteral("Wide"), QStringLiteral("Narrow")}, false);
    cbHave = MakeBox(cells, "cbHave", {QStringLiteral("Yes"), QStringLiteral("No")}, false);
    cxDcts = MakeBox(this, "cxDcts", ToneSourceList(QStringLiteral("None")), false);
    SetTranslationMarker(cxDcts, Marker::FirstOnly);

    BColText = new QListWidget(this);
    BColText->setObjectName(QStringLiteral("BColText"));
    for (const auto& c : DesignedColumns) {
        BColText->addItem(QLatin1String(c.Title));
    }
    for (const auto& c : DesignedColumns) {
        BColText->addItem(QString::number(c.Width));
        DesignedWidths.append(c.Width);
    }
    for (const auto& c : DesignedColumns) {
        BColText->addItem(QString::number(c.Align));
    }
    BColText->hide();
    lNone = new QLabel(QStringLiteral("None"), this);
    lNone->setObjectName(QStringLiteral("lNone"));
    lNone->hide();

    for (QComboBox* box : {cbQT, cbDQT}) {
        box->installEventFilter(new TKeyFilter(TKeyFilter::Tone, box));
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    std::array<QComboBox*, ChCol::Count> boxes{};
    boxes[ChCol::RxTone] = cbQT;
    boxes[ChCol::TxTone] = cbDQT;
    boxes[ChCol::Power] = cbfsgl;
    boxes[ChCol::Width] = cbkz;
    for (int c : {ChCol::ScanAdd, ChCol::Compander, ChCol::Scrambler, ChCol::BusyLock}) {
        boxes[std::size_t(c)] = cbHave;
    }
    Delegate->SetBoxes(boxes);
    Delegate->OnBoxValue = [this](QComboBox* box, const QModelIndex& index) { ComBoxSetData(box, index); };
    ChannelModel->OnSetText = [this](int row, int column, const QString& text) {
        return gvDataSetForeText(row, column, text);
    };
    connect(gvData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CellSelected(current); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gvData);
    setFocusProxy(gvData);

    // What the window does when it shows, done once here: the window may serve the printed
    // report without ever being shown.
    ApplyWindowTexts(this, true);
    lNone->setText(cbQT->itemText(0));
    const QStringList tones = ToneChoiceList(Items(cxDcts));
    for (QComboBox* box : {cbQT, cbDQT}) {
        box->clear();
        box->addItems(tones);
    }
    BuildColumns();
    FillAllRows();
}

TfChInfo::~TfChInfo() {
    // Tearing the table down moves the focus, which commits an open cell editor; by then this
    // window is gone, so the text has nowhere to go.
    ChannelModel->OnSetText = nullptr;
    Delegate->OnBoxValue = nullptr;
}

QString TfChInfo::NoToneText() const {
    return lNone->text();
}

void TfChInfo::BuildColumns() {
    const int count = BColText->count() / 3;
    TChannelTexts texts;
    for (int c = 0; c < ChCol::Count; ++c) {
        texts.Titles.append(c < count ? BColText->item(c)->text() : QString());
        texts.Aligns.append(c < count ? AlignmentOf(BColText->item(2 * count + c)->text())
                                      : Qt::AlignHCenter);
    }
    texts.Power = Items(cbfsgl);
    texts.Width = Items(cbkz);
    texts.YesNo = Items(cbHave);
    texts.NoTone = NoToneText();
    ChannelModel->SetTexts(texts);

    // The designed widths are for a 12-pixel font: they grow with the font in use and never
    // clip a title or a value.
    const QFontMetrics fm(font());
    const double scale = std::max(1.0, fm.height() / 15.0);
    const int padding = 2 * fm.horizontalAdvance(u'0');
    QHeaderView* header = gvData->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    for (int c = 0; c < ChCol::Count; ++c) {
        bool ok = false;
        int designed = c < count ? BColText->item(count + c)->text().trimmed().toInt(&ok) : 0;
        if (!ok || designed <= 0) {
            designed = DesignedWidths.value(c, 60);
        }
        int needed = fm.horizontalAdvance(texts.Titles[c]) + padding;
        QStringList samples;
        if (IsFrequencyColumn(c)) {
            samples << FreqText(888.88888);
        } else if (IsToneColumn(c)) {
            samples << QStringLiteral("D888N") << QStringLiteral("888.8") << texts.NoTone;
        } else if (c == ChCol::Power) {
            samples = texts.Power;
        } else if (c == ChCol::Width) {
            samples = texts.Width;
        } else if (c == ChCol::Number) {
            samples << QStringLiteral("88");
        } else {
            samples = texts.YesNo;
        }
        for (const QString& s : samples) {
            needed = std::max(needed, fm.horizontalAdvance(s) + padding);
        }
        if (IsToneColumn(c) || IsOptionColumn(c)) {
            // Room for the selector box's arrow when it lies over the cell.
            needed = std::max(needed, cbfsgl->minimumSizeHint().width());
        }
        gvData->setColumnWidth(c, std::max(int(designed * scale + 0.5), needed));
    }
    BuildRows();
}

void TfChInfo::BuildRows() {
    const QFontMetrics fm(font());
    // Room for a line of text (the selector boxes laid over a cell take its height).
    const int height = std::max(20, fm.height() + 5);
    gvData->verticalHeader()->setDefaultSectionSize(height);
    gvData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gvData->horizontalHeader()->setFixedHeight(std::max(23, gvData->horizontalHeader()->sizeHint().height()));
    ChannelModel->AllChanged();
}

void TfChInfo::FillAllRows() {
    ChannelModel->AllChanged();
    const int row = TChannelTableModel::Row(ALL.CurrentChannel);
    if (row >= 0 && row < ChannelModel->rowCount()) {
        gvData->setCurrentIndex(ChannelModel->index(row, std::max(SelCol, int(ChCol::RxFreq))));
    }
}

void TfChInfo::FillChannel(int channel) {
    ChannelModel->RowChanged(TChannelTableModel::Row(channel));
}

QSize TfChInfo::sizeHint() const {
    int width = 2 * gvData->frameWidth() + 2;
    for (int c = 0; c < ChCol::Count; ++c) {
        width += gvData->columnWidth(c);
    }
    const int height = 2 * gvData->frameWidth() + gvData->horizontalHeader()->height() +
                       ChannelModel->rowCount() * gvData->verticalHeader()->defaultSectionSize();
    return {width, height};
}

bool TfChInfo::EndEditing() {
    EntryRefused = false;
    Delegate->CommitAndClose();
    for (QComboBox* box : {cbfsgl, cbDQT, cbQT, cbHave, cbkz}) {
        box->hide();
    }
    return !EntryRefused;
}

bool TfChInfo::StorePendingEntry() {
    return EndEditing();
}

bool TfChInfo::gvDataSetForeText(int row, int column, const QString& text) {
    if (!IsFrequencyColumn(column)) {
        return true;
    }
    const int channel = TChannelTableModel::Channel(row);
    if (text.trimmed().isEmpty()) {
        if (column == ChCol::RxFreq) {
            ClearChannelRow(row);
        } else {
            // The transmit tone goes with the transmit frequency.
            EditChannelField(Document(), channel, ChannelField::TxFreq, QString());
        }
        return true;
    }
    TMessageFrequencyReporter reporter;
    const auto checked = CheckFrequencyText(ALL, text, &reporter);
    if (!checked) {
        // Nothing is stored; the cell opens again with the text as typed.
        EntryRefused = true;
        const QPersistentModelIndex cell = ChannelModel->index(row, column);
        Delegate->SetRefusedText(text);
        QTimer::singleShot(0, this, [this, cell] {
            if (cell.isValid()) {
                gvData->setCurrentIndex(cell);
                gvData->QAbstractItemView::edit(cell);
            }
        });
        return false;
    }
    const QString snapped = FreqText(SnapToStep(ALL, *checked));
    if (column == ChCol::TxFreq || ChannelModel->HoldsChannel(row)) {
        EditChannelField(Document(), channel, ColumnFieldKind(column), snapped);
    } else {
        CreateChannelRow(row, snapped);
    }
    return true;
}

void TfChInfo::CreateChannelRow(int row, const QString& rxText) {
    // A new channel: transmit on the receive frequency, no tones, high power, wide, and the four
    // switchable options off; written field by field in column order as one edit.
    const int channel = TChannelTableModel::Channel(row);
    Document().Edit(ChannelStepText(channel), [&](TRadioImage& image) {
        const std::pair<int, const char*> fields[] = {
            {ChannelField::TxFreq, nullptr}, // transmit = receive
            {ChannelField::RxTone, ""},
            {ChannelField::TxTone, ""},
            {ChannelField::Bit0 + ChannelBit::HighPower, "1"},
            {ChannelField::Bit0 + ChannelBit::NarrowBand, "0"},
            {ChannelField::Bit0 + ChannelBit::ScanAddOff, "1"},
            {ChannelField::Bit0 + ChannelBit::CompanderOff, "1"},
            {ChannelField::Bit0 + ChannelBit::ScramblerOff, "1"},
            {ChannelField::Bit0 + ChannelBit::BusyLockOff, "1"},
        };
        bool ok = StoreChannelField(image, channel, ChannelField::RxFreq, rxText);
        for (const auto& [kind, text] : fields) {
            ok = ok && StoreChannelField(image, channel, kind, text ? QString::fromLatin1(text) : rxText);
        }
        return ok;
    });
    ChannelModel->RowChanged(row);
}

void TfChInfo::ClearChannelRow(int row) {
    // An empty receive frequency clears the whole record.
    EditChannelField(Document(), TChannelTableModel::Channel(row), ChannelField::RxFreq, QString());
    ChannelModel->RowChanged(row);
}

void TfChInfo::ComBoxSetData(QComboBox* box, const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int column = index.column();
    const int channel = TChannelTableModel::Channel(row);
    if (IsToneColumn(column)) {
        const QString text = box->currentText().trimmed();
        if (text == ChannelModel->Text(row, column)) {
            return; // the box was left as it was loaded
        }
        // The first entry of the list means no tone, whatever a language file calls it.
        const bool none =
            text.isEmpty() || text == NoToneText() || (box->currentIndex() == 0 && text == box->itemText(0));
        EditChannelField(Document(), channel, ColumnFieldKind(column),
                         none ? QString() : NormaliseToneText(text));
    } else {
        const int value = box->currentIndex();
        if (value == ChannelModel->Value(row, column)) {
            return;
        }
        EditChannelField(Document(), channel, ColumnFieldKind(column), QString::number(value));
    }
    ChannelModel->RowChanged(row);
}

void TfChInfo::ComBoxDblClick(QComboBox* box) {
    const QModelIndex index = Delegate->EditedIndex();
    if (!index.isValid() || !IsToneColumn(index.column())) {
        return;
    }
    const QPersistentModelIndex cell = index;
    TfToneOption picker(this);
    picker.exec();
    if (picker.SelectedTone.isEmpty() || !cell.isValid()) {
        return;
    }
    EditChannelField(Document(), TChannelTableModel::Channel(cell.row()), ColumnFieldKind(cell.column()),
                     picker.SelectedTone);
    ChannelModel->RowChanged(cell.row());
    if (Delegate->OpenEditor() == box) {
        box->setEditText(picker.SelectedTone);
    }
}

void TfChInfo::CellSelected(const QModelIndex& current) {
    if (!current.isValid()) {
        return;
    }
    SelCol = current.column();
    SelRow = current.row();
    const int channel = TChannelTableModel::Channel(SelRow);
    if (channel != ALL.CurrentChannel) {
        ALL.CurrentChannel = channel;
        MainServices().SelectChannelNode(2);
    }
}

void TfChInfo::AddReportRows(TItemTable& table) const {
    const QString typeName = LanguageTexts.Channel + LanguageTexts.Info;
    table.append({8, typeName, {}, {}, {}, {}});
    const TChannelTexts& texts = ChannelModel->Texts();
    for (int row = 0; row < ChannelModel->rowCount(); ++row) {
        if (ChannelModel->Text(row, ChCol::RxFreq).isEmpty()) {
            continue;
        }
        table.append({8,
                      typeName,
                      texts.Titles.value(ChCol::Number) + ChannelModel->Text(row, ChCol::Number),
                      {},
                      {},
                      {}});
        for (int c = ChCol::RxFreq; c < ChCol::Count; c += 2) {
            table.append({8, typeName, texts.Titles.value(c), ChannelModel->Text(row, c),
                          texts.Titles.value(c + 1), ChannelModel->Text(row, c + 1)});
        }
    }
}

bool TfChInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QComboBox* box : {cbQT, cbDQT}) {
            if (watched == box || watched == box->lineEdit()) {
                ComBoxDblClick(box);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
