// The password window.
#include "password.h"

#include "app/widgets/childwindow.h"

#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Each password takes eight bytes in the image; the field length, the read and the padded write
// all use this size.
constexpr int PasswordSize = 8;

QLabel* NewLabel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Passwords stay masked on screen unless the user asks to see one.
QLineEdit* NewPasswordField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(PasswordSize);
    e->setEchoMode(QLineEdit::Password);
    e->setValidator(NewAsciiValidator(e));
    // Ten widths of a wide letter leave room for all eight characters.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10);
    return e;
}

QCheckBox* NewShowToggle(QWidget* parent, const char* name, QLineEdit* field) {
    auto* c = new QCheckBox(QStringLiteral("Show"), parent);
    c->setObjectName(QLatin1String(name));
    // The field is the connection's context, so the connection ends with it; checked shows the
    // text, unchecked masks it again.
    QObject::connect(c, &QCheckBox::toggled, field,
                     [field](bool on) { field->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    return c;
}

// The field's text as the image shows it: letters and digits, anything else a space; trimmed.
QString ImageText(int offset) {
    QString text;
    // Reads the eight bytes at offset one by one through FilterChar; trimmed() then drops spaces
    // at both ends.
    for (int i = 0; i < PasswordSize; ++i) {
        text += FilterChar(ALL.RadioImage[std::size_t(offset + i)]);
    }
    return text.trimmed();
}

void WriteText(TRadioImage& im, int offset, const QLineEdit* field) {
    const QByteArray bytes = PaddedBytes(field->text().trimmed(), PasswordSize);
    // Writes every byte PaddedBytes returns, from offset on; the text is trimmed first, so spaces
    // typed at either end never reach the image.
    std::copy(bytes.begin(), bytes.end(), im.begin() + offset);
}

} // namespace

TfPassWord::TfPassWord(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fPassWord"));
    setWindowTitle(QStringLiteral("PassWord"));
    // The window is deleted on closing, so each opening builds it anew and prepares it again.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    Label1 = NewLabel(frame, "Label1", "PassWard");
    cxoPasd = NewPasswordField(frame, "cxoPasd");
    chShowPasd = NewShowToggle(frame, "chShowPasd", cxoPasd);
    Label2 = NewLabel(frame, "Label2", "New PassWard");
    cbNps = new QCheckBox(frame);
    cbNps->setObjectName(QStringLiteral("cbNps"));
    cxnPasd = NewPasswordField(frame, "cxnPasd");
    // The new password and its Show box stay disabled until cbNps is checked; its toggled handler
    // switches both.
    cxnPasd->setEnabled(false);
    chShowNewPasd = NewShowToggle(frame, "chShowNewPasd", cxnPasd);
    chShowNewPasd->setEnabled(false);

    Label1->setBuddy(cxoPasd);
    Label2->setBuddy(cbNps);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(8);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(cxoPasd, 0, 2);
    grid->addWidget(chShowPasd, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbNps, 1, 1);
    grid->addWidget(cxnPasd, 1, 2);
    grid->addWidget(chShowNewPasd, 1, 3);

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Close"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    // Only Close is shown; the hidden Ok still stores the passwords if clicked.
    btnOk->hide();

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons.Layout);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbNps, &QCheckBox::toggled, this, &TfPassWord::cbNpsPropertiesEditValueChanged);
    connect(cxoPasd, &QLineEdit::textChanged, this, &TfPassWord::PasswordChange);
    connect(cxnPasd, &QLineEdit::textChanged, this, &TfPassWord::PasswordChange);
    connect(btnOk, &QPushButton::clicked, this, &TfPassWord::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfPassWord::btnCancelClick);
    // A read, an open or an undo replaces the data, so the fields are refilled from the new
    // header.
    connect(&Document(), &TDocument::Replaced, this, &TfPassWord::ShowPasswords);

    PrepareWindow();
}

void TfPassWord::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        PrepareWindow();
    }
}

void TfPassWord::PrepareWindow() {
    ApplyWindowTexts(this, true);
    ShowPasswords();
}

void TfPassWord::ShowPasswords() {
    // setText emits textChanged, which would store the shown texts straight back into the image;
    // Loading makes PasswordChange ignore it.
    Loading = true;
    cxoPasd->setText(ImageText(ImageMap::PasswordText));
    cbNps->setChecked(ALL.NewPasswordSet);
    // With the switch off, the new password field keeps whatever text it had.
    if (ALL.NewPasswordSet) {
        cxnPasd->setText(ImageText(ImageMap::NewPasswordText));
    }
    Loading = false;
}

void TfPassWord::cbNpsPropertiesEditValueChanged() {
    const bool on = cbNps->isChecked();
    cxnPasd->setEnabled(on);
    chShowNewPasd->setEnabled(on);
    // The switch takes effect at once, without Ok, and stays set after the window closes.
    ALL.NewPasswordSet = on;
}

void TfPassWord::PasswordChange() {
    if (!Loading) {
        StorePasswords();
    }
}

void TfPassWord::StorePasswords() {
    // The passwords typed here are no part of the data file: no step, nothing modified.
    Document().Stamp([this](TRadioImage& im) {
        WriteText(im, ImageMap::PasswordText, cxoPasd);
        // Off, the new password bytes of the image are left as they were.
        if (ALL.NewPasswordSet) {
            WriteText(im, ImageMap::NewPasswordText, cxnPasd);
        }
    });
}

void TfPassWord::btnOkClick() {
    // Stores once more before closing, though each keystroke has already stored the texts.
    StorePasswords();
    CloseChildWindow(this);
}

void TfPassWord::btnCancelClick() {
    CloseChildWindow(this);
}
