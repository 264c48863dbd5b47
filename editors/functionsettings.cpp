// The function settings window and the encoding of every settings byte.
#include "functionsettings.h"

#include "app/widgets/childwindow.h"

#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Image offsets of the settings bytes.
namespace Byte {
constexpr int Waveof = 304;
constexpr int Voice = 305;
constexpr int Scan = 306;
constexpr int VoxFun = 307;
constexpr int VoxLevel = 308;
constexpr int VoxInhibit = 309;
constexpr int VolLow = 310;
constexpr int Volhigh = 311;
constexpr int Alt = 312;
constexpr int FM = 313;
constexpr int Shape = 316; // low nibble RX, high nibble TX
constexpr int RevTx = 317;
constexpr int Rate = 318;
constexpr int Whisper = 319;
constexpr int BeepTone = 320; // bit 0 only
constexpr int SQvelch = 321;
constexpr int Monikey = 322;
constexpr int TxTimeout = 323;
} // namespace Byte

constexpr int ReportSection = 9;

QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->setMinimumContentsLength(6);
    return c;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QStringList Texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* s : items) {
        list.append(QString::fromUtf8(s));
    }
    return list;
}

// A byte with no matching entry shows no selection.
void Select(QComboBox* c, int value) {
    c->setCurrentIndex(value < c->count() ? value : -1);
}

// A list without a selection is stored as FF.
std::uint8_t Position(const QComboBox* c) {
    return c->currentIndex() < 0 ? 0xFF : std::uint8_t(c->currentIndex());
}

std::uint8_t Nibble(const QComboBox* c) {
    return c->currentIndex() < 0 ? 0x0F : std::uint8_t(c->currentIndex() & 0x0F);
}

} // namespace

TfBFunSet::TfBFunSet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fBFunSet"));
    setWindowTitle(QStringLiteral("Function Setting"));
    setAttribute(Qt::WA_DeleteOnClose);

    const QStringList offOn = Texts({"Off", "On"});
    const QStringList shapes = Texts({"OFF", "Type-1", "Type-2"});
    L1 = NewLabel(this, "L1", "Squelch level");
    cbSQvelch = NewCombo(this, "cbSQvelch", Texts({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    SetTranslationMarker(cbSQvelch, Marker::Never);
    L2 = NewLabel(this, "L2", "Side Key");
    cbMonikey = NewCombo(this, "cbMonikey", Texts({"Off", "Monmome", "H/L Power", "Alarm"}));
    L3 = NewLabel(this, "L3", "TX Time Out");
    cbTxTimeout = NewCombo(this, "cbTxTimeout",
                           Texts({"Off", "30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}));
    SetTranslationMarker(cbTxTimeout, Marker::FirstOnly);
    L4 = NewLabel(this, "L4", "Scan");
    cxScan = NewCombo(this, "cxScan", offOn);
    L5 = NewLabel(this, "L5", "Voice");
    cxWaveof = NewCombo(this, "cxWaveof", offOn);
    L6 = NewLabel(this, "L6", "Voice Annunciation");
    cbVoice = NewCombo(this, "cbVoice", Texts({"English", "Chinese"}));
    L7 = NewLabel(this, "L7", "Incept Alarm");
    cxAlt = NewCombo(this, "cxAlt", offOn);
    L8 = NewLabel(this, "L8", "FM");
    cxFM = NewCombo(this, "cxFM", Texts({"Interdict", "Turn on"}));
    L9 = NewLabel(this, "L9", "RX Shape");
    cxRxShape = NewCombo(this, "cxRxShape", shapes);
    L10 = NewLabel(this, "L10", "TX Shape");
    cxTxShape = NewCombo(this, "cxTxShape", shapes);
    L11 = NewLabel(this, "L11", "Battery Save");
    cxRate = NewCombo(this, "cxRate", Texts({"OFF", "1:1", "1:2", "1:3", "1:4"}));
    L12 = NewLabel(this, "L12", "Whisper");
    cxWhisper = NewCombo(this, "cxWhisper", Texts({"On", "Off"}));
    L13 = NewLabel(this, "L13", "Epilogue");
    cxRevTx = NewCombo(this, "cxRevTx", shapes);

    auto* checks = new QFrame(this);
    checks->setFrameShape(QFrame::StyledPanel);
    cbBeepTone = NewCheck(checks, "cbBeepTone", "Clew Voice");
    cbVolhigh = NewCheck(checks, "cbVolhigh", "High Vol Inhibit Tx");
    cbVolLow = NewCheck(checks, "cbVolLow", "Low Vol Inhibit Tx");

    GroupBox2 = new QGroupBox(QStringLiteral("VOX"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    chVoxFun = NewCheck(GroupBox2, "chVoxFun", "VOX Function");
    Panel1 = new QWidget(GroupBox2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label8 = NewLabel(Panel1, "Label8", "VOX Gain Level");
    seVoxLevel = new QSpinBox(Panel1);
    seVoxLevel->setObjectName(QStringLiteral("seVoxLevel"));
    seVoxLevel->setRange(1, 9);
    seVoxLevel->setValue(5);
    chVoxInhibit = NewCheck(Panel1, "chVoxInhibit", "VOX Inhibit OnReceive");

    // Bound to nothing; kept because language files may name them.
    cbBattSave = NewCheck(this, "cbBattSave", "Battery Save");
    cxComp = NewCheck(this, "cxComp", "COMP");
    cxScrm = NewCheck(this, "cxScrm", "SCRM");

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Close"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;

    // Left column: the lists with their labels; each label's buddy is the control the report
    // reads beside the label's text.
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(12);
    const std::pair<QLabel*, QComboBox*> pairs[] = {
        {L1, cbSQvelch}, {L2, cbMonikey},  {L3, cbTxTimeout}, {L4, cxScan},    {L5, cxWaveof},
        {L6, cbVoice},   {L7, cxAlt},      {L8, cxFM},        {L9, cxRxShape}, {L10, cxTxShape},
        {L11, cxRate},   {L12, cxWhisper}, {L13, cxRevTx},
    };
    int row = 0;
    for (const auto& [label, combo] : pairs) {
        label->setBuddy(combo);
        lists->addWidget(label, row, 0);
        lists->addWidget(combo, row, 1);
        ++row;
    }
    lists->setRowStretch(row, 1);
    for (QWidget* hidden : std::initializer_list<QWidget*>{L8, cxFM, L9, cxRxShape, L10, cxTxShape, L12,
                                                           cxWhisper, cbBattSave, cxComp, cxScrm, btnOk}) {
        hidden->hide();
    }

    // Right column: the three switches in a frame, then VOX.
    auto* checkLayout = new QVBoxLayout(checks);
    checkLayout->addWidget(cbBeepTone);
    checkLayout->addWidget(cbVolhigh);
    checkLayout->addWidget(cbVolLow);

    Label8->setBuddy(seVoxLevel);
    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(18, 0, 0, 0);
    panelLayout->addWidget(Label8, 0, 0);
    panelLayout->addWidget(seVoxLevel, 0, 1);
    panelLayout->addWidget(chVoxInhibit, 1, 0, 1, 2);
    panelLayout->setColumnStretch(2, 1);
    auto* voxLayout = new QVBoxLayout(GroupBox2);
    voxLayout->addWidget(chVoxFun);
    voxLayout->addWidget(Panel1);

    auto* right = new QVBoxLayout;
    right->addWidget(checks);
    right->addWidget(GroupBox2);
    right->addWidget(cbBattSave);
    right->addWidget(cxComp);
    right->addWidget(cxScrm);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(lists);
    columns->addSpacing(12);
    columns->addLayout(right);

    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buttons.Layout);
    main->setSizeConstraint(QLayout::SetFixedSize);

    for (QComboBox* c :
         {cbSQvelch, cbMonikey, cbTxTimeout, cbVoice, cxWaveof, cxScan, cxAlt, cxFM, cxRate, cxRevTx}) {
        connect(c, &QComboBox::currentIndexChanged, this, &TfBFunSet::ComborPropertiesChange);
    }
    connect(chVoxFun, &QCheckBox::toggled, this, &TfBFunSet::chVoxFunClick);
    for (QCheckBox* c : {chVoxInhibit, chVoxFun, cbBeepTone, cbVolhigh, cbVolLow}) {
        connect(c, &QCheckBox::toggled, this, &TfBFunSet::ComborPropertiesChange);
    }
    connect(seVoxLevel, &QSpinBox::valueChanged, this, &TfBFunSet::ComborPropertiesChange);
    connect(btnOk, &QPushButton::clicked, this, &TfBFunSet::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfBFunSet::btnCancelClick);

    // Another path (undo, a read, a paste) changed the settings: show them, or the next change
    // here would write the old values back.
    connect(&Document(), &TDocument::Replaced, this, &TfBFunSet::ShowImage);
    connect(&Document(), &TDocument::ImageChanged, this, [this](int first, int last) {
        if (first < ImageMap::SettingsArea + ImageMap::SettingsSize && last >= ImageMap::SettingsArea) {
            ShowImage();
        }
    });
    // Texts and values before the first layout, so that the main window sizes its frame right.
    PrepareWindow();
}

TfBFunSet::~TfBFunSet() = default;

void TfBFunSet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        PrepareWindow();
    }
}

void TfBFunSet::PrepareWindow() {
    Loading = true;
    ApplyWindowTexts(this, true);
    LoadFromImage();
    Loading = false;
}

void TfBFunSet::LoadFromImage() {
    const TRadioImage& im = ALL.RadioImage;
    cbBeepTone->setChecked((im[Byte::BeepTone] & 1) == 1);
    Select(cbSQvelch, im[Byte::SQvelch]);
    Select(cbMonikey, im[Byte::Monikey]);
    Select(cbTxTimeout, im[Byte::TxTimeout]);
    Select(cxWaveof, im[Byte::Waveof]);
    Select(cbVoice, im[Byte::Voice]);
    Select(cxScan, im[Byte::Scan]);
    chVoxFun->setChecked(im[Byte::VoxFun] == 1);
    seVoxLevel->setValue(im[Byte::VoxLevel] + 1);
    chVoxInhibit->setChecked(im[Byte::VoxInhibit] == 1);
    cbVolLow->setChecked(im[Byte::VolLow] == 1);
    cbVolhigh->setChecked(im[Byte::Volhigh] == 1);
    Select(cxAlt, im[Byte::Alt]);
    Select(cxFM, im[Byte::FM]);
    Select(cxRxShape, im[Byte::Shape] & 0x0F);
    Select(cxTxShape, im[Byte::Shape] >> 4);
    Select(cxRevTx, im[Byte::RevTx]);
    Select(cxRate, im[Byte::Rate]);
    Select(cxWhisper, im[Byte::Whisper]);
    Panel1->setEnabled(chVoxFun->isChecked());
}

void TfBFunSet::StoreToImage() {
    Storing = true;
    Document().Edit(LangText("StepFunctions"), [this](TRadioImage& im) {
        im[Byte::Waveof] = Position(cxWaveof);
        im[Byte::Voice] = Position(cbVoice);
        im[Byte::Scan] = Position(cxScan);
        im[Byte::VoxFun] = chVoxFun->isChecked() ? 1 : 0;
        im[Byte::VoxLevel] = std::uint8_t(seVoxLevel->value() - 1);
        im[Byte::VoxInhibit] = chVoxInhibit->isChecked() ? 1 : 0;
        im[Byte::VolLow] = cbVolLow->isChecked() ? 1 : 0;
        im[Byte::Volhigh] = cbVolhigh->isChecked() ? 1 : 0;
        im[Byte::Alt] = Position(cxAlt);
        im[Byte::FM] = Position(cxFM);
        im[Byte::Shape] = std::uint8_t(Nibble(cxTxShape) << 4 | Nibble(cxRxShape));
        im[Byte::RevTx] = Position(cxRevTx);
        im[Byte::Rate] = Position(cxRate);
        im[Byte::Whisper] = Position(cxWhisper);
        im[Byte::BeepTone] = std::uint8_t((im[Byte::BeepTone] & 0xFE) | (cbBeepTone->isChecked() ? 1 : 0));
        im[Byte::SQvelch] = Position(cbSQvelch);
        im[Byte::Monikey] = Position(cbMonikey);
        im[Byte::TxTimeout] = Position(cbTxTimeout);
        return true;
    });
    Storing = false;
    Panel1->setEnabled(chVoxFun->isChecked());
}

void TfBFunSet::AddReportRows(TItemTable& rows) {
    PrepareWindow();
    const QString section = windowTitle();
    for (int n = 1; n <= 13; ++n) {
        const auto* label = findChild<const QLabel*>(QStringLiteral("L%1").arg(n));
        // Explicitly hidden, not merely not shown yet: the window may exist only for the report.
        if (!label || !label->isVisibleTo(this)) {
            continue;
        }
        const auto* control = qobject_cast<const QComboBox*>(label->buddy());
        rows.append(
            {ReportSection, section, label->text(), control ? control->currentText() : QString(), {}, {}});
    }
    for (const QCheckBox* c : {cbBeepTone, cbVolhigh, cbVolLow, chVoxFun}) {
        rows.append({ReportSection,
                     section,
                     c->text(),
                     c->isChecked() ? LanguageTexts.Open : LanguageTexts.Close,
                     {},
                     {}});
    }
    rows.append({ReportSection, section, Label8->text(), seVoxLevel->text(), {}, {}});
}

void TfBFunSet::ComborPropertiesChange() {
    if (!Loading) {
        StoreToImage();
    }
}

void TfBFunSet::chVoxFunClick() {
    Panel1->setEnabled(chVoxFun->isChecked());
}

void TfBFunSet::btnOkClick() {
    StoreToImage();
    CloseChildWindow(this);
}

void TfBFunSet::btnCancelClick() {
    CloseChildWindow(this);
}

void TfBFunSet::ShowImage() {
    if (!Storing) {
        Loading = true;
        LoadFromImage();
        Loading = false;
    }
}
