// The read and write windows: a progress bar, Ok and Cancel over a transfer session.
#pragma once

#include "link/engine.h"
#include "link/session.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

// What the two windows share: the port opened on show, Ok starts an attempt, Cancel or the close
// box closes the window at once (and the port with it).
class TfTransferDialog : public QDialog {
    Q_OBJECT
public:
    QProgressBar* pBar;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The session that carries the transfer (myPort and the timers).
    TLinkSession& Session() { return myPort; }

    void done(int result) override;

protected:
    TfTransferDialog(QWidget* parent, const QString& objectName, const QString& caption);
    void Attach(TTransfer& transfer);
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnOkClick();
    void btnCancelClick();

    TLinkSession myPort;
    bool ShownOnce = false;
};

class TfReadRadio : public TfTransferDialog {
    Q_OBJECT
public:
    explicit TfReadRadio(QWidget* parent = nullptr);
    ~TfReadRadio() override;
    // The read completed and RadioImage was replaced.
    bool ReadDone() const { return Transfer.ReadDone; }
    TReadTransfer Transfer;
};

class TfWriteRadio : public TfTransferDialog {
    Q_OBJECT
public:
    explicit TfWriteRadio(QWidget* parent = nullptr);
    ~TfWriteRadio() override;
    TWriteTransfer Transfer;
};
