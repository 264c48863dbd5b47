// The read and write windows: what they work with, a progress bar, a status line, Ok and Cancel
// over a transfer session; the write window's safety switches and its batch of many radios.
#pragma once

#include "link/batchrunner.h"
#include "link/host.h"
#include "link/session.h"
#include "link/trace.h"

#include <memory>

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// What the two windows share: the port opened on show, Ok starts an attempt, Cancel or the close
// box closes the window at once (and the port with it). The window is the host of its session: it
// shows the transfer's messages and questions, its progress, its status line and the state of Ok,
// and closes when asked to. With Setup > "Log serial traffic" on, the session's line goes to a
// trace file of its own.
class TfTransferDialog : public QDialog, protected TLinkHost {
    Q_OBJECT
public:
    QLabel* lbInfo; // the port, and for Write the model, band and file
    QProgressBar* pBar;
    QLabel* lbStatus; // the phase: opening the port, waiting for the radio, block n of m, done
    QLabel* lbNotice; // what went wrong beside the transfer (a backup); hidden when nothing did
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The session that carries the transfer (myPort and the timers).
    TLinkSession& Session() { return myPort; }
    const TLinkSession& Session() const { return myPort; }
    // The trace file of this window; empty when none was written.
    QString TracePath() const;

    void done(int result) override;

protected:
    TfTransferDialog(QWidget* parent, const QString& objectName, const QString& caption);
    void showEvent(QShowEvent* event) override;
    // The place for a window's own controls, between the status lines and the buttons.
    QVBoxLayout* Body() const { return BodyLayout; }
    virtual QString InfoText() const;
    // Ok: starts what the window does.
    virtual void StartTransfer();
    // The present transfer has come to an end.
    virtual void TransferFinished() {}
    // Opens the port again when it was closed or lost; false when it cannot be.
    bool EnsureOpen();

    void Tell(TLinkMessage message, const TLinkDetails& details) override;
    bool Ask(TLinkMessage question, const TLinkDetails& details) override;
    void Progress(int position, int maximum) override;
    void Status(TLinkPhase phase, int block, int blocks) override;
    void Notice(const QString& text) override;
    void EnableOk(bool enabled) override;
    void CloseRequested() override;
    void SetStatusText(const QString& text);

    // Cancel: closes the window.
    virtual void btnCancelClick();

private:
    void FormShow();
    void btnOkClick();

    TLinkSession myPort;
    TLinkTrace Trace;
    QString TraceFile; // kept once the trace is closed
    QVBoxLayout* BodyLayout;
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

    QCheckBox* chVerify;  // "Verify after writing": VerifyAfterWrite
    QCheckBox* chBackup;  // "Back up the radio before writing": BackupBeforeWrite, off in a batch
    QCheckBox* chSerial;  // "Write the file's serial number"
    QCheckBox* chSeveral; // "Write to several radios"
    QWidget* pBatch;      // the batch's results, shown with chSeveral
    QLabel* lbCounter;
    QTableWidget* gvResults; // time, serial, result, verify, seconds
    QPushButton* btnSaveList;

    // The options the switches give a write.
    TWriteOptions Options() const;
    const TBatchRunner* Batch() const { return Runner.get(); }

    void done(int result) override;

protected:
    QString InfoText() const override;
    void StartTransfer() override;
    void TransferFinished() override;
    void EnableOk(bool enabled) override;

private:
    bool BatchRunning() const;
    void StartBatch();
    void BatchEnded();
    void AddRecord(const TBatchRecord& record);
    void UpdateCounter();
    void SwitchesEnabled(bool enabled);
    void SaveList();
    void btnCancelClick() override;

    std::unique_ptr<TBatchRunner> Runner;
    QList<TBatchRecord> Records;
};
