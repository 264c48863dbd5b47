// The edit path: refused edits change nothing, accepted ones are reported once with their bytes.
#include "appfixture.h"

#include "app/core/globals.h"
#include "app/core/imageedit.h"
#include "app/core/services.h"

#include "model/channel.h"

namespace {

// Records every reported edit and every refresh request in call order; the fixture installs it
// both as edit listener and as main services.
class Log : public TEditListener, public TMainServices {
public:
    void ImageEdited(const TImageEdit& e) override { Edits.push_back(e); }
    void RefreshViews(int kind) override { Refreshes.push_back(kind); }
    std::vector<TImageEdit> Edits;
    std::vector<int> Refreshes;
};

class ImageEditTest : public AppFixture {
protected:
    // SetMainServices hands back the services it replaces; they are kept in Previous so TearDown
    // can put them back after removing the listener.
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
        AddEditListener(&L);
        Previous = SetMainServices(&L);
    }
    void TearDown() override {
        RemoveEditListener(&L);
        SetMainServices(Previous);
    }
    Log L;
    TMainServices* Previous = nullptr;
};

// Channel 1 starts as FFFFFFFF. The edit is reported once, with the bytes before and after at
// ChannelOffset(1), and the last argument 2 reaches RefreshViews unchanged.
TEST_F(ImageEditTest, AcceptedEditIsReportedWithItsBytes) {
    ASSERT_TRUE(EditChannelField(1, ChannelField::RxFreq, QStringLiteral("446.00625"), true, 2));
    EXPECT_TRUE(ALL.Modified);
    ASSERT_EQ(L.Edits.size(), 1u);
    EXPECT_EQ(L.Edits[0].Offset, ChannelOffset(1));
    EXPECT_EQ(L.Edits[0].Before, Hex("FFFFFFFF"));
    EXPECT_EQ(L.Edits[0].After, Hex("25066044"));
    EXPECT_EQ(L.Refreshes, std::vector<int>{2});
}

TEST_F(ImageEditTest, RefusedEditRestoresTheImage) {
    const TRadioImage before = ALL.RadioImage;
    EXPECT_FALSE(EditImage(
        [](TRadioImage& img) {
            img[40] = 1; // a partial write before the refusal must not stay
            return false;
        },
        true, 0));
    // The callback wrote a byte and then refused, so the whole image must equal the copy taken
    // before, with no report and no refresh.
    EXPECT_EQ(ALL.RadioImage, before);
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(L.Edits.empty());
    EXPECT_TRUE(L.Refreshes.empty());
}

TEST_F(ImageEditTest, UnchangedBytesAreNoEditButStillMarkAndRefresh) {
    // The callback changes no byte, so nothing is reported, but Modified is still set, and
    // NoRefresh asks for no refresh. The second call, with false and kind 0, leaves Modified clear
    // and requests exactly one refresh, 0.
    EXPECT_TRUE(EditImage([](TRadioImage&) { return true; }, true, NoRefresh));
    EXPECT_TRUE(L.Edits.empty());
    EXPECT_TRUE(ALL.Modified);
    ALL.Modified = false;
    EXPECT_TRUE(EditChannelField(2, ChannelField::RxFreq, QString(), false, 0));
    EXPECT_FALSE(ALL.Modified);
    EXPECT_EQ(L.Refreshes, std::vector<int>{0});
}

} // namespace
