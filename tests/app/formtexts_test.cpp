// ApplyFormTexts on every kind of control, with the translation markers and the list switch.
#include "appfixture.h"
#include "guitest.h"

#include "app/core/globals.h"
#include "app/widgets/formtexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Test language file. Section fTest matches the window's objectName, and each key is a control
// name plus Caption, Hint or an item number. The tests expect grid numbers to count columns from
// 1, so gvData.3 lands on the third header. Drop-down and list numbers count items from 0. Orphan
// names no control, and Label2 appears only under [Other], so neither may change anything.
const QByteArray LanguageFile = R"([fTest]
fTest.Caption=Window
Label1.Caption=Label
nOpen.Caption=Open item
nOpen.Hint=menu hint
tbOpen.Hint=Open file
tbOpen.Caption=Open tool
btnOk.Caption=&Yes
ToolButton1.Caption=Tool
ToolButton1.Hint=Tool hint
gvData.1=Channel
gvData.3=TX
gvNever.1=never
cbAll.0=zero
cbAll.2=two
cbNever.0=never
cbFirst.0=first
cbFirst.1=never
cbEmpty.0=nothing
chBox.Caption=Check
rOne.Caption=Radio
GroupBox1.Caption=Group
tsPage.Caption=Page
lbList.0=item zero
lbList.1=item one
lbNever.0=never
Orphan.Caption=nobody
[Other]
Label2.Caption=wrong section
)";

// A form to translate with each kind of control the tests cover. Every control is a direct child
// whose designed text differs from every text in the file, so each check can tell whether a text
// was replaced.
class Window : public QWidget {
public:
    Window() {
        setObjectName(QStringLiteral("fTest"));
        setWindowTitle(QStringLiteral("designed"));
        auto* lay = new QVBoxLayout(this);
        Label1 = Add<QLabel>("Label1", QStringLiteral("one"));
        Label2 = Add<QLabel>("Label2", QStringLiteral("two"));
        auto* bar = Add<QToolBar>("tbar");
        // The action nOpen sits in a menu and has the tooltip kept, while the file also holds
        // nOpen.Hint; the first test expects only its caption to change.
        auto* menu = new QMenu(this);
        Menu = new QAction(QStringLiteral("open"), this);
        Menu->setObjectName(QStringLiteral("nOpen"));
        Menu->setToolTip(QStringLiteral("kept"));
        menu->addAction(Menu);
        // The action tbOpen sits only on the toolbar, and there both its caption and its hint are
        // expected to come from the file.
        Tool = new QAction(QStringLiteral("open"), this);
        Tool->setObjectName(QStringLiteral("tbOpen"));
        bar->addAction(Tool);
        Ok = Add<QPushButton>("btnOk", QStringLiteral("&Ok"));
        // Made without a text. After translation it shows the file's Caption and Hint, yet
        // FormTextKeys lists no caption key for it.
        ToolButton = Add<QToolButton>("ToolButton1");
        Grid = Add<QTableWidget>("gvData");
        // Three columns, but the file names only 1 and 3, so the middle header b is expected to
        // stay.
        Grid->setColumnCount(3);
        Grid->setHorizontalHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        Never = Add<QTableWidget>("gvNever");
        Never->setColumnCount(1);
        Never->setHorizontalHeaderLabels({QStringLiteral("n")});
        // Marked Never, so the file's gvNever.1 must be ignored.
        SetTranslationMarker(Never, Marker::Never);
        All = Combo("cbAll", 0);
        NeverCombo = Combo("cbNever", Marker::Never);
        First = Combo("cbFirst", Marker::FirstOnly);
        // No items but marked FirstOnly, while the file holds cbEmpty.0; translating must not add
        // an item.
        Empty = Add<QComboBox>("cbEmpty");
        SetTranslationMarker(Empty, Marker::FirstOnly);
        Check = Add<QCheckBox>("chBox", QStringLiteral("c"));
        Radio = Add<QRadioButton>("rOne", QStringLiteral("r"));
        Group = Add<QGroupBox>("GroupBox1");
        // The file keys the tab text by the page's name tsPage; cxTabs has no key of its own.
        Tabs = Add<QTabWidget>("cxTabs");
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tsPage"));
        Tabs->addTab(page, QStringLiteral("p"));
        List = List_("lbList", 0);
        ListNever = List_("lbNever", Marker::Never);
        // Lays out the direct children only. The actions are no widgets, and addTab has already
        // moved the page into the tab widget.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            lay->addWidget(w);
        }
    }

    // Builds a child widget named name. Types with a (QString, QWidget*) constructor, such as
    // QLabel, QPushButton or QGroupBox, get text as their text. The others, such as QComboBox, are
    // built from the parent alone, and text is dropped.
    template <class T> T* Add(const char* name, const QString& text = QString()) {
        T* w;
        if constexpr (std::is_constructible_v<T, QString, QWidget*>) {
            w = new T(text, this);
        } else {
            w = new T(this);
        }
        w->setObjectName(QLatin1String(name));
        return w;
    }
    // A drop-down with items A, B, C and B selected, so the tests can check that replacing items 0
    // and 2 keeps index 1.
    QComboBox* Combo(const char* name, int marker) {
        auto* c = Add<QComboBox>(name);
        c->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        c->setCurrentIndex(1);
        SetTranslationMarker(c, marker);
        return c;
    }
    // A list with items x and y, marked as given.
    QListWidget* List_(const char* name, int marker) {
        auto* l = Add<QListWidget>(name);
        l->addItems({QStringLiteral("x"), QStringLiteral("y")});
        SetTranslationMarker(l, marker);
        return l;
    }

    QLabel *Label1, *Label2;
    QAction *Menu, *Tool;
    QPushButton* Ok;
    QToolButton* ToolButton;
    QTableWidget *Grid, *Never;
    QComboBox *All, *NeverCombo, *First, *Empty;
    QCheckBox* Check;
    QRadioButton* Radio;
    QGroupBox* Group;
    QTabWidget* Tabs;
    QListWidget *List, *ListNever;
};

class FormTextsTest : public AppFixture {
protected:
    // Writes the language file as Test.Ini among the program's files before the program starts;
    // the tests then pass the language name Test.
    void SetUp() override {
        AppFixture::SetUp();
        WriteAppFile(QStringLiteral("Test.Ini"), LanguageFile);
        StartProgram();
    }
    // Texts of all items in order, so a whole drop-down can be compared in one check.
    static QStringList Items(const QComboBox* c) {
        QStringList s;
        for (int i = 0; i < c->count(); ++i) {
            s << c->itemText(i);
        }
        return s;
    }
};

// With lists switched on, every kind of control is translated. The handler counts
// currentIndexChanged on All, and the count must stay at zero even though items 0 and 2 are
// replaced.
TEST_F(FormTextsTest, ReplacesEveryKindOfText) {
    Window w;
    int changes = 0;
    QObject::connect(w.All, &QComboBox::currentIndexChanged, [&] { ++changes; });
    EXPECT_TRUE(ApplyFormTexts(&w, QStringLiteral("Test"), true));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Label"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("two")) << "keys of other sections do not count";
    EXPECT_EQ(w.Menu->text(), QStringLiteral("Open item"));
    EXPECT_EQ(w.Menu->toolTip(), QStringLiteral("kept")) << "menu item hints are not changed";
    EXPECT_EQ(w.Tool->text(), QStringLiteral("Open tool"));
    EXPECT_EQ(w.Tool->toolTip(), QStringLiteral("Open file"));
    EXPECT_EQ(w.Ok->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(w.ToolButton->text(), QStringLiteral("Tool"));
    EXPECT_EQ(w.ToolButton->toolTip(), QStringLiteral("Tool hint"));
    // gvData.1 gives the first header and gvData.3 the third; with no gvData.2, the second keeps
    // b.
    EXPECT_EQ(w.Grid->horizontalHeaderItem(0)->text(), QStringLiteral("Channel"));
    EXPECT_EQ(w.Grid->horizontalHeaderItem(1)->text(), QStringLiteral("b"));
    EXPECT_EQ(w.Grid->horizontalHeaderItem(2)->text(), QStringLiteral("TX"));
    EXPECT_EQ(w.Never->horizontalHeaderItem(0)->text(), QStringLiteral("n"));
    EXPECT_EQ(Items(w.All),
              QStringList({QStringLiteral("zero"), QStringLiteral("B"), QStringLiteral("two")}));
    EXPECT_EQ(Items(w.NeverCombo),
              QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // FirstOnly takes cbFirst.0 and ignores cbFirst.1, so only the first item changes.
    EXPECT_EQ(Items(w.First),
              QStringList({QStringLiteral("first"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(w.First->currentIndex(), 1) << "the selection survives";
    EXPECT_EQ(w.All->currentIndex(), 1);
    EXPECT_EQ(changes, 0) << "translating is not an edit";
    EXPECT_EQ(w.Empty->count(), 0);
    EXPECT_EQ(w.Check->text(), QStringLiteral("Check"));
    EXPECT_EQ(w.Radio->text(), QStringLiteral("Radio"));
    EXPECT_EQ(w.Group->title(), QStringLiteral("Group"));
    EXPECT_EQ(w.Tabs->tabText(0), QStringLiteral("Page"));
    EXPECT_EQ(w.List->item(0)->text(), QStringLiteral("item zero"));
    EXPECT_EQ(w.List->item(1)->text(), QStringLiteral("item one"));
    EXPECT_EQ(w.ListNever->item(0)->text(), QStringLiteral("x"));
}

// With the list switch off, drop-downs keep their designed items whatever their marker, while list
// widgets, grid headers and captions are still translated.
TEST_F(FormTextsTest, WithoutListsOnlyDropDownsStay) {
    Window w;
    ApplyFormTexts(&w, QStringLiteral("Test"), false);
    EXPECT_EQ(Items(w.All), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(Items(w.First).first(), QStringLiteral("A"));
    EXPECT_EQ(w.List->item(0)->text(), QStringLiteral("item zero")) << "list widgets are still translated";
    EXPECT_EQ(w.Grid->horizontalHeaderItem(0)->text(), QStringLiteral("Channel")) << "and grid headers";
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Label"));
}

TEST_F(FormTextsTest, MissingFileOrSectionChangesNothing) {
    // Each name gets a fresh Window, so a text changed in one round cannot carry into the next;
    // for every name the test expects the designed texts.
    for (const char* language : {"Absent", "Other", ""}) {
        Window w;
        ApplyFormTexts(&w, QLatin1String(language), true);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("designed")) << language;
        EXPECT_EQ(w.Label1->text(), QStringLiteral("one")) << language;
        EXPECT_EQ(Items(w.All).first(), QStringLiteral("A")) << language;
    }
}

TEST_F(FormTextsTest, WindowsInsideTheWindowKeepTheirOwnTexts) {
    // A child window in the child-window area and a dialog owned by the window have sections of
    // their own, though their controls may share names with the window's.
    Window w;
    // The child window and the dialog each hold a label named Label1, the same name the file
    // translates in the window.
    auto* area = new QMdiArea(&w);
    auto* child = new QWidget;
    auto* childLabel = new QLabel(QStringLiteral("child"), child);
    childLabel->setObjectName(QStringLiteral("Label1"));
    area->addSubWindow(child);
    auto* dialog = new QDialog(&w);
    auto* dialogLabel = new QLabel(QStringLiteral("dialog"), dialog);
    dialogLabel->setObjectName(QStringLiteral("Label1"));
    ApplyFormTexts(&w, QStringLiteral("Test"), true);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Label"));
    EXPECT_EQ(childLabel->text(), QStringLiteral("child"));
    EXPECT_EQ(dialogLabel->text(), QStringLiteral("dialog"));
    EXPECT_EQ(w.Menu->text(), QStringLiteral("Open item")) << "menus belong to the window";
}

// FormTextKeys reports which file keys the window's current texts would use, without changing
// them. Never-marked controls, items after the first of a FirstOnly drop-down and ToolButton1,
// which shows no text, give no key. With the list switch off, drop-down items give none either.
TEST_F(FormTextsTest, KeysOfTheTextsAWindowShows) {
    Window w;
    const QStringList keys = FormTextKeys(&w, true);
    for (const char* key :
         {"fTest.Caption", "Label1.Caption", "nOpen.Caption", "tbOpen.Hint", "btnOk.Caption", "gvData.1",
          "gvData.3", "cbAll.2", "cbFirst.0", "lbList.1", "tsPage.Caption"}) {
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    }
    for (const char* key : {"gvNever.1", "cbNever.0", "cbFirst.1", "lbNever.0", "ToolButton1.Caption"}) {
        EXPECT_FALSE(keys.contains(QLatin1String(key))) << key << ": never translated, or no text";
    }
    EXPECT_FALSE(FormTextKeys(&w, false).contains(QStringLiteral("cbAll.0")));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("one")) << "listing the keys changes nothing";
}

} // namespace
