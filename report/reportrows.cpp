// The report's rows: the heading, the function settings and the channels, as the windows show them.
#include "reportrows.h"

#include "app/core/globals.h"

#include "model/channel.h"
#include "model/state.h"

TMainRecord ReportHeading(const QString& title, const TRadioState& state, const TInfoTexts& texts) {
    TMainRecord r;
    r.Title = title;
    r.AField = texts.Model;
    r.AValue = state.ModelName;
    r.BField = texts.Band;
    r.BValue = state.BandText;
    r.CField = texts.Serial;
    r.CValue = SerialText(state.RadioImage);
    return r;
}

// Decoded once, so every row added below reads its value from the same decoded settings.
TItemTable FunctionReportRows(const TRadioImage& image, const TFunctionTexts& texts) {
    const TFunctionSettings settings = DecodeFunctionSettings(image);
    TItemTable rows;
    // Each record carries the Functions section, the section caption as its group title, the
    // setting's caption and its value text, with the last two fields left empty.
    auto add = [&](FunctionSetting setting) {
        rows.append({ReportSection::Functions,
                     texts.Caption,
                     texts.Captions[std::size_t(setting)],
                     FunctionValueText(setting, settings, texts),
                     {},
                     {}});
    };
    // The first FunctionListCount settings are kept in list order, and only where their control is
    // shown.
    for (int s = 0; s < FunctionListCount; ++s) {
        if (FunctionControl(FunctionSetting(s)).Shown) {
            add(FunctionSetting(s));
        }
    }
    // The designed lines, then VOX Inhibit OnReceive, which the window shows below the VOX level.
    for (FunctionSetting s :
         {FunctionSetting::ClewVoice, FunctionSetting::HighVolInhibit, FunctionSetting::LowVolInhibit,
          FunctionSetting::VoxFunction, FunctionSetting::VoxLevel, FunctionSetting::VoxInhibit}) {
        // These six are added without the Shown check, so they appear even where the loop above
        // skipped them.
        add(s);
    }
    return rows;
}

TItemTable ChannelReportRows(const TRadioImage& image, int channelCount, const TChannelTexts& texts,
                             const QString& title) {
    TItemTable rows;
    // The section's title record stands alone, and ReportBlockLength counts it as a block of one.
    rows.append({ReportSection::Channels, title, {}, {}, {}, {}});
    for (int channel = 1; channel <= std::min(channelCount, MaxChannels); ++channel) {
        const QStringList cells = ChannelRowTexts(image, channel, texts);
        // A channel whose receive frequency is empty counts as unused and gets no lines at all.
        if (cells[ChCol::RxFreq].isEmpty()) {
            continue;
        }
        rows.append(
            {ReportSection::Channels, title, texts.Titles[ChCol::Number] + cells[ChCol::Number], {}, {}, {}});
        // Columns are taken in pairs (c, c + 1) from RxFreq on. A last column without a partner is
        // not printed, since c + 1 must stay below Count. ReportBlockLength keeps a channel
        // together only if the number line plus these pair lines make ChannelReportLines.
        for (int c = ChCol::RxFreq; c + 1 < ChCol::Count; c += 2) {
            rows.append({ReportSection::Channels, title, texts.Titles[c], cells[c], texts.Titles[c + 1],
                         cells[c + 1]});
        }
    }
    return rows;
}

int ReportBlockLength(const TItemTable& items, int first) {
    const int section = items[first].TypeID;
    // The section's first record, its title's empty line, stands alone.
    if (section != ReportSection::Channels || first == 0 || items[first - 1].TypeID != section) {
        return 1;
    }
    int length = 1;
    // The count stops at ChannelReportLines, at the end of the items, or at a record of another
    // section. For example, at a number line with six channel records from `first` on, the result
    // is 6.
    while (length < ChannelReportLines && first + length < items.size() &&
           items[first + length].TypeID == section) {
        ++length;
    }
    return length;
}

TReportTable ChannelReportTable(const TRadioImage& image, int channelCount, const TChannelTexts& texts,
                                const QString& title) {
    TReportTable table;
    table.Title = title;
    table.Titles = texts.Titles;
    table.Widths = texts.Widths;
    table.Aligns = texts.Aligns;
    // Unlike ChannelReportRows, an unused channel still gets a row here.
    for (int channel = 1; channel <= std::min(channelCount, MaxChannels); ++channel) {
        table.Rows.append(ChannelRowTexts(image, channel, texts));
    }
    return table;
}

void CollectReportRows(TfMaindb& db) {
    // ALL is the shared radio state, and the channel title is built here as in CollectReport.
    db.myAdo.clear();
    db.myMain.clear();
    db.myMain.append(ReportHeading(ALL.ProductTitle, ALL, CurrentInfoTexts()));
    db.myAdo += FunctionReportRows(ALL.RadioImage, CurrentFunctionTexts());
    db.myAdo += ChannelReportRows(ALL.RadioImage, ALL.ChannelCount, CurrentChannelTexts(),
                                  LanguageTexts.Channel + LanguageTexts.Info);
}

TReportData CollectReport(TfMaindb& db, const QDateTime& built) {
    CollectReportRows(db);
    TReportData data = ReportData(db.myMain, db.myAdo, built);
    // The table is built from the same image and title as the channel rows, so both layouts show
    // the same channels.
    data.Channels = ChannelReportTable(ALL.RadioImage, ALL.ChannelCount, CurrentChannelTexts(),
                                       LanguageTexts.Channel + LanguageTexts.Info);
    return data;
}
