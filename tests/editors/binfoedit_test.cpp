// The channel edit window: entries, checks and options, each checked on the bytes of the image.
#include "appfixture.h"
#include "guitest.h"
#include "scriptedprompter.h"
#include "windowtest.h"

#include "app/core/document.h"
#include "app/core/globals.h"
#include "editors/binfoedit.h"
#include "editors/freqreporter.h"

#include "model/channel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

class BInfoEditTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
        SelectBand("400 - 470MHz");
        SetModified(false);
    }

    // The current channel is set before the window is built, so the new window opens on that
    // channel. Replacing Window destroys any window an earlier case opened.
    void Open(int channel) {
        ALL.CurrentChannel = channel;
        Window = std::make_unique<TfBInfoEdit>();
        ShowActive(Window.get());
    }
    // Looks up a child of the open window by its object name, so it is only valid after Open.
    template <class T> T* Get(const char* name) { return Find<T>(Window.get(), name); }
    // Replaces the text of a box as a user does and ends the entry with Enter.
    void Enter(QWidget* box, const QString& text) {
        box->setFocus();
        // Selecting everything first makes the typed text replace the old one instead of joining
        // it. A tone box is an editable combo box, so its text sits in the combo's own line edit.
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
            combo->lineEdit()->selectAll();
        }
        // An empty entry is made by erasing the selection with Backspace, as a user clears a box,
        // rather than by typing nothing.
        if (text.isEmpty()) {
            PressKey(Qt::Key_Backspace);
        } else {
            TypeText(text);
        }
        PressKey(Qt::Key_Return);
    }
    // Reports which of the eleven controls are enabled, in this fixed order, so one comparison
    // checks the whole state. For an empty channel only the number box (sexd) and the receive box
    // (eRx) are enabled.
    QStringList EnabledControls() {
        QStringList names;
        for (const char* name :
             {"sexd", "eRx", "eTX", "cbQT", "cbDQT", "cbkz", "cbfsgl", "chsmtj", "chfm", "chCp", "chSr"}) {
            if (Get<QWidget>(name)->isEnabled()) {
                names.append(QLatin1String(name));
            }
        }
        return names;
    }

    // Prompter records every message the window shows and can answer with scripted replies.
    // Services records what the window asks of the main window, such as moving the tree selection.
    TScriptedPrompter Prompter;
    TServicesLog Services;
    std::unique_ptr<TfBInfoEdit> Window;
};

TEST_F(BInfoEditTest, TypingAReceiveFrequency) {
    struct Case {
        const char* Typed;
        const char* Shown;
        const char* Bytes;
        const char* Message;
    };
    const Case cases[] = {
        {"446.00625", "446.00625", "25066044 25066044", nullptr},
        {"446.007", "446.00500", "00056044 00056044", nullptr},
        {"500", "500.00000", "00000050 00000050", "OutRange"},
    };
    // Each case writes its own channel, 1 to 3, so every entry starts from an empty record and
    // creates it.
    int channel = 0;
    for (const Case& c : cases) {
        ++channel;
        Prompter.Messages.clear();
        Open(channel);
        // Before the entry the channel is empty, so only the number box and the receive box take
        // input.
        EXPECT_EQ(EnabledControls(), QStringList({QStringLiteral("sexd"), QStringLiteral("eRx")}));
        Enter(Get<QLineEdit>("eRx"), QLatin1String(c.Typed));
        EXPECT_EQ(Get<QLineEdit>("eRx")->text(), QLatin1String(c.Shown)) << c.Typed;
        EXPECT_EQ(Get<QLineEdit>("eTX")->text(), QLatin1String(c.Shown)) << "transmit follows receive";
        // A new channel: no tones, the power box's choice (High), wide, options off, bit 7 set.
        EXPECT_EQ(ChannelBytes(channel), Hex(c.Bytes) + Hex("FFFF FFFF FB FFFFFF")) << c.Typed;
        // Only the out-of-band case expects a message. It is a warning, since the value is still
        // stored, as the bytes checked above show.
        const QString expected = c.Message ? LanguageTexts.OutRange : QString();
        EXPECT_EQ(Prompter.Texts(), expected.isEmpty() ? QStringList() : QStringList{expected}) << c.Typed;
        // Once the channel exists, all eleven controls are enabled.
        EXPECT_EQ(EnabledControls().size(), 11) << c.Typed;
        EXPECT_TRUE(ALL.Modified);
    }
}

// No number, or one the model cannot use, in either box: the entry is refused with a message that
// names it, the box keeps it for correction, and nothing is stored.
TEST_F(BInfoEditTest, ARefusedFrequencyStoresNothingAndStaysForCorrection) {
    const struct {
        const char* Box;
        const char* Typed;
        FreqMessage Message;
    } cases[] = {
        {"eRx", "1.2.3", FreqMessage::NotANumber},   {"eRx", "700", FreqMessage::ErrRange},
        {"eRx", "446123456", FreqMessage::ErrRange}, {"eTX", "44.6.1", FreqMessage::NotANumber},
        {"eTX", "200", FreqMessage::ErrRange},
    };
    for (const auto& c : cases) {
        // Every case starts from the same stored channel and a fresh window, so text refused in
        // one case cannot carry into the next.
        SetChannelBytes(1, Hex("00006044 00006044 FFFF FFFF FB FFFFFF"));
        Open(1);
        // The whole image is kept, so a stray write anywhere, not only in channel 1, fails the
        // check.
        const TRadioImage before = ALL.RadioImage;
        Prompter.Messages.clear();
        auto* box = Get<QLineEdit>(c.Box);
        Enter(box, QLatin1String(c.Typed));
        // The expected text is built from the kind of refusal and the typed text. Both "700" and
        // "446123456" therefore give the range message for what was typed.
        EXPECT_EQ(Prompter.Texts(), QStringList{FrequencyMessageText(c.Message, QLatin1String(c.Typed))})
            << c.Typed;
        EXPECT_EQ(box->text(), QLatin1String(c.Typed)) << "the box keeps the text";
        EXPECT_EQ(ALL.RadioImage, before) << c.Typed;
        EXPECT_FALSE(ALL.Modified) << c.Typed;
        // StorePendingEntry is what a command runs first. With the refused text still in the box,
        // it must return false and again leave the image as it was.
        EXPECT_FALSE(Window->StorePendingEntry()) << c.Typed << ": a command's pre-step stops too";
        EXPECT_EQ(ALL.RadioImage, before) << c.Typed;
    }
}

TEST_F(BInfoEditTest, ErasingTheReceiveFrequencyEmptiesTheChannel) {
    SetChannelBytes(2, Hex("00506244 00506244 7006 2380 08 FFFFFF"));
    Open(2);
    Enter(Get<QLineEdit>("eRx"), QString());
    TChannelData d;
    // DecodeChannel fails on the record, so the channel now reads as empty, and its first four
    // bytes are all 0xFF.
    EXPECT_FALSE(DecodeChannel(ALL.RadioImage.data() + ChannelOffset(2), d));
    EXPECT_EQ(ChannelBytes(2).left(4), Hex("FFFFFFFF"));
    // The window drops back to its empty-channel state: only the number and receive boxes are
    // enabled, and the other controls are cleared.
    EXPECT_EQ(EnabledControls(), QStringList({QStringLiteral("sexd"), QStringLiteral("eRx")}));
    EXPECT_TRUE(Get<QLineEdit>("eTX")->text().isEmpty());
    EXPECT_EQ(Get<QComboBox>("cbQT")->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(Get<QCheckBox>("chfm")->isChecked());
    EXPECT_TRUE(ALL.Modified);
}

TEST_F(BInfoEditTest, ErasingTheTransmitFrequencyLocksTheEncodeBox) {
    SetChannelBytes(3, Hex("00506244 00506244 7006 2380 08 FFFFFF"));
    Open(3);
    // Before the erase, the record's transmit tone bytes 2380 show as D023N.
    EXPECT_EQ(Get<QComboBox>("cbDQT")->currentText(), QStringLiteral("D023N"));
    Enter(Get<QLineEdit>("eTX"), QString());
    EXPECT_EQ(Get<QComboBox>("cbDQT")->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(Get<QComboBox>("cbDQT")->isEnabled());
    // The transmit frequency and its tone become FF bytes, while the receive frequency and receive
    // tone stay. The options byte goes from 0x08 to 0x88 because every store sets bit 7.
    EXPECT_EQ(ChannelBytes(3), Hex("00506244 FFFFFFFF 7006 FFFF 88 FFFFFF"));

    // Typing it again is checked, snapped and unlocks the box.
    Enter(Get<QLineEdit>("eTX"), QStringLiteral("446.0071"));
    // 446.0071 is snapped down to 446.00500 and stored as 00056044. These are the same bytes the
    // receive box gives for 446.007.
    EXPECT_EQ(Get<QLineEdit>("eTX")->text(), QStringLiteral("446.00500"));
    EXPECT_TRUE(Get<QComboBox>("cbDQT")->isEnabled());
    EXPECT_EQ(ChannelBytes(3).mid(4, 4), Hex("00056044"));
}

TEST_F(BInfoEditTest, ReceiveOnlyChannelShowsNoEncodeTone) {
    // FF transmit bytes make this record receive-only.
    SetChannelBytes(4, Hex("00506244 FFFFFFFF 7006 2380 08 FFFFFF"));
    Open(4);
    EXPECT_TRUE(Get<QLineEdit>("eTX")->text().isEmpty());
    EXPECT_EQ(Get<QComboBox>("cbDQT")->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(Get<QComboBox>("cbDQT")->isEnabled());
    EXPECT_TRUE(Get<QComboBox>("cbQT")->isEnabled());
    EXPECT_EQ(Get<QComboBox>("cbQT")->currentText(), QStringLiteral("67.0"));
    // Loading a channel into the window must not mark the document modified.
    EXPECT_FALSE(ALL.Modified) << "showing a channel is no change";
}

TEST_F(BInfoEditTest, ToneBoxes) {
    struct Case {
        const char* Box;
        const char* Typed;
        const char* Shown;
        int Offset;
        const char* Bytes;
    };
    // Offset 8 holds the decode tone and offset 10 the encode tone, two bytes each. Lower-case DCS
    // text is upper-cased, "400" ends as 290.0, and an empty entry shows None and stores FFFF.
    const Case cases[] = {
        {"cbQT", "88", "88.0", 8, "8008"},       {"cbQT", "d023n", "D023N", 8, "2380"},
        {"cbDQT", "D023n", "D023N", 10, "2380"}, {"cbDQT", "400", "290.0", 10, "0029"},
        {"cbQT", "", "None", 8, "FFFF"},
    };
    for (const Case& c : cases) {
        // Both tones start at 7006 (67.0), so every case makes a visible change.
        SetChannelBytes(5, Hex("00506244 00506244 7006 7006 FB FFFFFF"));
        Open(5);
        auto* box = Get<QComboBox>(c.Box);
        Enter(box, QLatin1String(c.Typed));
        EXPECT_EQ(box->currentText(), QLatin1String(c.Shown)) << c.Typed;
        EXPECT_EQ(ChannelBytes(5).mid(c.Offset, 2), Hex(c.Bytes)) << c.Typed;
    }
}

TEST_F(BInfoEditTest, EveryStoreWritesBitSevenAndLeavesBitOne) {
    struct Case {
        const char* Control;
        std::uint8_t Before;
        std::uint8_t After;
    };
    // The check boxes show the inverted bits: checked means the option is on (bit 0).
    const Case cases[] = {
        {"chfm", 0x00, 0x81}, {"chfm", 0x02, 0x83}, {"chsmtj", 0x00, 0x90}, {"chCp", 0x7D, 0xDD},
        {"chSr", 0x00, 0xC0}, {"cbkz", 0x00, 0x84}, {"cbfsgl", 0x08, 0x80},
    };
    // Traced from the cases: chCp from 0x7D turns bit 5 off and sets bit 7, giving 0xDD. chfm from
    // 0x02 keeps bit 1 and gives 0x83. cbfsgl from 0x08 clears bit 3 and, with bit 7 set, gives
    // 0x80.
    for (const Case& c : cases) {
        // Byte 12 of the sixteen-byte record holds the options. It is the only byte that changes
        // from case to case.
        QByteArray record = Hex("00506244 00506244 FFFF FFFF 00 FFFFFF");
        record[12] = char(c.Before);
        SetChannelBytes(6, record);
        Open(6);
        if (auto* check = qobject_cast<QCheckBox*>(Get<QWidget>(c.Control))) {
            // The click lands 4 pixels from the left edge, on the box's indicator, so it toggles
            // the box as a user's click would.
            QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(4, check->height() / 2));
        } else {
            auto* box = Get<QComboBox>(c.Control);
            box->setFocus();
            // Down from item 0, or Up from any later item, moves the selection to another item and
            // so changes the stored option.
            PressKey(box->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        EXPECT_EQ(std::uint8_t(ChannelBytes(6)[12]), c.After) << c.Control << " from " << int(c.Before);
        EXPECT_TRUE(ALL.Modified);
    }
}

TEST_F(BInfoEditTest, ChangingTheChannelNumberLoadsWithoutStoring) {
    // Only channel 16 holds a record, so channel 15 stays empty.
    SetChannelBytes(16, Hex("00506244 00506244 7006 2380 08 FFFFFF"));
    Open(1);
    const TRadioImage before = ALL.RadioImage;
    auto* number = Get<QSpinBox>("sexd");
    number->setFocus();
    number->selectAll();
    // 20 is above the last channel, so the spin box holds its highest value, 16, and loads that
    // channel.
    TypeText(QStringLiteral("20"));
    PressKey(Qt::Key_Return);
    EXPECT_EQ(number->value(), 16) << "a number above 16 becomes 16";
    EXPECT_EQ(ALL.CurrentChannel, 16);
    EXPECT_EQ(Get<QLineEdit>("eRx")->text(), QStringLiteral("446.25000"));
    // The window asks the main window once to move its tree, and the value it passes is recorded
    // as 0.
    EXPECT_EQ(Services.NodeSelections, QList<int>{0}) << "the main window moves the tree";
    // One step down loads channel 15, which is empty, so the receive box clears.
    PressKey(Qt::Key_Down);
    EXPECT_EQ(ALL.CurrentChannel, 15);
    EXPECT_TRUE(Get<QLineEdit>("eRx")->text().isEmpty());
    // Moving between channels only loads them: the image and the modified flag stay unchanged.
    EXPECT_EQ(ALL.RadioImage, before);
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(BInfoEditTest, DoubleClickOnAToneBoxPicksFromTheTables) {
    SetChannelBytes(7, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
    Open(7);
    // The callback runs on the next modal dialog, the tone picker that the double-click below
    // opens. It switches to the normal DCS table and double-clicks that table's first entry.
    OnNextModal([](QWidget* modal) {
        Find<QRadioButton>(modal, "rDCSN")->click();
        auto* grid = Find<QTableWidget>(modal, "gvDcsN");
        DoubleClickCell(grid, grid->model()->index(0, 1)); // D023N
    });
    QTest::mouseDClick(Get<QComboBox>("cbQT")->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(Get<QComboBox>("cbQT")->currentText(), QStringLiteral("D023N"));
    // The pick is stored at once, as decode tone bytes 2380.
    EXPECT_EQ(ChannelBytes(7).mid(8, 2), Hex("2380"));
}

} // namespace
