// The document: edits and replacements as steps of the history, stamps beside it, Modified from
// the clean step, and the signals views follow.
#include "appfixture.h"

#include "app/core/document.h"
#include "app/core/imageedit.h"

#include "model/catalogue.h"
#include "model/channel.h"
#include "model/image.h"

#include <QSignalSpy>
#include <QUndoStack>

namespace {

// Runs a document over its own radio state, without starting the program; the image starts as all
// 0xFF, so any edit to another value changes it.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() : Doc(State) {
        State.RadioImage.fill(0xFF);
        State.ModelName = QStringLiteral("Quellor(UHF)");
        State.BandText = QStringLiteral("400 - 470MHz");
    }
    std::uint8_t At(int offset) const { return State.RadioImage[std::size_t(offset)]; }
    // Makes one history step named "set" that writes a single byte.
    bool SetByte(int offset, std::uint8_t value) {
        return Doc.Edit(QStringLiteral("set"), [=](TRadioImage& im) {
            im[std::size_t(offset)] = value;
            return true;
        });
    }

    // State is declared before Doc, so it is constructed first; Doc receives it in its constructor
    // and all later edits show up in it.
    TRadioState State;
    TDocument Doc;
};

TEST_F(DocumentTest, AnEditIsOneStepThatUndoAndRedoTakeBackAndForth) {
    QSignalSpy changed(&Doc, &TDocument::ImageChanged);
    ASSERT_TRUE(Doc.Edit(QStringLiteral("Channel 1"), [](TRadioImage& im) {
        im[40] = 1;
        im[45] = 2; // two runs, one step
        return true;
    }));
    EXPECT_EQ(Doc.History().count(), 1);
    EXPECT_EQ(Doc.History().undoText(), QStringLiteral("Channel 1"));
    EXPECT_TRUE(Doc.Modified());
    ASSERT_EQ(changed.size(), 1);
    // Both writes form one step, and the signal's arguments here are the offsets 40 and 45.
    EXPECT_EQ(changed[0], QList<QVariant>({40, 45}));

    Doc.History().undo();
    EXPECT_EQ(At(40), 0xFF);
    EXPECT_EQ(At(45), 0xFF);
    EXPECT_FALSE(Doc.Modified()) << "back at the clean step";
    Doc.History().redo();
    EXPECT_EQ(At(40), 1);
    EXPECT_EQ(At(45), 2);
    EXPECT_TRUE(Doc.Modified());
    // The edit, the undo and the redo each emit ImageChanged once, three times in all.
    EXPECT_EQ(changed.size(), 3);
}

// A lambda returning false refuses the edit and its writes are undone. One that changes no byte
// succeeds but leaves no step and nothing modified.
TEST_F(DocumentTest, ARefusedOrEmptyEditLeavesNoStep) {
    EXPECT_FALSE(Doc.Edit(QStringLiteral("refused"), [](TRadioImage& im) {
        im[40] = 1;
        return false;
    }));
    EXPECT_EQ(At(40), 0xFF) << "a refused edit changes nothing";
    EXPECT_TRUE(Doc.Edit(QStringLiteral("same"), [](TRadioImage& im) {
        im[40] = 0xFF;
        return true;
    }));
    EXPECT_EQ(Doc.History().count(), 0);
    EXPECT_FALSE(Doc.Modified());
}

TEST_F(DocumentTest, ModifiedFollowsTheCleanStepThatASaveSets) {
    QSignalSpy modified(&Doc, &TDocument::ModifiedChanged);
    SetByte(40, 1);
    Doc.MarkSaved(QStringLiteral("a.dat"));
    EXPECT_FALSE(Doc.Modified());
    EXPECT_EQ(Doc.DataFileName(), QStringLiteral("a.dat"));
    SetByte(40, 2);
    EXPECT_TRUE(Doc.Modified());
    Doc.History().undo();
    EXPECT_FALSE(Doc.Modified()) << "undone back to what was saved";
    Doc.History().undo();
    EXPECT_TRUE(Doc.Modified()) << "undone past what was saved";
    // There are five changes: the edit sets the flag, the save clears it, the next edit sets it,
    // the first undo clears it and the second undo sets it again.
    EXPECT_EQ(modified.size(), 5);
    EXPECT_TRUE(State.Modified) << "the state's flag follows";
}

TEST_F(DocumentTest, StampsAreNoStepAndUndoLeavesThemAlone) {
    SetByte(40, 1);
    Doc.MarkSaved(QStringLiteral("a.dat"));
    SetByte(41, 2);
    QSignalSpy changed(&Doc, &TDocument::ImageChanged);
    // A stamp writes the image without taking a step: it emits ImageChanged but leaves the history
    // count at two.
    Doc.Stamp([](TRadioImage& im) { im[ImageMap::WriteTime] = 0x07; });
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(Doc.History().count(), 2);
    EXPECT_TRUE(Doc.Modified());
    Doc.History().undo();
    EXPECT_EQ(At(ImageMap::WriteTime), 0x07) << "undoing an edit restores only its own bytes";
    // Undoing the edit returns to the step MarkSaved recorded as clean, so Modified is false even
    // though the stamped byte differs from what was saved.
    EXPECT_FALSE(Doc.Modified()) << "a stamp leaves the clean step where it was";
}

TEST_F(DocumentTest, AReplacementStepRestoresImageModelBandAndFileName) {
    Doc.MarkSaved(QStringLiteral("a.dat"));
    SetByte(40, 1);
    TRadioState read = State;
    read.RadioImage.fill(0x11);
    read.ModelName = QStringLiteral("Quellor(VHF)");
    read.BandText = QStringLiteral("136 - 174MHz");
    read.NewPasswordSet = true;
    QSignalSpy replaced(&Doc, &TDocument::Replaced);
    // A Step replacement swaps the image, model, band and password flag and drops the file name,
    // all as one undoable step.
    Doc.Replace(QStringLiteral("Read from radio"), read, QString(), TDocument::TReplace::Step);
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(At(40), 0x11);
    EXPECT_EQ(State.BandText, QStringLiteral("136 - 174MHz"));
    EXPECT_TRUE(Doc.DataFileName().isEmpty());
    EXPECT_TRUE(Doc.Modified());

    Doc.History().undo();
    EXPECT_EQ(At(40), 1) << "the edits made before come back";
    EXPECT_EQ(State.ModelName, QStringLiteral("Quellor(UHF)"));
    EXPECT_EQ(State.BandText, QStringLiteral("400 - 470MHz"));
    EXPECT_FALSE(State.NewPasswordSet);
    EXPECT_EQ(Doc.DataFileName(), QStringLiteral("a.dat"));
    // The second undo takes back the byte edit and so reaches the clean step of the save.
    Doc.History().undo();
    EXPECT_FALSE(Doc.Modified());
    Doc.History().redo();
    Doc.History().redo();
    EXPECT_EQ(State.BandText, QStringLiteral("136 - 174MHz"));
    // The replacement, the first undo and the second redo each emit Replaced; undoing and redoing
    // the byte edit do not.
    EXPECT_EQ(replaced.size(), 3);
}

TEST_F(DocumentTest, AFreshReplacementStartsANewHistoryWithNothingModified) {
    SetByte(40, 1);
    TRadioState opened = State;
    opened.RadioImage.fill(0x22);
    // A Fresh replacement takes no step text, sets b.dat as the name and clears both the history
    // and Modified.
    Doc.Replace(QString(), opened, QStringLiteral("b.dat"), TDocument::TReplace::Fresh);
    EXPECT_EQ(Doc.History().count(), 0);
    EXPECT_FALSE(Doc.Modified());
    EXPECT_EQ(Doc.DataFileName(), QStringLiteral("b.dat"));
    EXPECT_EQ(At(40), 0x22);
}

TEST_F(DocumentTest, ChannelFieldEditsAreNamedAfterTheChannel) {
    EXPECT_TRUE(EditChannelField(Doc, 3, ChannelField::RxFreq, QStringLiteral("446.00625")));
    EXPECT_EQ(Doc.History().undoText(), ChannelStepText(3));
    // Text that is no frequency is refused and adds no step.
    EXPECT_FALSE(EditChannelField(Doc, 3, ChannelField::RxFreq, QStringLiteral("x")));
    EXPECT_EQ(Doc.History().count(), 1);
}

} // namespace
