// The shipped language files hold a text for everything every window of the program shows.
#include "appfixture.h"

#include "app/about.h"
#include "app/core/globals.h"
#include "app/core/inifile.h"
#include "app/help.h"
#include "app/mainwindow.h"
#include "app/widgets/formtexts.h"
#include "editors/binfoedit.h"
#include "editors/channeldialogs.h"
#include "editors/channeltable.h"
#include "editors/chinfo.h"
#include "editors/embeddedmessage.h"
#include "editors/functionsettings.h"
#include "editors/languagedialog.h"
#include "editors/modeldialog.h"
#include "editors/password.h"
#include "editors/radioinfo.h"
#include "editors/testfrequency.h"
#include "editors/toneoption.h"
#include "link/windows/backupswindow.h"
#include "link/windows/radiodialogs.h"
#include "link/windows/setport.h"

#include <functional>
#include <memory>

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>

namespace {

// One window to check. Section must equal the window's object name, because the test asserts that
// before reading keys. Create builds a fresh instance for each language pass. TranslateLists is
// passed on to FormTextKeys. FilledAtRunTime, when set, is a regular expression; keys it matches
// are skipped because the window writes them itself after the file is applied.
struct TWindowEntry {
    const char* Section;
    std::function<std::unique_ptr<QWidget>()> Create;
    bool TranslateLists;                   // as the window applies its language file
    const char* FilledAtRunTime = nullptr; // keys the window overwrites after applying the file
};

// Gives the table a factory for any default-constructible window. The caller owns the result
// through unique_ptr, so each window built in a loop pass is destroyed at the end of that pass.
template <class T> std::unique_ptr<QWidget> Make() {
    return std::make_unique<T>();
}

// One line per window of the program.
const TWindowEntry Windows[] = {
    {"fMainFrm", Make<TfMainFrm>, true},
    {"fChInfo", Make<TfChInfo>, true},
    {"fBInfoEdit", Make<TfBInfoEdit>, true},
    {"fToneOption", Make<TfToneOption>, false},
    {"fFrmAbout", Make<TfFrmAbout>, false},
    {"fHelp", Make<TfHelp>, false},
    {"fBFunSet", Make<TfBFunSet>, true},
    {"fInfoMsg", Make<TfInfoMsg>, true},
    {"fPassWord", Make<TfPassWord>, true},
    {"fEmbeddedMessage", Make<TfEmbeddedMessage>, true},
    {"fTestFrequency", Make<TfTestFrequency>, true},
    {"fFillFrequencies", Make<TfFillFrequencies>, false},
    {"fRepeaterOffset", Make<TfRepeaterOffset>, false},
    {"fModel", Make<TfModel>, false},
    {"fSetLanguage", Make<TfSetLanguage>, false},
    {"fSetPort", Make<TfSetPort>, true, "^cxPort\\d+\\.Caption$"}, // "Port:" + n
    {"fReadRadio", Make<TfReadRadio>, false},
    {"fWriteRadio", Make<TfWriteRadio>, false},
    {"fBackups", Make<TfBackups>, false},
};

// Starts the program inside SetUp, after the base fixture's own set-up, so the global state exists
// before any window in the table is constructed.
class LanguageFilesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
};

// For each of the two shipped language files and each window, every key the window reports must be
// present and hold non-blank text. Missing and blank keys go into separate lists, so one failure
// names all the offending keys of a window rather than only the first.
TEST_F(LanguageFilesTest, EveryTextOfEveryWindowIsInBothFiles) {
    for (const char* language : {"English", "Chinese"}) {
        const IniFile file(SourceDataDir() + QLatin1String(language) + QStringLiteral(".Ini"));
        ASSERT_TRUE(file.Exists()) << language;
        for (const TWindowEntry& w : Windows) {
            const std::unique_ptr<QWidget> window = w.Create();
            const QString section = QLatin1String(w.Section);
            // A table entry whose section differs from the window's object name stops the test
            // here. Otherwise every key would be reported missing under the wrong section.
            ASSERT_EQ(window->objectName(), section);
            const QStringList keys = FormTextKeys(window.get(), w.TranslateLists);
            // More than two keys are expected, which catches a window whose key list comes out
            // empty or nearly so.
            EXPECT_GT(keys.size(), 2) << w.Section;
            QStringList missing;
            QStringList empty;
            // Without a run-time pattern, "^$" matches only an empty key, so nothing real is
            // skipped. For fSetPort, "cxPort3.Caption" matches and is skipped, while
            // "cxPort.Caption" does not match.
            const QRegularExpression runTime(QLatin1String(w.FilledAtRunTime ? w.FilledAtRunTime : "^$"));
            for (const QString& key : keys) {
                if (runTime.match(key).hasMatch()) {
                    continue;
                }
                if (!file.HasKey(section, key)) {
                    missing << key;
                } else if (file.ReadString(section, key, QString()).trimmed().isEmpty()) {
                    empty << key;
                }
            }
            EXPECT_TRUE(missing.isEmpty()) << language << " [" << w.Section << "] lacks "
                                           << qPrintable(missing.join(QStringLiteral(", ")));
            EXPECT_TRUE(empty.isEmpty()) << language << " [" << w.Section << "] has no text for "
                                         << qPrintable(empty.join(QStringLiteral(", ")));
        }
    }
}

// English is the first language and its file is applied all the same: the corrected English of
// the designed texts and the tooltips reach every window.
TEST_F(LanguageFilesTest, TheFirstLanguagesFileIsAppliedToo) {
    // The shipped files are copied into the fixture folder so the start-up reads them. The
    // settings name English first and select index 0.
    for (const char* name : {"English.Ini", "Chinese.Ini"}) {
        WriteAppFile(QLatin1String(name), ReadFileBytes(SourceDataDir() + QLatin1String(name)));
    }
    WriteAppFile(QStringLiteral("SysInfo.Ini"), "[SysInfo]\nLanguage=English|Chinese\nDefaultLanguage=0\n");
    StartProgram();
    // Index 0 confirms English is the chosen language. The checks below therefore show that the
    // file is applied even when the first language is in use.
    ASSERT_EQ(ALL.LanguageIndex, 0);
    const IniFile english(SourceDataDir() + QStringLiteral("English.Ini"));
    auto text = [&](const char* section, const char* key) {
        return english.ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("(missing)"));
    };
    TfBInfoEdit edit;
    EXPECT_EQ(edit.findChild<QLabel*>(QStringLiteral("Label6"))->text(),
              text("fBInfoEdit", "Label6.Caption"));
    // The label must also differ from the designed text, so the equality above cannot pass merely
    // because the file repeats the designed wording.
    EXPECT_NE(edit.findChild<QLabel*>(QStringLiteral("Label6"))->text(), QStringLiteral("QT/DQT Deconde"));

    TfBFunSet functions;
    for (const char* label : {"L1", "L13", "Label8"}) {
        // Builds keys such as "L13.Hint". The default "(missing)" makes an absent key fail the
        // comparison instead of matching an empty tooltip.
        const QString hint = text("fBFunSet", qPrintable(QLatin1String(label) + QStringLiteral(".Hint")));
        auto* l = functions.findChild<QLabel*>(QLatin1String(label));
        ASSERT_NE(l, nullptr) << label;
        EXPECT_EQ(l->toolTip(), hint) << label;
        // The label's buddy control must carry the same tooltip as the label.
        EXPECT_EQ(l->buddy()->toolTip(), hint) << label << ": the control says it too";
    }
    EXPECT_EQ(functions.chVoxInhibit->toolTip(), text("fBFunSet", "chVoxInhibit.Hint"));

    TfChInfo table;
    // Each column's header tooltip comes from "BColHint.N", where N is the column index; for
    // example, column 0 reads "BColHint.0".
    for (int column = 0; column < ChCol::Count; ++column) {
        EXPECT_EQ(table.Model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                  text("fChInfo", qPrintable(QStringLiteral("BColHint.%1").arg(column))))
            << column;
    }
}

} // namespace
