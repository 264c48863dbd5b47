// The radio information window.
#include "radioinfo.h"

#include "app/widgets/childwindow.h"

#include "app/core/document.h"
#include "app/core/fieldtexts.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The serial number takes sixteen bytes in the image, the field's maximum length and the padded
// write's size.
constexpr int SerialSize = 16;

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* NewField(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    // All four fields start read-only; ShowData unlocks the serial number only when SerialEditable
    // is set.
    SetFieldReadOnly(e, true);
    // Room for a band text, a write time or all sixteen serial characters.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
    return e;
}

// The radio keeps its serial number in capitals, one byte per character: typed letters become
// capitals before the text changes, anything but printable ASCII is refused.
class SerialValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the text in place: for "ab-1" it gives "AB-1" and Acceptable; any control or
    // non-ASCII character makes the whole text Invalid. Intermediate never occurs, and an empty
    // text is Acceptable.
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
                return Invalid;
            }
            c = c.toUpper();
        }
        return Acceptable;
    }
};

} // namespace

TfInfoMsg::TfInfoMsg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fInfoMsg"));
    // The designed texts give the caption and labels; ApplyWindowTexts then puts the current
    // language's texts over them.
    const TInfoTexts& designed = DesignedInfoTexts();
    setWindowTitle(designed.Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    Label1 = NewLabel(frame, "Label1", designed.Model);
    cxModel = NewField(frame, "cxModel", 250);
    Label2 = NewLabel(frame, "Label2", designed.Band);
    cxFreq = NewField(frame, "cxFreq", 250);
    Label3 = NewLabel(frame, "Label3", designed.Serial);
    cxSerial = NewField(frame, "cxSerial", SerialSize);
    Label4 = NewLabel(frame, "Label4", designed.WriteTime);
    cxRadioTime = NewField(frame, "cxRadioTime", 250);

    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(10);
    // Each label is the buddy of its field and both share one grid row, in this order from top to
    // bottom.
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {Label1, cxModel}, {Label2, cxFreq}, {Label3, cxSerial}, {Label4, cxRadioTime}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Close"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->hide();

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons.Layout);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(cxSerial, &QLineEdit::textChanged, this, &TfInfoMsg::cxSerialPropertiesChange);
    connect(btnOk, &QPushButton::clicked, this, &TfInfoMsg::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfInfoMsg::btnCancelClick);
    // A read, an open, a write's time stamp or an undo: the fields show the data as they are now.
    connect(&Document(), &TDocument::Replaced, this, &TfInfoMsg::ShowData);
    connect(&Document(), &TDocument::ImageChanged, this, [this](int first, int last) {
        // Only a changed range that overlaps the bytes from ModelBytes up to the end of the write
        // time refreshes the fields; a change ending before ModelBytes, for example, leaves them
        // as they are.
        if (first < ImageMap::WriteTime + ImageMap::WriteTimeSize && last >= ImageMap::ModelBytes) {
            ShowData();
        }
    });

    PrepareWindow();
}

void TfInfoMsg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        PrepareWindow();
    }
}

void TfInfoMsg::PrepareWindow() {
    ApplyWindowTexts(this, true);
    ShowData();
}

void TfInfoMsg::ShowData() {
    // While StoreSerial runs, a refresh from its own change is skipped so the field is not
    // rewritten under the user's typing.
    if (Storing) {
        return;
    }
    // Loading keeps the setText calls below from storing the shown serial number back as an edit.
    Loading = true;
    cxModel->setText(ALL.ModelName);
    cxFreq->setText(ALL.BandText);
    SetFieldReadOnly(cxSerial, !ALL.SerialEditable);
    // Read-only, the field shows the bytes as they are, lower-case letters included.
    if (ALL.SerialEditable && !cxSerial->validator()) {
        // Added once, the first time the serial number is editable, and then kept by the field.
        cxSerial->setValidator(new SerialValidator(cxSerial));
    }
    // Set only when different, since setText moves the cursor to the end.
    if (const QString serial = SerialText(ALL.RadioImage); serial != cxSerial->text()) {
        cxSerial->setText(serial);
    }
    // The write time is decoded from the image bytes starting at WriteTime.
    cxRadioTime->setText(DecodeWriteTime(ALL.RadioImage.data() + ImageMap::WriteTime));
    Loading = false;
}

void TfInfoMsg::cxSerialPropertiesChange() {
    if (!Loading) {
        StoreSerial();
    }
}

void TfInfoMsg::StoreSerial() {
    if (!ALL.SerialEditable) {
        return;
    }
    // Unlike the passwords, the text is not trimmed: leading spaces are stored as typed.
    const QByteArray bytes = PaddedBytes(cxSerial->text(), SerialSize);
    // The field keeps what is being typed; the data follow it.
    Storing = true;
    // Each change of the field's text makes one Edit, named by the language's StepSerial text.
    Document().Edit(LangText("StepSerial"), [&bytes](TRadioImage& im) {
        std::copy(bytes.begin(), bytes.end(), im.begin() + ImageMap::Serial);
        return true;
    });
    Storing = false;
}

void TfInfoMsg::btnOkClick() {
    StoreSerial();
    // Ok is hidden; if clicked it stores the field once more and closes.
    CloseChildWindow(this);
}

void TfInfoMsg::btnCancelClick() {
    CloseChildWindow(this);
}
