// Reading and writing channel lists as CSV.
#include "channelcsv.h"

#include "fieldtexts.h"
#include "language.h"

#include "document.h"
#include "globals.h"
#include "outputfile.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/codecs.h"
#include "model/state.h"
#include "model/tones.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The columns of this program's CSV, in order: the channel table's, in English.
namespace Col {
// These titles and the choice texts below are namespace-scope constants, filled from
// ExchangeChannelTexts once when the program's statics are initialised.
QString Title(int column) {
    return ExchangeChannelTexts().Titles[column];
}
const QString Channel = Title(ChCol::Number);
const QString Rx = Title(ChCol::RxFreq);
const QString Tx = Title(ChCol::TxFreq);
const QString RxTone = Title(ChCol::RxTone);
const QString TxTone = Title(ChCol::TxTone);
const QString Power = Title(ChCol::Power);
const QString Width = Title(ChCol::Width);
const QString ScanAdd = Title(ChCol::ScanAdd);
const QString Compander = Title(ChCol::Compander);
const QString Scrambler = Title(ChCol::Scrambler);
const QString BusyLock = Title(ChCol::BusyLock);
} // namespace Col

// The English texts of the choices; the index is the bit the record holds.
const QStringList PowerTexts = ExchangeChannelTexts().Power;
const QStringList WidthTexts = ExchangeChannelTexts().Width;
const QStringList YesNoTexts = ExchangeChannelTexts().YesNo;
const QString NoneText = ExchangeChannelTexts().NoTone;

// Numbers in files are read with a full stop whatever the locale.
std::optional<double> FileNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Fixed notation with exactly `decimals` places: FileMhz(145.5, 5) gives "145.50000".
QString FileMhz(double mhz, int decimals) {
    return QString::number(mhz, 'f', decimals);
}

// A row's fields by column name.
class TFields {
public:
    // Only references are kept, so the header and row lists must outlive the TFields.
    TFields(const QStringList& header, const QStringList& row) : Header(header), Row(row) {}
    bool Has(const QString& column) const { return Header.contains(column); }
    // A missing column, or a row shorter than the header, gives an empty text; present values are
    // trimmed.
    QString operator[](const QString& column) const {
        const qsizetype i = Header.indexOf(column);
        return i >= 0 ? Row.value(i).trimmed() : QString();
    }

private:
    const QStringList& Header;
    const QStringList& Row;
};

// The text under `key` has %1, %2 and %3 replaced in that order by plain text replacement. A
// placeholder given no value becomes empty.
QString Refusal(const char* key, const QString& column, const QString& a = {}, const QString& b = {}) {
    QString text = LangText(key);
    text.replace(QLatin1String("%1"), column);
    text.replace(QLatin1String("%2"), a);
    text.replace(QLatin1String("%3"), b);
    return text;
}

// The choice a text names, by its English text (any case); none with `bad` set otherwise.
std::optional<int> Choice(const TFields& f, const QString& column, const QStringList& texts, QString& bad) {
    // A missing column gives no value and no refusal, so the stored setting stays as it is. Only
    // the first refusal of a row is kept in `bad`.
    if (!f.Has(column)) {
        return std::nullopt;
    }
    const QString v = f[column];
    // The index of the matching text is the value returned, compared without regard to case.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (v.compare(texts[i], Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    if (bad.isEmpty()) {
        bad = Refusal("CsvBadValue", column, v, texts.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

// A tone text of this program's CSV: "None", a CTCSS tone in hertz or a DCS code; empty for none.
std::optional<QString> OwnTone(const TFields& f, const QString& column, QString& bad) {
    if (!f.Has(column)) {
        return std::nullopt;
    }
    const QString v = f[column];
    // An empty cell or "None" in any case means no tone: an empty text. That differs from no
    // value, which means the column is missing or refused.
    if (v.isEmpty() || v.compare(NoneText, Qt::CaseInsensitive) == 0) {
        return QString();
    }
    // A leading digit means a CTCSS tone, written with one decimal: "100" becomes "100.0".
    if (v.front().isDigit()) {
        const auto hz = FileNumber(v);
        if (!hz) {
            bad = Refusal("CsvNotANumber", column, v);
            return std::nullopt;
        }
        return QString::number(*hz, 'f', 1);
    }
    // A five-character text starting with D is taken as a DCS code and upper-cased, so "d023n"
    // gives "D023N". Whether it exists is checked later against the tone tables in
    // ApplyChannelRows.
    if (v.size() == 5 && (v[0] == u'D' || v[0] == u'd')) {
        return v.toUpper();
    }
    bad = Refusal("CsvBadTone", column, v);
    return std::nullopt;
}

// The row's name is its channel number text, or the line name when that is empty. An empty Rx
// marks the row as a channel to clear and returns at once, keeping only a refusal of the channel
// number.
TChannelRow OwnRow(const TFields& f, const QString& lineName) {
    TChannelRow r;
    QString bad;
    const QString number = f[Col::Channel];
    r.Name = number.isEmpty() ? lineName : number;
    if (f.Has(Col::Channel) && !number.isEmpty()) {
        bool ok = false;
        r.Channel = number.toInt(&ok);
        if (!ok) {
            bad = Refusal("CsvNotANumber", Col::Channel, number);
        }
    }
    const QString rx = f[Col::Rx];
    if (rx.isEmpty()) {
        r.Clear = true;
        r.Refused = bad;
        return r;
    }
    if (const auto v = FileNumber(rx)) {
        r.Rx = *v;
    } else if (bad.isEmpty()) {
        bad = Refusal("CsvNotANumber", Col::Rx, rx);
    }
    // Without a Tx column the channel is simplex. A Tx column with an empty cell leaves Tx unset,
    // which ApplyChannelRows stores as no transmit frequency.
    if (!f.Has(Col::Tx)) {
        r.Tx = r.Rx;
    } else if (const QString tx = f[Col::Tx]; !tx.isEmpty()) {
        if (const auto v = FileNumber(tx)) {
            r.Tx = *v;
        } else if (bad.isEmpty()) {
            bad = Refusal("CsvNotANumber", Col::Tx, tx);
        }
    }
    // Each of these stays unset when its column is missing, and ApplyChannelRows then leaves that
    // setting of the channel alone.
    r.RxTone = OwnTone(f, Col::RxTone, bad);
    r.TxTone = OwnTone(f, Col::TxTone, bad);
    r.HighPower = Choice(f, Col::Power, PowerTexts, bad);
    r.NarrowBand = Choice(f, Col::Width, WidthTexts, bad);
    r.ScanAddOff = Choice(f, Col::ScanAdd, YesNoTexts, bad);
    r.CompanderOff = Choice(f, Col::Compander, YesNoTexts, bad);
    r.ScramblerOff = Choice(f, Col::Scrambler, YesNoTexts, bad);
    r.BusyLockOff = Choice(f, Col::BusyLock, YesNoTexts, bad);
    r.Refused = bad;
    return r;
}

// A CTCSS tone of a CHIRP column as a tone text.
std::optional<QString> ChirpCtcss(const TFields& f, const QString& column, QString& bad) {
    const QString v = f[column];
    const auto hz = FileNumber(v);
    if (!hz) {
        if (bad.isEmpty()) {
            bad = Refusal("CsvNotANumber", column, v);
        }
        return std::nullopt;
    }
    return QString::number(*hz, 'f', 1);
}

// A DCS code of a CHIRP column ("023") with its polarity letter ("N" or "R") as a tone text.
std::optional<QString> ChirpDcs(const TFields& f, const QString& column, QChar polarity, QString& bad) {
    QString code = f[column];
    bool ok = false;
    // The code is parsed in base 8 only to check that it has digits 0–7. "23" passes and becomes
    // "023", giving "D023I" with polarity R; "8" or an empty cell is refused.
    code.toInt(&ok, 8);
    if (!ok || code.size() > 3) {
        if (bad.isEmpty()) {
            bad = Refusal("CsvBadTone", column, code);
        }
        return std::nullopt;
    }
    code = code.rightJustified(3, u'0');
    // CHIRP's R polarity becomes the trailing "I"; anything else becomes "N".
    return QStringLiteral("D") + code + (polarity == u'R' ? u'I' : u'N');
}

// The channel is Location + locationBase. Its Tx frequency comes from Duplex and Offset, its tones
// from the tone mode, and Mode, Skip and Power set the bits only when their columns exist.
TChannelRow ChirpRow(const TFields& f, int locationBase) {
    TChannelRow r;
    QString bad;
    const QString location = f[QStringLiteral("Location")];
    r.Name = location;
    bool ok = false;
    const int number = location.toInt(&ok);
    if (!ok) {
        bad = Refusal("CsvNotANumber", QStringLiteral("Location"), location);
    } else {
        r.Channel = number + locationBase;
    }
    const QString frequency = f[QStringLiteral("Frequency")];
    if (const auto v = FileNumber(frequency)) {
        r.Rx = *v;
    } else if (bad.isEmpty()) {
        bad = Refusal("CsvNotANumber", QStringLiteral("Frequency"), frequency);
    }

    const QString duplex = f[QStringLiteral("Duplex")].toLower();
    const QString offsetText = f[QStringLiteral("Offset")];
    // An empty Offset counts as 0. A non-numeric one is refused only when the duplex uses it.
    // Frequency 145.6 with "-" and Offset 0.6 gives Tx 145.0; "split" takes Offset as the transmit
    // frequency itself, and "off" leaves Tx unset.
    const auto offset = FileNumber(offsetText.isEmpty() ? QStringLiteral("0") : offsetText);
    auto needOffset = [&]() -> double {
        if (!offset && bad.isEmpty()) {
            bad = Refusal("CsvNotANumber", QStringLiteral("Offset"), offsetText);
        }
        return offset.value_or(0.0);
    };
    if (duplex.isEmpty()) {
        r.Tx = r.Rx;
    } else if (duplex == QLatin1String("+")) {
        r.Tx = r.Rx + needOffset();
    } else if (duplex == QLatin1String("-")) {
        r.Tx = r.Rx - needOffset();
    } else if (duplex == QLatin1String("split")) {
        r.Tx = needOffset();
    } else if (duplex != QLatin1String("off") && bad.isEmpty()) {
        bad = Refusal("CsvBadValue", QStringLiteral("Duplex"), f[QStringLiteral("Duplex")],
                      QStringLiteral("+, -, split, off"));
    }

    // Tones, by CHIRP's tone modes. Older files lack CrossMode, DtcsPolarity and RxDtcsCode.
    const QString mode = f[QStringLiteral("Tone")];
    // DtcsPolarity holds the transmit letter then the receive letter. A missing column or a short
    // value counts as N.
    const QString polarity = f.Has(QStringLiteral("DtcsPolarity"))
                                 ? f[QStringLiteral("DtcsPolarity")].toUpper()
                                 : QStringLiteral("NN");
    const QChar txPolarity = polarity.size() > 0 ? polarity[0] : QChar(u'N');
    const QChar rxPolarity = polarity.size() > 1 ? polarity[1] : QChar(u'N');
    // Files without RxDtcsCode use the single DtcsCode for the receive side as well.
    const QString rxDcsColumn =
        f.Has(QStringLiteral("RxDtcsCode")) ? QStringLiteral("RxDtcsCode") : QStringLiteral("DtcsCode");
    if (mode.isEmpty()) {
        r.RxTone = QString();
        r.TxTone = QString();
    } else if (mode == QLatin1String("Tone")) {
        // "Tone" sends rToneFreq and listens for no tone. "TSQL" uses cToneFreq both ways, and
        // "DTCS" uses DtcsCode both ways with each side's polarity.
        r.TxTone = ChirpCtcss(f, QStringLiteral("rToneFreq"), bad);
        r.RxTone = QString();
    } else if (mode == QLatin1String("TSQL")) {
        r.TxTone = ChirpCtcss(f, QStringLiteral("cToneFreq"), bad);
        r.RxTone = r.TxTone;
    } else if (mode == QLatin1String("DTCS")) {
        r.TxTone = ChirpDcs(f, QStringLiteral("DtcsCode"), txPolarity, bad);
        r.RxTone = ChirpDcs(f, QStringLiteral("DtcsCode"), rxPolarity, bad);
    } else if (mode == QLatin1String("Cross")) {
        // "Tone->DTCS" sends the CTCSS of rToneFreq and receives the DCS of the receive code
        // column. An empty side, as in "->Tone", means no tone on that side.
        const QString cross = f.Has(QStringLiteral("CrossMode")) ? f[QStringLiteral("CrossMode")]
                                                                 : QStringLiteral("Tone->Tone");
        const qsizetype arrow = cross.indexOf(QLatin1String("->"));
        const QString txKind = arrow < 0 ? QString() : cross.left(arrow).trimmed();
        const QString rxKind = arrow < 0 ? QString() : cross.mid(arrow + 2).trimmed();
        auto side = [&](const QString& kind, bool tx) -> std::optional<QString> {
            if (kind.isEmpty()) {
                return QString();
            }
            if (kind == QLatin1String("Tone")) {
                return ChirpCtcss(f, tx ? QStringLiteral("rToneFreq") : QStringLiteral("cToneFreq"), bad);
            }
            if (kind == QLatin1String("DTCS")) {
                return ChirpDcs(f, tx ? QStringLiteral("DtcsCode") : rxDcsColumn,
                                tx ? txPolarity : rxPolarity, bad);
            }
            if (bad.isEmpty()) {
                bad =
                    Refusal("CsvBadValue", QStringLiteral("CrossMode"), cross, QStringLiteral("Tone, DTCS"));
            }
            return std::nullopt;
        };
        // Without "->" the row is already refused, and both sides come out empty.
        if (arrow < 0 && bad.isEmpty()) {
            bad = Refusal("CsvBadValue", QStringLiteral("CrossMode"), cross, QStringLiteral("Tone->DTCS …"));
        }
        r.TxTone = side(txKind, true);
        r.RxTone = side(rxKind, false);
    } else if (mode == QLatin1String("TSQL-R") || mode == QLatin1String("DTCS-R")) {
        bad = Refusal("CsvReverse", QStringLiteral("Tone"), mode);
    } else if (bad.isEmpty()) {
        bad = Refusal("CsvBadValue", QStringLiteral("Tone"), mode, QStringLiteral("Tone, TSQL, DTCS, Cross"));
    }
    // A channel without a transmit frequency keeps no transmit tone.
    if (!r.Tx) {
        r.TxTone = QString(); // receive-only: no transmit tone
    }

    if (f.Has(QStringLiteral("Mode"))) {
        const QString m = f[QStringLiteral("Mode")];
        if (m == QLatin1String("FM")) {
            r.NarrowBand = 0;
        } else if (m == QLatin1String("NFM")) {
            r.NarrowBand = 1;
        } else if (bad.isEmpty()) {
            bad = Refusal("CsvBadValue", QStringLiteral("Mode"), m, QStringLiteral("FM, NFM"));
        }
    }
    if (f.Has(QStringLiteral("Skip"))) {
        // Only "S" turns scan-add off; any other text, empty included, sets it on.
        r.ScanAddOff = f[QStringLiteral("Skip")] == QLatin1String("S") ? 1 : 0;
    }
    if (f.Has(QStringLiteral("Power"))) {
        const QString p = f[QStringLiteral("Power")];
        // "5.0W" reads as 5.0 watts and is high power, while "1W", "Low" and "L" are low. Any
        // other text that is not a number, such as "Mid", counts as high.
        QString watts = p;
        watts.remove(QChar(u'W'), Qt::CaseInsensitive);
        const auto w = FileNumber(watts);
        const bool low = p.compare(QLatin1String("Low"), Qt::CaseInsensitive) == 0 ||
                         p.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0 || (w && *w < 2.0);
        r.HighPower = low ? 0 : 1;
    }
    r.Refused = bad;
    return r;
}

} // namespace

// The separator is a tab only when the first line has a tab and no comma. A quote opens quoting
// only at the start of a field, and leading spaces before it are dropped. Inside quotes, "" is one
// quote and line breaks are kept and counted, so `a,"b ""c""",d` gives a | b "c" | d. Lines holds
// the line each row starts on.
TCsvTable ParseCsv(const QString& input) {
    QString text = input;
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    const qsizetype firstEnd = text.indexOf(u'\n');
    const QString first = text.left(firstEnd < 0 ? text.size() : firstEnd);
    const QChar sep = first.contains(u'\t') && !first.contains(u',') ? u'\t' : u',';

    TCsvTable table;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    int line = 1;
    int rowLine = 1;
    auto endField = [&] {
        row.append(field);
        field.clear();
    };
    auto endRow = [&] {
        endField();
        // An empty or whitespace-only line is one blank field and is skipped. ",," is three fields
        // and is kept.
        const bool blank = row.size() == 1 && row.first().trimmed().isEmpty();
        if (!blank) {
            table.Rows.append(row);
            table.Lines.append(rowLine);
        }
        row.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n') {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        if (!any) {
            rowLine = line;
            any = true;
        }
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == sep) {
            endField();
        } else if (c == u'\r') {
            // a CRLF line end: the LF ends the row
        } else if (c == u'\n') {
            endRow();
            ++line;
        } else {
            field += c;
        }
    }
    // Ends a last row that has no line break after it. An unclosed quote keeps the rest of the
    // text in its field.
    if (any || !field.isEmpty()) {
        endRow();
    }
    return table;
}

// A field is quoted only when it holds the separator, a quote or a line break, with its quotes
// doubled: say "hi" becomes "say ""hi""". ParseCsv reads the result back unchanged.
QString CsvLine(const QStringList& fields, QChar separator) {
    QStringList out;
    for (const QString& f : fields) {
        if (f.contains(separator) || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')) {
            out.append(u'"' + QString(f).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"');
        } else {
            out.append(f);
        }
    }
    return out.join(separator);
}

// Names are compared trimmed but case-sensitive. A header with both sets of columns counts as this
// program's format.
std::optional<TCsvFormat> FormatOfHeader(const QStringList& header) {
    QStringList h;
    for (const QString& s : header) {
        h.append(s.trimmed());
    }
    if (h.contains(Col::Channel) && h.contains(Col::Rx)) {
        return TCsvFormat::Quellor;
    }
    if (h.contains(QStringLiteral("Location")) && h.contains(QStringLiteral("Frequency"))) {
        return TCsvFormat::Chirp;
    }
    return std::nullopt;
}

QStringList QuellorCsvHeader() {
    return ExchangeChannelTexts().Titles;
}

QStringList ChirpCsvHeader() {
    return {QStringLiteral("Location"),     QStringLiteral("Name"),       QStringLiteral("Frequency"),
            QStringLiteral("Duplex"),       QStringLiteral("Offset"),     QStringLiteral("Tone"),
            QStringLiteral("rToneFreq"),    QStringLiteral("cToneFreq"),  QStringLiteral("DtcsCode"),
            QStringLiteral("DtcsPolarity"), QStringLiteral("RxDtcsCode"), QStringLiteral("CrossMode"),
            QStringLiteral("Mode"),         QStringLiteral("TStep"),      QStringLiteral("Skip"),
            QStringLiteral("Power"),        QStringLiteral("Comment"),    QStringLiteral("URCALL"),
            QStringLiteral("RPT1CALL"),     QStringLiteral("RPT2CALL"),   QStringLiteral("DVCODE")};
}

// With header false, every row is read as this program's columns in table order. An unknown header
// gives a single refused row named after the first line.
QList<TChannelRow> ChannelRows(const TCsvTable& table, bool header) {
    QList<TChannelRow> rows;
    if (table.Rows.isEmpty()) {
        return rows;
    }
    QStringList columns;
    std::optional<TCsvFormat> format;
    qsizetype first = 0;
    if (header) {
        for (const QString& h : table.Rows.first()) {
            columns.append(h.trimmed());
        }
        format = FormatOfHeader(columns);
        first = 1;
    } else {
        columns = QuellorCsvHeader();
        format = TCsvFormat::Quellor;
    }
    if (!format) {
        TChannelRow r;
        r.Name = LangText("CsvLine").arg(table.Lines.value(0, 1));
        r.Refused = LangText("CsvNoHeader");
        rows.append(r);
        return rows;
    }
    int locationBase = 0;
    if (*format == TCsvFormat::Chirp) {
        // CHIRP counts locations from 0 or from 1, whichever the file starts at.
        int smallest = 1;
        for (qsizetype i = first; i < table.Rows.size(); ++i) {
            bool ok = false;
            const int n = TFields(columns, table.Rows[i])[QStringLiteral("Location")].toInt(&ok);
            if (ok) {
                smallest = std::min(smallest, n);
            }
        }
        locationBase = smallest == 0 ? 1 : 0;
    }
    for (qsizetype i = first; i < table.Rows.size(); ++i) {
        const TFields f(columns, table.Rows[i]);
        // Lines runs parallel to Rows. When a line number is missing, the row's position plus 1
        // stands in.
        const QString lineName = LangText("CsvLine").arg(table.Lines.value(i, int(i) + 1));
        TChannelRow r = *format == TCsvFormat::Chirp ? ChirpRow(f, locationBase) : OwnRow(f, lineName);
        if (r.Name.isEmpty()) {
            r.Name = lineName;
        }
        rows.append(r);
    }
    return rows;
}

// A firstChannel above 0 numbers the rows from it in order, refused rows included, whatever
// numbers they carry. Each row is built in a copy of the image and written back only when all its
// fields stored, so a refused row leaves its channel untouched while earlier rows stay applied.
void ApplyChannelRows(TRadioState& state, const QList<TChannelRow>& rows, TImportReport& report,
                      int firstChannel) {
    int next = firstChannel;
    for (const TChannelRow& r : rows) {
        const int channel = firstChannel > 0 ? next++ : r.Channel;
        auto refuse = [&](const QString& why) { report.Refused.append({r.Name, why}); };
        if (!r.Refused.isEmpty()) {
            refuse(r.Refused);
            continue;
        }
        if (channel < 1 || channel > MaxChannels) {
            refuse(LangText("CsvChannelRange").arg(channel).arg(MaxChannels));
            continue;
        }
        if (r.Clear) {
            ClearChannel(state.RadioImage, channel);
            report.Channels.append(channel);
            continue;
        }
        // Frequencies as typing takes them.
        QStringList warnings;
        // A frequency the model cannot take refuses the row. Snapping to the raster or falling
        // outside the band only adds a warning.
        auto enter = [&](double mhz, const QString& column) -> std::optional<double> {
            const TFreqEntry e = EnterFrequency(state, mhz);
            if (!e) {
                refuse(LangText("CsvOutsideModel")
                           .arg(column, FileMhz(mhz, 5), FreqText(state.ModelFreqMin),
                                FreqText(state.ModelFreqMax)));
                return std::nullopt;
            }
            if (e.Snapped) {
                warnings << LangText("CsvSnapped").arg(column, FileMhz(mhz, 6), FreqText(e.Value));
            }
            if (e.OutsideBand) {
                warnings << LangText("CsvOutsideBand").arg(column, FileMhz(mhz, 5), state.BandText);
            }
            return e.Value;
        };
        const auto rx = enter(r.Rx, LangText("CsvRx"));
        if (!rx) {
            continue;
        }
        std::optional<double> tx;
        if (r.Tx) {
            tx = enter(*r.Tx, LangText("CsvTx"));
            if (!tx) {
                continue;
            }
        }
        QString badTone;
        // Both tones are checked against the tables before anything changes; the first unknown one
        // is named.
        for (const auto& tone : {r.RxTone, r.TxTone}) {
            if (tone && !ToneInTables(*tone) && badTone.isEmpty()) {
                badTone = *tone;
            }
        }
        if (!badTone.isEmpty()) {
            refuse(LangText("CsvToneNotInTable").arg(badTone));
            continue;
        }
        // The copy lets a failing store be dropped without touching state.
        TRadioImage image = state.RadioImage;
        if (!HoldsChannel(image, channel)) {
            // A new channel is created with its receive frequency before its fields are stored.
            CreateChannel(image, channel, FreqText(*rx));
        }
        bool ok = StoreChannelField(image, channel, ChannelField::RxFreq, FreqText(*rx)) &&
                  StoreChannelField(image, channel, ChannelField::TxFreq, tx ? FreqText(*tx) : QString());
        if (r.RxTone) {
            ok = ok && StoreChannelField(image, channel, ChannelField::RxTone, *r.RxTone);
        }
        // A transmit tone is stored only when the row has a transmit frequency.
        if (r.TxTone && tx) {
            ok = ok && StoreChannelField(image, channel, ChannelField::TxTone, *r.TxTone);
        }
        const std::pair<const std::optional<int>*, int> bits[] = {
            {&r.HighPower, ChannelBit::HighPower},       {&r.NarrowBand, ChannelBit::NarrowBand},
            {&r.ScanAddOff, ChannelBit::ScanAddOff},     {&r.CompanderOff, ChannelBit::CompanderOff},
            {&r.ScramblerOff, ChannelBit::ScramblerOff}, {&r.BusyLockOff, ChannelBit::BusyLockOff},
        };
        for (const auto& [value, bit] : bits) {
            if (*value) {
                ok = ok &&
                     StoreChannelField(image, channel, ChannelField::Bit0 + bit, QString::number(**value));
            }
        }
        if (!ok) {
            refuse(LangText("CsvNotStored"));
            continue;
        }
        state.RadioImage = image;
        report.Channels.append(channel);
        // The row's own warnings follow those collected here.
        for (const QString& w : warnings + r.Warnings) {
            report.Warnings.append({r.Name, w});
        }
    }
}

namespace {

// The row as the channel table shows it in English, in the order of QuellorCsvHeader.
QStringList OwnFields(const TRadioState& state, int channel) {
    return ChannelRowTexts(state.RadioImage, channel, ExchangeChannelTexts());
}

// What CHIRP can take of a tone: a CTCSS tone of its list, a DCS code of its list (which lacks
// 525 and 645); none for anything else.
bool ChirpCanExpress(const QString& tone) {
    if (tone.isEmpty()) {
        return true;
    }
    // DCS texts are "D", three digits and a polarity letter, so mid(1, 3) is the code.
    if (tone.startsWith(u'D')) {
        const QString code = tone.mid(1, 3);
        return ToneInTables(tone) && code != QLatin1String("525") && code != QLatin1String("645");
    }
    return ToneInTables(tone);
}

// Tones CHIRP cannot express are cleared, with a warning when `warnings` is given. The fields come
// out in the order of ChirpCsvHeader.
QStringList ChirpFields(const TChannelData& c, int channel, QStringList* warnings) {
    QString rxTone = c.RxTone;
    // A negative TxFreq means no transmit frequency, so the transmit tone is dropped.
    QString txTone = c.TxFreq < 0 ? QString() : c.TxTone;
    for (QString* t : {&rxTone, &txTone}) {
        if (!ChirpCanExpress(*t)) {
            if (warnings) {
                warnings->append(LangText("CsvChirpTone").arg(channel).arg(*t));
            }
            t->clear();
        }
    }
    QString duplex;
    double offset = 0.0;
    if (c.TxFreq < 0) {
        duplex = QStringLiteral("off");
    } else {
        // The division below shows the scale is 100000 per MHz, so 7000000 is 70 MHz. Rx 145.6
        // with Tx 145.0 gives diff -60000: "-" with offset 0.6. A Tx more than 70 MHz away gives
        // "split" with the Tx frequency as offset, and equal frequencies leave Duplex empty.
        const long long diff = RoundScaled(c.TxFreq, 5) - RoundScaled(c.RxFreq, 5);
        if (diff != 0 && std::llabs(diff) <= 7000000) {
            duplex = diff > 0 ? QStringLiteral("+") : QStringLiteral("-");
            offset = double(std::llabs(diff)) / 100000.0;
        } else if (diff != 0) {
            duplex = QStringLiteral("split");
            offset = c.TxFreq;
        }
    }
    // CHIRP's defaults stand in the columns a mode does not use.
    QString mode;
    QString rTone = QStringLiteral("88.5");
    QString cTone = QStringLiteral("88.5");
    QString dtcs = QStringLiteral("023");
    QString rxDtcs = QStringLiteral("023");
    QString polarity = QStringLiteral("NN");
    QString cross = QStringLiteral("Tone->Tone");
    const bool txDcs = txTone.startsWith(u'D');
    const bool rxDcs = rxTone.startsWith(u'D');
    // A trailing "I" (inverted) becomes CHIRP's "R".
    auto pol = [](const QString& t) { return t.endsWith(u'I') ? u'R' : u'N'; };
    // No tones gives no mode. A CTCSS sent only gives "Tone", the same CTCSS both ways gives
    // "TSQL", and DCS both ways with one code gives "DTCS". Everything else is "Cross": Tx 88.5
    // with Rx D023N gives "Tone->DTCS", and a receive-only CTCSS gives "->Tone".
    if (txTone.isEmpty() && rxTone.isEmpty()) {
        mode.clear();
    } else if (!txTone.isEmpty() && !txDcs && rxTone.isEmpty()) {
        mode = QStringLiteral("Tone");
        rTone = txTone;
    } else if (!txTone.isEmpty() && !txDcs && txTone == rxTone) {
        mode = QStringLiteral("TSQL");
        rTone = txTone;
        cTone = rxTone;
    } else if (txDcs && rxDcs && txTone.mid(1, 3) == rxTone.mid(1, 3)) {
        mode = QStringLiteral("DTCS");
        dtcs = txTone.mid(1, 3);
        rxDtcs = dtcs;
        polarity = QString(pol(txTone)) + pol(rxTone);
    } else {
        mode = QStringLiteral("Cross");
        QString txKind;
        QString rxKind;
        QChar txPol = u'N';
        QChar rxPol = u'N';
        if (txDcs) {
            txKind = QStringLiteral("DTCS");
            dtcs = txTone.mid(1, 3);
            txPol = pol(txTone);
        } else if (!txTone.isEmpty()) {
            txKind = QStringLiteral("Tone");
            rTone = txTone;
        }
        if (rxDcs) {
            rxKind = QStringLiteral("DTCS");
            rxDtcs = rxTone.mid(1, 3);
            rxPol = pol(rxTone);
        } else if (!rxTone.isEmpty()) {
            rxKind = QStringLiteral("Tone");
            cTone = rxTone;
        }
        polarity = QString(txPol) + rxPol;
        cross = txKind + QStringLiteral("->") + rxKind;
    }
    // 5 kHz steps, or 6.25 kHz when only that raster holds the frequencies.
    auto on = [&](long long step) {
        const long long rx = RoundScaled(c.RxFreq, 5);
        const long long tx = c.TxFreq < 0 ? rx : RoundScaled(c.TxFreq, 5);
        return rx % step == 0 && tx % step == 0;
    };
    const QString tstep = !on(500) && on(625) ? QStringLiteral("6.25") : QStringLiteral("5.00");
    // Name, Comment and the last four columns are written empty. Power is PowerTexts at the stored
    // bit.
    return {QString::number(channel),
            QString(),
            FileMhz(c.RxFreq, 6),
            duplex,
            FileMhz(offset, 6),
            mode,
            rTone,
            cTone,
            dtcs,
            polarity,
            rxDtcs,
            cross,
            c.Bits[ChannelBit::NarrowBand] ? QStringLiteral("NFM") : QStringLiteral("FM"),
            tstep,
            c.Bits[ChannelBit::ScanAddOff] ? QStringLiteral("S") : QString(),
            PowerTexts.value(c.Bits[ChannelBit::HighPower]),
            QString(),
            QString(),
            QString(),
            QString(),
            QString()};
}

} // namespace

// Channels are counted within 0 to MaxChannels. This program's format writes a row for every
// number up to the count with LF line ends. CHIRP writes only channels that DecodeChannel accepts,
// with CRLF line ends.
QString ChannelsCsv(const TRadioState& state, TCsvFormat format, QStringList* warnings) {
    const int count = std::clamp(state.ChannelCount, 0, MaxChannels);
    QString csv;
    if (format == TCsvFormat::Quellor) {
        csv = CsvLine(QuellorCsvHeader()) + u'\n';
        for (int ch = 1; ch <= count; ++ch) {
            csv += CsvLine(OwnFields(state, ch)) + u'\n';
        }
        return csv;
    }
    csv = CsvLine(ChirpCsvHeader()) + QStringLiteral("\r\n");
    for (int ch = 1; ch <= count; ++ch) {
        TChannelData c;
        if (DecodeChannel(state.RadioImage.data() + ChannelOffset(ch), c)) {
            csv += CsvLine(ChirpFields(c, ch, warnings)) + QStringLiteral("\r\n");
        }
    }
    return csv;
}

// Tab-separated, with the header, then the listed channels in the list's order; numbers outside 1
// to MaxChannels are skipped.
QString ChannelsTsv(const TRadioState& state, const TChannelList& channels) {
    QString tsv = CsvLine(QuellorCsvHeader(), u'\t') + u'\n';
    for (int ch : channels) {
        if (ch >= 1 && ch <= MaxChannels) {
            tsv += CsvLine(OwnFields(state, ch), u'\t') + u'\n';
        }
    }
    return tsv;
}

namespace {

// One cell's text as typing into that column would store it; a refusal names the column.
bool PasteCell(TRadioState& state, TRadioImage& image, int channel, int column, const QString& typed,
               const TShownChoices& shown, QString& refused, QStringList& warnings) {
    const QString text = typed.trimmed();
    const QStringList header = QuellorCsvHeader();
    const QString name = header.value(column);
    // English texts are tried first, then the shown texts, in any case. The index is the value
    // stored, and the refusal lists the English texts.
    auto choice = [&](const QStringList& english, const QStringList& local) -> std::optional<int> {
        for (const QStringList& texts : {english, local}) {
            for (qsizetype i = 0; i < texts.size(); ++i) {
                if (text.compare(texts[i], Qt::CaseInsensitive) == 0) {
                    return int(i);
                }
            }
        }
        refused = Refusal("CsvBadValue", name, text, english.join(QStringLiteral(", ")));
        return std::nullopt;
    };
    const bool holds = HoldsChannel(image, channel);
    switch (column) {
    case 0:
        return true; // the channel number is not data
    case 1:
    case 2: {
        // An empty cell clears the frequency of an existing channel; for an empty channel there is
        // nothing to clear.
        if (text.isEmpty()) {
            return !holds || StoreChannelField(image, channel,
                                               column == 1 ? ChannelField::RxFreq : ChannelField::TxFreq, {});
        }
        // A transmit frequency pasted onto an empty channel is ignored without refusal.
        if (column == 2 && !holds) {
            return true; // a transmit frequency needs a channel
        }
        const auto mhz = ParseDecimal(text);
        if (!mhz) {
            refused = Refusal("CsvNotANumber", name, text);
            return false;
        }
        const TFreqEntry e = EnterFrequency(state, *mhz);
        if (!e) {
            refused =
                LangText("CsvOutsideModel")
                    .arg(name, FreqText(*mhz), FreqText(state.ModelFreqMin), FreqText(state.ModelFreqMax));
            return false;
        }
        if (e.Snapped) {
            warnings << LangText("ChannelLine")
                            .arg(channel)
                            .arg(LangText("CsvSnapped").arg(name, text, FreqText(e.Value)));
        }
        if (e.OutsideBand) {
            warnings << LangText("ChannelLine")
                            .arg(channel)
                            .arg(LangText("CsvOutsideBand").arg(name, text, state.BandText));
        }
        // A receive frequency creates the channel when it was empty.
        if (column == 1 && !holds) {
            return CreateChannel(image, channel, FreqText(e.Value));
        }
        return StoreChannelField(image, channel, column == 1 ? ChannelField::RxFreq : ChannelField::TxFreq,
                                 FreqText(e.Value));
    }
    case 3:
    case 4: {
        // Tone cells are ignored on empty channels. A transmit tone is also ignored when the
        // stored transmit frequency, 4 bytes into the record, is negative, that is when there is
        // none.
        if (!holds || (column == 4 && DecodeFreq(image.data() + ChannelOffset(channel) + 4) < 0)) {
            return true;
        }
        // Empty, "None" in any case, or the shown no-tone text means no tone; anything else is
        // normalised by NormaliseToneText.
        const bool none = text.isEmpty() || text.compare(NoneText, Qt::CaseInsensitive) == 0 ||
                          (!shown.NoTone.isEmpty() && text == shown.NoTone);
        return StoreChannelField(image, channel, column == 3 ? ChannelField::RxTone : ChannelField::TxTone,
                                 none ? QString() : NormaliseToneText(text));
    }
    default: {
        if (!holds) {
            return true;
        }
        std::optional<int> value;
        int bit = 0;
        switch (column) {
        case 5:
            value = choice(PowerTexts, shown.Power);
            bit = ChannelBit::HighPower;
            break;
        case 6:
            value = choice(WidthTexts, shown.Width);
            bit = ChannelBit::NarrowBand;
            break;
        default: {
            static const int bits[] = {ChannelBit::ScanAddOff, ChannelBit::CompanderOff,
                                       ChannelBit::ScramblerOff, ChannelBit::BusyLockOff};
            // Columns beyond 10 are accepted and ignored.
            if (column < 7 || column > 10) {
                return true;
            }
            value = choice(YesNoTexts, shown.YesNo);
            bit = bits[column - 7];
        }
        }
        // A refused choice returns false with `refused` already set.
        return value && StoreChannelField(image, channel, ChannelField::Bit0 + bit, QString::number(*value));
    }
    }
}

} // namespace

// Whole rows, those under a known header or all with a whole-number first field and the full
// column count, go through ChannelRows and ApplyChannelRows from `channel`; anything else is
// pasted cell by cell. Changes go to a copy and reach `state` only when nothing was refused, so a
// paste applies fully or not at all.
TPasteResult PasteChannels(TRadioState& state, const QString& text, int channel, int column,
                           const QList<QPair<int, int>>& cells, const TShownChoices& shown) {
    TPasteResult result;
    const TCsvTable table = ParseCsv(text);
    if (table.Rows.isEmpty()) {
        return result;
    }
    const bool header = FormatOfHeader(table.Rows.first()).has_value();
    bool rows = header;
    if (!header) {
        // Rows of this program's columns without their header: eleven fields, a channel number first.
        rows = std::all_of(table.Rows.begin(), table.Rows.end(), [](const QStringList& r) {
            bool ok = false;
            r.value(0).trimmed().toInt(&ok);
            return ok && r.size() == QuellorCsvHeader().size();
        });
    }
    TRadioState changed = state;
    if (rows) {
        const QList<TChannelRow> channelRows = ChannelRows(table, header);
        // Five rows pasted at channel MaxChannels - 2 would need channel MaxChannels + 2, so the
        // paste is refused.
        if (channel + channelRows.size() - 1 > MaxChannels) {
            result.Refused = LangText("PastePastEnd").arg(channelRows.size()).arg(channel);
            return result;
        }
        TImportReport report;
        ApplyChannelRows(changed, channelRows, report, channel);
        if (!report.Refused.isEmpty()) {
            result.Refused =
                LangText("PasteRow").arg(report.Refused.first().first, report.Refused.first().second);
            return result;
        }
        for (const auto& w : report.Warnings) {
            result.Warnings << LangText("PasteRow").arg(w.first, w.second);
        }
        result.Channels = report.Channels;
    } else {
        // A block of cells from (channel, column); one value into every selected cell of one column.
        QList<std::tuple<int, int, QString>> targets;
        // A single value with several cells of one column selected fills each of them. Otherwise
        // the block lands at (channel, column) offset by row and field, so a 2 by 3 block at
        // channel 10, column 1 covers channels 10–11, columns 1–3.
        const bool oneValue = table.Rows.size() == 1 && table.Rows.first().size() == 1;
        bool oneColumn = !cells.isEmpty();
        for (const auto& c : cells) {
            oneColumn = oneColumn && c.second == cells.first().second;
        }
        if (oneValue && oneColumn && cells.size() > 1) {
            for (const auto& c : cells) {
                targets.append({c.first, c.second, table.Rows.first().first()});
            }
        } else {
            for (qsizetype r = 0; r < table.Rows.size(); ++r) {
                for (qsizetype c = 0; c < table.Rows[r].size(); ++c) {
                    targets.append({channel + int(r), column + int(c), table.Rows[r][c]});
                }
            }
        }
        for (const auto& [ch, col, value] : targets) {
            // The whole block is checked before any cell is written.
            if (ch > MaxChannels || col >= QuellorCsvHeader().size()) {
                result.Refused = LangText("PastePastEnd").arg(table.Rows.size()).arg(channel);
                return result;
            }
        }
        for (const auto& [ch, col, value] : targets) {
            QString refused;
            if (!PasteCell(changed, changed.RadioImage, ch, col, value, shown, refused, result.Warnings)) {
                result.Refused = LangText("ChannelLine")
                                     .arg(ch)
                                     .arg(refused.isEmpty() ? LangText("CsvNotStored") : refused);
                // Nothing is applied on a refusal, so the warnings of earlier cells are dropped.
                result.Warnings.clear();
                return result;
            }
            // Each touched channel is listed once, in the order first touched.
            if (!result.Channels.contains(ch)) {
                result.Channels.append(ch);
            }
        }
    }
    state.RadioImage = changed.RadioImage;
    result.Done = true;
    return result;
}

// Name and pattern pairs separated by "|". FileExportCsv takes filter index 1 as CHIRP.
const char* const CsvFileFilter = "Quellor CSV(*.csv)|*.csv|CHIRP CSV(*.csv)|*.csv";

bool ImportCsvFile(const QString& path, TRadioState& state, TImportReport& report, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // Channel lists are small; anything this large is not one.
    const QByteArray bytes = file.read(4 * 1024 * 1024);
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // The format follows the file's header. `state` changes in place even when some rows are
    // refused, and the report lists them.
    ApplyChannelRows(state, ChannelRows(ParseCsv(QString::fromUtf8(bytes))), report);
    return true;
}

// The count comes first. The refusals and warnings follow, each after an empty line and only when
// there are any.
QString ImportSummary(const TImportReport& report) {
    QStringList lines{LangText("ImportCount").arg(report.Channels.size())};
    if (!report.Refused.isEmpty()) {
        lines << QString() << LangText("ImportRefused");
        for (const auto& [row, why] : report.Refused) {
            lines << LangText("PasteRow").arg(row, why);
        }
    }
    if (!report.Warnings.isEmpty()) {
        lines << QString() << LangText("ImportWarnings");
        for (const auto& [row, what] : report.Warnings) {
            lines << LangText("PasteRow").arg(row, what);
        }
    }
    return lines.join(u'\n');
}

// An empty `given` asks for a file, and cancelling ends here. The import works on a copy of the
// document's state and enters it as one edit step only when some channel changed; the summary is
// shown in every case past a read error.
void FileImportCsv(const QString& given) {
    const QString path =
        given.isEmpty() ? Prompter().OpenFileName(QString::fromLatin1(CsvFileFilter)) : given;
    if (path.isEmpty()) {
        return;
    }
    TRadioState state = Document().State();
    TImportReport report;
    QString error;
    if (!ImportCsvFile(path, state, report, error)) {
        Prompter().ErrorMessage(error);
        return;
    }
    if (!report.Channels.isEmpty()) {
        // The step replaces the whole image with the imported one.
        Document().Edit(LangText("StepImport"), [&](TRadioImage& image) {
            image = state.RadioImage;
            return true;
        });
    }
    LangMessageBox(LanguageTexts.Confirmation, ImportSummary(report), Msg::Information);
}

void FileExportCsv() {
    int filter = 0;
    QString path = Prompter().SaveFileName(QString::fromLatin1(CsvFileFilter), filter);
    if (path.isEmpty()) {
        return;
    }
    // ".csv" is added only when the chosen name has no suffix.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
    }
    QStringList warnings;
    const QString csv =
        ChannelsCsv(Document().State(), filter == 1 ? TCsvFormat::Chirp : TCsvFormat::Quellor, &warnings);
    QString error;
    // Written as UTF-8 without a byte order mark. Tone warnings from the CHIRP format are shown
    // only after a successful write.
    if (!WriteOutputFile(path, csv.toUtf8(), &error)) {
        Prompter().ErrorMessage(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    if (!warnings.isEmpty()) {
        LangMessageBox(LanguageTexts.Caution, LangText("ExportToneWarnings") + u'\n' + warnings.join(u'\n'),
                       Msg::Information);
    }
}

// Full paths of the *.csv files in the shipped "channels" folder, sorted by name; a missing folder
// gives an empty list.
QStringList StockChannelSets() {
    QStringList sets;
    const QDir dir(ShippedFilePath(QStringLiteral("channels")));
    for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        sets.append(dir.filePath(name));
    }
    return sets;
}
