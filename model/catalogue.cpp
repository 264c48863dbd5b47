// The two Quellor models, the fourteen bands and the selection of the current model and band.
#include "catalogue.h"

#include "codecs.h"
#include "state.h"

// Both models that RegisterModels adds pass the same ident, so FindByIdent cannot tell them apart
// and returns the UHF one, which is registered first.
TMacType::TMacType(const QString& ident, const QString& name, int channelCount)
    : Ident(ident), Name(name), ChannelCount(channelCount) {}

// The limits are stored as given, with no check that min lies below max; SelectModel copies them
// into the state, where EnterFrequency uses them as the model range.
void TMacType::SetFreqRange(double min, double max) {
    FreqMin = min;
    FreqMax = max;
}

// Duplicates are not filtered out; FindByBand only asks whether a model contains the text, so a
// repeated band changes no lookup.
void TMacType::AddBand(const QString& text) {
    Bands.append(text);
}

void TMacType::SetDefaultBand(const QString& text) {
    DefaultBand = text;
}

// Takes ownership. Each model lives on the heap behind its unique_ptr, so growing the vector moves
// only the pointers, and the addresses handed out by Items and the Find methods stay valid.
void TMacList::Add(std::unique_ptr<TMacType> model) {
    Models.push_back(std::move(model));
}

// Any index outside 0..Count()-1, including -1 and Count() itself, gives nullptr instead of
// throwing.
const TMacType* TMacList::Items(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return Models[std::size_t(index)].get();
}

// An exact, case-sensitive comparison; with duplicate names the model registered first wins.
const TMacType* TMacList::FindByName(const QString& text) const {
    for (const auto& m : Models) {
        if (m->Name == text) {
            return m.get();
        }
    }
    return nullptr;
}

const TMacType* TMacList::FindByIdent(const QString& text) const {
    for (const auto& m : Models) {
        if (m->Ident == text) {
            return m.get();
        }
    }
    return nullptr;
}

// A band listed by two models would go to the one registered first. RegisterModels gives UHF and
// VHF disjoint band sets, and " 27 -  72MHz" belongs to neither, so that band finds no model.
const TMacType* TMacList::FindByBand(const QString& text) const {
    for (const auto& m : Models) {
        if (m->Bands.contains(text)) {
            return m.get();
        }
    }
    return nullptr;
}

// The list is cleared first, so it ends up holding exactly the model names in registration order.
void TMacList::GetNames(QStringList& list) const {
    list.clear();
    for (const auto& m : Models) {
        list.append(m->Name);
    }
}

// Neither text nor code is checked for duplicates; CodeOf and TextOf return the first entry that
// matches.
void TFrqList::Add(const QString& text, std::uint8_t code) {
    Entries.push_back({text, code});
}

std::uint8_t TFrqList::CodeOf(const QString& text) const {
    for (const auto& e : Entries) {
        if (e.Text == text) {
            return e.Code;
        }
    }
    // An empty list gives 0.
    return Entries.empty() ? 0 : Entries.front().Code;
}

QString TFrqList::TextOf(std::uint8_t code) const {
    for (const auto& e : Entries) {
        if (e.Code == code) {
            return e.Text;
        }
    }
    // With the order RegisterBands uses, entry 10 is "440 - 480MHz". A list of ten or fewer
    // entries gives an empty text, which FindByBand matches to no model.
    return Entries.size() > 10 ? Entries[10].Text : QString();
}

bool TFrqList::Contains(const QString& text) const {
    for (const auto& e : Entries) {
        if (e.Text == text) {
            return true;
        }
    }
    return false;
}

// The table order is the registration order, and it decides which text TextOf falls back to.
void RegisterBands(TFrqList& bands) {
    static const struct {
        const char* text;
        std::uint8_t code;
    } table[] = {
        {" 27 -  72MHz", 253}, {"136 - 150MHz", 241}, {"136 - 174MHz", 242}, {"150 - 174MHz", 240},
        {"216 - 223MHz", 243}, {"350 - 370MHz", 250}, {"350 - 390MHz", 251}, {"370 - 390MHz", 252},
        {"400 - 420MHz", 248}, {"400 - 470MHz", 247}, {"440 - 480MHz", 249}, {"450 - 470MHz", 244},
        {"450 - 490MHz", 245}, {"470 - 650MHz", 246},
    };
    for (const auto& b : table) {
        bands.Add(QString::fromLatin1(b.text), b.code);
    }
}

// UHF is added before VHF, which sets the lookup precedence. The ranges 300..650 and 67..300 share
// the value 300.0, so 300 MHz passes EnterFrequency's model check under either model.
void RegisterModels(TMacList& models) {
    auto uhf = std::make_unique<TMacType>(QStringLiteral("TKPI"), QStringLiteral("Quellor(UHF)"), 16);
    uhf->SetFreqRange(300.0, 650.0);
    for (const char* band : {"350 - 370MHz", "350 - 390MHz", "370 - 390MHz", "400 - 420MHz", "400 - 470MHz",
                             "440 - 480MHz", "450 - 470MHz", "450 - 490MHz", "470 - 650MHz"}) {
        uhf->AddBand(QString::fromLatin1(band));
    }
    // The default band is one of the model's own bands. SelectModel puts it into BandText when
    // useBandOfCode is false.
    uhf->SetDefaultBand(QStringLiteral("450 - 470MHz"));
    models.Add(std::move(uhf));

    auto vhf = std::make_unique<TMacType>(QStringLiteral("TKPI"), QStringLiteral("Quellor(VHF)"), 16);
    vhf->SetFreqRange(67.0, 300.0);
    for (const char* band : {"136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz"}) {
        vhf->AddBand(QString::fromLatin1(band));
    }
    vhf->SetDefaultBand(QStringLiteral("150 - 174MHz"));
    models.Add(std::move(vhf));
}

// Example: a code whose text is "150 - 174MHz" finds the VHF model. With useBandOfCode set,
// BandText becomes that text and BandLow and BandHigh become 150 and 174.
void SelectModel(TRadioState& state, const TMacList& models, const TFrqList& bands, std::uint8_t bandCode,
                 bool useBandOfCode) {
    const QString bandText = bands.TextOf(bandCode);
    const TMacType* model = models.FindByBand(bandText);
    if (!model) {
        // No model owns this band: the previous model and band stay current. The edges are
        // parsed again so that they agree with the band text whatever a caller set before.
        if (useBandOfCode) {
            ParseBandText(state.BandText, state.BandLow, state.BandHigh);
        }
        return;
    }
    state.CurrentModel = model;
    state.ModelName = model->Name;
    state.ModelIdent = model->Ident;
    state.ModelFreqMax = model->FreqMax;
    state.ModelFreqMin = model->FreqMin;
    state.ChannelCount = model->ChannelCount;
    state.BandText = model->DefaultBand;
    if (useBandOfCode) {
        state.BandText = bandText;
        ParseBandText(state.BandText, state.BandLow, state.BandHigh);
    }
}

// Example "400 - 470MHz": the dash is at index 4 and rest is " 470MHz". The text before "MHz" in
// rest is " 470", which trims to 470; text.left(4) is "400 ", which gives 400. Only the first dash
// counts, so a text that begins with a minus sign fails.
bool ParseBandText(const QString& text, double& low, double& high) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0) {
        return false;
    }
    const QString rest = text.mid(dash + 1);
    const qsizetype mhz = rest.indexOf(QLatin1String("MHz"));
    if (mhz < 0) {
        return false;
    }
    bool okLow = false;
    bool okHigh = false;
    const double l = text.left(dash).trimmed().toDouble(&okLow);
    const double h = rest.left(mhz).trimmed().toDouble(&okHigh);
    if (!okLow || !okHigh) {
        return false;
    }
    // The outputs are written only after both numbers parse, which keeps them untouched on
    // failure.
    low = l;
    high = h;
    return true;
}
