// The texts the report and the exported files take from the image and the language file are the
// texts the windows show: channel table, function settings and radio information, in every language.
#include "editortest.h"
#include "guitest.h"

#include "app/core/fieldtexts.h"
#include "editors/channeltable.h"
#include "editors/chinfo.h"
#include "editors/functionsettings.h"
#include "editors/radioinfo.h"

#include "model/channel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

namespace {

// Each test repeats its checks in every language, so one case's window texts are compared against
// the text helpers' output for that same language.
class FieldTextsWindowTest : public EditorFixture {
protected:
    // The languages to compare in: the designed texts, the shipped files, a file lacking keys.
    struct TLanguageCase {
        const char* Name;
        // Each Start restarts the program, so every language begins with a fresh image.
        std::function<void()> Start;
    };
    // The language picked is the one at DefaultLanguage in the '|'-separated list: index 0 of
    // "Chinese|English" is Chinese and index 1 is English.
    std::vector<TLanguageCase> Languages() {
        return {
            {"first language: designed texts", [this] { StartInLanguage("Chinese|English", 0); }},
            {"English file", [this] { StartInLanguage("Chinese|English", 1); }},
            {"Chinese file", [this] { StartInLanguage("English|Chinese", 1); }},
            {"a file with a few keys",
             [this] {
                 // Only a handful of keys are written, so most texts come from whatever the
                 // program uses when a key is absent. The windows and the helpers must still
                 // agree.
                 WriteAppFile(QStringLiteral("Test.Ini"),
                              "[fChInfo]\nBColText.2=Send\ncbQT.0=-\ncbHave.0=Ja\n"
                              "[fBFunSet]\nL4.Caption=Suchlauf\ncxScan.0=Aus\n"
                              "cbTxTimeout.0=Nie\n[fInfoMsg]\nLabel2.Caption=Band\n");
                 // Listing "English|Test" with index 1 selects the Test file written just above.
                 WriteAppFile(QStringLiteral("SysInfo.Ini"),
                              "[SysInfo]\nLanguage=English|Test\nDefaultLanguage=1\n");
                 StartProgram();
             }},
        };
    }
};

// Collects a combo box's item texts in order so that whole lists can be compared at once.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items.append(box->itemText(i));
    }
    return items;
}

TEST_F(FieldTextsWindowTest, ChannelTable) {
    for (const auto& language : Languages()) {
        language.Start();
        // Only the receive frequency of channel 2 is stored, and table row 1 is expected to show
        // channel 2. Every other field of that row keeps its new-image value.
        ASSERT_TRUE(StoreChannelField(ALL.RadioImage, 2, ChannelField::RxFreq, "446.00625"));
        const TChannelTexts texts = CurrentChannelTexts();
        TfChInfo table;
        const TChannelTableModel* model = table.Model();
        // For every column, the header, the column list entry and the row 1 cell must match the
        // shared texts.
        for (int c = 0; c < ChCol::Count; ++c) {
            EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), texts.Titles[c]) << language.Name << c;
            EXPECT_EQ(Find<QListWidget>(&table, "BColText")->item(c)->text(), texts.Titles[c])
                << language.Name;
            EXPECT_EQ(model->Text(1, c), ChannelCellText(ALL.RadioImage, 2, c, texts)) << language.Name << c;
        }
        EXPECT_EQ(table.NoToneText(), texts.NoTone) << language.Name;
        // Channel 2 has no receive tone stored, so its cell shows the no-tone text.
        EXPECT_EQ(model->Text(1, ChCol::RxTone), texts.NoTone) << language.Name;
        EXPECT_EQ(Items(Find<QComboBox>(&table, "cbQT")), texts.ToneChoices) << language.Name;
        EXPECT_EQ(Items(Find<QComboBox>(&table, "cbDQT")), texts.ToneChoices) << language.Name;
        EXPECT_EQ(Items(Find<QComboBox>(&table, "cbfsgl")), texts.Power) << language.Name;
        EXPECT_EQ(Items(Find<QComboBox>(&table, "cbkz")), texts.Width) << language.Name;
        EXPECT_EQ(Items(Find<QComboBox>(&table, "cbHave")), texts.YesNo) << language.Name;
    }
}

TEST_F(FieldTextsWindowTest, FunctionSettings) {
    // The new image, and one whose bytes no list holds.
    const char* const images[] = {nullptr, "02 01 01 01 08 00 00 01 01 00 FF FF 21 02 00 05 FE 00 03 0F"};
    for (const auto& language : Languages()) {
        for (const char* bytes : images) {
            // The program restarts inside the image loop so that bytes copied for one image never
            // carry into the next run.
            language.Start();
            if (bytes) {
                const QByteArray b = Hex(bytes);
                std::copy(b.begin(), b.end(), ALL.RadioImage.begin() + ImageMap::SettingsArea);
            }
            const TFunctionTexts texts = CurrentFunctionTexts();
            const TFunctionSettings settings = DecodeFunctionSettings(ALL.RadioImage);
            TfBFunSet w;
            EXPECT_EQ(w.windowTitle(), texts.Caption) << language.Name;
            // Each setting is shown one of three ways. A combo box is checked for its caption
            // label, its items and its current text. A check box that is its own caption is
            // checked for the On or Off text. Anything else is read from seVoxLevel.
            for (int i = 0; i < FunctionSettingCount; ++i) {
                const auto s = FunctionSetting(i);
                const TFunctionControl& c = FunctionControl(s);
                const QString value = FunctionValueText(s, settings, texts);
                const auto* caption = w.findChild<QWidget*>(QLatin1String(c.Caption));
                ASSERT_NE(caption, nullptr) << c.Caption;
                // Hidden settings still have their caption widget; only its visibility has to
                // match the control table.
                EXPECT_EQ(caption->isVisibleTo(&w), c.Shown) << c.Caption;
                if (const auto* box = w.findChild<QComboBox*>(QLatin1String(c.Control))) {
                    EXPECT_EQ(qobject_cast<const QLabel*>(caption)->text(), texts.Captions[i])
                        << language.Name << c.Caption;
                    EXPECT_EQ(Items(box), texts.Entries[i]) << language.Name << c.Control;
                    EXPECT_EQ(box->currentText(), value) << language.Name << c.Control;
                } else if (const auto* check = qobject_cast<const QCheckBox*>(caption)) {
                    EXPECT_EQ(check->text(), texts.Captions[i]) << language.Name << c.Caption;
                    EXPECT_EQ(check->isChecked() ? texts.On : texts.Off, value) << language.Name << c.Control;
                } else {
                    EXPECT_EQ(qobject_cast<const QLabel*>(caption)->text(), texts.Captions[i])
                        << language.Name;
                    EXPECT_EQ(w.seVoxLevel->text(), value) << language.Name;
                }
            }
        }
    }
}

// The four labels and the title must equal the info texts of the current language.
TEST_F(FieldTextsWindowTest, RadioInformation) {
    for (const auto& language : Languages()) {
        language.Start();
        const TInfoTexts texts = CurrentInfoTexts();
        TfInfoMsg w;
        EXPECT_EQ(w.windowTitle(), texts.Caption) << language.Name;
        EXPECT_EQ(w.Label1->text(), texts.Model) << language.Name;
        EXPECT_EQ(w.Label2->text(), texts.Band) << language.Name;
        EXPECT_EQ(w.Label3->text(), texts.Serial) << language.Name;
        EXPECT_EQ(w.Label4->text(), texts.WriteTime) << language.Name;
    }
}

} // namespace
