// Row operations on the channel table of an image.
#include "channelops.h"

#include "state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TRecord = std::array<std::uint8_t, ChannelRecordSize>;

// No range check here: callers pass channels that Valid accepts. The record is returned by value,
// so a later PutRecord cannot change a copy already taken.
TRecord Record(const TRadioImage& image, int channel) {
    TRecord r;
    std::copy_n(image.begin() + ChannelOffset(channel), ChannelRecordSize, r.begin());
    return r;
}

void PutRecord(TRadioImage& image, int channel, const TRecord& r) {
    std::copy(r.begin(), r.end(), image.begin() + ChannelOffset(channel));
}

TRecord EmptyRecord() {
    TRecord r;
    r.fill(0xFF);
    return r;
}

bool Valid(int channel) {
    return channel >= 1 && channel <= MaxChannels;
}

// The channels of a list that exist, ascending and once each.
TChannelList Normal(const TChannelList& channels) {
    TChannelList out;
    for (int c : channels) {
        if (Valid(c) && !out.contains(c)) {
            out.append(c);
        }
    }
    // Example: {5, 3, 5, 0, 17} becomes {3, 5}. Duplicates and out-of-range numbers are dropped
    // before the sort.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

bool HoldsChannel(const TRadioImage& image, int channel) {
    // An all-FF receive field decodes to -1.0 because its hex text contains letters, so a cleared
    // channel counts as unused.
    return Valid(channel) && DecodeFreq(image.data() + ChannelOffset(channel)) >= 0.0;
}

void ClearChannel(TRadioImage& image, int channel) {
    // Invalid channel numbers are ignored without any signal.
    if (Valid(channel)) {
        PutRecord(image, channel, EmptyRecord());
    }
}

bool CreateChannel(TRadioImage& image, int channel, const QString& rxText) {
    const std::pair<int, const char*> fields[] = {
        {ChannelField::RxFreq, nullptr},
        {ChannelField::TxFreq, nullptr}, // transmit = receive
        {ChannelField::RxTone, ""},
        {ChannelField::TxTone, ""},
        {ChannelField::Bit0 + ChannelBit::HighPower, "1"},
        {ChannelField::Bit0 + ChannelBit::NarrowBand, "0"},
        {ChannelField::Bit0 + ChannelBit::ScanAddOff, "1"},
        {ChannelField::Bit0 + ChannelBit::CompanderOff, "1"},
        {ChannelField::Bit0 + ChannelBit::ScramblerOff, "1"},
        {ChannelField::Bit0 + ChannelBit::BusyLockOff, "1"},
    };
    // The work happens on a copy, which is assigned back only after every field has been stored. A
    // failure part way through, such as a text that is no frequency or a channel out of range,
    // leaves the image untouched.
    TRadioImage changed = image;
    for (const auto& [kind, text] : fields) {
        if (!StoreChannelField(changed, channel, kind, text ? QString::fromLatin1(text) : rxText)) {
            return false;
        }
    }
    image = changed;
    return true;
}

TChannelList ChannelsFallingOff(const TRadioImage& image, int at, int count) {
    TChannelList off;
    if (!Valid(at) || count <= 0) {
        return off;
    }
    // The last `count` places are the ones pushed out. Example: at 2 and count 3 start at 14 and
    // list the channels in use among 14..16; at 14 and count 5 start at max(14, 12) = 14.
    for (int c = std::max(at, MaxChannels - count + 1); c <= MaxChannels; ++c) {
        if (HoldsChannel(image, c)) {
            off.append(c);
        }
    }
    return off;
}

void InsertChannels(TRadioImage& image, int at, int count) {
    if (!Valid(at) || count <= 0) {
        return;
    }
    // Capping keeps the copy source at or above `at`. Example: at 15 and count 5 become count 2;
    // the copy loop then runs from 16 down to 17, so it does nothing, and channels 15 and 16 are
    // cleared.
    count = std::min(count, MaxChannels - at + 1);
    // Copying from the end downward reads each source before anything overwrites it. Example: at 3
    // with count 2 copies 14 to 16 and so on down to 3 to 5, then clears 3 and 4.
    for (int c = MaxChannels; c >= at + count; --c) {
        PutRecord(image, c, Record(image, c - count));
    }
    for (int c = at; c < at + count; ++c) {
        ClearChannel(image, c);
    }
}

void DeleteChannels(TRadioImage& image, const TChannelList& channels) {
    const TChannelList gone = Normal(channels);
    if (gone.isEmpty()) {
        return;
    }
    // Every kept record is collected before any write, so the compaction never reads a record that
    // has already shifted. Example: deleting {2, 5} keeps 14 records; they fill channels 1..14,
    // and channels 15 and 16 become empty.
    QList<TRecord> kept;
    for (int c = 1; c <= MaxChannels; ++c) {
        if (!gone.contains(c)) {
            kept.append(Record(image, c));
        }
    }
    for (int c = 1; c <= MaxChannels; ++c) {
        PutRecord(image, c, c <= kept.size() ? kept[c - 1] : EmptyRecord());
    }
}

bool MoveChannels(TRadioImage& image, const TChannelList& channels, int delta) {
    const TChannelList block = Normal(channels);
    // The block runs from first to last and includes channels between them that are not in the
    // list, so {3, 6} moves channels 3..6.
    if (block.isEmpty() || (delta != -1 && delta != 1)) {
        return false;
    }
    const int first = block.first();
    const int last = block.last();
    if ((delta < 0 && first == 1) || (delta > 0 && last == MaxChannels)) {
        return false;
    }
    // Example: moving {4, 5, 6} up passes channel 3. Records move 4 to 3, 5 to 4 and 6 to 5, then
    // the saved old 3 goes into 6.
    const int passed = delta < 0 ? first - 1 : last + 1;
    const TRecord passing = Record(image, passed);
    if (delta < 0) {
        for (int c = first; c <= last; ++c) {
            PutRecord(image, c - 1, Record(image, c));
        }
        PutRecord(image, last, passing);
    } else {
        for (int c = last; c >= first; --c) {
            PutRecord(image, c + 1, Record(image, c));
        }
        PutRecord(image, first, passing);
    }
    return true;
}

void SortChannels(TRadioImage& image, const TChannelList& channels) {
    TChannelList places = Normal(channels);
    // The raw list is tested, not the normalised one. A non-empty list with no valid channels
    // therefore sorts nothing; only an empty list means the whole table.
    if (channels.isEmpty()) {
        for (int c = 1; c <= MaxChannels; ++c) {
            places.append(c);
        }
    }
    struct TEntry {
        double Rx;
        double Tx;
        TRecord Bytes;
    };
    QList<TEntry> entries;
    for (int c : places) {
        const std::uint8_t* rec = image.data() + ChannelOffset(c);
        entries.append({DecodeFreq(rec), DecodeFreq(rec + 4), Record(image, c)});
    }
    // Strict weak order: used records come before empty ones, and empty ones compare equal, so
    // stable_sort keeps their order. A receive-only channel has Tx -1.0 and so comes before others
    // with the same receive frequency.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        const bool aEmpty = a.Rx < 0.0;
        const bool bEmpty = b.Rx < 0.0;
        if (aEmpty != bEmpty) {
            return bEmpty;
        }
        if (aEmpty) {
            return false;
        }
        return a.Rx != b.Rx ? a.Rx < b.Rx : a.Tx < b.Tx;
    });
    // `places` is ascending, so the sorted records fill the chosen places in order; channels
    // outside the list are not touched.
    for (qsizetype i = 0; i < places.size(); ++i) {
        PutRecord(image, places[i], entries[i].Bytes);
    }
}

namespace {

// Frequencies this far out are no entry anyone meant; they are refused before any arithmetic.
bool Plausible(double value) {
    // NaN and infinities fail isfinite.
    return std::isfinite(value) && std::fabs(value) < 1.0e6;
}

// Stores one checked frequency into `image`: the receive frequency (keeping the channel's
// transmit shift, checked as well, or creating the channel), or the transmit frequency alone.
bool StoreChecked(const TRadioState& state, TRadioImage& image, int channel, TFreqEntry& entry,
                  bool transmit) {
    // Five decimals with the locale's separator, which FreqToBcd reads back through ParseDecimal's
    // locale-first parse.
    const QString text = FreqText(entry.Value);
    if (transmit) {
        return StoreChannelField(image, channel, ChannelField::TxFreq, text);
    }
    // A receive frequency typed into an empty channel creates the channel, transmitting on the
    // same frequency.
    if (!HoldsChannel(image, channel)) {
        return CreateChannel(image, channel, text);
    }
    const std::uint8_t* rec = image.data() + ChannelOffset(channel);
    const double rx = DecodeFreq(rec);
    const double tx = DecodeFreq(rec + 4);
    if (!StoreChannelField(image, channel, ChannelField::RxFreq, text)) {
        return false;
    }
    if (tx < 0.0) {
        return true;
    }
    // The shift is taken from the record before the write, in 10 Hz units. Example: rx 446.0 and
    // tx 451.0 give 500000, so a new receive of 440.0 gives transmit 44500000 / 100000 = 445.0.
    const long long shift = RoundScaled(tx, 5) - RoundScaled(rx, 5);
    const TFreqEntry shifted =
        EnterFrequency(state, double(RoundScaled(entry.Value, 5) + shift) / 100000.0, false);
    if (!shifted) {
        // The note carries the refused transmit value, so the caller sees which frequency failed;
        // StoreAll then marks it OutsideModel.
        entry = shifted;
        return false;
    }
    entry.OutsideBand = entry.OutsideBand || shifted.OutsideBand;
    return StoreChannelField(image, channel, ChannelField::TxFreq, FreqText(shifted.Value));
}

// Checks and stores each (channel, frequency) pair; all or nothing.
bool StoreAll(TRadioState& state, const QList<std::pair<int, double>>& values, bool transmit,
              QList<TFrequencyNote>& notes) {
    // Two passes. The first checks every value and changes nothing, so all refusals are reported
    // together. The second writes into a copy of the image.
    notes.clear();
    QList<TFrequencyNote> refused;
    QList<TFrequencyNote> entries;
    for (const auto& [channel, mhz] : values) {
        TFreqEntry e = EnterFrequency(state, mhz);
        // An implausible value is marked refused whatever EnterFrequency concluded.
        if (!Plausible(mhz)) {
            e.Status = TFreqEntry::OutsideModel;
        }
        (e ? entries : refused).append({channel, e});
    }
    if (!refused.isEmpty()) {
        notes = refused;
        return false;
    }
    TRadioImage changed = state.RadioImage;
    for (TFrequencyNote& n : entries) {
        if (!StoreChecked(state, changed, n.Channel, n.Entry, transmit)) {
            n.Entry.Status = TFreqEntry::OutsideModel;
            // A failure while writing replaces all notes collected so far with the one failing
            // entry, and the copy is dropped.
            notes = {n};
            return false;
        }
        if (n.Entry.Snapped || n.Entry.OutsideBand) {
            notes.append(n);
        }
    }
    // The state changes only here, after every store has succeeded: all or nothing.
    state.RadioImage = changed;
    return true;
}

} // namespace

bool FillFrequencies(TRadioState& state, const TChannelList& channels, double startMhz, double stepKhz,
                     QList<TFrequencyNote>& notes) {
    const TChannelList rows = Normal(channels);
    if (!Plausible(startMhz) || !Plausible(stepKhz)) {
        // An implausible start or step skips the arithmetic. StoreAll receives only the start
        // value for the first row, or for channel 1 when no row is valid.
        return StoreAll(state, {{rows.value(0, 1), startMhz}}, false, notes);
    }
    // In 10 Hz units, so that 16 steps of 12.5 kHz add up exactly.
    const long long start = RoundScaled(startMhz, 5);
    // kHz times 100 gives 10 Hz units. Example: start 446.00625 gives 44600625 and step 12.5 gives
    // 1250, so row 15 gets 44619375, which is 446.19375.
    const long long step = RoundScaled(stepKhz, 2);
    QList<std::pair<int, double>> values;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // With no valid rows the list stays empty, and StoreAll succeeds without changing
        // anything.
        values.append({rows[i], double(start + step * i) / 100000.0});
    }
    return StoreAll(state, values, false, notes);
}

bool ShiftTransmitFrequencies(TRadioState& state, const TChannelList& channels, double shiftMhz,
                              QList<TFrequencyNote>& notes) {
    if (!Plausible(shiftMhz)) {
        return StoreAll(state, {{Normal(channels).value(0, 1), shiftMhz}}, true, notes);
    }
    const long long shift = RoundScaled(shiftMhz, 5);
    QList<std::pair<int, double>> values;
    for (int c : Normal(channels)) {
        // Empty channels are skipped without a note. Example: a shift of -5 MHz is -500000 units,
        // added to each receive frequency.
        if (HoldsChannel(state.RadioImage, c)) {
            const double rx = DecodeFreq(state.RadioImage.data() + ChannelOffset(c));
            values.append({c, double(RoundScaled(rx, 5) + shift) / 100000.0});
        }
    }
    return StoreAll(state, values, true, notes);
}
