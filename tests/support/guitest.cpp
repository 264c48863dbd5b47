// Window-test helpers.
#include "guitest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The caller enters exec() right after this returns, so a timer owned by the application polls
// every 5 ms. The clock lives on the heap because the lambda outlives this function.
void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action = std::move(action), timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // The timer is stopped and only scheduled for deletion before `action` runs, so it
            // cannot fire again inside the dialog's loop and is not deleted from its own slot.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start();
}

// The loop always runs at least once, even for 0 ms. Posted deferred deletes are sent explicitly,
// so objects given to deleteLater are gone afterwards.
void ProcessEvents(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (clock.elapsed() < ms);
}
