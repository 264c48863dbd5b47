// Program > Backups…: the images kept of every read and write, newest first; one opens as new data.
#pragma once

#include "app/core/backups.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTableWidget;

class TfBackups : public QDialog {
    Q_OBJECT
public:
    // The backups of `folder` (the user's backup folder unless a test names another).
    explicit TfBackups(QWidget* parent = nullptr, const QString& folder = BackupFolder());

    QLabel* lbFolder;
    QTableWidget* gvBackups; // date, kind, serial, model
    QPushButton* btnOk;      // opens the chosen backup
    QPushButton* btnCancel;

    const QList<TBackupEntry>& Entries() const { return List; }
    // Opens the backup of a row as new data without a file, after asking to save unsaved changes.
    // True when it was opened.
    bool OpenRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();

    QString Folder;
    QList<TBackupEntry> List;
    bool ShownOnce = false;
};
