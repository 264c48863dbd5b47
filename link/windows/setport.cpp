// The port dialog: the ports found are enabled, the stored one is selected, Ok stores the choice.
#include "setport.h"

#include "app/core/globals.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The port buttons fill columns of five: button index i goes to row i % 5 and to the column pair
// starting at (i / 5) * 2, so COM7 (i = 6) sits in row 1, columns 2 and 3.
constexpr int Rows = 5;
// In pixels; the device label's fixed width is also the width its text is elided to.
constexpr int DeviceLabelWidth = 150;

// The number from the fourth character on, at most three digits; 0 when there is none.
int ButtonNumber(const QString& name) {
    // "COM12" gives "12" and so 12; "COM1234" gives 123; "COM" gives an empty string and so 0;
    // "COM-1" and "COM1a" give 0, because both the first and last characters must be digits.
    const QString digits = name.mid(3, 3);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && !digits.isEmpty() && digits.front().isDigit() && digits.back().isDigit() ? n : 0;
}

} // namespace

TfSetPort::TfSetPort(QWidget* parent, TPortProbe probe)
    : QDialog(parent), Probe(probe ? std::move(probe) : [] { return SerialPortEntries(true); }) {
    setObjectName(QStringLiteral("fSetPort"));
    setWindowTitle(QStringLiteral("Communication Port"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    cxPort = new QGroupBox(QStringLiteral("Port"), this);
    cxPort->setObjectName(QStringLiteral("cxPort"));
    auto* grid = new QGridLayout(cxPort);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < PortButtons; ++i) {
        const int n = i + 1;
        cxPorts[i] = new QRadioButton(QStringLiteral("COM%1").arg(n), cxPort);
        cxPorts[i]->setObjectName(QStringLiteral("cxPort%1").arg(n));
        // Every button starts disabled; FormShow enables only the buttons whose ports were found.
        cxPorts[i]->setEnabled(false);
        lbDevices[i] = new QLabel(cxPort);
        lbDevices[i]->setObjectName(QStringLiteral("lbDevice%1").arg(n));
        lbDevices[i]->setFixedWidth(DeviceLabelWidth);
        lbDevices[i]->setEnabled(false);
        const int row = i % Rows;
        const int column = (i / Rows) * 2;
        grid->addWidget(cxPorts[i], row, column);
        grid->addWidget(lbDevices[i], row, column + 1);
    }

    lbName = new QLabel(QStringLiteral("Port:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    // The hidden label is never shown: FormShow uses its text, after the window texts are applied,
    // as the prefix of each button's caption.
    lbName->hide();
    cbCom = new QComboBox(this);
    cbCom->setObjectName(QStringLiteral("cbCom"));
    SetTranslationMarker(cbCom, Marker::Never);
    // The hidden combo only collects the names of available ports, from which FormShow decides
    // which buttons to enable.
    cbCom->hide();

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPort);
    layout->addLayout(buttons.Layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfSetPort::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfSetPort::btnCancelClick);
}

void TfSetPort::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!ShownOnce) {
        ShownOnce = true;
        FormShow();
    }
}

// Runs once, on the first show, so a changed port list is seen only when the dialog is opened
// again.
void TfSetPort::FormShow() {
    ApplyWindowTexts(this, true);
    for (int i = 0; i < PortButtons; ++i) {
        cxPorts[i]->setText(lbName->text() + QString::number(i + 1));
    }
    cxPort->setTitle(windowTitle());

    const QList<TSerialPortEntry> entries = Probe();
    for (const TSerialPortEntry& e : entries) {
        // Only available ports reach the combo, while a device label is filled for any entry
        // numbered within the buttons, available or not.
        if (e.Available) {
            cbCom->addItem(e.Name);
        }
        // Every device present is shown beside its button, so the user sees which cable is which.
        if (e.Number >= 1 && e.Number <= PortButtons) {
            QLabel* label = lbDevices[e.Number - 1];
            // The device's file name is shown only for a device path, joined to the description by
            // " · " and elided to the label's width; the tooltip carries the full device, then the
            // description and manufacturer, one per line.
            const QString device = IsDevicePath(e.Device) ? QFileInfo(e.Device).fileName() : QString();
            QStringList parts;
            if (!device.isEmpty()) {
                parts.append(device);
            }
            if (!e.Description.isEmpty()) {
                parts.append(e.Description);
            }
            const QString text = parts.join(QStringLiteral(" · "));
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, DeviceLabelWidth));
            QStringList tip{e.Device};
            for (const QString& s : {e.Description, e.Manufacturer}) {
                if (!s.isEmpty()) {
                    tip.append(s);
                }
            }
            label->setToolTip(tip.join(u'\n'));
        }
    }
    for (int i = 0; i < cbCom->count(); ++i) {
        const int n = ButtonNumber(cbCom->itemText(i));
        // Names without a number, or numbered beyond PortButtons, enable nothing.
        if (n >= 1 && n <= PortButtons) {
            cxPorts[n - 1]->setEnabled(true);
            lbDevices[n - 1]->setEnabled(true);
        }
    }
    const int current = ButtonNumber(ALL.PortName);
    // The stored port is checked even when its button is disabled because that port was not found
    // this time.
    if (current >= 1 && current <= PortButtons) {
        cxPorts[current - 1]->setChecked(true);
    }
}

void TfSetPort::btnOKClick() {
    // With no button checked, the stored port name stays as it was; otherwise it becomes "COM"
    // followed by the button's number.
    for (int i = 0; i < PortButtons; ++i) {
        if (cxPorts[i]->isChecked()) {
            ALL.PortName = QStringLiteral("COM%1").arg(i + 1);
        }
    }
    accept();
}

void TfSetPort::btnCancelClick() {
    reject();
}
