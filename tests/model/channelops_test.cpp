// Row operations on the channel table: each case starts from a small table and names the receive
// frequencies (in MHz; 0 for an empty channel) that the 16 channels hold afterwards.
#include "model/catalogue.h"
#include "model/channelops.h"
#include "model/image.h"
#include "model/state.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The table from a list of receive frequencies for channels 1, 2, 3...; 0 leaves a channel empty.
// Each channel's options byte carries its number, so that a test can see records move whole.
TRadioImage Table(std::initializer_list<double> rx) {
    // Channels count from 1, so the counter is raised before each use; an EXPECT_TRUE inside a
    // helper reports a failure but lets the table be built on.
    TRadioImage image;
    image.fill(0xFF);
    int channel = 0;
    for (double mhz : rx) {
        ++channel;
        if (mhz > 0) {
            EXPECT_TRUE(CreateChannel(image, channel, FreqText(mhz)));
            image[std::size_t(ChannelOffset(channel) + 13)] = std::uint8_t(channel);
        }
    }
    return image;
}

// Reads the receive frequency of all MaxChannels channels and turns a negative value, which an
// empty channel decodes to, into 0, so the result compares directly with Padded lists.
std::vector<double> RxOf(const TRadioImage& image) {
    std::vector<double> out;
    for (int c = 1; c <= MaxChannels; ++c) {
        const double rx = DecodeFreq(image.data() + ChannelOffset(c));
        out.push_back(rx < 0 ? 0 : rx);
    }
    return out;
}

// Pads with empty channels to the full table; e.g. {441, 443} becomes 16 entries, 14 of them 0.
std::vector<double> Padded(std::initializer_list<double> head) {
    std::vector<double> out(head);
    out.resize(MaxChannels, 0.0);
    return out;
}

// Each case builds its table, runs the operation, and checks both the lambda's verdict and the
// resulting receive frequencies.
TEST(ChannelOps, RowOperations) {
    const struct {
        const char* Name;
        std::initializer_list<double> Before;
        std::function<bool(TRadioImage&)> Op;
        std::initializer_list<double> After;
    } cases[] = {
        {"insert two at 2",
         {441, 442, 443},
         [](TRadioImage& im) {
             // Two blank records open at 2 and 3, and 442 and 443 move down to 4 and 5.
             InsertChannels(im, 2, 2);
             return true;
         },
         {441, 0, 0, 442, 443}},
        {"insert at the last channel",
         {441},
         [](TRadioImage& im) {
             // Inserting at the last channel only affects channel 16 onward, so channel 1 stays,
             // and blanks that would lie beyond 16 are dropped.
             InsertChannels(im, 16, 3);
             return true;
         },
         {441}},
        {"delete and shift up",
         {441, 442, 443, 444, 445},
         [](TRadioImage& im) {
             // Channels 2 and 4 go, and 441, 443, 445 close up into channels 1 to 3.
             DeleteChannels(im, {2, 4});
             return true;
         },
         {441, 443, 445}},
        {"delete an empty channel closes the gap",
         {441, 0, 443},
         [](TRadioImage& im) {
             DeleteChannels(im, {2});
             return true;
         },
         {441, 443}},
        {"move a block up",
         {441, 442, 443, 444},
         [](TRadioImage& im) {
             // The block 3 to 4 moves up one as a unit, and 442, which it passes, ends up below it
             // at 4.
             return MoveChannels(im, {3, 4}, -1);
         },
         {441, 443, 444, 442}},
        {"move down",
         {441, 442, 443},
         [](TRadioImage& im) { return MoveChannels(im, {1}, 1); },
         {442, 441, 443}},
        {"move up at the top does nothing",
         {441, 442},
         [](TRadioImage& im) {
             // The block already starts at channel 1, so MoveChannels reports false and the table
             // stays; the lambda negates this so that the case passes.
             return !MoveChannels(im, {1, 2}, -1);
         },
         {441, 442}},
        {"sort all, empty last",
         {445, 0, 441, 443, 0, 442},
         [](TRadioImage& im) {
             // An empty selection sorts the whole table by receive frequency with empty channels
             // last.
             SortChannels(im, {});
             return true;
         },
         {441, 442, 443, 445}},
        {"sort a selection in its places",
         {445, 444, 443, 442, 441},
         [](TRadioImage& im) {
             // Only the selected places 2 to 4 are reordered; 445 at 1 and 441 at 5 stay where
             // they are.
             SortChannels(im, {2, 3, 4});
             return true;
         },
         {445, 442, 443, 444, 441}},
    };
    for (const auto& c : cases) {
        TRadioImage image = Table(c.Before);
        EXPECT_TRUE(c.Op(image)) << c.Name;
        EXPECT_EQ(RxOf(image), Padded(c.After)) << c.Name;
    }
}

TEST(ChannelOps, RecordsMoveWholeAndEmptiesAreCleared) {
    TRadioImage image = Table({441, 442, 443});
    const QByteArray second(reinterpret_cast<const char*>(image.data()) + ChannelOffset(2),
                            ChannelRecordSize);
    ASSERT_TRUE(MoveChannels(image, {2}, 1));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.data()) + ChannelOffset(3), ChannelRecordSize),
              second)
        << "bytes no column shows travel with the channel";
    // A channel opened by an insert is all 0xFF, not a copy of its neighbour.
    InsertChannels(image, 1, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.data()) + ChannelOffset(1), ChannelRecordSize),
              QByteArray(ChannelRecordSize, char(0xFF)));
    // Nothing outside the channel table is touched.
    TRadioImage full = Table({441, 442});
    // Byte 16 lies before channel 1's record at 32, and ChannelOffset(16) + 16 is just past the
    // last record; both must survive sort, delete and a 16-channel insert.
    full[16] = 0x12;
    full[ChannelOffset(16) + 16] = 0x34;
    SortChannels(full, {});
    DeleteChannels(full, {1});
    InsertChannels(full, 1, 16);
    EXPECT_EQ(full[16], 0x12);
    EXPECT_EQ(full[std::size_t(ChannelOffset(16) + 16)], 0x34);
}

// Lists the channels in use that an insert of count at position would push past 16. Inserting 3 at
// 3 pushes out 14 to 16, of which 14 and 16 hold channels; inserting 2 at 15 pushes out empty 15
// and used 16; inserting 15 at 1 moves channel 1 only to 16.
TEST(ChannelOps, ChannelsFallingOffAnInsert) {
    const TRadioImage image = Table({441, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 444, 0, 446});
    EXPECT_EQ(ChannelsFallingOff(image, 3, 1), TChannelList({16}));
    EXPECT_EQ(ChannelsFallingOff(image, 3, 3), TChannelList({14, 16}));
    EXPECT_EQ(ChannelsFallingOff(image, 15, 2), TChannelList({16}));
    EXPECT_EQ(ChannelsFallingOff(image, 2, 1), TChannelList({16}));
    EXPECT_TRUE(ChannelsFallingOff(Table({441}), 1, 15).isEmpty());
}

class FrequencyOps : public ::testing::Test {
protected:
    FrequencyOps() {
        RegisterBands(Bands);
        RegisterModels(Models);
        // Step sizes are set before SelectModel and the image is blanked after, so every test
        // starts from an empty table of the model chosen by the 400 - 470MHz band.
        State.StepSize = 500;
        State.StepSizeAlt = 625;
        SelectModel(State, Models, Bands, Bands.CodeOf(QStringLiteral("400 - 470MHz")), true);
        State.RadioImage.fill(0xFF);
    }
    TMacList Models;
    TFrqList Bands;
    TRadioState State;
    QList<TFrequencyNote> Notes;
};

TEST_F(FrequencyOps, FillMakesALadderInEachStep) {
    TChannelList all;
    for (int c = 1; c <= 16; ++c) {
        all.append(c);
    }
    const struct {
        double Step;
        double Last;
    } cases[] = {{5, 446.08125}, {6.25, 446.1}, {12.5, 446.19375}, {25, 446.38125}};
    for (const auto& c : cases) {
        State.RadioImage.fill(0xFF);
        ASSERT_TRUE(FillFrequencies(State, all, 446.00625, c.Step, Notes)) << c.Step;
        EXPECT_DOUBLE_EQ(RxOf(State.RadioImage)[0], 446.00625) << c.Step;
        EXPECT_DOUBLE_EQ(RxOf(State.RadioImage)[15], c.Last) << c.Step;
        // Any note a fill leaves for these ladders must mark a snapped value.
        for (const auto& n : Notes) {
            EXPECT_TRUE(n.Entry.Snapped) << c.Step << " channel " << n.Channel;
        }
    }
    // 12.5 kHz from 446.00625 lies on the 6.25 kHz raster: nothing snapped, nothing noted.
    State.RadioImage.fill(0xFF);
    ASSERT_TRUE(FillFrequencies(State, all, 446.00625, 12.5, Notes));
    EXPECT_TRUE(Notes.isEmpty());
    // Offset 4 within a record holds the transmit frequency as these tests read it.
    EXPECT_EQ(DecodeFreq(State.RadioImage.data() + ChannelOffset(16) + 4), 446.19375)
        << "new channels: tx = rx";
}

TEST_F(FrequencyOps, FillKeepsAChannelsShiftAndNotesWhatItChanged) {
    State.RadioImage = Table({0, 0, 0});
    ASSERT_TRUE(StoreChannelField(State.RadioImage, 2, ChannelField::RxFreq, QStringLiteral("440")));
    ASSERT_TRUE(StoreChannelField(State.RadioImage, 2, ChannelField::TxFreq, QStringLiteral("445")));
    ASSERT_TRUE(StoreChannelField(State.RadioImage, 3, ChannelField::RxFreq, QStringLiteral("441")));
    ASSERT_TRUE(StoreChannelField(State.RadioImage, 3, ChannelField::TxFreq, QString()));
    // Steps of 10 kHz from 469.9921 ask for 469.9921, 470.0021 and 470.0121. The first snaps to
    // 469.99, and the two others fall beyond the 470 MHz band edge but are still stored, each with
    // a note.
    ASSERT_TRUE(FillFrequencies(State, {1, 2, 3}, 469.9921, 10, Notes));
    EXPECT_EQ(RxOf(State.RadioImage)[0], 469.99);
    EXPECT_EQ(DecodeFreq(State.RadioImage.data() + ChannelOffset(2) + 4), 475.0) << "the 5 MHz shift stays";
    EXPECT_LT(DecodeFreq(State.RadioImage.data() + ChannelOffset(3) + 4), 0.0) << "receive-only stays so";
    ASSERT_EQ(Notes.size(), 3);
    EXPECT_TRUE(Notes[0].Entry.Snapped);
    EXPECT_FALSE(Notes[0].Entry.OutsideBand);
    EXPECT_TRUE(Notes[1].Entry.OutsideBand) << "470.0021 as asked, and its shifted transmit frequency";
    EXPECT_TRUE(Notes[2].Entry.OutsideBand);
}

TEST_F(FrequencyOps, AnythingOutsideTheModelRefusesTheWholeOperation) {
    State.RadioImage = Table({441, 442});
    const TRadioImage before = State.RadioImage;
    // 649.99 + 0.0125 lies past the model's top, so the fill is refused outright, the image is
    // unchanged, and only channel 2 is noted.
    EXPECT_FALSE(FillFrequencies(State, {1, 2}, 649.99, 12.5, Notes)); // the second is 650.0025
    EXPECT_EQ(State.RadioImage, before);
    ASSERT_EQ(Notes.size(), 1);
    EXPECT_EQ(Notes[0].Channel, 2);
    EXPECT_FALSE(FillFrequencies(State, {1}, 1e300, 12.5, Notes));
    EXPECT_FALSE(FillFrequencies(State, {1}, std::nan(""), 12.5, Notes));
    // A -200 MHz shift takes 441 and 442 to 241 and 242, and this is refused the same way.
    EXPECT_FALSE(ShiftTransmitFrequencies(State, {1, 2}, -200, Notes));
    EXPECT_EQ(State.RadioImage, before);
}

TEST_F(FrequencyOps, RepeaterShiftSetsTransmitForChannelsInUse) {
    State.RadioImage = Table({441, 0, 442.0025});
    // Only channels that hold a frequency are shifted: 441 gets 446, and 442.0025 + 5 = 447.0025
    // is snapped down and noted.
    ASSERT_TRUE(ShiftTransmitFrequencies(State, {1, 2, 3}, 5, Notes));
    EXPECT_EQ(DecodeFreq(State.RadioImage.data() + ChannelOffset(1) + 4), 446.0);
    EXPECT_FALSE(HoldsChannel(State.RadioImage, 2)) << "an empty channel stays empty";
    EXPECT_EQ(DecodeFreq(State.RadioImage.data() + ChannelOffset(3) + 4), 447.0) << "snapped down";
    ASSERT_EQ(Notes.size(), 1);
    EXPECT_EQ(Notes[0].Channel, 3);
    // 441 - 50 = 391 lies below the 400 - 470MHz band; it is stored, and the fresh notes of this
    // call mark it OutsideBand.
    ASSERT_TRUE(ShiftTransmitFrequencies(State, {1}, -50, Notes));
    EXPECT_EQ(DecodeFreq(State.RadioImage.data() + ChannelOffset(1) + 4), 391.0);
    EXPECT_TRUE(Notes[0].Entry.OutsideBand);
}

} // namespace
