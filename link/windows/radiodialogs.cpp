// The read and write windows.
#include "radiodialogs.h"

#include "link/portlist.h"
#include "link/serialport.h"

#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfTransferDialog::TfTransferDialog(QWidget* parent, const QString& objectName, const QString& caption)
    : QDialog(parent), myPort(std::make_unique<TSerialPort>(), Document(),
                              {ModelCatalogue, BandList, ALL.PasswordKey, LangText("StepRead")}, *this) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setRange(0, Clone::ProgressMaximum);
    pBar->setValue(0);
    pBar->setTextVisible(false);
    pBar->setMinimumWidth(320);

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(16);
    layout->addWidget(pBar);
    layout->addLayout(buttons.Layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfTransferDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfTransferDialog::btnCancelClick);
}

void TfTransferDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!ShownOnce) {
        ShownOnce = true;
        // Opened once the window is on screen, so that it paints before any message.
        QTimer::singleShot(0, this, &TfTransferDialog::FormShow);
    }
}

void TfTransferDialog::FormShow() {
    ApplyWindowTexts(this, false);
    pBar->setMaximum(Clone::ProgressMaximum);
    const TPortOpenResult opened = myPort.Open(ALL.PortName);
    if (!opened) {
        btnOk->setEnabled(false);
        LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.LPortError + u'\n' + PortProblemText(opened),
                       Msg::Information);
        QTimer::singleShot(Clone::CloseTimeMs, this, &QDialog::reject);
    }
}

void TfTransferDialog::btnOkClick() {
    myPort.Start();
}

void TfTransferDialog::btnCancelClick() {
    reject();
}

void TfTransferDialog::done(int result) {
    // No End byte: the radio keeps what it has, the image what it had.
    myPort.Cancel();
    QDialog::done(result);
}

void TfTransferDialog::Tell(TLinkMessage message) {
    LangMessageBox(LanguageTexts.Confirmation, LinkMessageText(LanguageTexts, message), Msg::Information);
}

bool TfTransferDialog::Ask(TLinkMessage question) {
    return LangMessageBox(LanguageTexts.Confirmation, LinkMessageText(LanguageTexts, question), Msg::YesNo) ==
           Msg::Yes;
}

void TfTransferDialog::Progress(int position, int maximum) {
    pBar->setValue(std::clamp(position, 0, maximum));
}

void TfTransferDialog::EnableOk(bool enabled) {
    btnOk->setEnabled(enabled);
}

void TfTransferDialog::CloseRequested() {
    accept();
}

TfReadRadio::TfReadRadio(QWidget* parent)
    : TfTransferDialog(parent, QStringLiteral("fReadRadio"), QStringLiteral("Read data From radio")) {
    Session().AttachRead();
}

TfWriteRadio::TfWriteRadio(QWidget* parent)
    : TfTransferDialog(parent, QStringLiteral("fWriteRadio"), QStringLiteral("Write data to radio")) {
    Session().AttachWrite();
}
