// The "Communication Port" dialog: twenty port buttons, each with the device behind it.
#pragma once

#include "link/portlist.h"

#include <functional>

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfSetPort : public QDialog {
    Q_OBJECT
public:
    using TPortProbe = std::function<QList<TSerialPortEntry>()>;
    static constexpr int PortButtons = 20;

    // `probe` lists the ports (SerialPortEntries with probing when empty).
    explicit TfSetPort(QWidget* parent = nullptr, TPortProbe probe = {});

    QGroupBox* cxPort;
    QRadioButton* cxPorts[PortButtons]; // cxPort1..cxPort20
    QLabel* lbDevices[PortButtons];     // lbDevice1..lbDevice20: device and description
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QLabel* lbName;   // hidden: the caption prefix of the port buttons
    QComboBox* cbCom; // hidden: the ports found

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnOKClick();
    void btnCancelClick();

    TPortProbe Probe;
    bool ShownOnce = false;
};
