// Key filters and the entry watch of the editing windows.
#include "keyfilter.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

TKeyFilter::TKeyFilter(Kind kind, QObject* parent) : QObject(parent), FilterKind(kind) {}

bool TKeyFilter::Accepts(Kind kind, QChar c) {
    if (c.isDigit() && c.unicode() < 0x80) {
        return true;
    }
    if (c == u'.' || QString(c) == QLocale().decimalPoint()) {
        return true;
    }
    return kind == Tone && QStringLiteral("DINdin").contains(c);
}

bool TKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    const QChar c = text[0];
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
        return false; // Backspace, Enter, Escape, Tab and the like
    }
    // An editable combo box keeps the focus itself and hands the keys to its line edit.
    auto* combo = qobject_cast<QComboBox*>(watched);
    QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(watched);
    if (c == u',' || c == u'.') {
        const QString separator = QLocale().decimalPoint();
        if (separator != text && edit) {
            edit->insert(separator);
            return true;
        }
        return false;
    }
    return !Accepts(FilterKind, c);
}

TEntryWatch::TEntryWatch(QWidget* edit, std::function<bool()> finished, bool enterAlways)
    : QObject(edit), Edit(edit), Finished(std::move(finished)), EnterAlways(enterAlways) {
    edit->installEventFilter(this);
}

QString TEntryWatch::Text() const {
    if (const auto* combo = qobject_cast<const QComboBox*>(Edit)) {
        return combo->currentText();
    }
    const auto* line = qobject_cast<const QLineEdit*>(Edit);
    return line ? line->text() : QString();
}

void TEntryWatch::Reset() {
    Taken = Text();
}

bool TEntryWatch::Finish() {
    // Taken before the call, so that a message box shown by the handler does not report the
    // entry again, and after it, since the handler may reformat the text. A refused entry is not
    // taken: it is still to be stored.
    const QString before = Taken;
    Taken = Text();
    const QPointer<QObject> alive = this;
    const bool taken = Finished();
    if (alive) {
        Taken = taken ? Text() : before;
    }
    return taken;
}

bool TEntryWatch::FinishPending() {
    return !Pending() || Finish();
}

bool TEntryWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (EnterAlways || Text() != Taken) {
                Finish();
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A message box or a drop-down list taking the focus does not end the entry.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && Text() != Taken) {
            Finish();
        }
    }
    return false;
}
