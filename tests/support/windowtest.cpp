// Helpers for tests of the editing windows.
#include "windowtest.h"

#include "app/core/globals.h"

#include "model/catalogue.h"
#include "model/channel.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

QByteArray ChannelBytes(int channel) {
    return QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + ChannelOffset(channel),
                      ChannelRecordSize);
}

void SetChannelBytes(int channel, const QByteArray& bytes) {
    for (int i = 0; i < ChannelRecordSize && i < bytes.size(); ++i) {
        ALL.RadioImage[std::size_t(ChannelOffset(channel) + i)] = std::uint8_t(bytes[i]);
    }
}

void SelectBand(const char* bandText) {
    SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(QLatin1String(bandText)), true);
}

void ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

namespace {
QWidget* KeyTarget() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}
} // namespace

// Item views store an entry ended with Enter through a queued call: let it run before the next
// key or check.
void TypeText(const QString& text) {
    for (QChar c : text) {
        QTest::keyClicks(KeyTarget(), QString(c));
        QApplication::processEvents();
    }
}

void PressKey(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(KeyTarget(), Qt::Key(key), modifiers);
    QApplication::processEvents();
}

void ClickCell(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    QApplication::processEvents();
}

void DoubleClickCell(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    // A widget's double-click arrives after the press and release of the first click.
    const QPoint p = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
}

TServicesLog::TServicesLog() : Previous(SetMainServices(this)) {}

TServicesLog::~TServicesLog() {
    SetMainServices(Previous);
}
