// The function settings window: the radio-wide settings bytes 304..323 of the image.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

// A child window of the main window. Every change is written into the image at once; all twenty
// settings bytes (but 314 and 315) are rewritten from the controls on every change.
class TfBFunSet : public QWidget {
    Q_OBJECT
public:
    explicit TfBFunSet(QWidget* parent = nullptr);
    ~TfBFunSet() override;

    // Texts of the current language, then the controls from the image.
    void PrepareWindow();
    void LoadFromImage();
    void StoreToImage();

    // True while the controls are filled from the image, so that their change events do not
    // write back.
    bool Loading = false;

    QLabel* L1;
    QComboBox* cbSQvelch;
    QLabel* L2;
    QComboBox* cbMonikey;
    QLabel* L3;
    QComboBox* cbTxTimeout;
    QLabel* L4;
    QComboBox* cxScan;
    QLabel* L5;
    QComboBox* cxWaveof;
    QLabel* L6;
    QComboBox* cbVoice;
    QLabel* L7;
    QComboBox* cxAlt;
    QLabel* L8;
    QComboBox* cxFM;
    QLabel* L9;
    QComboBox* cxRxShape;
    QLabel* L10;
    QComboBox* cxTxShape;
    QLabel* L11;
    QComboBox* cxRate;
    QLabel* L12;
    QComboBox* cxWhisper;
    QLabel* L13;
    QComboBox* cxRevTx;
    QCheckBox* cbBeepTone;
    QCheckBox* cbVolhigh;
    QCheckBox* cbVolLow;
    QGroupBox* GroupBox2;
    QCheckBox* chVoxFun;
    QWidget* Panel1;
    QLabel* Label8;
    QSpinBox* seVoxLevel;
    QCheckBox* chVoxInhibit;
    QCheckBox* cbBattSave;
    QCheckBox* cxComp;
    QCheckBox* cxScrm;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ComborPropertiesChange();
    void chVoxFunClick();
    void btnOkClick();
    void btnCancelClick();
    void ShowImage();

    bool Shown = false;
    bool Storing = false;
};
