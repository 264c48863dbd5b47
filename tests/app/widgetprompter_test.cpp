// The file dialogs' filters and the ending a typed file name gets.
#include "app/widgets/widgetprompter.h"

#include <gtest/gtest.h>

namespace {

// A filter is description and pattern pairs separated by '|'. QtFilter joins the pairs with ";;",
// puts a blank before the description's parenthesis and shows ';' between patterns as a blank.
// DefaultSuffix is the first pattern's ending, and none for "*.*" or an empty filter.
TEST(WidgetPrompter, FiltersAndDefaultSuffix) {
    const struct {
        const char* Filter;
        const char* Qt;
        const char* Suffix;
    } cases[] = {
        {"Data File(*.dat)|*.dat", "Data File (*.dat)", "dat"},
        {"PDF File(*.pdf)|*.pdf", "PDF File (*.pdf)", "pdf"},
        {"Text(*.csv;*.txt)|*.csv;*.txt|All|*.*", "Text (*.csv *.txt);;All (*.*)", "csv"},
        {"All|*.*", "All (*.*)", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TWidgetPrompter::QtFilter(QString::fromLatin1(c.Filter)).toStdString(), c.Qt) << c.Filter;
        EXPECT_EQ(TWidgetPrompter::DefaultSuffix(QString::fromLatin1(c.Filter)).toStdString(), c.Suffix)
            << c.Filter;
    }
}

} // namespace
