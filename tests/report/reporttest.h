// Shared by the report tests: a started program, rows as readable lines, a report of known rows.
#pragma once

#include "appfixture.h"

#include "app/core/globals.h"
#include "report/reportlayout.h"

#include <ostream>

#include <QFile>
#include <QStringList>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// One line per record, fields joined with "|", so that a failure shows the rows.
inline QStringList Lines(const TItemTable& rows) {
    QStringList lines;
    for (const TItemRecord& r : rows) {
        lines.append(
            QStringList{QString::number(r.TypeID), r.TypeName, r.AField, r.AValue, r.BField, r.BValue}.join(
                u'|'));
    }
    return lines;
}

inline QString Line(const TMainRecord& r) {
    return QStringList{r.Title,  r.AField, r.AValue, r.BField, r.BValue,
                       r.CField, r.CValue, r.DFiled, r.DValue}
        .join(u'|');
}

class ReportFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
    // Starts the program anew with the shipped language files, Chinese chosen.
    void StartInChinese() {
        for (const char* name : {"English.Ini", "Chinese.Ini"}) {
            QFile::copy(SourceDataDir() + QLatin1String(name), AppPath(QLatin1String(name)));
        }
        WriteAppFile(QStringLiteral("SysInfo.Ini"),
                     "[SysInfo]\nLanguage=English|Chinese\nDefaultLanguage=1\n");
        StartProgram();
    }
};
