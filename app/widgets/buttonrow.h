// The row of Ok and Cancel (or Close) buttons that ends the program's windows.
#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

struct TButtonRow {
    QPushButton* Ok;     // "btnOk", "&Ok"
    QPushButton* Cancel; // "btnCancel", with the caption given
    QHBoxLayout* Layout; // the two buttons, on the right or centred
};

// Makes the two buttons of `window` and the row that holds them, for the window's layout to take.
TButtonRow NewButtonRow(QWidget* window, const QString& cancelCaption, bool centred = false);
