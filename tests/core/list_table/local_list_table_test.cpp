#include "core/list_table/local_list_table.h"

#include "core/export/widgets/export_buttons.h"
#include "core/export/widgets/table_export.h"
#include "core/widgets/page_size_box.h"
#include "test_support/await_task.h"
#include "core/widgets/widgets_test_support.h"
#include "test_support/wait.h"

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Brand {
    QString name;
    QString note;
    QString price;
};

using BrandTable = LocalListTable<Brand>;

std::vector<LocalColumn<Brand>> brandColumns()
{
    return {
        {"Name", 200, [](const Brand& b) { return b.name; }},
        {"Note", 200, [](const Brand& b) { return b.note; }},
        {"Price", 120, [](const Brand& b) { return b.price; }, true},
    };
}

std::vector<Brand> numbered(int n)
{
    std::vector<Brand> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QStringLiteral("Brand %1").arg(i, 3, 10, QLatin1Char('0')), QString(), QString::number(i)});
    return rows;
}

QStringList shownNames(BrandTable& t)
{
    QStringList out;
    for (const Brand& b : t.table()->rows())
        out << b.name;
    return out;
}

void choosePageSize(BrandTable& t, int size)
{
    PageSizeBox* box = t.pageSizeBox();
    box->setCurrentIndex(box->findData(size));
    Q_EMIT box->activated(box->currentIndex());
}

class LocalListTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTemporaryPreferences();
        ASSERT_TRUE(dir_.isValid());
        TableExport::setSaveChooser([this](const QString&, const QString& extension) -> std::optional<QString> {
            return dir_.filePath(QStringLiteral("list.") + extension);
        });
    }
    void TearDown() override { TableExport::setSaveChooser({}); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(LocalListTableTest, PagesThroughTheList)
{
    BrandTable t("Brands", brandColumns());
    t.setRows(numbered(120));
    EXPECT_EQ(t.perPage(), 50);
    EXPECT_EQ(t.pageCount(), 3);
    EXPECT_EQ(t.summaryText(), "Showing 1 to 50 of 120 entries");
    EXPECT_FALSE(t.previousButton()->isEnabled());

    QTest::mouseClick(t.nextButton(), Qt::LeftButton);
    QTest::mouseClick(t.nextButton(), Qt::LeftButton);
    EXPECT_EQ(t.currentPage(), 3);
    EXPECT_EQ(t.table()->rows().size(), 20u);
    EXPECT_EQ(t.summaryText(), "Showing 101 to 120 of 120 entries");
    EXPECT_EQ(t.pageText(), "3 / 3");
    EXPECT_FALSE(t.nextButton()->isEnabled());
    EXPECT_TRUE(t.previousButton()->isEnabled());

    // Fewer rows: the page is pulled back to the last one.
    t.setRows(numbered(80));
    EXPECT_EQ(t.currentPage(), 2);
    EXPECT_EQ(t.summaryText(), "Showing 51 to 80 of 80 entries");

    choosePageSize(t, -1);
    EXPECT_EQ(t.pageCount(), 1);
    EXPECT_EQ(t.table()->rows().size(), 80u);
    EXPECT_EQ(t.summaryText(), "Showing 1 to 80 of 80 entries");
}

TEST_F(LocalListTableTest, EmptyList)
{
    for (int size : {50, -1}) {
        BrandTable t(QStringLiteral("Empty %1").arg(size), brandColumns());
        choosePageSize(t, size);
        EXPECT_EQ(t.summaryText(), "Showing 0 to 0 of 0 entries");
        EXPECT_EQ(t.pageText(), "1 / 1");
        EXPECT_FALSE(t.previousButton()->isEnabled());
        EXPECT_FALSE(t.nextButton()->isEnabled());
        EXPECT_EQ(t.table()->statusText(), "No data available in table");
    }
}

TEST_F(LocalListTableTest, SearchMatchesEveryTermAndGoesToTheFirstPage)
{
    BrandTable t("Brands", brandColumns());
    std::vector<Brand> rows = numbered(120);
    rows.push_back({"Abc", "x12", "1"});
    rows.push_back({"abc", "x1 2", "1"});
    t.setRows(rows);
    t.setPage(3);
    ASSERT_EQ(t.currentPage(), 3);

    QTest::keyClicks(t.searchBox(), "Brand 00"); // two terms: Brand 001 to 009, and Brand 100
    EXPECT_EQ(t.currentPage(), 1);
    EXPECT_EQ(t.summaryText(), "Showing 1 to 10 of 10 entries");

    t.searchBox()->setText(QStringLiteral("  AB   12 "));
    EXPECT_EQ(shownNames(t), QStringList({"Abc"}));
    // A term may span two adjacent column texts ("abc x1 2" holds "c x1").
    t.searchBox()->setText(QStringLiteral("c x1"));
    EXPECT_EQ(shownNames(t).size(), 2);
}

TEST_F(LocalListTableTest, SortsByHeaderClicksNumbersAsNumbers)
{
    BrandTable t("Prices", brandColumns());
    t.setRows({{"b", "", "1,200.50"}, {"a", "", "300"}, {"c", "", "n/a"}, {"d", "", "1,5"}, {"e", "", "12,75"}});
    t.resize(900, 500);
    t.show();
    EXPECT_EQ(shownNames(t), QStringList({"a", "b", "c", "d", "e"})); // first column, ascending

    QHeaderView* header = t.table()->view()->horizontalHeader();
    auto clickHeader = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 10, header->height() / 2));
    };
    clickHeader(2);
    EXPECT_EQ(t.sortColumn(), 2);
    EXPECT_TRUE(t.sortAscending());
    // n/a reads as 0; "1,5" is one and a half, not fifteen.
    EXPECT_EQ(shownNames(t), QStringList({"c", "d", "e", "a", "b"}));
    clickHeader(2);
    EXPECT_EQ(shownNames(t), QStringList({"b", "a", "e", "d", "c"}));
    clickHeader(2);
    EXPECT_TRUE(t.sortAscending());
    clickHeader(0);
    EXPECT_EQ(t.sortColumn(), 0);
    EXPECT_TRUE(t.sortAscending());
    EXPECT_EQ(t.table()->sortKey(), "0");
}

TEST_F(LocalListTableTest, AGivenOrderStaysUntilAHeaderIsClickedAndNewTitlesKeepTheRows)
{
    BrandTable t("Statement", brandColumns());
    t.keepGivenOrder();
    t.setRows({{"c", "", "3"}, {"a", "", "1"}, {"b", "", "2"}});
    t.resize(900, 500);
    t.show();
    EXPECT_EQ(shownNames(t), QStringList({"c", "a", "b"})); // as given, not by the first column
    t.setRows({{"z", "", "1"}, {"y", "", "2"}});
    EXPECT_EQ(shownNames(t), QStringList({"z", "y"}));

    QHeaderView* header = t.table()->view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ(shownNames(t), QStringList({"y", "z"}));

    // A drawn column: its cells are painted by the painter, its texts still searched and exported.
    QStringList painted;
    t.setColumnPainter(0, [&painted](QPainter* p, const QStyleOptionViewItem& o, const Brand& b) {
        painted << b.name;
        paintCellLines(p, o, b.name + QStringLiteral("\nsecond"));
    });
    t.grab();
    EXPECT_TRUE(painted.contains("y") && painted.contains("z")) << painted.join(',').toStdString();
    EXPECT_EQ(t.exportData().rows.at(0).at(0).toString(), "y");

    // Another language's titles: the rows, their order and the search stay.
    t.searchBox()->setText(QStringLiteral("y"));
    t.setColumnTitles({"Nom", "Remarque", "Prix"});
    EXPECT_EQ(t.exportData().headers, QStringList({"Nom", "Remarque", "Prix"}));
    EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "Prix");
    EXPECT_EQ(shownNames(t), QStringList({"y"}));
    t.searchBox()->clear();
    EXPECT_EQ(shownNames(t), QStringList({"y", "z"}));
}

TEST_F(LocalListTableTest, ActionColumnOnlyWithActions)
{
    BrandTable plain("Plain", brandColumns());
    EXPECT_EQ(plain.table()->model()->columnCount(), 3);

    int edits = 0;
    int deletes = 0;
    BrandTable withActions("Acting", brandColumns(), nullptr, [&](const Brand&, QWidget* parent) {
        return editDeleteActions([&] { ++edits; }, [&] { ++deletes; }, parent);
    });
    withActions.setRows(numbered(2));
    withActions.resize(900, 400);
    withActions.show();
    ASSERT_EQ(withActions.table()->model()->columnCount(), 4);
    EXPECT_EQ(withActions.table()->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Action");
    QWidget* cell = withActions.table()->view()->indexWidget(withActions.table()->model()->index(0, 3));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->findChild<QPushButton*>("editAction"), Qt::LeftButton);
    QTest::mouseClick(cell->findChild<QPushButton*>("deleteAction"), Qt::LeftButton);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(deletes, 1);

    QWidget* onlyEdit = editDeleteActions([] {}, {});
    EXPECT_NE(onlyEdit->findChild<QPushButton*>("editAction"), nullptr);
    EXPECT_EQ(onlyEdit->findChild<QPushButton*>("deleteAction"), nullptr);
    delete onlyEdit;
}

TEST_F(LocalListTableTest, PageSizeIsKeptPerTable)
{
    {
        BrandTable brands("Brands", brandColumns());
        choosePageSize(brands, 100);
    }
    BrandTable again("Brands", brandColumns());
    EXPECT_EQ(again.perPage(), 100);
    EXPECT_EQ(again.pageSizeBox()->value(), 100);
    BrandTable units("Units", brandColumns());
    EXPECT_EQ(units.perPage(), 50);
    EXPECT_EQ(TablePrefs::pageSize("local_Brands"), 100);
}

TEST_F(LocalListTableTest, ExportCsvSavesEveryFilteredRowInTheShownOrder)
{
    BrandTable t("Brands", brandColumns(), nullptr, [](const Brand&, QWidget* p) { return new QWidget(p); });
    ASSERT_NE(t.exportButtons(), nullptr);
    EXPECT_NE(t.densityToggle(), nullptr);
    t.setRows(numbered(120));
    choosePageSize(t, 25);
    t.searchBox()->setText(QStringLiteral("brand 0"));   // every row with a 0: 111 of them
    t.sortBy(0);                                         // descending by name

    const TableExportData data = t.exportData();
    EXPECT_EQ(data.title, "Brands");
    EXPECT_EQ(data.headers, QStringList({"Name", "Note", "Price"})); // no action column
    ASSERT_EQ(data.rows.size(), 111);                                // all pages, not just 25
    // An empty cell is exported as none, as in every list on the shell.
    EXPECT_EQ(data.rows.front(), QVariantList({"Brand 120", QVariant(), "120"}));
    EXPECT_EQ(data.rows.back(), QVariantList({"Brand 001", QVariant(), "1"}));

    QTest::mouseClick(t.exportButtons()->csvButton(), Qt::LeftButton);
    QFile file(dir_.filePath(QStringLiteral("list.csv")));
    ASSERT_TRUE(waitUntil([&] { return file.exists() && !t.exportButtons()->isBusy(); }));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 111 + 1); // header, rows, the empty text after the last line break
    EXPECT_EQ(lines.at(1), QByteArray("Brand 120,,120"));
}

// Rows of two lines stay as high as two lines of the table's font when it
// grows, and a list whose cells say what they are goes without its titles.
TEST_F(LocalListTableTest, RowsOfTwoLinesFollowTheFontAndTheHeaderMayGo)
{
    BrandTable t("Lines", brandColumns());
    t.setRows({{"a\nb", "", "1"}});
    t.resize(1100, 500);
    t.show();
    QTableView* view = t.table()->view();
    ASSERT_TRUE(t.table()->isFixedHeightMode());
    const int usual = view->rowHeight(0);
    t.table()->setRowLines(2);
    const auto twoLines = [view] { return view->rowHeight(0) >= 2 * view->fontMetrics().lineSpacing(); };
    EXPECT_TRUE(waitUntil(twoLines)) << view->rowHeight(0);
    EXPECT_GE(view->rowHeight(0), usual);
    QFont taller = view->font();
    taller.setPointSizeF(taller.pointSizeF() * 2);
    t.table()->setFont(taller);
    EXPECT_TRUE(waitUntil(twoLines)) << view->rowHeight(0) << " for " << view->fontMetrics().lineSpacing();
    t.table()->setRowLines(1);
    t.table()->setFont(QFont());
    EXPECT_TRUE(waitUntil([&] { return view->rowHeight(0) == usual; })) << view->rowHeight(0);

    EXPECT_TRUE(view->horizontalHeader()->isVisibleTo(&t));
    t.table()->setHeaderShown(false);
    EXPECT_FALSE(view->horizontalHeader()->isVisibleTo(&t));
    EXPECT_FALSE(t.table()->pinnedView()->horizontalHeader()->isVisibleTo(&t));
}

// What a cell of at most some lines shows: a long first line wrapped at a
// word, the last line cut with an ellipsis where the text goes on.
TEST(CellLines, WrapTheFirstLinesAndMarkWhatIsLeftOut)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("Counted twice")) + 2;
    const QString ellipsis(QChar(0x2026));
    struct Case {
        QString text;
        int maxLines;
        QStringList shown;
    } cases[] = {
        {QString(), 2, {}},
        {QStringLiteral("Counted"), 2, {QStringLiteral("Counted")}},
        {QStringLiteral("Counted twice\nSent back"), 2, {QStringLiteral("Counted twice"), QStringLiteral("Sent back")}},
        {QStringLiteral("Counted twice\nSent back\nRefunded"), 2, {QStringLiteral("Counted twice"), QStringLiteral("Sent back") + ellipsis}},
        {QStringLiteral("Counted twice\nSent back\nRefunded"), 3,
         {QStringLiteral("Counted twice"), QStringLiteral("Sent back"), QStringLiteral("Refunded")}},
        {QStringLiteral("Counted twice and sent"), 2, {QStringLiteral("Counted twice"), QStringLiteral("and sent")}},
        {QStringLiteral("Counted twice\nSent back\nRefunded"), 0,
         {QStringLiteral("Counted twice"), QStringLiteral("Sent back"), QStringLiteral("Refunded")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellLines(c.text, width, font, c.maxLines), c.shown) << c.text.toStdString() << " in " << c.maxLines;
    // A last line wider than the cell is cut to it.
    const QStringList cut = cellLines(QStringLiteral("Counted\nSent back and refunded in full"), width, font, 2);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut[1].endsWith(ellipsis)) << cut[1].toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut[1]), width);
}

TEST(LocalListView, NumericSortUnderstandsGroupingAndDecimalMarks)
{
    const std::vector<QStringList> texts{{"1,200.50"}, {"300"}, {"n/a"}, {"1.234,5"}, {"-2"}, {"7,25"}};
    const LocalListView v = computeLocalListView(texts, {true}, {}, 0, true, -1, 1);
    EXPECT_EQ(v.ordered, (std::vector<int>{4, 2, 5, 1, 0, 3}));
}

// A list held whole formats only what the view needs, and a column whose shown
// text does not sort (a date shown day first) sorts by the text it gives for that.
TEST(LocalListView, TextsAreAskedOnlyForTheSearchAndTheSortAndASortTextOrdersDates)
{
    const std::vector<QString> shown{"02/01/2026", "01/02/2025", "15/06/2025"};
    const std::vector<QString> iso{"2026-01-02", "2025-02-01", "2025-06-15"};
    int asked = 0;
    const auto text = [&](int row, int column) {
        ++asked;
        return column == 0 ? shown[size_t(row)] : QStringLiteral("Old Town");
    };

    LocalListView v = computeLocalListView(3, 2, text, {false, false}, {}, -1, true, 2, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(v.pageRows, (std::vector<int>{0, 1}));

    v = computeLocalListView(3, 2, text, {false, false}, {}, 0, false, -1, 1);
    EXPECT_EQ(asked, 3); // the sort column alone
    EXPECT_EQ(v.ordered, (std::vector<int>{2, 0, 1})); // day first: not by time

    asked = 0;
    v = computeLocalListView(3, 2, text, {false, false}, QStringLiteral("old 2025"), 0, false, -1, 1,
                             [&](int row) { return iso[size_t(row)]; });
    EXPECT_EQ(asked, 6); // both columns of every row, for the search; none for the sort
    EXPECT_EQ(v.ordered, (std::vector<int>{2, 1})); // newest first, the 2026 row not matched

    // A number in place of the text (a date's milliseconds): no text is asked
    // for the sort, and the order is the numbers', either way.
    const std::vector<double> when{2026.0102, 2025.0201, 2025.0615};
    asked = 0;
    v = computeLocalListView(3, 2, text, {false, false}, {}, 0, false, -1, 1, {}, [&](int row) { return when[size_t(row)]; });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(v.ordered, (std::vector<int>{0, 2, 1}));
    v = computeLocalListView(3, 2, text, {false, false}, {}, 0, true, -1, 1, {}, [&](int row) { return when[size_t(row)]; });
    EXPECT_EQ(v.ordered, (std::vector<int>{1, 2, 0}));
}

// The search over the rows' lines kept as one text finds what the search row
// by row finds: no term across two rows, a row once however often it matches.
TEST(LocalListView, TheSearchOverOneTextFindsWhatEachRowsSearchFinds)
{
    const std::vector<QString> lines{"anna ab", "bc cd", "", "ab ab ab", "zoë x", "carl ab"};
    const LocalListSearchText joined(int(lines.size()), [&](int row) { return lines[size_t(row)]; });
    const struct {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"ab", {0, 3, 5}},
        {"bb", {}},            // "ab" ending a row and "bc" starting the next
        {"b", {0, 1, 3, 5}},   // one letter
        {"AB  cArl", {5}},     // case and repeated spaces
        {"ab an", {0}},        // every term in the same row
        {"cd bc", {1}},
        {"zoë", {4}},
        {"x", {4}},            // the last row's end
        {"ab missing", {}},
    };
    for (const auto& c : cases) {
        const QString query = QString::fromUtf8(c.query);
        EXPECT_EQ(joined.matching(localListSearchTerms(query)), c.rows) << c.query;
        const LocalListView byRow = computeLocalListView(int(lines.size()), 1, [&](int row, int) { return lines[size_t(row)]; },
                                                         {false}, query, -1, true, -1, 1);
        EXPECT_EQ(byRow.ordered, c.rows) << c.query;
    }
    EXPECT_EQ(joined.matching({}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Ranks made once order any subset as the text sort does, ties kept in row order.
TEST(LocalListView, SortRanksOrderRowsAsTheTextSort)
{
    const std::vector<QString> names{"bob", "Alice", "carl", "alice", "Bob", "", "émile"};
    const auto text = [&](int row, int) { return names[size_t(row)]; };
    const std::vector<int> ranks = localListSortRanks(int(names.size()), [&](int row) { return names[size_t(row)]; });
    for (const bool ascending : {true, false}) {
        for (const std::vector<int>& kept : {std::vector<int>{0, 1, 2, 3, 4, 5, 6}, std::vector<int>{0, 3, 4, 6}}) {
            std::vector<int> byText;
            for (int i : computeLocalListView(int(names.size()), 1, text, {false}, {}, 0, ascending, -1, 1).ordered)
                if (std::find(kept.begin(), kept.end(), i) != kept.end())
                    byText.push_back(i);
            const LocalListView byRank = computeLocalListView(kept, 1, text, {false}, 0, ascending, -1, 1, {},
                                                              [&](int row) { return double(ranks[size_t(row)]); });
            EXPECT_EQ(byRank.ordered, byText) << ascending;
        }
    }
    EXPECT_EQ(ranks[1], ranks[3]); // "Alice" and "alice"
}
