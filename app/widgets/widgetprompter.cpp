// Message boxes and file dialogs of the desktop program; nothing else shows them.
#include "widgetprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// An open modal dialog comes first, so a message raised from inside a dialog stacks above it.
// Otherwise the active window is used. With neither, the box or file dialog has no parent.
QWidget* Parent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}
} // namespace

Msg::Button TWidgetPrompter::MessageBox(const QString& caption, const QString& text, Msg::Kind kind) {
    QMessageBox box(Parent());
    box.setObjectName(QStringLiteral("LangMessageBox"));
    box.setWindowTitle(caption);
    box.setText(text);
    // Each kind gets its own icon, buttons and default: Yes for YesNo, Retry for RetryCancel, and
    // a single Ok for any other kind.
    if (kind == Msg::YesNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else if (kind == Msg::RetryCancel) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
    } else {
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Msg::Yes;
    case QMessageBox::No:
        return Msg::No;
    case QMessageBox::Retry:
        return Msg::Retry;
    case QMessageBox::Cancel:
        return Msg::Cancel;
    default:
        // Any other result, such as Ok from the information box, maps to the kind's negative
        // answer or to its only one.
        return kind == Msg::YesNo ? Msg::No : kind == Msg::RetryCancel ? Msg::Cancel : Msg::Ok;
    }
}

void TWidgetPrompter::ErrorMessage(const QString& text) {
    // Error boxes always carry the application's display name as their title.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    Parent());
    box.setObjectName(QStringLiteral("ErrorMessageBox"));
    box.exec();
}

QString TWidgetPrompter::QtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList qt;
    // The filter alternates names and patterns. The condition drops a last name that has no
    // pattern. Example: "Data File(*.dat)|*.dat|All(*.*)|*.*" gives "Data File (*.dat);;All
    // (*.*)", and a pattern list "*.dat;*.bak" becomes "*.dat *.bak".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const qsizetype paren = name.indexOf(u'(');
        // Only a parenthesis after the first character cuts the name, so a name that starts with
        // "(" is kept whole.
        if (paren > 0) {
            name.truncate(paren);
        }
        qt.append(name.trimmed() + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')');
    }
    return qt.join(QStringLiteral(";;"));
}

QString TWidgetPrompter::DefaultSuffix(const QString& filter) {
    // Only the first pattern of the first pair counts. For "Data|*.dat;*.bak" the pattern is
    // "*.dat" and the suffix is "dat". "*.*" leaves "*", which is dropped as a wildcard.
    const QString pattern = filter.section(u'|', 1, 1).section(u';', 0, 0).trimmed();
    const QString suffix = pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
    return suffix.contains(u'*') || suffix.contains(u'?') ? QString() : suffix;
}

QString TWidgetPrompter::OpenFileName(const QString& filter) {
    QFileDialog dialog(Parent(), QString(), QString(), QtFilter(filter));
    dialog.setObjectName(QStringLiteral("odOpen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultSuffix(filter));
    // A cancelled dialog, or one that hands back no file, gives an empty string.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString TWidgetPrompter::SaveFileName(const QString& filter) {
    // This overload throws the chosen filter's index away.
    int chosen = 0;
    return SaveFileName(filter, chosen);
}

QString TWidgetPrompter::SaveFileName(const QString& filter, int& chosenFilter) {
    QFileDialog dialog(Parent(), QString(), QString(), QtFilter(filter));
    dialog.setObjectName(QStringLiteral("sdSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DefaultSuffix(filter));
    // The dialog asks before an existing file is replaced, as every save dialog does.
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // This is the index of the chosen filter in the converted list. A filter that cannot be found
    // (indexOf gives -1) counts as 0. The index is set even when the dialog was cancelled.
    chosenFilter =
        std::max(0, int(QtFilter(filter).split(QStringLiteral(";;")).indexOf(dialog.selectedNameFilter())));
    return accepted ? dialog.selectedFiles().first() : QString();
}
