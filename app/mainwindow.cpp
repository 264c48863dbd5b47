// The main window and its command dispatcher.
#include "mainwindow.h"

#include "about.h"
#include "app/core/channelcsv.h"
#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/core/settings.h"
#include "app/widgets/childwindow.h"
#include "app/widgets/formtexts.h"
#include "help.h"
#include "ports.h"

#include "editors/binfoedit.h"
#include "editors/chinfo.h"
#include "editors/embeddedmessage.h"
#include "editors/functionsettings.h"
#include "editors/languagedialog.h"
#include "editors/modeldialog.h"
#include "editors/password.h"
#include "editors/radioinfo.h"
#include "editors/testfrequency.h"

#include "link/windows/linkcommands.h"
#include "report/print/printreport.h"

#include <functional>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Every command of the program: the tag of its menu item, toolbar button or tree node and what it
// does. A window that comes later replaces its do-nothing entry here.
struct TCommandEntry {
    // Command tag this entry answers to; RunCommand compares it with the tag stored on the menu
    // item, toolbar button or tree node.
    int Tag;
    // Plain function pointer: the lambdas below capture nothing, so each converts to one and gets
    // the frame as its only argument.
    void (*Run)(TfMainFrm& frame);
};

// Searched front to back by RunCommand, so for a tag listed twice the first entry wins. A tag with
// no entry, such as Cmd::None on the tree's root, does nothing.
const TCommandEntry CommandTable[] = {
    {Cmd::New, [](TfMainFrm&) { FileNew(); }},
    {Cmd::Open, [](TfMainFrm&) { FileOpen(); }},
    {Cmd::Save, [](TfMainFrm&) { FileSave(false); }},
    {Cmd::SaveAs, [](TfMainFrm&) { FileSave(true); }},
    {Cmd::ChannelInformation, [](TfMainFrm& f) { f.ShowChannelTable(); }},
    {Cmd::Print, [](TfMainFrm& f) { PrintReport(&f, false); }},
    {Cmd::PrintPreview, [](TfMainFrm& f) { PrintReport(&f, true); }},
    {Cmd::ModelInformation, [](TfMainFrm& f) { RunModelDialog(&f); }},
    {Cmd::ChannelEdit, [](TfMainFrm& f) { f.ShowChildWindow<TfBInfoEdit>()->LoadChannel(); }},
    {Cmd::RadioInformation, [](TfMainFrm& f) { f.ShowChildWindow<TfInfoMsg>(); }},
    {Cmd::PassWord, [](TfMainFrm& f) { f.ShowChildWindow<TfPassWord>(); }},
    {Cmd::TestFrequency, [](TfMainFrm& f) { RunTestFrequency(&f); }},
    {Cmd::EmbeddedMessage, [](TfMainFrm& f) { RunEmbeddedMessage(&f); }},
    {Cmd::ReadFromRadio,
     [](TfMainFrm& f) {
         // The undo hint goes to the status bar only when the read reports success.
         if (RunReadRadio(&f)) {
             f.ShowHint(LangText("ReadUndoHint"));
         }
     }},
    {Cmd::WriteToRadio, [](TfMainFrm& f) { RunWriteRadio(&f); }},
    {Cmd::TestOnline, [](TfMainFrm&) {}}, // Test Online: no action
    {Cmd::CommunicationPort, [](TfMainFrm& f) { RunSetPort(&f); }},
    {Cmd::LanguageFileSetup, [](TfMainFrm& f) { RunLanguageDialog(&f); }},
    {Cmd::Cascade, [](TfMainFrm& f) { f.ChildArea()->cascadeSubWindows(); }},
    {Cmd::TileHorizontally, [](TfMainFrm& f) { f.TileChildren(Qt::Horizontal); }},
    {Cmd::TileVertically, [](TfMainFrm& f) { f.TileChildren(Qt::Vertical); }},
    {Cmd::ArrangeIcons, [](TfMainFrm& f) { f.ArrangeIcons(); }},
    {Cmd::CloseAllWindows, [](TfMainFrm& f) { f.CloseAllWindows(); }},
    {Cmd::HelpTopics, [](TfMainFrm& f) { f.Help(); }},
    {Cmd::About, [](TfMainFrm& f) { f.RunModal<TfFrmAbout>(); }},
    {Cmd::BatchChannelEdit, [](TfMainFrm&) {}}, // Batch Channel Edit: no action
    {Cmd::FunctionSetting, [](TfMainFrm& f) { f.ShowChildWindow<TfBFunSet>(); }},
};

// The frame of a child window; tells the main window when it has closed, so that a window on
// its way out no longer counts as open.
class TChildFrame : public QMdiSubWindow {
public:
    // Set by AddChild to drop this window from the open-window map. Left empty, closing the frame
    // tells no one.
    std::function<void()> OnClosed;

protected:
    // The base handler runs first because it decides whether the event ends up accepted. Only an
    // accepted close runs OnClosed, so a child that refuses to close stays listed as open.
    void closeEvent(QCloseEvent* event) override {
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && OnClosed) {
            OnClosed();
        }
    }
};

// The icon of a toolbar button or tree node: the desktop theme's when it has one, else ours.
QIcon ThemeIcon(const char* themeName, const char* bundled) {
    // Bundled pictures live in the resource tree under :/icons/, so a name such as "save" becomes
    // :/icons/save.png.
    const QIcon fallback(QStringLiteral(":/icons/%1.png").arg(QLatin1String(bundled)));
    // A null theme name skips the theme lookup and gives the bundled picture directly. With a
    // name, the theme's icon wins and the bundled one is the fallback.
    return themeName ? QIcon::fromTheme(QLatin1String(themeName), fallback) : fallback;
}

// Makes a label that is never shown but keeps its text and object name. Text-applying code can
// then find it by name and rewrite it, and other code reads the result back.
QLabel* HiddenLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->hide();
    return label;
}

// Item data role under which each tree node keeps its command tag.
constexpr int TagRole = Qt::UserRole;

} // namespace

// The artwork is linked into a static library, whose resources are registered by hand.
static void InitResources() {
    // Called from a function outside any namespace, as Q_INIT_RESOURCE requires. It runs first in
    // the constructor, so the window icon and the toolbar icons already resolve.
    Q_INIT_RESOURCE(quellor);
}

TfMainFrm::TfMainFrm(QWidget* parent) : QMainWindow(parent) {
    // Resources must be registered before any ":/..." path below is loaded.
    InitResources();
    setObjectName(QStringLiteral("fMainFrm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quellor.png")));
    QApplication::setWindowIcon(windowIcon());

    // Carriers of translatable texts and of the background picture; never shown.
    ImBack = HiddenLabel(this, "ImBack", "");
    // These labels supply the tree captions in SetTreeCaptions, so their text must be in place
    // before that runs.
    Label1 = HiddenLabel(this, "Label1", "Radio Information");
    Label2 = HiddenLabel(this, "Label2", "PassWord");
    Label3 = HiddenLabel(this, "Label3", "Channel Information");
    // Prefix of every channel node's caption, followed by a space and the channel number.
    Label5 = HiddenLabel(this, "Label5", "No. - ");
    Label6 = HiddenLabel(this, "Label6", "Function");
    Label7 = HiddenLabel(this, "Label7", "Test Frequency");
    Label8 = HiddenLabel(this, "Label8", "Embedded Message");
    auto* panel5 = new QWidget(this);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->hide();
    // Its text is put in front of the port name in status panel 3, giving "Port: COM3".
    lCom = HiddenLabel(panel5, "lCom", "Port: ");
    HiddenLabel(panel5, "lMode", "Model Type: ");
    HiddenLabel(panel5, "Label4", "Frequency: ");
    // stModel and stFreq are kept equal to the status bar's model and band panels by UpdateStatus.
    stModel = HiddenLabel(panel5, "stModel", "");
    stFreq = HiddenLabel(panel5, "stFreq", "");
    cbCom = new QComboBox(panel5);
    cbCom->setObjectName(QStringLiteral("cbCom"));
    // The port names in this box are device names and must not be translated.
    SetTranslationMarker(cbCom, Marker::Never);
    cbCom->hide();

    // The MDI area is created before the splitter takes it, and before AddChild, PlaceChild and
    // the tiling methods use it.
    MdiArea = new QMdiArea;
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // CreateTree must come first because it creates pTree, which the splitter adds next.
    CreateTree();
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pTree);
    Splitter1->addWidget(MdiArea);
    // Only the MDI area grows when the window is resized; the tree keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    // Order matters here: CreateActions creates nCool and nBar, which CreateToolBar and
    // CreateStatusBar then connect to. CreateStatusBar fills Panels, which ShowHint, UpdateStatus
    // and TimerTimer index 0 to 6.
    CreateActions();
    CreateToolBar();
    CreateStatusBar();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Ticks once a second so TimerTimer keeps the clock panel current.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TfMainFrm::TimerTimer);
    Timer->start();
    // Single shot: 20 seconds after the last ShowHint, the hint panel is cleared. Each new hint
    // restarts the full interval.
    HintTimer = new QTimer(this);
    HintTimer->setSingleShot(true);
    HintTimer->setInterval(20000);
    connect(HintTimer, &QTimer::timeout, this, [this] {
        Panels[6]->clear();
        Panels[6]->setToolTip(QString());
    });

    const QFontMetrics fm(font());
    resize(std::max(893, fm.horizontalAdvance(u'0') * 110), std::max(612, fm.height() * 40));
    // Registers this window as the program's main services; the destructor undoes it with nullptr.
    SetMainServices(this);

    // The status bar and the title follow the data: model, band, file name, unsaved changes.
    TDocument& document = Document();
    // A replaced document may bring a new model, band and file name, so the whole status is
    // redrawn.
    connect(&document, &TDocument::Replaced, this, &TfMainFrm::UpdateStatus);
    connect(&document, &TDocument::DataFileNameChanged, this, [this](const QString& file) {
        // A new file name is added to the recent list and the menu is rebuilt right away, not only
        // when it next opens.
        RememberRecentFile(file);
        FillRecentFiles();
        UpdateStatus();
    });
    connect(&document, &TDocument::ModifiedChanged, this, &TfMainFrm::UpdateStatus);
}

// Unregisters this window so nothing reaches a frame that is being destroyed.
TfMainFrm::~TfMainFrm() {
    SetMainServices(nullptr);
}

// Builds a menu or toolbar action for a command tag. The tag goes into the action's data, and
// triggering the action goes through RunCommand, which stores pending entries first. An empty key
// sequence leaves the action without a shortcut.
QAction* TfMainFrm::Command(const char* name, const char* text, int tag, const QKeySequence& shortcut) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QLatin1String(name));
    action->setData(tag);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    connect(action, &QAction::triggered, this, [this, tag] { RunCommand(tag); });
    return action;
}

void TfMainFrm::CreateActions() {
    // Each menu is created through the local helper, so its menu action carries an object name
    // that text-applying code can look up.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto menu = [bar](const char* name, const char* title) {
        QMenu* m = bar->addMenu(QString::fromUtf8(title));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    auto separator = [](QMenu* m) { return m->addSeparator(); };

    QMenu* nFile = menu("nFile", "&File");
    nFile->addAction(Command("N1", "&New", Cmd::New, QKeySequence(Qt::CTRL | Qt::Key_N)));
    nFile->addAction(Command("O1", "&Open", Cmd::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    nFile->addAction(Command("S2", "&Save", Cmd::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
    nFile->addAction(Command("A1", "Save &As", Cmd::SaveAs, QKeySequence(Qt::CTRL | Qt::Key_A)));
    // Its entries are rebuilt by FillRecentFiles every time the menu is about to open.
    nRecent = nFile->addMenu(QStringLiteral("Recent &Files"));
    nRecent->menuAction()->setObjectName(QStringLiteral("nRecent"));
    connect(nRecent, &QMenu::aboutToShow, this, &TfMainFrm::FillRecentFiles);
    separator(nFile);
    // Channel lists in and out: CSV files, and the stock sets shipped with the program.
    QMenu* nImport = nFile->addMenu(QStringLiteral("&Import"));
    nImport->menuAction()->setObjectName(QStringLiteral("nImport"));
    auto* fromCsv = nImport->addAction(QStringLiteral("From &CSV..."));
    fromCsv->setObjectName(QStringLiteral("nImportCsv"));
    connect(fromCsv, &QAction::triggered, this, [this] {
        // Each import and export is preceded by storing any entry being typed. A refused entry
        // cancels the command.
        if (StorePendingEntries()) {
            FileImportCsv();
        }
    });
    QMenu* nStock = nImport->addMenu(QStringLiteral("&Stock Channels"));
    nStock->menuAction()->setObjectName(QStringLiteral("nStock"));
    // One entry for each stock set; the lambda keeps the set's path.
    for (const QString& set : StockChannelSets()) {
        // The entries are the sets' own names, PMR446 or FRS in any language.
        QAction* entry = nStock->addAction(QFileInfo(set).completeBaseName());
        connect(entry, &QAction::triggered, this, [this, set] {
            if (StorePendingEntries()) {
                FileImportCsv(set);
            }
        });
    }
    // With no stock sets found, the submenu stays visible but disabled.
    nStock->menuAction()->setEnabled(!nStock->isEmpty());
    auto* toCsv = nFile->addAction(QStringLiteral("&Export to CSV..."));
    toCsv->setObjectName(QStringLiteral("nExportCsv"));
    connect(toCsv, &QAction::triggered, this, [this] {
        if (StorePendingEntries()) {
            FileExportCsv();
        }
    });
    separator(nFile);
    nFile->addAction(Command("P2", "&Print", Cmd::Print, QKeySequence(Qt::CTRL | Qt::Key_P)));
    nFile->addAction(Command("V2", "Print Pre&view", Cmd::PrintPreview, QKeySequence(Qt::CTRL | Qt::Key_V)));
    separator(nFile);
    auto* nExit = new QAction(QStringLiteral("&Exit"), this);
    nExit->setObjectName(QStringLiteral("nExit"));
    // Exit closes the window, so it passes through closeEvent and its questions like any other
    // close.
    nExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(nExit, &QAction::triggered, this, &QWidget::close);
    nFile->addAction(nExit);

    QMenu* nEdit = menu("nEdit", "&Edit");
    // Built by UndoAction, which also keeps it enabled only while the document's history has a
    // step to undo.
    nUndo = UndoAction("nUndo", "&Undo", true);
    nUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    nEdit->addAction(nUndo);
    nRedo = UndoAction("nRedo", "&Redo", false);
    // Redo answers both Ctrl+Y and Ctrl+Shift+Z.
    nRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    nEdit->addAction(nRedo);
    separator(nEdit);
    // The channel table's commands; the table takes their keys while it has the focus, so here
    // they are shown and never fire by themselves (the File menu's Ctrl+A, Ctrl+V and Ctrl+X hold
    // everywhere else).
    for (const TfChInfo::TCommandItem& item : TfChInfo::CommandItems()) {
        // An item with a null name marks a separator in the table's command list.
        if (!item.Name) {
            separator(nEdit);
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(item.Caption), this);
        action->setObjectName(QLatin1String(item.Name));
        action->setShortcut(item.Keys);
        // The shortcut only fires while this action's own widget has focus, so from the menu bar
        // these keys are shown but not triggered.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The command is copied into the lambda so that the item list is not needed once the menu
        // exists.
        const TChannelCommand command = item.Command;
        connect(action, &QAction::triggered, this, [this, command] {
            if (StorePendingEntries()) {
                ShowChannelTable();
                // The table is shown first so the command has a window to act on. The null check
                // covers a table that could not be opened.
                if (auto* table = ChildWindow<TfChInfo>()) {
                    table->RunChannelCommand(command);
                }
            }
        });
        nEdit->addAction(action);
    }
    separator(nEdit);
    nEdit->addAction(Command("CI0", "C&hannel Information", Cmd::ChannelInformation));
    nEdit->addAction(Command("E1", "&Channel Edit", Cmd::ChannelEdit));
    QAction* e2 = Command("E2", "&Batch Channel Edit", Cmd::BatchChannelEdit);
    // Batch Channel Edit is kept in the menu but hidden; its table entry does nothing.
    e2->setVisible(false);
    nEdit->addAction(e2);
    separator(nEdit);
    nEdit->addAction(Command("RI0", "Radio &Information", Cmd::RadioInformation));
    nEdit->addAction(Command("E12", "Function &Setting", Cmd::FunctionSetting));
    // The windows meant for dealers, shown only when the user asks for them (Setup menu).
    DealerItems = {separator(nEdit), Command("P0", "&Pass Word", Cmd::PassWord),
                   Command("E10", "&Test Frequency", Cmd::TestFrequency),
                   Command("E11", "Embedded &Message", Cmd::EmbeddedMessage)};
    // The separator and all three dealer actions start hidden. ShowDealerFunctions switches them
    // together with the matching tree nodes.
    for (QAction* dealer : DealerItems) {
        dealer->setVisible(false);
        nEdit->addAction(dealer);
    }

    QMenu* nProgram = menu("nProgram", "&Program");
    nProgram->addAction(
        Command("R1", "&Read From Radio", Cmd::ReadFromRadio, QKeySequence(Qt::CTRL | Qt::Key_R)));
    nProgram->addAction(
        Command("W2", "&Write To Radio", Cmd::WriteToRadio, QKeySequence(Qt::CTRL | Qt::Key_W)));
    separator(nProgram);
    auto* nBackups = nProgram->addAction(QStringLiteral("&Backups..."));
    nBackups->setObjectName(QStringLiteral("nBackups"));
    connect(nBackups, &QAction::triggered, this, [this] {
        if (StorePendingEntries()) {
            // Backups run only after any pending entry has been stored.
            RunBackups(this);
        }
    });
    QAction* testSeparator = separator(nProgram);
    T1 = Command("T1", "&Test Online", Cmd::TestOnline);
    nProgram->addAction(T1);
    T1->setVisible(false);
    testSeparator->setVisible(false);
    // The separator before Test Online follows that item's visibility. Both start hidden until
    // FormShow applies the setting.
    connect(T1, &QAction::visibleChanged, testSeparator,
            [this, testSeparator] { testSeparator->setVisible(T1->isVisible()); });

    QMenu* nSetup = menu("nSetup", "&Setup");
    nSetup->addAction(Command("N4", "&Model Information", Cmd::ModelInformation));
    separator(nSetup);
    nSetup->addAction(Command("C2", "&Communication Port", Cmd::CommunicationPort));
    nSetup->addAction(Command("nLanguage", "Language File Setup", Cmd::LanguageFileSetup));
    separator(nSetup);
    // Every transfer window then writes the line both ways to a file of its own.
    auto* nTrace = nSetup->addAction(QStringLiteral("&Log Serial Traffic"));
    nTrace->setObjectName(QStringLiteral("nTrace"));
    nTrace->setCheckable(true);
    // Starts from the stored setting; toggling writes straight back into it.
    nTrace->setChecked(ALL.TraceSerial);
    connect(nTrace, &QAction::toggled, this, [](bool on) { ALL.TraceSerial = on; });
    nDealer = new QAction(QStringLiteral("Show &Dealer Functions"), this);
    nDealer->setObjectName(QStringLiteral("nDealer"));
    nDealer->setCheckable(true);
    // Toggling this action, whether by hand or by setChecked in FormShow, shows or hides every
    // dealer item and node.
    connect(nDealer, &QAction::toggled, this, &TfMainFrm::ShowDealerFunctions);
    nSetup->addAction(nDealer);

    QMenu* nView = menu("nView", "&View");
    auto* t4 = new QAction(QStringLiteral("Tree &View"), this);
    t4->setObjectName(QStringLiteral("T4"));
    // Toggles the tree panel. The panel's X button can only hide it.
    connect(t4, &QAction::triggered, this, [this] { pTree->setVisible(!pTree->isVisible()); });
    nView->addAction(t4);
    separator(nView);
    nCool = new QAction(QStringLiteral("&Toolbar"), this);
    nCool->setObjectName(QStringLiteral("nCool"));
    nCool->setCheckable(true);
    // nCool and nBar start checked because the toolbar and status bar start visible. Their toggles
    // are connected in CreateToolBar and CreateStatusBar.
    nCool->setChecked(true);
    nView->addAction(nCool);
    nBar = new QAction(QStringLiteral("&Status bar"), this);
    nBar->setObjectName(QStringLiteral("nBar"));
    nBar->setCheckable(true);
    nBar->setChecked(true);
    nView->addAction(nBar);

    QMenu* nWindow = menu("nWindow", "&Window");
    nWindow->addAction(Command("nC", "&Cascade", Cmd::Cascade));
    nWindow->addAction(Command("nH", "Tile Windows &Horizontally", Cmd::TileHorizontally));
    nWindow->addAction(Command("nV", "Tile Windows &Vertically", Cmd::TileVertically));
    nWindow->addAction(Command("npl", "&Arrange Icons", Cmd::ArrangeIcons));
    separator(nWindow);
    nWindow->addAction(Command("nCloseAll", "Close All &Windows", Cmd::CloseAllWindows));
    // The Window menu is hidden from the menu bar, though its actions stay in the command table.
    nWindow->menuAction()->setVisible(false);

    QMenu* nHelp = menu("nHelp", "&Help");
    // F1 anywhere in this window, child windows included.
    nHelp->addAction(Command("nHelpTopics", "&Help Topics", Cmd::HelpTopics, QKeySequence::HelpContents));
    separator(nHelp);
    nHelp->addAction(Command("nAbout", "About...", Cmd::About));
}

// Builds an Undo or Redo action tied to the document's history. It is enabled only while a step
// exists, and its tooltip names the step. Two calls give two independent actions, such as the menu
// item and the toolbar button, and each follows the history by itself.
QAction* TfMainFrm::UndoAction(const char* name, const char* text, bool undo) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(false);
    QUndoStack& history = Document().History();
    connect(action, &QAction::triggered, this, [this, undo] {
        // An entry being typed is a change too: it is stored first, and is what Undo takes back.
        if (!StorePendingEntries()) {
            return;
        }
        // Undo or redo is applied to the history only after the pending entry was stored, so a
        // just-typed entry can be the step being undone.
        undo ? Document().History().undo() : Document().History().redo();
    });
    connect(&history, undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, action,
            &QAction::setEnabled);
    // The tip names the step: "Undo Channel 3".
    auto tip = [action](const QString& step) {
        QString caption = action->text();
        caption.remove(u'&');
        // The ampersand is removed so the mnemonic does not show. For "&Undo" with step "Channel
        // 3", this gives "Undo: Channel 3"; with no step, just "Undo".
        action->setToolTip(step.isEmpty() ? caption : caption + QStringLiteral(": ") + step);
    };
    connect(&history, undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, action, tip);
    // When the action changes, for example because its text was retranslated, the tooltip is
    // rebuilt from the current step. The endsWith check stops the loop: setToolTip itself emits
    // changed, and by then the tip already ends with the step.
    connect(action, &QAction::changed, action, [action, undo, tip] {
        const QUndoStack& h = Document().History();
        const QString step = undo ? h.undoText() : h.redoText();
        if (!action->toolTip().endsWith(step)) {
            tip(step);
        }
    });
    return action;
}

// Writes the choice to the settings, then shows or hides the dealer menu items and tree nodes
// together.
void TfMainFrm::ShowDealerFunctions(bool on) {
    ALL.DealerFunctions = on;
    for (QAction* item : DealerItems) {
        item->setVisible(on);
    }
    QTreeWidgetItem* root = cxNavTree->topLevelItem(0);
    // Root children 0 to 2 are Radio Information, Channel Information and Function Setting. Every
    // child from index 3 on is one of the dealer nodes added last in CreateTree.
    for (int i = 3; i < root->childCount(); ++i) {
        root->child(i)->setHidden(!on);
    }
}

// Rebuilds the recent-files submenu from ALL.RecentFiles, numbered from 1 so each entry gets an
// accelerator key: "&1 C:\data\radio.dat". The submenu is disabled when the list is empty.
void TfMainFrm::FillRecentFiles() {
    nRecent->clear();
    int n = 0;
    for (const QString& path : ALL.RecentFiles) {
        ++n;
        QAction* entry =
            nRecent->addAction(QStringLiteral("&%1 %2").arg(n).arg(QDir::toNativeSeparators(path)));
        connect(entry, &QAction::triggered, this, [this, path] {
            // Opening a recent file first stores the pending entry, then lets the user save or
            // cancel before the current data is replaced.
            if (!StorePendingEntries() || !SaveBeforeDiscarding()) {
                return;
            }
            if (!FileOpenPath(path)) {
                // The path is removed from the settings' list only; the menu shows the change the
                // next time it is filled.
                ALL.RecentFiles.removeAll(path); // gone or refused: no longer offered
            }
        });
    }
    nRecent->menuAction()->setEnabled(!ALL.RecentFiles.isEmpty());
}

// Shows a message in the last, stretching panel. The tooltip holds the full text in case the panel
// is too narrow for it.
void TfMainFrm::ShowHint(const QString& text) {
    Panels[6]->setText(text);
    Panels[6]->setToolTip(text);
    HintTimer->start();
}

void TfMainFrm::CreateToolBar() {
    tbar = new QToolBar(this);
    tbar->setObjectName(QStringLiteral("tbar"));
    tbar->setMovable(false);
    tbar->setFloatable(false);
    tbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Icons are at least 24 pixels and grow with the font. For a 20-pixel line, they become 28.
    const int icon = std::max(24, QFontMetrics(font()).height() + 8);
    tbar->setIconSize(QSize(icon, icon));
    addToolBar(Qt::TopToolBarArea, tbar);
    auto button = [this](const char* name, const char* hint, int tag, const char* theme,
                         const char* bundled) {
        // Toolbar buttons go through Command too, so they share RunCommand and its pending-entry
        // step with the menu items.
        QAction* action = Command(name, hint, tag);
        action->setToolTip(QString::fromUtf8(hint));
        action->setIcon(ThemeIcon(theme, bundled));
        tbar->addAction(action);
        return action;
    };
    button("tbNew", "New", Cmd::New, "document-new", "new");
    button("tbOpen", "Open", Cmd::Open, "document-open", "open");
    button("tbSave", "Save", Cmd::Save, "document-save", "save");
    tbar->addSeparator();
    // Undo and Redo come from UndoAction rather than Command, so their enabled state and tooltips
    // follow the history.
    for (auto [name, hint, undo, theme] : {std::tuple("tbUndo", "Undo", true, "edit-undo"),
                                           std::tuple("tbRedo", "Redo", false, "edit-redo")}) {
        QAction* action = UndoAction(name, hint, undo);
        action->setIcon(ThemeIcon(theme, undo ? "undo" : "redo"));
        tbar->addAction(action);
    }
    tbar->addSeparator();
    // The Channel Edit button and its separator exist but stay hidden.
    button("ToolButton3", "Channel Edit", Cmd::ChannelEdit, nullptr, "edit")->setVisible(false);
    tbar->addSeparator()->setVisible(false);
    button("tbPrint", "Print", Cmd::Print, "document-print", "print");
    tbar->addSeparator();
    button("tbRead", "Read", Cmd::ReadFromRadio, nullptr, "read");
    tbar->addSeparator();
    button("tbWrite", "Write", Cmd::WriteToRadio, nullptr, "write");
    tbar->addSeparator();
    button("tbHelp", "Help", Cmd::HelpTopics, "help-contents", "help");
    // The View menu's Toolbar check shows and hides the toolbar.
    connect(nCool, &QAction::toggled, tbar, &QWidget::setVisible);
}

// Builds the navigation panel: a strip with a hide button above a tree whose nodes carry command
// tags under TagRole. Double-click or Enter on a node goes through TreeActivated to RunCommand.
// The node order here is the one SetTreeCaptions and ShowDealerFunctions count on.
void TfMainFrm::CreateTree() {
    pTree = new QWidget;
    pTree->setObjectName(QStringLiteral("pTree"));
    auto* strip = new QWidget(pTree);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addStretch();
    auto* treeHide = new QToolButton(strip);
    treeHide->setObjectName(QStringLiteral("TreeHide"));
    treeHide->setText(QStringLiteral("X"));
    treeHide->setAutoRaise(true);
    treeHide->setFocusPolicy(Qt::NoFocus);
    stripLayout->addWidget(treeHide);
    // The X button only hides the panel; the View menu's Tree View brings it back.
    connect(treeHide, &QToolButton::clicked, pTree, &QWidget::hide);

    cxNavTree = new QTreeWidget(pTree);
    cxNavTree->setObjectName(QStringLiteral("cxNavTree"));
    cxNavTree->setHeaderHidden(true);
    cxNavTree->setColumnCount(1);
    cxNavTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double-click is left free to run a node's command instead of folding it.
    cxNavTree->setExpandsOnDoubleClick(false);
    cxNavTree->setSelectionMode(QAbstractItemView::SingleSelection);
    QIcon node = ThemeIcon(nullptr, "node");
    // A second picture is used while a node is selected.
    node.addFile(QStringLiteral(":/icons/node-selected.png"), QSize(), QIcon::Selected);
    const QIcon root = ThemeIcon(nullptr, "radio");
    auto item = [&node](QTreeWidgetItem* parent, int tag) {
        auto* i = new QTreeWidgetItem(parent);
        i->setData(0, TagRole, tag);
        i->setIcon(0, node);
        return i;
    };
    auto* top = new QTreeWidgetItem(cxNavTree);
    // The root carries Cmd::None, which has no table entry, so activating it only stores pending
    // entries.
    top->setData(0, TagRole, Cmd::None);
    top->setIcon(0, root);
    item(top, Cmd::RadioInformation);
    QTreeWidgetItem* channels = item(top, Cmd::ChannelInformation);
    // Sixteen channel nodes, all with the Channel Edit tag. TreeActivated tells them apart by
    // their position under the Channel Information node.
    for (int i = 0; i < 16; ++i) {
        item(channels, Cmd::ChannelEdit);
    }
    item(top, Cmd::FunctionSetting);
    // Dealer nodes start hidden; ShowDealerFunctions switches them.
    for (const int dealer : {Cmd::PassWord, Cmd::TestFrequency, Cmd::EmbeddedMessage}) {
        item(top, dealer)->setHidden(true);
    }
    connect(cxNavTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { TreeActivated(i); });
    // Lets eventFilter see the tree's key presses so Enter can run a node.
    cxNavTree->installEventFilter(this);

    auto* layout = new QVBoxLayout(pTree);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(cxNavTree);
    // The panel is never narrower than ten zeros, so its captions stay partly readable.
    pTree->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(u'0') * 10);
}

void TfMainFrm::CreateStatusBar() {
    // Seven panels: 0 empty, 1 date, 2 time, 3 port, 4 model, 5 band, 6 hints.
    MainBar = statusBar();
    MainBar->setObjectName(QStringLiteral("MainBar"));
    MainBar->setSizeGripEnabled(false);
    const QFontMetrics fm(font());
    // Designed widths for a 12-pixel font, widened where the font in use needs more.
    const int widths[] = {50, 80, 120, 120, 120, 120, 100};
    const QString samples[] = {QString(),
                               QStringLiteral("8888/88/88"),
                               QStringLiteral("88:88:88"),
                               QStringLiteral("Port: COM88"),
                               QStringLiteral("Quellor(UHF)"),
                               QStringLiteral("400 - 470MHz"),
                               QString()};
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QStringLiteral("MainBarPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Each panel gets the larger of its designed width and its sample text plus two zeros of
        // room. For example, if "88:88:88" measures 64 and a zero 8 pixels, the time panel gets
        // max(120, 80), which is 120.
        panel->setMinimumWidth(
            std::max(widths[i], fm.horizontalAdvance(samples[i]) + 2 * fm.horizontalAdvance(u'0')));
        // Only the hint panel takes the remaining width.
        MainBar->addWidget(panel, i == 6 ? 1 : 0);
        Panels.append(panel);
    }
    connect(nBar, &QAction::toggled, MainBar, &QWidget::setVisible);
}

// Only takes effect if called before the first show, because FormShow reads the override there.
void TfMainFrm::SetPortOverride(const QString& portName) {
    PortOverride = portName;
}

void TfMainFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Flag so that FormShow runs on the first show only, not each time the window is restored.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

// Runs once on the first show. It sets up the background, the data, the dealer state, the port,
// the texts and the tree width, and finally opens the channel table with the root node current.
void TfMainFrm::FormShow() {
    const QPixmap background(QStringLiteral(":/PIC"));
    ImBack->setPixmap(background);
    MdiArea->setBackground(QBrush(background));
    // Test Online, and with it its separator, follows the stored setting.
    T1->setVisible(ALL.TestOnlineVisible);

    // The first model with its default band, a new image, the band edges, no file.
    FirstShowData();
    // The model and band of the last run, so that its frequencies draw no band warning.
    SelectLastModel();
    // setChecked alone would not call ShowDealerFunctions when the value is unchanged, so it is
    // called here as well.
    nDealer->setChecked(ALL.DealerFunctions);
    ShowDealerFunctions(ALL.DealerFunctions);

    // The stored port is remembered before any command-line override replaces it, so FormClose can
    // write it back.
    SettingsPort = ALL.PortName;
    if (!PortOverride.isEmpty()) {
        ALL.PortName = PortOverride;
    }
    const QStringList ports = AvailablePortNames();
    cbCom->clear();
    cbCom->addItems(ports);
    // The port used from here on is chosen from the stored or overriding name and the ports found.
    // StartPort remembers it, so closing can tell whether the user changed it.
    ALL.PortName = StartPortName(ALL.PortName, ports);
    cbCom->setCurrentText(ALL.PortName);
    StartPort = ALL.PortName;

    // Texts are applied before SetTreeCaptions, because the captions are read from the hidden
    // labels' translated texts.
    ApplyWindowTexts(this, true);
    SetTreeCaptions();
    cxNavTree->expandAll();
    // The tree as wide as its longest caption needs, at least as designed.
    cxNavTree->resizeColumnToContents(0);
    // For example, a caption column of 160 with a 1-pixel frame gives max(185, 170), which is 185.
    // The MDI area gets the rest, but never less than the tree.
    const int treeWidth = std::max(185, cxNavTree->columnWidth(0) + 2 * cxNavTree->frameWidth() + 8);
    Splitter1->setSizes({treeWidth, std::max(width() - treeWidth, treeWidth)});
    UpdateStatus();
    // The channel table opens by default after the status is drawn.
    ShowChannelTable();
    cxNavTree->setCurrentItem(cxNavTree->topLevelItem(0));
}

// Asks each open child window that has an entry in progress to store it. The first refusal stops
// the loop and returns false, and the caller drops its action. Windows that keep no pending entry
// are skipped by the cast.
bool TfMainFrm::StorePendingEntries() {
    for (const auto& [type, window] : Children) {
        if (auto* pending = dynamic_cast<TPendingEntry*>(window.data());
            pending && !pending->StorePendingEntry()) {
            return false;
        }
    }
    return true;
}

void TfMainFrm::RunCommand(int tag) {
    // What is being typed belongs to the data the command works on; a refused entry stops it.
    if (!StorePendingEntries()) {
        return;
    }
    // Linear search of the table. An unknown tag leaves nothing done apart from the stored
    // entries.
    for (const TCommandEntry& entry : CommandTable) {
        if (entry.Tag == tag) {
            entry.Run(*this);
            return;
        }
    }
}

// Redraws every status panel and the title from the current settings and document.
void TfMainFrm::UpdateStatus() {
    Panels[0]->clear();
    Panels[1]->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    Panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    Panels[3]->setText(lCom->text() + ALL.PortName);
    Panels[4]->setText(ALL.ModelName);
    Panels[5]->setText(ALL.BandText);
    stModel->setText(ALL.ModelName);
    stFreq->setText(ALL.BandText);
    // The file's name and the unsaved-changes mark; the desktop adds the program's name.
    const QString file = Document().DataFileName();
    // "[*]" is where Qt puts the modified mark while windowModified is set. An unnamed document
    // shows the translated "Untitled".
    setWindowTitle((file.isEmpty() ? LangText("Untitled") : QFileInfo(file).fileName()) +
                   QStringLiteral("[*]"));
    setWindowModified(Document().Modified());
    setWindowFilePath(file);
}

// Called every second; only the clock panel changes. The date is redrawn in UpdateStatus.
void TfMainFrm::TimerTimer() {
    Panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TfMainFrm::SelectChannelNode(int kind) {
    // Child 1 of the root is the channel list built in CreateTree.
    QTreeWidgetItem* channels = cxNavTree->topLevelItem(0)->child(1);
    // Channels count from 1 and nodes from 0. A channel number outside 1 to 16 gives a null child
    // and leaves the selection alone.
    if (QTreeWidgetItem* node = channels->child(ALL.CurrentChannel - 1)) {
        cxNavTree->setCurrentItem(node);
    }
    // Kind 2 also reloads an open edit window with the selected channel; other kinds only move the
    // selection.
    if (kind == 2) {
        if (auto* edit = ChildWindow<TfBInfoEdit>()) {
            edit->LoadChannel();
        }
    }
}

// Captions follow the node order of CreateTree: radio, channels, function, then the three dealer
// nodes.
void TfMainFrm::SetTreeCaptions() {
    QTreeWidgetItem* root = cxNavTree->topLevelItem(0);
    root->setText(0, ALL.ProductTitle);
    root->child(0)->setText(0, Label1->text());
    root->child(1)->setText(0, Label3->text());
    root->child(2)->setText(0, Label6->text());
    root->child(3)->setText(0, Label2->text());
    root->child(4)->setText(0, Label7->text());
    root->child(5)->setText(0, Label8->text());
    QTreeWidgetItem* channels = root->child(1);
    for (int i = 0; i < channels->childCount(); ++i) {
        // For example, with the untranslated prefix, node 2 reads "No. -  3".
        channels->child(i)->setText(0, Label5->text() + u' ' + QString::number(i + 1));
    }
}

void TfMainFrm::ShowChannelTable() {
    ShowChildWindow<TfChInfo>();
}

// Applies the language's texts to this window and switches Qt's own texts along with it.
void TfMainFrm::ApplyLanguage() {
    ApplyFormTexts(this, ALL.LanguageName, true);
    InstallQtTranslations(ALL.LanguageName);
}

void TfMainFrm::TreeActivated(QTreeWidgetItem* item) {
    // Keyboard Enter passes the current item, which may be unselected; such an item, or none at
    // all, runs nothing.
    if (!item || !item->isSelected()) {
        return;
    }
    const int tag = item->data(0, TagRole).toInt();
    if (tag == Cmd::ChannelEdit && item->parent()) {
        // The node's position under the channel list becomes the current channel. The third node,
        // at index 2, is channel 3.
        ALL.CurrentChannel = item->parent()->indexOfChild(item) + 1;
    }
    RunCommand(tag);
}

bool TfMainFrm::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a tree node runs its command, as a double-click does.
    if (watched == cxNavTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TreeActivated(cxNavTree->currentItem());
            // Returning true consumes the key so the tree does not act on it as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfMainFrm::Help() {
    // One help window, kept when closed: shown again where the user left the manual.
    auto* help = findChild<TfHelp*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) {
        help = new TfHelp(this);
    }
    help->ShowManual();
}

// Fills the area with the visible, non-minimized child windows in creation order. Horizontal
// stacks them top to bottom; vertical places them side by side.
void TfMainFrm::TileChildren(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (frame->isVisible() && !frame->isMinimized()) {
            frames.append(frame);
        }
    }
    if (frames.isEmpty()) {
        return;
    }
    const QRect area = MdiArea->viewport()->rect();
    const int n = int(frames.size());
    for (int i = 0; i < n; ++i) {
        // Maximized or minimized windows are restored first so the new geometry sticks.
        frames[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // One above the other, each as wide as the area.
            const int h = area.height() / n;
            frames[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            frames[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// Lines the minimized windows up along the bottom edge, left to right in creation order.
void TfMainFrm::ArrangeIcons() {
    const QRect area = MdiArea->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* frame : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (frame->isVisible() && frame->isMinimized()) {
            frame->move(x, area.height() - frame->height());
            x += frame->width();
        }
    }
}

void TfMainFrm::CloseAllWindows() {
    QList<QMdiSubWindow*> frames = MdiArea->subWindowList(QMdiArea::CreationOrder);
    // Closes the newest window first. Each child may refuse, and then it stays open and listed.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        (*it)->close();
    }
}

void TfMainFrm::CloseChildWindows() {
    CloseAllWindows();
}

// Returns the open window of the given type, or null. A window that was deleted reads as null
// through its guarded pointer.
QWidget* TfMainFrm::OpenChild(std::type_index type) const {
    const auto it = Children.find(type);
    return it == Children.end() ? nullptr : it->second.data();
}

// Wraps a child window in a frame that deletes itself on close and forgets the child once the
// close is accepted. It records the window under its type, then sizes, places, shows and focuses
// it.
void TfMainFrm::AddChild(std::type_index type, QWidget* window) {
    auto* frame = new TChildFrame;
    frame->setWidget(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(windowIcon());
    // A guarded pointer, so that if the content is already gone by the time the frame closes,
    // ForgetChild gets null and still drops the stale entry.
    const QPointer<QWidget> content = window;
    frame->OnClosed = [this, content] { ForgetChild(content); };
    // A window fixed in both directions gets a frame without maximize or resize controls.
    if (window->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed &&
        window->sizePolicy().verticalPolicy() == QSizePolicy::Fixed) {
        frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    }
    MdiArea->addSubWindow(frame);
    Children[type] = window;
    // The frame is sized to its content before PlaceChild, which works from the frame's size.
    frame->adjustSize();
    PlaceChild(frame);
    frame->show();
    MdiArea->setActiveSubWindow(frame);
    window->setFocus();
}

// Brings an open child to the front, restoring it if minimized. A window not inside an MDI frame
// is just shown and focused.
void TfMainFrm::ActivateChild(QWidget* window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame) {
        window->show();
        window->setFocus();
        return;
    }
    frame->show();
    if (frame->isMinimized()) {
        frame->showNormal();
    }
    MdiArea->setActiveSubWindow(frame);
    window->setFocus();
}

void TfMainFrm::PlaceChild(QMdiSubWindow* frame) {
    // The first free place: the usual corner, else below or beside a window already open. When
    // no place is free, the place that hides the least of the other windows.
    const QRect area = MdiArea->viewport()->rect();
    // Only visible, non-minimized windows other than this one count as occupied space.
    QList<QRect> taken;
    for (QMdiSubWindow* other : MdiArea->subWindowList()) {
        if (other != frame && other->isVisible() && !other->isMinimized()) {
            taken.append(other->geometry());
        }
    }
    constexpr int Margin = 20;
    constexpr int Gap = 8;
    const QSize size = frame->size();
    // The candidates are the corner at (20,20), then below and right of each occupied window with
    // an 8-pixel gap. QRect's bottom and right are the last pixel inside, hence the +1.
    QList<QPoint> places{QPoint(Margin, Margin)};
    for (const QRect& r : taken) {
        places.append(QPoint(r.left(), r.bottom() + 1 + Gap));
        places.append(QPoint(r.right() + 1 + Gap, r.top()));
    }
    // Total area of the other windows that the frame would cover at p, summed in 64 bits.
    auto hidden = [&](const QPoint& p) {
        long long covered = 0;
        const QRect wanted(p, size);
        for (const QRect& r : taken) {
            const QRect both = r.intersected(wanted);
            covered += both.isEmpty() ? 0 : qint64(both.width()) * both.height();
        }
        return covered;
    };
    for (const QPoint& p : places) {
        // The first candidate wins that lies fully inside the area and covers nothing. When no
        // other window is open, the corner is taken even if the frame is larger than the area. For
        // example, with a 300x200 window at (20,20) in an 800x600 area, a new 300x200 frame goes
        // to (20,228).
        if ((taken.isEmpty() || area.contains(QRect(p, size))) && hidden(p) == 0) {
            frame->move(p);
            return;
        }
    }
    // Offsets of the right and bottom edges, clamped to 0 so a frame larger than the area is
    // placed at the top left.
    const int right = std::max(0, area.width() - size.width());
    const int bottom = std::max(0, area.height() - size.height());
    QList<QPoint> fallbacks{QPoint(right, bottom), QPoint(0, bottom), QPoint(right, 0)};
    for (const QPoint& p : places) {
        fallbacks.append(QPoint(std::clamp(p.x(), 0, right), std::clamp(p.y(), 0, bottom)));
    }
    QPoint best = fallbacks.first();
    for (const QPoint& p : fallbacks) {
        // Strict less-than keeps the earlier point on a tie, so the bottom-right corner is
        // preferred, then bottom-left, then top-right.
        if (hidden(p) < hidden(best)) {
            best = p;
        }
    }
    frame->move(best);
}

// Erases the entry of this window together with any entry whose window is already deleted.
void TfMainFrm::ForgetChild(QWidget* window) {
    for (auto it = Children.begin(); it != Children.end();) {
        if (!it->second || it->second == window) {
            it = Children.erase(it);
        } else {
            ++it;
        }
    }
}

void TfMainFrm::closeEvent(QCloseEvent* event) {
    // Once the close has been confirmed and settings saved, any later close event passes without
    // asking again.
    if (Closed) {
        event->accept();
        return;
    }
    // A refused entry, a "No" to the exit question or a cancelled save keeps the program open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    Closed = true;
    event->accept();
}

bool TfMainFrm::FormCloseQuery() {
    // An entry still being typed counts before the questions.
    if (!StorePendingEntries()) {
        return false;
    }
    // Anything other than Yes cancels the exit.
    if (LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.ExitProgram, Msg::YesNo) != Msg::Yes) {
        return false;
    }
    // Data the user wanted saved are not thrown away when the save does not happen.
    return SaveBeforeDiscarding();
}

void TfMainFrm::FormClose() {
    // The clock stops before the settings are saved.
    Timer->stop();
    // A port given on the command line is for this run only, unless the user chose it again.
    const QString port = ALL.PortName;
    // Example: stored COM1, override COM5, still on COM5 at exit: COM1 is written. If the user
    // picked COM3 during the run, COM3 is written.
    if (!PortOverride.isEmpty() && ALL.PortName == StartPort) {
        ALL.PortName = SettingsPort;
    }
    QString error;
    // A failed save of the settings is reported, but the window still closes.
    if (!SaveSysInfo(&error)) {
        Prompter().ErrorMessage(error);
    }
    // The port in memory goes back to the one in use, after the saved one may have been swapped
    // in.
    ALL.PortName = port;
}

// Swaps Qt's own translation for the language. The previous translator is always removed, and a
// new one is installed only for a name starting with "Chinese" in any case, such as "Chinese
// (Simplified)".
void InstallQtTranslations(const QString& languageName) {
    // The only translator this function installed, kept across calls so the next call can remove
    // it.
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (!languageName.startsWith(QLatin1String("Chinese"), Qt::CaseInsensitive)) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        // Ownership passes to the static pointer only after a successful load. When the file is
        // not found, unique_ptr deletes the translator and Qt's texts stay untranslated.
        installed = translator.release();
    }
}
