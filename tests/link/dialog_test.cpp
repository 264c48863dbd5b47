// The port, read and write windows, driven as a user would, against the simulated radio.
#include "appfixture.h"
#include "guitest.h"
#include "scriptedprompter.h"
#include "simradio.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/services.h"

#include "link/windows/linkcommands.h"
#include "link/windows/radiodialogs.h"
#include "link/windows/setport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>

namespace {

class TRecordingServices : public TMainServices {
public:
    TRecordingServices() : Previous(SetMainServices(this)) {}
    ~TRecordingServices() override { SetMainServices(Previous); }
    void UpdateStatus() override { Calls.append(QStringLiteral("status")); }
    QStringList Calls;

private:
    TMainServices* Previous;
};

// Runs `action` (inside the window's own event loop) once `ready` holds; fails after a while.
void When(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 30000) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action();
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "the window never got there";
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        }
    });
    timer->start();
}

TfTransferDialog* TransferWindow(QWidget* modal) {
    auto* w = qobject_cast<TfTransferDialog*>(modal);
    EXPECT_NE(w, nullptr);
    return w;
}

// Clicks Ok once the window has its port open.
void PressOkWhenOpen(QWidget* modal) {
    TfTransferDialog* w = TransferWindow(modal);
    When([w] { return w->Session().IsOpen(); }, [w] { w->btnOk->click(); });
}

class DialogTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        for (const char* f : {"English.Ini", "Chinese.Ini", "SysInfo.Ini"}) {
            WriteAppFile(QLatin1String(f), ReadFileBytes(SourceDataDir() + QLatin1String(f)));
        }
        StartProgram();
    }
    TScriptedPrompter Prompter;
    TRecordingServices Services;
};

TEST_F(DialogTest, ReadReplacesTheDocumentAsOneStep) {
    TSimProcess sim({QStringLiteral("--memory"), FixtureDir() + QStringLiteral("vhf.dat")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    Document().MarkSaved(QStringLiteral("old.dat"));
    int progress = -1;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        EXPECT_EQ(w->objectName(), QStringLiteral("fReadRadio"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Read Data from Radio")) << "English.Ini's caption";
        QObject::connect(w->pBar, &QProgressBar::valueChanged, w, [&](int value) { progress = value; });
        PressOkWhenOpen(modal);
    });
    QSignalSpy replaced(&Document(), &TDocument::Replaced);
    EXPECT_TRUE(RunReadRadio(nullptr));

    EXPECT_EQ(Prompter.Texts(), QStringList{LanguageTexts.ReadOk});
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(Document().History().count(), 1);
    EXPECT_TRUE(Document().DataFileName().isEmpty());
    EXPECT_TRUE(ALL.Modified);
    EXPECT_EQ(ALL.ModelName, QStringLiteral("Quellor(VHF)"));
    EXPECT_EQ(progress, 44);
    const QByteArray file = ReadFileBytes(FixtureDir() + QStringLiteral("vhf.dat"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + 32, 256).toHex(),
              file.mid(32, 256).toHex());
}

TEST_F(DialogTest, AFailedReadLeavesEverythingAndTheWindowClosesItself) {
    TSimProcess sim({QStringLiteral("--hang-up"), QStringLiteral("30")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    Document().MarkSaved(QStringLiteral("old.dat"));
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
    ALL.PortName = QStringLiteral("/dev/quellor-no-such-port");
    bool okEnabled = true;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        When([&] { return !Prompter.Messages.isEmpty(); }, [&, w] { okEnabled = w->btnOk->isEnabled(); });
    });
    RunWriteRadio(nullptr);
    ASSERT_EQ(Prompter.Messages.size(), 1);
    EXPECT_TRUE(Prompter.Messages[0].Text.startsWith(LanguageTexts.LPortError));
    EXPECT_TRUE(
        Prompter.Messages[0].Text.contains(QStringLiteral("/dev/quellor-no-such-port does not exist")));
    EXPECT_EQ(Prompter.Messages[0].Caption, LanguageTexts.Confirmation);
    EXPECT_FALSE(okEnabled);
}

TEST_F(DialogTest, WriteStaysOpenForTheNextWrite) {
    const QString saved = AppPath(QStringLiteral("radio.dat"));
    TSimProcess sim({QStringLiteral("--save"), saved});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    ALL.RadioImage[40] = 0x12;
    const auto writeOks = [this] { return Prompter.Texts().count(LanguageTexts.WriteOk); };
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        EXPECT_EQ(w->objectName(), QStringLiteral("fWriteRadio"));
        PressOkWhenOpen(modal);
        When([=] { return writeOks() == 1 && w->btnOk->isEnabled(); },
             [=] {
                 EXPECT_EQ(w->pBar->value(), 0);
                 QFile::remove(saved);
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
    TSimProcess sim({QStringLiteral("--memory"), FixtureDir() + QStringLiteral("vhf.dat"),
                     QStringLiteral("--save"), saved});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    Prompter.Answers = {Msg::No};
    bool okEnabled = false;
    QString status;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        PressOkWhenOpen(modal);
        When([&] { return !Prompter.Messages.isEmpty(); },
             [&, w] {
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
    EXPECT_EQ(Prompter.Messages[0].Text,
              LangText("RadioIsModel").arg(QStringLiteral("Quellor(VHF)")) + u'\n' + LanguageTexts.Modforce);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(status, LangText("StatusFailed"));
    ASSERT_TRUE(QFile::exists(saved)) << "the simulator saves after the check's End";
    EXPECT_EQ(ReadFileBytes(saved).mid(16, 368).toHex(),
              ReadFileBytes(FixtureDir() + QStringLiteral("vhf.dat")).mid(16, 368).toHex());
}

TEST_F(DialogTest, CancelInTheMiddleClosesAtOnce) {
    TSimProcess sim({QStringLiteral("--line-rate")});
    ASSERT_FALSE(sim.Device.isEmpty());
    ALL.PortName = sim.Device;
    const TRadioImage before = ALL.RadioImage;
    OnNextModal([&](QWidget* modal) {
        auto* w = TransferWindow(modal);
        PressOkWhenOpen(modal);
        When([w] { return w->pBar->value() >= 5; }, [w] { w->btnCancel->click(); });
    });
    RunReadRadio(nullptr);
    EXPECT_TRUE(Prompter.Messages.isEmpty());
    EXPECT_TRUE(Services.Calls.isEmpty());
    EXPECT_EQ(ALL.RadioImage, before);
}

QList<TSerialPortEntry> FakePorts() {
    QList<TSerialPortEntry> ports;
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
    TfSetPort dialog(nullptr, FakePorts);
    OnNextModal([&](QWidget*) { act(dialog); });
    return dialog.exec();
}

TEST_F(DialogTest, PortDialogEnablesTheFreePortsAndKeepsTheStoredOne) {
    ALL.PortName = QStringLiteral("COM7");
    RunPortDialog([](TfSetPort& d) {
        QStringList enabled;
        for (int i = 0; i < TfSetPort::PortButtons; ++i) {
            if (d.cxPorts[i]->isEnabled()) {
                enabled.append(d.cxPorts[i]->text());
            }
        }
        EXPECT_EQ(enabled,
                  (QStringList{QStringLiteral("COM1"), QStringLiteral("COM3"), QStringLiteral("COM12")}));
        EXPECT_TRUE(d.cxPorts[6]->isChecked()) << "the stored port, though absent";
        EXPECT_TRUE(d.lbDevices[1]->text().contains(QStringLiteral("ttyUSB1")))
            << "a port in use is shown too";
        EXPECT_EQ(d.cxPort->title(), QStringLiteral("Communication Port"));
        EXPECT_EQ(d.cbCom->count(), 4);
        d.btnOk->click();
    });
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM7"));

    ALL.PortName = QStringLiteral("com3");
    RunPortDialog([](TfSetPort& d) {
        EXPECT_TRUE(d.cxPorts[2]->isChecked());
        d.cxPorts[11]->click();
        d.btnCancel->click();
    });
    EXPECT_EQ(ALL.PortName, QStringLiteral("com3"));
    RunPortDialog([](TfSetPort& d) {
        d.cxPorts[11]->click();
        d.btnOk->click();
    });
    EXPECT_EQ(ALL.PortName, QStringLiteral("COM12"));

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
    ALL.LanguageIndex = 1;
    ALL.LanguageName = QStringLiteral("Chinese");
    RunPortDialog([](TfSetPort& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("通信端口"));
        EXPECT_EQ(d.cxPort->title(), QStringLiteral("通信端口"));
        EXPECT_EQ(d.cxPorts[19]->text(), QStringLiteral("COM20"));
        EXPECT_EQ(d.btnOk->text(), QStringLiteral("确定(&O)"));
        d.btnCancel->click();
    });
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
        modal->close();
    });
    ALL.PortName = QStringLiteral("/dev/quellor-no-such-port");
    RunReadRadio(nullptr);
}

TEST_F(DialogTest, RunSetPortRefreshesTheStatusBar) {
    OnNextModal([](QWidget* modal) { Find<QPushButton>(modal, "btnCancel")->click(); });
    RunSetPort(nullptr);
    EXPECT_EQ(Services.Calls, QStringList{QStringLiteral("status")});
}

} // namespace
