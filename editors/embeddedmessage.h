// The embedded message dialog: two lines of text under a key filter, kept nowhere.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfEmbeddedMessage : public QDialog {
    Q_OBJECT
public:
    explicit TfEmbeddedMessage(QWidget* parent = nullptr);

    QLabel* lNotKept;
    QLabel* Label1;
    QLineEdit* edEMA;
    QLabel* Label2;
    QLineEdit* edEMB;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Shown = false;
};

// Command "Embedded Message" of the main window: runs the dialog; nothing is stored.
void RunEmbeddedMessage(QWidget* parent);
