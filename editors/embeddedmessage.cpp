// The embedded message dialog and its key filter.
#include "embeddedmessage.h"

#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Upper bound for each line; `setMaxLength` applies it to typed and pasted text alike, so a
// 40-character paste is cut to its first 32 characters.
constexpr int LineSize = 32;

// Takes the first character of the locale's decimal point string, with '.' as the fallback when
// the locale gives an empty one.
QChar DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// Only a space, ASCII digits, ASCII letters and the locale separator pass. Accented letters and
// other punctuation are refused, and of ',' and '.' only the one that is the separator passes.
bool Allowed(QChar c, QChar separator) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           c == separator;
}

// What a pasted text may hold: the characters the keys let through.
class LineValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Refuses the whole input at its first disallowed character, so a pasted "A-B" is rejected
    // entirely rather than trimmed. `Intermediate` is never returned, and the cursor position is
    // ignored.
    State validate(QString& input, int&) const override {
        const QChar separator = DecimalSeparator();
        for (const QChar c : input) {
            if (!Allowed(c, separator)) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

// The validator is created with the line edit as its parent, so it is destroyed with it. The
// minimum width is 24 widths of 'M' in the edit's own font.
QLineEdit* NewLine(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(LineSize);
    e->setValidator(new LineValidator(e));
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    return e;
}

} // namespace

TfEmbeddedMessage::TfEmbeddedMessage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fEmbeddedMessage"));
    setWindowTitle(QStringLiteral("Embedded Message"));

    Label1 = new QLabel(QStringLiteral("Line 1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edEMA = NewLine(this, "edEMA");
    Label2 = new QLabel(QStringLiteral("Line 2"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edEMB = NewLine(this, "edEMB");
    Label1->setBuddy(edEMA);
    Label2->setBuddy(edEMB);
    // The dialog filters both edits, so its `eventFilter` sees every key before the line edit
    // inserts it.
    edEMA->installEventFilter(this);
    edEMB->installEventFilter(this);

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    // Enter is passed through by the key filter. The line edit does not consume it, so it reaches
    // the dialog, whose default button then accepts.
    btnOk->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edEMA, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edEMB, 1, 1);
    // Said at the top, since nothing here reaches the data file or, by itself, the radio.
    lNotKept =
        new QLabel(QStringLiteral("What you enter here is not kept: it goes into no data file."), this);
    lNotKept->setObjectName(QStringLiteral("lNotKept"));
    lNotKept->setWordWrap(true);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lNotKept);
    main->setContentsMargins(16, 16, 16, 12);
    main->addLayout(grid);
    main->addSpacing(6);
    main->addLayout(buttons.Layout);
    // The dialog is held at its size hint and cannot be resized by the user.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyWindowTexts(this, true);
}

// Texts are applied once more on the first show that the program itself asks for. Shows coming
// from the window system, and any later show, leave them as they are.
void TfEmbeddedMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        ApplyWindowTexts(this, true);
    }
}

// Example with ',' as the locale separator: a typed '.' becomes ',' and is inserted here, then the
// key is consumed. A typed ',' is already the separator, so it is returned unhandled and the line
// edit inserts it itself. A typed '-' fails `Allowed` and is swallowed, inserting nothing.
bool TfEmbeddedMessage::eventFilter(QObject* watched, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (!line || event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, select all), keys without a character and control keys (Tab,
    // Escape, Backspace, Enter) pass; pasted text is checked by the validator.
    if (key->text().size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) ||
        key->text().front().unicode() < 0x20 || key->text().front().unicode() == 0x7F) {
        return false;
    }
    const QChar separator = DecimalSeparator();
    QChar c = key->text().front();
    // Only a ',' or '.' that differs from the locale separator counts as swapped. That is the one
    // case where the edit must receive a different character than the key carried.
    const bool swapped = (c == u',' || c == u'.') && c != separator;
    if (c == u',' || c == u'.') {
        c = separator;
    }
    if (!Allowed(c, separator)) {
        return true;
    }
    if (swapped) {
        line->insert(QString(c));
        return true;
    }
    return false;
}

// The dialog runs modally and its result is discarded; neither line is read after `exec` returns.
void RunEmbeddedMessage(QWidget* parent) {
    TfEmbeddedMessage dialog(parent);
    dialog.exec();
}
