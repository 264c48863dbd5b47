// The tone picker: what a double-click on each kind of cell returns, and the three tables.
#include "appfixture.h"
#include "guitest.h"
#include "windowtest.h"

#include "editors/toneoption.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// StartProgram runs before each test, so every picker is built with the program already started.
class ToneOptionTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartProgram();
    }

    // The cell showing `text` in a grid.
    static QModelIndex CellOf(QTableWidget* grid, const QString& text) {
        // The first exact match is used. When none is found, the test records the text as a
        // failure and gets an invalid index back.
        const QList<QTableWidgetItem*> found = grid->findItems(text, Qt::MatchExactly);
        EXPECT_FALSE(found.isEmpty()) << qPrintable(text);
        return found.isEmpty() ? QModelIndex() : grid->model()->index(found[0]->row(), found[0]->column());
    }
};

// Tone cells (CTCSS values, and DCS codes ending in N or I) pick the tone and accept. Number cells
// ("01", "1", "85") and the "XZ" label cell leave SelectedTone empty and the dialog open, and the
// result stays Rejected.
TEST_F(ToneOptionTest, DoubleClickOnAToneCellPicksIt) {
    struct Case {
        const char* Button;
        const char* Grid;
        const char* Cell;
        bool Picks;
        const char* Result;
    };
    const Case cases[] = {
        {"rCTCSS", "gvCtcss", "67.0", true, "67.0"}, {"rCTCSS", "gvCtcss", "01", false, ""},
        {"rCTCSS", "gvCtcss", "XZ", false, ""},      {"rCTCSS", "gvCtcss", "254.1", true, "254.1"},
        {"rDCSI", "gvDcsI", "D023I", true, "D023I"}, {"rDCSI", "gvDcsI", "1", false, ""},
        {"rDCSN", "gvDcsN", "D754N", true, "D754N"}, {"rDCSN", "gvDcsN", "85", false, ""},
        {"rDCSN", "gvDcsN", "D525N", true, "D525N"}, {"rDCSI", "gvDcsI", "D645I", true, "D645I"},
    };
    for (const Case& c : cases) {
        TfToneOption picker;
        ShowActive(&picker);
        // The radio button decides which grid is shown. The visibility assert ensures the
        // double-click lands on a grid that is showing.
        Find<QRadioButton>(&picker, c.Button)->click();
        auto* grid = Find<QTableWidget>(&picker, c.Grid);
        ASSERT_TRUE(grid->isVisible()) << c.Grid;
        DoubleClickCell(grid, CellOf(grid, QLatin1String(c.Cell)));
        EXPECT_EQ(picker.SelectedTone, QLatin1String(c.Result)) << c.Cell;
        EXPECT_EQ(picker.isVisible(), !c.Picks) << c.Cell << ": a pick closes the dialog, other cells do not";
        EXPECT_EQ(picker.result(), c.Picks ? QDialog::Accepted : QDialog::Rejected) << c.Cell;
    }
}

TEST_F(ToneOptionTest, EmptyToneCellAndCloseButtonReturnNothing) {
    {
        TfToneOption picker;
        ShowActive(&picker);
        auto* grid = Find<QTableWidget>(&picker, "gvCtcss");
        // The last CTCSS group ends with three empty entries.
        DoubleClickCell(grid, grid->model()->index(8, 13));
        EXPECT_TRUE(picker.SelectedTone.isEmpty());
        EXPECT_FALSE(picker.isVisible());
    }
    {
        TfToneOption picker;
        ShowActive(&picker);
        // Closing without a pick also returns nothing.
        picker.close();
        EXPECT_TRUE(picker.SelectedTone.isEmpty());
    }
}

TEST_F(ToneOptionTest, EnterPicksTheCurrentCell) {
    TfToneOption picker;
    ShowActive(&picker);
    auto* grid = Find<QTableWidget>(&picker, "gvCtcss");
    // Focus puts the Return key on the grid, where it picks the current cell just as a
    // double-click would.
    grid->setFocus();
    grid->setCurrentIndex(CellOf(grid, QStringLiteral("88.5")));
    PressKey(Qt::Key_Return);
    EXPECT_EQ(picker.SelectedTone, QStringLiteral("88.5"));
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(ToneOptionTest, TablesHoldEveryToneOfBothPolarities) {
    TfToneOption picker;
    auto* ctcss = Find<QTableWidget>(&picker, "gvCtcss");
    auto* normal = Find<QTableWidget>(&picker, "gvDcsN");
    auto* inverted = Find<QTableWidget>(&picker, "gvDcsI");
    // The tones and codes the drop-down lists lack are offered here.
    for (const char* tone : {"67.0", "206.5", "229.1", "254.1"}) {
        EXPECT_EQ(ctcss->findItems(QLatin1String(tone), Qt::MatchExactly).size(), 1) << tone;
    }
    for (const char* code : {"D023", "D525", "D645", "D754"}) {
        EXPECT_EQ(normal->findItems(QLatin1String(code) + u'N', Qt::MatchExactly).size(), 1) << code;
        EXPECT_EQ(inverted->findItems(QLatin1String(code) + u'I', Qt::MatchExactly).size(), 1) << code;
    }
    // Label cells such as "01" and "XZ" share the grid with tones, which is why double-clicks must
    // tell them apart.
    EXPECT_EQ(ctcss->item(0, 0)->text(), QStringLiteral("01"));
    EXPECT_EQ(ctcss->item(0, 2)->text(), QStringLiteral("XZ"));
    EXPECT_EQ(ctcss->item(5, 13)->text(), QStringLiteral("254.1")) << "row 6 of the fifth group";
    EXPECT_EQ(normal->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(normal->item(7, 15)->text(), QStringLiteral("D754N")) << "the 85th code ends the eighth group";
    // The cell after the 85th code is empty, so the normal DCS table ends there.
    EXPECT_TRUE(normal->item(8, 15)->text().isEmpty());
}

// CTCSS is shown first; each radio button swaps the group title and leaves only its own grid
// visible.
TEST_F(ToneOptionTest, ChoosingATableShowsItUnderItsTitle) {
    TfToneOption picker;
    ShowActive(&picker);
    auto* list = Find<QGroupBox>(&picker, "gbList");
    EXPECT_EQ(list->title(), QStringLiteral("CTCSS"));
    EXPECT_TRUE(Find<QTableWidget>(&picker, "gvCtcss")->isVisible());
    Find<QRadioButton>(&picker, "rDCSN")->click();
    EXPECT_EQ(list->title(), QStringLiteral("DCS-N"));
    EXPECT_FALSE(Find<QTableWidget>(&picker, "gvCtcss")->isVisible());
    EXPECT_TRUE(Find<QTableWidget>(&picker, "gvDcsN")->isVisible());
    EXPECT_FALSE(Find<QTableWidget>(&picker, "gvDcsI")->isVisible());
    Find<QRadioButton>(&picker, "rDCSI")->click();
    EXPECT_EQ(list->title(), QStringLiteral("DCS-I"));
    EXPECT_TRUE(Find<QTableWidget>(&picker, "gvDcsI")->isVisible());
}

} // namespace
