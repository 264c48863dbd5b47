// The texts of the transfer messages, questions and status lines.
#include "host.h"

#include "app/core/language.h"

#include "model/channel.h"
#include "model/image.h"

namespace {

// What the blocks of radio memory hold, by the memory map of the image.
QString RegionOf(int address) {
    // The address counts from the start of radio memory; adding ImageMap::RadioStart turns it into
    // an offset in the image, so it can be compared with the offsets of the image map.
    const int imageOffset = address + ImageMap::RadioStart;
    // The channel area is half-open, from the first channel's record up to where record
    // MaxChannels + 1 would begin.
    if (imageOffset >= ChannelOffset(1) && imageOffset < ChannelOffset(MaxChannels + 1)) {
        // For example, a block at ChannelOffset(1) + 2 × ChannelRecordSize gives 2 + 1 and is
        // named channel 3; a block inside a record takes that record's number.
        return LangText("RegionChannel").arg((imageOffset - ChannelOffset(1)) / ChannelRecordSize + 1);
    }
    // A block counts as settings when it overlaps the area at all, so a block that starts before
    // SettingsArea but reaches into it is named settings too.
    if (imageOffset + Clone::BlockSize > ImageMap::SettingsArea &&
        imageOffset < ImageMap::SettingsArea + ImageMap::SettingsSize) {
        return LangText("RegionSettings");
    }
    // The remaining regions match only a block that starts exactly at their offset; the serial
    // number spans two consecutive blocks.
    switch (imageOffset) {
    case ImageMap::ModelBytes:
        return LangText("RegionModel");
    case ImageMap::PasswordBlock:
        return LangText("RegionPassword");
    case ImageMap::Serial:
    case ImageMap::Serial + Clone::BlockSize:
        return LangText("RegionSerial");
    case ImageMap::WriteTime:
        return LangText("RegionWriteTime");
    default:
        return LangText("RegionOther");
    }
}

} // namespace

// Six messages take their text from fields of the given language; the other four are looked up by
// key, so `texts` plays no part for them.
QString LinkMessageText(const TLanguage& texts, TLinkMessage message) {
    switch (message) {
    case TLinkMessage::LPortError:
        return texts.LPortError;
    case TLinkMessage::ComError:
        return texts.ComError;
    case TLinkMessage::ModError:
        return texts.ModError;
    case TLinkMessage::Modforce:
        return texts.Modforce;
    case TLinkMessage::ReadOk:
        return texts.ReadOk;
    case TLinkMessage::WriteOk:
        return texts.WriteOk;
    case TLinkMessage::BandForce:
        return LangText("BandForce");
    case TLinkMessage::DataForce:
        return LangText("DataForce");
    case TLinkMessage::VerifyFailed:
        return LangText("VerifyFailed");
    case TLinkMessage::NoReadBack:
        return LangText("NoReadBack");
    }
    // Reached only for a value outside the listed cases, which gives an empty text.
    return {};
}

QString LinkMessageText(const TLanguage& texts, TLinkMessage message, const TLinkDetails& details) {
    switch (message) {
    case TLinkMessage::Modforce:
        // Without a reported model the question falls through to the plain Modforce text.
        if (!details.RadioModel.isEmpty()) {
            return LangText("RadioIsModel").arg(details.RadioModel) + u'\n' + texts.Modforce;
        }
        break;
    case TLinkMessage::BandForce:
        // The first placeholder takes the radio's band and the second the file's band.
        return LangText("BandForce").arg(details.RadioBand, details.FileBand);
    case TLinkMessage::DataForce:
        // The problem lines sit between the heading and the closing question, one per line.
        return LangText("DataForce") + u'\n' + DataProblemLines(details.Data, details.FileBand).join(u'\n') +
               u'\n' + LangText("WriteAnyway");
    case TLinkMessage::VerifyFailed:
        return LangText("VerifyFailed") + u'\n' +
               DifferingRegions(details.Differences).join(QStringLiteral(", "));
    default:
        break;
    }
    // Messages without details of their own, and Modforce without a model, end here.
    return LinkMessageText(texts, message);
}

QString LinkStatusText(TLinkPhase phase, int block, int blocks) {
    switch (phase) {
    // Waiting and Done ignore `block` and `blocks`; the other phases fill them in as the first and
    // second placeholders.
    case TLinkPhase::Waiting:
        return LangText("StatusWaiting");
    case TLinkPhase::Checking:
        return LangText("StatusChecking").arg(block).arg(blocks);
    case TLinkPhase::Reading:
        return LangText("StatusReading").arg(block).arg(blocks);
    case TLinkPhase::Writing:
        return LangText("StatusWriting").arg(block).arg(blocks);
    case TLinkPhase::Verifying:
        return LangText("StatusVerifying").arg(block).arg(blocks);
    case TLinkPhase::Done:
        return LangText("StatusDone");
    }
    return {};
}

QStringList DataProblemLines(const QList<TDataProblem>& problems, const QString& band) {
    QStringList lines;
    // Lines keep the order of `problems`, and an empty list gives no lines.
    for (const TDataProblem& p : problems) {
        switch (p.What) {
        case TDataProblem::RxOutsideBand:
            // Only the band problems use `band`; the tone problems leave it out.
            lines << LangText("DataRxOutside").arg(p.Channel).arg(p.Value, band);
            break;
        case TDataProblem::TxOutsideBand:
            lines << LangText("DataTxOutside").arg(p.Channel).arg(p.Value, band);
            break;
        case TDataProblem::RxTone:
            // Unreadable picks the key ending in Bytes instead of the plain one.
            lines << LangText(p.Unreadable ? "DataRxToneBytes" : "DataRxTone").arg(p.Channel).arg(p.Value);
            break;
        case TDataProblem::TxTone:
            lines << LangText(p.Unreadable ? "DataTxToneBytes" : "DataTxTone").arg(p.Channel).arg(p.Value);
            break;
        }
    }
    return lines;
}

QString BlockRegionText(int address) {
    return RegionOf(address);
}

// Several blocks of one channel or of the settings map to the same text, so the list is
// deduplicated in first-seen order.
QStringList DifferingRegions(const QList<TBlockDifference>& differences) {
    QStringList regions;
    for (const TBlockDifference& d : differences) {
        const QString region = RegionOf(d.Address);
        if (!regions.contains(region)) {
            regions << region;
        }
    }
    return regions;
}

QString BlockBytesText(int address, const QByteArray& bytes) {
    QStringList hex;
    // Each byte becomes two uppercase hex digits. The quint8 cast keeps a char such as -1 from
    // formatting as negative, so it shows as FF.
    for (char b : bytes) {
        // Compares the raw address, not the image offset, and masks every byte of that block.
        hex << (address == Clone::PasswordAddress
                    ? QStringLiteral("**")
                    : QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper());
    }
    return hex.join(u' ');
}
