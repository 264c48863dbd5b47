// The fill-frequencies and repeater-offset dialogs.
#include "channeldialogs.h"

#include "keyfilter.h"

#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include "model/codecs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer, so each widget is built and named in one
// expression.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Builds a right-aligned line edit whose key filter is parented to the box, so the filter is
// deleted with it. The minimum width fits the sample text "8888.88888" plus three more digit
// widths of room.
QLineEdit* FrequencyBox(QWidget* parent, const char* name) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->installEventFilter(new TKeyFilter(TKeyFilter::Frequency, box));
    const QFontMetrics fm(box->font());
    box->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("8888.88888")) + 3 * fm.horizontalAdvance(u'0'));
    return box;
}

// Stacks the grid, a 10-pixel gap and the button row in a vertical layout on the dialog.
// SetFixedSize makes the dialog take its layout's size hint, so it cannot be resized.
QVBoxLayout* Frame(QDialog* dialog, QGridLayout* grid, const TButtonRow& buttons) {
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttons.Layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

} // namespace

TfFillFrequencies::TfFillFrequencies(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fFillFrequencies"));
    setWindowTitle(QStringLiteral("Fill Frequencies"));
    Label1 = Named(new QLabel(QStringLiteral("Start frequency [MHz]:"), this), "Label1");
    eStart = FrequencyBox(this, "eStart");
    Label2 = Named(new QLabel(QStringLiteral("Step [kHz]:"), this), "Label2");
    cbStep = Named(new QComboBox(this), "cbStep");
    // The step box must be editable before lineEdit() is used further down, since an uneditable
    // combo box has no line edit. NoInsert keeps a typed step out of the list; Step() reads the
    // current text instead.
    cbStep->setEditable(true);
    cbStep->setInsertPolicy(QComboBox::NoInsert);
    cbStep->addItems(
        {FormatDecimal(5, 2), FormatDecimal(6.25, 2), FormatDecimal(12.5, 2), FormatDecimal(25, 2)});
    // Index 2 of the four entries is 12.5, the starting step.
    cbStep->setCurrentIndex(2);
    cbStep->lineEdit()->installEventFilter(new TKeyFilter(TKeyFilter::Frequency, cbStep->lineEdit()));
    SetTranslationMarker(cbStep, Marker::Never);
    Label1->setBuddy(eStart);
    Label2->setBuddy(cbStep);
    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"), true);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(eStart, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbStep, 1, 1);
    Frame(this, grid, buttons);
    connect(eStart, &QLineEdit::textChanged, this, &TfFillFrequencies::Check);
    connect(cbStep, &QComboBox::currentTextChanged, this, &TfFillFrequencies::Check);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyWindowTexts(this, false);
    // Run once so Ok starts disabled while the start box is empty.
    Check();
}

// An unreadable start gives -1, which Check treats as not positive.
double TfFillFrequencies::Start() const {
    return ParseDecimal(eStart->text()).value_or(-1.0);
}

double TfFillFrequencies::Step() const {
    return ParseDecimal(cbStep->currentText()).value_or(0.0);
}

// With a start of "145.5" and a step of "12.5", Ok is enabled. With an empty start, Start() gives
// -1 and Ok stays disabled.
void TfFillFrequencies::Check() {
    btnOk->setEnabled(Start() > 0.0 && Step() > 0.0);
}

TfRepeaterOffset::TfRepeaterOffset(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fRepeaterOffset"));
    setWindowTitle(QStringLiteral("Repeater Offset"));
    Label1 = Named(new QLabel(QStringLiteral("Shift [MHz]:"), this), "Label1");
    eShift = FrequencyBox(this, "eShift");
    rbPlus = Named(new QRadioButton(QStringLiteral("TX above RX (+)"), this), "rbPlus");
    rbMinus = Named(new QRadioButton(QStringLiteral("TX below RX (-)"), this), "rbMinus");
    rbPlus->setChecked(true);
    Label1->setBuddy(eShift);
    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"), true);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(eShift, 0, 1);
    grid->addWidget(rbPlus, 1, 1);
    grid->addWidget(rbMinus, 2, 1);
    Frame(this, grid, buttons);
    connect(eShift, &QLineEdit::textChanged, this, &TfRepeaterOffset::Check);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyWindowTexts(this, false);
    Check();
}

// Text "0.6" with rbMinus checked gives -0.6. Unreadable text gives 0.
double TfRepeaterOffset::Shift() const {
    const double shift = ParseDecimal(eShift->text()).value_or(0.0);
    return rbMinus->isChecked() ? -shift : shift;
}

// Unlike the fill dialog, a shift of zero is accepted here. Only text that does not parse, or a
// negative number, disables Ok.
void TfRepeaterOffset::Check() {
    const auto shift = ParseDecimal(eShift->text());
    btnOk->setEnabled(shift && *shift >= 0.0);
}
