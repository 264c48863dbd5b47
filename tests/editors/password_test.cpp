// The password window: the bytes it stores, what it shows again, the new-password switch and the
// masked fields.
#include "editortest.h"
#include "guitest.h"

#include "editors/password.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

using PasswordTest = EditorFixture;

TEST_F(PasswordTest, TypingStoresThePasswordAtOnce) {
    // The password takes bytes 0 to 7, padded with spaces (20), while bytes 8 to 15 keep their FF;
    // typing does not set Modified.
    TfPassWord w;
    w.show();
    EXPECT_TRUE(w.cxoPasd->text().isEmpty()) << "a new image holds FF bytes";
    QTest::keyClicks(w.cxoPasd, "AB");
    EXPECT_EQ(ImageBytes(0, 16), Hex("41 42 20 20 20 20 20 20 FF FF FF FF FF FF FF FF"));
    EXPECT_FALSE(ALL.Modified) << "the header is neither saved nor sent as such";
    // The field takes eight characters, so "AB" plus seven more stops at "AB 9#xyz" and drops the
    // "12".
    QTest::keyClicks(w.cxoPasd, " 9#xyz12");
    EXPECT_EQ(w.cxoPasd->text(), "AB 9#xyz") << "eight characters at most";
    w.cxoPasd->setText(QStringLiteral("  Q  "));
    EXPECT_EQ(ImageBytes(0, 8), QByteArray("Q       ")) << "blanks at both ends are dropped";
    // The characters é and 密 do not fit in one byte each, so the text keeps its earlier "  Q  ".
    TypeText(w.cxoPasd, QString::fromUtf8("é密"));
    EXPECT_EQ(w.cxoPasd->text(), "  Q  ") << "one byte per character: others are refused";
}

TEST_F(PasswordTest, ShowsLettersAndDigitsOnly) {
    {
        TfPassWord w;
        w.show();
        // The bytes are stored exactly as typed, and the filtering happens only on show.
        w.cxoPasd->setText(QStringLiteral("-a-b9-"));
        EXPECT_EQ(ImageBytes(0, 8), QByteArray("-a-b9-  ")) << "stored as typed";
    }
    TfPassWord again;
    again.show();
    // On reopening, "-a-b9-" shows as "a b9": the inner '-' shows as a blank and the outer ones
    // disappear.
    EXPECT_EQ(again.cxoPasd->text(), "a b9");
}

TEST_F(PasswordTest, NewPasswordSwitch) {
    TfPassWord w;
    w.show();
    EXPECT_FALSE(w.cbNps->isChecked());
    EXPECT_FALSE(w.cxnPasd->isEnabled());
    QTest::keyClicks(w.cxoPasd, "1");

    // Ticking the switch sets ALL.NewPasswordSet and enables the second field; only typing into
    // that field writes bytes 8 to 15.
    w.cbNps->click();
    EXPECT_TRUE(ALL.NewPasswordSet);
    EXPECT_TRUE(w.cxnPasd->isEnabled());
    EXPECT_EQ(ImageBytes(8, 8), Hex("FF FF FF FF FF FF FF FF")) << "ticking alone stores nothing";

    QTest::keyClicks(w.cxnPasd, "NEW7");
    EXPECT_EQ(ImageBytes(0, 16), QByteArray("1       NEW7    "));

    // Unticking disables the field but leaves "NEW7" in bytes 8 to 15, and typing in the first
    // field still stores only bytes 0 to 7.
    w.cbNps->click();
    EXPECT_FALSE(ALL.NewPasswordSet);
    EXPECT_FALSE(w.cxnPasd->isEnabled());
    QTest::keyClicks(w.cxoPasd, "2");
    EXPECT_EQ(ImageBytes(0, 16), QByteArray("12      NEW7    ")) << "the new password stays in the image";
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(PasswordTest, OpensWithTheSwitchAsItWas) {
    // The 16 bytes are copied straight into the image; "NEW2-" shows as "NEW2" once the switch is
    // on, because the trailing '-' is dropped as in the test above.
    std::copy_n("OLD1    NEW2-   ", 16, ALL.RadioImage.begin());
    {
        TfPassWord w;
        w.show();
        EXPECT_EQ(w.cxoPasd->text(), "OLD1");
        EXPECT_FALSE(w.cbNps->isChecked());
        EXPECT_TRUE(w.cxnPasd->text().isEmpty()) << "not shown while the switch is off";
    }
    ALL.NewPasswordSet = true;
    TfPassWord w;
    w.show();
    EXPECT_TRUE(w.cbNps->isChecked());
    EXPECT_TRUE(w.cxnPasd->isEnabled());
    EXPECT_EQ(w.cxnPasd->text(), "NEW2");
    EXPECT_EQ(ImageBytes(0, 16), QByteArray("OLD1    NEW2-   ")) << "opening stores nothing";
}

// Each show box unmasks only its own field, and the new-password box stays disabled until the
// switch is on.
TEST_F(PasswordTest, PasswordsAreMaskedUntilShown) {
    TfPassWord w;
    w.show();
    EXPECT_EQ(w.cxoPasd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.cxnPasd->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(w.chShowNewPasd->isEnabled()) << "nothing to show while the new password is off";
    w.chShowPasd->click();
    EXPECT_EQ(w.cxoPasd->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(w.cxnPasd->echoMode(), QLineEdit::Password);
    w.cbNps->click();
    w.chShowNewPasd->click();
    EXPECT_EQ(w.cxnPasd->echoMode(), QLineEdit::Normal);
    w.chShowPasd->click();
    EXPECT_EQ(w.cxoPasd->echoMode(), QLineEdit::Password);
}

} // namespace
