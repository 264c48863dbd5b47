// The small dialogs of the channel table's commands: fill frequencies and repeater offset.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A start frequency and a step for the selected channels. Ok only with a start that is a number
// and a step that is a positive one.
class TfFillFrequencies : public QDialog {
    Q_OBJECT
public:
    explicit TfFillFrequencies(QWidget* parent = nullptr);
    double Start() const;
    double Step() const; // kHz

    QLabel* Label1;
    QLineEdit* eStart;
    QLabel* Label2;
    QComboBox* cbStep;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void Check();
};

// The shift from receive to transmit frequency, up or down, for the selected channels.
class TfRepeaterOffset : public QDialog {
    Q_OBJECT
public:
    explicit TfRepeaterOffset(QWidget* parent = nullptr);
    double Shift() const; // MHz, negative below the receive frequency

    QLabel* Label1;
    QLineEdit* eShift;
    QRadioButton* rbPlus;
    QRadioButton* rbMinus;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void Check();
};
