// Shared by the editor window tests: a started program, image bytes, the shipped language files.
#pragma once

#include "appfixture.h"

#include "app/core/globals.h"

#include <ostream>

#include <QFile>
#include <QString>
#include <QTest>
#include <QWidget>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Types `text` into `widget` key by key; characters without a key of their own (accented
// letters, CJK) arrive as a key event carrying just the character, as an input method sends them.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline QByteArray ImageBytes(int offset, int count) {
    return QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + offset, count);
}

class EditorFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
    // Starts the program anew with the shipped language files and `languages` as the settings
    // file lists them, the language at `index` chosen.
    void StartInLanguage(const char* languages, int index) {
        for (const char* name : {"English.Ini", "Chinese.Ini"}) {
            QFile::copy(SourceDataDir() + QLatin1String(name), AppPath(QLatin1String(name)));
        }
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     QStringLiteral("[SysInfo]\nLanguage=%1\nDefaultLanguage=%2\n")
                         .arg(QLatin1String(languages))
                         .arg(index)
                         .toUtf8());
        StartProgram();
    }
};
