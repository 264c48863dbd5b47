// The channel record: decoding and storing field by field.
#include "model/channel.h"

#include <gtest/gtest.h>

namespace {

// Copies the ChannelRecordSize bytes of channel ch, starting at ChannelOffset(ch).
QByteArray Record(const TRadioImage& img, int ch) {
    return QByteArray(reinterpret_cast<const char*>(img.data() + ChannelOffset(ch)), ChannelRecordSize);
}

// fromHex skips the spaces, so the grouped strings of the tests write contiguous bytes at the
// channel's offset.
void SetRecord(TRadioImage& img, int ch, const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    std::copy(b.begin(), b.end(), img.begin() + ChannelOffset(ch));
}

// Records are 16 bytes apart from offset 32, so the 16th ends at 32 + 16 * 16 - 1 = 287.
TEST(ChannelRecord, PlacesOfTheChannels) {
    EXPECT_EQ(ChannelOffset(1), 32);
    EXPECT_EQ(ChannelOffset(2), 48);
    EXPECT_EQ(ChannelOffset(16) + ChannelRecordSize - 1, 287);
}

// The image is filled with 0xFF so that only the record under test decides the result. The second
// record shows a blank transmit field decoding as -1 while the tone beside it is still read.
TEST(ChannelRecord, DecodeReadsFrequenciesTonesAndOptionBits) {
    TRadioImage img;
    img.fill(0xFF);
    SetRecord(img, 3, "25066044 00206514 7006 2380 08 FFFFFF");
    TChannelData c;
    ASSERT_TRUE(DecodeChannel(img.data() + ChannelOffset(3), c));
    EXPECT_DOUBLE_EQ(c.RxFreq, 446.00625);
    EXPECT_DOUBLE_EQ(c.TxFreq, 146.52);
    EXPECT_EQ(c.RxTone, QStringLiteral("67.0"));
    EXPECT_EQ(c.TxTone, QStringLiteral("D023N"));
    EXPECT_EQ(c.Bits, (std::array<int, 7>{0, 0, 0, 1, 0, 0, 0}));

    SetRecord(img, 4, "25066044 FFFFFFFF FFFF 7006 FF FFFFFF");
    ASSERT_TRUE(DecodeChannel(img.data() + ChannelOffset(4), c));
    EXPECT_EQ(c.TxFreq, -1.0) << "receive-only";
    EXPECT_EQ(c.TxTone, QStringLiteral("67.0")) << "the stored transmit tone is still decoded";
    EXPECT_EQ(c.Bits, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
}

// DecodeChannel reports false and marks RxFreq as -1, and the preset "keep" and 5 show that the
// other fields are left untouched.
TEST(ChannelRecord, EmptyChannelSetsOnlyTheReceiveFrequency) {
    TRadioImage img;
    img.fill(0xFF);
    SetRecord(img, 1, "000A6044 25066044 7006 7006 08 000000");
    TChannelData c;
    c.RxTone = QStringLiteral("keep");
    c.TxFreq = 5;
    EXPECT_FALSE(DecodeChannel(img.data() + ChannelOffset(1), c));
    EXPECT_EQ(c.RxFreq, -1.0);
    EXPECT_EQ(c.RxTone, QStringLiteral("keep"));
    EXPECT_EQ(c.TxFreq, 5.0);
}

// Every case stores one field into the same full record and compares the whole record. Clearing
// the receive frequency (kind 0, empty) blanks the entire record, and clearing the transmit
// frequency (kind 1, empty) also blanks the transmit tone.
TEST(ChannelRecord, StoreChannelFieldWritesOneFieldAtATime) {
    const char* full = "25066044 00206514 7006 2380 08 121314";
    const struct {
        int Kind;
        const char* Text;
        const char* After;
    } cases[] = {
        {0, "462.5625", "50622546 00206514 7006 2380 08 121314"},
        {0, "", "FFFFFFFF FFFFFFFF FFFF FFFF FF FFFFFF"},
        {1, "446.00625", "25066044 25066044 7006 2380 08 121314"},
        {1, "", "25066044 FFFFFFFF 7006 FFFF 08 121314"},
        {2, "D754I", "25066044 00206514 54C7 2380 08 121314"},
        {3, "", "25066044 00206514 7006 FFFF 08 121314"},
        {4, "1", "25066044 00206514 7006 2380 09 121314"},
        {7, "0", "25066044 00206514 7006 2380 00 121314"},
        {11, "1", "25066044 00206514 7006 2380 88 121314"},
        {10, "yes", "25066044 00206514 7006 2380 08 121314"}, // only "1" sets a bit
    };
    for (const auto& c : cases) {
        TRadioImage img;
        // 0xEE around the record lets the checks below see any write outside channel 5.
        img.fill(0xEE);
        SetRecord(img, 5, full);
        ASSERT_TRUE(StoreChannelField(img, 5, c.Kind, QString::fromLatin1(c.Text))) << c.Kind << c.Text;
        EXPECT_EQ(Record(img, 5).toHex().toUpper(), QByteArray(c.After).replace(' ', ""))
            << c.Kind << " " << c.Text;
        EXPECT_EQ(img[std::size_t(ChannelOffset(5) - 1)], 0xEE) << "neighbours untouched";
        EXPECT_EQ(img[std::size_t(ChannelOffset(6))], 0xEE);
    }
}

// Each refusal returns false and changes nothing: text that is not a number, a malformed tone,
// channels 0 and 17 outside 1 to 16, and field kind 12.
TEST(ChannelRecord, RefusedTextsAndNumbersLeaveTheImageAlone) {
    TRadioImage img;
    img.fill(0x11);
    const TRadioImage before = img;
    EXPECT_FALSE(StoreChannelField(img, 1, 0, QStringLiteral("abc")));
    EXPECT_FALSE(StoreChannelField(img, 1, 2, QStringLiteral("D9")));
    EXPECT_FALSE(StoreChannelField(img, 0, 0, QString()));
    EXPECT_FALSE(StoreChannelField(img, 17, 0, QString()));
    EXPECT_FALSE(StoreChannelField(img, 1, 12, QStringLiteral("1")));
    EXPECT_EQ(img, before);
}

} // namespace
