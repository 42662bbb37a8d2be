#include "core/widgets/app_data_table.h"
#include "core/utils/freed_memory.h"
#include "core/widgets/cut_text_cache.h"
#include "core/widgets/density_toggle.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/min_width_table.h"
#include "test_support/sanitizer_allocator.h"
#include "widgets_test_support.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

struct Sale {
    QString invoice;
    double amount;
};

std::vector<TableColumnSpec> specs(std::initializer_list<std::pair<const char*, double>> cols)
{
    std::vector<TableColumnSpec> out;
    for (const auto& [key, width] : cols)
        out.push_back({QString::fromLatin1(key), QString::fromLatin1(key), width, std::nullopt, false});
    return out;
}

using Table = AppDataTable<Sale>;

std::vector<Table::Column> saleColumns()
{
    return {
        {"invoice", "Invoice No.", 160, QStringLiteral("invoice_no"), false, [](const Sale& s) { return s.invoice; }, {}},
        {"amount", "Amount", 120, QStringLiteral("final_total"), true, [](const Sale& s) { return QString::number(s.amount, 'f', 2); }, {}},
        {"note", "Note", 120, std::nullopt, false, [](const Sale&) { return QStringLiteral("-"); }, {}},
    };
}

class AppDataTableTest : public ::testing::Test
{
protected:
    void SetUp() override { useTemporaryPreferences(); }
};

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when unread.
qint64 processBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The peak the process reaches from here on starts at what it holds now.
bool restartPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

// A note pasted whole into a record (megabytes of it) is one cell among
// others: drawing it, measuring its row and showing its tooltip lay out the
// start a cell can show, never the whole text, which cost dozens of times
// its size. Wide windows (rows of one height) and narrow ones (rows measured).
TEST_F(AppDataTableTest, AHugeCellTextIsLaidOutOnlyAsFarAsACellShows)
{
    QString huge;
    huge.reserve(2'100'000);
    while (huge.size() < 2'000'000)
        huge += QStringLiteral("abcdefghij klmnopqrst ");
    const qint64 textBytes = huge.size() * qint64(sizeof(QChar));
    for (const int window : {1200, 800}) {
        SCOPED_TRACE(window);
        Table table(saleColumns());
        table.setWindowWidthForTesting(window);
        table.resize(900, 300);
        table.show();
        freed_memory::giveBack();
        const bool peakRead = !kSanitizerAllocator && restartPeak();
        const qint64 before = processBytes("VmRSS");
        table.setRows({{huge, 1}, {QStringLiteral("INV-2"), 2}});
        QCoreApplication::processEvents();
        table.grab();
        QTableView* view = table.view();
        const QRect cell = view->visualRect(table.model()->index(0, 0));
        ASSERT_TRUE(cell.isValid());
        QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.startsWith(QStringLiteral("abcdefghij klmnopqrst"))) << tip.left(40).toStdString();
        EXPECT_LE(tip.size(), CutTextCache::kMostShownChars + 1);
        EXPECT_TRUE(tip.endsWith(QChar(0x2026)));
        QToolTip::hideText();
        if (peakRead) {
            const qint64 grown = processBytes("VmHWM") - before;
            EXPECT_LT(grown, 3 * textBytes) << "grew " << grown / 1048576 << " MB for a text of " << textBytes / 1048576
                                            << " MB";
        }
    }
    // What a cell shows is checked above in every build; only the figure is not.
    if (kSanitizerAllocator)
        GTEST_SKIP() << kSanitizerAllocatorSkip;
}

// The cut keeps to the start a cell shows and says there is more, however
// wide the cell; a text no longer than that is cut only where it overflows.
TEST(CutTextCache, AHugeTextShowsItsStartAndAnEllipsis)
{
    QFont font;
    const QFontMetrics metrics(font);
    CutTextCache cache;
    const QString huge = QString(300'000, QLatin1Char('x')) + QStringLiteral("END");
    for (const int width : {120, 100'000}) {
        SCOPED_TRACE(width);
        const CutTextCache::Text& shown = cache.text(huge, width, font, metrics);
        EXPECT_LE(shown.text.text().size(), CutTextCache::kMostShownChars + 1);
        EXPECT_TRUE(shown.text.text().endsWith(QChar(0x2026)));
        EXPECT_TRUE(shown.text.text().startsWith(QStringLiteral("xxx")));
        EXPECT_LE(shown.advance, width);
    }
    EXPECT_EQ(cache.text(QStringLiteral("INV-2"), 400, font, metrics).text.text(), QStringLiteral("INV-2"));
    // A pair of surrogates is never split at the end of the part shown.
    QString emoji = QString(CutTextCache::kMostShownChars - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    const QString part = CutTextCache::shownPart(emoji);
    EXPECT_EQ(part.size(), CutTextCache::kMostShownChars - 1);
    EXPECT_FALSE(part.back().isHighSurrogate());
}

TEST(TableLayout, FillsTheWidthAndPinsOnlyALeadingActionColumn)
{
    // Data columns share the free width; the actions column keeps its own.
    TableLayout wide = computeTableLayout(specs({{"a", 100}, {"b", 100}, {"action", 80}}), 800, true);
    EXPECT_DOUBLE_EQ(wide.widths[0], 360);
    EXPECT_DOUBLE_EQ(wide.widths[1], 360);
    EXPECT_DOUBLE_EQ(wide.widths[2], 80);
    EXPECT_FALSE(wide.pinned);

    TableLayout narrow = computeTableLayout(specs({{"action", 80}, {"a", 100}, {"b", 100}}), 200, true);
    EXPECT_TRUE(narrow.pinned);
    EXPECT_DOUBLE_EQ(narrow.widths[0], 80);
    EXPECT_GE(narrow.contentWidth, 120);
    EXPECT_DOUBLE_EQ(narrow.contentWidth, 200);

    EXPECT_FALSE(computeTableLayout(specs({{"a", 100}, {"b", 100}, {"action", 80}}), 200, true).pinned);
    EXPECT_FALSE(computeTableLayout(specs({{"action", 300}}), 200, true).pinned);

    // Natural mode (narrow window): base widths, never pinned.
    TableLayout natural = computeTableLayout(specs({{"action", 80}, {"a", 100}, {"b", 100}}), 200, false);
    EXPECT_FALSE(natural.pinned);
    EXPECT_EQ(natural.widths, (std::vector<double>{80, 100, 100}));
    EXPECT_EQ(computeTableLayout(specs({{"a", 100}, {"b", 100}}), 800, false).widths, (std::vector<double>{100, 100}));
}

TEST(TableLayout, ColumnsGetWhatTheirTextsNeedBeforeAnyStretches)
{
    const auto cols = specs({{"a", 100}, {"b", 100}, {"action", 80}});
    struct Case {
        const char* name;
        double available;
        std::vector<double> wanted;
        std::vector<double> widths;
    };
    const Case cases[] = {
        // Room for all: the wanted widths, then the rest shared by them.
        {"room to spare", 480, {200, 0, 0}, {266.6666666666667, 133.33333333333334, 80}},
        {"exactly enough", 380, {200, 0, 0}, {200, 100, 80}},
        // Less room: each column a like share of the way to its need.
        {"part of the way", 330, {200, 200, 0}, {125, 125, 80}},
        // No room beyond the base widths: they stand.
        {"no room", 200, {200, 200, 0}, {100, 100, 80}},
        // A text asks at most two and a half times the base width; actions ask nothing.
        {"capped", 2000, {900, 0, 500}, {250 * 1920.0 / 350, 100 * 1920.0 / 350, 80}},
        // A column that needs less than its base width leaves the rest to others.
        {"short texts", 200, {60, 0, 0}, {60, 100, 80}},
        {"short texts, room", 300, {60, 0, 0}, {60 * 220.0 / 160, 100 * 220.0 / 160, 80}},
        {"short texts, a long one", 300, {60, 160, 0}, {60, 160, 80}},
        {"a need below the least width", 300, {10, 0, 0}, {48 * 220.0 / 148, 100 * 220.0 / 148, 80}},
    };
    for (const Case& c : cases) {
        const TableLayout layout = computeTableLayout(cols, c.available, true, c.wanted);
        ASSERT_EQ(layout.widths.size(), c.widths.size()) << c.name;
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_NEAR(layout.widths[i], c.widths[i], 1e-6) << c.name << " column " << i;
    }
    // Narrow windows keep the base widths whatever the texts.
    EXPECT_EQ(computeTableLayout(cols, 480, false, {200, 0, 0}).widths, (std::vector<double>{100, 100, 80}));
}

// The payroll groups' list on a 1366 screen: its longest demo texts show whole.
TEST_F(AppDataTableTest, TheLongestTextsOfAListShowWholeAt1366)
{
    struct Group {
        QString name, month, location, status, payment, gross, addedBy, created;
    };
    const auto text = [](QString Group::*field) { return [field](const Group& g) { return g.*field; }; };
    std::vector<AppDataTable<Group>::Column> cols{
        {"name", "Name", 140, std::nullopt, false, text(&Group::name), {}},
        {"monthYear", "Month / Year", 110, std::nullopt, false, text(&Group::month), {}},
        {"locationName", "Business Location", 120, std::nullopt, false, text(&Group::location), {}},
        {"status", "Status", 80, std::nullopt, false, text(&Group::status), {}},
        {"paymentStatus", "Payment Status", 100, std::nullopt, false, text(&Group::payment), {}},
        {"grossTotal", "Total Gross Amount", 120, std::nullopt, true, text(&Group::gross), {}},
        {"addedBy", "Added By", 100, std::nullopt, false, text(&Group::addedBy), {}},
        {"createdAt", "Created At", 100, std::nullopt, false, text(&Group::created), {}},
        {"action", "Action", 110, std::nullopt, false, {}, [](const Group&, QWidget* p) { return new QPushButton("View", p); }},
    };
    AppDataTable<Group> table(cols);
    table.setWindowWidthForTesting(1366);
    // The list's share of a 1366 window beside the side pane.
    table.resize(1366 - 260 - 48, 500);
    table.setRows({{"Airport Kiosk September 2026", "September 2026", "Airport Kiosk", "Final", "Partially paid",
                    "€ 12,345.60", "Mr Admin Demo", "2026-12-30 09:14"},
                   {"Main Street January 2026", "January 2026", "Main Street Store", "Draft", "Due", "€ 950.00",
                    "Mr Admin Demo", "2026-01-31 17:02"}});
    table.show();
    QApplication::processEvents();
    ASSERT_FALSE(table.isPinned());
    const QFontMetrics body(table.view()->font());
    QFont heading = scaledFont(table.view()->font(), 12.5 / 14.0);
    heading.setWeight(QFont::DemiBold);
    const QFontMetrics title(heading);
    for (int c = 0; c + 1 < int(cols.size()); ++c) {
        const double width = table.columnWidth(cols[size_t(c)].key);
        // The header's text and every cell's, with the cell's padding on both sides.
        EXPECT_GE(width, title.horizontalAdvance(cols[size_t(c)].title) + 16) << qPrintable(cols[size_t(c)].key);
        for (int r = 0; r < table.model()->rowCount(); ++r) {
            const QString cell = table.model()->data(table.model()->index(r, c), Qt::DisplayRole).toString();
            EXPECT_GE(width, body.horizontalAdvance(cell) + 16) << qPrintable(cell);
        }
    }
}

TEST_F(AppDataTableTest, PinnedActionColumnStaysInItsOwnStrip)
{
    std::vector<Table::Column> cols{
        {"action", "Action", 80, std::nullopt, false, {}, [](const Sale&, QWidget* p) { return new QPushButton("Edit", p); }},
        {"invoice", "Invoice No.", 300, std::nullopt, false, [](const Sale& s) { return s.invoice; }, {}},
        {"amount", "Amount", 300, std::nullopt, true, [](const Sale& s) { return QString::number(s.amount); }, {}},
    };
    Table table(cols);
    table.setWindowWidthForTesting(1200);
    table.resize(400, 300);
    // Texts that need their columns' widths, so that the columns overflow the table.
    const QString longer = QStringLiteral(" of the spring stock-taking at the airport kiosk");
    table.setRows({{"INV-1" + longer, 10}, {"INV-2" + longer, 20}});
    table.show();
    ASSERT_TRUE(table.isPinned());
    EXPECT_TRUE(table.pinnedView()->isVisible());
    EXPECT_EQ(table.pinnedView()->width(), 81);
    EXPECT_TRUE(table.view()->isColumnHidden(0));
    EXPECT_FALSE(table.pinnedView()->isColumnHidden(0));
    // The action buttons live in the pinned strip.
    EXPECT_NE(table.pinnedView()->indexWidget(table.model()->index(1, 0)), nullptr);
    EXPECT_EQ(table.view()->indexWidget(table.model()->index(1, 0)), nullptr);

    // Rebuilding with new rows leaves no stale buttons behind.
    for (int i = 0; i < 5; ++i)
        table.setRows({{"INV-1" + longer, 10}, {"INV-2" + longer, 20}});
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table.pinnedView()->viewport()->findChildren<QPushButton*>().size(), 2);

    // Widening the table unpins the column and moves its buttons into the body.
    table.resize(1100, 300);
    EXPECT_FALSE(table.isPinned());
    EXPECT_FALSE(table.view()->isColumnHidden(0));
    EXPECT_NE(table.view()->indexWidget(table.model()->index(1, 0)), nullptr);
}

TEST_F(AppDataTableTest, CellViewsAreBuiltAsRowsComeIntoSight)
{
    int built = 0;
    std::vector<Table::Column> cols{
        {"invoice", "Invoice No.", 300, std::nullopt, false, [](const Sale& s) { return s.invoice; }, {}},
        {"action", "Action", 100, std::nullopt, false, {}, [&](const Sale&, QWidget* p) {
             ++built;
             return new QPushButton("View", p);
         }},
    };
    Table table(cols);
    table.setWindowWidthForTesting(1200);
    table.resize(600, 300);
    std::vector<Sale> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({QString::number(i), double(i)});
    table.setRows(rows);
    table.show();
    QApplication::processEvents();
    EXPECT_LT(built, 100);
    table.view()->verticalScrollBar()->setValue(table.view()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_NE(table.view()->indexWidget(table.model()->index(999, 1)), nullptr);
    EXPECT_LT(built, 200);
}

TEST_F(AppDataTableTest, RowHeightFollowsDensityOnlyInWideWindows)
{
    Table table(saleColumns());
    table.setRows({{"A", 1}, {"B", 2}});
    table.setWindowWidthForTesting(1200);
    table.resize(800, 300);
    TablePrefs::setCompact(true);
    EXPECT_EQ(table.view()->verticalHeader()->sectionSize(0), 37);

    DensityToggle toggle;
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(TablePrefs::compact());
    EXPECT_EQ(table.view()->verticalHeader()->sectionSize(0), 45);
    EXPECT_EQ(toggle.text(), "Comfortable");
    EXPECT_EQ(toggle.toolTip(), "Comfortable rows: click for compact rows");

    table.setWindowWidthForTesting(1000);
    EXPECT_FALSE(table.isFixedHeightMode());
    EXPECT_EQ(table.columnWidth("invoice"), 160); // base widths in natural mode
    EXPECT_EQ(table.view()->verticalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggle.text(), "Compact");
    EXPECT_EQ(table.view()->verticalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
}

TEST_F(AppDataTableTest, StatusViews)
{
    Table table(saleColumns());
    table.resize(600, 300);
    table.show();

    table.setLoading(true);
    EXPECT_EQ(table.statusKind(), "");          // no empty text while loading
    EXPECT_TRUE(table.processingCard()->isVisible());
    EXPECT_EQ(table.processingCard()->findChild<QLabel*>("processingText")->text(), "Processing...");

    table.setLoading(false);
    EXPECT_EQ(table.statusKind(), "empty");
    EXPECT_EQ(table.statusText(), "No data available in table");
    EXPECT_FALSE(table.processingCard()->isVisible());
    // A short message in a wide table keeps to one line.
    QCoreApplication::processEvents();
    const auto* message = table.findChild<QWidget*>(QStringLiteral("tableStatus"))->findChild<QLabel*>();
    ASSERT_TRUE(message && message->isVisible());
    EXPECT_LT(message->height(), 2 * message->fontMetrics().lineSpacing());

    table.setError(QStringLiteral("Server said no"));
    EXPECT_EQ(table.statusKind(), "error");
    EXPECT_EQ(table.statusText(), "Server said no");
    EXPECT_FALSE(table.retryButton()->isVisible());

    int retries = 0;
    table.setOnRetry([&] { ++retries; });
    ASSERT_TRUE(table.retryButton()->isVisible());
    QTest::mouseClick(table.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    // An error with rows still shows the rows.
    table.setRows({{"A", 1}});
    EXPECT_EQ(table.statusKind(), "");
}

TEST_F(AppDataTableTest, HeaderClicksReachTheScreenOnlyForSortableColumns)
{
    Table table(saleColumns());
    table.setRows({{"A", 1}});
    table.resize(600, 300);
    table.show();
    EXPECT_FALSE(table.isSortable(0)); // no onSort yet

    QStringList clicked;
    table.setOnSort([&](const Table::Column& c) { clicked << *c.sortKey; });
    EXPECT_TRUE(table.isSortable(0));
    EXPECT_TRUE(table.isSortable(1));
    EXPECT_FALSE(table.isSortable(2)); // no sortKey
    QHeaderView* header = table.view()->horizontalHeader();
    for (int c = 0; c < 3; ++c)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 10, header->height() / 2));
    EXPECT_EQ(clicked, QStringList({"invoice_no", "final_total"}));
}

TEST_F(AppDataTableTest, FooterOnlyWithRowsAndRowActivation)
{
    Table table(saleColumns());
    table.setFooterText([](const Table::Column& c) -> std::optional<QString> {
        if (c.key == "invoice")
            return QStringLiteral("Total (page):");
        if (c.key == "amount")
            return QStringLiteral("30.00");
        return std::nullopt;
    });
    table.resize(600, 300);
    table.show();
    EXPECT_FALSE(table.hasFooter());

    QStringList opened;
    table.setOnRowDoubleTap([&](const Sale& s) { opened << s.invoice; });
    table.setRows({{"A", 10}, {"B", 20}});
    EXPECT_TRUE(table.hasFooter());
    EXPECT_EQ(table.footerTextAt(0), "Total (page):");
    EXPECT_EQ(table.footerTextAt(1), "30.00");
    EXPECT_EQ(table.footerTextAt(2), "");

    QApplication::processEvents();
    QTableView* view = table.view();
    const QRect second = view->visualRect(table.model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center()); // QTest needs the press first
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    view->setCurrentIndex(table.model()->index(0, 1));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList({"B", "A"}));

    table.setRows({});
    EXPECT_FALSE(table.hasFooter());
}

TEST_F(AppDataTableTest, NumericColumnsAlignToTheEnd)
{
    Table table(saleColumns());
    table.setRows({{"A", 10}});
    const auto align = [&](int c) { return table.model()->data(table.model()->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    EXPECT_TRUE(align(1) & Qt::AlignTrailing);
    EXPECT_TRUE(align(0) & Qt::AlignLeading);
    EXPECT_EQ(table.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Amount");
}

// A column the table draws itself: no widget, drawn for the row now in its
// place after new rows come in place; a chosen row still shows its selection
// under it and under the texts.
TEST_F(AppDataTableTest, PaintedColumnsAreDrawnForTheirRowsWithoutWidgets)
{
    std::vector<Table::Column> cols = saleColumns();
    Table::Column mark;
    mark.key = QStringLiteral("mark");
    mark.title = QStringLiteral("Mark");
    mark.width = 120;
    mark.text = [](const Sale& s) { return s.invoice; };
    mark.paint = [](QPainter* p, const QStyleOptionViewItem& option, const Sale& s) {
        p->fillRect(QRect(option.rect.left() + 2, option.rect.top() + 2, 10, 10), s.amount > 15 ? Qt::red : Qt::blue);
    };
    cols.push_back(mark);
    Table table(cols);
    table.setWindowWidthForTesting(1200);
    table.resize(700, 300);
    table.setRows({{"INV-1", 10}, {"INV-2", 20}});
    table.show();
    QTableView* view = table.view();
    const auto pixel = [&](int row, int column, QPoint offset) {
        const QRect cell = view->visualRect(table.model()->index(row, column));
        const QPoint at = (view->layoutDirection() == Qt::RightToLeft ? cell.topRight() : cell.topLeft()) + offset;
        return view->viewport()->grab().toImage().pixelColor(at * view->viewport()->devicePixelRatioF());
    };
    const QPoint inMark(6, 6);
    EXPECT_EQ(pixel(0, 3, inMark), QColor(Qt::blue));
    EXPECT_EQ(pixel(1, 3, inMark), QColor(Qt::red));
    EXPECT_EQ(view->indexWidget(table.model()->index(0, 3)), nullptr);
    EXPECT_EQ(table.model()->index(1, 3).data().toString(), "INV-2");

    table.setRows({{"INV-3", 30}, {"INV-4", 5}});
    EXPECT_EQ(pixel(0, 3, inMark), QColor(Qt::red));
    EXPECT_EQ(pixel(1, 3, inMark), QColor(Qt::blue));

    // Right of the note's "-", in the middle of the row.
    const QRect note = view->visualRect(table.model()->index(0, 2));
    const QPoint blank(note.width() - 12, note.height() / 2);
    const QColor first = pixel(0, 2, blank);
    const QColor second = pixel(1, 2, blank);
    view->selectRow(0);
    EXPECT_NE(pixel(0, 2, blank), first);
    EXPECT_EQ(pixel(1, 2, blank), second);
    EXPECT_EQ(pixel(0, 3, inMark), QColor(Qt::red)) << "drawn over the selection";
}

TEST(MinWidthTable, ScrollsSidewaysOnlyInNarrowWindows)
{
    auto* page = new QWidget;
    MinWidthTable wrap(page);
    wrap.resize(900, 500);
    wrap.setWindowWidthForTesting(900);
    EXPECT_TRUE(wrap.isScrolling());
    EXPECT_EQ(page->minimumWidth(), 1150);
    wrap.setWindowWidthForTesting(1200);
    EXPECT_FALSE(wrap.isScrolling());
    EXPECT_EQ(page->minimumWidth(), 0);
}

// Content wider than a wide window's page is not cut off: the page scrolls.
TEST(MinWidthTable, ContentWiderThanThePageScrollsInWideWindows)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto* wide = new QWidget(page);
    wide->setFixedSize(1500, 200);
    row->addWidget(wide);
    MinWidthTable wrap(page);
    wrap.setWindowWidthForTesting(1366);
    wrap.resize(1086, 600);
    wrap.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(wrap.isScrolling());
    EXPECT_TRUE(wrap.horizontalScrollBar()->isVisible());
    EXPECT_EQ(wrap.horizontalScrollBar()->maximum(), 1500 - wrap.viewport()->width());
    wide->setFixedSize(1000, 200);
    wrap.resize(1200, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(wrap.horizontalScrollBar()->isVisible());
}
