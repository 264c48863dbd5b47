// The radio information window: model, band, serial number and write time of the image.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// A child window of the main window, read-only unless SerialEditable is set.
class TfInfoMsg : public QWidget {
    Q_OBJECT
public:
    explicit TfInfoMsg(QWidget* parent = nullptr);

    // Texts of the current language, then the fields from the state and the image.
    void PrepareWindow();
    // The model, band, serial number and write time from the data.
    void ShowData();

    QLabel* Label1;
    QLineEdit* cxModel;
    QLabel* Label2;
    QLineEdit* cxFreq;
    QLabel* Label3;
    QLineEdit* cxSerial;
    QLabel* Label4;
    QLineEdit* cxRadioTime;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cxSerialPropertiesChange();
    void StoreSerial();
    void btnOkClick();
    void btnCancelClick();

    bool Loading = false;

    bool Storing = false;
    bool Shown = false;
};
