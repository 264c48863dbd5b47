// The CTCSS and DCS tone tables and the drop-down list of the tone boxes.
#pragma once

#include <span>

#include <QString>
#include <QStringList>

struct TCtcssTone {
    const char* Index; // two hexadecimal digits
    const char* Tone;  // Hz, one decimal, full stop
    const char* Code;
    bool Listed; // also offered in ToneChoiceList
};

std::span<const TCtcssTone> CtcssTable();
// The 85 DCS codes as three octal digits.
std::span<const char* const> DcsTable();

// Whether the radio's tables hold a tone text: a CTCSS tone of the table ("67.0"), a DCS code of
// the table with its polarity ("D023N"). No tone (an empty text) is held too.
bool ToneInTables(const QString& tone);

// The tone list source as the windows carry it: "None", the listed CTCSS tones in tenths of a
// hertz ("670"), the normal then the inverted DCS codes (all but 525 and 645).
QStringList ToneSourceList(const QString& noneText);
// Turns the source list into the tone list: entries starting with a digit become "0.0" texts.
QStringList ToneChoiceList(const QStringList& source);
