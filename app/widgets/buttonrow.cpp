// The windows' button row.
#include "buttonrow.h"

#include <QHBoxLayout>
#include <QPushButton>

TButtonRow NewButtonRow(QWidget* window, const QString& cancelCaption, bool centred) {
    auto* ok = new QPushButton(QStringLiteral("&Ok"), window);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(cancelCaption, window);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The row is created without a parent; whichever layout the caller adds it to takes it over.
    auto* row = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right; when centred, a second stretch after
    // them splits the free space evenly on both sides.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    if (centred) {
        row->addStretch(1);
    }
    return {ok, cancel, row};
}
