// The channel edit window.
#include "binfoedit.h"

#include "app/widgets/childwindow.h"
#include "freqreporter.h"
#include "keyfilter.h"
#include "toneoption.h"

#include "app/core/document.h"
#include "app/core/fieldtexts.h"
#include "app/core/globals.h"
#include "app/core/imageedit.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/core/services.h"
#include "app/widgets/formtexts.h"

#include "model/channel.h"
#include "model/codecs.h"
#include "model/tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

// A text the spin box refuses, but which is a whole number, such as one above the maximum, becomes
// Intermediate instead of Invalid, so it can be typed in full and clamped by fixup afterwards.
// Text that is not a number stays Invalid.
QValidator::State TClampingSpinBox::validate(QString& input, int& pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid) {
        return state;
    }
    bool ok = false;
    input.trimmed().toInt(&ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
}

// A whole number is clamped into the range: with the minimum of 1 set below, "-3" becomes "1".
// Other text is left to QSpinBox.
void TClampingSpinBox::fixup(QString& input) const {
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    if (ok) {
        input = QString::number(std::clamp(value, minimum(), maximum()));
    } else {
        QSpinBox::fixup(input);
    }
}

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* RightLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = Named(new QLabel(QLatin1String(text), parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The box is editable, but with NoInsert a typed tone never becomes a list entry, and it has no
// completer. The items set here are replaced at the end of the constructor.
QComboBox* ToneBox(QWidget* parent, const char* name) {
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(16);
    box->addItems(DesignedChannelTexts().ToneChoices);
    SetTranslationMarker(box, Marker::FirstOnly);
    return box;
}

QComboBox* ListBox(QWidget* parent, const char* name, const QStringList& items, int current) {
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

} // namespace

// Loading stays true while the widgets are built and connected, so that no handler stores anything
// until LoadChannel has filled the controls at the end.
TfBInfoEdit::TfBInfoEdit(QWidget* parent) : QWidget(parent) {
    Loading = true;
    setObjectName(QStringLiteral("fBInfoEdit"));
    setWindowTitle(QStringLiteral("Channel Edit"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    Label3 = RightLabel(this, "Label3", "Channel No.");
    sexd = Named(new TClampingSpinBox(this), "sexd");
    sexd->setRange(1, MaxChannels);
    sexd->setValue(1);
    sexd->setKeyboardTracking(false);
    // Together with TClampingSpinBox::fixup, a number typed out of range is corrected to the
    // nearest channel instead of being dropped.
    sexd->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    cxChInfo = Named(new QTabWidget(this), "cxChInfo");
    cxtbBase = Named(new QWidget, "cxtbBase");
    cxChInfo->addTab(cxtbBase, QStringLiteral("Information"));

    Label1 = RightLabel(cxtbBase, "Label1", "RX Frequency[MHz]");
    eRx = Named(new QLineEdit(cxtbBase), "eRx");
    Label2 = RightLabel(cxtbBase, "Label2", "TX Frequency[MHz]");
    eTX = Named(new QLineEdit(cxtbBase), "eTX");
    Label6 = RightLabel(cxtbBase, "Label6", "QT/DQT Deconde");
    cbQT = ToneBox(cxtbBase, "cbQT");
    Label7 = RightLabel(cxtbBase, "Label7", "QT/DQT Encode");
    cbDQT = ToneBox(cxtbBase, "cbDQT");
    Label11 = RightLabel(cxtbBase, "Label11", "Wide/Narrow");
    cbkz = ListBox(cxtbBase, "cbkz", DesignedChannelTexts().Width, 0);
    Label10 = RightLabel(cxtbBase, "Label10", "TX Power");
    cbfsgl = ListBox(cxtbBase, "cbfsgl", DesignedChannelTexts().Power, 1);
    chsmtj = Named(new QCheckBox(QStringLiteral("Scan Add"), cxtbBase), "chsmtj");
    chfm = Named(new QCheckBox(QStringLiteral("Busy Lock"), cxtbBase), "chfm");
    chCp = Named(new QCheckBox(QStringLiteral("Compander"), cxtbBase), "chCp");
    chSr = Named(new QCheckBox(QStringLiteral("Scrambler"), cxtbBase), "chSr");
    chWp = Named(new QCheckBox(QStringLiteral("Whisper"), cxtbBase), "chWp");
    // Whisper is never shown, but its box is still written by StoreChannel. cxDcts is hidden too
    // and only serves as the source of the tone list built below.
    chWp->hide();
    btnClose = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");
    cxDcts = Named(new QComboBox(this), "cxDcts");
    cxDcts->addItems(ToneSourceList(DesignedChannelTexts().NoTone));
    SetTranslationMarker(cxDcts, Marker::FirstOnly);
    cxDcts->hide();

    const QFontMetrics fm(font());
    // Wide enough for a frequency like "8888.88888" plus three more digits.
    const int fieldWidth =
        fm.horizontalAdvance(QStringLiteral("8888.88888")) + 3 * fm.horizontalAdvance(u'0');
    for (QWidget* w : std::initializer_list<QWidget*>{eRx, eTX, cbQT, cbDQT, cbkz, cbfsgl}) {
        w->setMinimumWidth(fieldWidth);
    }
    for (QLineEdit* e : {eRx, eTX}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The window filters the tone boxes and their line edits as well, so that eventFilter can
        // catch a double click on either of them.
        e->installEventFilter(new TKeyFilter(TKeyFilter::Frequency, e));
    }
    for (QComboBox* box : {cbQT, cbDQT}) {
        box->installEventFilter(new TKeyFilter(TKeyFilter::Tone, box));
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    // Two columns: receive side on the left, transmit side on the right.
    auto* grid = new QGridLayout(cxtbBase);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(eRx, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(eTX, 0, 3);
    grid->addWidget(Label6, 1, 0);
    grid->addWidget(cbQT, 1, 1);
    grid->addWidget(Label7, 1, 2);
    grid->addWidget(cbDQT, 1, 3);
    grid->addWidget(Label11, 2, 0);
    grid->addWidget(cbkz, 2, 1);
    grid->addWidget(Label10, 2, 2);
    grid->addWidget(cbfsgl, 2, 3);
    grid->addWidget(chsmtj, 3, 1);
    grid->addWidget(chCp, 3, 3);
    grid->addWidget(chfm, 4, 1);
    grid->addWidget(chSr, 4, 3);
    grid->setColumnMinimumWidth(2, 3 * fm.horizontalAdvance(u'0'));

    auto* top = new QHBoxLayout;
    top->addWidget(Label3);
    top->addWidget(sexd);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(cxChInfo);
    layout->addLayout(bottom);

    // Each watch calls the check for its box. ResetWatches clears them after the code changes a
    // box itself, and StorePendingEntry asks them in order to finish a pending entry.
    RxWatch = new TEntryWatch(
        eRx, [this] { return eReceivePropertiesEditValueChanged(); }, false);
    TxWatch = new TEntryWatch(
        eTX, [this] { return eSendPropertiesEditValueChanged(); }, false);
    QTWatch = new TEntryWatch(
        cbQT, [this] { return ToneBoxExit(cbQT); }, true);
    DQTWatch = new TEntryWatch(
        cbDQT, [this] { return ToneBoxExit(cbDQT); }, true);
    for (QComboBox* box : {cbQT, cbDQT}) {
        // activated fires only on a choice made by the user, not on setCurrentIndex, so loading a
        // channel does not store it back.
        connect(box, &QComboBox::activated, this, [this, box] { ToneBoxExit(box); });
    }
    for (QComboBox* box : {cbkz, cbfsgl}) {
        // The lists and check boxes store the channel at once; the text entries go through their
        // watches instead.
        connect(box, &QComboBox::activated, this, [this] { StoreChannel(); });
    }
    for (QCheckBox* check : {chsmtj, chfm, chCp, chSr}) {
        connect(check, &QCheckBox::clicked, this, [this] { StoreChannel(); });
    }
    connect(sexd, &QSpinBox::valueChanged, this, &TfBInfoEdit::sexdChange);
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    // The channel changed elsewhere (the table, an undo, a read): show it as it is now.
    connect(&Document(), &TDocument::Replaced, this, &TfBInfoEdit::LoadChannel);
    // first and last are the bounds of the changed bytes. The window reloads only when that span
    // overlaps the current channel's record and the change did not come from its own StoreChannel.
    // A change starting at record + ChannelRecordSize lies just past the record and is ignored.
    connect(&Document(), &TDocument::ImageChanged, this, [this](int first, int last) {
        const int record = ChannelOffset(std::clamp(ALL.CurrentChannel, 1, MaxChannels));
        if (!Storing && first < record + ChannelRecordSize && last >= record) {
            LoadChannel();
        }
    });

    // What the window does when it shows, done once here.
    ApplyWindowTexts(this, true);
    // The tone list is built from cxDcts after ApplyWindowTexts, so its first entry, which means
    // no tone, is in the current language.
    QStringList source;
    for (int i = 0; i < cxDcts->count(); ++i) {
        source.append(cxDcts->itemText(i));
    }
    const QStringList tones = ToneChoiceList(source);
    for (QComboBox* box : {cbQT, cbDQT}) {
        box->clear();
        box->addItems(tones);
    }
    Loading = false;
    LoadChannel();
}

// An exact match is selected as well, but the text is always set, so a tone that is not in the
// list still shows as typed.
void TfBInfoEdit::SetToneText(QComboBox* box, const QString& text) {
    const int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        box->setCurrentIndex(found);
    }
    box->setEditText(text);
}

void TfBInfoEdit::ResetWatches() {
    for (TEntryWatch* w : {RxWatch, TxWatch, QTWatch, DQTWatch}) {
        w->Reset();
    }
}

void TfBInfoEdit::LoadChannel() {
    Loading = true;
    {
        // Signals are blocked so that setting the number does not call sexdChange and load the
        // channel a second time.
        const QSignalBlocker block(sexd);
        sexd->setValue(std::clamp(ALL.CurrentChannel, 1, MaxChannels));
    }
    TChannelData d;
    const int channel = std::clamp(ALL.CurrentChannel, 1, MaxChannels);
    // A record that does not decode counts as an empty channel. Every control except the receive
    // frequency is cleared and disabled, so a frequency can still be typed to fill the channel.
    if (DecodeChannel(ALL.RadioImage.data() + ChannelOffset(channel), d)) {
        EnableChannelControls(true);
        eRx->setText(FreqText(d.RxFreq));
        SetToneText(cbQT, d.RxTone.isEmpty() ? cbQT->itemText(0) : d.RxTone);
        SetToneText(cbDQT, d.TxTone.isEmpty() ? cbDQT->itemText(0) : d.TxTone);
        // A negative transmit frequency means none. The encode tone is then reset to no tone and
        // cannot be changed.
        if (d.TxFreq >= 0.0) {
            eTX->setText(FreqText(d.TxFreq));
            cbDQT->setEnabled(true);
        } else {
            eTX->clear();
            SetToneText(cbDQT, cbDQT->itemText(0));
            cbDQT->setEnabled(false);
        }
        cbkz->setCurrentIndex(d.Bits[ChannelBit::NarrowBand]);
        cbfsgl->setCurrentIndex(d.Bits[ChannelBit::HighPower]);
        // The bits store "off" flags, so a box is checked when its bit is 0.
        chsmtj->setChecked(d.Bits[ChannelBit::ScanAddOff] == 0);
        chCp->setChecked(d.Bits[ChannelBit::CompanderOff] == 0);
        chfm->setChecked(d.Bits[ChannelBit::BusyLockOff] == 0);
        chSr->setChecked(d.Bits[ChannelBit::ScramblerOff] == 0);
    } else {
        eRx->clear();
        EnableChannelControls(false);
        ClearChannelControls();
    }
    // The watches are reset so that the texts just loaded do not count as pending entries.
    ResetWatches();
    Loading = false;
}

// Returns false at the first entry that is refused, leaving any entries after it unfinished.
bool TfBInfoEdit::StorePendingEntry() {
    // In the order of the boxes; the first refused entry stops the rest.
    for (TEntryWatch* w : {RxWatch, TxWatch, QTWatch, DQTWatch}) {
        if (!w->FinishPending()) {
            return false;
        }
    }
    return true;
}

// Does nothing while loading. Otherwise it writes every field in one document edit named after the
// channel. If any field is refused, the edit returns false and the whole channel stays as it was.
// Storing keeps this window's own ImageChanged from reloading the channel.
bool TfBInfoEdit::StoreChannel() {
    if (Loading) {
        return true;
    }
    const int channel = std::clamp(ALL.CurrentChannel, 1, MaxChannels);
    // The first entry of the list means no tone, whatever a language file calls it.
    auto toneText = [](const QComboBox* box) {
        // Only the first entry, still selected and unchanged, means no tone. Any other text is
        // stored as it is shown.
        return box->currentIndex() == 0 && box->currentText() == box->itemText(0) ? QString()
                                                                                  : box->currentText();
    };
    auto offText = [](const QCheckBox* check) {
        // The check boxes stand for "off" bits, so a checked box stores "0".
        return check->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    };
    const std::pair<int, QString> fields[] = {
        {ChannelField::RxFreq, eRx->text()},
        {ChannelField::TxFreq, eTX->text()},
        {ChannelField::RxTone, toneText(cbQT)},
        {ChannelField::TxTone, toneText(cbDQT)},
        {ChannelField::Bit0 + ChannelBit::BusyLockOff, offText(chfm)},
        {ChannelField::Bit0 + ChannelBit::NarrowBand, QString::number(cbkz->currentIndex())},
        {ChannelField::Bit0 + ChannelBit::HighPower, QString::number(cbfsgl->currentIndex())},
        {ChannelField::Bit0 + ChannelBit::ScanAddOff, offText(chsmtj)},
        {ChannelField::Bit0 + ChannelBit::CompanderOff, offText(chCp)},
        {ChannelField::Bit0 + ChannelBit::ScramblerOff, offText(chSr)},
        {ChannelField::Bit0 + ChannelBit::WhisperOff, offText(chWp)},
    };
    Storing = true;
    const bool stored = Document().Edit(ChannelStepText(channel), [&](TRadioImage& image) {
        for (const auto& [kind, text] : fields) {
            if (!StoreChannelField(image, channel, kind, text)) {
                return false;
            }
        }
        return true;
    });
    Storing = false;
    if (!stored) {
        // A box holds a text that is no frequency or tone: the channel stays as it was.
        LangMessageBox(LanguageTexts.Caution, LanguageTexts.ErrRange, Msg::Information);
    }
    return stored;
}

void TfBInfoEdit::EnableChannelControls(bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{eTX, cbQT, cbDQT, cbkz, cbfsgl, chfm, chsmtj, chCp, chSr}) {
        w->setEnabled(on);
    }
}

void TfBInfoEdit::ClearChannelControls() {
    eRx->clear();
    eTX->clear();
    SetToneText(cbQT, cbQT->itemText(0));
    SetToneText(cbDQT, cbDQT->itemText(0));
    cbkz->setCurrentIndex(0);
    for (QCheckBox* check : {chfm, chsmtj, chCp, chSr}) {
        check->setChecked(false);
    }
}

bool TfBInfoEdit::eReceivePropertiesEditValueChanged() {
    if (Loading) {
        return true;
    }
    // The empty receive frequency is stored first, which empties the channel, and only then are
    // the controls cleared and disabled.
    if (eRx->text().trimmed().isEmpty()) {
        // An empty receive frequency empties the channel.
        const bool stored = StoreChannel();
        Loading = true;
        ClearChannelControls();
        EnableChannelControls(false);
        ResetWatches();
        Loading = false;
        return stored;
    }
    // A refused entry stays in the box as typed, and nothing is stored.
    TMessageFrequencyReporter reporter;
    // A refused text is reported through the reporter, and v is then empty.
    const auto v = CheckFrequencyText(ALL, eRx->text(), &reporter);
    if (!v) {
        return false;
    }
    Loading = true;
    // Loading keeps the texts set here from running the watches' handlers; the stored frequency is
    // the one snapped to the step.
    eRx->setText(FreqText(SnapToStep(ALL, *v)));
    EnableChannelControls(true);
    if (eTX->text().isEmpty()) {
        // The transmit frequency follows the receive frequency, without a check of its own.
        eTX->setText(eRx->text());
    }
    ResetWatches();
    Loading = false;
    return StoreChannel();
}

bool TfBInfoEdit::eSendPropertiesEditValueChanged() {
    if (Loading) {
        return true;
    }
    // A transmit frequency that is given is checked and snapped like the receive one, and focus
    // then moves on to the decode tone. An empty one resets the encode tone to no tone and
    // disables it, as LoadChannel does.
    if (!eTX->text().trimmed().isEmpty()) {
        TMessageFrequencyReporter reporter;
        const auto v = CheckFrequencyText(ALL, eTX->text(), &reporter);
        if (!v) {
            return false;
        }
        Loading = true;
        eTX->setText(FreqText(SnapToStep(ALL, *v)));
        Loading = false;
        if (eTX->hasFocus()) {
            cbQT->setFocus(Qt::OtherFocusReason);
        }
        cbDQT->setEnabled(true);
    } else {
        Loading = true;
        SetToneText(cbDQT, cbDQT->itemText(0));
        Loading = false;
        cbDQT->setEnabled(false);
    }
    ResetWatches();
    return StoreChannel();
}

// An empty box goes back to the first entry. The unchanged first entry is left alone. Anything
// else is normalised to a valid tone text before the channel is stored.
bool TfBInfoEdit::ToneBoxExit(QComboBox* box) {
    if (Loading) {
        return true;
    }
    Loading = true;
    const QString text = box->currentText().trimmed();
    if (text.isEmpty()) {
        box->setCurrentIndex(0);
        box->setEditText(box->itemText(0));
    } else if (box->currentIndex() != 0 || text != box->itemText(0)) {
        // Another list entry or a typed text: made a valid tone.
        SetToneText(box, NormaliseToneText(text));
    }
    ResetWatches();
    Loading = false;
    return StoreChannel();
}

// A disabled box opens no picker. An empty choice, for example after the picker is closed, leaves
// the box unchanged.
void TfBInfoEdit::ToneBoxDblClick(QComboBox* box) {
    if (!box->isEnabled()) {
        return;
    }
    TfToneOption picker(this);
    picker.exec();
    if (!picker.SelectedTone.isEmpty()) {
        SetToneText(box, picker.SelectedTone);
        ToneBoxExit(box);
    }
}

// The new number becomes the current channel, and the window reloads to show it.
void TfBInfoEdit::sexdChange(int value) {
    if (Loading) {
        return;
    }
    ALL.CurrentChannel = value;
    MainServices().SelectChannelNode(0);
    LoadChannel();
}

// A double click on either tone box or on its line edit opens the picker and is consumed there.
// Every other event goes on to QWidget.
bool TfBInfoEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QComboBox* box : {cbQT, cbDQT}) {
            if (watched == box || watched == box->lineEdit()) {
                ToneBoxDblClick(box);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
