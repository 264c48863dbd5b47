// The model information dialog and the model change that follows it.
#include "modeldialog.h"

#include "app/core/datafile.h"
#include "app/core/document.h"
#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/prompter.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include "model/image.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The entry with that text, or the first when no entry has it.
void SelectText(QComboBox* combo, const QString& text) {
    // findText gives -1 for a text not listed, which falls back to the first entry; on an empty
    // combo box the index stays -1, which RunModelDialog reads as no choice.
    const int index = combo->findText(text);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// Builds the two combo boxes, the note and the buttons, then fills the lists at once so the dialog
// is complete before exec; showEvent fills them again on the first show.
TfModel::TfModel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fModel"));
    setWindowTitle(QStringLiteral("Model Information"));

    Label1 = new QLabel(QStringLiteral("Model Type: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbCopmut = new QComboBox(this);
    cbCopmut->setObjectName(QStringLiteral("cbCopmut"));
    SetTranslationMarker(cbCopmut, Marker::Never);
    Label2 = new QLabel(QStringLiteral("Frequency: "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbPd = new QComboBox(this);
    cbPd->setObjectName(QStringLiteral("cbPd"));
    SetTranslationMarker(cbPd, Marker::Never);
    Label1->setBuddy(cbCopmut);
    Label2->setBuddy(cbPd);
    for (QComboBox* c : {cbCopmut, cbPd}) {
        c->setMinimumContentsLength(14);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumWidth(170);
    }

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"), true);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);

    // Said before the user acts: the data in memory give way to a new radio's.
    lNote = new QLabel(QStringLiteral("Changing the model starts a new, empty data file."), this);
    lNote->setObjectName(QStringLiteral("lNote"));
    lNote->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbCopmut, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbPd, 1, 1);
    grid->addWidget(lNote, 2, 0, 1, 2);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(20, 18, 20, 14);
    main->addLayout(grid);
    main->addSpacing(12);
    main->addLayout(buttons.Layout);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Every new model choice reloads the band list; FormShow blocks this signal while refilling
    // and calls the handler itself once.
    connect(cbCopmut, &QComboBox::currentIndexChanged, this, &TfModel::cbCopmutChange);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormShow();
}

void TfModel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show that the program itself causes refills the lists; spontaneous shows from
    // the window system, such as a restore, leave the user's choice alone.
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        FormShow();
    }
}

void TfModel::FormShow() {
    ApplyWindowTexts(this, false);
    QStringList names;
    ModelCatalogue.GetNames(names);
    {
        // Without the blocker, clearing and each added entry would reload the band list for a
        // model that is only passing through.
        const QSignalBlocker block(cbCopmut);
        cbCopmut->clear();
        cbCopmut->addItems(names);
        SelectText(cbCopmut, ALL.ModelName);
    }
    cbCopmutChange();
    // The band kept in the state wins over the model's default; if the model has no such band, the
    // first band is chosen, not the default.
    SelectText(cbPd, ALL.BandText);
}

void TfModel::cbCopmutChange() {
    // Cleared first, so a name the catalogue does not know leaves no band, and RunModelDialog then
    // changes nothing.
    cbPd->clear();
    const TMacType* model = ModelCatalogue.FindByName(cbCopmut->currentText());
    if (!model) {
        return;
    }
    cbPd->addItems(model->Bands);
    SelectText(cbPd, model->DefaultBand);
}

void RunModelDialog(QWidget* parent) {
    TfModel dialog(parent);
    // Cancel, or no band to choose, ends here with the data untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.cbPd->currentIndex() < 0) {
        return;
    }
    TDocument& document = Document();
    if (document.Modified() &&
        LangMessageBox(LanguageTexts.Confirmation, LanguageTexts.ClearData, Msg::YesNo) != Msg::Yes) {
        return;
    }
    // Saved while the old model is still current, so the file carries the header of its data.
    if (!SaveBeforeDiscarding()) {
        return;
    }
    // A copy of the current state, set to the new model and a fresh image below, then handed to
    // Replace.
    TRadioState state = document.State();
    SelectModel(state, ModelCatalogue, BandList, BandList.CodeOf(dialog.cbPd->currentText()), true);
    ResetImage(state, BandList, QDateTime::currentDateTime());
    document.Replace(LangText("StepModel"), state, QString(), TDocument::TReplace::Step);
}
