// The about box.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// A fixed-size dialog that closes on any mouse press on itself, its banner or its labels.
class TfFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfFrmAbout(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* ImApp;
    QLabel* ImAbout;
    QPlainTextEdit* Memo1;
};
