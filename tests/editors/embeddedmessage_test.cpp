// The embedded message dialog: its key filter in two locales and that nothing is kept.
#include "editortest.h"
#include "guitest.h"

#include "editors/embeddedmessage.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

class EmbeddedMessageTest : public EditorFixture {
protected:
    // Each case changes the default locale, so it is put back to C after every test and a German
    // separator cannot carry into the next test.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The filter keeps letters, digits and spaces and drops other punctuation and non-ASCII
// characters. The decimal sign follows the locale: with C, "1,2.3" shows as "1.2.3", and with
// German it shows as "1,2,3".
TEST_F(EmbeddedMessageTest, KeyFilter) {
    struct Case {
        QLocale::Language language;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {QLocale::C, "Ab 1,2.3", "Ab 1.2.3"},
        {QLocale::German, "Ab 1,2.3", "Ab 1,2,3"},
        {QLocale::C, "a-b_c!d?e/f'g+", "abcdefg"},
        {QLocale::C,
         "\xC3\xA9\xC3\x9F\xE4\xB8\xAD"
         "z",
         "z"}, // accented letters and CJK refused
    };
    for (const Case& c : cases) {
        // The locale is set before the dialog is built, so each case's dialog sees only that
        // case's locale.
        QLocale::setDefault(QLocale(c.language));
        TfEmbeddedMessage d;
        d.show();
        TypeText(d.edEMB, QString::fromUtf8(c.typed));
        EXPECT_EQ(d.edEMB->text(), QString::fromUtf8(c.shown)) << c.typed;
        // Keys typed into the second line must never reach the first.
        EXPECT_TRUE(d.edEMA->text().isEmpty());
    }
}

TEST_F(EmbeddedMessageTest, LinesHoldThirtyTwoCharactersAndRefusePastedPunctuation) {
    TfEmbeddedMessage d;
    d.show();
    // Forty keystrokes go in, but the line stops at 32 characters.
    QTest::keyClicks(d.edEMA, QString(40, u'x'));
    EXPECT_EQ(d.edEMA->text().size(), 32);
    // Inserted text passes the same filter as typed keys. Because "no-go" holds a dash, the whole
    // insert is refused rather than trimmed.
    d.edEMB->insert(QStringLiteral("no-go"));
    EXPECT_TRUE(d.edEMB->text().isEmpty());
    d.edEMB->insert(QStringLiteral("Hello 2"));
    EXPECT_EQ(d.edEMB->text(), "Hello 2");
    // Backspace must still get through the filter so the text can be edited.
    QTest::keyClick(d.edEMB, Qt::Key_Backspace);
    EXPECT_EQ(d.edEMB->text(), "Hello ");
}

TEST_F(EmbeddedMessageTest, NothingIsKept) {
    // Taken before both runs so that Ok leaving the image untouched can be checked afterwards.
    const TRadioImage before = ALL.RadioImage;
    OnNextModal([](QWidget* modal) {
        auto* d = qobject_cast<TfEmbeddedMessage*>(modal);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->edEMA, "Hello");
        d->btnOk->click();
    });
    // The handler queued just before this call types "Hello" into the dialog this call opens and
    // then presses Ok.
    RunEmbeddedMessage(nullptr);
    bool empty = false;
    OnNextModal([&empty](QWidget* modal) {
        auto* d = qobject_cast<TfEmbeddedMessage*>(modal);
        ASSERT_NE(d, nullptr);
        empty = d->edEMA->text().isEmpty() && d->edEMB->text().isEmpty();
        d->btnCancel->click();
    });
    RunEmbeddedMessage(nullptr);
    // A second handler records the state of the reopened dialog and cancels it.
    EXPECT_TRUE(empty) << "reopened after Ok, both lines are empty again";
    EXPECT_TRUE(ALL.RadioImage == before);
    EXPECT_FALSE(ALL.Modified);
}

} // namespace
