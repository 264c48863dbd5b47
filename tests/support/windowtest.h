// Helpers for tests of the editing windows: channel bytes, keyboard and mouse input, and a log of
// the notifications the windows send to the main window.
#pragma once

#include "app/core/services.h"

#include <QByteArray>
#include <QList>
#include <QModelIndex>
#include <QString>

class QAbstractItemView;
class QWidget;

// The 16 bytes of channel 1..16 in ALL.RadioImage, and setting them.
QByteArray ChannelBytes(int channel);
void SetChannelBytes(int channel, const QByteArray& bytes);

// Makes the current model the one owning `bandText` with that band (a UHF or VHF band text).
void SelectBand(const char* bandText);

// Shows a window and makes it the active one, so that keys reach its focus widget.
void ShowActive(QWidget* window);

// Types each character into whatever widget has the focus at that moment (an editor that the
// first key opens receives the rest).
void TypeText(const QString& text);
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Mouse clicks in the middle of a cell.
void ClickCell(QAbstractItemView* view, const QModelIndex& index);
void DoubleClickCell(QAbstractItemView* view, const QModelIndex& index);

// Stands in for the main window and records what the editors ask of it.
class TServicesLog : public TMainServices {
public:
    TServicesLog();
    ~TServicesLog() override;
    void SelectChannelNode(int kind) override { NodeSelections.append(kind); }

    QList<int> NodeSelections;

private:
    TMainServices* Previous;
};
