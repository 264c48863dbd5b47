// The tone picker: CTCSS and DCS tables from which a squelch tone is chosen by double-click.
#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QListWidget;
class QRadioButton;
class QTableWidget;

class TfToneOption : public QDialog {
    Q_OBJECT
public:
    explicit TfToneOption(QWidget* parent = nullptr);

    // The picked tone ("67.0", "D023N", "D023I"); empty when nothing was picked.
    QString SelectedTone;

    // Shows the table of button `tag`: 0 CTCSS, 1 DCS normal, 2 DCS inverted.
    void rCTCSSClick(int tag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrids();
    void FillCtcss();
    void FillDcs(QTableWidget* grid, const QString& polarity);
    // A double-click (or Enter) on a cell: picks the tone when the cell is in a tone column.
    void Pick(QTableWidget* grid, int row, int column);

    QGroupBox* GroupBox1;
    QRadioButton* rCTCSS;
    QRadioButton* rDCSN;
    QRadioButton* rDCSI;
    QListWidget* lbSel;
    QGroupBox* gbList;
    QTableWidget* gvCtcss;
    QTableWidget* gvDcsN;
    QTableWidget* gvDcsI;
    QListWidget* lbValue;
};
