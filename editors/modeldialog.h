// The model information dialog: the radio model and band the program works with.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// Ok accepts the dialog (its result is Accepted); the model change itself is RunModelDialog's.
class TfModel : public QDialog {
    Q_OBJECT
public:
    explicit TfModel(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* cbCopmut;
    QLabel* Label2;
    QComboBox* cbPd;
    QLabel* lNote;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void cbCopmutChange();
    bool Shown = false;
};

// Command "Model Information" of the main window: runs the dialog and, when it is accepted, asks
// "ClearData" if the data are modified and "SaveProgram" (saving under the old model), then
// replaces the data by a new image of the chosen model and band, as one step Undo takes back.
void RunModelDialog(QWidget* parent);
