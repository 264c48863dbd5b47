// The radio-related part of the program state: current model and band, rasters and the image.
#pragma once

#include "image.h"

#include <QString>

class TMacType;

// Everything the data-model routines read or change. The application's global state object
// extends this with its settings; tests build one on the stack.
struct TRadioState {
    const TMacType* CurrentModel = nullptr; // entry of the model catalogue, not owned
    QString ModelName;
    QString ModelIdent;
    QString BandText;
    int ChannelCount = 0;
    double ModelFreqMax = 0.0;
    double ModelFreqMin = 0.0;
    double BandHigh = 0.0;
    double BandLow = 0.0;
    int StepSize = 0;    // 10 Hz units
    int StepSizeAlt = 0; // 10 Hz units
    bool NewPasswordSet = false;
    bool Modified = false;
    TRadioImage RadioImage{};
};
