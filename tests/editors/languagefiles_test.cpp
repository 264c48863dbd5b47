// The shipped language files against the windows: every text a window lets the language file
// replace must have its key, with a value, in every language file.
#include "editortest.h"
#include "guitest.h"

#include "app/formtexts.h"
#include "app/inifile.h"
#include "editors/embeddedmessage.h"
#include "editors/functionsettings.h"
#include "editors/languagedialog.h"
#include "editors/modeldialog.h"
#include "editors/password.h"
#include "editors/radioinfo.h"
#include "editors/testfrequency.h"

#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Section names the ini section and must equal the window's objectName; Create builds a fresh
// window for each file checked; TranslateLists decides whether combo box entries need keys, while
// list widgets depend only on their marker.
struct TWindowEntry {
    const char* Section;
    std::function<std::unique_ptr<QWidget>()> Create;
    bool TranslateLists; // as the window applies its language file
};

// One line per window of the program.
const TWindowEntry Windows[] = {
    {"fBFunSet", [] { return std::make_unique<TfBFunSet>(); }, true},
    {"fInfoMsg", [] { return std::make_unique<TfInfoMsg>(); }, true},
    {"fPassWord", [] { return std::make_unique<TfPassWord>(); }, true},
    {"fEmbeddedMessage", [] { return std::make_unique<TfEmbeddedMessage>(); }, true},
    {"fTestFrequency", [] { return std::make_unique<TfTestFrequency>(); }, true},
    {"fModel", [] { return std::make_unique<TfModel>(); }, false},
    {"fSetLanguage", [] { return std::make_unique<TfSetLanguage>(); }, false},
};

// An action counts as a toolbar action when any object it is associated with is a QToolBar; only
// those actions need a .Hint key.
bool OnToolBar(const QAction* action) {
    for (QObject* o : action->associatedObjects()) {
        if (qobject_cast<QToolBar*>(o)) {
            return true;
        }
    }
    return false;
}

// The keys ApplyFormTexts looks up for one control that carries a text (an empty designed text,
// such as a check box without caption, needs none).
void ControlKeys(const QObject* o, bool translateLists, QStringList& keys) {
    const QString name = o->objectName();
    // The marker decides entry keys: Never gives none, FirstOnly gives entry 0 alone, and any
    // other value gives one key per entry.
    const int marker = TranslationMarker(o);
    auto caption = [&](const QString& text) {
        if (!text.isEmpty()) {
            keys << name + QStringLiteral(".Caption");
        }
    };
    // Entry keys count from 0 (name.0, name.1), while table column keys below count from 1.
    auto entries = [&](int count) {
        for (int n = 0; n < count; ++n) {
            keys << name + u'.' + QString::number(n);
        }
    };
    // Only the first matching branch adds keys, and an object of none of these types, such as a
    // plain QWidget page, adds none itself.
    if (const auto* label = qobject_cast<const QLabel*>(o)) {
        caption(label->text());
    } else if (const auto* action = qobject_cast<const QAction*>(o)) {
        // Separators carry no text, so they need neither a caption nor a hint.
        if (!action->isSeparator()) {
            caption(action->text());
            if (OnToolBar(action)) {
                keys << name + QStringLiteral(".Hint");
            }
        }
    } else if (const auto* push = qobject_cast<const QPushButton*>(o)) {
        caption(push->text());
    } else if (const auto* tool = qobject_cast<const QToolButton*>(o)) {
        caption(tool->text());
        if (!tool->toolTip().isEmpty()) {
            keys << name + QStringLiteral(".Hint");
        }
    } else if (const auto* table = qobject_cast<const QTableView*>(o)) {
        // A table without a model gives no keys, which is why gvData appears nowhere in the
        // expected list; a model with three columns would give name.1 to name.3.
        if (marker != Marker::Never && table->model()) {
            for (int n = 1; n <= table->model()->columnCount(); ++n) {
                keys << name + u'.' + QString::number(n);
            }
        }
    } else if (const auto* combo = qobject_cast<const QComboBox*>(o)) {
        if (translateLists && marker != Marker::Never) {
            // With FirstOnly, min(1, count) gives no key for an empty combo box and otherwise only
            // name.0.
            entries(marker == Marker::FirstOnly ? std::min(1, combo->count()) : combo->count());
        }
    } else if (const auto* check = qobject_cast<const QCheckBox*>(o)) {
        caption(check->text());
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(o)) {
        caption(radio->text());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(o)) {
        caption(group->title());
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(o)) {
        // Tab captions are keyed by each page's own object name, not by the tab widget's, so
        // cxTabs yields only tsPage.Caption.
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->widget(i)->objectName().isEmpty()) {
                keys << tabs->widget(i)->objectName() + QStringLiteral(".Caption");
            }
        }
    } else if (const auto* list = qobject_cast<const QListWidget*>(o)) {
        if (marker != Marker::Never) {
            entries(list->count());
        }
    }
}

// The walk goes depth first in child order, so a control's keys come before its children's, which
// fixes the order compared below; unnamed objects add nothing but are still descended into, so
// named controls inside them are found.
void WalkKeys(const QObject* parent, bool translateLists, QStringList& keys) {
    for (const QObject* child : parent->children()) {
        if (!child->objectName().isEmpty()) {
            ControlKeys(child, translateLists, keys);
        }
        WalkKeys(child, translateLists, keys);
    }
}

QStringList WindowKeys(const QWidget* window, bool translateLists) {
    QStringList keys;
    // The window's own .Caption comes first and only when it has a title.
    if (!window->windowTitle().isEmpty()) {
        keys << window->objectName() + QStringLiteral(".Caption");
    }
    WalkKeys(window, translateLists, keys);
    return keys;
}

using LanguageFilesTest = EditorFixture;

TEST_F(LanguageFilesTest, EveryWindowKeyIsInEveryFile) {
    // Each shipped file is checked against every window, and all missing and blank keys are
    // gathered so that one failure lists them all.
    for (const char* file : {"English.Ini", "Chinese.Ini"}) {
        const IniFile ini(SourceDataDir() + QLatin1String(file));
        ASSERT_TRUE(ini.Exists()) << file;
        for (const TWindowEntry& w : Windows) {
            const std::unique_ptr<QWidget> window = w.Create();
            // The keys are looked up in the section named in the table, so a window whose
            // objectName differs would be checked against the wrong section.
            ASSERT_EQ(window->objectName(), QLatin1String(w.Section));
            const QStringList keys = WindowKeys(window.get(), w.TranslateLists);
            // A window that yields no keys would pass both checks below without checking anything.
            EXPECT_FALSE(keys.isEmpty()) << w.Section;
            QStringList missing;
            QStringList empty;
            for (const QString& key : keys) {
                if (!ini.HasKey(QLatin1String(w.Section), key)) {
                    missing << key;
                } else if (ini.ReadString(QLatin1String(w.Section), key, QString()).trimmed().isEmpty()) {
                    // A value of only blanks counts as empty, because trimmed() leaves nothing.
                    empty << key;
                }
            }
            EXPECT_TRUE(missing.isEmpty()) << file << " [" << w.Section << "] lacks "
                                           << missing.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(empty.isEmpty()) << file << " [" << w.Section << "] has no text for "
                                         << empty.join(QStringLiteral(", ")).toStdString();
        }
    }
}

// The walk must find what ApplyFormTexts changes: a window with every kind of control.
TEST_F(LanguageFilesTest, WalkFindsEveryKindOfText) {
    // One control of each kind; in the expected list, Blank (empty text), cbNever, cxTabs itself
    // and gvData (no model) add no key, cbFirst adds only entry 0, and tbOpen gets a hint because
    // it sits on a toolbar.
    QWidget w;
    w.setObjectName(QStringLiteral("fTest"));
    w.setWindowTitle(QStringLiteral("t"));
    auto named = [](QObject* o, const char* name) { o->setObjectName(QLatin1String(name)); };
    named(new QLabel(QStringLiteral("l"), &w), "Label1");
    named(new QLabel(&w), "Blank");
    named(new QPushButton(QStringLiteral("b"), &w), "btnOk");
    named(new QCheckBox(QStringLiteral("c"), &w), "chBox");
    named(new QRadioButton(QStringLiteral("r"), &w), "rOne");
    named(new QGroupBox(QStringLiteral("g"), &w), "GroupBox1");
    auto* never = new QComboBox(&w);
    never->addItems({QStringLiteral("a"), QStringLiteral("b")});
    named(never, "cbNever");
    SetTranslationMarker(never, Marker::Never);
    auto* first = new QComboBox(&w);
    first->addItems({QStringLiteral("a"), QStringLiteral("b")});
    named(first, "cbFirst");
    SetTranslationMarker(first, Marker::FirstOnly);
    auto* all = new QComboBox(&w);
    all->addItems({QStringLiteral("a"), QStringLiteral("b")});
    named(all, "cbAll");
    auto* list = new QListWidget(&w);
    list->addItems({QStringLiteral("x")});
    named(list, "lbList");
    auto* tabs = new QTabWidget(&w);
    named(tabs, "cxTabs");
    auto* page = new QWidget;
    named(page, "tsPage");
    tabs->addTab(page, QStringLiteral("p"));
    auto* bar = new QToolBar(&w);
    auto* action = bar->addAction(QStringLiteral("a"));
    named(action, "tbOpen");
    auto* grid = new QTableView(&w);
    named(grid, "gvData");

    EXPECT_EQ(WindowKeys(&w, true),
              QStringList({"fTest.Caption", "Label1.Caption", "btnOk.Caption", "chBox.Caption",
                           "rOne.Caption", "GroupBox1.Caption", "cbFirst.0", "cbAll.0", "cbAll.1", "lbList.0",
                           "tsPage.Caption", "tbOpen.Caption", "tbOpen.Hint"}));
    // With TranslateLists off, no key containing "cb" may remain, so cbFirst and cbAll drop out
    // along with cbNever.
    EXPECT_EQ(WindowKeys(&w, false).filter(QStringLiteral("cb")), QStringList());
}

} // namespace
