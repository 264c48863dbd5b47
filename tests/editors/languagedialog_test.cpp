// The language dialog: its lists and selection, and the steps of a language change.
#include "editortest.h"
#include "guitest.h"
#include "recordingservices.h"
#include "scriptedprompter.h"

#include "editors/languagedialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using LanguageDialogTest = EditorFixture;

// These are the names TRecordingServices records, in the order a real language change must call
// them; a choice that changes nothing must record none.
const QStringList ChangeSteps = {"ApplyLanguage", "UpdateStatus", "CloseChildWindows", "SetTreeCaptions",
                                 "ShowChannelTable"};

// Runs the dialog, choosing entry `index` (-2: leave the selection) and pressing Ok or Cancel.
void RunChoosing(int index, bool ok, int* shownIndex = nullptr) {
    // The handler is registered before RunLanguageDialog opens the modal; shownIndex is read
    // before any selection is made, so it holds the dialog's preselection.
    OnNextModal([=](QWidget* modal) {
        auto* d = qobject_cast<TfSetLanguage*>(modal);
        // A failing ASSERT here returns only from the lambda, leaving the modal unanswered.
        ASSERT_NE(d, nullptr);
        if (shownIndex) {
            *shownIndex = d->cbLanguage->currentIndex();
        }
        if (index != -2) {
            d->cbLanguage->setCurrentIndex(index);
        }
        (ok ? d->btnOk : d->btnCancel)->click();
    });
    RunLanguageDialog(nullptr);
}

TEST_F(LanguageDialogTest, ChangingTheLanguage) {
    // The program starts in English, index 1 of "Chinese|English", so choosing index 0 with Ok is
    // a real change of name, index, message texts and the five steps.
    StartInLanguage("Chinese|English", 1);
    ASSERT_EQ(LanguageTexts.Confirmation, "Confirmation");
    TRecordingServices services;
    int shown = -1;
    RunChoosing(0, true, &shown);
    EXPECT_EQ(shown, 1) << "the current language is preselected";
    EXPECT_EQ(ALL.LanguageName, "Chinese");
    EXPECT_EQ(ALL.LanguageIndex, 0);
    EXPECT_EQ(LanguageTexts.Confirmation, QString::fromUtf8("提示")) << "messages of the new language";
    EXPECT_EQ(services.Calls, ChangeSteps);
}

TEST_F(LanguageDialogTest, NoChangeDoesNothing) {
    struct Case {
        const char* name;
        int index;
        bool ok;
    };
    const Case cases[] = {
        {"Ok on the current language", -2, true},
        {"Cancel after choosing another", 0, false},
    };
    // Each case sets Modified first and expects it to stay set, so a choice that changes nothing
    // touches neither the language nor the document.
    for (const Case& c : cases) {
        StartInLanguage("Chinese|English", 1);
        SetModified(true);
        TRecordingServices services;
        RunChoosing(c.index, c.ok);
        EXPECT_EQ(ALL.LanguageName, "English") << c.name;
        EXPECT_EQ(ALL.LanguageIndex, 1) << c.name;
        EXPECT_EQ(LanguageTexts.Confirmation, "Confirmation") << c.name;
        EXPECT_TRUE(services.Calls.isEmpty()) << c.name;
        EXPECT_TRUE(ALL.Modified) << c.name;
    }
}

TEST_F(LanguageDialogTest, IndexOutsideTheListSelectsNothing) {
    // Index 5 lies past the two-entry list, so nothing is preselected and the dialog shows -1.
    StartInLanguage("Chinese|English", 5);
    TRecordingServices services;
    int shown = 0;
    RunChoosing(-2, true, &shown);
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(ALL.LanguageIndex, 5) << "Ok without a selection is Cancel";
    EXPECT_TRUE(services.Calls.isEmpty());

    // The same out-of-range start still accepts a listed language once one is chosen.
    RunChoosing(1, true);
    EXPECT_EQ(ALL.LanguageName, "English") << "a listed language can still be chosen";
    EXPECT_EQ(ALL.LanguageIndex, 1);
}

// Unsaved edits stay unsaved across a language change, so closing still offers to save them;
// reopening the windows on its own marks nothing.
TEST_F(LanguageDialogTest, ModifiedSurvivesTheChange) {
    // Both values of the flag are run, so the change neither clears an unsaved state nor creates
    // one.
    for (const bool modified : {true, false}) {
        StartInLanguage("Chinese|English", 1);
        SetModified(modified);
        TRecordingServices services;
        RunChoosing(0, true);
        EXPECT_EQ(services.Calls, ChangeSteps);
        EXPECT_EQ(ALL.Modified, modified);
    }
}

TEST_F(LanguageDialogTest, ListsEveryLanguageFile) {
    // Three file names are listed, but the Chinese key gives display names for the first two only,
    // so the third falls back to its file name; DefaultLanguage=1 is the index expected to be
    // preselected.
    WriteAppFile(QStringLiteral("SysInfo.Ini"),
                 "[SysInfo]\nLanguage=English|Chinese|Klingon\nDefaultLanguage=1\nChinese=英文|中文\n");
    StartProgram();
    TfSetLanguage d;
    d.show();
    ASSERT_EQ(d.cbLanguage->count(), 3);
    EXPECT_EQ(d.cbLanguage->itemText(1), QString::fromUtf8("中文"));
    EXPECT_EQ(d.cbLanguage->itemText(2), "Klingon")
        << "a language without a display name shows its file name";
    EXPECT_EQ(d.Language->count(), 3);
    EXPECT_EQ(d.cbLanguage->currentIndex(), 1);
    EXPECT_EQ(d.lbName->text(), "Language Mode: ") << "no Chinese.Ini in this folder";
}

TEST_F(LanguageDialogTest, DialogInTheCurrentLanguage) {
    // Index 1 of "English|Chinese" starts in Chinese, so the title is translated while the list of
    // file names is not.
    StartInLanguage("English|Chinese", 1);
    TfSetLanguage d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("语言设置"));
    EXPECT_EQ(d.Language->item(0)->text(), "English") << "file names are never translated";
}

} // namespace
