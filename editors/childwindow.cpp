// Closing an editing window.
#include "childwindow.h"

#include <QMdiSubWindow>
#include <QWidget>

// Closes the frame that holds `content` in the child-window area when there is one, otherwise
// `content` itself.
void CloseChildWindow(QWidget* content) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(content->parentWidget())) {
        frame->close();
    } else {
        content->close();
    }
}
