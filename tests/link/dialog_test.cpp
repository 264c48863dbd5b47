// The port, read and write windows, driven as a user would, against the simulated radio.
#include "appfixture.h"
#include "guitest.h"
#include "scriptedprompter.h"
#include "simradio.h"

#include "app/core/backups.h"
#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/services.h"

#include "link/windows/backupswindow.h"
#include "link/windows/linkcommands.h"
#include "link/windows/radiodialogs.h"
#include "link/windows/setport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>

namespace {

// Stands in as the program's main services for one test. The constructor installs it and the
// destructor reinstates whatever SetMainServices returned. Because of that, nested instances must
// be destroyed in reverse order of construction to leave the previous services in place.
class TRecordingServices : public TMainServices {
public:
    TRecordingServices() : Previous(SetMainServices(this)) {}
    ~TRecordingServices() override { SetMainServices(Previous); }
    // Records each status-bar refresh as "status", so tests can count them: a cancelled read
    // expects none, and RunSetPort expects exactly one.
    void UpdateStatus() override { Calls.append(QStringLiteral("status")); }
    // Hints are kept in the order they arrive; the trace test expects exactly one, which arrives
    // only after the command has finished.
    void ShowHint(const QString& text) override { Hints.append(text); }
    QStringList Calls;
    QStringList Hints;

private:
    // The services that were installed before this object, restored on destruction.
    TMainServices* Previous;
};

// Runs `action` (inside the window's own event loop) once `ready` holds; fails after a while.
void When(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 30000) {
    // The timer is parented to qApp rather than to the caller, because When returns at once. Its
    // ticks then run inside whatever nested event loop is active, usually a modal window's exec.
    auto* timer = new QTimer(qApp);
    // The clock lives on the heap because the lambda copies the pointer and outlives this call.
    // Whichever branch ends the polling deletes it.
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    // The timer is the connection's context, so deleteLater on it also ends the connection. The
    // lambda holds its own copies of ready and action.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            // Cleanup happens before the action runs, so the action may start another When (as the
            // write tests do) without this timer firing again.
            action();
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            // Records a nonfatal failure when the condition never holds within the timeout, 30 s
            // by default.
            ADD_FAILURE() << "the window never got there";
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Closing the active modal lets its exec return, so the test reaches its own
                // checks instead of blocking forever.
                modal->close();
            }
        }
    });
    timer->start();
}

TfTransferDialog* TransferWindow(QWidget* modal) {
    // Records a nonfatal failure when the modal is not a transfer window, and returns the cast
    // result as it is.
    auto* w = qobject_cast<TfTransferDialog*>(modal);
    EXPECT_NE(w, nullptr);
    return w;
}

// Clicks Ok once the window has its port open.
void PressOkWhenOpen(QWidget* modal) {
    TfTransferDialog* w = TransferWindow(modal);
    // Ok is pressed only after Session().IsOpen() holds, so the transfer always starts on a port
    // the window has already opened.
    When([w] { return w->Session().IsOpen(); }, [w] { w->btnOk->click(); });
}

// Each test starts the program with the language files and SysInfo.Ini copied into the app folder.
// The captions checked below, such as "Read Data from Radio" or the Chinese titles, come from
// these copies. Tests preload Prompter's Answers and SaveNames, then read back the Messages it
// collected.
class DialogTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The files are copied before StartProgram, so the program finds them when it starts.
        for (const char* f : {"English.Ini", "Chinese.Ini", "SysInfo.Ini"}) {
            WriteAppFile(QLatin1String(f), ReadFileBytes(SourceDataDir() + QLatin1String(f)));
        }
        StartProgram();
    }
    TScriptedPrompter Prompter;
    TRecordingServices Services;
};

TEST_F(DialogTest, ReadReplacesTheDocumentAsOneStep) {
    // The simulator serves vhf.dat as the radio's memory. An empty Device means it did not start,
    // so the test stops there.
    TSimProcess sim({QStringLiteral("--memory"), FixtureDir() + QStringLiteral("vhf.dat")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    // Giving the document a file name first lets the test show that a read clears it.
    Document().MarkSaved(QStringLiteral("old.dat"));
    int progress = -1;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        EXPECT_EQ(w->objectName(), QStringLiteral("fReadRadio"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Read Data from Radio")) << "English.Ini's caption";
        // The window is the connection's context, so the connection ends with the window. progress
        // holds the last value the bar took.
        QObject::connect(w->pBar, &QProgressBar::valueChanged, w, [&](int value) { progress = value; });
        PressOkWhenOpen(modal);
    });
    // The spy is created before the read starts, so it sees the single Replaced signal.
    QSignalSpy replaced(&Document(), &TDocument::Replaced);
    // Blocks in the window's exec. The OnNextModal callback and every When action run inside that
    // loop.
    EXPECT_TRUE(RunReadRadio(nullptr));

    EXPECT_EQ(Prompter.Texts(), QStringList{LanguageTexts.ReadOk});
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(Document().History().count(), 1);
    // Data taken from a radio has no file name, which is why it counts as modified.
    EXPECT_TRUE(Document().DataFileName().isEmpty());
    EXPECT_TRUE(ALL.Modified);
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(progress, 44);
    const QByteArray file = ReadFileBytes(FixtureDir() + QStringLiteral("vhf.dat"));
    // Compares 256 bytes from offset 32 of the image with the same range of the file the simulator
    // served.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + 32, 256).toHex(),
              file.mid(32, 256).toHex());
}

TEST_F(DialogTest, AFailedReadLeavesEverythingAndTheWindowClosesItself) {
    // The test closes nothing itself. RunReadRadio returns only because the window closes on its
    // own after the communication error.
    TSimProcess sim({QStringLiteral("--hang-up"), QStringLiteral("30")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    Document().MarkSaved(QStringLiteral("old.dat"));
    // Snapshot of the image, used to show that a failed read changes nothing.
    const TRadioImage before = ALL.RadioImage;
    OnNextModal(PressOkWhenOpen);
    EXPECT_FALSE(RunReadRadio(nullptr));
    EXPECT_EQ(Prompter.Texts(), QStringList{LanguageTexts.ComError});
    EXPECT_EQ(Document().History().count(), 0);
    EXPECT_EQ(Document().DataFileName(), QStringLiteral("old.dat"));
    EXPECT_EQ(ALL.RadioImage, before);
    EXPECT_FALSE(ALL.Modified);
}

TEST_F(DialogTest, APortThatCannotBeOpenedIsToldAndTheWindowCloses) {
    // A device path that does not exist, so opening the port fails before any radio is involved.
    ALL.PortName = QStringLiteral("/dev/quellor-no-such-port");
    bool okEnabled = true;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        // Once the error message has been shown, records whether Ok is enabled, while the window
        // is still alive.
        When([&] { return !Prompter.Messages.isEmpty(); }, [&, w] { okEnabled = w->btnOk->isEnabled(); });
    });
    RunWriteRadio(nullptr);
    ASSERT_EQ(Prompter.Messages.size(), 1);
    EXPECT_TRUE(Prompter.Messages[0].Text.startsWith(LanguageTexts.LPortError));
    // The message carries the port error text followed by the system's own reason, which names the
    // path.
    EXPECT_TRUE(
        Prompter.Messages[0].Text.contains(QStringLiteral("/dev/quellor-no-such-port does not exist")));
    EXPECT_EQ(Prompter.Messages[0].Caption, LanguageTexts.Confirmation);
    EXPECT_FALSE(okEnabled);
}

TEST_F(DialogTest, WriteStaysOpenForTheNextWrite) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    // With --save, the simulator writes the radio's memory to this file, which the test reads
    // afterwards.
    TSimProcess sim({QStringLiteral("--save"), saved});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    // Changes a byte inside the compared range, 16 to 383, so the check covers data taken from the
    // image.
    ALL.RadioImage[40] = 0x12;
    // Counts WriteOk messages, so each nested wait waits for the next write rather than one
    // already done.
    const auto writeOks = [this] { return Prompter.Texts().count(LanguageTexts.WriteOk); };
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        EXPECT_EQ(w->objectName(), QStringLiteral("fWriteRadio"));
        PressOkWhenOpen(modal);
        // Captures by value, because these actions run after this callback has returned.
        When([=] { return writeOks() == 1 && w->btnOk->isEnabled(); },
             [=] {
                 // After a write the bar is back at 0 while the window stays open.
                 EXPECT_EQ(w->pBar->value(), 0);
                 // Removing the file means its existence at the end comes from the second write.
                 QFile::remove(saved);
                 // The port is still open, so the second Ok needs no wait for it.
                 w->btnOk->click();
                 When([=] { return writeOks() == 2 && w->btnOk->isEnabled(); },
                      [=] { w->btnCancel->click(); });
             });
    });
    RunWriteRadio(nullptr);
    EXPECT_EQ(Prompter.Texts(), (QStringList{LanguageTexts.WriteOk, LanguageTexts.WriteOk}));
    EXPECT_FALSE(ALL.Modified);
    QElapsedTimer clock;
    clock.start();
    // The simulator process saves the file on its own schedule, so the test polls for up to 10 s,
    // handling events every 20 ms.
    while (!QFile::exists(saved) && clock.elapsed() < 10000) {
        ProcessEvents(20);
    }
    const QByteArray radio = ReadFileBytes(saved);
    EXPECT_EQ(radio.mid(16, 368).toHex(),
              QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + 16, 368).toHex());
}

// A VHF radio for the UHF data of a new start: the check before writing asks, naming the radio's
// model; No leaves the radio as it was, and Ok may try the next radio.
TEST_F(DialogTest, ARadioOfAnotherModelIsAskedAboutAndNoWritesNothing) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    // The radio reports the VHF model while the data of a new start is UHF. The file is saved so
    // the test can show the memory is untouched.
    TSimProcess sim({QStringLiteral("--memory"), FixtureDir() + QStringLiteral("vhf.dat"),
                     QStringLiteral("--save"), saved});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    // The only answer queued, so the model question gets No.
    Prompter.Answers = {Msg::No};
    bool okEnabled = false;
    QString status;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        PressOkWhenOpen(modal);
        When([&] { return !Prompter.Messages.isEmpty(); },
             [&, w] {
                 // Reads Ok's state and the status 600 ms after the question, then closes the
                 // window itself. Nothing else would end the exec.
                 QTimer::singleShot(600, w, [&, w] {
                     okEnabled = w->btnOk->isEnabled();
                     status = w->lbStatus->text();
                     w->close();
                 });
             });
    });
    RunWriteRadio(nullptr);
    ASSERT_EQ(Prompter.Messages.size(), 1);
    EXPECT_EQ(Prompter.Messages[0].Kind, Msg::YesNo);
    // The question names the radio's model, taken from the simulator's memory, followed by the
    // text that offers to write anyway.
    EXPECT_EQ(Prompter.Messages[0].Text,
              LangText("RadioIsModel").arg(QStringLiteral("Quellor(VHF)")) + u'\n' + LanguageTexts.Modforce);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(status, LangText("StatusFailed"));
    ASSERT_TRUE(QFile::exists(saved)) << "the simulator saves after the check's End";
    // The saved memory equals vhf.dat over the compared range, so nothing was written.
    EXPECT_EQ(ReadFileBytes(saved).mid(16, 368).toHex(),
              ReadFileBytes(FixtureDir() + QStringLiteral("vhf.dat")).mid(16, 368).toHex());
}

// Every status line a window shows while it is open, in order, without repeats.
class TStatusWatch {
public:
    // Polls the status label every 2 ms and appends a text only when it differs from the last one
    // kept. So A, A, B, A gives A, B, A. A status shown for less than one poll can be missed.
    explicit TStatusWatch(TfTransferDialog* w) : Window(w) {
        Timer.setInterval(2);
        QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] {
            // The QPointer becomes null when the window is destroyed, so the watch stops reading
            // without touching a deleted label.
            if (!Window) {
                return; // closed
            }
            const QString text = Window->lbStatus->text();
            if (Seen.isEmpty() || Seen.last() != text) {
                Seen.append(text);
            }
        });
        Timer.start();
    }
    QStringList Seen;

private:
    QPointer<TfTransferDialog> Window;
    QTimer Timer;
};

// The windows say what they work with and where they stand: the port (and for Write the model,
// band and file), opening the port, waiting for the radio, block n of m, done; after a single
// write, that Ok writes the next radio.
TEST_F(DialogTest, TheWindowsSayWhatTheyDo) {
    // The info line is read as soon as the window is shown, before Ok.
    TSimProcess sim({QStringLiteral("--turnaround"), QStringLiteral("15")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    // Only the file name of this path is expected in the info line.
    Document().MarkSaved(AppPath(QStringLiteral("plan.dat")));
    std::unique_ptr<TStatusWatch> watch;
    QString info;
    QString finalStatus;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        info = w->lbInfo->text();
        // Held in a test-level unique_ptr, so the watch outlives the window. Reassigning it later
        // destroys the old watch and its timer.
        watch = std::make_unique<TStatusWatch>(w);
        PressOkWhenOpen(modal);
        // Waits for the write's success and for Ok to be enabled again before reading the final
        // status and cancelling.
        When([this, w] { return Prompter.Texts().contains(LanguageTexts.WriteOk) && w->btnOk->isEnabled(); },
             [&, w] {
                 finalStatus = w->lbStatus->text();
                 w->btnCancel->click();
             });
    });
    RunWriteRadio(nullptr);
    // Write's info is the port text, four spaces, then the model, band and file name of the
    // current data.
    EXPECT_EQ(info, LangText("InfoPort").arg(sim.Device) + QStringLiteral("    ") +
                        LangText("InfoWrite")
                            .arg(QStringLiteral("Quellor(UHF)"), QStringLiteral("450 - 470MHz"),
                                 QStringLiteral("plan.dat")));
    EXPECT_EQ(finalStatus, LanguageTexts.WriteOk + u' ' + LangText("NextRadio"));
    for (const QString& status :
         {LangText("StatusReady"), LangText("StatusWaiting"), LangText("StatusChecking").arg(2).arg(46),
          LangText("StatusWriting").arg(20).arg(46), LangText("StatusVerifying").arg(46).arg(46)}) {
        EXPECT_TRUE(watch->Seen.contains(status)) << qPrintable(status) << "\n"
                                                  << qPrintable(watch->Seen.join(u'\n'));
    }
    EXPECT_EQ(Prompter.Texts(), QStringList{LanguageTexts.WriteOk});

    // Clears the write's messages so the read starts from an empty list.
    Prompter.Messages.clear();
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        info = w->lbInfo->text();
        watch = std::make_unique<TStatusWatch>(w);
        PressOkWhenOpen(modal);
    });
    ASSERT_TRUE(RunReadRadio(nullptr));
    // Read's info holds only the port.
    EXPECT_EQ(info, LangText("InfoPort").arg(sim.Device));
    EXPECT_TRUE(watch->Seen.contains(LangText("StatusReading").arg(23).arg(46)))
        << qPrintable(watch->Seen.join(u'\n'));
}

// The switches of the write window: from the settings, back into them, and a batch starts without
// the whole-radio read; a radio that keeps a wrong byte is named by what differs.
TEST_F(DialogTest, TheWriteWindowsSwitchesAndAReadBackThatDiffers) {
    // With --wrong-byte, the simulator keeps a wrong byte, so the read-back after writing differs.
    TSimProcess sim({QStringLiteral("--wrong-byte"), QStringLiteral("5")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    ALL.VerifyAfterWrite = true;
    ALL.BackupBeforeWrite = false;
    QString status;
    OnNextModal([&](QWidget* modal) {
        auto* w = qobject_cast<TfWriteRadio*>(modal);
        ASSERT_NE(w, nullptr);
        // The boxes start from the settings set just above.
        EXPECT_TRUE(w->chVerify->isChecked());
        EXPECT_FALSE(w->chBackup->isChecked());
        EXPECT_FALSE(w->chSerial->isChecked());
        EXPECT_FALSE(w->pBatch->isVisible());
        w->chBackup->click();
        // Ticking backup writes the setting back at once.
        EXPECT_TRUE(ALL.BackupBeforeWrite);
        w->chSeveral->click();
        // Turning batch on unticks backup and shows the batch panel, but leaves the stored setting
        // alone. Turning batch off ticks backup again from that setting.
        EXPECT_FALSE(w->chBackup->isChecked()) << "a batch reads only what it must";
        EXPECT_TRUE(w->pBatch->isVisible());
        EXPECT_TRUE(ALL.BackupBeforeWrite) << "the setting is that of single writes";
        w->chSeveral->click();
        EXPECT_TRUE(w->chBackup->isChecked());
        // Options() reflects the ticked box that the write will use.
        EXPECT_TRUE(w->Options().BackupBefore);
        PressOkWhenOpen(modal);
        When([&, w] { return !Prompter.Messages.isEmpty() && w->btnOk->isEnabled(); },
             [&, w] {
                 status = w->lbStatus->text();
                 w->close();
             });
    });
    RunWriteRadio(nullptr);
    ASSERT_EQ(Prompter.Messages.size(), 1);
    // The verify failure is named by what differs, here the region text formatted with 2. The
    // status label then shows the same text as the message.
    EXPECT_EQ(Prompter.Messages[0].Text, LangText("VerifyFailed") + u'\n' + LangText("RegionChannel").arg(2));
    EXPECT_EQ(status, Prompter.Messages[0].Text);
}

// Many radios in a row from the window: no message box, a line per radio, Cancel stops the batch
// and keeps the list, which saves as CSV.
TEST_F(DialogTest, ABatchFromTheWriteWindow) {
    // Away for longer than two probes: a radio back within a second has not been taken away.
    TSimProcess sim({QStringLiteral("--serial"), QStringLiteral("QL24-0001"), QStringLiteral("--swap"),
                     QStringLiteral("1.5")});
    // The simulator first reports serial QL24-0001, and swaps the radio after each write.
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    const QString csv = AppPath(QStringLiteral("results.csv"));
    // The name the save dialog returns when the list is saved.
    Prompter.SaveNames = {csv};
    QStringList cells;
    QString counter;
    QString status;
    bool okEnabled = false;
    OnNextModal([&](QWidget* modal) {
        auto* w = qobject_cast<TfWriteRadio*>(modal);
        ASSERT_NE(w, nullptr);
        w->chSeveral->click();
        PressOkWhenOpen(modal);
        // Two rows means the second radio has been handled.
        When([w] { return w->gvResults->rowCount() == 2; },
             [&, w] {
                 // While a batch runs, Ok and the batch box are disabled.
                 EXPECT_FALSE(w->btnOk->isEnabled());
                 EXPECT_FALSE(w->chSeveral->isEnabled());
                 w->btnCancel->click(); // stops the batch, keeps the window
                 // Cancel only stops the batch, so the test waits until the batch exists and is no
                 // longer running before reading the window.
                 When([w] { return w->Batch() && !w->Batch()->Running(); },
                      [&, w] {
                          // Row 1 is the second radio. Its five cells are in the order of the CSV
                          // header checked below.
                          for (int c = 0; c < 5; ++c) {
                              cells << w->gvResults->item(1, c)->text();
                          }
                          counter = w->lbCounter->text();
                          status = w->lbStatus->text();
                          okEnabled = w->btnOk->isEnabled();
                          // Saves the list under the name queued in SaveNames; the second Cancel
                          // then closes the window.
                          w->btnSaveList->click();
                          w->btnCancel->click();
                      });
             });
    });
    RunWriteRadio(nullptr);
    // A batch reports into its table, so no message box is shown at all.
    EXPECT_TRUE(Prompter.Messages.isEmpty()) << qPrintable(Prompter.Texts().join(u'\n'));
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[1], QStringLiteral("QL24-0002"));
    EXPECT_EQ(cells[2], LangText("ResultWritten"));
    EXPECT_EQ(cells[3], LangText("VerifyEqual"));
    EXPECT_EQ(counter, LangText("BatchCount").arg(2).arg(0));
    EXPECT_EQ(status, LangText("BatchStopped"));
    EXPECT_TRUE(okEnabled);
    // SkipEmptyParts drops the trailing empty line, leaving the header plus one line per radio.
    const QStringList lines = QString::fromUtf8(ReadFileBytes(csv)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Time,Serial,Result,Verify,Seconds"));
    // The first data line is the first radio, with its serial, result and verify columns.
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",QL24-0001,written,verified,"))) << qPrintable(lines[1]);
}

// With Setup > "Log serial traffic" on, a window's line goes to a trace file of its own, which the
// status bar names afterwards.
TEST_F(DialogTest, TheTraceOfAWindow) {
    TSimProcess sim;
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    // Turned on only for this read and off again right after, so later commands write no trace.
    ALL.TraceSerial = true;
    OnNextModal(PressOkWhenOpen);
    ASSERT_TRUE(RunReadRadio(nullptr));
    ALL.TraceSerial = false;
    ProcessEvents(); // told once the command is over
    ASSERT_EQ(Services.Hints.size(), 1);
    // Exactly one trace file must exist, named after the trace-*.log pattern.
    const QStringList traces = QDir(TraceFolder()).entryList({QStringLiteral("trace-*.log")}, QDir::Files);
    ASSERT_EQ(traces.size(), 1);
    const QString path = TraceFolder() + u'/' + traces[0];
    // The hint joins the read's undo hint and the trace path with four spaces. The path uses
    // native separators.
    EXPECT_EQ(Services.Hints[0], LangText("ReadUndoHint") + QStringLiteral("    ") +
                                     LangText("TraceSaved").arg(QDir::toNativeSeparators(path)));
    const QByteArray trace = ReadFileBytes(path);
    // The trace begins with the port line; the test also checks for a sent-bytes line and the
    // ReadOk message line.
    EXPECT_TRUE(trace.startsWith("# 0 port ")) << trace.left(100).constData();
    EXPECT_TRUE(trace.contains(" >> 52 01 68 08\n"));
    EXPECT_TRUE(trace.contains("# ") && trace.contains(" message ReadOk\n"));
}

// Program > Backups…: the backups newest first with their kind, serial and model; one opens as
// new data without a file, after the question about unsaved changes.
TEST_F(DialogTest, TheBackupsWindowOpensABackupAsNewData) {
    // Empties the backup folder, so the window lists only the two backups saved below.
    QDir(BackupFolder()).removeRecursively();
    TRadioState vhf = ALL;
    // A copy of the state loaded from vhf.dat, used to give the two backups different models.
    ASSERT_TRUE(LoadDataFile(FixtureDir() + QStringLiteral("vhf.dat"), vhf));
    const QDateTime t(QDate(2024, 5, 6), QTime(7, 8, 9));
    // Saved as a read with a serial; the VHF data follows a minute later as a write with no
    // serial.
    ASSERT_TRUE(SaveBackup(BackupFolder(), ALL, QStringLiteral("read"), QStringLiteral("QL24-0001"), t));
    ASSERT_TRUE(SaveBackup(BackupFolder(), vhf, QStringLiteral("written"), QString(), t.addSecs(60)));
    Document().MarkSaved(QStringLiteral("old.dat"));
    // A named, modified document makes the window ask about unsaved changes before opening the
    // backup; the queued No declines saving.
    SetModified(true);
    Prompter.Answers = {Msg::No};
    QStringList first;
    QStringList second;
    OnNextModal([&](QWidget* modal) {
        auto* w = qobject_cast<TfBackups*>(modal);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QStringLiteral("fBackups"));
        // Rows are newest first, so row 0 is the VHF write. Columns 1 to 3 hold kind, serial and
        // model with band.
        ASSERT_EQ(w->gvBackups->rowCount(), 2);
        for (int c = 0; c < 4; ++c) {
            first << w->gvBackups->item(0, c)->text();
            second << w->gvBackups->item(1, c)->text();
        }
        EXPECT_TRUE(w->lbFolder->text().contains(QDir::toNativeSeparators(BackupFolder())));
        // Selecting row 0 before Ok opens the newer backup.
        w->gvBackups->setCurrentCell(0, 0);
        w->btnOk->click();
    });
    RunBackups(nullptr);
    EXPECT_EQ(first[1], LangText("BackupKindWritten"));
    EXPECT_EQ(first[2], QString());
    // The model and band are separated by two spaces; the serial column stays empty for a backup
    // saved without one.
    EXPECT_EQ(first[3], QStringLiteral("Quellor(VHF)  136 - 174MHz"));
    EXPECT_EQ(second[1], LangText("BackupKindRead"));
    EXPECT_EQ(second[2], QStringLiteral("QL24-0001"));
    EXPECT_EQ(Prompter.Texts(), QStringList{LanguageTexts.SaveProgram});
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_TRUE(Document().DataFileName().isEmpty()) << "never saved over the backup";
    EXPECT_FALSE(ALL.Modified);
    // Opening a backup leaves no undo step and no modified flag.
    EXPECT_EQ(Document().History().count(), 0);
}

TEST_F(DialogTest, CancelInTheMiddleClosesAtOnce) {
    // With --line-rate, the transfer is slow enough to cancel while it is running.
    TSimProcess sim({QStringLiteral("--line-rate")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    const TRadioImage before = ALL.RadioImage;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        PressOkWhenOpen(modal);
        // Cancels once the bar reaches 5, partway through the read.
        When([w] { return w->pBar->value() >= 5; }, [w] { w->btnCancel->click(); });
    });
    RunReadRadio(nullptr);
    EXPECT_TRUE(Prompter.Messages.isEmpty());
    // A cancelled read shows no message, refreshes no status bar and leaves the image as it was.
    EXPECT_TRUE(Services.Calls.isEmpty());
    EXPECT_EQ(ALL.RadioImage, before);
}

QList<TSerialPortEntry> FakePorts() {
    QList<TSerialPortEntry> ports;
    // Five ports, COM1, COM2, COM3, COM12 and COM25; only COM2 is unavailable. Each device is
    // ttyUSB numbered one below the port, so COM2 maps to ttyUSB1.
    for (const auto& [number, available] :
         {std::pair{1, true}, {2, false}, {3, true}, {12, true}, {25, true}}) {
        TSerialPortEntry e;
        e.Number = number;
        e.Name = QStringLiteral("COM%1").arg(number);
        e.Device = QStringLiteral("/dev/ttyUSB%1").arg(number - 1);
        e.Description = QStringLiteral("USB Serial");
        e.Available = available;
        ports.append(e);
    }
    return ports;
}

// Shows the port dialog, lets `act` work on it, and returns the dialog's result.
int RunPortDialog(const std::function<void(TfSetPort&)>& act) {
    // The dialog lists the ports through FakePorts. The callback acts on it inside exec, and its
    // Ok or Cancel click ends that exec.
    TfSetPort dialog(nullptr, FakePorts);
    OnNextModal([&](QWidget*) { act(dialog); });
    return dialog.exec();
}

TEST_F(DialogTest, PortDialogEnablesTheFreePortsAndKeepsTheStoredOne) {
    ALL.PortName = QStringLiteral("COM7");
    RunPortDialog([](TfSetPort& d) {
        QStringList enabled;
        // Only ports that are listed as available and have a button come out enabled, so COM2 and
        // COM25 are missing here.
        for (int i = 0; i < TfSetPort::PortButtons; ++i) {
            if (d.cxPorts[i]->isEnabled()) {
                enabled.append(d.cxPorts[i]->text());
            }
        }
        EXPECT_EQ(enabled,
                  (QStringList{QStringLiteral("COM1"), QStringLiteral("COM3"), QStringLiteral("COM12")}));
        // Buttons are indexed by port number minus one, so COM7 is at index 6, even though COM7 is
        // not among the listed ports.
        EXPECT_TRUE(d.cxPorts[6]->isChecked()) << "the stored port, though absent";
        EXPECT_TRUE(d.lbDevices[1]->text().contains(QStringLiteral("ttyUSB1")))
            << "a port in use is shown too";
        EXPECT_EQ(d.cxPort->title(), QStringLiteral("Communication Port"));
        EXPECT_EQ(d.cbCom->count(), 4);
        d.btnOk->click();
    });
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM7"));

    // A lower-case name still checks the COM3 button.
    ALL.PortName = QStringLiteral("com3");
    RunPortDialog([](TfSetPort& d) {
        EXPECT_TRUE(d.cxPorts[2]->isChecked());
        d.cxPorts[11]->click();
        // Cancel leaves the stored port as it was, despite the click on COM12.
        d.btnCancel->click();
    });
    EXPECT_EQ(ALL.PortName, QStringLiteral("com3"));
    RunPortDialog([](TfSetPort& d) {
        d.cxPorts[11]->click();
        d.btnOk->click();
    });
    // Ok stores the button's own name, in upper case.
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM12"));

    // A name that is not a COM port checks no button and survives Ok unchanged.
    ALL.PortName = QStringLiteral("/dev/pts/4");
    RunPortDialog([](TfSetPort& d) {
        for (auto* b : d.cxPorts) {
            EXPECT_FALSE(b->isChecked());
        }
        d.btnOk->click();
    });
    EXPECT_EQ(ALL.PortName, QStringLiteral("/dev/pts/4"));
}

TEST_F(DialogTest, PortDialogInAnotherLanguage) {
    // Index and name are both set so that Chinese.Ini's texts are used.
    ALL.LanguageIndex = 1;
    ALL.LanguageName = QStringLiteral("Chinese");
    RunPortDialog([](TfSetPort& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("通信端口"));
        EXPECT_EQ(d.cxPort->title(), QStringLiteral("通信端口"));
        EXPECT_EQ(d.cxPorts[19]->text(), QStringLiteral("COM20"));
        EXPECT_EQ(d.btnOk->text(), QStringLiteral("确定(&O)"));
        d.btnCancel->click();
    });
    // A language file holding only the port label: the buttons then read that label followed by
    // the port number, e.g. Port20 for index 19.
    WriteAppFile(QStringLiteral("Test.Ini"), "[fSetPort]\nlbName.Caption=Port\n");
    ALL.LanguageName = QStringLiteral("Test");
    RunPortDialog([](TfSetPort& d) {
        EXPECT_EQ(d.cxPorts[0]->text(), QStringLiteral("Port1"));
        EXPECT_EQ(d.cxPorts[19]->text(), QStringLiteral("Port20"));
        d.btnCancel->click();
    });

    ALL.LanguageName = QStringLiteral("Chinese");
    OnNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("从对讲机读取数据"));
        EXPECT_EQ(TransferWindow(modal)->btnCancel->text(), QStringLiteral("取消(&C)"));
        // The window is closed right after its captions are read; the port name points nowhere, so
        // no simulator is started.
        modal->close();
    });
    ALL.PortName = QStringLiteral("/dev/quellor-no-such-port");
    RunReadRadio(nullptr);
}

TEST_F(DialogTest, RunSetPortRefreshesTheStatusBar) {
    // Cancelling the port window still refreshes the status bar exactly once.
    OnNextModal([](QWidget* modal) { Find<QPushButton>(modal, "btnCancel")->click(); });
    RunSetPort(nullptr);
    EXPECT_EQ(Services.Calls, QStringList{QStringLiteral("status")});
}

} // namespace
