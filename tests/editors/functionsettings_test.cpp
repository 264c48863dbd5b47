// The function settings window: its controls from the image, the bytes a store writes, the VOX
// panel and closing inside the main window's frame.
#include "editortest.h"
#include "guitest.h"

#include "app/core/document.h"
#include "editors/functionsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>

namespace {

using FunctionSettingsTest = EditorFixture;

// The fixture's fresh image supplies every value checked here, and isVisibleTo(&w) checks whether
// cxFM and btnOk are hidden within the window itself, so the result does not depend on what the
// screen shows.
TEST_F(FunctionSettingsTest, NewImageShowsTheDefaults) {
    TfBFunSet w;
    w.show();
    EXPECT_EQ(w.cxWaveof->currentText(), "On");
    EXPECT_EQ(w.cbVoice->currentText(), "Chinese");
    EXPECT_EQ(w.cxScan->currentText(), "Off");
    EXPECT_FALSE(w.chVoxFun->isChecked());
    EXPECT_EQ(w.seVoxLevel->value(), 6);
    EXPECT_TRUE(w.chVoxInhibit->isChecked());
    EXPECT_TRUE(w.cbVolhigh->isChecked());
    EXPECT_TRUE(w.cbVolLow->isChecked());
    EXPECT_EQ(w.cxAlt->currentText(), "Off");
    EXPECT_EQ(w.cxFM->currentText(), "Turn on");
    EXPECT_EQ(w.cxRevTx->currentText(), "Type-1");
    EXPECT_EQ(w.cxRate->currentText(), "1:3");
    EXPECT_TRUE(w.cbBeepTone->isChecked());
    EXPECT_EQ(w.cbSQvelch->currentText(), "5");
    EXPECT_EQ(w.cbMonikey->currentText(), "Monmome");
    EXPECT_EQ(w.cbTxTimeout->currentText(), "180");
    // In the fresh image the shape byte at 316 holds FF, as the stored block below shows, and FF
    // selects no entry in either shape list, so both report -1.
    EXPECT_EQ(w.cxRxShape->currentIndex(), -1);
    EXPECT_EQ(w.cxTxShape->currentIndex(), -1);
    EXPECT_EQ(w.cxWhisper->currentIndex(), -1);
    EXPECT_FALSE(w.Panel1->isEnabled()) << "VOX is off";
    EXPECT_FALSE(w.cxFM->isVisibleTo(&w));
    EXPECT_FALSE(w.btnOk->isVisibleTo(&w));
    EXPECT_FALSE(ALL.Modified) << "showing is no edit";
}

TEST_F(FunctionSettingsTest, OneChangeRewritesEverySettingsByte) {
    // Bytes 314 and 315 belong to no control here; they show that a store rewrites the whole
    // 20-byte block from 304 but carries these two through, at positions 10 and 11 of the expected
    // string (304 + 10 = 314).
    ALL.RadioImage[314] = 0x12;
    ALL.RadioImage[315] = 0x34;
    TfBFunSet w;
    w.show();
    // A single change is enough to store every setting: index 1 of the scan list puts 01 at 306,
    // and every other byte is what the controls already show.
    w.cxScan->setCurrentIndex(1);
    EXPECT_EQ(ImageBytes(304, 20), Hex("01 01 01 00 05 01 01 01 00 01 12 34 FF 01 03 FF 01 05 01 06"));
    EXPECT_TRUE(ALL.Modified);

    // Traced through the second block: time-out index 10 gives 0A at 323, VOX level 9 gives 08 at
    // 308 (the level is stored one less, as the default 6 is stored as 05), monitor key index 3
    // gives 03 at 322, and the low-volume box gives 00 at 310.
    w.cbTxTimeout->setCurrentIndex(10);
    w.seVoxLevel->setValue(9);
    w.cbMonikey->setCurrentIndex(3);
    w.cbVolLow->setChecked(false);
    EXPECT_EQ(ImageBytes(304, 20), Hex("01 01 01 00 08 01 00 01 00 01 12 34 FF 01 03 FF 01 05 03 0A"));
}

// Bytes a normalised image never holds: how they show, and what the next store writes.
TEST_F(FunctionSettingsTest, OddBytesShowAndStore) {
    // Each case writes one odd byte, checks how the window shows it, then changes an unrelated
    // setting (cxAlt) and reads what the store left at that offset.
    struct Case {
        const char* name;
        int offset;
        std::uint8_t value;
        std::function<bool(const TfBFunSet&)> shows;
        std::uint8_t stored; // after a change of another setting
    };
    // Worked cases: the clew voice byte keeps all bits but bit 0; a VOX byte of 2 shows as off and
    // stores 0; time-outs 15 and 25 show no entry and store FF; 0x21 shows Rx 1 and Tx 2, while
    // 0x51 has no Tx entry, so only its low nibble survives as F1; 0xFF as a level shows the spin
    // maximum 9 and stores 8.
    const Case cases[] = {
        {"clew voice bit 0 clear", 320, 0xFE, [](const TfBFunSet& w) { return !w.cbBeepTone->isChecked(); },
         0xFE},
        {"clew voice bit 0 set", 320, 0x81, [](const TfBFunSet& w) { return w.cbBeepTone->isChecked(); },
         0x81},
        {"VOX neither 0 nor 1", 307, 2,
         [](const TfBFunSet& w) { return !w.chVoxFun->isChecked() && !w.Panel1->isEnabled(); }, 0},
        {"time-out beyond the list", 323, 15,
         [](const TfBFunSet& w) { return w.cbTxTimeout->currentIndex() == -1; }, 0xFF},
        {"time-out the radio accepts", 323, 25,
         [](const TfBFunSet& w) { return w.cbTxTimeout->currentIndex() == -1; }, 0xFF},
        {"hidden shapes", 316, 0x21,
         [](const TfBFunSet& w) {
             return w.cxRxShape->currentIndex() == 1 && w.cxTxShape->currentIndex() == 2;
         },
         0x21},
        {"one shape without entry", 316, 0x51,
         [](const TfBFunSet& w) {
             return w.cxRxShape->currentIndex() == 1 && w.cxTxShape->currentIndex() == -1;
         },
         0xF1},
        {"hidden FM", 313, 0, [](const TfBFunSet& w) { return w.cxFM->currentText() == "Interdict"; }, 0},
        {"hidden whisper", 319, 1, [](const TfBFunSet& w) { return w.cxWhisper->currentText() == "Off"; }, 1},
        {"gain level beyond the spin range", 308, 0xFF,
         [](const TfBFunSet& w) { return w.seVoxLevel->value() == 9; }, 8},
    };
    for (const Case& c : cases) {
        // This runs before the case's byte is written and before the window is built, so the
        // window reads that byte when it is shown.
        FirstShowData();
        ALL.RadioImage[std::size_t(c.offset)] = c.value;
        TfBFunSet w;
        w.show();
        EXPECT_TRUE(c.shows(w)) << c.name;
        // cxAlt index 1 always stores 1 at 312, so the check on 312 shows that a store really took
        // place in each round.
        w.cxAlt->setCurrentIndex(1);
        EXPECT_EQ(ALL.RadioImage[std::size_t(c.offset)], c.stored) << c.name;
        EXPECT_EQ(ALL.RadioImage[312], 1) << c.name;
    }
}

TEST_F(FunctionSettingsTest, CheckingClewVoiceSetsOnlyBitZero) {
    // 0xFE has every bit but bit 0 set, so the expected FF and FE show that the box changes bit 0
    // alone.
    ALL.RadioImage[320] = 0xFE;
    TfBFunSet w;
    w.show();
    w.cbBeepTone->setChecked(true);
    EXPECT_EQ(ALL.RadioImage[320], 0xFF);
    w.cbBeepTone->setChecked(false);
    EXPECT_EQ(ALL.RadioImage[320], 0xFE);
}

// Bytes 307 to 309 hold the switch, the level and inhibit: switching on gives 01 05 01, and after
// level 2 and switching off they read 00 01 01, because level 2 is stored as 01 and the disabled
// controls still hold their values.
TEST_F(FunctionSettingsTest, VoxSwitchEnablesThePanelAndKeepsItsValues) {
    TfBFunSet w;
    w.show();
    w.chVoxFun->setChecked(true);
    EXPECT_TRUE(w.Panel1->isEnabled());
    EXPECT_TRUE(w.seVoxLevel->isEnabled());
    EXPECT_EQ(ImageBytes(307, 3), Hex("01 05 01"));
    w.seVoxLevel->setValue(2);
    w.chVoxFun->setChecked(false);
    EXPECT_FALSE(w.seVoxLevel->isEnabled());
    EXPECT_FALSE(w.chVoxInhibit->isEnabled());
    EXPECT_EQ(ImageBytes(307, 3), Hex("00 01 01")) << "level and inhibit keep what the controls show";
    EXPECT_EQ(w.seVoxLevel->value(), 2);
}

TEST_F(FunctionSettingsTest, FollowsSettingsChangedElsewhere) {
    TfBFunSet w;
    w.show();
    // The edit made through the document lands on its history, as the undo below takes it back;
    // the open window must follow it without being reopened.
    Document().Edit(QStringLiteral("elsewhere"), [](TRadioImage& im) {
        im[306] = 1;
        return true;
    });
    EXPECT_EQ(w.cxScan->currentText(), "On");
    Document().History().undo();
    EXPECT_EQ(w.cxScan->currentText(), "Off") << "an undo shows as well";
    // After the redo, 306 is 1 again, so an unrelated store that writes it back as 1 proves that
    // the scan control took up the outside change.
    Document().History().redo();
    w.cxAlt->setCurrentIndex(1);
    EXPECT_EQ(ALL.RadioImage[306], 1) << "the next store keeps the change made elsewhere";
}

// A Cancel must destroy the window both when it stands alone and when it sits in a QMdiSubWindow;
// in the second case the frame must go as well, leaving the area empty.
TEST_F(FunctionSettingsTest, CloseEndsTheWindowAndItsFrame) {
    QPointer<TfBFunSet> alone = new TfBFunSet;
    alone->show();
    alone->btnCancel->click();
    // Pending events are run so that a deletion posted by the close takes effect before the
    // QPointer checks.
    ProcessEvents();
    EXPECT_TRUE(alone.isNull());

    QMdiArea area;
    area.show();
    QPointer<TfBFunSet> hosted = new TfBFunSet;
    QPointer<QMdiSubWindow> frame = area.addSubWindow(hosted);
    frame->show();
    hosted->btnCancel->click();
    ProcessEvents();
    EXPECT_TRUE(hosted.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

} // namespace
