// The function settings window over the settings record of the image.
#include "functionsettings.h"

#include "app/widgets/childwindow.h"

#include "app/core/document.h"
#include "app/core/fieldtexts.h"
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

// The list grows to fit its longest entry, but is never narrower than six characters.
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

// A byte with no matching entry shows no selection.
void Select(QComboBox* c, int value) {
    // Example: a list of 4 entries and a stored byte of 7 gives index -1, an empty box, instead of
    // an out-of-range selection.
    c->setCurrentIndex(value < c->count() ? value : -1);
}

} // namespace

TfBFunSet::TfBFunSet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fBFunSet"));
    setWindowTitle(FunctionTexts(TSectionTexts()).Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    // Each list with its label, as designed.
    auto list = [this](FunctionSetting setting, QLabel*& label, QComboBox*& combo) {
        const TFunctionControl& c = FunctionControl(setting);
        label = NewLabel(this, c.Caption, c.Text);
        combo = NewCombo(this, c.Control, c.Entries);
        if (c.Marker != 0) {
            SetTranslationMarker(combo, c.Marker);
        }
    };
    list(FunctionSetting::Squelch, L1, cbSQvelch);
    list(FunctionSetting::SideKey, L2, cbMonikey);
    list(FunctionSetting::TxTimeout, L3, cbTxTimeout);
    list(FunctionSetting::Scan, L4, cxScan);
    list(FunctionSetting::Voice, L5, cxWaveof);
    list(FunctionSetting::VoiceLanguage, L6, cbVoice);
    list(FunctionSetting::Alarm, L7, cxAlt);
    list(FunctionSetting::FM, L8, cxFM);
    list(FunctionSetting::RxShape, L9, cxRxShape);
    list(FunctionSetting::TxShape, L10, cxTxShape);
    list(FunctionSetting::BatterySave, L11, cxRate);
    list(FunctionSetting::Whisper, L12, cxWhisper);
    list(FunctionSetting::Epilogue, L13, cxRevTx);
    auto check = [](QWidget* owner, FunctionSetting setting) {
        const TFunctionControl& c = FunctionControl(setting);
        return NewCheck(owner, c.Control, c.Text);
    };

    auto* checks = new QFrame(this);
    checks->setFrameShape(QFrame::StyledPanel);
    cbBeepTone = check(checks, FunctionSetting::ClewVoice);
    cbVolhigh = check(checks, FunctionSetting::HighVolInhibit);
    cbVolLow = check(checks, FunctionSetting::LowVolInhibit);

    GroupBox2 = new QGroupBox(QStringLiteral("VOX"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    chVoxFun = check(GroupBox2, FunctionSetting::VoxFunction);
    Panel1 = new QWidget(GroupBox2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    const TFunctionControl& level = FunctionControl(FunctionSetting::VoxLevel);
    Label8 = NewLabel(Panel1, level.Caption, level.Text);
    seVoxLevel = new QSpinBox(Panel1);
    seVoxLevel->setObjectName(QLatin1String(level.Control));
    seVoxLevel->setRange(VoxLevelMin, VoxLevelMax);
    // Placeholder only; `PrepareWindow` below replaces it with the level from the image.
    seVoxLevel->setValue(5);
    chVoxInhibit = check(Panel1, FunctionSetting::VoxInhibit);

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
    // The hiding loop below takes `pairs[s]` as the controls of `FunctionSetting(s)`. This array
    // must therefore follow the setting numbers, and `FunctionListCount` must not exceed its 13
    // entries.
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
    // The stretch goes into the row after the last list, so the lists stay packed at the top.
    lists->setRowStretch(row, 1);
    for (int s = 0; s < FunctionListCount; ++s) {
        if (!FunctionControl(FunctionSetting(s)).Shown) {
            pairs[s].first->hide();
            pairs[s].second->hide();
        }
    }
    // The OK button is hidden, so Close is the only visible button; edits are already stored as
    // they happen.
    for (QWidget* hidden : std::initializer_list<QWidget*>{cbBattSave, cxComp, cxScrm, btnOk}) {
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
    // Connected before the store below, so the VOX panel is enabled or disabled even while
    // `Loading` suppresses storing.
    connect(chVoxFun, &QCheckBox::toggled, this, &TfBFunSet::chVoxFunClick);
    for (QCheckBox* c : {chVoxInhibit, chVoxFun, cbBeepTone, cbVolhigh, cbVolLow}) {
        connect(c, &QCheckBox::toggled, this, &TfBFunSet::ComborPropertiesChange);
    }
    // `valueChanged` fires on each step, so every arrow click on the level is its own document
    // edit.
    connect(seVoxLevel, &QSpinBox::valueChanged, this, &TfBFunSet::ComborPropertiesChange);
    connect(btnOk, &QPushButton::clicked, this, &TfBFunSet::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfBFunSet::btnCancelClick);

    // Another path (undo, a read, a paste) changed the settings: show them, or the next change
    // here would write the old values back.
    connect(&Document(), &TDocument::Replaced, this, &TfBFunSet::ShowImage);
    // An edit of bytes first..last overlaps the settings when it starts before the area's end and
    // ends at or after its start. An edit whose last byte lies just before `SettingsArea` is
    // therefore ignored.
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

// `Loading` is set around the fill, so the signals raised by `setChecked` and `setCurrentIndex` do
// not call `StoreToImage` and write a half-filled record.
void TfBFunSet::PrepareWindow() {
    Loading = true;
    ApplyWindowTexts(this, true);
    LoadFromImage();
    Loading = false;
}

// The VOX panel state is set explicitly at the end, because `chVoxFunClick` runs only when the
// box's state actually toggles.
void TfBFunSet::LoadFromImage() {
    const TFunctionSettings s = DecodeFunctionSettings(ALL.RadioImage);
    cbBeepTone->setChecked(s.ClewVoice);
    Select(cbSQvelch, s.Squelch);
    Select(cbMonikey, s.SideKey);
    Select(cbTxTimeout, s.TxTimeout);
    Select(cxWaveof, s.Voice);
    Select(cbVoice, s.VoiceLanguage);
    Select(cxScan, s.Scan);
    chVoxFun->setChecked(s.VoxFunction);
    seVoxLevel->setValue(s.VoxLevel);
    chVoxInhibit->setChecked(s.VoxInhibit);
    cbVolLow->setChecked(s.LowVolInhibit);
    cbVolhigh->setChecked(s.HighVolInhibit);
    Select(cxAlt, s.Alarm);
    Select(cxFM, s.FM);
    Select(cxRxShape, s.RxShape);
    Select(cxTxShape, s.TxShape);
    Select(cxRevTx, s.Epilogue);
    Select(cxRate, s.BatterySave);
    Select(cxWhisper, s.Whisper);
    Panel1->setEnabled(chVoxFun->isChecked());
}

// The whole record is rebuilt from every control and encoded in one document edit, named by the
// "StepFunctions" text. `Storing` makes `ShowImage` skip the reload that this edit's own change
// signal would otherwise start.
void TfBFunSet::StoreToImage() {
    TFunctionSettings s;
    s.Voice = cxWaveof->currentIndex();
    s.VoiceLanguage = cbVoice->currentIndex();
    s.Scan = cxScan->currentIndex();
    s.VoxFunction = chVoxFun->isChecked();
    s.VoxLevel = seVoxLevel->value();
    s.VoxInhibit = chVoxInhibit->isChecked();
    s.LowVolInhibit = cbVolLow->isChecked();
    s.HighVolInhibit = cbVolhigh->isChecked();
    s.Alarm = cxAlt->currentIndex();
    s.FM = cxFM->currentIndex();
    s.RxShape = cxRxShape->currentIndex();
    s.TxShape = cxTxShape->currentIndex();
    s.Epilogue = cxRevTx->currentIndex();
    s.BatterySave = cxRate->currentIndex();
    s.Whisper = cxWhisper->currentIndex();
    s.ClewVoice = cbBeepTone->isChecked();
    s.Squelch = cbSQvelch->currentIndex();
    s.SideKey = cbMonikey->currentIndex();
    s.TxTimeout = cbTxTimeout->currentIndex();
    Storing = true;
    Document().Edit(LangText("StepFunctions"), [&s](TRadioImage& im) {
        EncodeFunctionSettings(s, im);
        return true;
    });
    Storing = false;
    Panel1->setEnabled(chVoxFun->isChecked());
}

// Shared by every connected list, switch and the level box. Any change, outside loading, stores
// the full record.
void TfBFunSet::ComborPropertiesChange() {
    if (!Loading) {
        StoreToImage();
    }
}

void TfBFunSet::chVoxFunClick() {
    Panel1->setEnabled(chVoxFun->isChecked());
}

// Stores the controls first, then closes the window.
void TfBFunSet::btnOkClick() {
    StoreToImage();
    CloseChildWindow(this);
}

void TfBFunSet::btnCancelClick() {
    CloseChildWindow(this);
}

// While this window's own store is running, the controls already hold the new values, so they are
// not reloaded. Otherwise they are refilled under `Loading`, so the refill itself stores nothing.
void TfBFunSet::ShowImage() {
    if (!Storing) {
        Loading = true;
        LoadFromImage();
        Loading = false;
    }
}
