// The main window: menu, toolbar, navigation tree, status bar, child windows and the command
// dispatcher.
#pragma once

#include "app/core/services.h"

#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The tags of the menu items, toolbar buttons and tree nodes: what RunCommand does for each.
namespace Cmd {
enum Tag {
    None = -1, // the tree's root
    New = 1,
    Open = 2,
    Save = 3,
    SaveAs = 4,
    ChannelInformation = 5,
    Print = 7,
    PrintPreview = 8,
    ModelInformation = 9,
    ChannelEdit = 10,
    RadioInformation = 11,
    PassWord = 12,
    TestFrequency = 18,
    EmbeddedMessage = 19,
    ReadFromRadio = 20,
    WriteToRadio = 21,
    TestOnline = 22,
    CommunicationPort = 24,
    LanguageFileSetup = 25,
    Cascade = 29,
    TileHorizontally = 30,
    TileVertically = 31,
    ArrangeIcons = 32,
    CloseAllWindows = 33,
    HelpTopics = 34,
    About = 35,
    BatchChannelEdit = 36,
    FunctionSetting = 37,
};
} // namespace Cmd

class TfMainFrm : public QMainWindow, public TMainServices {
    Q_OBJECT
public:
    explicit TfMainFrm(QWidget* parent = nullptr);
    ~TfMainFrm() override;

    // A port given on the command line: replaces the port of the settings for this run only.
    void SetPortOverride(const QString& portName);

    // Runs the command of a menu item, toolbar button or tree node. Before any command the channel
    // table ends its in-cell editing; the action itself comes from the command table in
    // mainwindow.cpp, where each window plugs in with one line.
    void RunCommand(int tag);

    void UpdateStatus() override;
    void SelectChannelNode(int kind) override;
    void CloseChildWindows() override;
    void ShowChannelTable() override;
    void SetTreeCaptions() override;
    void ApplyLanguage() override;

    // The open child window of class T, or null. A child window counts as open from its creation
    // until it closes; the reference clears itself when the window goes.
    template <class T> T* ChildWindow() const {
        return dynamic_cast<T*>(OpenChild(std::type_index(typeid(T))));
    }
    // Opens the child window of class T (any QWidget with a default constructor, deleted when it
    // closes) or brings the open one to the front, restored when minimized.
    template <class T> T* ShowChildWindow() {
        if (T* open = ChildWindow<T>()) {
            ActivateChild(open);
            return open;
        }
        auto* window = new T();
        AddChild(std::type_index(typeid(T)), window);
        return window;
    }
    // Runs dialog class D modally: created for this one use (with this window as parent when D
    // takes one), then `after(dialog)` once it has closed, then destroyed. Returns exec()'s result.
    template <class D, class After> int RunModal(After after) {
        std::unique_ptr<D> dialog;
        if constexpr (std::is_constructible_v<D, QWidget*>) {
            dialog = std::make_unique<D>(this);
        } else {
            dialog = std::make_unique<D>();
        }
        const int result = dialog->exec();
        after(*dialog);
        return result;
    }
    template <class D> int RunModal() {
        return RunModal<D>([](D&) {});
    }

    // The commands of the Window and Help menus.
    void TileChildren(Qt::Orientation orientation);
    void ArrangeIcons();
    void CloseAllWindows();
    void Help();

    // Setup > Show Dealer Functions: the password, test frequency and embedded message windows
    // in the Edit menu and the tree.
    void ShowDealerFunctions(bool on);
    // File > Recent Files from RecentFiles.
    void FillRecentFiles();
    // A line in the status bar's last panel for a while ("Undo brings the data back").
    void ShowHint(const QString& text) override;
    // Stores the entry being typed in every child window that has one. False when one of them is
    // refused: the command that asked does not go on.
    bool StorePendingEntries();

    QMdiArea* ChildArea() const { return MdiArea; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenu();
    void CreateToolBar();
    void CreateTree();
    void CreateStatusBar();
    QAction* Command(const char* name, const char* text, int tag, const QKeySequence& shortcut = {});
    QAction* UndoAction(const char* name, const char* text, bool undo);

    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void TimerTimer();
    void TreeActivated(QTreeWidgetItem* item);

    QWidget* OpenChild(std::type_index type) const;
    void AddChild(std::type_index type, QWidget* window);
    void ActivateChild(QWidget* window);
    void PlaceChild(QMdiSubWindow* frame);
    void ForgetChild(QWidget* window);

    QMdiArea* MdiArea = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* pTree = nullptr;
    QTreeWidget* cxNavTree = nullptr;
    QToolBar* tbar = nullptr;
    QStatusBar* MainBar = nullptr;
    QList<QLabel*> Panels;
    QLabel* ImBack = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* lCom = nullptr;
    QLabel* stModel = nullptr;
    QLabel* stFreq = nullptr;
    QComboBox* cbCom = nullptr;
    QAction* T1 = nullptr;
    QAction* nCool = nullptr;
    QAction* nBar = nullptr;
    QTimer* Timer = nullptr;
    QTimer* HintTimer = nullptr;
    QAction* nDealer = nullptr;
    QList<QAction*> DealerItems;
    QMenu* nRecent = nullptr;
    QAction* nUndo = nullptr;
    QAction* nRedo = nullptr;

    std::map<std::type_index, QPointer<QWidget>> Children;
    bool Shown = false;
    bool Closed = false;
    QString PortOverride;
    QString SettingsPort; // the settings' port, written back when the command line chose another
    QString StartPort;    // the port after the start-up check
};

// Qt's own texts (standard buttons of message boxes and file dialogs) in the interface language.
void InstallQtTranslations(const QString& languageName);
