// The model and band catalogue and the selection of the current model and band.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

struct TRadioState;

// One radio model.
class TMacType {
public:
    TMacType(const QString& ident, const QString& name, int channelCount);

    void SetFreqRange(double min, double max);
    void AddBand(const QString& text);
    void SetDefaultBand(const QString& text);

    QString Ident;
    QString Name;
    int ChannelCount = 0;
    double FreqMax = 0.0;
    double FreqMin = 0.0;
    QStringList Bands;
    QString DefaultBand;
};

// The model catalogue, in registration order. Entries never move, so pointers to them stay valid.
class TMacList {
public:
    void Add(std::unique_ptr<TMacType> model);
    int Count() const { return int(Models.size()); }
    const TMacType* Items(int index) const;
    const TMacType* FindByName(const QString& text) const;
    const TMacType* FindByIdent(const QString& text) const;
    const TMacType* FindByBand(const QString& text) const;
    void GetNames(QStringList& list) const;

private:
    std::vector<std::unique_ptr<TMacType>> Models;
};

// The band list: band texts and their one-byte codes, in registration order.
class TFrqList {
public:
    struct Entry {
        QString Text;
        std::uint8_t Code;
    };

    void Add(const QString& text, std::uint8_t code);
    int Count() const { return int(Entries.size()); }
    const Entry& At(int index) const { return Entries.at(std::size_t(index)); }
    // The code of the text; the first entry's code when the text is not listed.
    std::uint8_t CodeOf(const QString& text) const;
    // The text of the code; the text of entry 10 when the code is not listed.
    QString TextOf(std::uint8_t code) const;
    bool Contains(const QString& text) const;

private:
    std::vector<Entry> Entries;
};

void RegisterBands(TFrqList& bands);
void RegisterModels(TMacList& models);

// Makes the model that owns the band of `bandCode` current. A band that belongs to no model
// keeps the previous model and band.
void SelectModel(TRadioState& state, const TMacList& models, const TFrqList& bands, std::uint8_t bandCode,
                 bool useBandOfCode);

// Splits "400 - 470MHz" into 400 and 470. Returns false (outputs untouched) on a malformed text.
bool ParseBandText(const QString& text, double& low, double& high);
