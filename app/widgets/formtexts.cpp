// ApplyFormTexts over Qt's widget kinds.
#include "formtexts.h"

#include "app/core/globals.h"
#include "app/core/language.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// The dynamic property that holds a control's marker. An unset property reads as an invalid
// QVariant, which toInt turns into 0.
constexpr const char* MarkerProperty = "quellorTranslationMarker";

// A Texts works in one of two modes. With a section it looks texts up. With a key list it reads
// nothing, only collecting keys. Apply and Walk run the same way in both modes, so FormTextKeys
// lists exactly the keys ApplyFormTexts asks for.
class Texts {
public:
    explicit Texts(const TSectionTexts& section) : Section(section) {}
    // Reads nothing: notes the keys asked for a text that is not empty.
    explicit Texts(QStringList* keys) : Keys(keys) {}

    // The value of the key, or `current` when the file lacks it.
    QString Get(const QString& key, const QString& current) const {
        // In collecting mode the current text comes back unchanged, so the walk alters nothing on
        // the window. Empty texts are skipped because the window fills them at run time.
        if (Keys) {
            if (!current.isEmpty()) {
                Keys->append(key);
            }
            return current;
        }
        return Section.Get(key, current);
    }

private:
    TSectionTexts Section;
    QStringList* Keys = nullptr;
};

// For example, an object named "cbCom" gives "cbCom.Caption" with the suffix, or "cbCom.2" with
// entry number 2.
QString Key(const QObject* o, const char* suffix) {
    return o->objectName() + QLatin1String(suffix);
}
QString Key(const QObject* o, int n) {
    return o->objectName() + u'.' + QString::number(n);
}

// Only an action shown on a toolbar takes a hint key; an action that sits only in a menu keeps its
// tooltip.
bool OnToolBar(const QAction* action) {
    for (QObject* o : action->associatedObjects()) {
        if (qobject_cast<QToolBar*>(o)) {
            return true;
        }
    }
    return false;
}

void Apply(QObject* o, const Texts& t, bool translateLists) {
    // An unnamed object has no key and is left as it is, but Walk still goes down into its
    // children, so named controls inside unnamed containers are still translated.
    if (o->objectName().isEmpty()) {
        return;
    }
    const int marker = TranslationMarker(o);
    if (auto* label = qobject_cast<QLabel*>(o)) {
        label->setText(t.Get(Key(o, ".Caption"), label->text()));
    } else if (auto* action = qobject_cast<QAction*>(o)) {
        action->setText(t.Get(Key(o, ".Caption"), action->text()));
        if (OnToolBar(action)) {
            action->setToolTip(t.Get(Key(o, ".Hint"), action->toolTip()));
        }
    } else if (auto* push = qobject_cast<QPushButton*>(o)) {
        push->setText(t.Get(Key(o, ".Caption"), push->text()));
    } else if (auto* tool = qobject_cast<QToolButton*>(o)) {
        tool->setText(t.Get(Key(o, ".Caption"), tool->text()));
        tool->setToolTip(t.Get(Key(o, ".Hint"), tool->toolTip()));
    } else if (auto* table = qobject_cast<QTableView*>(o)) {
        QAbstractItemModel* model = table->model();
        // Header keys count from 1 while the model counts from 0: column 0 is looked up as
        // "<name>.1".
        if (marker != Marker::Never && model) {
            for (int n = 1; n <= model->columnCount(); ++n) {
                const QString current = model->headerData(n - 1, Qt::Horizontal).toString();
                model->setHeaderData(n - 1, Qt::Horizontal, t.Get(Key(o, n), current));
            }
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
        if (translateLists && marker != Marker::Never) {
            // Blocking signals keeps setItemText and setCurrentIndex from setting off the box's
            // change handlers. The selection read before the loop is put back after it.
            const QSignalBlocker block(combo);
            const int selected = combo->currentIndex();
            // FirstOnly translates entry 0 alone. min keeps an empty box at zero entries.
            const int count = marker == Marker::FirstOnly ? std::min(1, combo->count()) : combo->count();
            for (int n = 0; n < count; ++n) {
                combo->setItemText(n, t.Get(Key(o, n), combo->itemText(n)));
            }
            combo->setCurrentIndex(selected);
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(o)) {
        check->setText(t.Get(Key(o, ".Caption"), check->text()));
    } else if (auto* radio = qobject_cast<QRadioButton*>(o)) {
        radio->setText(t.Get(Key(o, ".Caption"), radio->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
        group->setTitle(t.Get(Key(o, ".Caption"), group->title()));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QWidget* page = tabs->widget(i);
            // A tab's text is keyed by its page's name, not the tab widget's, and unnamed pages
            // keep their text.
            if (!page->objectName().isEmpty()) {
                tabs->setTabText(i, t.Get(Key(page, ".Caption"), tabs->tabText(i)));
            }
        }
    } else if (auto* list = qobject_cast<QListWidget*>(o)) {
        if (marker != Marker::Never) {
            for (int n = 0; n < list->count(); ++n) {
                list->item(n)->setText(t.Get(Key(o, n), list->item(n)->text()));
            }
        }
    }
}

// Windows of their own inside this one (child windows in the main window's child-window area,
// dialogs it has open) are not this window's controls: they take their texts from their own
// sections. Menus, though separate windows on screen, belong to the window.
bool OwnWindow(const QObject* o) {
    // A child-window frame is not a window in the isWindow sense, so it needs its own test.
    if (qobject_cast<const QMdiSubWindow*>(o)) {
        return true;
    }
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && w->isWindow() && !qobject_cast<const QMenu*>(w);
}

// Depth-first over the children in the order they were created.
void Walk(QObject* parent, const Texts& t, bool translateLists) {
    // An object passed over here is skipped together with its whole subtree, so controls of a
    // hosted child window or an open dialog are never touched.
    for (QObject* child : parent->children()) {
        if (OwnWindow(child)) {
            continue;
        }
        // Each object is handled before its children, so a container's own text changes before the
        // texts of the controls inside it.
        Apply(child, t, translateLists);
        Walk(child, t, translateLists);
    }
}

} // namespace

void SetTranslationMarker(QObject* control, int marker) {
    control->setProperty(MarkerProperty, marker);
}

int TranslationMarker(const QObject* control) {
    return control->property(MarkerProperty).toInt();
}

bool ApplyFormTexts(QWidget* window, const QString& languageName, bool translateLists) {
    // The section is chosen by the window's objectName, and each key inside it by the name of a
    // control.
    const Texts t(TSectionTexts(languageName, window->objectName()));
    window->setWindowTitle(t.Get(Key(window, ".Caption"), window->windowTitle()));
    Walk(window, t, translateLists);
    // The result is always true.
    return true;
}

QStringList FormTextKeys(QWidget* window, bool translateLists) {
    QStringList keys;
    const Texts t(&keys);
    // The title key is noted only when the window has a non-empty title, just like every other
    // text.
    t.Get(Key(window, ".Caption"), window->windowTitle());
    Walk(window, t, translateLists);
    return keys;
}

void ApplyWindowTexts(QWidget* window, bool translateLists) {
    // When WindowTextsFromFile() is false the designed texts stay as they are and no file is read.
    if (WindowTextsFromFile()) {
        ApplyFormTexts(window, ALL.LanguageName, translateLists);
    }
}
