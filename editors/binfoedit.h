// The channel edit window: one channel of the radio image in boxes and check boxes.
#pragma once

#include "app/widgets/childwindow.h"

#include <QSpinBox>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TEntryWatch;

// A whole-number box that takes any typed number and brings it into its range when the entry
// ends (20 becomes 16), instead of refusing the keystroke.
class TClampingSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

class TfBInfoEdit : public QWidget, public TPendingEntry {
    Q_OBJECT
public:
    explicit TfBInfoEdit(QWidget* parent = nullptr);

    // Shows channel CurrentChannel.
    void LoadChannel();
    // Writes every field of the boxes into channel CurrentChannel as one step of the document.
    // False when a box holds a text that cannot be stored.
    bool StoreChannel();
    bool StorePendingEntry() override;
    void EnableChannelControls(bool on);
    void ClearChannelControls();

    // True while the window sets its boxes itself: nothing is stored then.
    bool Loading = false;
    // True while the window writes its own boxes into the image: it does not reload then.
    bool Storing = false;

private:
    bool eReceivePropertiesEditValueChanged();
    bool eSendPropertiesEditValueChanged();
    bool ToneBoxExit(QComboBox* box);
    void ToneBoxDblClick(QComboBox* box);
    void sexdChange(int value);
    void SetToneText(QComboBox* box, const QString& text);
    void ResetWatches();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* Label3;
    TClampingSpinBox* sexd;
    QTabWidget* cxChInfo;
    QWidget* cxtbBase;
    QLabel* Label1;
    QLineEdit* eRx;
    QLabel* Label2;
    QLineEdit* eTX;
    QLabel* Label6;
    QComboBox* cbQT;
    QLabel* Label7;
    QComboBox* cbDQT;
    QLabel* Label11;
    QComboBox* cbkz;
    QLabel* Label10;
    QComboBox* cbfsgl;
    QCheckBox* chsmtj;
    QCheckBox* chfm;
    QCheckBox* chCp;
    QCheckBox* chSr;
    QCheckBox* chWp;
    QPushButton* btnClose;
    QComboBox* cxDcts;
    TEntryWatch* RxWatch;
    TEntryWatch* TxWatch;
    TEntryWatch* QTWatch;
    TEntryWatch* DQTWatch;
};
