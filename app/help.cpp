// The help window and where the manuals are found.
#include "help.h"

#include "app/core/globals.h"
#include "app/core/language.h"
#include "app/core/settings.h"
#include "app/widgets/formtexts.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFragment>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Each topic item keeps, under this role, the document position of its heading block, which
// TopicChosen and ScrollToAnchor match and scroll to.
constexpr int PositionRole = Qt::UserRole;

// A name with a slash, backslash or drive colon, or one starting with a dot, gives no path, so the
// manual stays inside the manual folder; "English" gives ShippedFilePath("manual/English.md").
QString ManualOf(const QString& languageName) {
    // The name comes from the settings file and names a manual, nothing else.
    if (languageName.isEmpty() || languageName.contains(u'/') || languageName.contains(u'\\') ||
        languageName.contains(u':') || languageName.startsWith(u'.')) {
        return {};
    }
    return ShippedFilePath(QStringLiteral("manual/") + languageName + QStringLiteral(".md"));
}

// A path that names a folder or cannot be opened counts as missing, so ManualPath moves on to the
// English manual.
bool Readable(const QString& path) {
    QFile file(path);
    return !path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

} // namespace

QString EnglishManualPath() {
    return ManualOf(QStringLiteral("English"));
}

QString ManualPath(const QString& languageName) {
    // The language's own manual first, then the English one; for English itself both entries are
    // the same path and the second check only repeats the first.
    for (const QString& path : {ManualOf(languageName), EnglishManualPath()}) {
        if (Readable(path)) {
            return path;
        }
    }
    return {};
}

// For example "Reading a Radio!" gives "reading-a-radio": each blank becomes one hyphen, so two
// blanks give two hyphens, and other punctuation is dropped.
QString HeadingAnchor(const QString& heading) {
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') {
            anchor += c;
        } else if (c == u' ') {
            anchor += u'-';
        }
    }
    return anchor;
}

// The window starts with the designed texts; ShowManual applies the language file and loads the
// manual.
TfHelp::TfHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("fHelp"));

    tvTopics = new QTreeWidget;
    tvTopics->setObjectName(QStringLiteral("tvTopics"));
    tvTopics->setHeaderHidden(true);
    tvTopics->setColumnCount(1);
    tvTopics->setRootIsDecorated(true);
    tvTopics->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvTopics->header()->setStretchLastSection(false);

    brManual = new QTextBrowser;
    brManual->setObjectName(QStringLiteral("brManual"));
    // Links are followed here: to a heading of the manual, or out to the desktop's browser.
    brManual->setOpenLinks(false);
    // The filter runs FitPictures again on each resize of the text, since the room for pictures
    // depends on its width.
    brManual->installEventFilter(this);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("spHelp"));
    splitter->addWidget(tvTopics);
    splitter->addWidget(brManual);
    // Only the text grows with the window; the topics keep their width, and neither pane can be
    // collapsed to nothing.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    lFind = new QLabel;
    lFind->setObjectName(QStringLiteral("lFind"));
    eFind = new QLineEdit;
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setClearButtonEnabled(true);
    lFind->setBuddy(eFind);
    btnClose = new QPushButton;
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lFind);
    bottom->addWidget(eFind, 1);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    SetDesignedTexts();

    connect(tvTopics, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { TopicChosen(item); });
    // itemClicked as well, so that clicking the topic already current scrolls back to its heading,
    // which currentItemChanged alone would not report.
    connect(tvTopics, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TopicChosen(item); });
    connect(brManual, &QTextBrowser::anchorClicked, this, &TfHelp::LinkClicked);
    connect(eFind, &QLineEdit::returnPressed, this, &TfHelp::FindNext);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        eFind->setFocus();
        eFind->selectAll();
    });
    auto* again = new QShortcut(QKeySequence::FindNext, this);
    connect(again, &QShortcut::activated, this, &TfHelp::FindNext);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // A page of text beside the topics, within the screen.
    const QFontMetrics fm(font());
    // About 130 digits wide and 46 lines high; with 8-pixel digits and 16-pixel lines that is 1040
    // by 736, cut to nine tenths of the available screen when larger.
    QSize size(fm.horizontalAdvance(u'0') * 130, fm.height() * 46);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    resize(size);
    // The topics start 32 digits wide; FillTopics sizes them once, when the first manual with
    // headings is loaded.
    splitter->setSizes({fm.horizontalAdvance(u'0') * 32, size.width()});
}

void TfHelp::SetDesignedTexts() {
    setWindowTitle(QStringLiteral("Quellor CPS Help"));
    lFind->setText(QStringLiteral("&Find:"));
    btnClose->setText(QStringLiteral("&Close"));
}

void TfHelp::ShowManual() {
    // Texts are applied only on the first show or after a change of language, so a window shown
    // again keeps its texts unchanged.
    if (!Loaded || ShownLanguage != ALL.LanguageName) {
        // The designed texts first: a language without a file of window texts must not keep the
        // texts of the language shown before.
        SetDesignedTexts();
        ApplyWindowTexts(this, false);
        ShownLanguage = ALL.LanguageName;
    }
    const QString path = ManualPath(ALL.LanguageName);
    // Reloading only on a new path keeps the document, and so the place in it, when the window is
    // shown again; a language that falls back to the English manual does not reload it either.
    if (!Loaded || path != Shown) {
        LoadManual(path);
    }
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
    // The text takes the keys (scrolling, Ctrl+F); the topics tree would jump to its first topic.
    if (!tvTopics->hasFocus() && !eFind->hasFocus()) {
        brManual->setFocus();
    }
}

void TfHelp::LoadManual(const QString& path) {
    // Loaded is set even when no manual was found, so a later ShowManual loads again only when the
    // path differs.
    Loaded = true;
    Shown = path;
    // Picture names are relative to the manual's folder, so the cache belongs to one manual.
    Pictures.clear();
    if (path.isEmpty()) {
        brManual->clear();
        // The HelpMissing text takes the folder where the English manual was looked for as its
        // argument.
        brManual->setPlainText(
            LangText("HelpMissing")
                .arg(QDir::toNativeSeparators(QFileInfo(EnglishManualPath()).absolutePath())));
        FillTopics();
        return;
    }
    brManual->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
    // Headings with room above them, so that the topics stand apart in a long text.
    QTextCursor cursor(brManual->document());
    for (QTextBlock b = brManual->document()->begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level > 0) {
            QTextBlockFormat format;
            // Levels 1 and 2 get 1.2 line heights above, deeper headings 0.6, and every heading
            // 0.3 below; merging keeps the heading level and the rest of the block's format.
            format.setTopMargin(level <= 2 ? fontMetrics().height() * 1.2 : fontMetrics().height() * 0.6);
            format.setBottomMargin(fontMetrics().height() * 0.3);
            cursor.setPosition(b.position());
            cursor.mergeBlockFormat(format);
        }
    }
    FitPictures();
    FillTopics();
}

void TfHelp::FitPictures() {
    // Pictures wider than the page are shown smaller, never larger than they are.
    QTextDocument* document = brManual->document();
    // The width a picture may take: the text's inner width less a scroll bar, both document
    // margins and 4 pixels; with a width of 800, a 16-pixel bar and a margin of 4, that is 800 -
    // 16 - 8 - 4 = 772.
    const int room = brManual->contentsRect().width() - brManual->verticalScrollBar()->sizeHint().width() -
                     int(2 * document->documentMargin()) - 4;
    // Nothing is fitted before the text has any width, or when no manual is shown.
    if (room <= 0 || Shown.isEmpty()) {
        return;
    }
    struct TPicture {
        int Position;
        int Length;
        QTextImageFormat Format;
    };
    // The pictures are gathered first and changed after the walk, since changing formats during it
    // could split or merge the fragments being walked.
    QList<TPicture> pictures;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat()) {
                pictures.append({f.position(), f.length(), f.charFormat().toImageFormat()});
            }
        }
    }
    const QDir folder = QFileInfo(Shown).dir();
    QTextCursor cursor(document);
    for (TPicture& p : pictures) {
        const QString name = p.Format.name();
        // Each picture file is read once per manual and kept at its full size, so every later
        // resize scales from the file's image and not from a copy already made smaller.
        auto original = Pictures.constFind(name);
        if (original == Pictures.constEnd()) {
            original = Pictures.insert(name, QImage(folder.filePath(name)));
        }
        // A picture whose file cannot be read is left as the text shows it.
        if (original->isNull()) {
            continue;
        }
        // Scaled smoothly here: the text would scale it pixel by pixel.
        const QImage shown =
            original->width() > room ? original->scaledToWidth(room, Qt::SmoothTransformation) : *original;
        // The scaled image replaces the resource under the URL the text resolves the name to, and
        // the format takes its size, so the text draws it without scaling again.
        document->addResource(QTextDocument::ImageResource, document->baseUrl().resolved(QUrl(name)), shown);
        p.Format.setWidth(shown.width());
        p.Format.setHeight(shown.height());
        cursor.setPosition(p.Position);
        cursor.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.Format);
    }
}

bool TfHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == brManual && event->type() == QEvent::Resize) {
        FitPictures();
    }
    // The base result is returned, so the resize still reaches the text browser.
    return QWidget::eventFilter(watched, event);
}

void TfHelp::FillTopics() {
    // Signals are held back so that clearing and refilling the tree does not fire
    // currentItemChanged and scroll the text.
    const QSignalBlocker block(tvTopics);
    tvTopics->clear();
    QTreeWidgetItem* section = nullptr;
    for (QTextBlock b = brManual->document()->begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level < 2 || level > 3) {
            continue; // the title is the top of the page; deeper headings stay in the text
        }
        QTreeWidgetItem* item =
            level == 3 && section ? new QTreeWidgetItem(section) : new QTreeWidgetItem(tvTopics);
        item->setText(0, b.text().trimmed());
        item->setData(0, PositionRole, b.position());
        if (level == 2) {
            section = item;
        }
    }
    tvTopics->expandAll();
    // Sized once, for the first manual with topics, so that a width the user dragged is not undone
    // by later loads.
    if (!TopicsSized && tvTopics->topLevelItemCount() > 0) {
        // The topics as wide as their longest title, within a third of the window.
        TopicsSized = true;
        tvTopics->resizeColumnToContents(0);
        // The column's width plus both frames plus 8 pixels, e.g. 200 + 2 + 8 = 210, at most a
        // third of the window; the text takes the rest, but never less than the topics.
        const int wanted = tvTopics->columnWidth(0) + 2 * tvTopics->frameWidth() + 8;
        if (auto* splitter = qobject_cast<QSplitter*>(tvTopics->parentWidget())) {
            const int topics = std::min(wanted, width() / 3);
            splitter->setSizes({topics, std::max(width() - topics, topics)});
        }
    }
}

QStringList TfHelp::Topics() const {
    QStringList topics;
    // The iterator visits each section before its sub-topics, which is the order of the headings
    // in the document.
    for (QTreeWidgetItemIterator it(tvTopics); *it; ++it) {
        topics << (*it)->text(0);
    }
    return topics;
}

void TfHelp::TopicChosen(QTreeWidgetItem* item) {
    if (item) {
        ScrollToPosition(item->data(0, PositionRole).toInt());
    }
}

void TfHelp::ScrollToPosition(int position) {
    const QTextBlock block = brManual->document()->findBlock(position);
    const QRectF place = brManual->document()->documentLayout()->blockBoundingRect(block);
    // The block's top in document coordinates, which the vertical scroll bar's value measures, so
    // the heading lands at the top of the view.
    brManual->verticalScrollBar()->setValue(int(place.top()));
}

bool TfHelp::ScrollToAnchor(const QString& anchor) {
    for (QTextBlock b = brManual->document()->begin(); b.isValid(); b = b.next()) {
        // Headings of any level count, and the first one with a matching anchor is taken, so a
        // second heading with the same text cannot be reached this way.
        if (b.blockFormat().headingLevel() > 0 && HeadingAnchor(b.text()) == anchor) {
            // The topic follows, when the heading is one of the topics.
            for (QTreeWidgetItemIterator it(tvTopics); *it; ++it) {
                if ((*it)->data(0, PositionRole).toInt() == b.position()) {
                    // Blocked so that selecting the topic does not scroll by itself; the scroll
                    // follows below.
                    const QSignalBlocker block(tvTopics);
                    tvTopics->setCurrentItem(*it);
                }
            }
            ScrollToPosition(b.position());
            return true;
        }
    }
    return false;
}

void TfHelp::LinkClicked(const QUrl& url) {
    const QString scheme = url.scheme();
    // Only web and mail links are handed to the desktop; any other link without a fragment does
    // nothing.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
    } else if (url.hasFragment()) {
        // The fragment is decoded so that anchors with non-ASCII letters compare equal to what
        // HeadingAnchor makes from the heading.
        ScrollToAnchor(url.fragment(QUrl::FullyDecoded));
    }
}

void TfHelp::FindNext() {
    const QString text = eFind->text();
    // An empty search text would match everywhere, so it does nothing.
    if (text.isEmpty()) {
        return;
    }
    // From where the last match ended, then once more from the top.
    if (!brManual->find(text)) {
        // When nothing follows the cursor, the search starts again from the top; a text absent
        // from the whole manual leaves the cursor at the start.
        brManual->moveCursor(QTextCursor::Start);
        brManual->find(text);
    }
}
