// Main-window services for tests: records every call in order while installed.
#pragma once

#include "app/core/services.h"

#include <functional>

#include <QStringList>

class TRecordingServices : public TMainServices {
public:
    TRecordingServices() : Previous(SetMainServices(this)) {}
    ~TRecordingServices() override { SetMainServices(Previous); }

    QStringList Calls;
    // Runs on every call, after it is recorded (a test's stand-in for what the window does).
    std::function<void(const QString& call)> OnCall;

    void UpdateStatus() override { Record(QStringLiteral("UpdateStatus")); }
    void SelectChannelNode(int kind) override { Record(QStringLiteral("SelectChannelNode %1").arg(kind)); }
    void CloseChildWindows() override { Record(QStringLiteral("CloseChildWindows")); }
    void ShowChannelTable() override { Record(QStringLiteral("ShowChannelTable")); }
    void SetTreeCaptions() override { Record(QStringLiteral("SetTreeCaptions")); }
    void ApplyLanguage() override { Record(QStringLiteral("ApplyLanguage")); }

private:
    void Record(const QString& call) {
        Calls.append(call);
        if (OnCall) {
            OnCall(call);
        }
    }
    TMainServices* Previous;
};
