// The read and write windows.
#include "radiodialogs.h"

#include "link/portlist.h"
#include "link/serialport.h"

#include "app/core/backups.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include "model/writecheck.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The backup folder is passed only while backups are switched on; otherwise the session gets an
// empty folder string.
TLinkContext ProgramContext() {
    return {ModelCatalogue, BandList, ALL.PasswordKey, LangText("StepRead"),
            ALL.Backups ? BackupFolder() : QString()};
}

QLabel* LineLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Success, VerifyFailed and NoReadBack all read as written in a batch row; the separate Verify
// column carries the difference between them.
QString ResultText(TTransferResult result) {
    switch (result) {
    case TTransferResult::Success:
    case TTransferResult::VerifyFailed:
    case TTransferResult::NoReadBack:
        return LangText("ResultWritten");
    case TTransferResult::PortFailure:
        return LangText("ResultPort");
    case TTransferResult::ModelRefused:
        return LangText("ResultModel");
    case TTransferResult::DataRefused:
        return LangText("ResultData");
    case TTransferResult::Cancelled:
        return LangText("ResultCancelled");
    // Every result not named above, such as LinkFailure, is shown as no answer.
    default:
        return LangText("ResultNoAnswer");
    }
}

QString VerifyText(TVerifyOutcome verify) {
    switch (verify) {
    case TVerifyOutcome::Equal:
        return LangText("VerifyEqual");
    case TVerifyOutcome::Differs:
        return LangText("VerifyDiffers");
    case TVerifyOutcome::NoAnswer:
        return LangText("VerifyNoAnswer");
    // NotRun, and any value outside the four cases, falls through to the not-run text.
    case TVerifyOutcome::NotRun:
        break;
    }
    return LangText("VerifyNotRun");
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfTransferDialog::TfTransferDialog(QWidget* parent, const QString& objectName, const QString& caption)
    : QDialog(parent), myPort(std::make_unique<TSerialPort>(), Document(), ProgramContext(), *this) {
    // The session built in the initialiser list gets a fresh serial port, the document, the
    // program context and this window as its host.
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    lbInfo = LineLabel(this, "lbInfo");
    lbInfo->setWordWrap(false); // one line: the window is as wide as it needs
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setRange(0, Clone::ProgressMaximum);
    pBar->setValue(0);
    pBar->setTextVisible(false);
    pBar->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(u'0') * 56);
    lbStatus = LineLabel(this, "lbStatus");
    // Two lines whatever it says, as wide as the bar: the window keeps its size while the status
    // changes block by block.
    lbStatus->setFixedHeight(QFontMetrics(font()).lineSpacing() * 2 + 2);
    // With the horizontal policy Ignored, a long status wraps inside the width the bar sets
    // instead of widening the window.
    lbStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lbStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbNotice = LineLabel(this, "lbNotice");
    lbNotice->setStyleSheet(QStringLiteral("color: #a40000;"));
    // The notice stays hidden until Notice gives it a text; once shown it is not hidden again.
    lbNotice->hide();

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(lbInfo);
    layout->addWidget(pBar);
    layout->addWidget(lbStatus);
    layout->addWidget(lbNotice);
    // Empty here; the write window adds its switches and batch panel, which appear between the
    // notice and the buttons.
    BodyLayout = new QVBoxLayout;
    BodyLayout->setSpacing(8);
    layout->addLayout(BodyLayout);
    layout->addLayout(buttons.Layout);
    // The window always takes the size its layout needs, so it grows when the write window shows
    // its batch panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfTransferDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Each end of a transfer reaches the virtual TransferFinished, which does nothing in the base
    // class and in the read window.
    connect(&myPort, &TLinkSession::Finished, this, [this] { TransferFinished(); });
}

// The path is kept after the trace is closed, so the caller can still name it in the status bar
// once the window has gone.
QString TfTransferDialog::TracePath() const {
    return TraceFile;
}

QString TfTransferDialog::InfoText() const {
    return LangText("InfoPort").arg(QDir::toNativeSeparators(ALL.PortName));
}

void TfTransferDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!ShownOnce) {
        ShownOnce = true;
        lbInfo->setText(InfoText());
        SetStatusText(LangText("StatusOpening").arg(QDir::toNativeSeparators(ALL.PortName)));
        // Opened once the window is on screen, so that it paints before any message.
        QTimer::singleShot(0, this, &TfTransferDialog::FormShow);
    }
}

// Runs after the first paint. The trace, when asked for, is opened before the port so that the
// port's opening can be recorded. A port that will not open disables Ok, is reported, and the
// window closes itself after CloseTimeMs.
void TfTransferDialog::FormShow() {
    ApplyWindowTexts(this, false);
    pBar->setMaximum(Clone::ProgressMaximum);
    if (ALL.TraceSerial) {
        const QString path = NewTracePath(TraceFolder(), QDateTime::currentDateTime());
        // The default error text covers the case where NewTracePath returns an empty path: Open is
        // then never called and this message is shown; a failing Open replaces it with its own
        // error.
        QString error = QStringLiteral("cannot make %1").arg(QDir::toNativeSeparators(TraceFolder()));
        if (!path.isEmpty() && Trace.Open(path, &error)) {
            TraceFile = path;
            // The session receives the trace only when it opened; otherwise it runs with none.
            myPort.SetTrace(&Trace);
        } else {
            // A trace that cannot be written is only reported: the transfer can still go ahead
            // without it.
            Notice(LangText("TraceFailed").arg(error));
        }
    }
    const TPortOpenResult opened = myPort.Open(ALL.PortName);
    if (!opened) {
        btnOk->setEnabled(false);
        SetStatusText(LanguageTexts.LPortError);
        LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.LPortError + u'\n' + PortProblemText(opened),
                       Msg::Information);
        QTimer::singleShot(Clone::CloseTimeMs, this, &QDialog::reject);
        return;
    }
    SetStatusText(LangText("StatusReady"));
}

// Used before each write attempt. An open port returns true at once. A failed reopen is reported,
// but unlike FormShow it neither closes the window nor changes the status line.
bool TfTransferDialog::EnsureOpen() {
    if (myPort.IsOpen()) {
        return true;
    }
    const TPortOpenResult opened = myPort.Open(ALL.PortName);
    if (!opened) {
        LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.LPortError + u'\n' + PortProblemText(opened),
                       Msg::Information);
    }
    return bool(opened);
}

void TfTransferDialog::btnOkClick() {
    StartTransfer();
}

void TfTransferDialog::StartTransfer() {
    myPort.Start();
}

void TfTransferDialog::btnCancelClick() {
    reject();
}

// Every way of closing comes through here: Cancel, the close box, CloseRequested and the delayed
// reject. The session is cancelled before the trace it points to is closed.
void TfTransferDialog::done(int result) {
    // No End byte: the radio keeps what it has, the image what it had.
    myPort.Cancel();
    Trace.Close();
    QDialog::done(result);
}

void TfTransferDialog::SetStatusText(const QString& text) {
    lbStatus->setText(text);
}

void TfTransferDialog::Tell(TLinkMessage message, const TLinkDetails& details) {
    LangMessageBox(LanguageTexts.Confirmation, LinkMessageText(LanguageTexts, message, details),
                   Msg::Information);
}

// True only on Yes; No, or closing the box, counts as a refusal.
bool TfTransferDialog::Ask(TLinkMessage question, const TLinkDetails& details) {
    return LangMessageBox(LanguageTexts.Confirmation, LinkMessageText(LanguageTexts, question, details),
                          Msg::YesNo) == Msg::Yes;
}

// The maximum is set before the value, and the value is clamped to it: 130 of 120 shows a full
// bar, and -1 shows an empty one.
void TfTransferDialog::Progress(int position, int maximum) {
    pBar->setMaximum(maximum);
    pBar->setValue(std::clamp(position, 0, maximum));
}

void TfTransferDialog::Status(TLinkPhase phase, int block, int blocks) {
    SetStatusText(LinkStatusText(phase, block, blocks));
}

void TfTransferDialog::Notice(const QString& text) {
    lbNotice->setText(text);
    lbNotice->show();
}

void TfTransferDialog::EnableOk(bool enabled) {
    btnOk->setEnabled(enabled);
}

// Goes through done, so the session is cancelled and the trace closed as on any other close.
void TfTransferDialog::CloseRequested() {
    accept();
}

// ---------------------------------------------------------------------------------------------

TfReadRadio::TfReadRadio(QWidget* parent)
    : TfTransferDialog(parent, QStringLiteral("fReadRadio"), QStringLiteral("Read data From radio")) {
    // The read transfer is attached once, when the window is built; Ok then only starts the
    // session.
    Session().AttachRead();
}

// ---------------------------------------------------------------------------------------------

TfWriteRadio::TfWriteRadio(QWidget* parent)
    : TfTransferDialog(parent, QStringLiteral("fWriteRadio"), QStringLiteral("Write data to radio")) {
    auto check = [this](const char* name, const char* text, bool on) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        return box;
    };
    // Verify and backup start from the stored settings; the serial and several-radios switches
    // start off each time the window opens.
    chVerify = check("chVerify", "Verify after writing", ALL.VerifyAfterWrite);
    chBackup = check("chBackup", "Back up the radio before writing", ALL.BackupBeforeWrite);
    chSerial = check("chSerial", "Write the file's serial number", false);
    chSeveral = check("chSeveral", "Write to several radios", false);
    auto* switches = new QGridLayout;
    switches->setHorizontalSpacing(18);
    switches->addWidget(chVerify, 0, 0);
    switches->addWidget(chBackup, 0, 1);
    switches->addWidget(chSerial, 1, 0);
    switches->addWidget(chSeveral, 1, 1);
    Body()->addLayout(switches);

    pBatch = new QWidget(this);
    pBatch->setObjectName(QStringLiteral("pBatch"));
    lbCounter = new QLabel(pBatch);
    lbCounter->setObjectName(QStringLiteral("lbCounter"));
    QFont bold = lbCounter->font();
    bold.setBold(true);
    lbCounter->setFont(bold);
    gvResults = new QTableWidget(0, 5, pBatch);
    gvResults->setObjectName(QStringLiteral("gvResults"));
    gvResults->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Serial"),
                                          QStringLiteral("Result"), QStringLiteral("Verify"),
                                          QStringLiteral("Seconds")});
    gvResults->verticalHeader()->hide();
    gvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gvResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    gvResults->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    gvResults->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    gvResults->setMinimumHeight(QFontMetrics(font()).height() * 10);
    btnSaveList = new QPushButton(QStringLiteral("&Save List..."), pBatch);
    btnSaveList->setObjectName(QStringLiteral("btnSaveList"));
    // Stays disabled until the first batch record arrives.
    btnSaveList->setEnabled(false);
    auto* batchLayout = new QVBoxLayout(pBatch);
    batchLayout->setContentsMargins(0, 0, 0, 0);
    auto* counterRow = new QHBoxLayout;
    counterRow->addWidget(lbCounter, 1);
    counterRow->addWidget(btnSaveList);
    batchLayout->addLayout(counterRow);
    batchLayout->addWidget(gvResults);
    pBatch->hide();
    Body()->addWidget(pBatch);

    // The verify switch changes the stored setting at once, whatever the window's outcome.
    connect(chVerify, &QCheckBox::toggled, this, [](bool on) { ALL.VerifyAfterWrite = on; });
    connect(chBackup, &QCheckBox::toggled, this, [this](bool on) {
        // The setting is that of single writes; a batch starts without the whole-radio read.
        if (!chSeveral->isChecked()) {
            ALL.BackupBeforeWrite = on;
        }
    });
    // Turning a batch on unchecks backup; the backup handler then sees chSeveral already checked
    // and leaves the setting alone. Turning it off checks backup again from the stored setting,
    // which the handler stores unchanged.
    connect(chSeveral, &QCheckBox::toggled, this, [this](bool on) {
        chBackup->setChecked(on ? false : ALL.BackupBeforeWrite);
        UpdateCounter();
        pBatch->setVisible(on);
        if (!on) {
            SetStatusText(LangText("StatusReady"));
        }
    });
    connect(btnSaveList, &QPushButton::clicked, this, &TfWriteRadio::SaveList);
}

// Only the three switches are set here; StartBatch adds the answers a batch needs.
TWriteOptions TfWriteRadio::Options() const {
    TWriteOptions o;
    o.Verify = chVerify->isChecked();
    o.BackupBefore = chBackup->isChecked();
    o.SerialFromFile = chSerial->isChecked();
    return o;
}

// The file is named without its folder, or as untitled when the document has none.
QString TfWriteRadio::InfoText() const {
    const QString file = Document().DataFileName();
    return TfTransferDialog::InfoText() + QStringLiteral("    ") +
           LangText("InfoWrite")
               .arg(ALL.ModelName, ALL.BandText,
                    file.isEmpty() ? LangText("Untitled") : QFileInfo(file).fileName());
}

// False before the first batch and again once a batch has stopped.
bool TfWriteRadio::BatchRunning() const {
    return Runner && Runner->Running();
}

void TfWriteRadio::SwitchesEnabled(bool enabled) {
    for (QCheckBox* box : {chVerify, chBackup, chSerial, chSeveral}) {
        box->setEnabled(enabled);
    }
}

// The port is checked first because a previous attempt may have closed or lost it. The switches
// are locked for a single write and unlocked again in TransferFinished.
void TfWriteRadio::StartTransfer() {
    if (!EnsureOpen()) {
        return;
    }
    if (chSeveral->isChecked()) {
        StartBatch();
        return;
    }
    Session().AttachWrite(Options());
    SwitchesEnabled(false);
    TfTransferDialog::StartTransfer();
}

// While a batch runs, each radio's end is ignored here, because the runner reports it through its
// own signals. Results with no case here, such as Cancelled, leave the status line as it was.
void TfWriteRadio::TransferFinished() {
    if (BatchRunning()) {
        return;
    }
    SwitchesEnabled(true);
    const TTransfer* t = Session().Transfer();
    if (!t) {
        return;
    }
    switch (t->Result) {
    case TTransferResult::Success:
        SetStatusText(LanguageTexts.WriteOk + u' ' + LangText("NextRadio"));
        break;
    case TTransferResult::VerifyFailed:
        SetStatusText(LinkMessageText(LanguageTexts, TLinkMessage::VerifyFailed,
                                      {{}, {}, {}, {}, static_cast<const TWriteTransfer*>(t)->Differences}));
        break;
    case TTransferResult::NoReadBack:
        SetStatusText(LangText("NoReadBack"));
        break;
    case TTransferResult::ModelRefused:
    case TTransferResult::DataRefused:
        SetStatusText(LangText("StatusFailed"));
        break;
    case TTransferResult::LinkFailure:
        SetStatusText(LanguageTexts.ComError);
        break;
    case TTransferResult::PortFailure:
        SetStatusText(LanguageTexts.LPortError);
        break;
    default:
        break;
    }
}

void TfWriteRadio::EnableOk(bool enabled) {
    // During a batch the window's Ok stays off whatever one radio's write says.
    TfTransferDialog::EnableOk(enabled && !BatchRunning());
}

void TfWriteRadio::StartBatch() {
    // The data do not change from radio to radio: what the radios may not take is asked once.
    TWriteOptions options = Options();
    // The check is made against the current program data; declining the question leaves the batch
    // unstarted, with a failed status.
    const QList<TDataProblem> problems = DataTheRadioMayNotTake(ALL);
    if (!problems.isEmpty()) {
        TLinkDetails details;
        details.Data = problems;
        details.FileBand = ALL.BandText;
        if (!TfTransferDialog::Ask(TLinkMessage::DataForce, details)) {
            SetStatusText(LangText("StatusFailed"));
            return;
        }
    }
    // With the data problems accepted once above, no radio's write asks about them again.
    options.AcceptData = true;
    options.AnswerYes = false; // another model or band is a failure of that radio, not a question
    // A new runner replaces any earlier one, but Records and the results table are not cleared, so
    // the list and the counter carry over from a previous batch.
    Runner = std::make_unique<TBatchRunner>(Session(), ALL.PortName, options, 0);
    connect(Runner.get(), &TBatchRunner::Recorded, this, &TfWriteRadio::AddRecord);
    connect(Runner.get(), &TBatchRunner::AlreadyDone, this, [this](const QString& serial) {
        SetStatusText(
            LangText("BatchAlreadyDone").arg(serial.isEmpty() ? LangText("BatchNoSerial") : serial));
    });
    connect(Runner.get(), &TBatchRunner::StateChanged, this, [this](TBatch::TState state) {
        // Waiting for the radio to go is told with its result, by AddRecord or AlreadyDone.
        if (state == TBatch::TState::Arrival) {
            SetStatusText(LangText("BatchArrival"));
        }
    });
    connect(Runner.get(), &TBatchRunner::Finished, this, &TfWriteRadio::BatchEnded);
    // Switches and Ok are locked and the bar is emptied before the runner starts; BatchEnded
    // undoes all three.
    SwitchesEnabled(false);
    TfTransferDialog::EnableOk(false);
    pBar->setValue(0);
    Runner->Start();
}

// The runner is kept after it stops, so Batch still reports it and Cancel can stop it again
// harmlessly.
void TfWriteRadio::BatchEnded() {
    SwitchesEnabled(true);
    TfTransferDialog::EnableOk(true);
    pBar->setValue(0);
    SetStatusText(LangText("BatchStopped"));
}

void TfWriteRadio::done(int result) {
    // The close box ends a batch too; its probe timer must not outlive the window's port.
    if (Runner) {
        Runner->Cancel();
    }
    TfTransferDialog::done(result);
}

void TfWriteRadio::btnCancelClick() {
    // Cancel stops a batch and keeps its list; pressed again, it closes the window.
    if (BatchRunning()) {
        Runner->Cancel();
        return;
    }
    TfTransferDialog::btnCancelClick();
}

// Each record adds one row: the time as HH:mm:ss, a missing serial as the no-serial text, and the
// seconds with one decimal in the user's locale, so 12.34 s shows as "12.3". A failed radio's row
// is shown in dark red.
void TfWriteRadio::AddRecord(const TBatchRecord& record) {
    Records.append(record);
    const int row = gvResults->rowCount();
    gvResults->insertRow(row);
    const QStringList cells{record.Time.toString(QStringLiteral("HH:mm:ss")),
                            record.Serial.isEmpty() ? LangText("BatchNoSerial") : record.Serial,
                            ResultText(record.Result), VerifyText(record.Verify),
                            QLocale().toString(record.Seconds, 'f', 1)};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c == 4) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (!BatchSuccess(record.Result)) {
            item->setForeground(QColor(0xa4, 0x00, 0x00));
        }
        gvResults->setItem(row, c, item);
    }
    gvResults->scrollToBottom();
    btnSaveList->setEnabled(true);
    UpdateCounter();
    // The status line repeats this row's serial, result and verify texts, then asks for the radio
    // to be removed.
    SetStatusText(LangText("BatchRadioResult").arg(cells[1], cells[2], cells[3]) + u' ' +
                  LangText("BatchRemoval"));
}

// Successes are counted by BatchSuccess and everything else counts as failed, so 5 records with 4
// successes show 4 and 1.
void TfWriteRadio::UpdateCounter() {
    int written = 0;
    for (const TBatchRecord& r : Records) {
        written += BatchSuccess(r.Result) ? 1 : 0;
    }
    lbCounter->setText(LangText("BatchCount").arg(written).arg(Records.size() - written));
}

void TfWriteRadio::SaveList() {
    const QString path = Prompter().SaveFileName(LangText("CsvFilter"));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty()) {
        return;
    }
    QString text = BatchCsvHeader() + u'\n';
    for (const TBatchRecord& r : Records) {
        text += BatchCsvLine(r) + u'\n';
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file untouched.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Prompter().ErrorMessage(LangText("ListNotSaved").arg(file.errorString()));
    }
}
