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
#include "editors/chinfo.h"
#include "editors/embeddedmessage.h"
#include "editors/functionsettings.h"
#include "editors/languagedialog.h"
#include "editors/modeldialog.h"
#include "editors/password.h"
#include "editors/radioinfo.h"
#include "editors/testfrequency.h"
#include "editors/toneoption.h"
#include "link/windows/radiodialogs.h"
#include "link/windows/setport.h"

#include <functional>
#include <memory>

#include <QRegularExpression>

namespace {

struct TWindowEntry {
    const char* Section;
    std::function<std::unique_ptr<QWidget>()> Create;
    bool TranslateLists;                   // as the window applies its language file
    const char* FilledAtRunTime = nullptr; // keys the window overwrites after applying the file
};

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
};

class LanguageFilesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
};

TEST_F(LanguageFilesTest, EveryTextOfEveryWindowIsInBothFiles) {
    for (const char* language : {"English", "Chinese"}) {
        const IniFile file(SourceDataDir() + QLatin1String(language) + QStringLiteral(".Ini"));
        ASSERT_TRUE(file.Exists()) << language;
        for (const TWindowEntry& w : Windows) {
            const std::unique_ptr<QWidget> window = w.Create();
            const QString section = QLatin1String(w.Section);
            ASSERT_EQ(window->objectName(), section);
            const QStringList keys = FormTextKeys(window.get(), w.TranslateLists);
            EXPECT_GT(keys.size(), 2) << w.Section;
            QStringList missing;
            QStringList empty;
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

} // namespace
