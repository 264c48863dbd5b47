// The channel table's model over the radio image, its in-cell editors and its grid.
#pragma once

#include "app/core/fieldtexts.h"

#include <array>
#include <functional>

#include <QAbstractTableModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

class QComboBox;

// The StoreChannelField kind a column writes; -1 for the channel number.
int ColumnFieldKind(int column);
bool IsFrequencyColumn(int column);
bool IsToneColumn(int column);
bool IsOptionColumn(int column);

// One row per channel, read straight from ALL.RadioImage: the table holds no copy of the data.
// Texts typed into the frequency cells go to OnSetText, which writes them through the edit path;
// the choices of the boxes are stored by the table window.
class TChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TChannelTableModel(QObject* parent = nullptr);

    void SetTexts(const TChannelTexts& texts);
    const TChannelTexts& Texts() const { return ShownTexts; }

    static int Channel(int row) { return row + 1; }
    static int Row(int channel) { return channel - 1; }
    bool HoldsChannel(int row) const;
    bool HasTxFreq(int row) const;
    // The text a cell shows.
    QString Text(int row, int column) const;
    // The option bit behind a choice column (0 or 1), -1 for an empty row.
    int Value(int row, int column) const;

    // Redraws one row or every row from the image.
    void RowChanged(int row);
    void AllChanged();

    // Why a cell wants a look (a frequency outside the band, transmit far from receive, the same
    // channel twice); empty when it does not.
    QString Look(int row, int column) const;

    // The user set a frequency cell's text (row, column, text); false when the text is refused.
    std::function<bool(int, int, const QString&)> OnSetText;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    TChannelTexts ShownTexts;
};

// The in-cell editors: a line edit with the frequency key filter for the frequency cells, and
// for the other cells the table window's own selector boxes (cbQT, cbDQT, cbfsgl, cbkz, cbHave),
// which are laid over the cell while it is edited and hidden again afterwards.
class TChannelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TChannelDelegate(QObject* parent = nullptr);

    // The box that edits each column (null for the frequency and number columns).
    void SetBoxes(const std::array<QComboBox*, ChCol::Count>& boxes);
    QComboBox* Box(int column) const;
    // The editor open now, if any, and the cell it edits.
    QWidget* OpenEditor() const { return Editor; }
    QModelIndex EditedIndex() const { return Edited; }
    // Stores the open editor's value and closes it.
    void CommitAndClose();
    // The next frequency editor opens with this text instead of the cell's: an entry refused.
    void SetRefusedText(const QString& text) { Refused = text; }

    // The user changed a box's value for a cell.
    std::function<void(QComboBox*, const QModelIndex&)> OnBoxValue;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    std::array<QComboBox*, ChCol::Count> Boxes{};
    mutable QPointer<QWidget> Editor;
    mutable QPersistentModelIndex Edited;
    mutable QString Refused;
};

// What the table does to its channels, from its keys, its context menu or the Edit menu.
enum class TChannelCommand {
    Cut,
    Copy,
    Paste,
    Delete,
    Insert,
    DeleteShiftUp,
    MoveUp,
    MoveDown,
    Sort,
    Fill,
    RepeaterOffset,
    SelectAll,
};

// The grid `gvData`, which moves like a spreadsheet: a click or an arrow key only selects; typing
// starts an entry in a frequency or tone cell; F2, Enter, Alt+Down (F4) or a double-click opens
// the cell's entry or selector; in it Enter stores and Escape cancels. A click or drag on the
// channel numbers selects whole channels. While the grid has the focus, the editing keys (Ctrl+C,
// Ctrl+X, Ctrl+V, Ctrl+A, Delete, Insert) act on its channels.
class TChannelGrid : public QTableView {
    Q_OBJECT
public:
    explicit TChannelGrid(QWidget* parent = nullptr);

    // The editing keys go here.
    std::function<void(TChannelCommand)> OnCommand;

protected:
    bool event(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The command of an editing key, when the event is one.
    static bool CommandOf(const QKeyEvent* key, TChannelCommand& command);
    void SelectRows(int from, int to, QItemSelectionModel::SelectionFlags flags);
    int RowAnchor = -1; // where a drag over the channel numbers began
};
