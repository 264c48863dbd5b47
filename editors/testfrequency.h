// The test frequency dialog: sixteen receive and transmit frequencies checked against the model.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The entries are checked as typed and discarded on closing; nothing reaches the image.
class TfTestFrequency : public QDialog {
    Q_OBJECT
public:
    explicit TfTestFrequency(QWidget* parent = nullptr);

    // A text entered into column 1 (receive) or 2 (transmit) of `row` (0-based): checked against
    // the model and band, then shown with five decimals. A text that is not a number is refused
    // and the cell keeps its text; returns whether the entry was taken.
    bool gvDataSetForeText(int row, int column, const QString& text);

    // True once an entry has been taken; closing then tells that the table was not exchanged
    // with the radio.
    bool Edited = false;

    QTableWidget* gvData;
    QLabel* lNotKept;
    QLabel* Label1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Shown = false;
};

// Command "Test Frequency" of the main window.
void RunTestFrequency(QWidget* parent);
