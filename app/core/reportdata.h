// The two in-memory tables the printed report is built from.
#pragma once

#include <QList>
#include <QString>

// One heading record per report.
struct TMainRecord {
    QString Title;
    QString AField;
    QString AValue;
    QString BField;
    QString BValue;
    QString CField;
    QString CValue;
    QString DFiled; // spelled so in the report template
    QString DValue;
};

// One record per printed line; TypeID 9 function settings, 8 channels.
struct TItemRecord {
    int TypeID = 0;
    QString TypeName;
    QString AField;
    QString AValue;
    QString BField;
    QString BValue;
};

using TMainTable = QList<TMainRecord>;
using TItemTable = QList<TItemRecord>;
