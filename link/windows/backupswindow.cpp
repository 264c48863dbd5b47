// The list of backups.
#include "backupswindow.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Only the two kinds Read and BeforeWrite are told apart here; any other kind string, an empty or
// unknown one included, is shown as a written backup.
QString KindText(const QString& kind) {
    if (kind == QLatin1String(BackupKind::Read)) {
        return LangText("BackupKindRead");
    }
    if (kind == QLatin1String(BackupKind::BeforeWrite)) {
        return LangText("BackupKindBeforeWrite");
    }
    return LangText("BackupKindWritten");
}

} // namespace

// Builds the widgets only; the list is read from the folder on the first show, so building the
// dialog costs no file access.
TfBackups::TfBackups(QWidget* parent, const QString& folder) : QDialog(parent), Folder(folder) {
    setObjectName(QStringLiteral("fBackups"));
    setWindowTitle(QStringLiteral("Backups"));
    lbFolder = new QLabel(this);
    lbFolder->setObjectName(QStringLiteral("lbFolder"));
    lbFolder->setWordWrap(true);
    lbFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The table starts with no rows; Fill sets the row count to the length of the list.
    gvBackups = new QTableWidget(0, 4, this);
    gvBackups->setObjectName(QStringLiteral("gvBackups"));
    gvBackups->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Kind"), QStringLiteral("Serial"), QStringLiteral("Model")});
    gvBackups->verticalHeader()->hide();
    gvBackups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gvBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    gvBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    gvBackups->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except Model (column 3), which takes whatever width is left.
    gvBackups->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    const QFontMetrics fm(font());
    // The minimum size follows the font: 80 widths of a digit by 16 line heights, so with a
    // 7-pixel '0' and 15-pixel lines the table is at least 560 by 240.
    gvBackups->setMinimumSize(fm.horizontalAdvance(u'0') * 80, fm.height() * 16);

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Close"));
    btnOk = buttons.Ok;
    btnOk->setText(QStringLiteral("&Open"));
    btnOk->setDefault(true);
    btnCancel = buttons.Cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbFolder);
    layout->addWidget(gvBackups, 1);
    layout->addLayout(buttons.Layout);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes only when OpenRow succeeded; a refused save or a failed load leaves the
    // list open for another choice.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (OpenRow(gvBackups->currentRow())) {
            accept();
        }
    });
    connect(gvBackups, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (OpenRow(row)) {
            accept();
        }
    });
    // Ok is enabled only while the current row lies inside the list; a cleared selection reports
    // row -1 and turns it off.
    connect(gvBackups, &QTableWidget::currentCellChanged, this,
            [this](int row) { btnOk->setEnabled(row >= 0 && row < List.size()); });
}

void TfBackups::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!ShownOnce) {
        ShownOnce = true;
        ApplyWindowTexts(this, false);
        Fill();
    }
}

// The label tells the folder, with a note when backups are switched off or the folder holds none.
// Each row loads its whole file to show the model and band, and a file that cannot be loaded shows
// "?" there instead.
void TfBackups::Fill() {
    List = ListBackups(Folder);
    const QString where = LangText("BackupsFolder").arg(QDir::toNativeSeparators(Folder));
    lbFolder->setText(!ALL.Backups     ? where + u'\n' + LangText("BackupsOff")
                      : List.isEmpty() ? where + u'\n' + LangText("BackupsNone")
                                       : where);
    gvBackups->setRowCount(int(List.size()));
    for (int row = 0; row < List.size(); ++row) {
        const TBackupEntry& e = List[row];
        // The load goes into a copy of the current state, so filling the list never changes the
        // program's settings.
        TRadioState state = ALL;
        const bool readable = bool(LoadDataFile(e.Path, state));
        const QStringList cells{QLocale().toString(e.When, QLocale::ShortFormat), KindText(e.Kind), e.Serial,
                                readable ? state.ModelName + QStringLiteral("  ") + state.BandText
                                         : QStringLiteral("?")};
        for (int c = 0; c < cells.size(); ++c) {
            gvBackups->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
    }
    if (!List.isEmpty()) {
        gvBackups->setCurrentCell(0, 0);
    }
    btnOk->setEnabled(!List.isEmpty());
}

bool TfBackups::OpenRow(int row) {
    // A row out of range returns false before anything is asked; so does the user declining or
    // cancelling the question about unsaved changes.
    if (row < 0 || row >= List.size() || !SaveBeforeDiscarding()) {
        return false;
    }
    // The backup is loaded into a copy of the document's state, so a failed load leaves the
    // document as it was.
    TRadioState state = Document().State();
    const TFileResult loaded = LoadDataFile(List[row].Path, state);
    if (!loaded) {
        if (loaded.Status == TFileResult::ModelError) {
            LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.ModError, Msg::Information);
        } else {
            Prompter().ErrorMessage(loaded.Message);
        }
        return false;
    }
    // New data: what is saved from here goes to a file of the user's choice, never over the backup.
    Document().Replace(LangText("StepBackup"), state, QString(), TDocument::TReplace::Fresh);
    return true;
}
