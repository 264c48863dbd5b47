// Qt's own texts (standard buttons and dialogs) follow the program's language.
#include "app/mainwindow.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>

namespace {

// A fresh button box is built on each call, so the Yes text comes from whichever Qt translation is
// installed at that moment.
QString YesText() {
    QDialogButtonBox box(QDialogButtonBox::Yes);
    return box.button(QDialogButtonBox::Yes)->text();
}

TEST(QtTranslationsTest, StandardButtonsFollowTheLanguage) {
    InstallQtTranslations(QStringLiteral("Chinese"));
    EXPECT_EQ(YesText(), QStringLiteral("是(&Y)"))
        << "Qt's Chinese texts in " << qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        << " (Debian package qt6-translations-l10n)";
    // Installing English must undo the Chinese texts rather than be added beside them, or "&Yes"
    // would still come out translated.
    InstallQtTranslations(QStringLiteral("English"));
    EXPECT_EQ(YesText(), QStringLiteral("&Yes"));
}

} // namespace
