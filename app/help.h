// The help window: the user manual of the interface language, with its topics and a search.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The manual of a language, "manual/<language>.md" among the files shipped with the program, or
// the English one when that language has none. Empty when neither is there.
QString ManualPath(const QString& languageName);
// Where the English manual is looked for: what the help window names when no manual is found.
QString EnglishManualPath();

// A window of its own beside the main window, not modal, so that the manual stays open while the
// user works. One per main window: Help shows it again and brings it to the front.
class TfHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfHelp(QWidget* parent = nullptr);

    // Shows the window with the manual of the current language (loaded again when the language
    // changed since), in front and restored when minimized.
    void ShowManual();
    // The manual shown; empty when none was found.
    QString ManualFile() const { return Shown; }
    // The headings of the manual as shown in the topics tree, in document order.
    QStringList Topics() const;
    // Scrolls the manual to the heading with that GitHub-style anchor ("reading-a-radio"); false
    // when the manual has no such heading.
    bool ScrollToAnchor(const QString& anchor);

    QTreeWidget* tvTopics;
    QTextBrowser* brManual;
    QLabel* lFind;
    QLineEdit* eFind;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetDesignedTexts();
    void LoadManual(const QString& path);
    void FitPictures();
    void FillTopics();
    void TopicChosen(QTreeWidgetItem* item);
    void ScrollToPosition(int position);
    void LinkClicked(const QUrl& url);
    void FindNext();

    QString Shown;
    QString ShownLanguage;
    bool Loaded = false;
    bool TopicsSized = false;
    QHash<QString, QImage> Pictures; // the manual's pictures as their files hold them, by name
};

// The anchor GitHub gives a heading: lower case, blanks as hyphens, punctuation left out.
QString HeadingAnchor(const QString& heading);
