// Helpers for window tests: finding widgets by object name and answering modal windows.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

class QWidget;

// The child of `root` with that object name and type; fails the test (and returns null) when
// there is none.
template <class T> T* Find(const QObject* root, const char* name) {
    T* found = root ? root->findChild<T*>(QLatin1String(name)) : nullptr;
    EXPECT_NE(found, nullptr) << "no " << name << " under "
                              << (root ? qPrintable(root->objectName()) : "null");
    return found;
}

// Runs `action` on the next modal window (dialog) that opens, from inside its event loop, so a
// test can drive code that calls exec(). Gives up after `timeoutMs`.
void OnNextModal(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// Processes pending events for a while (timers, deferred deletes).
void ProcessEvents(int ms = 0);
