// The main window: first show, the command dispatcher, the tree, child windows kept in step,
// the file commands' captions, the close questions and the settings written at exit.
#include "appfixture.h"
#include "guitest.h"
#include "scriptedprompter.h"
#include "windowtest.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/inifile.h"
#include "app/core/language.h"
#include "app/help.h"
#include "app/mainwindow.h"
#include "editors/binfoedit.h"
#include "editors/channeltable.h"
#include "editors/chinfo.h"
#include "editors/freqreporter.h"
#include "editors/functionsettings.h"
#include "editors/languagedialog.h"
#include "editors/radioinfo.h"

#include "model/channel.h"
#include "model/codecs.h"
#include "model/image.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// Each test starts with the shipped settings and both language files copied into the fixture
// folder, and the globals loaded from there. The main window is built only by Open, so a test can
// rewrite settings or set globals before the window first shows.
class MainWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        for (const char* file : {"SysInfo.Ini", "English.Ini", "Chinese.Ini"}) {
            WriteAppFile(QLatin1String(file), ReadFileBytes(SourceDataDir() + QLatin1String(file)));
        }
        // The folder is passed with a trailing separator. Tests that rewrite SysInfo.Ini call this
        // again themselves, because the copy made above has already been read here.
        fMaindb.DataModuleCreate(Dir.path() + u'/');
    }
    // The window is destroyed and pending events are run, so deferred deletions of its children
    // finish before the next test.
    void TearDown() override {
        Frame.reset();
        ProcessEvents();
    }

    // The default empty port means no override. The fixed 1280x800 size keeps child-window
    // placement repeatable, which tests such as "the edit window opens beside the table" rely on.
    // The window is shown active so simulated keys reach it.
    void Open(const QString& port = QString()) {
        Frame = std::make_unique<TfMainFrm>();
        Frame->SetPortOverride(port);
        Frame->resize(1280, 800);
        ShowActive(Frame.get());
    }
    // Creation order puts the first-opened child window at index 0. At start that is the channel
    // table.
    QList<QMdiSubWindow*> Frames() const {
        return Frame->ChildArea()->subWindowList(QMdiArea::CreationOrder);
    }
    TfChInfo* Table() const { return Frame->ChildWindow<TfChInfo>(); }
    // The title as the desktop shows it: the modified mark in place of "[*]".
    QString Title() const {
        // For example, "radio.dat[*]" becomes "radio.dat*" when the window is modified and
        // "radio.dat" when it is not.
        return QString(Frame->windowTitle())
            .replace(QStringLiteral("[*]"), Frame->isWindowModified() ? QStringLiteral("*") : QString());
    }
    TfBInfoEdit* Edit() const { return Frame->ChildWindow<TfBInfoEdit>(); }
    QTreeWidget* Tree() const { return Find<QTreeWidget>(Frame.get(), "cxNavTree"); }
    // The tree is laid out as root, then its second child (the channel list), then channels in
    // number order. Channel n is therefore child n-1; channel 16 is child(15).
    QTreeWidgetItem* ChannelNode(int channel) const {
        return Tree()->topLevelItem(0)->child(1)->child(channel - 1);
    }
    // Does the same lookup through model indexes, for the cell-clicking helpers. Channel 0 returns
    // the root node itself.
    QModelIndex NodeIndex(int channel) const {
        QAbstractItemModel* m = Tree()->model();
        const QModelIndex root = m->index(0, 0);
        return channel == 0 ? root : m->index(channel - 1, 0, m->index(1, 0, root));
    }
    // The status bar's labels are named MainBarPanel0 to MainBarPanel5, so panel n is found by
    // name.
    QString Panel(int n) const {
        return Find<QLabel>(Frame.get(), qPrintable(QStringLiteral("MainBarPanel%1").arg(n)))->text();
    }
    // Reads the file on disk, so it sees only what the program has written, for example at close.
    // A key that is absent reads as an empty string.
    QString Setting(const char* key) const {
        return IniFile(AppPath(QStringLiteral("SysInfo.Ini")))
            .ReadString(QStringLiteral("SysInfo"), QLatin1String(key), QString());
    }
    // Types a receive frequency into the table's row of a channel.
    void TypeInTable(int channel, const QString& text) {
        // The grid gets the focus and the channel's receive cell becomes current, then the text is
        // typed. This leaves an entry in progress; callers press Return or run a command to see
        // whether it is stored.
        TChannelGrid* grid = Table()->Grid();
        // A modal dialog that closed leaves no active window on the offscreen platform.
        QApplication::setActiveWindow(Frame.get());
        grid->setFocus();
        grid->setCurrentIndex(Table()->Model()->index(channel - 1, ChCol::RxFreq));
        TypeText(text);
    }

    // Stands in for message boxes and file dialogs. Tests queue its answers and file names before
    // a command, then read back the messages, errors and save-dialog count it recorded.
    TScriptedPrompter Prompter;
    std::unique_ptr<TfMainFrm> Frame;
};

// The data are marked modified before the window opens. The first show is expected to clear that
// flag and the file name, select the default model and band, and open the channel table as the
// only child window.
TEST_F(MainWindowTest, FirstShowCompletesTheStart) {
    SetModified(true);
    Open();
    EXPECT_EQ(Title(), LangText("Untitled"));
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(UHF)"));
    EXPECT_EQ(ALL.BandText, QStringLiteral("450 - 470MHz"));
    EXPECT_EQ(ALL.BandLow, 450.0);
    EXPECT_EQ(ALL.BandHigh, 470.0);
    EXPECT_FALSE(ALL.Modified);
    EXPECT_TRUE(Document().DataFileName().isEmpty());
    ASSERT_NE(Table(), nullptr) << "the channel table opens at start";
    EXPECT_EQ(Frames().size(), 1);
    // The first child window is expected at a fixed offset of (20, 20) inside the area.
    EXPECT_EQ(Frames()[0]->pos(), QPoint(20, 20));
    EXPECT_EQ(Frames()[0]->windowTitle(), QStringLiteral("Channel Information"));

    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Quellor"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Radio Information"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Channel Information"));
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("Function"));
    // Sixteen channel nodes are expected. Node texts use the exact spacing "No. -  16", with two
    // spaces after the dash.
    EXPECT_EQ(root->child(1)->childCount(), 16);
    EXPECT_EQ(ChannelNode(16)->text(0), QStringLiteral("No. -  16"));
    EXPECT_TRUE(root->isExpanded() && root->child(1)->isExpanded());
    EXPECT_EQ(Tree()->currentItem(), root);

    EXPECT_EQ(Panel(0), QString());
    // Panel 1 holds today's date as yyyy/MM/dd. For panel 2 only the length of eight characters is
    // fixed.
    EXPECT_EQ(Panel(1), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(Panel(2).size(), 8);
    EXPECT_EQ(Panel(3), QStringLiteral("Port: ") + ALL.PortName);
    EXPECT_EQ(Panel(4), QStringLiteral("Quellor(UHF)"));
    EXPECT_EQ(Panel(5), QStringLiteral("450 - 470MHz"));
    EXPECT_EQ(Find<QLabel>(Frame.get(), "stModel")->text(), QStringLiteral("Quellor(UHF)"));
}

// Setup > "Log serial traffic" is the TraceSerial setting; Program > "Backups..." lists the backups.
TEST_F(MainWindowTest, TheSafeTransfersMenuItems) {
    // The settings are rewritten with TraceSerial=1 and reloaded, because SetUp already read the
    // shipped file that lacks it.
    WriteAppFile(QStringLiteral("SysInfo.Ini"), "[SysInfo]\nTraceSerial=1\nLanguage=English|Chinese\n");
    fMaindb.DataModuleCreate(Dir.path() + u'/');
    Open();
    auto* trace = Find<QAction>(Frame.get(), "nTrace");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->text(), QStringLiteral("&Log Serial Traffic"));
    EXPECT_TRUE(trace->isChecked());
    // Triggering the checked action clears the global at once. The file is only expected to read
    // "0" after the window has closed.
    trace->trigger();
    EXPECT_FALSE(ALL.TraceSerial);
    auto* backups = Find<QAction>(Frame.get(), "nBackups");
    ASSERT_NE(backups, nullptr);
    bool shown = false;
    // The handler runs when the next modal dialog shows. Closing it lets trigger() return, and the
    // flag records whether the dialog was the backups window.
    OnNextModal([&](QWidget* modal) {
        shown = modal->objectName() == QLatin1String("fBackups");
        modal->close();
    });
    backups->trigger();
    EXPECT_TRUE(shown);
    // Yes answers the exit question, so close goes ahead and the settings are written.
    Prompter.Answers = {Msg::Yes};
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(Setting("TraceSerial"), QStringLiteral("0"));
}

TEST_F(MainWindowTest, MenuShortcutsAreExactlyThese) {
    Open();
    // Pairs of action name and expected shortcut; an empty string means no shortcut (E1). Ctrl+X,
    // Ctrl+A and Ctrl+V each appear twice, once for a File action and once for an editing action.
    // The next test shows which one acts, depending on the focus.
    const std::pair<const char*, const char*> shortcuts[] = {
        {"N1", "Ctrl+N"},   {"O1", "Ctrl+O"},    {"S2", "Ctrl+S"},      {"A1", "Ctrl+A"},
        {"P2", "Ctrl+P"},   {"V2", "Ctrl+V"},    {"nExit", "Ctrl+X"},   {"R1", "Ctrl+R"},
        {"W2", "Ctrl+W"},   {"E1", ""},          {"nUndo", "Ctrl+Z"},   {"nRedo", "Ctrl+Y"},
        {"nCut", "Ctrl+X"}, {"nCopy", "Ctrl+C"}, {"nPaste", "Ctrl+V"},  {"nSelectAll", "Ctrl+A"},
        {"nDelete", "Del"}, {"nInsert", "Ins"},  {"nHelpTopics", "F1"},
    };
    for (const auto& [name, keys] : shortcuts) {
        EXPECT_EQ(Find<QAction>(Frame.get(), name)->shortcut(), QKeySequence(QLatin1String(keys))) << name;
    }
    // These actions must exist but stay hidden, while the ones below stay visible. Find is assumed
    // to return non-null here.
    for (const char* hidden : {"E2", "P0", "E10", "E11", "T1", "ToolButton3", "nWindow"}) {
        EXPECT_FALSE(Find<QAction>(Frame.get(), hidden)->isVisible()) << hidden;
    }
    for (const char* shown :
         {"tbNew", "tbOpen", "tbSave", "tbPrint", "tbRead", "tbWrite", "tbHelp", "E12", "RI0"}) {
        EXPECT_TRUE(Find<QAction>(Frame.get(), shown)->isVisible()) << shown;
    }
}

// While the channel table has the focus, the editing keys act on its channels; elsewhere the File
// menu keeps its traditional Ctrl+A (Save As), Ctrl+V (Print Preview) and Ctrl+X (Exit).
TEST_F(MainWindowTest, EditingKeysBelongToTheTableTheFileMenuKeepsTheRest) {
    // Storing a value first gives the cut something to remove, so its effect can be observed.
    Open();
    TypeInTable(1, QStringLiteral("446"));
    PressKey(Qt::Key_Return);
    Table()->Grid()->setFocus();
    // With the table focused, Ctrl+A must not reach Save As (no save dialog) and must select all
    // 16 channels.
    PressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Prompter.SaveDialogs, 0) << "Ctrl+A in the table selects all";
    EXPECT_EQ(Table()->SelectedChannels().size(), 16);
    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Frame->isVisible()) << "Ctrl+X in the table cuts, it does not exit";
    EXPECT_TRUE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty()) << "the channels were cut";
    // A file name is set so that New's clearing of it is observable.
    Document().MarkSaved(AppPath(QStringLiteral("old.dat")));
    PressKey(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Document().DataFileName().isEmpty()) << "Ctrl+N is New from the table too";

    // In an entry the editing keys stay the entry's.
    TypeInTable(2, QStringLiteral("446"));
    // Inside the open entry, Ctrl+A stays with the line edit, so still no save dialog appears.
    // Escape then drops the entry.
    PressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Prompter.SaveDialogs, 0);
    PressKey(Qt::Key_Escape);

    // Outside the table the File menu's keys hold.
    Tree()->setFocus();
    PressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Prompter.SaveDialogs, 1) << "Ctrl+A is Save As";
}

// T4 toggles the tree panel, the TreeHide button hides it, nCool unchecks and hides the toolbar,
// and nBar toggles the status bar.
TEST_F(MainWindowTest, ViewCommandsShowAndHideTheBars) {
    Open();
    auto* tree = Find<QWidget>(Frame.get(), "pTree");
    Find<QAction>(Frame.get(), "T4")->trigger();
    EXPECT_FALSE(tree->isVisible());
    Find<QAction>(Frame.get(), "T4")->trigger();
    EXPECT_TRUE(tree->isVisible());
    QTest::mouseClick(Find<QWidget>(Frame.get(), "TreeHide"), Qt::LeftButton);
    EXPECT_FALSE(tree->isVisible());
    Find<QAction>(Frame.get(), "nCool")->trigger();
    EXPECT_FALSE(Find<QAction>(Frame.get(), "nCool")->isChecked());
    EXPECT_FALSE(Find<QWidget>(Frame.get(), "tbar")->isVisible());
    Find<QAction>(Frame.get(), "nBar")->trigger();
    EXPECT_FALSE(Find<QWidget>(Frame.get(), "MainBar")->isVisible());
    Find<QAction>(Frame.get(), "nBar")->trigger();
    EXPECT_TRUE(Find<QWidget>(Frame.get(), "MainBar")->isVisible());
}

// Each case pairs a command tag with what it is expected to open: nothing, a modal dialog, or a
// second child window. Before every command an entry is left open in the table, and the command
// must store it first.
TEST_F(MainWindowTest, EveryCommandFirstEndsTheTablesEntry) {
    enum Kind { Nothing, Modal, Child };
    const struct {
        int Tag;
        Kind What;
    } cases[] = {
        {-1, Nothing}, {0, Nothing},  {6, Nothing},  {13, Nothing}, {17, Nothing}, {22, Nothing},
        {23, Nothing}, {26, Nothing}, {27, Nothing}, {28, Nothing}, {36, Nothing}, {38, Nothing},
        {7, Modal},    {8, Modal},    {9, Modal},    {18, Modal},   {19, Modal},   {20, Modal},
        {21, Modal},   {24, Modal},   {25, Modal},   {11, Child},   {12, Child},   {37, Child},
    };
    Open();
    int channel = 0;
    for (const auto& c : cases) {
        // The channel cycles 1, 2, ... 16, 1: 0%16+1 = 1 and 16%16+1 = 1. The typed text is
        // "46d.5" with d = channel % 10; for example, channel 12 types "462.5".
        channel = channel % 16 + 1;
        const QString typed = QStringLiteral("46%1.5").arg(channel % 10);
        TypeInTable(channel, typed);
        // Precondition: an editor widget sits on the current cell, meaning an entry is in
        // progress.
        ASSERT_NE(Table()->Grid()->indexWidget(Table()->Grid()->currentIndex()), nullptr) << c.Tag;
        QString storedWhenOpened;
        if (c.What == Modal) {
            // The dialog sees the stored entry; closing it changes nothing.
            OnNextModal([&](QWidget* modal) {
                // Read while the dialog is still open. This proves the entry was stored before the
                // dialog appeared, not after it closed.
                storedWhenOpened = Table()->Model()->Text(channel - 1, ChCol::RxFreq);
                modal->close();
            });
        }
        Frame->RunCommand(c.Tag);
        ProcessEvents();
        EXPECT_EQ(Table()->Grid()->indexWidget(Table()->Grid()->currentIndex()), nullptr) << c.Tag;
        // The expected text is the typed string parsed and re-formatted; for example, "463.5" is
        // compared with FreqText(463.5).
        EXPECT_EQ(Table()->Model()->Text(channel - 1, ChCol::RxFreq), FreqText(ParseDecimal(typed).value()))
            << "tag " << c.Tag << ": the entry is stored";
        if (c.What == Modal) {
            EXPECT_EQ(storedWhenOpened, FreqText(ParseDecimal(typed).value())) << c.Tag;
        }
        // A child command adds a second frame. It is closed and events are run so the next case
        // again starts with the table alone.
        EXPECT_EQ(Frames().size(), c.What == Child ? 2 : 1) << c.Tag;
        if (c.What == Child) {
            Frames().last()->close();
            ProcessEvents();
        }
        if (c.What == Nothing) {
            // Commands that open nothing must also show no message.
            EXPECT_TRUE(Prompter.Messages.isEmpty()) << c.Tag;
        }
    }
}

// Print and Print Preview take the rows of the open table, after its entry in progress is stored.
TEST_F(MainWindowTest, PrintAndPreviewReportTheOpenTable) {
    Open();
    TfChInfo* table = Table();
    TypeInTable(2, QStringLiteral("462.5"));
    QString dialog;
    OnNextModal([&](QWidget* modal) {
        // The dialog's class name tells which dialog came up. Rejecting it cancels the print.
        dialog = QString::fromLatin1(modal->metaObject()->className());
        qobject_cast<QDialog*>(modal)->reject();
    });
    Frame->RunCommand(7);
    EXPECT_EQ(dialog, "QPrintDialog");
    // The print command fills the report tables. They are copied here so the preview run can be
    // compared against them.
    const TItemTable rows = fMaindb.myAdo;
    const auto channelTwo = std::find_if(rows.begin(), rows.end(), [](const TItemRecord& r) {
        // The first row of type 8 whose field name ends in "2" is taken as channel 2's. The row
        // after it carries the value.
        return r.TypeID == 8 && r.AField.endsWith(QLatin1String("2"));
    });
    ASSERT_NE(channelTwo, rows.end()) << "the typed channel is in the report";
    EXPECT_EQ((channelTwo + 1)->AValue, FreqText(462.5));
    EXPECT_EQ(fMaindb.myMain.size(), 1);

    int pages = 0;
    OnNextModal([&](QWidget* modal) {
        dialog = QString::fromLatin1(modal->metaObject()->className());
        // Pending events are processed before the preview's page count is read.
        ProcessEvents(50);
        pages = modal->findChild<QPrintPreviewWidget*>()->pageCount();
        qobject_cast<QDialog*>(modal)->reject();
    });
    Frame->RunCommand(8);
    EXPECT_EQ(dialog, "QPrintPreviewDialog");
    EXPECT_EQ(pages, 2);
    // The same row count after the preview shows the report tables were rebuilt rather than
    // appended to.
    EXPECT_EQ(fMaindb.myAdo.size(), rows.size()) << "the tables are refilled, not added to";
    EXPECT_EQ(Table(), table) << "the open table served the report and stays";
    EXPECT_EQ(Frames().size(), 1) << "windows made for the report are gone";
    EXPECT_TRUE(Prompter.Messages.isEmpty());
}

// Command 5 with a table open must bring that same table forward. Command 10 opens the edit window
// on ALL.CurrentChannel, and command 33 closes every child window.
TEST_F(MainWindowTest, ChildWindowsOpenOnceAndCloseAll) {
    Open();
    TfChInfo* table = Table();
    Frame->RunCommand(5);
    EXPECT_EQ(Table(), table) << "an open table is brought forward, not opened again";
    ALL.CurrentChannel = 3;
    Frame->RunCommand(10);
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Find<QSpinBox>(Edit(), "sexd")->value(), 3);
    // At the fixed 1280x800 size there is room for the edit window beside the table, so the two
    // frames must not overlap.
    EXPECT_FALSE(Frames()[0]->geometry().intersects(Frames()[1]->geometry()))
        << "the edit window opens beside the table when there is room";
    TfBInfoEdit* edit = Edit();
    // Minimizing and repeating command 10 must reuse the window, restore it, and reload it with
    // the new current channel, 4.
    Frames()[1]->showMinimized();
    ALL.CurrentChannel = 4;
    Frame->RunCommand(10);
    EXPECT_EQ(Edit(), edit);
    EXPECT_FALSE(Frames()[1]->isMinimized()) << "a minimized window is restored";
    EXPECT_EQ(Find<QSpinBox>(Edit(), "sexd")->value(), 4) << "and loads the current channel";

    Frame->RunCommand(33);
    // ChildWindow finds nothing immediately after command 33, but the area's list empties only
    // after pending events run.
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(Edit(), nullptr);
    ProcessEvents();
    EXPECT_TRUE(Frames().isEmpty());
    Frame->RunCommand(5);
    EXPECT_NE(Table(), nullptr);
}

// Works with two frames, the table and the edit window. 31 places them side by side at y 0, 30
// stacks them at x 0, and 29 leaves them at different positions. With one frame minimized, 32 puts
// that frame at the left, level with the viewport's bottom edge.
TEST_F(MainWindowTest, WindowArrangements) {
    Open();
    Frame->RunCommand(10);
    // The viewport rectangle is taken once and used as the reference for the bottom edge after
    // command 32.
    const QRect area = Frame->ChildArea()->viewport()->rect();
    Frame->RunCommand(31); // side by side
    EXPECT_EQ(Frames()[0]->y(), 0);
    EXPECT_EQ(Frames()[1]->y(), 0);
    EXPECT_LT(Frames()[0]->x(), Frames()[1]->x());
    Frame->RunCommand(30); // one above the other
    EXPECT_EQ(Frames()[0]->x(), 0);
    EXPECT_EQ(Frames()[1]->x(), 0);
    EXPECT_LT(Frames()[0]->y(), Frames()[1]->y());
    Frame->RunCommand(29);
    EXPECT_NE(Frames()[0]->pos(), Frames()[1]->pos());
    Frames()[0]->showMinimized();
    Frame->RunCommand(32);
    EXPECT_EQ(Frames()[0]->geometry().bottom(), area.bottom());
    EXPECT_EQ(Frames()[0]->x(), 0);
}

// Each case sets the interface language, which manuals exist, and which manual should be shown. A
// Chinese interface falls back to the English manual; a null Shown means none is found and the
// window names the folder it searched.
TEST_F(MainWindowTest, HelpShowsTheManualOfTheInterfaceLanguageOrTheEnglishOne) {
    struct TCase {
        const char* Language;
        int Index;
        QStringList Manuals; // the manuals shipped
        const char* Shown;   // null: none, the window says where it looked
    };
    const TCase cases[] = {
        {"English", 0, {"English"}, "English"},
        {"Chinese", 1, {"English", "Chinese"}, "Chinese"},
        {"Chinese", 1, {"English"}, "English"},
        {"English", 0, {"Chinese"}, nullptr},
        {"Chinese", 1, {}, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Language) + " with " + c.Manuals.join(u' ').toStdString());
        // The manual folder is rebuilt per case so files from an earlier case cannot be found.
        QDir(AppPath(QStringLiteral("manual"))).removeRecursively();
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("manual")));
        for (const QString& language : c.Manuals) {
            // Each manual has headings "#", "##", "###" and "##". The topics expected are First,
            // Inside and Second, so the single top heading is not listed as a topic.
            WriteAppFile(QStringLiteral("manual/%1.md").arg(language),
                         QStringLiteral("# %1\n\n## First\n\nThe %1 manual.\n\n### Inside\n\n## Second\n")
                             .arg(language)
                             .toUtf8());
        }
        // The globals are set before Open, and command 34 shows help for whatever language they
        // name.
        ALL.LanguageName = QLatin1String(c.Language);
        ALL.LanguageIndex = c.Index;
        Open();
        Frame->RunCommand(34);
        auto* help = Frame->findChild<TfHelp*>();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->isWindow());
        EXPECT_EQ(help->windowModality(), Qt::NonModal);
        const QString text = help->brManual->toPlainText();
        if (c.Shown) {
            EXPECT_EQ(help->ManualFile(),
                      AppPath(QStringLiteral("manual/%1.md").arg(QLatin1String(c.Shown))));
            EXPECT_TRUE(text.contains(QStringLiteral("The %1 manual.").arg(QLatin1String(c.Shown))))
                << qPrintable(text);
            EXPECT_EQ(help->Topics(), QStringList({"First", "Inside", "Second"}));
        } else {
            EXPECT_TRUE(help->ManualFile().isEmpty());
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(AppPath(QStringLiteral("manual")))))
                << qPrintable(text);
            EXPECT_TRUE(help->Topics().isEmpty());
        }
        EXPECT_TRUE(Prompter.Messages.isEmpty());
        // The window, and with it the help window, is destroyed per case, so each case builds help
        // afresh.
        Frame.reset();
        ProcessEvents();
    }
}

// F1 anywhere in the main window and the toolbar's button show the one help window; it stays open
// while the user works on, and follows a change of language.
TEST_F(MainWindowTest, HelpOpensFromF1AndTheToolbarAndStaysBesideTheWork) {
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("manual")));
    WriteAppFile(QStringLiteral("manual/English.md"), "# Manual\n\n## Reading\n\nRead the radio.\n");
    WriteAppFile(QStringLiteral("manual/Chinese.md"), "# 手册\n\n## 读取\n");
    Open();
    // The entry is stored with Return and the grid refocused, so F1 comes from the table and not
    // from an editor.
    TypeInTable(1, QStringLiteral("446"));
    PressKey(Qt::Key_Return);
    Table()->Grid()->setFocus();
    PressKey(Qt::Key_F1);
    auto* help = Frame->findChild<TfHelp*>();
    ASSERT_NE(help, nullptr) << "F1 in the channel table";
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Quellor CPS Help"));
    // The close button only hides the window. The same pointer is used again below, so the window
    // must outlive being closed.
    help->btnClose->click();
    EXPECT_FALSE(help->isVisible());

    Frame->RunCommand(37);
    ASSERT_NE(Frame->ChildWindow<TfBFunSet>(), nullptr);
    // On the offscreen platform a focused child window gets no key events unless the main window
    // is made active first.
    QApplication::setActiveWindow(Frame.get());
    Frame->ChildWindow<TfBFunSet>()->setFocus();
    PressKey(Qt::Key_F1);
    EXPECT_TRUE(help->isVisible()) << "F1 in a child window";
    help->close();
    Find<QAction>(Frame.get(), "tbHelp")->trigger();
    EXPECT_TRUE(help->isVisible()) << "the toolbar's button";
    // F1, the toolbar and command 34 must all reach a single help window.
    EXPECT_EQ(Frame->findChildren<TfHelp*>().size(), 1) << "one help window";

    // Not modal: the main window's commands go on while the manual is open.
    Frame->RunCommand(11);
    // Command 11 opens a child window while help stays visible, showing help is not modal.
    EXPECT_NE(Frame->ChildWindow<TfInfoMsg>(), nullptr);
    EXPECT_TRUE(help->isVisible());

    // Shown again after a change of language, the window and the manual are the new language's,
    // and back in English the designed texts return.
    ALL.LanguageName = QStringLiteral("Chinese");
    ALL.LanguageIndex = 1;
    // LanguageChanged runs after the globals are set. Showing help again then picks the new
    // language's manual, title and button text, and back in English the designed texts return.
    LanguageChanged();
    Frame->RunCommand(34);
    EXPECT_EQ(help->ManualFile(), AppPath(QStringLiteral("manual/Chinese.md")));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Quellor 编程软件帮助"));
    EXPECT_EQ(help->btnClose->text(), QStringLiteral("关闭(&C)"));
    ALL.LanguageName = QStringLiteral("English");
    ALL.LanguageIndex = 0;
    LanguageChanged();
    Frame->RunCommand(34);
    EXPECT_EQ(help->ManualFile(), AppPath(QStringLiteral("manual/English.md")));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Quellor CPS Help"));
    EXPECT_EQ(help->btnClose->text(), QStringLiteral("&Close"));
}

TEST_F(MainWindowTest, AboutBoxTakesItsTextsFromTheLanguageFile) {
    Open();
    QString title, memo, first, version;
    // The about box is modal, so its texts are read in the hook before it is closed.
    OnNextModal([&](QWidget* about) {
        title = about->windowTitle();
        memo = Find<QPlainTextEdit>(about, "Memo1")->toPlainText();
        first = Find<QLabel>(about, "Label1")->text();
        version = Find<QLabel>(about, "Label8")->text();
        about->close();
    });
    Frame->RunCommand(35);
    EXPECT_EQ(title, QStringLiteral("Quellor"));
    EXPECT_EQ(first, QStringLiteral("Quellor CPS"));
    EXPECT_EQ(version, QStringLiteral("Version " QUELLOR_VERSION));
    // The memo is expected to hold four lines, the third of them empty.
    EXPECT_EQ(memo.split(u'\n').size(), 4);
    EXPECT_TRUE(memo.split(u'\n')[2].isEmpty());

    // The version in every language, and without a language file.
    for (const auto& [language, line] :
         {std::pair("Chinese", "版本 " QUELLOR_VERSION), std::pair("Missing", "Version " QUELLOR_VERSION)}) {
        // "Missing" names a language with no file. Its version line is expected in the English
        // wording.
        ALL.LanguageName = QLatin1String(language);
        OnNextModal([&](QWidget* about) {
            version = Find<QLabel>(about, "Label8")->text();
            about->close();
        });
        Frame->RunCommand(35);
        EXPECT_EQ(version, QString::fromUtf8(line)) << language;
    }
}

TEST_F(MainWindowTest, TreeDoubleClicks) {
    Open();
    // Channel 5 gets fixed raw bytes. A double-click on its node must make it current and open the
    // edit window showing 446.25000.
    SetChannelBytes(5, Hex("00506244 00506244 7006 2380 08 FFFFFF"));
    DoubleClickCell(Tree(), NodeIndex(5));
    EXPECT_EQ(ALL.CurrentChannel, 5);
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Find<QSpinBox>(Edit(), "sexd")->value(), 5);
    EXPECT_EQ(Find<QLineEdit>(Edit(), "eRx")->text(), QStringLiteral("446.25000"));

    // The root runs no command; the channel information node shows the table.
    Frame->RunCommand(33);
    ProcessEvents();
    DoubleClickCell(Tree(), NodeIndex(0));
    EXPECT_TRUE(Frames().isEmpty());
    EXPECT_EQ(ALL.CurrentChannel, 5);
    DoubleClickCell(Tree(), Tree()->model()->index(1, 0, NodeIndex(0)));
    EXPECT_NE(Table(), nullptr);

    // Enter on a node does what a double-click does.
    Tree()->setFocus();
    Tree()->setCurrentItem(ChannelNode(2));
    // Return on a focused node acts like a double-click: channel 2 becomes current and the edit
    // window follows.
    PressKey(Qt::Key_Return);
    EXPECT_EQ(ALL.CurrentChannel, 2);
    EXPECT_EQ(Find<QSpinBox>(Edit(), "sexd")->value(), 2);
}

// Keeps three views in step: the table, the edit window and the tree. Each change below names
// which views must follow and which must not.
TEST_F(MainWindowTest, TableEditWindowAndTreeStayInStep) {
    Open();
    ALL.CurrentChannel = 1;
    Frame->RunCommand(10);
    auto* eRx = Find<QLineEdit>(Edit(), "eRx");

    // An entry in the table reloads the edit window.
    TypeInTable(1, QStringLiteral("462.5625"));
    PressKey(Qt::Key_Return);
    // The edit window shows the stored value with five decimals, for example 462.5625 becomes
    // "462.56250".
    EXPECT_EQ(eRx->text(), QStringLiteral("462.56250"));

    // Choosing a cell of another channel moves the tree and the edit window.
    ClickCell(Table()->Grid(), Table()->Model()->index(2, ChCol::Power));
    EXPECT_EQ(ALL.CurrentChannel, 3);
    EXPECT_EQ(Tree()->currentItem(), ChannelNode(3));
    EXPECT_EQ(Find<QSpinBox>(Edit(), "sexd")->value(), 3);

    // Another channel in the edit window moves the tree, not the table.
    auto* number = Find<QSpinBox>(Edit(), "sexd");
    number->setFocus();
    // Changing the spin box moves the tree to channel 5 but leaves the table's current row at 2
    // (channel 3).
    number->setValue(5);
    EXPECT_EQ(Tree()->currentItem(), ChannelNode(5));
    EXPECT_EQ(Table()->Grid()->currentIndex().row(), 2);

    // An entry in the edit window redraws the table's row.
    eRx->setFocus();
    TypeText(QStringLiteral("455"));
    PressKey(Qt::Key_Return);
    // Row 4 is channel 5. The entry in the receive box is expected to set the transmit frequency
    // to 455 as well.
    EXPECT_EQ(Table()->Model()->Text(4, ChCol::RxFreq), QStringLiteral("455.00000"));
    EXPECT_EQ(Table()->Model()->Text(4, ChCol::TxFreq), QStringLiteral("455.00000"));
}

// A replacement (a read here) and its undo reach every open view; no window closes for it.
TEST_F(MainWindowTest, ReplacingTheDataReloadsEveryOpenView) {
    Open();
    Frame->RunCommand(10);
    TfChInfo* before = Table();
    TRadioState read = ALL;
    // A copy of the globals is changed, so the new value reaches the views only through Replace.
    ASSERT_TRUE(StoreChannelField(read.RadioImage, 1, ChannelField::RxFreq, QStringLiteral("446.00625")));
    Document().Replace(QStringLiteral("Read from radio"), read, QString(), TDocument::TReplace::Step);
    ProcessEvents();
    ASSERT_EQ(Table(), before);
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Table()->Model()->Text(0, ChCol::RxFreq), QStringLiteral("446.00625"));
    EXPECT_EQ(Find<QLineEdit>(Edit(), "eRx")->text(), QStringLiteral("446.00625"));
    EXPECT_TRUE(ALL.Modified) << "a read leaves the data modified";
    Document().History().undo();
    EXPECT_TRUE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty());
    EXPECT_TRUE(Find<QLineEdit>(Edit(), "eRx")->text().isEmpty());
    EXPECT_FALSE(ALL.Modified);
}

// Command 4 saves under a name without an extension, and ".dat" must be added. The title shows the
// name without its folder, plus "*" once modified.
TEST_F(MainWindowTest, FileCommandsShowTheFileInTheCaption) {
    Open();
    Prompter.SaveNames = {AppPath(QStringLiteral("radio"))};
    Frame->RunCommand(4);
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    EXPECT_TRUE(QFile::exists(saved)) << ".dat is added to a name without extension";
    EXPECT_EQ(Title(), QStringLiteral("radio.dat")) << "the file's name, without its folder";
    SetModified(true);
    EXPECT_EQ(Title(), QStringLiteral("radio.dat*")) << "with the mark of unsaved changes";

    // No declines saving the modified data, so command 1 (New) goes on and the title returns to
    // Untitled.
    Prompter.Answers = {Msg::No};
    Frame->RunCommand(1);
    EXPECT_EQ(Title(), LangText("Untitled"));

    // Command 2 opens a fixture file. Its values and band must reach the table and panel 5.
    Prompter.OpenNames = {FixtureDir() + QStringLiteral("mixed.dat")};
    Frame->RunCommand(2);
    ProcessEvents();
    EXPECT_EQ(Title(), QStringLiteral("mixed.dat"));
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->Model()->Text(0, ChCol::RxFreq), QStringLiteral("446.00625"));
    EXPECT_EQ(Table()->Model()->Text(2, ChCol::TxTone), QStringLiteral("250.3"));
    EXPECT_EQ(Panel(5), QStringLiteral("400 - 470MHz"));

    Prompter.OpenNames = {FixtureDir() + QStringLiteral("unknown.dat")};
    Frame->RunCommand(2);
    // A file with no known model is refused with ModError and leaves the title Untitled.
    EXPECT_EQ(Prompter.Texts().last(), LanguageTexts.ModError);
    EXPECT_EQ(Title(), LangText("Untitled")) << "a refused file leaves no name";
}

// Each case gives: whether the data are modified, the queued answers, whether the save dialog gets
// a name, whether the window closes, and how many questions were asked. The first question is
// always ExitProgram. SaveProgram follows in the cases that ask two, each of which answers Yes to
// exiting.
TEST_F(MainWindowTest, CloseQuestions) {
    struct Case {
        bool Modified;
        QList<int> Answers;
        bool SaveChosen;
        bool Closes;
        int Questions;
    };
    const Case cases[] = {
        {false, {Msg::No}, false, false, 1},
        {false, {Msg::Yes}, false, true, 1},
        {true, {Msg::No}, false, false, 1},
        {true, {Msg::Yes, Msg::No}, false, true, 2},
        {true, {Msg::Yes, Msg::Yes}, true, true, 2},
        // The user wanted the data saved but cancelled the save dialog: the program stays.
        {true, {Msg::Yes, Msg::Yes}, false, false, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        Open();
        SetModified(c.Modified);
        Prompter.Messages.clear();
        Prompter.Answers = c.Answers;
        // Each case saves to its own file, so a file left by an earlier case cannot satisfy the
        // existence check.
        const QString path = AppPath(QStringLiteral("exit%1.dat").arg(n));
        Prompter.SaveNames = c.SaveChosen ? QStringList{path} : QStringList();
        EXPECT_EQ(Frame->close(), c.Closes) << n;
        ASSERT_EQ(Prompter.Messages.size(), c.Questions) << n;
        EXPECT_EQ(Prompter.Messages[0].Text, LanguageTexts.ExitProgram) << n;
        EXPECT_EQ(Prompter.Messages[0].Caption, LanguageTexts.Confirmation) << n;
        if (c.Questions > 1) {
            EXPECT_EQ(Prompter.Messages[1].Text, LanguageTexts.SaveProgram) << n;
        }
        EXPECT_EQ(QFile::exists(path), c.SaveChosen) << n;
        Frame.reset();
    }
}

TEST_F(MainWindowTest, SettingsAreSavedAtExitAndTheCommandLinePortOnlyForTheRun) {
    // The port override names a device that exists. It is used for the run, but at close the Com
    // setting is expected to stay "COM1", not the override.
    Open(QStringLiteral("/dev/null"));
    EXPECT_EQ(ALL.PortName, QStringLiteral("/dev/null")) << "an existing device is kept though not listed";
    EXPECT_EQ(Panel(3), QStringLiteral("Port: /dev/null"));
    ALL.LanguageIndex = 1;
    Prompter.Answers = {Msg::Yes};
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(Setting("Com"), QStringLiteral("COM1"));
    // The language index changed during the run is written as DefaultLanguage.
    EXPECT_EQ(Setting("DefaultLanguage"), QStringLiteral("1"));
    Frame.reset();

    // A port chosen during the run is kept.
    fMaindb.DataModuleCreate(Dir.path() + u'/');
    Open(QStringLiteral("/dev/null"));
    ALL.PortName = QStringLiteral("COM7");
    Prompter.Answers = {Msg::Yes};
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(Setting("Com"), QStringLiteral("COM7"));
    EXPECT_TRUE(Prompter.Errors.isEmpty());
}

// Test mode is off so the real user configuration location is consulted. XDG_CONFIG_HOME points
// below a plain file so no folder can be made there. The scope guard restores both even when an
// assertion returns early.
TEST_F(MainWindowTest, SettingsThatCannotBeSavedAreReportedOnce) {
    // Neither a program folder (here one that does not exist) nor the user's configuration
    // folder (here below a plain file) can take the file.
    QStandardPaths::setTestModeEnabled(false);
    WriteAppFile(QStringLiteral("plainfile"), "x");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", AppPath(QStringLiteral("plainfile")).toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", old);
        QStandardPaths::setTestModeEnabled(true);
    });
    // The program folder passed in does not exist, so neither location can take the settings file.
    fMaindb.DataModuleCreate(Dir.filePath(QStringLiteral("missing/")));
    Open();
    Prompter.Answers = {Msg::Yes};
    EXPECT_TRUE(Frame->close()) << "the program ends all the same";
    // Exactly one error is expected, and it names the settings file; closing still succeeds.
    ASSERT_EQ(Prompter.Errors.size(), 1);
    EXPECT_TRUE(Prompter.Errors[0].contains(QStringLiteral("SysInfo.Ini"))) << qPrintable(Prompter.Errors[0]);
}

// A language change is expected to retext menus, tooltips, tree nodes and panels, close the edit
// window, reopen the table in the new language, and keep the unsaved flag.
TEST_F(MainWindowTest, LanguageChangeRetextsEverything) {
    Open();
    Frame->RunCommand(10);
    SetModified(true);
    ALL.LanguageName = QStringLiteral("Chinese");
    ALL.LanguageIndex = 1;
    LanguageChanged();
    ProcessEvents();
    EXPECT_EQ(LanguageTexts.ExitProgram, QStringLiteral("确定要退出系统？"));
    EXPECT_EQ(Find<QAction>(Frame.get(), "N1")->text(), QStringLiteral("新建(&N)"));
    EXPECT_EQ(Find<QAction>(Frame.get(), "tbRead")->toolTip(), QStringLiteral("从对讲机读取"));
    EXPECT_EQ(ChannelNode(5)->text(0), QStringLiteral("信道 5"));
    EXPECT_EQ(Tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("对讲机信息"));
    EXPECT_EQ(Panel(3), QStringLiteral("端口：") + ALL.PortName);
    EXPECT_EQ(Edit(), nullptr) << "child windows close";
    ASSERT_NE(Table(), nullptr) << "and the table opens again";
    EXPECT_EQ(Table()->windowTitle(), QStringLiteral("信道信息"));
    EXPECT_EQ(Table()->Model()->headerData(ChCol::RxFreq, Qt::Horizontal).toString(),
              QStringLiteral("接收频率"));
    EXPECT_TRUE(ALL.Modified) << "unsaved changes stay unsaved";

    // Back to English: every text of the window returns.
    ALL.LanguageName = QStringLiteral("English");
    ALL.LanguageIndex = 0;
    LanguageChanged();
    EXPECT_EQ(Find<QAction>(Frame.get(), "N1")->text(), QStringLiteral("&New"));
    EXPECT_EQ(ChannelNode(5)->text(0), QStringLiteral("No. -  5"));
    EXPECT_EQ(Panel(3), QStringLiteral("Port: ") + ALL.PortName);
}

// New, Open, the model change and closing: after No, or Yes and a save that succeeded, the
// command goes on; after Yes and a save cancelled or failed, everything stays as it was. The data
// are a frequency typed into the table, as a user types it.
TEST_F(MainWindowTest, DiscardingAsksAndASaveThatDoesNotHappenKeepsTheData) {
    // Runs every command against every answer to the save question. Failures are labelled
    // "command/answer" by enum value; for example, "2/3" is the model change with a failed save.
    enum class Answer { No, YesSaved, YesCancelled, YesFailed };
    enum class Command { New, Open, Model, Close };
    const QString other = AppPath(QStringLiteral("other.dat"));
    {
        // other.dat is a freshly reset image saved to disk, so Open has a valid file to load.
        FirstShowData();
        TRadioState state = ALL;
        ResetImage(state, BandList, QDateTime::currentDateTime());
        ASSERT_TRUE(SaveDataFile(state, other));
    }
    for (const Command command : {Command::New, Command::Open, Command::Model, Command::Close}) {
        for (const Answer answer : {Answer::No, Answer::YesSaved, Answer::YesCancelled, Answer::YesFailed}) {
            const std::string name = std::to_string(int(command)) + "/" + std::to_string(int(answer));
            fMaindb.DataModuleCreate(Dir.path() + u'/');
            Open();
            TypeInTable(1, QStringLiteral("455.1"));
            PressKey(Qt::Key_Return);
            ASSERT_EQ(Table()->Model()->Text(0, ChCol::RxFreq), QStringLiteral("455.10000")) << name;
            ASSERT_TRUE(ALL.Modified);
            // The typed image is kept so the test can tell whether the command replaced the data
            // or left them untouched.
            const TRadioImage typed = ALL.RadioImage;
            const QString target = AppPath(QStringLiteral("kept.dat"));
            QFile::remove(target);
            Prompter.Messages.clear();
            Prompter.Errors.clear();
            Prompter.Answers.clear();
            // The model change and closing each ask a question of their own before the save
            // question, so their Yes is queued first.
            if (command == Command::Model) {
                Prompter.Answers << Msg::Yes; // "ClearData"
            } else if (command == Command::Close) {
                Prompter.Answers << Msg::Yes; // "ExitProgram"
            }
            Prompter.Answers << (answer == Answer::No ? Msg::No : Msg::Yes);
            Prompter.SaveNames.clear();
            if (answer == Answer::YesSaved) {
                Prompter.SaveNames << target;
            } else if (answer == Answer::YesFailed) {
                Prompter.SaveNames << AppPath(QStringLiteral("no/such/dir/kept.dat"));
            }
            // Always set, though only the Open command asks for a file name.
            Prompter.OpenNames = {other};
            bool closed = false;
            switch (command) {
            case Command::New:
                Frame->RunCommand(Cmd::New);
                break;
            case Command::Open:
                Frame->RunCommand(Cmd::Open);
                break;
            case Command::Model:
                // The model dialog switches to the other model and is accepted.
                OnNextModal([](QWidget* modal) {
                    Find<QComboBox>(modal, "cbCopmut")->setCurrentText(QStringLiteral("Quellor(VHF)"));
                    static_cast<QDialog*>(modal)->accept();
                });
                Frame->RunCommand(Cmd::ModelInformation);
                break;
            case Command::Close:
                closed = Frame->close();
                break;
            }
            ProcessEvents();
            EXPECT_TRUE(Prompter.Texts().contains(LanguageTexts.SaveProgram)) << name;
            // The command goes on after No or a successful save. A cancelled or failed save must
            // leave image, flag, model and file name as they were.
            const bool goesOn = answer == Answer::No || answer == Answer::YesSaved;
            if (command == Command::Close) {
                EXPECT_EQ(closed, goesOn) << name;
            }
            if (goesOn && command != Command::Close) {
                EXPECT_NE(ALL.RadioImage, typed) << name;
                EXPECT_EQ(ALL.ModelName,
                          QLatin1String(command == Command::Model ? "Quellor(VHF)" : "Quellor(UHF)"))
                    << name;
            } else if (!goesOn) {
                EXPECT_EQ(ALL.RadioImage, typed) << name << ": the typed channel is still there";
                EXPECT_TRUE(ALL.Modified) << name;
                EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(UHF)")) << name;
                EXPECT_TRUE(Document().DataFileName().isEmpty()) << name;
            }
            if (answer == Answer::YesSaved) {
                const QByteArray file = ReadFileBytes(target);
                // The saved file must hold the typed channel's bytes and the header of the model
                // the data had before the model change.
                EXPECT_EQ(file.mid(ChannelOffset(1), 4), Hex("00005145")) << name << ": saved first";
                EXPECT_EQ(file.left(8), Hex("50544B5049450470")) << name << ": under the model of its data";
            } else {
                EXPECT_FALSE(QFile::exists(target)) << name;
            }
            EXPECT_EQ(Prompter.Errors.size(), answer == Answer::YesFailed ? 1 : 0) << name;
            Frame.reset();
            ProcessEvents();
        }
    }
}

// Undo and Redo reach every kind of change: table edits, a store of the edit window, a completed
// read and a model change; the title's mark shows unsaved changes and goes when undone to the save.
TEST_F(MainWindowTest, UndoAndRedoAcrossEveryKindOfChange) {
    // Builds up four kinds of change, then undoes them in reverse order and redoes two of them.
    Open();
    auto* undo = Find<QAction>(Frame.get(), "nUndo");
    auto* redo = Find<QAction>(Frame.get(), "nRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(Frame->isWindowModified());

    TypeInTable(1, QStringLiteral("446.00625"));
    PressKey(Qt::Key_Return);
    // The save gives a clean point that undo can return to, clearing the modified mark.
    Prompter.SaveNames = {AppPath(QStringLiteral("saved.dat"))};
    Frame->RunCommand(Cmd::Save);
    EXPECT_FALSE(Frame->isWindowModified());
    const TRadioImage saved = ALL.RadioImage;

    TypeInTable(2, QStringLiteral("446.1"));
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(Frame->isWindowModified());
    EXPECT_TRUE(Title().endsWith(u'*') || Title().contains(QStringLiteral("*"))) << qPrintable(Title());

    Frame->RunCommand(Cmd::ChannelEdit); // channel 2, the table's current one
    ASSERT_NE(Edit(), nullptr);
    auto* power = Find<QComboBox>(Edit(), "cbfsgl");
    power->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted by hand to make the edit window store the change.
    emit power->activated(0);
    EXPECT_EQ(ChannelBytes(2).at(12) & 0x08, 0) << "low power stored";

    TRadioState read = ALL;
    // A zeroed image with a value in channel 3, under the other model, is pushed as a read step.
    read.RadioImage.fill(0x00);
    ASSERT_TRUE(StoreChannelField(read.RadioImage, 3, ChannelField::RxFreq, QStringLiteral("150")));
    SelectModel(read, ModelCatalogue, BandList, 240, true);
    Document().Replace(LangText("StepRead"), read, QString(), TDocument::TReplace::Step);
    OnNextModal([](QWidget* modal) {
        Find<QComboBox>(modal, "cbCopmut")->setCurrentText(QStringLiteral("Quellor(UHF)"));
        static_cast<QDialog*>(modal)->accept();
    });
    // Yes clears the data for the model change, and No declines saving them.
    Prompter.Answers = {Msg::Yes, Msg::No}; // clear the data, do not save them
    Frame->RunCommand(Cmd::ModelInformation);
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(UHF)"));
    EXPECT_TRUE(Table()->Model()->Text(2, ChCol::RxFreq).isEmpty());
    // The undo action's tooltip names the most recent step, here the model change.
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo: ") + LangText("StepModel"));

    auto press = [&](QAction* action) {
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        ProcessEvents();
    };
    // Each undo reverses one step, newest first: the model change, the read, the edit window's
    // store, and the table edit.
    press(undo); // the model change
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(Table()->Model()->Text(2, ChCol::RxFreq), QStringLiteral("150.00000"));
    EXPECT_EQ(Panel(4), QStringLiteral("Quellor(VHF)")) << "the status bar follows";
    press(undo); // the read
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(UHF)"));
    // Undoing the read brings back the file name that was current before it.
    EXPECT_EQ(Document().DataFileName(), AppPath(QStringLiteral("saved.dat"))) << "the file name comes back";
    EXPECT_EQ(ChannelBytes(2).at(12) & 0x08, 0) << "the low power stored before the read is back";
    press(undo); // the edit window's store
    EXPECT_NE(ChannelBytes(2).at(12) & 0x08, 0) << "high power again";
    EXPECT_EQ(Find<QComboBox>(Edit(), "cbfsgl")->currentIndex(), 1) << "the edit window follows";
    press(undo); // the table edit of channel 2
    EXPECT_TRUE(Table()->Model()->Text(1, ChCol::RxFreq).isEmpty());
    EXPECT_EQ(ALL.RadioImage, saved);
    // After four undos the image equals the saved one, and the modified mark goes.
    EXPECT_FALSE(Frame->isWindowModified()) << "back at the saved data";
    EXPECT_FALSE(Title().contains(u'*'));
    // Two redos re-apply the table edit and the low-power store, so the data are modified again.
    press(redo);
    press(redo);
    EXPECT_EQ(ChannelBytes(2).at(12) & 0x08, 0);
    EXPECT_TRUE(Frame->isWindowModified());
}

// The keys: Ctrl+Z and Ctrl+Y (and Ctrl+Shift+Z) undo and redo in the main window, but inside a text
// box being edited they edit the text.
TEST_F(MainWindowTest, UndoKeysReachTheDataExceptInsideATextBox) {
    Open();
    TypeInTable(1, QStringLiteral("446.00625"));
    PressKey(Qt::Key_Return);
    ASSERT_FALSE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty());
    Table()->Grid()->setFocus();
    // With the grid focused, Ctrl+Z undoes the stored entry and Ctrl+Y redoes it. Ctrl+Shift+Z
    // after a Ctrl+Z redoes as well.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty());
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty());
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty());

    Frame->RunCommand(Cmd::ChannelEdit);
    auto* rx = Find<QLineEdit>(Edit(), "eRx");
    QApplication::setActiveWindow(Frame.get());
    rx->setFocus();
    rx->selectAll();
    TypeText(QStringLiteral("447"));
    // Inside the line edit, Ctrl+Z undoes the box's own typing. The history still holds only the
    // table entry.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(rx->text(), QStringLiteral("447")) << "the box undoes its own typing";
    EXPECT_EQ(Document().History().count(), 1) << "the data are untouched";
    EXPECT_EQ(Table()->Model()->Text(0, ChCol::RxFreq), QStringLiteral("446.00625"));
}

// What is being typed into the edit window is stored before Save and Write take the data.
TEST_F(MainWindowTest, TheEditWindowsPendingEntryReachesSaveAndWrite) {
    Open();
    Frame->RunCommand(Cmd::ChannelEdit);
    auto* rx = Find<QLineEdit>(Edit(), "eRx");
    QApplication::setActiveWindow(Frame.get());
    rx->setFocus();
    // No Return is pressed, so the typed value is still pending when Save runs. The saved bytes
    // must already include it.
    TypeText(QStringLiteral("446.00625"));
    Prompter.SaveNames = {AppPath(QStringLiteral("pending.dat"))};
    Frame->RunCommand(Cmd::Save);
    EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("pending.dat"))).mid(ChannelOffset(1), 4),
              Hex("25066044"));
    EXPECT_FALSE(ALL.Modified);

    QApplication::setActiveWindow(Frame.get());
    rx->setFocus();
    rx->selectAll();
    TypeText(QStringLiteral("446.1"));
    QByteArray whenWriting;
    // The channel's first four bytes are read while the write dialog is open, proving the pending
    // entry was stored before the write took the data.
    OnNextModal([&](QWidget* modal) {
        whenWriting = ChannelBytes(1).left(4);
        modal->close();
    });
    Frame->RunCommand(Cmd::WriteToRadio);
    EXPECT_EQ(whenWriting, Hex("00006144"));

    // A refused entry stops the command: nothing is saved and the box keeps the text.
    QApplication::setActiveWindow(Frame.get());
    rx->setFocus();
    rx->selectAll();
    // "44.6.1" is not a number. Save shows the not-a-number message and stops. The box keeps the
    // text, the data stay modified by the stored 446.1, and the file keeps the earlier bytes.
    TypeText(QStringLiteral("44.6.1"));
    Prompter.Messages.clear();
    Frame->RunCommand(Cmd::Save);
    EXPECT_EQ(Prompter.Texts(),
              QStringList{FrequencyMessageText(FreqMessage::NotANumber, QStringLiteral("44.6.1"))});
    EXPECT_EQ(rx->text(), QStringLiteral("44.6.1"));
    EXPECT_TRUE(ALL.Modified) << "the write's entry is not saved";
    EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("pending.dat"))).mid(ChannelOffset(1), 4),
              Hex("25066044"));
}

// File > Import and Export: an import is one undo step ending with a summary; a stock set is
// offered and, for the other model's bands, refused by the usual checks; the export's filter
// chooses the format.
TEST_F(MainWindowTest, ImportAndExportChannelLists) {
    // The three stock sets are copied into the program's channels folder, where the stock menu
    // looks for them.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("channels")));
    for (const char* set : {"PMR446.csv", "FRS.csv", "MURS.csv"}) {
        ASSERT_TRUE(QFile::copy(SourceDataDir() + QStringLiteral("channels/") + QLatin1String(set),
                                AppPath(QStringLiteral("channels/")) + QLatin1String(set)));
    }
    Open();
    // Of the three rows, row 1 is imported, row 2 is left empty with its mode named in the
    // summary, and row 3 is kept although outside the band, with a band warning. The summary
    // therefore counts 2.
    WriteAppFile(QStringLiteral("plan.csv"), "Location,Frequency,Duplex,Offset,Tone,rToneFreq,Mode\n"
                                             "1,455.1,,,Tone,88.5,NFM\n"
                                             "2,455.2,,,TSQL-R,88.5,FM\n"
                                             "3,480,,,,,FM\n");
    Prompter.OpenNames = {AppPath(QStringLiteral("plan.csv"))};
    Find<QAction>(Frame.get(), "nImportCsv")->trigger();
    EXPECT_EQ(Table()->Model()->Text(0, ChCol::RxFreq), QStringLiteral("455.10000"));
    EXPECT_EQ(Table()->Model()->Text(2, ChCol::RxFreq), QStringLiteral("480.00000"))
        << "kept outside the band";
    EXPECT_TRUE(Table()->Model()->Text(1, ChCol::RxFreq).isEmpty());
    // The whole import is one undo step, and a single undo clears it.
    EXPECT_EQ(Document().History().count(), 1);
    ASSERT_EQ(Prompter.Messages.size(), 1);
    const QString summary = Prompter.Messages[0].Text;
    EXPECT_TRUE(summary.startsWith(LangText("ImportCount").arg(2))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("TSQL-R")));
    EXPECT_TRUE(summary.contains(QStringLiteral("450 - 470MHz"))) << "the warning for channel 3";
    Document().History().undo();
    EXPECT_TRUE(Table()->Model()->Text(0, ChCol::RxFreq).isEmpty());

    // The stock sets; MURS is for the VHF model.
    auto* stock = Find<QAction>(Frame.get(), "nStock")->menu();
    ASSERT_NE(stock, nullptr);
    QStringList names;
    for (QAction* a : stock->actions()) {
        names << a->text();
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("FRS"), QStringLiteral("MURS"), QStringLiteral("PMR446")}));
    Prompter.Messages.clear();
    stock->actions()[1]->trigger();
    EXPECT_TRUE(Prompter.Messages.value(0).Text.startsWith(LangText("ImportCount").arg(0)));
    EXPECT_TRUE(Prompter.Messages.value(0).Text.contains(QStringLiteral("151.82000")));
    Prompter.Messages.clear();
    stock->actions()[0]->trigger();
    EXPECT_TRUE(Prompter.Messages.value(0).Text.startsWith(LangText("ImportCount").arg(16)));
    EXPECT_EQ(Table()->Model()->Text(15, ChCol::RxFreq), QStringLiteral("462.57500"));

    Prompter.SaveNames = {AppPath(QStringLiteral("out"))};
    // Filter 1 selects the format whose header begins "Location,Name,Frequency,". ".csv" is added
    // to the bare name, and 17 CRLF line ends are expected.
    Prompter.SaveFilters = {1};
    Find<QAction>(Frame.get(), "nExportCsv")->trigger();
    const QByteArray chirp = ReadFileBytes(AppPath(QStringLiteral("out.csv")));
    EXPECT_TRUE(chirp.startsWith("Location,Name,Frequency,")) << ".csv added, CHIRP's format chosen";
    EXPECT_EQ(chirp.count("\r\n"), 17);
}

// Setup > Show Dealer Functions: the password, test frequency and embedded message windows appear
// in the Edit menu and the tree, and the choice is kept for the next run.
TEST_F(MainWindowTest, DealerFunctionsAreShownOnlyWhenAskedFor) {
    // The root has six children, and children 3 to 5 stay hidden until the dealer option is
    // triggered. The choice is written as DealerFunctions=1 at close and is checked again on the
    // next start.
    Open();
    auto* dealer = Find<QAction>(Frame.get(), "nDealer");
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 6);
    EXPECT_FALSE(dealer->isChecked());
    for (const char* item : {"P0", "E10", "E11"}) {
        EXPECT_FALSE(Find<QAction>(Frame.get(), item)->isVisible()) << item;
    }
    EXPECT_TRUE(root->child(3)->isHidden());
    dealer->trigger();
    for (const char* item : {"P0", "E10", "E11"}) {
        EXPECT_TRUE(Find<QAction>(Frame.get(), item)->isVisible()) << item;
    }
    for (int i = 3; i < 6; ++i) {
        EXPECT_FALSE(root->child(i)->isHidden()) << i;
    }
    EXPECT_EQ(root->child(4)->text(0), QStringLiteral("Test Frequency"));
    EXPECT_EQ(root->child(3)->data(0, Qt::UserRole).toInt(), Cmd::PassWord);
    Prompter.Answers = {Msg::Yes};
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(Setting("DealerFunctions"), QStringLiteral("1"));
    Frame.reset();
    fMaindb.DataModuleCreate(Dir.path() + u'/');
    Open();
    EXPECT_TRUE(Find<QAction>(Frame.get(), "nDealer")->isChecked());
    EXPECT_TRUE(Find<QAction>(Frame.get(), "E10")->isVisible());
}

// The next run starts with the model and band of the last one; File > Recent Files offers the
// files opened or saved last, newest first.
TEST_F(MainWindowTest, TheLastModelAndTheRecentFilesAreRemembered) {
    // The model and band chosen here and two Save As calls are remembered at close. The next start
    // uses that band and lists the two files, newest first.
    Open();
    OnNextModal([](QWidget* modal) {
        Find<QComboBox>(modal, "cbCopmut")->setCurrentText(QStringLiteral("Quellor(UHF)"));
        Find<QComboBox>(modal, "cbPd")->setCurrentText(QStringLiteral("400 - 470MHz"));
        static_cast<QDialog*>(modal)->accept();
    });
    Frame->RunCommand(Cmd::ModelInformation);
    ASSERT_EQ(ALL.BandText, QStringLiteral("400 - 470MHz"));
    for (const char* name : {"one.dat", "two.dat"}) {
        Prompter.SaveNames = {AppPath(QLatin1String(name))};
        Frame->RunCommand(Cmd::SaveAs);
    }
    Prompter.Answers = {Msg::Yes};
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(Setting("LastBand"), QStringLiteral("400 - 470MHz"));
    EXPECT_EQ(Setting("LastModel"), QStringLiteral("Quellor(UHF)"));
    Frame.reset();

    fMaindb.DataModuleCreate(Dir.path() + u'/');
    Open();
    EXPECT_EQ(ALL.BandText, QStringLiteral("400 - 470MHz")) << "440.5 draws no band warning now";
    EXPECT_FALSE(ALL.Modified);
    QMenu* recent = Find<QAction>(Frame.get(), "nRecent")->menu();
    ASSERT_NE(recent, nullptr);
    // The recent-files menu is rebuilt explicitly before its actions are read.
    Frame->FillRecentFiles();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_TRUE(recent->actions()[0]->text().endsWith(QStringLiteral("two.dat")));
    // Entry 1 is one.dat. Opening it moves it to the top, as the rebuilt menu shows.
    recent->actions()[1]->trigger();
    EXPECT_EQ(Document().DataFileName(), AppPath(QStringLiteral("one.dat")));
    Frame->FillRecentFiles();
    EXPECT_TRUE(recent->actions()[0]->text().endsWith(QStringLiteral("one.dat"))) << "newest first";

    // A file that went away is told of and no longer offered.
    QFile::remove(AppPath(QStringLiteral("two.dat")));
    Prompter.Errors.clear();
    // After the reorder, entry 1 is two.dat, now deleted. Triggering it reports one error and
    // drops it from the list.
    recent->actions()[1]->trigger();
    EXPECT_EQ(Prompter.Errors.size(), 1);
    Frame->FillRecentFiles();
    EXPECT_EQ(recent->actions().size(), 1);
}

} // namespace
