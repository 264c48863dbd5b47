// The shipped language files hold a text for everything these windows show.
#include "appfixture.h"

#include "app/about.h"
#include "app/formtexts.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindow.h"
#include "editors/binfoedit.h"
#include "editors/chinfo.h"
#include "editors/toneoption.h"

#include <memory>

namespace {

class LanguageFilesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }
};

TEST_F(LanguageFilesTest, EveryTextOfTheseWindowsIsInBothFiles) {
    struct Window {
        std::unique_ptr<QWidget> Widget;
        bool TranslateLists;
    };
    Window windows[] = {
        {std::make_unique<TfMainFrm>(), true},   {std::make_unique<TfChInfo>(), true},
        {std::make_unique<TfBInfoEdit>(), true}, {std::make_unique<TfToneOption>(), false},
        {std::make_unique<TfFrmAbout>(), false},
    };
    for (const char* language : {"English", "Chinese"}) {
        const IniFile file(SourceDataDir() + QLatin1String(language) + QStringLiteral(".Ini"));
        ASSERT_TRUE(file.Exists()) << language;
        for (const Window& w : windows) {
            const QString section = w.Widget->objectName();
            const QStringList keys = FormTextKeys(w.Widget.get(), w.TranslateLists);
            EXPECT_GT(keys.size(), 5) << qPrintable(section);
            for (const QString& key : keys) {
                EXPECT_TRUE(file.HasKey(section, key))
                    << language << " lacks [" << qPrintable(section) << "] " << qPrintable(key);
            }
        }
    }
}

} // namespace
