// The channel table window: all channels of the radio image in one grid, edited in place.
#pragma once

#include "app/widgets/childwindow.h"
#include "channeltable.h"

#include "model/channelops.h"

#include <QKeySequence>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class TChannelDelegate;
class TChannelGrid;
class TChannelTableModel;

class TfChInfo : public QWidget, public TPendingEntry {
    Q_OBJECT
public:
    explicit TfChInfo(QWidget* parent = nullptr);
    ~TfChInfo() override;

    // Columns in the texts of the current language: titles, widths, alignments; then the rows.
    void BuildColumns();
    void BuildRows();
    // Redraws every row, or the row of one channel (1..16), from the image.
    void FillAllRows();
    void FillChannel(int channel);
    // Ends in-cell editing before a command of the main window: an open entry is stored and the
    // selector boxes are hidden. False when the entry was refused: it opens again for correction.
    bool EndEditing();
    bool StorePendingEntry() override;

    // Runs a command on the selected channels (or cells), as one step of the document. False
    // when nothing was done.
    bool RunChannelCommand(TChannelCommand command);
    // The channels with a selected cell, else the current one; ascending.
    TChannelList SelectedChannels() const;
    // Every selected cell belongs to a wholly selected channel.
    bool WholeChannelsSelected() const;
    void SelectChannels(const TChannelList& channels);

    // The commands with their designed captions and the shortcuts the table takes, in menu
    // order; null entries are separators. The Edit menu and the table's context menu show them.
    struct TCommandItem {
        const char* Name;
        const char* Caption;
        TChannelCommand Command;
        QKeySequence Keys;
    };
    static QList<TCommandItem> CommandItems();

    // The text shown for "no tone".
    QString NoToneText() const;
    TChannelGrid* Grid() const { return gvData; }
    TChannelTableModel* Model() const { return ChannelModel; }

    // Model column and row of the cell last selected.
    int SelCol = -1;
    int SelRow = -1;

    QSize sizeHint() const override;

private:
    bool gvDataSetForeText(int row, int column, const QString& text);
    void CreateChannelRow(int row, const QString& rxText);
    void ClearChannelRow(int row);
    void ComBoxSetData(QComboBox* box, const QModelIndex& index);
    void ComBoxDblClick(QComboBox* box);
    bool ManySelected(int row) const;
    void ApplyField(int row, int column, const QString& value);
    bool ClearCells();
    bool FillFrequencyCommand(const TChannelList& channels);
    bool RepeaterOffsetCommand(const TChannelList& channels);
    bool ApplyFrequencyChange(const char* step, const QList<TFrequencyNote>& notes, bool done,
                              const TRadioState& changed);
    void ShowFrequencyNotes(const QList<TFrequencyNote>& notes);
    bool ClipboardCommand(TChannelCommand command);
    void CellSelected(const QModelIndex& current);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TChannelGrid* gvData;
    TChannelTableModel* ChannelModel;
    TChannelDelegate* Delegate;
    QComboBox* cbQT;
    QComboBox* cbDQT;
    QComboBox* cbfsgl;
    QComboBox* cbkz;
    QComboBox* cbHave;
    QComboBox* cxDcts;
    QListWidget* BColText;
    QLabel* lNone;
    bool EntryRefused = false;
    class QMenu* ContextMenu;
};
