// The channel table's model, delegate and grid.
#include "channeltable.h"

#include "keyfilter.h"

#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"

#include "model/channel.h"
#include "model/codecs.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

// Maps a column to its ChannelField. Each option column maps to Bit0 plus its bit index, so a
// column with option bit 3 gives Bit0 + 3. Every other column gives -1.
int ColumnFieldKind(int column) {
    switch (column) {
    case ChCol::RxFreq:
        return ChannelField::RxFreq;
    case ChCol::TxFreq:
        return ChannelField::TxFreq;
    case ChCol::RxTone:
        return ChannelField::RxTone;
    case ChCol::TxTone:
        return ChannelField::TxTone;
    default: {
        const int bit = ColumnOptionBit(column);
        return bit < 0 ? -1 : ChannelField::Bit0 + bit;
    }
    }
}

bool IsFrequencyColumn(int column) {
    return column == ChCol::RxFreq || column == ChCol::TxFreq;
}

bool IsToneColumn(int column) {
    return column == ChCol::RxTone || column == ChCol::TxTone;
}

bool IsOptionColumn(int column) {
    return ColumnOptionBit(column) >= 0;
}

namespace {

// Turns a row into its channel number and rejects anything outside 1..MaxChannels. It then decodes
// that channel's record in place in ALL.RadioImage, and the result is whatever DecodeChannel
// reports.
bool Decode(int row, TChannelData& data) {
    const int channel = TChannelTableModel::Channel(row);
    if (channel < 1 || channel > MaxChannels) {
        return false;
    }
    return DecodeChannel(ALL.RadioImage.data() + ChannelOffset(channel), data);
}

} // namespace

TChannelTableModel::TChannelTableModel(QObject* parent) : QAbstractTableModel(parent) {
    // The rows follow the document, whoever changed it.
    connect(&Document(), &TDocument::Replaced, this, &TChannelTableModel::AllChanged);
    // first and last bound the changed bytes. Each channel's record covers [record, record +
    // ChannelRecordSize), and a row is refreshed when its record overlaps that range. For example,
    // a record at 100 with size 16 overlaps a change at 110..120, because 110 < 116 and 120 >=
    // 100.
    connect(&Document(), &TDocument::ImageChanged, this, [this](int first, int last) {
        bool any = false;
        for (int channel = 1; channel <= MaxChannels; ++channel) {
            const int record = ChannelOffset(channel);
            if (first < record + ChannelRecordSize && last >= record) {
                RowChanged(Row(channel));
                any = true;
            }
        }
        // A receive frequency's look names the other channels that hold the same: their cells
        // change with this one.
        if (any && rowCount() > 0) {
            // Only the background and tool-tip roles of the whole receive-frequency column are
            // refreshed. Those are the roles that Look feeds.
            emit dataChanged(index(0, ChCol::RxFreq), index(rowCount() - 1, ChCol::RxFreq),
                             {Qt::BackgroundRole, Qt::ToolTipRole});
        }
    });
}

// Stores the texts, resets every row, then refreshes all column headers, since titles, hints and
// alignments come from ShownTexts.
void TChannelTableModel::SetTexts(const TChannelTexts& texts) {
    ShownTexts = texts;
    AllChanged();
    emit headerDataChanged(Qt::Horizontal, 0, ChCol::Count - 1);
}

bool TChannelTableModel::HoldsChannel(int row) const {
    TChannelData d;
    return Decode(row, d);
}

// A channel with a negative TxFreq counts as having no transmit frequency.
bool TChannelTableModel::HasTxFreq(int row) const {
    TChannelData d;
    return Decode(row, d) && d.TxFreq >= 0.0;
}

QString TChannelTableModel::Text(int row, int column) const {
    return ChannelCellText(ALL.RadioImage, Channel(row), column, ShownTexts);
}

// Returns the option bit's value for option columns. It returns -1 for any other column or an
// undecodable row; setEditorData raises that -1 to 0.
int TChannelTableModel::Value(int row, int column) const {
    TChannelData d;
    const int bit = ColumnOptionBit(column);
    if (bit < 0 || !Decode(row, d)) {
        return -1;
    }
    return d.Bits[std::size_t(bit)];
}

void TChannelTableModel::RowChanged(int row) {
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, ChCol::Count - 1));
    }
}

// An empty reset pair makes attached views drop what they hold and query every row and column
// again.
void TChannelTableModel::AllChanged() {
    beginResetModel();
    endResetModel();
}

// Collects warnings for a frequency cell and joins them with line breaks. An empty result means
// nothing to flag; data() uses it for both the background colour and the tool tip. A negative
// frequency gets no band warning.
QString TChannelTableModel::Look(int row, int column) const {
    if (column != ChCol::RxFreq && column != ChCol::TxFreq) {
        return {};
    }
    TChannelData d;
    if (!Decode(row, d)) {
        return {};
    }
    QStringList why;
    const double f = column == ChCol::RxFreq ? d.RxFreq : d.TxFreq;
    if (f >= 0.0 && (f > ALL.BandHigh || f < ALL.BandLow)) {
        why << LangText("LookOutsideBand").arg(ALL.BandText);
    }
    // More than 10 MHz between the two is no repeater offset this radio's filters pass well.
    if (column == ChCol::TxFreq && d.TxFreq >= 0.0 &&
        std::abs(RoundScaled(d.TxFreq, 5) - RoundScaled(d.RxFreq, 5)) > 1000000) {
        why << LangText("LookFarShift");
    }
    // Each call scans every row. A match needs the same rounded receive frequency and both the
    // same receive and transmit tones. Only the first matching channel is named, because of the
    // break.
    if (column == ChCol::RxFreq) {
        for (int other = 0; other < rowCount(); ++other) {
            TChannelData o;
            if (other != row && Decode(other, o) && RoundScaled(o.RxFreq, 5) == RoundScaled(d.RxFreq, 5) &&
                o.RxTone == d.RxTone && o.TxTone == d.TxTone) {
                why << LangText("LookTwice").arg(Channel(other));
                break;
            }
        }
    }
    return why.join(u'\n');
}

// Clamps ChannelCount into 0..MaxChannels, so a bad count can never address rows that Decode would
// reject.
int TChannelTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::clamp(ALL.ChannelCount, 0, MaxChannels);
}

int TChannelTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ChCol::Count;
}

QVariant TChannelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The per-column alignment defaults to centred, and vertical centring is always added.
        return QVariant::fromValue(ShownTexts.Aligns.value(index.column(), Qt::AlignCenter) |
                                   Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (index.column() == ChCol::Number) {
            // The number column takes the palette's button colours so it reads as a row header.
            return QApplication::palette().button();
        }
        if (!Look(index.row(), index.column()).isEmpty()) {
            return QColor(255, 214, 153); // a warning colour readable on light and dark text
        }
        return {};
    case Qt::ToolTipRole: {
        const QString look = Look(index.row(), index.column());
        return look.isEmpty() ? QVariant() : QVariant(look);
    }
    case Qt::ForegroundRole:
        if (index.column() == ChCol::Number) {
            return QApplication::palette().buttonText();
        }
        return {};
    default:
        return {};
    }
}

QVariant TChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        return ShownTexts.Titles.value(section);
    }
    if (role == Qt::ToolTipRole) {
        return ShownTexts.Hints.value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return {};
}

// Receive frequency is editable on any row, even one that does not decode. The transmit tone needs
// a transmit frequency. The number column is never editable, and every other column needs a
// decodable channel.
Qt::ItemFlags TChannelTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    bool editable = false;
    if (column == ChCol::RxFreq) {
        editable = true;
    } else if (column == ChCol::TxTone) {
        editable = HasTxFreq(index.row());
    } else if (column != ChCol::Number) {
        editable = HoldsChannel(index.row());
    }
    return editable ? f | Qt::ItemIsEditable : f;
}

// Only frequency cells are stored through here. Tone and option boxes go through OnBoxValue in the
// delegate instead.
bool TChannelTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !IsFrequencyColumn(index.column())) {
        return false;
    }
    const QString text = value.toString();
    // Ending an edit without changing the text is no edit.
    if (text == Text(index.row(), index.column())) {
        return false;
    }
    // With no OnSetText set, the entry is reported as accepted and only the row is refreshed.
    if (OnSetText && !OnSetText(index.row(), index.column(), text)) {
        return false; // refused: nothing changed, and the entry comes back for correction
    }
    RowChanged(index.row());
    return true;
}

TChannelDelegate::TChannelDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The property marks each box once it is connected. This way calling SetBoxes again does not
// connect activated twice and commit twice.
void TChannelDelegate::SetBoxes(const std::array<QComboBox*, ChCol::Count>& boxes) {
    Boxes = boxes;
    for (QComboBox* box : Boxes) {
        if (!box || box->property("quellorDelegateConnected").toBool()) {
            continue;
        }
        box->setProperty("quellorDelegateConnected", true);
        // A choice from the list (or an arrow key on the closed box) is a finished entry.
        connect(box, &QComboBox::activated, this, [this, box] {
            // A box is shared by every cell of its column and lingers hidden, so a choice only
            // commits while that box is the open editor.
            if (Editor == box) {
                CommitAndClose();
            }
        });
    }
}

QComboBox* TChannelDelegate::Box(int column) const {
    return column >= 0 && column < ChCol::Count ? Boxes[std::size_t(column)] : nullptr;
}

// Works from a local copy so both signals get the same widget, even if Editor is cleared while
// they run.
void TChannelDelegate::CommitAndClose() {
    QWidget* editor = Editor;
    if (editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Frequency cells get a fresh line edit each time. Other columns reuse their column's shared box,
// moved into the view's parent. A column without a box yields nullptr, so no entry opens. Editor
// and Edited record the open entry for CommitAndClose and destroyEditor.
QWidget* TChannelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (IsFrequencyColumn(index.column())) {
        auto* line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("gvDataEditor"));
        line->setFrame(false);
        line->installEventFilter(new TKeyFilter(TKeyFilter::Frequency, line));
        editor = line;
    } else if (QComboBox* box = Box(index.column())) {
        if (box->parentWidget() != parent) {
            box->setParent(parent);
        }
        editor = box;
    }
    Editor = editor;
    Edited = index;
    return editor;
}

void TChannelDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == Editor) {
        Editor = nullptr;
        Edited = QPersistentModelIndex();
    }
    // The selector boxes belong to the table window and are only hidden.
    for (QComboBox* box : Boxes) {
        if (box == editor) {
            box->hide();
            return;
        }
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TChannelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const auto* model = qobject_cast<const TChannelTableModel*>(index.model());
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A null Refused means no refused entry is waiting. An empty but non-null one still puts
        // an empty text back.
        if (!Refused.isNull()) {
            // The entry just refused comes back as typed, for correction.
            line->setText(Refused);
            Refused.clear();
            return;
        }
        line->setText(index.data(Qt::EditRole).toString());
        line->selectAll();
        return;
    }
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box || !model) {
        return;
    }
    // Loading the box with the cell's value is no change of it.
    const QSignalBlocker block(box);
    // A tone found exactly, case included, selects its list item. The edit text is set either way,
    // so a tone missing from the list still shows as typed.
    if (IsToneColumn(index.column())) {
        const QString text = model->Text(index.row(), index.column());
        const int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) {
            box->setCurrentIndex(found);
        }
        box->setEditText(text);
        if (box->lineEdit()) {
            box->lineEdit()->selectAll();
        }
    } else {
        // The option's value is used as the list index, and the -1 for an undecodable row becomes
        // the first item.
        box->setCurrentIndex(std::max(0, model->Value(index.row(), index.column())));
    }
}

void TChannelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
    } else if (auto* box = qobject_cast<QComboBox*>(editor); box && OnBoxValue) {
        OnBoxValue(box, index);
    }
}

void TChannelDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

// The edit triggers leave out SelectedClicked, so clicking a selected cell does not open an entry.
TChannelGrid::TChannelGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("gvData"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setDragEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);
}

// For example, typing "1" in a receive-frequency cell opens an entry that starts with that key. A
// letter in an option column returns false, as does any key held with Ctrl, Alt or Meta.
bool TChannelGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        // Typing starts an entry only where a typed text makes sense: frequencies and tones.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            return false;
        }
        const QChar c = text[0];
        // Comma and period always count as typed decimal marks, whatever the key filter accepts.
        const bool typed =
            c == u',' || c == u'.' ||
            TKeyFilter::Accepts(IsToneColumn(index.column()) ? TKeyFilter::Tone : TKeyFilter::Frequency, c);
        if (!typed || !(IsFrequencyColumn(index.column()) || IsToneColumn(index.column()))) {
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
}

// Only Shift, Ctrl and Alt are compared, so other modifiers such as keypad do not stop a match.
// Ctrl+Delete gives DeleteShiftUp, and a bare Delete gives Delete.
bool TChannelGrid::CommandOf(const QKeyEvent* key, TChannelCommand& command) {
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = key->key();
    if (mods == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_C:
            command = TChannelCommand::Copy;
            return true;
        case Qt::Key_X:
            command = TChannelCommand::Cut;
            return true;
        case Qt::Key_V:
            command = TChannelCommand::Paste;
            return true;
        case Qt::Key_A:
            command = TChannelCommand::SelectAll;
            return true;
        case Qt::Key_Delete:
            command = TChannelCommand::DeleteShiftUp;
            return true;
        default:
            return false;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (k == Qt::Key_Up || k == Qt::Key_Down)) {
        command = k == Qt::Key_Up ? TChannelCommand::MoveUp : TChannelCommand::MoveDown;
        return true;
    }
    if (mods == Qt::NoModifier && k == Qt::Key_Delete) {
        command = TChannelCommand::Delete;
        return true;
    }
    if (mods == Qt::NoModifier && k == Qt::Key_Insert) {
        command = TChannelCommand::Insert;
        return true;
    }
    return false;
}

bool TChannelGrid::event(QEvent* event) {
    // The editing keys belong to the table while it has the focus, as they belong to a text box:
    // the File menu's Ctrl+A, Ctrl+V and Ctrl+X wait for the rest of the window.
    if (event->type() == QEvent::ShortcutOverride && state() != EditingState) {
        TChannelCommand command;
        if (CommandOf(static_cast<QKeyEvent*>(event), command)) {
            // Accepting the override makes Qt deliver the key to keyPressEvent as a key press
            // instead of firing the window's shortcut.
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void TChannelGrid::keyPressEvent(QKeyEvent* event) {
    if (state() != EditingState) {
        TChannelCommand command;
        if (CommandOf(event, command) && OnCommand) {
            OnCommand(command);
            event->accept();
            return;
        }
    }
    if (state() != EditingState && currentIndex().isValid()) {
        const int key = event->key();
        // F4 or Alt+Down opens the entry and drops its list down; Return or Enter only opens the
        // entry. The qualified call uses the base edit, and EditKeyPressed passes the typing check
        // in edit() untouched.
        const bool list = key == Qt::Key_F4 || (key == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
        if (list || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QAbstractItemView::edit(currentIndex(), EditKeyPressed, event)) {
                // indexWidget returns the open editor for the cell; it is a combo box only in the
                // tone and option columns.
                auto* box = qobject_cast<QComboBox*>(indexWidget(currentIndex()));
                if (list && box) {
                    box->showPopup();
                }
            }
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// Orders the two rows and selects every column between them, with the Rows flag, so either
// direction of a drag gives the same block.
void TChannelGrid::SelectRows(int from, int to, QItemSelectionModel::SelectionFlags flags) {
    const int top = std::min(from, to);
    const int bottom = std::max(from, to);
    const QItemSelection rows(model()->index(top, 0), model()->index(bottom, model()->columnCount() - 1));
    selectionModel()->select(rows, flags | QItemSelectionModel::Rows);
}

void TChannelGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // The channel numbers work as row headers: a click selects the channel, Shift extends, Ctrl adds.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == ChCol::Number) {
        if (state() == EditingState) {
            QTableView::mousePressEvent(event); // ends the entry first
        }
        const Qt::KeyboardModifiers mods = event->modifiers();
        // With row 3 current, a Shift-click on row 7 selects rows 3..7 and leaves row 3 current.
        // Without Shift, the clicked row becomes both the anchor and the current row.
        const int anchor =
            mods & Qt::ShiftModifier && currentIndex().isValid() ? currentIndex().row() : index.row();
        if (mods & Qt::ShiftModifier) {
            SelectRows(anchor, index.row(), QItemSelectionModel::ClearAndSelect);
        } else {
            SelectRows(index.row(), index.row(),
                       mods & Qt::ControlModifier ? QItemSelectionModel::Toggle
                                                  : QItemSelectionModel::ClearAndSelect);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
        // Kept so that dragging with the button down extends the row selection from this row. Any
        // click outside the number column clears it.
        RowAnchor = anchor;
        event->accept();
        return;
    }
    RowAnchor = -1;
    // A click selects; it opens no entry (double-click, F2 or typing do).
    QTableView::mousePressEvent(event);
}

// While a row drag is under way, the selection always runs from the anchor to the row under the
// pointer. Moves over no cell keep the last selection.
void TChannelGrid::mouseMoveEvent(QMouseEvent* event) {
    if (RowAnchor >= 0 && event->buttons() & Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            SelectRows(RowAnchor, index.row(), QItemSelectionModel::ClearAndSelect);
        }
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}
