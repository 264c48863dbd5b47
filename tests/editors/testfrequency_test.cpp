// The test frequency dialog: the check of each entry, refused entries, the closing message.
#include "editortest.h"
#include "guitest.h"
#include "scriptedprompter.h"

#include "editors/freqreporter.h"
#include "editors/testfrequency.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Every test here runs after this SetUp, so each dialog is built against the model and band it
// selects. Prompter lives as long as the test, so loops clear its Messages before each case to see
// only that case's messages.
class TestFrequencyTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // "400 - 470MHz" of the UHF model, which takes 300 to 650 MHz.
        SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(QStringLiteral("400 - 470MHz")), true);
        // These asserts guard the premise of the range cases: 480 lies above the band top of 470
        // but under the model's 650, and 100 and 700 lie outside the model's 300 to 650.
        ASSERT_EQ(ALL.BandLow, 400.0);
        ASSERT_EQ(ALL.ModelFreqMax, 650.0);
    }
    TScriptedPrompter Prompter;
};

// In the cases, 430 falls inside the band and is taken silently, and 480 is taken with the
// OutRange warning. 700 and 100 fall outside the model and are refused with ErrRange, which names
// the value at five decimals. Text that is not a plain positive number is refused without a
// message, and surrounding spaces are dropped.
TEST_F(TestFrequencyTest, EntriesAreCheckedAgainstModelAndBand) {
    struct Case {
        const char* typed;
        const char* shown; // null: refused, the cell keeps its text
        QStringList messages;
    };
    const Case cases[] = {
        {"430", "430.00000", {}},
        {"480", "480.00000", {LanguageTexts.OutRange}},
        {"700", nullptr, {FrequencyMessageText(FreqMessage::ErrRange, QStringLiteral("700.00000"))}},
        {"100", nullptr, {FrequencyMessageText(FreqMessage::ErrRange, QStringLiteral("100.00000"))}},
        {" 446.00625 ", "446.00625", {}},
        {"446.003", "446.00300", {}},
        {"abc", nullptr, {}},
        {"", nullptr, {}},
        {"-430", nullptr, {}},
        {"4 30", nullptr, {}},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so Edited and the cells start afresh.
        TfTestFrequency d;
        d.show();
        // The marker text shows a refusal: a refused entry must leave it, and a taken one replaces
        // it with the value at five decimals.
        d.gvData->item(3, 2)->setText(QStringLiteral("kept"));
        Prompter.Messages.clear();
        const bool taken = d.gvDataSetForeText(3, 2, QString::fromUtf8(c.typed));
        EXPECT_EQ(taken, c.shown != nullptr) << c.typed;
        EXPECT_EQ(d.gvData->item(3, 2)->text(), c.shown ? QString::fromUtf8(c.shown) : QStringLiteral("kept"))
            << c.typed;
        // Edited follows the return value, so a refused entry never counts as an edit.
        EXPECT_EQ(d.Edited, taken) << c.typed;
        EXPECT_EQ(Prompter.Texts(), c.messages) << c.typed;
        // Warnings and range errors alike come with the Caution caption and kind 1.
        for (const auto& m : Prompter.Messages) {
            EXPECT_EQ(m.Caption, LanguageTexts.Caution);
            EXPECT_EQ(m.Kind, 1);
        }
    }
}

// Goes through the table's own editor and keys rather than calling gvDataSetForeText directly.
TEST_F(TestFrequencyTest, TypingIntoACell) {
    TfTestFrequency d;
    d.show();
    EXPECT_EQ(d.gvData->rowCount(), 16);
    EXPECT_EQ(d.gvData->item(15, 0)->text(), "16");
    EXPECT_FALSE(d.gvData->item(0, 0)->flags() & Qt::ItemIsEditable) << "channel numbers are fixed";
    EXPECT_TRUE(d.gvData->item(0, 1)->text().isEmpty());

    d.gvData->setCurrentCell(0, 1);
    d.gvData->editItem(d.gvData->item(0, 1));
    auto* editor = d.gvData->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor filters keystrokes, so "4x8-0" leaves "480": the letter and the minus sign are
    // dropped as they are typed.
    QTest::keyClicks(editor, "4x8-0");
    EXPECT_EQ(editor->text(), "480") << "only digits and a decimal separator";
    QTest::keyClick(editor, Qt::Key_Return);
    ProcessEvents(); // the table commits the entry after the key
    // 480 lies outside the band but inside the model, so it is taken and warned about, as in the
    // case table.
    EXPECT_EQ(d.gvData->item(0, 1)->text(), "480.00000");
    EXPECT_EQ(Prompter.Texts(), QStringList{LanguageTexts.OutRange});
    EXPECT_TRUE(d.isVisible()) << "Enter finishes the entry, not the dialog";
}

TEST_F(TestFrequencyTest, ClosingTellsOnceAfterAnEntry) {
    const std::function<void(TfTestFrequency&)> closers[] = {
        [](TfTestFrequency& d) { d.btnOk->click(); },
        [](TfTestFrequency& d) { d.btnCancel->click(); },
        [](TfTestFrequency& d) { d.close(); },
    };
    for (const auto& close : closers) {
        {
            TfTestFrequency d;
            d.show();
            Prompter.Messages.clear();
            close(d);
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(Prompter.Messages.isEmpty()) << "no entry, no message";
        }
        TfTestFrequency d;
        d.show();
        // One entry taken and one refused still give exactly one closing message.
        d.gvDataSetForeText(0, 1, QStringLiteral("430"));
        d.gvDataSetForeText(0, 2, QStringLiteral("xyz"));
        Prompter.Messages.clear();
        close(d);
        ASSERT_EQ(Prompter.Messages.size(), 1);
        EXPECT_EQ(Prompter.Messages[0].Caption, LanguageTexts.Confirmation);
        EXPECT_EQ(Prompter.Messages[0].Text,
                  "Test Frequency mismatch.\nExecute read data from radio or write to radio.");
        EXPECT_EQ(Prompter.Messages[0].Kind, 1);
    }
}

// OnNextModal callbacks act inside the modal loop that RunTestFrequency starts, once per run.
TEST_F(TestFrequencyTest, EveryUseStartsEmptyAndLeavesTheImage) {
    const TRadioImage before = ALL.RadioImage;
    OnNextModal([](QWidget* modal) {
        auto* d = qobject_cast<TfTestFrequency*>(modal);
        ASSERT_NE(d, nullptr);
        d->gvDataSetForeText(2, 1, QStringLiteral("440"));
        d->btnOk->click();
    });
    RunTestFrequency(nullptr);
    bool empty = false;
    OnNextModal([&empty](QWidget* modal) {
        auto* d = qobject_cast<TfTestFrequency*>(modal);
        ASSERT_NE(d, nullptr);
        // The cell filled in the first run is empty in the second, so no entry carries over
        // between uses.
        empty = d->gvData->item(2, 1)->text().isEmpty();
        d->btnCancel->click();
    });
    RunTestFrequency(nullptr);
    EXPECT_TRUE(empty);
    // Only the first run had an entry; 440 lies in the band, so it raised no warning of its own.
    EXPECT_EQ(Prompter.Messages.size(), 1) << "the closing message of the first use only";
    // Entries never reach the image, so it matches the copy and Modified stays false.
    EXPECT_TRUE(ALL.RadioImage == before);
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(TestFrequencyTest, HeadersAndMessageInTheChosenLanguage) {
    // Index 1 of the list given picks the second language.
    StartInLanguage("English|Chinese", 1);
    TfTestFrequency d;
    d.show();
    EXPECT_EQ(d.gvData->horizontalHeaderItem(1)->text(), QString::fromUtf8("接收[MHz]"));
    // 150 lies below the model's 300 MHz, so at least the range message of the refusal is recorded
    // before the close.
    d.gvDataSetForeText(0, 1, QStringLiteral("150"));
    d.btnOk->click();
    ASSERT_FALSE(Prompter.Messages.isEmpty());
    EXPECT_TRUE(Prompter.Messages.last().Text.contains(u'\n'));
    EXPECT_FALSE(Prompter.Messages.last().Text.contains(u'#'));
}

} // namespace
