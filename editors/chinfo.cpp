// The channel table window.
#include "chinfo.h"

#include "channeldialogs.h"
#include "channeltable.h"
#include "freqreporter.h"
#include "keyfilter.h"
#include "toneoption.h"

#include "app/core/channelcsv.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/imageedit.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/core/services.h"
#include "app/widgets/formtexts.h"

#include "model/channel.h"
#include "model/channelops.h"
#include "model/codecs.h"
#include "model/tones.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The alignment code BColText holds for an alignment: 1 left, 2 centred, 3 right.
int AlignCode(Qt::Alignment align) {
    // AlignLeft is tested first, so an alignment with both horizontal bits gives 1, and one with
    // neither (such as AlignHCenter) gives 2; for example AlignRight | AlignVCenter gives 3.
    return align & Qt::AlignLeft ? 1 : align & Qt::AlignRight ? 3 : 2;
}

// Every box starts hidden and shows at most 16 items at once. An editable box takes free text, but
// NoInsert keeps what is typed out of its list.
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

    // The grid is built with its model and delegate first: the boxes below are parented to its
    // viewport, and the callbacks further down need both objects.
    gvData = new TChannelGrid(this);
    SetTranslationMarker(gvData, Marker::Never);
    ChannelModel = new TChannelTableModel(this);
    Delegate = new TChannelDelegate(this);
    gvData->setModel(ChannelModel);
    gvData->setItemDelegate(Delegate);
    // The channel number is a column of the model, so the row header would only repeat it.
    gvData->verticalHeader()->hide();

    // The selector boxes live on the grid and are laid over a cell while it is edited.
    // The designed texts; the language file's keys are those of these controls.
    const TChannelTexts& designed = DesignedChannelTexts();
    QWidget* cells = gvData->viewport();
    // The tone boxes are editable so a code or frequency can be typed. Being children of the
    // viewport, they can be placed in cell coordinates when the delegate lays them over a cell.
    cbQT = MakeBox(cells, "cbQT", designed.ToneChoices, true);
    SetTranslationMarker(cbQT, Marker::FirstOnly);
    cbDQT = MakeBox(cells, "cbDQT", designed.ToneChoices, true);
    SetTranslationMarker(cbDQT, Marker::FirstOnly);
    cbfsgl = MakeBox(cells, "cbfsgl", designed.Power, false);
    // The power box starts on its second entry instead of the first.
    cbfsgl->setCurrentIndex(1);
    cbkz = MakeBox(cells, "cbkz", designed.Width, false);
    cbHave = MakeBox(cells, "cbHave", designed.YesNo, false);
    // Unlike the cell boxes, this one is a child of the window rather than the viewport. It is
    // never laid over a cell and lists the tone sources headed by the no-tone text.
    cxDcts = MakeBox(this, "cxDcts", ToneSourceList(designed.NoTone), false);
    SetTranslationMarker(cxDcts, Marker::FirstOnly);

    BColText = new QListWidget(this);
    BColText->setObjectName(QStringLiteral("BColText"));
    // BColText holds three blocks in order, each in column order: all titles, then all widths,
    // then all alignment codes.
    BColText->addItems(designed.Titles);
    for (int width : designed.Widths) {
        BColText->addItem(QString::number(width));
    }
    for (Qt::Alignment align : designed.Aligns) {
        BColText->addItem(QString::number(AlignCode(align)));
    }
    BColText->hide();
    // What each column does on the radio: the headers' tooltips.
    BColHint = new QListWidget(this);
    BColHint->setObjectName(QStringLiteral("BColHint"));
    BColHint->addItems(designed.Hints);
    BColHint->hide();
    lNone = new QLabel(designed.NoTone, this);
    lNone->setObjectName(QStringLiteral("lNone"));
    lNone->hide();

    // Besides the tone key filter, this window filters both the box and its line edit. A
    // double-click on either part then reaches eventFilter and opens the tone picker.
    for (QComboBox* box : {cbQT, cbDQT}) {
        box->installEventFilter(new TKeyFilter(TKeyFilter::Tone, box));
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // Entries left null give the frequency and number columns the delegate's line edit. cbHave
    // serves all four yes/no columns, since only one cell is edited at a time.
    std::array<QComboBox*, ChCol::Count> boxes{};
    boxes[ChCol::RxTone] = cbQT;
    boxes[ChCol::TxTone] = cbDQT;
    boxes[ChCol::Power] = cbfsgl;
    boxes[ChCol::Width] = cbkz;
    for (int c : {ChCol::ScanAdd, ChCol::Compander, ChCol::Scrambler, ChCol::BusyLock}) {
        boxes[std::size_t(c)] = cbHave;
    }
    Delegate->SetBoxes(boxes);
    // The delegate and model only report edits; each callback brings the value back here, where it
    // becomes an edit of the document.
    Delegate->OnBoxValue = [this](QComboBox* box, const QModelIndex& index) { ComBoxSetData(box, index); };
    gvData->OnCommand = [this](TChannelCommand command) { RunChannelCommand(command); };
    ChannelModel->OnSetText = [this](int row, int column, const QString& text) {
        return gvDataSetForeText(row, column, text);
    };
    // Following the current cell keeps SelCol, SelRow and the program's current channel in step
    // with the grid.
    connect(gvData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CellSelected(current); });

    // The same commands as the Edit menu, on the table itself. Their keys work through the grid,
    // which takes them while it has the focus; here they are only shown.
    ContextMenu = new QMenu(this);
    ContextMenu->setObjectName(QStringLiteral("pmTable"));
    // An item with no Name becomes a separator. The copy of item.Command lets each lambda keep its
    // own command after the list returned by CommandItems is gone.
    for (const TCommandItem& item : CommandItems()) {
        if (!item.Name) {
            ContextMenu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(item.Caption), this);
        action->setObjectName(QLatin1String(item.Name));
        action->setShortcut(item.Keys);
        // With Qt::WidgetShortcut an action's keys act only while a widget it has been added to
        // has the focus, and here that is only the menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        const TChannelCommand command = item.Command;
        connect(action, &QAction::triggered, this, [this, command] { RunChannelCommand(command); });
        ContextMenu->addAction(action);
    }
    gvData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gvData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ContextMenu->popup(gvData->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gvData);
    // Giving the window the focus gives it to the grid, where the editing keys are handled.
    setFocusProxy(gvData);

    // What the window does when it shows, done once here: the window may serve the printed
    // report without ever being shown.
    ApplyWindowTexts(this, true);
    const TChannelTexts texts = CurrentChannelTexts();
    lNone->setText(texts.NoTone);
    // The tone boxes were filled with the designed texts so the language keys match. Now they are
    // refilled with the texts currently in use, after ApplyWindowTexts has run.
    for (QComboBox* box : {cbQT, cbDQT}) {
        box->clear();
        box->addItems(texts.ToneChoices);
    }
    // BuildColumns already redraws every row through BuildRows. FillAllRows redraws them again and
    // also moves the current cell to the current channel.
    BuildColumns();
    FillAllRows();
}

TfChInfo::~TfChInfo() {
    // Tearing the table down moves the focus, which commits an open cell editor; by then this
    // window is gone, so the text has nowhere to go.
    ChannelModel->OnSetText = nullptr;
    Delegate->OnBoxValue = nullptr;
}

QList<TfChInfo::TCommandItem> TfChInfo::CommandItems() {
    using C = TChannelCommand;
    // Items follow menu order. An entry with a null name is a separator; its command is never run,
    // because no action is made for it.
    return {
        {"nCut", "Cu&t", C::Cut, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"nCopy", "&Copy", C::Copy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"nPaste", "&Paste", C::Paste, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"nDelete", "&Delete", C::Delete, QKeySequence(Qt::Key_Delete)},
        {nullptr, nullptr, C::Delete, {}},
        {"nInsert", "&Insert", C::Insert, QKeySequence(Qt::Key_Insert)},
        {"nDeleteShiftUp", "Delete and &Shift Up", C::DeleteShiftUp, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"nMoveUp", "Move &Up", C::MoveUp, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)},
        {"nMoveDown", "Move Do&wn", C::MoveDown, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
        {"nSort", "S&ort by Receive Frequency", C::Sort, {}},
        {nullptr, nullptr, C::Delete, {}},
        {"nFill", "&Fill Frequencies...", C::Fill, {}},
        {"nOffset", "&Repeater Offset...", C::RepeaterOffset, {}},
        {nullptr, nullptr, C::Delete, {}},
        {"nSelectAll", "Select &All", C::SelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
}

QString TfChInfo::NoToneText() const {
    // lNone holds the no-tone text currently in use, because the constructor set it from
    // CurrentChannelTexts.
    return lNone->text();
}

void TfChInfo::BuildColumns() {
    const TChannelTexts texts = CurrentChannelTexts();
    // The model gets the same texts that size the columns, so the measured titles and choices are
    // the ones the cells show.
    ChannelModel->SetTexts(texts);

    // The designed widths are for a 12-pixel font: they grow with the font in use and never
    // clip a title or a value.
    const QFontMetrics fm(font());
    // For example, a font 18 pixels high gives a scale of 1.2, so a designed width of 60 becomes
    // 72. A smaller font never shrinks a column below its designed width.
    const double scale = std::max(1.0, fm.height() / 15.0);
    // Two digit widths of padding are added to every measured text.
    const int padding = 2 * fm.horizontalAdvance(u'0');
    QHeaderView* header = gvData->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    for (int c = 0; c < ChCol::Count; ++c) {
        const int designed = texts.Widths[c];
        int needed = fm.horizontalAdvance(texts.Titles[c]) + padding;
        QStringList samples;
        if (IsFrequencyColumn(c)) {
            // An all-eights value stands in for the widest frequency text the column must fit.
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
        // The column takes whichever is larger. For example, a designed 72 against a measured 80
        // gives 80.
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
    // A current channel outside the table, such as 0, leaves the current cell where it was.
    // Otherwise the column is SelCol, but never left of the receive frequency, so the number
    // column is never made current this way.
    const int row = TChannelTableModel::Row(ALL.CurrentChannel);
    if (row >= 0 && row < ChannelModel->rowCount()) {
        gvData->setCurrentIndex(ChannelModel->index(row, std::max(SelCol, int(ChCol::RxFreq))));
    }
}

void TfChInfo::FillChannel(int channel) {
    ChannelModel->RowChanged(TChannelTableModel::Row(channel));
}

QSize TfChInfo::sizeHint() const {
    // The width is the sum of the column widths plus the frame on both sides and two more pixels.
    // The height fits every row at the default section size under the header.
    int width = 2 * gvData->frameWidth() + 2;
    for (int c = 0; c < ChCol::Count; ++c) {
        width += gvData->columnWidth(c);
    }
    const int height = 2 * gvData->frameWidth() + gvData->horizontalHeader()->height() +
                       ChannelModel->rowCount() * gvData->verticalHeader()->defaultSectionSize();
    return {width, height};
}

bool TfChInfo::EndEditing() {
    // EntryRefused is cleared before the commit because the commit can reach gvDataSetForeText
    // through the model's OnSetText, and that sets the flag on a refusal. The return value
    // therefore tells whether this particular commit was taken. All boxes are hidden afterwards,
    // whichever one was open.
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
    // Only the frequency columns take typed text; any other column accepts it without storing
    // anything.
    if (!IsFrequencyColumn(column)) {
        return true;
    }
    const int channel = TChannelTableModel::Channel(row);
    // Clearing a receive frequency clears the whole row, while clearing a transmit frequency
    // clears only that field of the channel.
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
        // The editor is reopened on the next turn of the event loop, once the one that was refused
        // has closed. The persistent index drops out if the cell disappears in between. The call
        // is qualified because TChannelGrid's override of the three-argument edit hides the
        // one-argument overload.
        QTimer::singleShot(0, this, [this, cell] {
            if (cell.isValid()) {
                gvData->setCurrentIndex(cell);
                gvData->QAbstractItemView::edit(cell);
            }
        });
        return false;
    }
    // An accepted text is snapped to the step and stored in the program's own format. A receive
    // frequency typed into an empty row creates the channel instead of editing a field.
    const QString snapped = FreqText(SnapToStep(ALL, *checked));
    if (column == ChCol::TxFreq || ChannelModel->HoldsChannel(row)) {
        EditChannelField(Document(), channel, ColumnFieldKind(column), snapped);
    } else {
        CreateChannelRow(row, snapped);
    }
    return true;
}

void TfChInfo::CreateChannelRow(int row, const QString& rxText) {
    const int channel = TChannelTableModel::Channel(row);
    // Creating the channel is a single document step named after that channel.
    Document().Edit(ChannelStepText(channel),
                    [&](TRadioImage& image) { return CreateChannel(image, channel, rxText); });
    ChannelModel->RowChanged(row);
}

void TfChInfo::ClearChannelRow(int row) {
    // An empty receive frequency clears the whole record.
    EditChannelField(Document(), TChannelTableModel::Channel(row), ChannelField::RxFreq, QString());
    ChannelModel->RowChanged(row);
}

// A box value is written only when it differs from what the cell shows, unless the cell belongs to
// a multi-channel selection, where the same choice must still reach the other channels.
void TfChInfo::ComBoxSetData(QComboBox* box, const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int column = index.column();
    QString value;
    if (IsToneColumn(column)) {
        const QString text = box->currentText().trimmed();
        if (text == ChannelModel->Text(row, column) && !ManySelected(row)) {
            return; // the box was left as it was loaded
        }
        // The first entry of the list means no tone, whatever a language file calls it.
        const bool none =
            text.isEmpty() || text == NoToneText() || (box->currentIndex() == 0 && text == box->itemText(0));
        value = none ? QString() : NormaliseToneText(text);
    } else {
        // Value returns -1 for an empty row, so any choice differs there; ApplyField then skips
        // channels that do not exist.
        if (box->currentIndex() == ChannelModel->Value(row, column) && !ManySelected(row)) {
            return;
        }
        value = QString::number(box->currentIndex());
    }
    ApplyField(row, column, value);
}

bool TfChInfo::ManySelected(int row) const {
    // This is true only with two or more channels selected and this row among them. A box opened
    // in a row outside the selection affects that row alone.
    const TChannelList channels = SelectedChannels();
    return channels.size() > 1 && channels.contains(TChannelTableModel::Channel(row));
}

void TfChInfo::ApplyField(int row, int column, const QString& value) {
    // A choice made in one of several selected channels is made in all of them, as one step.
    TChannelList targets{TChannelTableModel::Channel(row)};
    // When the choice is spread over several channels, the document step gets the general channels
    // name instead of one channel's name.
    if (ManySelected(row)) {
        targets = SelectedChannels();
    }
    const int kind = ColumnFieldKind(column);
    Document().Edit(targets.size() == 1 ? ChannelStepText(targets.first()) : LangText("StepChannels"),
                    [&](TRadioImage& image) {
                        for (int channel : targets) {
                            // A transmit tone needs a transmit frequency.
                            const bool takes = column == ChCol::TxTone
                                                   ? ChannelModel->HasTxFreq(TChannelTableModel::Row(channel))
                                                   : HoldsChannel(image, channel);
                            if (takes && !StoreChannelField(image, channel, kind, value)) {
                                return false;
                            }
                        }
                        return true;
                    });
    ChannelModel->RowChanged(row);
}

TChannelList TfChInfo::SelectedChannels() const {
    // The result lists each channel once, in ascending order. When nothing is selected it falls
    // back to the current cell's channel, and it is empty only when there is neither.
    TChannelList channels;
    for (const QModelIndex& i : gvData->selectionModel()->selectedIndexes()) {
        const int channel = TChannelTableModel::Channel(i.row());
        if (!channels.contains(channel)) {
            channels.append(channel);
        }
    }
    if (channels.isEmpty() && gvData->currentIndex().isValid()) {
        channels.append(TChannelTableModel::Channel(gvData->currentIndex().row()));
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

bool TfChInfo::WholeChannelsSelected() const {
    // This is true only when every row that has a selected cell is selected across all its
    // columns; an empty selection gives false.
    const QModelIndexList cells = gvData->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        return false;
    }
    for (const QModelIndex& i : cells) {
        if (!gvData->selectionModel()->isRowSelected(i.row(), QModelIndex())) {
            return false;
        }
    }
    return true;
}

void TfChInfo::SelectChannels(const TChannelList& channels) {
    QItemSelection rows;
    for (int channel : channels) {
        const int row = TChannelTableModel::Row(channel);
        rows.select(ChannelModel->index(row, 0), ChannelModel->index(row, ChCol::Count - 1));
    }
    // ClearAndSelect replaces the old selection with whole rows. NoUpdate moves the current cell
    // to the first channel, at SelCol or column 0 if SelCol is negative, without changing the
    // selection.
    gvData->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    if (!channels.isEmpty()) {
        gvData->selectionModel()->setCurrentIndex(
            ChannelModel->index(TChannelTableModel::Row(channels.first()), std::max(SelCol, 0)),
            QItemSelectionModel::NoUpdate);
    }
}

bool TfChInfo::RunChannelCommand(TChannelCommand command) {
    // Any open entry is committed first. A refused entry stops the command, which leaves the
    // user's text in its reopened editor.
    if (!EndEditing()) {
        return false;
    }
    const TChannelList channels = SelectedChannels();
    // Without a selected channel only SelectAll and Sort can run, because every other command
    // works on the selected channels.
    if (channels.isEmpty() && command != TChannelCommand::SelectAll && command != TChannelCommand::Sort) {
        return false;
    }
    auto edit = [](const char* step, const std::function<bool(TRadioImage&)>& change) {
        return Document().Edit(LangText(step), change);
    };
    switch (command) {
    case TChannelCommand::SelectAll:
        gvData->selectAll();
        return true;
    case TChannelCommand::Delete:
        // A part-row selection clears only its frequency and tone cells; whole channels are
        // cleared completely.
        if (!WholeChannelsSelected()) {
            return ClearCells();
        }
        return edit("StepDelete", [&](TRadioImage& im) {
            for (int c : channels) {
                ClearChannel(im, c);
            }
            return true;
        });
    case TChannelCommand::Insert: {
        // As many empty channels are inserted as are selected, starting at the first one. For
        // example, selecting 5, 6 and 7 inserts three at 5. Channels pushed past the end are named
        // first, and anything but Yes cancels.
        const int count = int(channels.size());
        const TChannelList off = ChannelsFallingOff(Document().Image(), channels.first(), count);
        if (!off.isEmpty()) {
            QStringList numbers;
            for (int c : off) {
                numbers << QString::number(c);
            }
            if (LangMessageBox(LanguageTexts.Confirmation,
                               LangText("InsertFallsOff").arg(numbers.join(QStringLiteral(", "))),
                               Msg::YesNo) != Msg::Yes) {
                return false;
            }
        }
        return edit("StepInsert", [&](TRadioImage& im) {
            InsertChannels(im, channels.first(), count);
            return true;
        });
    }
    case TChannelCommand::DeleteShiftUp:
        return edit("StepDeleteShiftUp", [&](TRadioImage& im) {
            DeleteChannels(im, channels);
            return true;
        });
    case TChannelCommand::MoveUp:
    case TChannelCommand::MoveDown: {
        const int delta = command == TChannelCommand::MoveUp ? -1 : 1;
        if (!edit("StepMove", [&](TRadioImage& im) { return MoveChannels(im, channels, delta); })) {
            return false;
        }
        TChannelList moved;
        // The new selection covers every channel from the first selected to the last, shifted by
        // one. Selecting 3 and 5 and moving up therefore selects 2, 3 and 4.
        for (int c = channels.first(); c <= channels.last(); ++c) {
            moved.append(c + delta);
        }
        SelectChannels(moved);
        return true;
    }
    case TChannelCommand::Sort: {
        // One channel selected sorts the whole table.
        const TChannelList which = channels.size() > 1 ? channels : TChannelList();
        return edit("StepSort", [&](TRadioImage& im) {
            SortChannels(im, which);
            return true;
        });
    }
    case TChannelCommand::Fill:
        return FillFrequencyCommand(channels);
    case TChannelCommand::RepeaterOffset:
        return RepeaterOffsetCommand(channels);
    case TChannelCommand::Copy:
    case TChannelCommand::Cut:
    case TChannelCommand::Paste:
        return ClipboardCommand(command);
    }
    // This is reached only by a command that no case handles.
    return false;
}

bool TfChInfo::ClearCells() {
    // Only what may be empty is cleared: frequencies and tones. An empty receive frequency clears
    // the channel, as erasing it does.
    QList<std::pair<int, int>> cells;
    for (const QModelIndex& i : gvData->selectionModel()->selectedIndexes()) {
        if (IsFrequencyColumn(i.column()) || IsToneColumn(i.column())) {
            // Pairs are (channel, field kind). Sorting them runs the channels in ascending order,
            // and rows without a channel are skipped inside the edit. A selection with no
            // frequency or tone cell, for example one of only power cells, changes nothing and
            // returns false.
            cells.append({TChannelTableModel::Channel(i.row()), ColumnFieldKind(i.column())});
        }
    }
    if (cells.isEmpty()) {
        return false;
    }
    std::sort(cells.begin(), cells.end());
    return Document().Edit(LangText("StepDelete"), [&](TRadioImage& im) {
        for (const auto& [channel, kind] : cells) {
            if (HoldsChannel(im, channel) && !StoreChannelField(im, channel, kind, QString())) {
                return false;
            }
        }
        return true;
    });
}

bool TfChInfo::ApplyFrequencyChange(const char* step, const QList<TFrequencyNote>& notes, bool done,
                                    const TRadioState& changed) {
    // When the operation could not be done, each note names a channel and the entry that is out of
    // range, and the image stays as it was.
    if (!done) {
        QStringList lines;
        for (const TFrequencyNote& n : notes) {
            lines << LangText("ChannelLine")
                         .arg(n.Channel)
                         .arg(FrequencyMessageText(FreqMessage::ErrRange, FreqText(n.Entry.Entered)));
        }
        LangMessageBox(LanguageTexts.Caution, lines.join(u'\n') + u'\n' + LangText("NothingChanged"),
                       Msg::Information);
        return false;
    }
    // The computed state's image replaces the document's image as one step, and the notes are
    // shown afterwards.
    const bool stored = Document().Edit(LangText(step), [&](TRadioImage& im) {
        im = changed.RadioImage;
        return true;
    });
    if (!notes.isEmpty()) {
        ShowFrequencyNotes(notes);
    }
    return stored;
}

void TfChInfo::ShowFrequencyNotes(const QList<TFrequencyNote>& notes) {
    // One summary for the whole operation, not a box per value.
    QStringList lines;
    // One note can add two lines, one for a snapped value and one for a value outside the band.
    // Notes with neither add nothing, and no box appears if no line is made.
    for (const TFrequencyNote& n : notes) {
        if (n.Entry.Snapped) {
            lines << LangText("ChannelLine")
                         .arg(n.Channel)
                         .arg(LangText("Snapped").arg(FreqText(n.Entry.Entered), FreqText(n.Entry.Value)));
        }
        if (n.Entry.OutsideBand) {
            lines << LangText("ChannelLine").arg(n.Channel).arg(LanguageTexts.OutRange);
        }
    }
    if (!lines.isEmpty()) {
        LangMessageBox(LanguageTexts.Caution, lines.join(u'\n'), Msg::Information);
    }
}

bool TfChInfo::FillFrequencyCommand(const TChannelList& channels) {
    // Cancelling the dialog returns false. The fill is worked out on a local copy of the state and
    // stored only through ApplyFrequencyChange.
    TfFillFrequencies dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    TRadioState state = Document().State();
    QList<TFrequencyNote> notes;
    const bool done = FillFrequencies(state, channels, dialog.Start(), dialog.Step(), notes);
    return ApplyFrequencyChange("StepFill", notes, done, state);
}

bool TfChInfo::RepeaterOffsetCommand(const TChannelList& channels) {
    // This follows the same path as the fill: after the dialog, the transmit frequencies are
    // shifted in a local state and applied as one step.
    TfRepeaterOffset dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    TRadioState state = Document().State();
    QList<TFrequencyNote> notes;
    const bool done = ShiftTransmitFrequencies(state, channels, dialog.Shift(), notes);
    return ApplyFrequencyChange("StepOffset", notes, done, state);
}

bool TfChInfo::ClipboardCommand(TChannelCommand command) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (command == TChannelCommand::Paste) {
        // A paste starts at the current cell. The selected cells, sorted by channel and then
        // column, are passed along with it, and so are the shown choice texts, so pasted labels
        // can be read back as choices.
        const QModelIndex at = gvData->currentIndex();
        if (!at.isValid()) {
            return false;
        }
        QList<QPair<int, int>> cells;
        for (const QModelIndex& i : gvData->selectionModel()->selectedIndexes()) {
            cells.append({TChannelTableModel::Channel(i.row()), i.column()});
        }
        std::sort(cells.begin(), cells.end());
        const TChannelTexts& texts = ChannelModel->Texts();
        TRadioState state = Document().State();
        const TPasteResult pasted =
            PasteChannels(state, clipboard->text(), TChannelTableModel::Channel(at.row()), at.column(), cells,
                          {texts.Power, texts.Width, texts.YesNo, texts.NoTone});
        // A paste that cannot be done stores nothing. Its reason is shown only when PasteChannels
        // gives one.
        if (!pasted.Done) {
            if (!pasted.Refused.isEmpty()) {
                LangMessageBox(LanguageTexts.Caution, pasted.Refused, Msg::Information);
            }
            return false;
        }
        Document().Edit(LangText("StepPaste"), [&](TRadioImage& im) {
            im = state.RadioImage;
            return true;
        });
        if (!pasted.Warnings.isEmpty()) {
            // One summary for the whole paste, not a box per value.
            LangMessageBox(LanguageTexts.Caution, pasted.Warnings.join(u'\n'), Msg::Information);
        }
        return true;
    }
    // Copy and Cut need a selection; the current cell alone is not enough.
    const QModelIndexList cells = gvData->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        return false;
    }
    if (WholeChannelsSelected()) {
        // Whole channels: this program's CSV columns in English, tab-separated, as a spreadsheet
        // takes them and a paste reads them back.
        const TChannelList channels = SelectedChannels();
        clipboard->setText(ChannelsTsv(Document().State(), channels));
        if (command != TChannelCommand::Cut) {
            return true;
        }
        // Cutting whole channels clears them in one step after their text is on the clipboard.
        return Document().Edit(LangText("StepCut"), [&](TRadioImage& im) {
            for (int c : channels) {
                ClearChannel(im, c);
            }
            return true;
        });
    }
    // Cells: their texts as shown, tab-separated rows.
    int top = ChannelModel->rowCount();
    int bottom = -1;
    int left = ChCol::Count;
    int right = -1;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList fields;
        for (int c = left; c <= right; ++c) {
            fields << (gvData->selectionModel()->isSelected(ChannelModel->index(r, c))
                           ? ChannelModel->Text(r, c)
                           : QString());
        }
        lines << CsvLine(fields, u'\t');
    }
    clipboard->setText(lines.join(u'\n') + u'\n');
    // A cut of cells clears only the frequency and tone cells in the selection, through
    // ClearCells.
    return command == TChannelCommand::Cut ? ClearCells() : true;
}

void TfChInfo::ComBoxDblClick(QComboBox* box) {
    const QModelIndex index = Delegate->EditedIndex();
    // The picker opens only while a tone cell is being edited. The cell is held as a persistent
    // index, so it is dropped if the table changes while the modal dialog is open.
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
    // The open box is set to the stored tone, so committing it afterwards matches the cell and
    // writes nothing back over the picked value.
    if (Delegate->OpenEditor() == box) {
        box->setEditText(picker.SelectedTone);
    }
}

void TfChInfo::CellSelected(const QModelIndex& current) {
    if (!current.isValid()) {
        return;
    }
    // The main window is asked to reselect its channel node only when the current channel actually
    // changes.
    SelCol = current.column();
    SelRow = current.row();
    const int channel = TChannelTableModel::Channel(SelRow);
    if (channel != ALL.CurrentChannel) {
        ALL.CurrentChannel = channel;
        MainServices().SelectChannelNode(2);
    }
}

bool TfChInfo::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on either tone box or its line edit opens the picker and goes no further;
    // every other event goes on to the base class.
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
