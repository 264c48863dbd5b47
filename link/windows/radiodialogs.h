// The read and write windows: a progress bar, Ok and Cancel over a transfer session.
#pragma once

#include "link/host.h"
#include "link/session.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

// What the two windows share: the port opened on show, Ok starts an attempt, Cancel or the close
// box closes the window at once (and the port with it). The window is the host of its session: it
// shows the transfer's messages and questions, its progress and the state of Ok, and closes when
// asked to.
class TfTransferDialog : public QDialog, private TLinkHost {
    Q_OBJECT
public:
    QProgressBar* pBar;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The session that carries the transfer (myPort and the timers).
    TLinkSession& Session() { return myPort; }
    const TLinkSession& Session() const { return myPort; }

    void done(int result) override;

protected:
    TfTransferDialog(QWidget* parent, const QString& objectName, const QString& caption);
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnOkClick();
    void btnCancelClick();

    void Tell(TLinkMessage message) override;
    bool Ask(TLinkMessage question) override;
    void Progress(int position, int maximum) override;
    void EnableOk(bool enabled) override;
    void CloseRequested() override;

    TLinkSession myPort;
    bool ShownOnce = false;
};

class TfReadRadio : public TfTransferDialog {
    Q_OBJECT
public:
    explicit TfReadRadio(QWidget* parent = nullptr);
    // The read completed and replaced the document.
    bool ReadDone() const { return Session().ReadApplied(); }
};

class TfWriteRadio : public TfTransferDialog {
    Q_OBJECT
public:
    explicit TfWriteRadio(QWidget* parent = nullptr);
};
