// What a radio may not take from the data to be written: frequencies outside the band and tones
// outside its tables, which a damaged file can hold.
#pragma once

#include <QList>
#include <QString>

struct TRadioState;

struct TDataProblem {
    enum Kind {
        RxOutsideBand, // Value: the receive frequency, "0.00000" MHz
        TxOutsideBand, // Value: the transmit frequency
        RxTone,        // Value: the decode tone's text, or its two bytes in hex when it reads as none
        TxTone,        // Value: the encode tone's text, or its bytes
    };
    int Channel = 0; // 1..16
    Kind What = RxOutsideBand;
    QString Value;
    bool Unreadable = false; // a tone whose bytes are no tone at all: Value holds them in hex
};

// The problems of the channels in use, channel by channel, against the band of `state`.
QList<TDataProblem> DataTheRadioMayNotTake(const TRadioState& state);
