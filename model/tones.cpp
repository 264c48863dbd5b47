// The CTCSS and DCS tables and the tone list of the tone boxes.
#include "tones.h"

#include "codecs.h"

#include <algorithm>
#include <iterator>

namespace {

// Each row's Tone text is what ToneInTables matches and ToneSourceList lists, in rising order.
// Three rows have Listed false: they stay valid in the table but are left out of the drop-down
// list.
constexpr TCtcssTone Ctcss[] = {
    {"01", "67.0", "XZ", true},   {"02", "69.3", "WZ", true},   {"03", "71.9", "XA", true},
    {"04", "74.4", "WA", true},   {"05", "77.0", "XB", true},   {"06", "79.7", "WB", true},
    {"07", "82.5", "YZ", true},   {"08", "85.4", "YA", true},   {"09", "88.5", "YB", true},
    {"0A", "91.5", "ZZ", true},   {"0B", "94.8", "ZA", true},   {"0C", "97.4", "ZB", true},
    {"0D", "100.0", "1Z", true},  {"0E", "103.5", "1A", true},  {"0F", "107.2", "1B", true},
    {"10", "110.9", "2Z", true},  {"11", "114.8", "2A", true},  {"12", "118.8", "2B", true},
    {"13", "123.0", "3Z", true},  {"14", "127.3", "3A", true},  {"15", "131.8", "3B", true},
    {"16", "136.5", "4Z", true},  {"17", "141.3", "4A", true},  {"18", "146.2", "4B", true},
    {"19", "151.4", "5Z", true},  {"1A", "156.7", "5A", true},  {"1B", "162.2", "5B", true},
    {"1C", "167.9", "6Z", true},  {"1D", "173.8", "6A", true},  {"1E", "179.9", "6B", true},
    {"1F", "186.2", "7Z", true},  {"20", "192.8", "7A", true},  {"21", "203.5", "M1", true},
    {"22", "206.5", "8Z", false}, {"23", "210.7", "M2", true},  {"24", "218.1", "M3", true},
    {"25", "225.7", "M4", true},  {"26", "229.1", "9Z", false}, {"27", "233.6", "M5", true},
    {"28", "241.8", "M6", true},  {"29", "250.3", "M7", true},  {"2A", "254.1", "0Z", false},
};

// Three-digit codes compared as text. ToneInTables accepts all of them, while ToneSourceList drops
// the two that ListedDcs rejects.
constexpr const char* Dcs[] = {
    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072", "073", "074", "114",
    "115", "116", "125", "131", "132", "134", "143", "152", "155", "156", "162", "165", "172", "174", "205",
    "223", "226", "243", "244", "245", "251", "261", "263", "265", "271", "306", "311", "315", "331", "343",
    "346", "351", "364", "365", "371", "411", "412", "413", "423", "431", "432", "445", "464", "465", "466",
    "503", "506", "516", "525", "532", "546", "565", "606", "612", "624", "627", "631", "632", "645", "654",
    "662", "664", "703", "712", "723", "731", "732", "734", "743", "754",
};

// The drop-down list leaves out these two codes; the tone picker still offers them.
bool ListedDcs(const char* code) {
    return qstrcmp(code, "525") != 0 && qstrcmp(code, "645") != 0;
}

} // namespace

std::span<const TCtcssTone> CtcssTable() {
    // A span over a static array, so it stays valid for the whole program run.
    return Ctcss;
}

std::span<const char* const> DcsTable() {
    return Dcs;
}

bool ToneInTables(const QString& tone) {
    // An empty text stands for no tone and always passes.
    if (tone.isEmpty()) {
        return true;
    }
    if (tone.startsWith(u'D')) {
        // "D023N" and "D023I" pass. "D023" and "D023X" fail before the lookup, and "D999N" fails
        // in it. Codes 525 and 645 pass here even though the list leaves them out.
        if (tone.size() != 5 || (tone[4] != u'N' && tone[4] != u'I')) {
            return false;
        }
        const QString code = tone.mid(1, 3);
        return std::any_of(std::begin(Dcs), std::end(Dcs),
                           [&](const char* c) { return code == QLatin1String(c); });
    }
    // An exact text match: "67.0" passes, but "67" and "67.00" do not.
    return std::any_of(std::begin(Ctcss), std::end(Ctcss),
                       [&](const TCtcssTone& t) { return tone == QLatin1String(t.Tone); });
}

QStringList ToneSourceList(const QString& noneText) {
    // The order is the none text, then the listed CTCSS tones in table order, then every listed
    // DCS code with N, then the same codes with I. Positions in the list depend on this order.
    QStringList list{noneText};
    for (const auto& t : Ctcss) {
        if (t.Listed) {
            // "67.0" becomes "670", tenths of a hertz without the dot, which ToneChoiceList turns
            // back into a decimal.
            list.append(QString::fromLatin1(t.Tone).remove(u'.'));
        }
    }
    for (const char* polarity : {"N", "I"}) {
        for (const char* code : Dcs) {
            if (ListedDcs(code)) {
                list.append(QStringLiteral("D") + QLatin1String(code) + QLatin1String(polarity));
            }
        }
    }
    return list;
}

QStringList ToneChoiceList(const QStringList& source) {
    QStringList list;
    list.reserve(source.size());
    for (const QString& entry : source) {
        bool ok = false;
        const int tenths = entry.toInt(&ok);
        // An entry that starts with a digit and parses as an integer is tenths of a hertz: "670"
        // shows as 67.0 in the current locale. "D023N" fails the test and passes through
        // unchanged, so both lists keep the same length and index order.
        if (!entry.isEmpty() && entry[0] >= u'0' && entry[0] <= u'9' && ok) {
            list.append(FormatDecimal(tenths / 10.0, 1));
        } else {
            list.append(entry);
        }
    }
    return list;
}
