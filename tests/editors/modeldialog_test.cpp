// The model dialog: its lists, and the model change with its questions and the new image.
#include "editortest.h"
#include "guitest.h"
#include "recordingservices.h"
#include "scriptedprompter.h"
#include "windowtest.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/language.h"
#include "editors/modeldialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

using ModelDialogTest = EditorFixture;

// Returns the item texts in list order.
QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) {
        items << c->itemText(i);
    }
    return items;
}

void Choose(const char* model, const char* band, bool ok) {
    // The handler is set before the caller runs the dialog; a text that findText does not find
    // gives -1, which clears that selection.
    OnNextModal([=](QWidget* modal) {
        auto* d = qobject_cast<TfModel*>(modal);
        ASSERT_NE(d, nullptr);
        d->cbCopmut->setCurrentIndex(d->cbCopmut->findText(QLatin1String(model)));
        d->cbPd->setCurrentIndex(d->cbPd->findText(QLatin1String(band)));
        (ok ? d->btnOk : d->btnCancel)->click();
    });
}

TEST_F(ModelDialogTest, ShowsTheCurrentModelAndBand) {
    // The program starts on the VHF model with its 136 - 174MHz band, so the dialog must preselect
    // both.
    SelectModel(ALL, ModelCatalogue, BandList, BandList.CodeOf(QStringLiteral("136 - 174MHz")), true);
    TfModel d;
    d.show();
    EXPECT_EQ(Items(d.cbCopmut), QStringList({"Quellor(UHF)", "Quellor(VHF)"}));
    EXPECT_EQ(d.cbCopmut->currentText(), "Quellor(VHF)");
    EXPECT_EQ(d.cbPd->currentText(), "136 - 174MHz");
    EXPECT_EQ(Items(d.cbPd), QStringList({"136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz"}));

    // Changing the model refills the band list: the UHF model has nine bands and selects 450 -
    // 470MHz, and switching back selects 150 - 174MHz rather than the band shown at first.
    d.cbCopmut->setCurrentIndex(0);
    EXPECT_EQ(d.cbPd->count(), 9);
    EXPECT_EQ(d.cbPd->currentText(), "450 - 470MHz");
    d.cbCopmut->setCurrentIndex(1);
    EXPECT_EQ(d.cbPd->currentText(), "150 - 174MHz");
}

TEST_F(ModelDialogTest, ModelChange) {
    struct Case {
        const char* name;
        bool modified;
        bool ok;
        QList<int> answers;
        QStringList asked; // message keys, in order
        bool changed;
    };
    // Answers are given to the prompter in order: an unmodified image asks nothing, No to
    // ClearData stops, Yes then No goes ahead without saving, and Yes then Yes with no save name
    // scripted cancels the save and so the change.
    const Case cases[] = {
        {"cancelled", true, false, {}, {}, false},
        {"unmodified", false, true, {}, {}, true},
        {"no to ClearData", true, true, {Msg::No}, {"ClearData"}, false},
        {"yes to ClearData, no to saving",
         true,
         true,
         {Msg::Yes, Msg::No},
         {"ClearData", "SaveProgram"},
         true},
        {"yes to ClearData, yes to saving, save cancelled",
         true,
         true,
         {Msg::Yes, Msg::Yes},
         {"ClearData", "SaveProgram"},
         false},
    };
    for (const Case& c : cases) {
        StartProgram();
        // A fresh image holds FF here, so the byte shows whether the image was replaced.
        ALL.RadioImage[40] = 0x12; // a channel byte the new image replaces
        SetModified(c.modified);
        const TRadioImage before = ALL.RadioImage;
        TScriptedPrompter prompter;
        prompter.Answers = c.answers;
        QSignalSpy replaced(&Document(), &TDocument::Replaced);

        Choose("Quellor(VHF)", "136 - 174MHz", c.ok);
        RunModelDialog(nullptr);

        QStringList asked;
        // Prompt texts are mapped back to their message keys, and an unknown text is kept as it is
        // so that a failure shows it.
        for (const QString& text : prompter.Texts()) {
            asked << (text == LanguageTexts.ClearData     ? "ClearData"
                      : text == LanguageTexts.SaveProgram ? "SaveProgram"
                                                          : text);
        }
        EXPECT_EQ(asked, c.asked) << c.name;
        if (c.changed) {
            EXPECT_EQ(ALL.ModelName, "Quellor(VHF)") << c.name;
            EXPECT_EQ(ALL.BandText, "136 - 174MHz") << c.name;
            EXPECT_EQ(ALL.BandLow, 136.0);
            EXPECT_EQ(ALL.BandHigh, 174.0);
            // A change writes a new image: FF at 40, the band code at 341 and the settings block
            // of a new image, with FF at 314 and 315.
            EXPECT_EQ(ALL.RadioImage[40], 0xFF) << c.name;
            EXPECT_EQ(ALL.RadioImage[341], BandList.CodeOf(QStringLiteral("136 - 174MHz"))) << c.name;
            EXPECT_EQ(ImageBytes(304, 20),
                      Hex("01 01 00 00 05 01 01 01 00 01 FF FF FF 01 03 FF 01 05 01 06"));
            // The whole change is one undo step named StepModel; it clears the data file name and
            // emits Replaced once, and undoing it restores the model, the band and every byte.
            EXPECT_TRUE(ALL.Modified) << c.name << ": one step, which Undo takes back";
            EXPECT_EQ(Document().History().undoText(), LangText("StepModel"));
            EXPECT_TRUE(Document().DataFileName().isEmpty());
            EXPECT_EQ(replaced.size(), 1) << c.name;
            Document().History().undo();
            EXPECT_EQ(ALL.ModelName, "Quellor(UHF)") << c.name;
            EXPECT_EQ(ALL.BandText, "450 - 470MHz") << c.name;
            EXPECT_TRUE(ALL.RadioImage == before) << c.name;
        } else {
            EXPECT_EQ(ALL.ModelName, "Quellor(UHF)") << c.name;
            EXPECT_EQ(ALL.BandText, "450 - 470MHz") << c.name;
            EXPECT_TRUE(ALL.RadioImage == before) << c.name;
            EXPECT_EQ(ALL.Modified, c.modified) << c.name;
            EXPECT_TRUE(replaced.isEmpty()) << c.name;
        }
    }
}

// Saved before the model changes, so the file carries the header of the model its data belong to.
TEST_F(ModelDialogTest, SavingFirstWritesTheOldImageUnderItsOwnModel) {
    // The old image is saved under the 400 - 470MHz band selected here, and the header is compared
    // byte for byte below.
    SelectBand("400 - 470MHz");
    ALL.RadioImage[40] = 0x12;
    SetModified(true);
    TScriptedPrompter prompter;
    // Yes to clearing the data, Yes to saving, and a scripted file name, so the save happens
    // before the model changes.
    prompter.Answers = {Msg::Yes, Msg::Yes};
    prompter.SaveNames = {AppPath(QStringLiteral("old.dat"))};
    Choose("Quellor(VHF)", "136 - 174MHz", true);
    RunModelDialog(nullptr);

    const QByteArray file = ReadFileBytes(AppPath(QStringLiteral("old.dat")));
    // The file must hold 448 bytes, and byte 40 must be the 0x12 written before the change, while
    // the image in memory already holds the new FF.
    ASSERT_EQ(file.size(), 448);
    EXPECT_EQ(file.mid(0, 8), Hex("50 54 4B 50 49 40 04 70"));
    EXPECT_EQ(quint8(file[40]), 0x12) << "the data from before the change";
    EXPECT_EQ(ALL.RadioImage[40], 0xFF);
    EXPECT_EQ(ALL.BandText, "136 - 174MHz");
}

TEST_F(ModelDialogTest, TheSameChoiceStillStartsANewImage) {
    // The model and band are unchanged and nothing is modified, so no question is asked, yet byte
    // 40 still comes back as FF from a new image.
    ALL.RadioImage[40] = 0x12;
    TScriptedPrompter prompter;
    Choose("Quellor(UHF)", "450 - 470MHz", true);
    RunModelDialog(nullptr);
    EXPECT_TRUE(prompter.Messages.isEmpty());
    EXPECT_EQ(ALL.RadioImage[40], 0xFF);
    EXPECT_EQ(ALL.BandText, "450 - 470MHz");
}

} // namespace
