// Helpers shared by the editing windows.
#include "childwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void CloseChildWindow(QWidget* window) {
    // Closing only the hosted widget would leave an empty frame in the main window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->close();
    } else {
        // A widget not hosted in a child-window frame, such as a top-level dialog, closes itself.
        window->close();
    }
}

void SetFieldReadOnly(QLineEdit* field, bool readOnly) {
    field->setReadOnly(readOnly);
    QPalette p = field->palette();
    // The colours come from the application palette for this widget's class rather than from the
    // field's own palette, so turning a read-only field editable again brings back the standard
    // Base colour.
    const QPalette standard = QApplication::palette(field);
    p.setColor(QPalette::Base, readOnly ? standard.color(QPalette::Button) : standard.color(QPalette::Base));
    field->setPalette(p);
}

QValidator* NewAsciiValidator(QObject* parent) {
    // The validator needs the whole text to match, so an empty text passes and one character
    // outside the range refuses the input.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), parent);
}

QByteArray PaddedBytes(const QString& text, int width) {
    // The text is cut first, then padded: "AB" at width 4 gives "AB  " and "ABCDEF" gives "ABCD".
    // toLatin1 gives one byte per character, so the result has exactly `width` bytes.
    QByteArray bytes = text.left(width).toLatin1();
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QString CaptionMessage(const QString& caption) {
    QString text = caption;
    // The pairs go before the single codes so that "#13#10" turns into one line break and not two.
    text.replace(QLatin1String("#13#10"), QLatin1String("\n"));
    text.replace(QLatin1String("#10#13"), QLatin1String("\n"));
    text.replace(QLatin1String("#10"), QLatin1String("\n"));
    text.replace(QLatin1String("#13"), QLatin1String("\n"));
    return text;
}
