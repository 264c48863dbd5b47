// What a spreadsheet does to rows, done to the channel table of an image: clear, create, insert,
// delete, move, sort, fill and shift frequencies.
#pragma once

#include "channel.h"
#include "codecs.h"

#include <QList>
#include <QString>

struct TRadioState;

// Channel numbers 1..MaxChannels.
using TChannelList = QList<int>;

// The channel's receive frequency is readable: the channel is in use.
bool HoldsChannel(const TRadioImage& image, int channel);
// Every byte of the record FF, as erasing the receive frequency leaves it.
void ClearChannel(TRadioImage& image, int channel);
// A new channel on the receive frequency `rxText` as typing one into an empty row makes it:
// transmit on the receive frequency, no tones, high power, wide, the four options off; the bits
// and bytes no column shows keep what the empty record held. False for a text that is no frequency.
bool CreateChannel(TRadioImage& image, int channel, const QString& rxText);

// The channels in use that an insert of `count` empty channels at `at` pushes past the last one.
TChannelList ChannelsFallingOff(const TRadioImage& image, int at, int count);
// `count` empty channels at `at`; the channels from `at` on move down, the last ones fall off.
void InsertChannels(TRadioImage& image, int at, int count);
// Removes the channels and closes the gaps; empty channels fill the end of the table.
void DeleteChannels(TRadioImage& image, const TChannelList& channels);
// Moves the block from the first to the last of `channels` by one channel (delta -1 up, +1
// down); the channel it passes takes the place the block leaves. False at the edge of the table.
bool MoveChannels(TRadioImage& image, const TChannelList& channels, int delta);
// Sorts the channels among their own places (the whole table when `channels` is empty) by
// receive frequency, then transmit frequency; empty channels go last; equal ones keep their order.
void SortChannels(TRadioImage& image, const TChannelList& channels);

// A frequency a channel operation put in: what was asked, what was stored.
struct TFrequencyNote {
    int Channel = 0;
    TFreqEntry Entry;
};

// Receive (and transmit) frequencies from `startMhz` up in steps of `stepKhz`, one per channel of
// `channels` in order, with the checks of typing: a channel in use keeps its transmit shift
// (a receive-only one stays so), an empty one is created. Refused, with nothing changed, when a
// frequency lies outside the model's range; `notes` then holds the refused ones, otherwise every
// value that was snapped to the raster or lies outside the band.
bool FillFrequencies(TRadioState& state, const TChannelList& channels, double startMhz, double stepKhz,
                     QList<TFrequencyNote>& notes);
// Transmit = receive + `shiftMhz` (negative for below) for the channels of `channels` in use,
// with the checks of typing; refused and noted as FillFrequencies.
bool ShiftTransmitFrequencies(TRadioState& state, const TChannelList& channels, double shiftMhz,
                              QList<TFrequencyNote>& notes);
