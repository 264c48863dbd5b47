// The language setup dialog and the language change that follows it.
#include "languagedialog.h"

#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/services.h"
#include "app/widgets/buttonrow.h"
#include "app/widgets/formtexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfSetLanguage::TfSetLanguage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fSetLanguage"));
    setWindowTitle(QStringLiteral("Language File Setup"));

    lbName = new QLabel(QStringLiteral("Language Mode: "), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    SetTranslationMarker(cbLanguage, Marker::Never);
    cbLanguage->setMinimumContentsLength(14);
    cbLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbLanguage->setMinimumWidth(170);
    lbName->setBuddy(cbLanguage);
    Language = new QListWidget(this);
    Language->setObjectName(QStringLiteral("Language"));
    // File names, never texts to translate.
    SetTranslationMarker(Language, Marker::Never);
    Language->hide();
    const QStringList designed = {QStringLiteral("English"), QStringLiteral("Chinese")};
    cbLanguage->addItems(designed);
    Language->addItems(designed);

    const TButtonRow buttons = NewButtonRow(this, QStringLiteral("&Cancel"), true);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnOk->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(lbName);
    row->addWidget(cbLanguage, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(20, 18, 20, 14);
    main->addLayout(row);
    main->addSpacing(16);
    main->addLayout(buttons.Layout);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfSetLanguage::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormShow();
}

void TfSetLanguage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && !Shown) {
        Shown = true;
        FormShow();
    }
}

void TfSetLanguage::FormShow() {
    QStringList displayNames;
    QStringList languageNames;
    ListLanguages(displayNames, languageNames);
    // Every entry must name a language file: a language without a display name shows its file
    // name, a display name without a language is left out.
    for (qsizetype i = displayNames.size(); i < languageNames.size(); ++i) {
        displayNames.append(languageNames.at(i));
    }
    displayNames.resize(languageNames.size());
    cbLanguage->clear();
    Language->clear();
    cbLanguage->addItems(displayNames);
    Language->addItems(languageNames);
    ApplyWindowTexts(this, false);
    // An index outside the list (a settings file edited by hand) selects nothing.
    const bool listed = ALL.LanguageIndex >= 0 && ALL.LanguageIndex < cbLanguage->count();
    cbLanguage->setCurrentIndex(listed ? ALL.LanguageIndex : -1);
    Changed = false;
}

void TfSetLanguage::btnOkClick() {
    const int index = cbLanguage->currentIndex();
    if (index >= 0 && index < Language->count() && index != ALL.LanguageIndex) {
        Changed = true;
        ALL.LanguageName = Language->item(index)->text();
        ALL.LanguageIndex = index;
    }
    accept();
}

void RunLanguageDialog(QWidget* parent) {
    TfSetLanguage dialog(parent);
    dialog.exec();
    if (dialog.Changed) {
        LanguageChanged();
    }
}

void LanguageChanged() {
    // Reopening the windows is no edit of the data: the document and its history stay as they are.
    LoadLanguageTexts(ALL.LanguageName);
    TMainServices& main = MainServices();
    main.ApplyLanguage();
    main.UpdateStatus();
    main.CloseChildWindows();
    main.SetTreeCaptions();
    main.ShowChannelTable();
}
