// The about box: product lines from the language file over the banner, and a few lines of text.
#include "about.h"

#include "app/core/globals.h"
#include "app/widgets/formtexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Every widget is created and given its object name before ApplyFormTexts runs on the dialog. The
// version goes into the fourth line only after that call, so it is substituted into whatever text
// the language file left there.
TfFrmAbout::TfFrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fFrmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    const QFontMetrics fm(font());
    // Design sizes assume a font 15 pixels high, and the scale never drops below 1. For a font 20
    // pixels high, scale is 20 / 15 = 1.333, so px(408) = int(544.0 + 0.5) = 544.
    const double scale = std::max(1.0, fm.height() / 15.0);
    // Adding 0.5 before truncating rounds to the nearest pixel.
    auto px = [scale](int designed) { return int(designed * scale + 0.5); };

    // The banner area: the picture behind the application icon and the six product lines.
    auto* banner = new QWidget(this);
    banner->setFixedSize(px(408), px(136));
    ImAbout = new QLabel(banner);
    ImAbout->setObjectName(QStringLiteral("ImAbout"));
    ImAbout->setScaledContents(true);
    // The picture covers the whole banner, and scaled contents stretch it to the banner's scaled
    // size.
    ImAbout->setGeometry(0, 0, banner->width(), banner->height());
    ImApp = new QLabel(banner);
    ImApp->setObjectName(QStringLiteral("ImApp"));
    // The position is scaled but the size stays 32 by 32, the size of the icon pixmap set further
    // down.
    ImApp->setGeometry(px(35), px(33), 32, 32);
    QList<QLabel*> lines;
    // names and tops are parallel: entry i of each belongs to the i-th banner line, and tops are
    // in design pixels.
    const char* names[] = {"Label1", "Label2", "Label3", "Label8", "Label4", "Label9"};
    const int tops[] = {10, 32, 54, 76, 99, 120};
    for (int i = 0; i < 6; ++i) {
        // The fourth line names the version: its text carries %1 for it.
        auto* label = new QLabel(i == 3 ? QStringLiteral("Version %1") : QString::number(i + 1), banner);
        label->setObjectName(QLatin1String(names[i]));
        // Each line starts at scaled x 97 and stops 6 pixels short of the banner's right edge. It
        // is one text line plus 4 high and lifted by 2, so the text centres on its design top.
        label->setGeometry(px(97), px(tops[i]) - 2, banner->width() - px(97) - 6, fm.height() + 4);
        if (i == 0) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        lines.append(label);
    }
    // Panel1 is never shown. Its three labels only hold texts that are copied into Memo1 further
    // down.
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->hide();
    QList<QLabel*> memoLines;
    const char* memoNames[] = {"Label5", "Label6", "Label7"};
    for (int i = 0; i < 3; ++i) {
        // The placeholder texts are "7", "8" and "9".
        auto* label = new QLabel(QString::number(7 + i), panel1);
        label->setObjectName(QLatin1String(memoNames[i]));
        memoLines.append(label);
    }
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedSize(px(398), px(125));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(1), px(1), px(5), px(5));
    layout->addWidget(banner);
    layout->addWidget(Memo1, 0, Qt::AlignHCenter);
    // With SetFixedSize the dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A mouse press on any of these widgets or labels closes the box through eventFilter. Memo1 is
    // not in the list.
    for (QWidget* w : std::initializer_list<QWidget*>{banner, ImAbout, ImApp, panel1}) {
        w->installEventFilter(this);
    }
    for (QLabel* label : lines + memoLines) {
        label->installEventFilter(this);
    }

    // What the box does when it shows.
    ImApp->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    ApplyFormTexts(this, ALL.LanguageName, false);
    // A language text without "%1" is left as it stands.
    if (lines[3]->text().contains(QLatin1String("%1"))) {
        lines[3]->setText(lines[3]->text().arg(QStringLiteral(QUELLOR_VERSION)));
    }
    setWindowTitle(ALL.ProductTitle);
    // The memo gets the first two memo labels, an empty line, then the third.
    Memo1->clear();
    Memo1->appendPlainText(memoLines[0]->text());
    Memo1->appendPlainText(memoLines[1]->text());
    Memo1->appendPlainText(QString());
    Memo1->appendPlainText(memoLines[2]->text());
    // Unless the setting is on, ImAbout keeps no pixmap and the banner shows only the icon and the
    // lines.
    if (ALL.AboutPictureShown) {
        ImAbout->setPixmap(QPixmap(QStringLiteral(":/PICABOUT")));
    }
}

// A press on the dialog's own surface gets the base handling first, then closes the box.
void TfFrmAbout::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    close();
}

// A mouse press on a watched widget closes the dialog. Returning true consumes the press so the
// widget never handles it; every other event goes on to QDialog.
bool TfFrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
