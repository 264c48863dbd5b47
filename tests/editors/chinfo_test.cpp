// The channel table: typing, creating and clearing channels, the selector boxes, the keyboard,
// the tone picker and the texts of the language file, each checked on the bytes of the image.
#include "appfixture.h"
#include "guitest.h"
#include "scriptedprompter.h"
#include "windowtest.h"

#include "app/core/channelcsv.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "editors/channeltable.h"
#include "editors/chinfo.h"
#include "editors/freqreporter.h"
#include "model/channelops.h"

#include "model/channel.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

namespace {

// A new channel made by the table: no tones, high power, wide, the four options off.
const char* const NewChannelTail = "FFFF FFFF FB FFFFFF";

// Fixture for the channel table. Each test starts from a freshly started program on the 400 -
// 470MHz band with the modified flag cleared, so any later modified state comes from the test
// itself.
class ChInfoTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
        SelectBand("400 - 470MHz");
        SetModified(false);
    }

    // Grid and Model point into the current table and stay valid only until the next Open replaces
    // it.
    void Open() {
        Table = std::make_unique<TfChInfo>();
        ShowActive(Table.get());
        Grid = Table->Grid();
        Model = Table->Model();
    }
    // Channels count from 1 and model rows from 0, so channel 5 is row 4.
    QModelIndex Cell(int channel, int column) const { return Model->index(channel - 1, column); }
    // Types into a cell as a user does: select it, type, Enter.
    void TypeInto(int channel, int column, const QString& text) {
        // With a cell selected, the first typed key opens its editor, so no F2 is needed. An empty
        // entry instead opens the cell with F2 and erases its text with Backspace.
        Grid->setFocus();
        Grid->setCurrentIndex(Cell(channel, column));
        if (text.isEmpty()) {
            PressKey(Qt::Key_F2);
            PressKey(Qt::Key_Backspace);
        } else {
            TypeText(text);
        }
        PressKey(Qt::Key_Return);
    }
    // An open entry or selector is the index widget of the current cell, so null means no editor
    // is open.
    QWidget* Editor() const { return Grid->indexWidget(Grid->currentIndex()); }
    // A click selects a cell; F2 opens its entry or selector.
    void OpenCell(int channel, int column) {
        QApplication::setActiveWindow(Table.get()); // a modal dialog that closed leaves none active
        Grid->setFocus();
        ClickCell(Grid, Cell(channel, column));
        PressKey(Qt::Key_F2);
    }

    // The same two recorders as in the edit window tests: shown messages with scripted answers,
    // and requests to the main window.
    TScriptedPrompter Prompter;
    TServicesLog Services;
    std::unique_ptr<TfChInfo> Table;
    TChannelGrid* Grid = nullptr;
    TChannelTableModel* Model = nullptr;
};

TEST_F(ChInfoTest, TypingAReceiveFrequencyCreatesTheChannel) {
    struct Case {
        const char* Typed;
        const char* Shown;
        const char* Bytes; // receive and transmit frequency
        const char* Message;
    };
    const Case cases[] = {
        {"446.00625", "446.00625", "25066044 25066044", nullptr},
        {"446.007", "446.00500", "00056044 00056044", nullptr},   // down to the 5 kHz raster
        {"446,00625", "446.00625", "25066044 25066044", nullptr}, // a comma is the decimal separator
        {"480", "480.00000", "00000048 00000048", "OutRange"},    // outside the band, kept
    };
    // One table serves every case. Each case writes a different channel, 1 to 4, and each channel
    // is empty at first.
    Open();
    int channel = 0;
    for (const Case& c : cases) {
        ++channel;
        Prompter.Messages.clear();
        TypeInto(channel, ChCol::RxFreq, QLatin1String(c.Typed));
        EXPECT_EQ(Model->Text(channel - 1, ChCol::RxFreq), QLatin1String(c.Shown)) << c.Typed;
        EXPECT_EQ(ChannelBytes(channel), Hex(c.Bytes) + Hex(NewChannelTail)) << c.Typed;
        const QString expected = c.Message ? LanguageTexts.OutRange : QString();
        EXPECT_EQ(Prompter.Texts(), expected.isEmpty() ? QStringList() : QStringList{expected}) << c.Typed;
        // The out-of-band warning carries the Caution caption.
        if (!Prompter.Messages.isEmpty()) {
            EXPECT_EQ(Prompter.Messages[0].Caption, LanguageTexts.Caution);
        }
    }
    EXPECT_TRUE(ALL.Modified);
    EXPECT_EQ(Document().History().count(), 4) << "one step per channel created";
    // Channel 1 got its transmit frequency copied from the receive frequency, plus the table's
    // defaults for tone, power, width and options.
    EXPECT_EQ(Model->Text(0, ChCol::TxFreq), QStringLiteral("446.00625"));
    EXPECT_EQ(Model->Text(0, ChCol::RxTone), QStringLiteral("None"));
    EXPECT_EQ(Model->Text(0, ChCol::Power), QStringLiteral("High"));
    EXPECT_EQ(Model->Text(0, ChCol::Width), QStringLiteral("Wide"));
    EXPECT_EQ(Model->Text(0, ChCol::BusyLock), QStringLiteral("No"));
}

// No number, or a number the model cannot use, is refused: nothing is stored and the cell opens
// again with the text as typed, for correction.
TEST_F(ChInfoTest, ARefusedFrequencyStoresNothingAndComesBackForCorrection) {
    const struct {
        const char* Typed;
        FreqMessage Message;
    } cases[] = {
        {"44.6.1", FreqMessage::NotANumber},
        {"446123456", FreqMessage::ErrRange},
        {"700", FreqMessage::ErrRange},
        {"200", FreqMessage::ErrRange},
    };
    Open();
    for (const auto& c : cases) {
        for (const int column : {ChCol::RxFreq, ChCol::TxFreq}) {
            // Restarting the program and the band for each pair resets the image and the undo
            // history, so a History count of 0 checks this entry alone.
            StartProgram();
            SelectBand("400 - 470MHz");
            SetChannelBytes(2, Hex("00006044 00006044 FFFF FFFF FB FFFFFF"));
            // The bytes were written behind the model's back, so the model is told to refresh
            // every cell.
            Model->AllChanged();
            const QByteArray before = ChannelBytes(2);
            Prompter.Messages.clear();
            TypeInto(2, column, QLatin1String(c.Typed));
            // The refused cell is opened again only after the event loop runs, so events are
            // processed before looking for its editor.
            ProcessEvents();
            EXPECT_EQ(ChannelBytes(2), before) << c.Typed;
            EXPECT_EQ(Document().History().count(), 0) << c.Typed;
            ASSERT_EQ(Prompter.Messages.size(), 1) << c.Typed;
            EXPECT_EQ(Prompter.Messages[0].Text, FrequencyMessageText(c.Message, QLatin1String(c.Typed)));
            // A not-a-number message must repeat the typed text. A range message need not.
            EXPECT_TRUE(Prompter.Messages[0].Text.contains(QLatin1String(c.Typed)) ||
                        c.Message == FreqMessage::ErrRange)
                << "the message names the entry";
            auto* editor = qobject_cast<QLineEdit*>(Editor());
            ASSERT_NE(editor, nullptr) << c.Typed << ": the cell is open again";
            EXPECT_EQ(editor->text(), QLatin1String(c.Typed));
            EXPECT_EQ(Grid->currentIndex(), Cell(2, column));
            // EndEditing on the reopened, still refused entry returns false.
            EXPECT_FALSE(Table->EndEditing()) << "a command's pre-step is refused as well";
            // Clears any reopening queued by EndEditing before the next case restarts the program.
            ProcessEvents();
        }
    }
}

TEST_F(ChInfoTest, CreatingKeepsTheBitsAndBytesNoColumnShows) {
    // An empty record (its receive frequency unreadable) with bits 1 and 7 clear and bytes 13..15.
    SetChannelBytes(4, Hex("000A6044 11111111 2222 3333 00 010203"));
    Open();
    // The old options byte 0x00 has bits 1 and 7 clear. Those two bits are kept and the other bits
    // take the defaults of 0xFB, giving 0x79. Bytes 13 to 15 are kept, while the old tone bytes
    // 2222 and 3333 become FFFF.
    TypeInto(4, ChCol::RxFreq, QStringLiteral("446.00625"));
    EXPECT_EQ(ChannelBytes(4), Hex("25066044 25066044 FFFF FFFF 79 010203"));
}

TEST_F(ChInfoTest, ChangingAFrequencyOfAChannelWritesOnlyThatField) {
    SetChannelBytes(2, Hex("00506244 00506244 7006 2380 00 FFFFFF"));
    Open();
    // 446.1 is written as 00006144. The transmit field still holds 00506244 (446.25), and every
    // other byte stays.
    TypeInto(2, ChCol::RxFreq, QStringLiteral("446.1"));
    EXPECT_EQ(ChannelBytes(2), Hex("00006144 00506244 7006 2380 00 FFFFFF"));
    TypeInto(2, ChCol::TxFreq, QStringLiteral("446.2"));
    EXPECT_EQ(ChannelBytes(2), Hex("00006144 00006244 7006 2380 00 FFFFFF"));
}

TEST_F(ChInfoTest, ErasingFrequencies) {
    SetChannelBytes(1, Hex("00506244 00506244 7006 2380 00 010203"));
    SetChannelBytes(2, Hex("00506244 00506244 7006 2380 00 010203"));
    Open();
    // The transmit frequency takes the transmit tone with it.
    TypeInto(1, ChCol::TxFreq, QString());
    EXPECT_EQ(ChannelBytes(1), Hex("00506244 FFFFFFFF 7006 FFFF 00 010203"));
    EXPECT_EQ(Model->Text(0, ChCol::TxFreq), QString());
    EXPECT_EQ(Model->Text(0, ChCol::TxTone), QStringLiteral("None"));
    // The receive frequency takes the whole channel.
    TypeInto(2, ChCol::RxFreq, QString());
    // All sixteen bytes become FF, including bytes 13 to 15, which erasing the transmit frequency
    // kept.
    EXPECT_EQ(ChannelBytes(2), QByteArray(16, char(0xFF)));
    // Every column from the receive frequency on shows empty. The Number column comes before it
    // and is not checked.
    for (int c = ChCol::RxFreq; c < ChCol::Count; ++c) {
        EXPECT_TRUE(Model->Text(1, c).isEmpty()) << c;
    }
    EXPECT_TRUE(ALL.Modified);
}

TEST_F(ChInfoTest, EscapeAndAnUnchangedEntryStoreNothing) {
    SetChannelBytes(1, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
    Open();
    const TRadioImage before = ALL.RadioImage;
    Grid->setFocus();
    Grid->setCurrentIndex(Cell(1, ChCol::RxFreq));
    // Typing "450" opens the editor, and Escape then drops it without storing.
    TypeText(QStringLiteral("450"));
    ASSERT_NE(Editor(), nullptr) << "typing opens the editor";
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    // F2 opens the entry with its stored text and Return ends it unchanged, so neither step
    // writes, warns or marks the document.
    PressKey(Qt::Key_F2);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(ALL.RadioImage, before);
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(Prompter.Messages.isEmpty());
}

TEST_F(ChInfoTest, KeyFilterLetsOnlyFrequencyCharactersIn) {
    Open();
    Grid->setFocus();
    Grid->setCurrentIndex(Cell(1, ChCol::RxFreq));
    // Only digits and the decimal point get into the editor: x, -, the space and a are dropped,
    // which leaves 446.5.
    TypeText(QStringLiteral("4x4-6 .5a"));
    auto* editor = qobject_cast<QLineEdit*>(Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("446.5"));
    PressKey(Qt::Key_Escape);
}

TEST_F(ChInfoTest, WhichCellsOpenAnEditor) {
    SetChannelBytes(1, Hex("00506244 FFFFFFFF FFFF 2380 FB FFFFFF")); // receive only, a stray transmit tone
    Open();
    struct Case {
        int Channel;
        int Column;
        bool Opens;
    };
    // The Number column never opens. A receive-only channel has no editor for its transmit tone,
    // and the empty channel 2 opens only its receive frequency.
    const Case cases[] = {
        {1, ChCol::Number, false},  {1, ChCol::RxFreq, true},  {1, ChCol::TxFreq, true},
        {1, ChCol::RxTone, true},   {1, ChCol::TxTone, false}, {1, ChCol::Power, true},
        {1, ChCol::BusyLock, true}, {2, ChCol::RxFreq, true},  {2, ChCol::TxFreq, false},
        {2, ChCol::RxTone, false},  {2, ChCol::Width, false},  {2, ChCol::BusyLock, false},
    };
    for (const Case& c : cases) {
        ClickCell(Grid, Cell(c.Channel, c.Column));
        EXPECT_EQ(Editor(), nullptr) << "a click only selects";
        PressKey(Qt::Key_F2);
        EXPECT_EQ(Editor() != nullptr, c.Opens) << "channel " << c.Channel << " column " << c.Column;
        if (Editor()) {
            PressKey(Qt::Key_Escape);
        }
    }
    // The TxTone cell still shows D023N, taken from the record despite the missing transmit
    // frequency.
    EXPECT_EQ(Model->Text(0, ChCol::TxFreq), QString());
    EXPECT_EQ(Model->Text(0, ChCol::TxTone), QStringLiteral("D023N"))
        << "the table shows the record as it is";
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(ChInfoTest, SelectorBoxesStoreTheirBit) {
    struct Case {
        int Column;
        const char* Box;
        int Item;
        std::uint8_t Options;
    };
    // Options before: 0xFB (a table-made channel: High, Wide, every option "No").
    const Case cases[] = {
        {ChCol::Width, "cbkz", 1, 0xFF},       {ChCol::Power, "cbfsgl", 0, 0xF3},
        {ChCol::BusyLock, "cbHave", 0, 0xFA},  {ChCol::ScanAdd, "cbHave", 0, 0xEB},
        {ChCol::Compander, "cbHave", 0, 0xDB}, {ChCol::Scrambler, "cbHave", 0, 0xBB},
    };
    // From 0xFB, each choice changes one bit. Width item 1 sets bit 2 (0xFF), and Power item 0
    // clears bit 3 (0xF3). The four columns that share the cbHave box clear bits 0, 4, 5 and 6
    // (0xFA, 0xEB, 0xDB, 0xBB).
    for (const Case& c : cases) {
        SetChannelBytes(3, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
        Open();
        OpenCell(3, c.Column);
        auto* box = qobject_cast<QComboBox*>(Editor());
        ASSERT_NE(box, nullptr) << c.Box;
        EXPECT_EQ(box->objectName(), QLatin1String(c.Box));
        EXPECT_TRUE(box->isVisible());
        // Item is the choice to be made, and the box opens on the other item, so one arrow key
        // changes the value.
        EXPECT_EQ(box->currentIndex(), 1 - c.Item) << "the box shows the cell's value";
        // Up moves to item 0 and Down to item 1. The choice is stored at once and closes the box.
        PressKey(c.Item == 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(ChannelBytes(3)[12], char(c.Options)) << c.Box << " column " << c.Column;
        EXPECT_FALSE(box->isVisible()) << "a choice ends the entry";
        EXPECT_EQ(Model->Text(2, c.Column), box->itemText(c.Item));
        EXPECT_TRUE(ALL.Modified);
        // Cleared so the next case's check of the modified flag tests only that case.
        SetModified(false);
    }
}

TEST_F(ChInfoTest, ToneBoxesNormaliseWhatIsTyped) {
    struct Case {
        const char* Typed;
        const char* Shown;
        const char* Bytes;
    };
    // Numbers are shown with one decimal, 12 becomes 30.0 and 300 becomes 290.0. DCS codes are
    // upper-cased, and D083N is shown and stored as D777N.
    const Case cases[] = {
        {"88", "88.0", "8008"},     {"88.5", "88.5", "8508"},   {"12", "30.0", "0003"},
        {"300", "290.0", "0029"},   {"D023N", "D023N", "2380"}, {"D023n", "D023N", "2380"},
        {"d023n", "D023N", "2380"}, {"D083N", "D777N", "7787"}, {"D754I", "D754I", "54C7"},
        {"d754i", "D754I", "54C7"},
    };
    for (const Case& c : cases) {
        SetChannelBytes(5, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
        Open();
        Grid->setFocus();
        Grid->setCurrentIndex(Cell(5, ChCol::RxTone));
        TypeText(QLatin1String(c.Typed));
        // Typing into a receive tone cell opens the cbQT box, not a plain line edit.
        ASSERT_EQ(Editor() ? Editor()->objectName() : QString(), QStringLiteral("cbQT")) << c.Typed;
        PressKey(Qt::Key_Return);
        EXPECT_EQ(Model->Text(4, ChCol::RxTone), QLatin1String(c.Shown)) << c.Typed;
        EXPECT_EQ(ChannelBytes(5).mid(8, 2), Hex(c.Bytes)) << c.Typed;
    }
}

TEST_F(ChInfoTest, ChoosingNoneFromTheListClearsTheTone) {
    SetChannelBytes(5, Hex("00506244 00506244 7006 2380 FB FFFFFF"));
    Open();
    OpenCell(5, ChCol::TxTone);
    auto* box = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("D023N"));
    box->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself to act as that choice.
    emit box->activated(0);
    EXPECT_EQ(ChannelBytes(5).mid(8, 4), Hex("7006 FFFF"));
    EXPECT_EQ(Model->Text(4, ChCol::TxTone), QStringLiteral("None"));
}

TEST_F(ChInfoTest, F4OpensTheSelectorWithItsList) {
    SetChannelBytes(1, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
    Open();
    Grid->setFocus();
    Grid->setCurrentIndex(Cell(1, ChCol::Width));
    // F4 opens the selector with its list already shown.
    PressKey(Qt::Key_F4);
    auto* box = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->view()->isVisible()) << "the list is open";
    box->hidePopup();
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    // Alt+Down does the same; Enter opens the box without its list.
    PressKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(qobject_cast<QComboBox*>(Editor()), nullptr);
    qobject_cast<QComboBox*>(Editor())->hidePopup();
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Return);
    ASSERT_NE(qobject_cast<QComboBox*>(Editor()), nullptr);
    EXPECT_FALSE(qobject_cast<QComboBox*>(Editor())->view()->isVisible());
    PressKey(Qt::Key_Escape);
    // Opening and closing selectors without a choice stores nothing.
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(ChInfoTest, DoubleClickOnAToneBoxPicksFromTheTables) {
    SetChannelBytes(6, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
    Open();
    OpenCell(6, ChCol::TxTone);
    auto* box = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(box, nullptr);
    OnNextModal([](QWidget* modal) {
        auto* grid = Find<QTableWidget>(modal, "gvCtcss");
        // Row 0, column 1 of the CTCSS grid is 67.0, which is stored as 7006 at offset 10.
        DoubleClickCell(grid, grid->model()->index(0, 1)); // 67.0
    });
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(ChannelBytes(6).mid(10, 2), Hex("7006"));
    EXPECT_EQ(Model->Text(5, ChCol::TxTone), QStringLiteral("67.0"));
    EXPECT_TRUE(ALL.Modified);

    // Closing the picker without a pick changes nothing.
    SetModified(false);
    OpenCell(6, ChCol::RxTone);
    box = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(box, nullptr);
    // The picker is closed without a pick, so the receive tone bytes stay FFFF and nothing is
    // marked modified.
    OnNextModal([](QWidget* modal) { modal->close(); });
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(ChannelBytes(6).mid(8, 2), Hex("FFFF"));
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(ChInfoTest, SelectingAnotherChannelTellsTheMainWindow) {
    Open();
    // Set to 1 so that the first click, on channel 1, is no change of channel.
    ALL.CurrentChannel = 1;
    ClickCell(Grid, Cell(1, ChCol::Power));
    EXPECT_TRUE(Services.NodeSelections.isEmpty()) << "same channel";
    ClickCell(Grid, Cell(7, ChCol::Power));
    EXPECT_EQ(ALL.CurrentChannel, 7);
    // The main window is asked once for channel 7 and once more for channel 8, each time with the
    // value 2.
    EXPECT_EQ(Services.NodeSelections, QList<int>{2});
    Grid->setFocus();
    PressKey(Qt::Key_Down);
    EXPECT_EQ(ALL.CurrentChannel, 8);
    EXPECT_EQ(Services.NodeSelections, QList<int>({2, 2}));
}

TEST_F(ChInfoTest, EndEditingStoresAnOpenEntry) {
    Open();
    Grid->setFocus();
    Grid->setCurrentIndex(Cell(2, ChCol::RxFreq));
    TypeText(QStringLiteral("446.5"));
    ASSERT_NE(Editor(), nullptr);
    // EndEditing stores the open entry: 446.5 becomes 00006544 in channel 2.
    Table->EndEditing();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(ChannelBytes(2).left(4), Hex("00006544"));
    // It also leaves every selector box hidden.
    for (const char* name : {"cbQT", "cbDQT", "cbfsgl", "cbkz", "cbHave"}) {
        EXPECT_FALSE(Find<QComboBox>(Table.get(), name)->isVisible()) << name;
    }
}

TEST_F(ChInfoTest, TextsComeFromTheLanguageFile) {
    // As the checks below show, the keys 1, 12 and 23 give the receive column its caption, its
    // width and, here, left alignment. cbQT.1 appears nowhere below, because the tone list entries
    // come from cxDcts.
    WriteAppFile(QStringLiteral("Test.Ini"), R"([fChInfo]
fChInfo.Caption=Channels
BColText.1=Receive
BColText.12=150
BColText.23=1
cbQT.0=nothing
cbQT.1=not translated
cxDcts.0=off
cbHave.1=Nope
)");
    // The name and index pick the Test language file before the table is opened, so the table
    // reads its texts from it.
    ALL.LanguageName = QStringLiteral("Test");
    ALL.LanguageIndex = 1;
    SetChannelBytes(1, Hex("00506244 00506244 7006 FFFF FB FFFFFF"));
    Open();
    EXPECT_EQ(Table->windowTitle(), QStringLiteral("Channels"));
    EXPECT_EQ(Model->headerData(ChCol::RxFreq, Qt::Horizontal).toString(), QStringLiteral("Receive"));
    EXPECT_GE(Grid->horizontalHeader()->sectionSize(ChCol::RxFreq), 150);
    EXPECT_EQ(Model->data(Cell(1, ChCol::RxFreq), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(Table->NoToneText(), QStringLiteral("nothing"))
        << "the no-tone text is the decode box's first entry";
    EXPECT_EQ(Model->Text(0, ChCol::TxTone), QStringLiteral("nothing"));
    // cbHave.1 is the text shown for an option that is off.
    EXPECT_EQ(Model->Text(0, ChCol::BusyLock), QStringLiteral("Nope"));
    auto* box = Find<QComboBox>(Table.get(), "cbQT");
    EXPECT_EQ(box->itemText(0), QStringLiteral("off")) << "the tone lists come from cxDcts";
    EXPECT_EQ(box->itemText(1), QStringLiteral("67.0"));

    // The first entry of the list is no tone, even when its text differs from the no-tone text.
    SetChannelBytes(1, Hex("00506244 00506244 7006 7006 FB FFFFFF"));
    // The record was rewritten directly, so the model is refreshed before the cell is opened.
    Model->AllChanged();
    OpenCell(1, ChCol::TxTone);
    auto* editor = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(editor, nullptr);
    editor->setCurrentIndex(0);
    emit editor->activated(0);
    EXPECT_EQ(ChannelBytes(1).mid(10, 2), Hex("FFFF"));
}

// Moving is not editing: a click or an arrow key over a selector cell only moves; nothing changes.
TEST_F(ChInfoTest, ArrowKeysOverSelectorCellsChangeNothing) {
    // Three identical channels, so moving between them shows no difference that an accidental
    // store could hide.
    for (int c = 1; c <= 3; ++c) {
        SetChannelBytes(c, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
    }
    Open();
    const TRadioImage before = ALL.RadioImage;
    ClickCell(Grid, Cell(2, ChCol::Power));
    EXPECT_EQ(Editor(), nullptr);
    // Each arrow key either moves the current cell or leaves it in place. None of them opens a
    // selector or changes a value.
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
        PressKey(key);
        EXPECT_EQ(Editor(), nullptr);
    }
    EXPECT_EQ(ALL.RadioImage, before);
    // After Up, Down, Down, Right, Left, Up, the current cell is back at channel 2, Power.
    EXPECT_EQ(Grid->currentIndex(), Cell(2, ChCol::Power));
    // Escape closes an open selector without a change.
    PressKey(Qt::Key_Return);
    ASSERT_NE(qobject_cast<QComboBox*>(Editor()), nullptr);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(ALL.RadioImage, before);
}

// Channels selected by their numbers (click, Shift-click, Ctrl-click) take a choice made in one
// of them, as one step.
TEST_F(ChInfoTest, AChoiceInOneOfSeveralSelectedChannelsSetsThemAll) {
    for (int c = 1; c <= 5; ++c) {
        SetChannelBytes(c, Hex("00506244 00506244 FFFF FFFF FB FFFFFF"));
    }
    SetChannelBytes(6, Hex("00506244 FFFFFFFF FFFF FFFF FB FFFFFF")); // receive-only
    Open();
    // Selecting by the Number column: a click on 2 and a Shift-click on 4 select 2 to 4, and
    // Ctrl-clicks add 6 and 8.
    ClickCell(Grid, Cell(2, ChCol::Number));
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      Grid->visualRect(Cell(4, ChCol::Number)).center());
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Grid->visualRect(Cell(6, ChCol::Number)).center());
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Grid->visualRect(Cell(8, ChCol::Number)).center());
    EXPECT_EQ(Table->SelectedChannels(), TChannelList({2, 3, 4, 6, 8}));
    // Number-column selection selects whole channels, which is what lets a choice spread to all of
    // them.
    EXPECT_TRUE(Table->WholeChannelsSelected());

    const struct {
        int Column;
        int Item;          // for a selector
        const char* Tone;  // for a tone box
        int Offset;        // record byte to check
        const char* Bytes; // in channels 2, 3, 4
    } cases[] = {
        {ChCol::Power, 0, nullptr, 12, "F3"},
        {ChCol::Width, 1, nullptr, 12, "F7"},
        {ChCol::TxTone, 0, "88.5", 10, "8508"},
    };
    for (const auto& c : cases) {
        const qsizetype steps = Document().History().count();
        // The current cell moves to channel 3 without changing the selection (NoUpdate), so the
        // choice is made inside the selection.
        Grid->selectionModel()->setCurrentIndex(Cell(3, c.Column), QItemSelectionModel::NoUpdate);
        Grid->setFocus();
        PressKey(Qt::Key_F2);
        auto* box = qobject_cast<QComboBox*>(Editor());
        ASSERT_NE(box, nullptr) << c.Column;
        if (c.Tone) {
            box->setEditText(QLatin1String(c.Tone));
            PressKey(Qt::Key_Return);
        } else {
            box->setCurrentIndex(c.Item);
            emit box->activated(c.Item);
        }
        for (int channel : {2, 3, 4}) {
            // The cases build on each other. Power item 0 clears bit 3 (0xFB to 0xF3), and Width
            // item 1 then sets bit 2 (0xF3 to 0xF7).
            EXPECT_EQ(ChannelBytes(channel).mid(c.Offset, c.Tone ? 2 : 1), Hex(c.Bytes)) << channel;
        }
        EXPECT_EQ(ChannelBytes(1).mid(12, 1), Hex("FB")) << "an unselected channel keeps its value";
        // Channel 8 was never written, so it is an empty channel inside the selection.
        EXPECT_FALSE(HoldsChannel(ALL.RadioImage, 8)) << "an empty selected channel stays empty";
        if (c.Tone) {
            EXPECT_EQ(ChannelBytes(6).mid(10, 2), Hex("FFFF"))
                << "no transmit tone without a transmit frequency";
        } else {
            // Receive-only channel 6 still takes option choices, the same as channel 2.
            EXPECT_EQ(ChannelBytes(6).mid(12, 1), ChannelBytes(2).mid(12, 1));
        }
        EXPECT_EQ(Document().History().count(), steps + 1) << "one undo step";
    }
    // Undoing the last step, the tone, takes the transmit tone of channel 3 back to FFFF.
    Document().History().undo();
    EXPECT_EQ(ChannelBytes(3).mid(10, 2), Hex("FFFF"));
}

// The row commands on the selected channels; each is one undo step, and Undo restores the table.
TEST_F(ChInfoTest, RowCommandsAreOneStepEach) {
    auto rx = [this](int channel) { return Model->Text(channel - 1, ChCol::RxFreq); };
    const char* fixture[] = {"00000144", "00000244", "00000344", "00000444"}; // 440.1 .. 440.4
    for (int c = 1; c <= 4; ++c) {
        SetChannelBytes(c, Hex(fixture[c - 1]) + Hex(fixture[c - 1]) + Hex("FFFF FFFF FB FFFFFF"));
    }
    // Channel 16 holds 446.0, so inserting channels would push it off the end.
    SetChannelBytes(16, Hex("00006044 00006044 FFFF FFFF FB FFFFFF"));
    Open();
    const TRadioImage start = ALL.RadioImage;
    auto selectRows = [this](int first, int last) {
        // The lambda builds the list first through last, and SelectChannels selects those whole
        // channels.
        Table->SelectChannels([&] {
            TChannelList l;
            for (int c = first; c <= last; ++c) {
                l.append(c);
            }
            return l;
        }());
    };

    selectRows(2, 3);
    Grid->setFocus();
    // Ctrl+Shift+Down moves channels 2 and 3 down one. 440.4 from channel 4 goes to channel 2, and
    // 440.2 and 440.3 go to channels 3 and 4.
    PressKey(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier); // move down
    EXPECT_EQ(
        QStringList({rx(2), rx(3), rx(4)}),
        QStringList({QStringLiteral("440.40000"), QStringLiteral("440.20000"), QStringLiteral("440.30000")}));
    EXPECT_EQ(Table->SelectedChannels(), TChannelList({3, 4})) << "the selection moves along";

    // The scripted answer No refuses the question about channel 16 falling off, so nothing moves
    // and no step is added.
    Prompter.Answers = {Msg::No};
    selectRows(1, 2);
    PressKey(Qt::Key_Insert);
    EXPECT_EQ(Prompter.Texts().value(0), LangText("InsertFallsOff").arg(QStringLiteral("16")));
    EXPECT_EQ(rx(1), QStringLiteral("440.10000")) << "No: nothing moves";
    Prompter.Answers = {Msg::Yes};
    // With Yes, two empty channels are inserted at 1 and 2, 440.1 moves to 3, and channel 16 is
    // dropped.
    PressKey(Qt::Key_Insert);
    EXPECT_TRUE(rx(1).isEmpty());
    EXPECT_TRUE(rx(2).isEmpty());
    EXPECT_EQ(rx(3), QStringLiteral("440.10000"));

    selectRows(1, 2);
    // Ctrl+Delete removes channels 1 and 2 and moves the rest up, so 440.1 is back at channel 1.
    PressKey(Qt::Key_Delete, Qt::ControlModifier); // delete and shift up
    EXPECT_EQ(rx(1), QStringLiteral("440.10000"));

    selectRows(1, 1);
    Table->RunChannelCommand(TChannelCommand::Sort);
    EXPECT_EQ(rx(2), QStringLiteral("440.20000")) << "one channel selected sorts the whole table";

    selectRows(1, 1);
    // Delete without Ctrl only clears the channel and moves nothing.
    PressKey(Qt::Key_Delete);
    EXPECT_TRUE(rx(1).isEmpty());
    EXPECT_EQ(ChannelBytes(1), QByteArray(16, char(0xFF)));

    // Five steps: move, insert, delete and shift up, sort, and clear. The refused insert added
    // none, so five undos reach the start.
    EXPECT_EQ(Document().History().count(), 5);
    for (int i = 0; i < 5; ++i) {
        Document().History().undo();
    }
    EXPECT_EQ(ALL.RadioImage, start);
    EXPECT_FALSE(Document().History().canUndo());
}

// A cell range: Delete (and Cut) clear only frequencies and tones; Copy gives the texts as
// tab-separated rows.
TEST_F(ChInfoTest, CellRangesClearWhatMayBeEmptyAndCopyTheirTexts) {
    SetChannelBytes(1, Hex("00506244 00506244 7006 7006 FB FFFFFF"));
    SetChannelBytes(2, Hex("00606244 00606244 FFFF 2380 FB FFFFFF"));
    Open();
    // The range covers TxFreq, RxTone, TxTone and Power for channels 1 and 2. That gives four
    // tab-separated texts per row, each row ending in a newline.
    Grid->selectionModel()->select(QItemSelection(Cell(1, ChCol::TxFreq), Cell(2, ChCol::Power)),
                                   QItemSelectionModel::ClearAndSelect);
    Grid->setFocus();
    PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("446.25000\t67.0\t67.0\tHigh\n446.26000\tNone\tD023N\tHigh\n"));
    // Delete clears the transmit frequency and both tones in one step, while the receive
    // frequency, outside the range, and the power stay.
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(ChannelBytes(1), Hex("00506244 FFFFFFFF FFFF FFFF FB FFFFFF")) << "power stays";
    EXPECT_EQ(ChannelBytes(2), Hex("00606244 FFFFFFFF FFFF FFFF FB FFFFFF"));
    EXPECT_EQ(Document().History().count(), 1);
}

// Cells that need a look are coloured and say why.
TEST_F(ChInfoTest, CellsThatNeedALookSayWhy) {
    SelectBand("400 - 470MHz");
    SetChannelBytes(1, Hex("00006048 00006048 FFFF FFFF FB FFFFFF")); // 480: outside the band
    SetChannelBytes(2, Hex("00006044 00000046 FFFF FFFF FB FFFFFF")); // TX 460: 14 MHz away
    SetChannelBytes(3, Hex("00506244 00506244 7006 7006 FB FFFFFF")); // twice, with channel 4
    SetChannelBytes(4, Hex("00506244 00506244 7006 7006 FB FFFFFF"));
    SetChannelBytes(5, Hex("00506244 00506244 7006 2380 FB FFFFFF")); // other tones: no look
    Open();
    auto tip = [this](int channel, int column) {
        return Model->data(Cell(channel, column), Qt::ToolTipRole).toString();
    };
    // The outside-band text takes the band's name as its argument.
    EXPECT_EQ(tip(1, ChCol::RxFreq), LangText("LookOutsideBand").arg(QStringLiteral("400 - 470MHz")));
    EXPECT_TRUE(tip(2, ChCol::RxFreq).isEmpty());
    EXPECT_EQ(tip(2, ChCol::TxFreq), LangText("LookFarShift"));
    // Each of the twin channels names the other one.
    EXPECT_EQ(tip(3, ChCol::RxFreq), LangText("LookTwice").arg(4));
    EXPECT_EQ(tip(4, ChCol::RxFreq), LangText("LookTwice").arg(3));
    EXPECT_TRUE(tip(5, ChCol::RxFreq).isEmpty());
    EXPECT_TRUE(Model->data(Cell(1, ChCol::RxFreq), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(Model->data(Cell(5, ChCol::RxFreq), Qt::BackgroundRole).isValid());

    // Channel 5 becoming the same as 3 and 4 changes their looks too: the view must hear of it.
    QSignalSpy changed(Model, &QAbstractItemModel::dataChanged);
    // Edit applies the lambda to the image as one undo step, and returning true keeps the change.
    Document().Edit(QStringLiteral("Channel 5"), [](TRadioImage& image) {
        image[std::size_t(ChannelOffset(5) + 10)] = 0x70; // the tones of channels 3 and 4
        image[std::size_t(ChannelOffset(5) + 11)] = 0x06;
        return true;
    });
    // Channel 5 now matches channels 3 and 4, and it names channel 3.
    ASSERT_EQ(tip(5, ChCol::RxFreq), LangText("LookTwice").arg(3));
    // Rows are zero-based, so row 2 is channel 3. Some dataChanged range must cover that row and
    // the receive frequency column.
    const bool toldOfChannel3 = std::any_of(changed.begin(), changed.end(), [](const QList<QVariant>& args) {
        const auto from = args.at(0).toModelIndex();
        const auto to = args.at(1).toModelIndex();
        return from.row() <= 2 && to.row() >= 2 && from.column() <= ChCol::RxFreq &&
               to.column() >= ChCol::RxFreq;
    });
    EXPECT_TRUE(toldOfChannel3);
}

// Fill frequencies from its dialog: a 16-channel ladder from 446.00625 MHz in 12.5 kHz steps.
TEST_F(ChInfoTest, FillFrequenciesMakesALadder) {
    Open();
    Grid->setFocus();
    // Ctrl+A selects the whole table, so the fill covers all sixteen channels.
    PressKey(Qt::Key_A, Qt::ControlModifier);
    // The callback fills in the dialog that Fill opens. It sets the start to 446.00625 and takes
    // step item 2, which reads 12.50.
    OnNextModal([](QWidget* modal) {
        Find<QLineEdit>(modal, "eStart")->setText(QStringLiteral("446.00625"));
        Find<QComboBox>(modal, "cbStep")->setCurrentIndex(2);
        EXPECT_EQ(Find<QComboBox>(modal, "cbStep")->currentText(), QStringLiteral("12.50"));
        static_cast<QDialog*>(modal)->accept();
    });
    ASSERT_TRUE(Table->RunChannelCommand(TChannelCommand::Fill));
    EXPECT_EQ(Model->Text(0, ChCol::RxFreq), QStringLiteral("446.00625"));
    // The sixteenth channel is 446.00625 + 15 × 0.0125 = 446.19375.
    EXPECT_EQ(Model->Text(15, ChCol::RxFreq), QStringLiteral("446.19375"));
    EXPECT_EQ(Model->Text(15, ChCol::Power), QStringLiteral("High")) << "new channels as typing makes them";
    EXPECT_EQ(Document().History().count(), 1);
    EXPECT_TRUE(Prompter.Messages.isEmpty()) << "nothing to warn of";

    // A ladder past the model's range changes nothing and says so, once.
    OnNextModal([](QWidget* modal) {
        // From 649.9, the same 12.5 kHz ladder leaves the model's range, so Fill returns false,
        // keeps the first ladder and shows one message.
        Find<QLineEdit>(modal, "eStart")->setText(QStringLiteral("649.9"));
        static_cast<QDialog*>(modal)->accept();
    });
    EXPECT_FALSE(Table->RunChannelCommand(TChannelCommand::Fill));
    EXPECT_EQ(Model->Text(0, ChCol::RxFreq), QStringLiteral("446.00625"));
    EXPECT_EQ(Prompter.Messages.size(), 1);
}

// The clipboard by keyboard: whole channels go out as this program's CSV columns, tab-separated,
// with the header in English, and come back in where the table's current row is.
TEST_F(ChInfoTest, CopyAndPasteChannelsByKeyboard) {
    // Options 0xF3 have bit 3 clear, which is shown as Low in the copied row.
    SetChannelBytes(1, Hex("25066044 25066044 7006 2380 F3 FFFFFF"));
    SetChannelBytes(2, Hex("00006144 FFFFFFFF FFFF FFFF FF FFFFFF"));
    Open();
    Table->SelectChannels({1, 2});
    Grid->setFocus();
    PressKey(Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    // The first line is the header, and the second is channel 1 with its number first.
    EXPECT_EQ(copied.section(u'\n', 0, 0), QuellorCsvHeader().join(u'\t'));
    EXPECT_EQ(copied.section(u'\n', 1, 1),
              QStringLiteral("1\t446.00625\t446.00625\t67.0\tD023N\tLow\tWide\tNo\tNo\tNo\tNo"));

    // Pasting at channel 9 writes the two copied channels into 9 and 10 as one step.
    Grid->setCurrentIndex(Cell(9, ChCol::RxFreq));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ChannelBytes(9), ChannelBytes(1));
    // Channel 10 is compared only on its first 13 bytes.
    EXPECT_EQ(ChannelBytes(10).left(13), ChannelBytes(2).left(13));
    EXPECT_EQ(Document().History().count(), 1) << "a paste is one step";

    // Past the end: nothing changes, and the user is told.
    Grid->setCurrentIndex(Cell(16, ChCol::RxFreq));
    const TRadioImage before = ALL.RadioImage;
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ALL.RadioImage, before);
    EXPECT_EQ(Prompter.Texts().value(0), LangText("PastePastEnd").arg(2).arg(16));

    // Cut clears the channels it copies.
    Table->SelectChannels({9});
    // Cut copies channel 9 to the clipboard and clears it.
    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(HoldsChannel(ALL.RadioImage, 9));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("446.00625")));
}

TEST_F(ChInfoTest, PastedTextGoesThroughTheChecksOfTyping) {
    for (int c = 1; c <= 8; ++c) {
        SetChannelBytes(c, Hex("00006044 00006044 FFFF FFFF FB FFFFFF"));
    }
    Open();
    // Moves the current cell without touching the selection, clears old messages, and returns
    // whether the paste command succeeded.
    auto paste = [this](const QString& text, int channel, int column) {
        QGuiApplication::clipboard()->setText(text);
        Grid->selectionModel()->setCurrentIndex(Cell(channel, column), QItemSelectionModel::NoUpdate);
        Prompter.Messages.clear();
        return Table->RunChannelCommand(TChannelCommand::Paste);
    };
    // One value onto the cells of eight channels in one column.
    Grid->selectionModel()->select(QItemSelection(Cell(1, ChCol::Power), Cell(8, ChCol::Power)),
                                   QItemSelectionModel::ClearAndSelect);
    // A single value with a one-column selection of eight cells goes into every one of them.
    ASSERT_TRUE(paste(QStringLiteral("Low"), 1, ChCol::Power));
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(Model->Text(c - 1, ChCol::Power), QStringLiteral("Low")) << c;
    }
    Grid->clearSelection();

    // A spreadsheet's rows without header, and CHIRP's rows.
    ASSERT_TRUE(
        paste(QStringLiteral("7\t446.1\t\tNone\tNone\tHigh\tNarrow\tYes\tNo\tNo\tNo\n"), 12, ChCol::RxFreq));
    // The row's leading 7 does not decide where it goes: it lands at channel 12, the current row.
    EXPECT_EQ(Model->Text(11, ChCol::RxFreq), QStringLiteral("446.10000")) << "placed at the current row";
    EXPECT_EQ(Model->Text(11, ChCol::Width), QStringLiteral("Narrow"));
    // CHIRP rows with their header line and CRLF endings are read as well, and the receive tone
    // 88.5 arrives in channel 13.
    ASSERT_TRUE(paste(CsvLine(ChirpCsvHeader()) +
                          QStringLiteral("\r\n1,,446.5,,,TSQL,88.5,88.5,023,NN,023,,NFM,,,Low\r\n"),
                      13, ChCol::RxFreq));
    EXPECT_EQ(Model->Text(12, ChCol::RxTone), QStringLiteral("88.5"));

    // Several values off the raster or the band: one summary.
    ASSERT_TRUE(paste(QStringLiteral("446.0071\n480\n"), 1, ChCol::RxFreq));
    // Two lines, one snapped down to the raster and one outside the band, give a single summary
    // message.
    EXPECT_EQ(Prompter.Messages.size(), 1);
    // The first line's 446.0071 is stored as 446.00500 in channel 1.
    EXPECT_EQ(Model->Text(0, ChCol::RxFreq), QStringLiteral("446.00500"));

    // Bad values: the message names the row and the column, and nothing changes.
    const TRadioImage before = ALL.RadioImage;
    const qsizetype steps = Document().History().count();
    const struct {
        const char* Text;
        int Column;
        QString Row;
        const char* Names;
    } bad[] = {
        {"446.1\nhello\n", ChCol::RxFreq, LangText("ChannelLine").arg(3).arg(QString()), "RX Frequency"},
        {"446.1\n700\n", ChCol::TxFreq, LangText("ChannelLine").arg(3).arg(QString()), "TX Frequency"},
        {"Medium", ChCol::Power, LangText("ChannelLine").arg(2).arg(QString()), "Medium"},
        {"1\t446.1\t\tNone\tNone\tHuge\tWide\tYes\tNo\tNo\tNo\n", ChCol::RxFreq,
         LangText("PasteRow").arg(QStringLiteral("1"), QString()), "TX Power"},
    };
    // Each bad text is pasted at channel 2, so a bad second line is channel 3. "Medium" names
    // channel 2, and the header-less row is named by PasteRow with the TX Power column.
    for (const auto& b : bad) {
        EXPECT_FALSE(paste(QLatin1String(b.Text), 2, b.Column)) << b.Text;
        ASSERT_EQ(Prompter.Messages.size(), 1) << b.Text;
        const QString message = Prompter.Messages[0].Text;
        EXPECT_TRUE(message.startsWith(b.Row)) << "names the row: " << qPrintable(message);
        EXPECT_TRUE(message.contains(QLatin1String(b.Names))) << "and the column: " << qPrintable(message);
        EXPECT_EQ(ALL.RadioImage, before) << b.Text;
    }
    // No failed paste adds an undo step.
    EXPECT_EQ(Document().History().count(), steps);
}

} // namespace
