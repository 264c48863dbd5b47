// The user manuals shipped with the program, as the help window shows them: each loads with its
// topics, its links lead to its own headings, its pictures are there, and the languages keep the
// same topics.
#include "appfixture.h"

#include "app/core/globals.h"
#include "app/help.h"

#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

class ManualTest : public AppFixture {
protected:
    // The base set-up and StartProgram run first, and only then is AppDir pointed at the source
    // tree's docs folder. ManualPath and the picture checks below both build on this value, so it
    // must stay last.
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
        // The manuals as the source tree holds them: docs/manual/<language>.md.
        ALL.AppDir = QStringLiteral(QUELLOR_SOURCE_DIR "/docs/");
    }
};

// The number of subtopics under each topic.
QList<int> Shape(const QTreeWidget* topics) {
    // Holds one entry per top-level item, in tree order, each entry being that topic's number of
    // children. For example, topics A with two subtopics and B with none give {2, 0}. Comparing
    // these lists checks that two languages share one outline without comparing heading texts,
    // which differ by language.
    QList<int> shape;
    for (int i = 0; i < topics->topLevelItemCount(); ++i) {
        shape << topics->topLevelItem(i)->childCount();
    }
    return shape;
}

// The anchor is the heading in lower case, with each space turned into a hyphen and punctuation
// dropped. For example, "Files: New, Open, Save" loses its colon and commas, and its three spaces
// become three hyphens. Letters outside ASCII are kept, while the full-width parentheses in the
// last case are dropped like ASCII ones.
TEST(HeadingAnchor, AsGitHubMakesThem) {
    EXPECT_EQ(HeadingAnchor(QStringLiteral("Reading a radio")), QStringLiteral("reading-a-radio"));
    EXPECT_EQ(HeadingAnchor(QStringLiteral("Files: New, Open, Save")), QStringLiteral("files-new-open-save"));
    EXPECT_EQ(HeadingAnchor(QStringLiteral("The command line (quellor-cli)")),
              QStringLiteral("the-command-line-quellor-cli"));
    EXPECT_EQ(HeadingAnchor(QStringLiteral("读取对讲机（Read）")), QStringLiteral("读取对讲机read"));
}

TEST_F(ManualTest, EachManualShowsWithTopicsWorkingLinksAndItsPictures) {
    QList<int> englishShape;
    // English comes first, so its outline is stored as the reference. englishShape stays empty
    // until then, which is how the loop tells the first language from the later ones.
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        ALL.LanguageName = QLatin1String(language);
        const QString folder = ALL.AppDir + QStringLiteral("manual/");
        // This is an ASSERT because the picture paths below are built from the same folder; a
        // wrong path would make every later check meaningless.
        ASSERT_EQ(ManualPath(ALL.LanguageName), folder + QLatin1String(language) + QStringLiteral(".md"));
        TfHelp help;
        help.ShowManual();
        EXPECT_GE(help.Topics().size(), 10);
        if (englishShape.isEmpty()) {
            englishShape = Shape(help.tvTopics);
        } else {
            EXPECT_EQ(Shape(help.tvTopics), englishShape) << "the manuals' topics differ";
        }

        int links = 0;
        const QTextDocument* document = help.brManual->document();
        // Walks every fragment of every block of the rendered manual. A fragment can carry an
        // image, a link, both or neither, so the two checks are independent.
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    // Image names are taken relative to the manual's folder. Each must be an
                    // existing file that QImage can actually decode, not just a path that exists.
                    const QString picture = folder + format.toImageFormat().name();
                    EXPECT_TRUE(QFileInfo(picture).isFile()) << qPrintable(picture);
                    EXPECT_FALSE(QImage(picture).isNull()) << qPrintable(picture);
                }
                const QString href = format.anchorHref();
                // Only links inside the manual ("#anchor") are counted. ScrollToAnchor gets the
                // anchor without its '#' and must find a heading for it; any other non-empty link
                // has to leave the manual over https.
                if (href.startsWith(u'#')) {
                    ++links;
                    EXPECT_TRUE(help.ScrollToAnchor(href.mid(1)))
                        << "no heading for the link " << qPrintable(href);
                } else if (!href.isEmpty()) {
                    EXPECT_TRUE(href.startsWith(QLatin1String("https://")))
                        << "a link out of the manual " << qPrintable(href);
                }
            }
        }
        EXPECT_GT(links, 0) << "the manual links its topics";
    }
}

} // namespace
