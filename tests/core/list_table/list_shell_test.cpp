// The list-screen shell over a fake row source: paging facts, sort and search
// reaching the source, column preferences kept between runs, export of every
// matching row, the loading / empty / error / offline states, the row menu by
// rights, and the mirrored layout in Arabic.
#include "core/list_table/list_shell.h"
#include "core/list_table/list_actions_menu.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/interface_locale.h"
#include "core/navigation/pane_visit.h"
#include "core/providers/notifier.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/widgets_test_support.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QUuid>
#include <QCoroSignal>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Item {
    int id = 0;
    QString name;
    double amount = 0;
    bool operator==(const Item&) const = default;
};

// Answers like a server's list: search by name, sort by "name" or "amount", pages.
struct FakeSource {
    std::vector<Item> items;
    std::vector<ListRequest> requests;
    std::optional<QString> failure;

    ListPage<Item> answer(const ListRequest& r)
    {
        requests.push_back(r);
        if (failure)
            throw AppException(*failure);
        std::vector<Item> found;
        for (const Item& i : items)
            if (r.search.isEmpty() || i.name.contains(r.search, Qt::CaseInsensitive))
                found.push_back(i);
        std::stable_sort(found.begin(), found.end(), [&](const Item& a, const Item& b) {
            const bool less = r.sortKey == QLatin1String("amount") ? a.amount < b.amount : a.name < b.name;
            const bool more = r.sortKey == QLatin1String("amount") ? b.amount < a.amount : b.name < a.name;
            return r.ascending ? less : more;
        });
        ListPage<Item> page;
        page.total = int(found.size());
        page.lastPage = std::max(1, (page.total + r.perPage - 1) / r.perPage);
        for (int i = (r.page - 1) * r.perPage; i < std::min(page.total, r.page * r.perPage); ++i)
            page.rows.push_back(found[size_t(i)]);
        return page;
    }
};

class ItemsList : public ListShell<Item>
{
public:
    ItemsList(FakeSource& source, ListPrefsKeys keys) : ListShell<Item>(QStringLiteral("Customers"), std::move(keys))
    {
        ListColumn<Item> amount = listColumn<Item>(QStringLiteral("amount"), QStringLiteral("Total amount"), 120,
                                                   [](const Item& i) { return QString::number(i.amount, 'f', 2); },
                                                   QStringLiteral("amount"), true);
        amount.exportValue = [](const Item& i) { return QVariant(i.amount); };
        setColumns({listColumn<Item>(QStringLiteral("name"), QStringLiteral("Name"), 200, [](const Item& i) { return i.name; },
                                     QStringLiteral("name")),
                    amount,
                    listColumn<Item>(QStringLiteral("note"), QStringLiteral("Sell note"), 150, [](const Item&) { return QString(); })});
        setPageSource([&source](ListRequest r) -> QCoro::Task<ListPage<Item>> { co_return source.answer(r); });
        setRowActions([this](const Item&) {
            return std::vector<ListRowAction<Item>>{
                {QStringLiteral("View"), 0, {}, [this](const Item& i) { viewed = i.id; }},
                ListRowAction<Item>::separator(),
                {QStringLiteral("Edit"), 0, [this] { return canEdit; }, {}},
                ListRowAction<Item>::separator(),
                {QStringLiteral("Delete"), 0, [this] { return canDelete; }, {}, true}};
        });
        setSearchPlaceholder(QStringLiteral("Search name, business, phone, ID..."));
        setNewSortAscending(true);
        setSort(QStringLiteral("name"), true);
        start();
    }
    using ListShellBase::setOfflineText;

    bool canEdit = true;
    bool canDelete = true;
    int viewed = 0;
};

std::vector<Item> items(int n)
{
    std::vector<Item> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({i, QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), double(i) * 1.5});
    return out;
}

class ListShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTemporaryPreferences();
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        keys_ = {QStringLiteral("test_size_") + id, QStringLiteral("test_hidden_") + id};
        source_.items = items(120);
    }
    void TearDown() override
    {
        QSettings().remove(keys_.hiddenColumns);
    }

    std::unique_ptr<ItemsList> open()
    {
        auto list = std::make_unique<ItemsList>(source_, keys_);
        list->resize(1200, 760);
        list->show();
        EXPECT_TRUE(waitUntil([&] { return list->hasLoaded() && !list->isLoading(); }));
        return list;
    }
    bool nextLoad(ItemsList& list, const std::function<void()>& act)
    {
        const int before = list.loads();
        act();
        return waitUntil([&] { return list.loads() > before && !list.isLoading(); });
    }

    FakeSource source_;
    ListPrefsKeys keys_;
};

// The page buttons and gaps on show, in order; the current page in brackets.
QStringList pagerShown(const ListShellBase& list)
{
    QStringList out;
    const QList<QPushButton*> buttons = list.pageButtons();
    if (buttons.isEmpty())
        return out;
    QLayout* strip = buttons.front()->parentWidget()->layout();
    for (int i = 0; i < strip->count(); ++i) {
        QWidget* w = strip->itemAt(i)->widget();
        if (!w || w->isHidden())
            continue;
        if (auto* b = qobject_cast<QPushButton*>(w))
            out << (b->property("accent").toBool() ? QStringLiteral("[%1]").arg(b->text()) : b->text());
        else if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
    }
    return out;
}

QStringList buttonTexts(const QList<QPushButton*>& buttons)
{
    QStringList out;
    for (QPushButton* b : buttons)
        out << b->text();
    return out;
}

TEST_F(ListShellTest, PagesThroughTheSourceAndSaysWhereItIs)
{
    auto list = open();
    ASSERT_EQ(source_.requests.size(), 1u);
    EXPECT_EQ(source_.requests.back().page, 1);
    EXPECT_EQ(source_.requests.back().perPage, 50);
    EXPECT_EQ(list->total(), 120);
    EXPECT_EQ(list->lastPage(), 3);
    EXPECT_EQ(list->rows().size(), 50u);
    EXPECT_EQ(list->pagerLabel()->text(), "Showing 1 to 50 of 120 entries");
    EXPECT_FALSE(list->previousButton()->isEnabled());
    EXPECT_TRUE(list->nextButton()->isEnabled());
    EXPECT_EQ(buttonTexts(list->pageButtons()), QStringList({"1", "2", "3"}));

    ASSERT_TRUE(nextLoad(*list, [&] { QTest::mouseClick(list->nextButton(), Qt::LeftButton); }));
    EXPECT_EQ(source_.requests.back().page, 2);
    EXPECT_EQ(list->pagerLabel()->text(), "Showing 51 to 100 of 120 entries");
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::mouseClick(list->pageButtons().back(), Qt::LeftButton); }));
    EXPECT_EQ(list->pagerLabel()->text(), "Showing 101 to 120 of 120 entries");
    EXPECT_FALSE(list->nextButton()->isEnabled());
    EXPECT_TRUE(list->pageButtons().back()->property("accent").toBool());

    // A new page size starts again at page 1 and is kept for the next run; "All" asks for 500.
    PageSizeBox* box = list->pageSizeBox();
    ASSERT_TRUE(nextLoad(*list, [&] {
        box->setCurrentIndex(box->findData(-1));
        Q_EMIT box->activated(box->currentIndex());
    }));
    EXPECT_EQ(source_.requests.back().page, 1);
    EXPECT_EQ(source_.requests.back().perPage, 500);
    EXPECT_EQ(list->rows().size(), 120u);
    EXPECT_EQ(list->lastPage(), 1);
    EXPECT_EQ(ItemsList(source_, keys_).perPage(), -1);
}

// A server that ignores the page asked for answers page 1's rows for page 2:
// the pager stays on the page those rows are and ends there, instead of
// saying "Showing 51 to 100" over them.
TEST_F(ListShellTest, ThePagerStaysOnAPageWhoseRowsRepeatTheLast)
{
    auto list = open();
    list->setPageSource([this](ListRequest r) -> QCoro::Task<ListPage<Item>> {
        r.page = 1;
        co_return source_.answer(r);
    });
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::mouseClick(list->nextButton(), Qt::LeftButton); }));
    EXPECT_EQ(source_.requests.back().page, 1) << "the source answered page 1 again";
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(list->pagerLabel()->text(), "Showing 1 to 50 of 120 entries");
    EXPECT_FALSE(list->nextButton()->isEnabled()) << "the list ends where the pages stop moving";
    EXPECT_EQ(list->rows().front().id, 1);
}

// Many pages show the first, the last and two either side of the current one.
TEST_F(ListShellTest, LongListsShowANarrowRowOfPageButtons)
{
    source_.items = items(1000);
    auto list = open();
    EXPECT_EQ(buttonTexts(list->pageButtons()), QStringList({"1", "2", "3", "20"}));
    ASSERT_TRUE(nextLoad(*list, [&] { list->goToPage(10); }));
    EXPECT_EQ(buttonTexts(list->pageButtons()), QStringList({"1", "8", "9", "10", "11", "12", "20"}));
    EXPECT_EQ(pagerShown(*list), QStringList({"1", "…", "8", "9", "[10]", "11", "12", "…", "20"}));
    // Out of range and the current page ask nothing.
    const size_t asked = source_.requests.size();
    list->goToPage(0);
    list->goToPage(21);
    list->goToPage(10);
    EXPECT_EQ(source_.requests.size(), asked);
    // Fewer pages take the same buttons over, each going to the page it now shows.
    const QList<QPushButton*> wide = list->pageButtons();
    ASSERT_TRUE(nextLoad(*list, [&] { list->goToPage(1); }));
    EXPECT_EQ(pagerShown(*list), QStringList({"[1]", "2", "3", "…", "20"}));
    EXPECT_EQ(list->pageButtons(), wide.mid(0, 4));
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::mouseClick(list->pageButtons().back(), Qt::LeftButton); }));
    EXPECT_EQ(list->page(), 20);
    EXPECT_EQ(pagerShown(*list), QStringList({"1", "…", "18", "19", "[20]"}));
}

// Where the pager's parts stand in the list once its layouts have run: the
// previous button, the strip, each page button and gap on show, the next button.
QList<std::pair<QString, QRect>> pagerPlaces(const ListShellBase& list)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<std::pair<QString, QRect>> out;
    auto place = [&](QWidget* w, const QString& what) { out.append({what, QRect(w->mapTo(&list, QPoint(0, 0)), w->size())}); };
    place(list.previousButton(), QStringLiteral("<"));
    const QList<QPushButton*> buttons = list.pageButtons();
    if (!buttons.isEmpty()) {
        QWidget* strip = buttons.front()->parentWidget();
        place(strip, QStringLiteral("strip"));
        for (int i = 0; i < strip->layout()->count(); ++i) {
            QWidget* w = strip->layout()->itemAt(i)->widget();
            if (!w || w->isHidden())
                continue;
            if (auto* b = qobject_cast<QPushButton*>(w))
                place(b, b->property("accent").toBool() ? QStringLiteral("[%1]").arg(b->text()) : b->text());
            else if (auto* l = qobject_cast<QLabel*>(w))
                place(l, l->text());
        }
    }
    place(list.nextButton(), QStringLiteral(">"));
    return out;
}

std::string placesText(const QList<std::pair<QString, QRect>>& places)
{
    QStringList out;
    for (const auto& [what, r] : places)
        out << QStringLiteral("%1 %2,%3 %4x%5").arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out.join(QStringLiteral("; ")).toStdString();
}

// The page buttons a list takes over as the number of pages goes up and down
// (one page, the few that fit without gaps, gaps on one or both sides) stand
// in a row between the previous and next buttons, in a strip as wide as
// they need, where those of a list opened at once on the same pages stand.
TEST_F(ListShellTest, ThePagerStripIsLaidOutAsANewOneAcrossPageCounts)
{
    struct Step {
        int rows;
        int page;
        QStringList shown;
    };
    const Step steps[] = {
        {120, 1, {"[1]", "2", "3"}},
        {1000, 10, {"1", "…", "8", "9", "[10]", "11", "12", "…", "20"}},
        {51, 1, {"[1]", "2"}},
        {50, 1, {"[1]"}},
        {0, 1, {"[1]"}},
        {301, 4, {"1", "2", "3", "[4]", "5", "6", "7"}},
        {251, 6, {"1", "…", "4", "5", "[6]"}},
        {1000, 1, {"[1]", "2", "3", "…", "20"}},
        {350, 7, {"1", "…", "5", "6", "[7]"}},
    };
    auto list = open();
    const QRect nextAtFirst = pagerPlaces(*list).back().second;
    for (const Step& step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 rows, page %2").arg(step.rows).arg(step.page).toStdString());
        source_.items = items(step.rows);
        ASSERT_TRUE(nextLoad(*list, [&] { list->reload(); }));
        if (list->page() != step.page)
            ASSERT_TRUE(nextLoad(*list, [&] { list->goToPage(step.page); }));
        EXPECT_EQ(pagerShown(*list), step.shown);
        const QList<std::pair<QString, QRect>> places = pagerPlaces(*list);
        ASSERT_EQ(places.size(), step.shown.size() + 3) << placesText(places);
        // The next button keeps the pager's end; the strip is as wide as its
        // parts; the parts follow each other without overlapping.
        EXPECT_EQ(places.back().second, nextAtFirst) << placesText(places);
        const QRect strip = places[1].second;
        EXPECT_EQ(strip.width(), list->pageButtons().front()->parentWidget()->sizeHint().width()) << placesText(places);
        EXPECT_LT(places.front().second.right(), strip.left()) << placesText(places);
        EXPECT_LT(strip.right(), places.back().second.left()) << placesText(places);
        for (int i = 2; i + 1 < places.size(); ++i) {
            EXPECT_FALSE(places[i].second.isEmpty()) << placesText(places);
            EXPECT_TRUE(strip.contains(places[i].second)) << placesText(places);
            if (i > 2)
                EXPECT_LT(places[i - 1].second.right(), places[i].second.left()) << placesText(places);
        }
        auto fresh = open();
        if (fresh->page() != step.page)
            ASSERT_TRUE(nextLoad(*fresh, [&] { fresh->goToPage(step.page); }));
        EXPECT_EQ(placesText(places), placesText(pagerPlaces(*fresh)));
    }
}

TEST_F(ListShellTest, SortAndSearchReachTheSourceAndStartAtPageOne)
{
    auto list = open();
    ASSERT_TRUE(nextLoad(*list, [&] { list->goToPage(2); }));
    // A new column sorts as the screen says (here ascending), again reverses it.
    ASSERT_TRUE(nextLoad(*list, [&] { list->sortBy(QStringLiteral("amount")); }));
    EXPECT_EQ(source_.requests.back().sortKey, "amount");
    EXPECT_TRUE(source_.requests.back().ascending);
    EXPECT_EQ(source_.requests.back().page, 1);
    EXPECT_EQ(list->table()->sortKey(), QStringLiteral("amount"));
    ASSERT_TRUE(nextLoad(*list, [&] { list->sortBy(QStringLiteral("amount")); }));
    EXPECT_FALSE(source_.requests.back().ascending);
    EXPECT_EQ(list->rows().front().id, 120);

    // Typing waits for a pause, then asks once with the trimmed text.
    const size_t before = source_.requests.size();
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::keyClicks(list->searchBox(), " 11"); }));
    EXPECT_EQ(source_.requests.size(), before + 1);
    EXPECT_EQ(source_.requests.back().search, "11");
    EXPECT_EQ(source_.requests.back().page, 1);
    EXPECT_EQ(list->total(), 11); // 011 and 110 to 119
    EXPECT_FALSE(source_.requests.back().fresh);
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::mouseClick(list->refreshButton(), Qt::LeftButton); }));
    EXPECT_TRUE(source_.requests.back().fresh);
}

TEST_F(ListShellTest, HiddenColumnsAreSavedAndReadBack)
{
    auto columnKeys = [](const ItemsList& l) {
        QStringList keys;
        for (const auto& c : l.table()->columns())
            keys << c.key;
        return keys;
    };
    {
        auto list = open();
        EXPECT_EQ(columnKeys(*list), QStringList({"action", "name", "amount", "note"}));
        // Through the chooser, as the user does.
        QMenu* menu = list->columnsButton()->menu();
        Q_EMIT menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), 3);
        QAction* amount = menu->actions().at(1);
        EXPECT_EQ(amount->text(), "Total amount");
        amount->setChecked(false);
        EXPECT_EQ(columnKeys(*list), QStringList({"action", "name", "note"}));
    }
    ItemsList again(source_, keys_);
    EXPECT_EQ(again.hiddenColumns(), QStringList({"amount"}));
    EXPECT_EQ(columnKeys(again), QStringList({"action", "name", "note"}));
    again.setHiddenColumn(QStringLiteral("amount"), false);
    EXPECT_TRUE(ItemsList(source_, keys_).hiddenColumns().isEmpty());
}

TEST_F(ListShellTest, ExportHoldsEveryMatchingRowNotJustThePage)
{
    auto list = open();
    list->setHiddenColumn(QStringLiteral("note"), true);
    const TableExportData all = awaitTask(list->exportData());
    EXPECT_EQ(all.title, "Customers");
    EXPECT_EQ(all.headers, QStringList({"Name", "Total amount"}));
    ASSERT_EQ(all.rows.size(), 120);
    EXPECT_EQ(all.rows.front().at(0).toString(), "Item 001");
    // A column's own export value: the number, not its text.
    EXPECT_EQ(all.rows.front().at(1).typeId(), QMetaType::Double);
    EXPECT_TRUE(all.note.isEmpty());
    EXPECT_EQ(source_.requests.back().perPage, 500);
    EXPECT_FALSE(source_.requests.back().fresh);

    // With the search and sort of the screen; stopped at the page limit, it says so.
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::keyClicks(list->searchBox(), "Item 1"); }));
    list->setExportPolicy({10, 2, false});
    const TableExportData found = awaitTask(list->exportData());
    EXPECT_EQ(found.rows.size(), 20);
    EXPECT_EQ(source_.requests.back().search, "Item 1");
    EXPECT_EQ(source_.requests.back().page, 2);
    EXPECT_TRUE(found.note.contains("20 rows")) << found.note.toStdString();
}

TEST_F(ListShellTest, ShowsLoadingEmptyErrorAndOfflineStates)
{
    auto list = open();
    EXPECT_EQ(list->stateName(), "rows");

    // A failure keeps the rows on show and says so in a bar; refresh stays usable.
    source_.failure = QStringLiteral("AppException: The server cannot be reached.");
    ASSERT_TRUE(nextLoad(*list, [&] { list->reload(); }));
    EXPECT_EQ(list->stateName(), "error");
    EXPECT_EQ(list->error(), QStringLiteral("The server cannot be reached."));
    EXPECT_EQ(list->rows().size(), 50u);
    QStringList bars;
    for (InfoBar* bar : list->findChildren<InfoBar*>())
        bars << bar->message();
    EXPECT_TRUE(bars.contains("The server cannot be reached.")) << bars.join(", ").toStdString();
    EXPECT_TRUE(list->refreshButton()->isEnabled());
    source_.failure.reset();
    ASSERT_TRUE(nextLoad(*list, [&] { list->reload(); }));
    EXPECT_EQ(list->stateName(), "rows");

    source_.items.clear();
    ASSERT_TRUE(nextLoad(*list, [&] { list->reload(); }));
    EXPECT_EQ(list->stateName(), "empty");
    EXPECT_EQ(list->table()->statusKind(), "empty");
    EXPECT_EQ(list->pagerLabel()->text(), "Showing 0 to 0 of 0 entries");
    // Over an empty body the table draws the error with a retry.
    source_.failure = QStringLiteral("Timed out.");
    ASSERT_TRUE(nextLoad(*list, [&] { list->reload(); }));
    EXPECT_EQ(list->table()->statusKind(), "error");
    source_.failure.reset();
    ASSERT_TRUE(nextLoad(*list, [&] { QTest::mouseClick(list->table()->retryButton(), Qt::LeftButton); }));
    EXPECT_EQ(list->stateName(), "empty");

    // A notifier's states: loading, then the saved copy under the offline bar.
    list->setOfflineText(QStringLiteral("Offline: showing contacts saved on this device."));
    list->showState(AsyncValue<ListPage<Item>>::loading());
    EXPECT_EQ(list->stateName(), "loading");
    EXPECT_TRUE(list->table()->isLoading());
    EXPECT_FALSE(list->refreshButton()->isEnabled());
    list->showState(AsyncValue<ListPage<Item>>::data({items(3), 3, 1, true}));
    EXPECT_TRUE(list->isOffline());
    EXPECT_TRUE(list->offlineBar()->isVisibleTo(list.get()));
    EXPECT_EQ(list->rows().size(), 3u);
    list->showState(AsyncValue<ListPage<Item>>::data({items(3), 3, 1, false}));
    EXPECT_FALSE(list->offlineBar()->isVisibleTo(list.get()));
}

// An answer that a newer request overtook is dropped.
TEST_F(ListShellTest, AnOvertakenAnswerIsDropped)
{
    auto list = open();
    int calls = 0;
    bool slowAnswered = false;
    // A plain signal: awaiting QTimer::timeout binds its private argument, a null reference.
    NotifierBase gate;
    list->setPageSource([&](ListRequest r) -> QCoro::Task<ListPage<Item>> {
        if (++calls == 1) {
            co_await qCoro(&gate, &NotifierBase::changed);
            slowAnswered = true;
        }
        co_return source_.answer(r);
    });
    list->sortBy(QStringLiteral("amount")); // held back
    list->sortBy(QStringLiteral("amount")); // answered at once, descending
    ASSERT_TRUE(waitUntil([&] { return calls == 2 && !list->isLoading(); }));
    EXPECT_EQ(list->rows().front().id, 120);
    // The overtaken read is still out, though the list no longer waits for it.
    EXPECT_EQ(list->readsInFlight(), 1);
    QMetaObject::invokeMethod(&gate, [&gate] { Q_EMIT gate.changed(); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return slowAnswered; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->rows().front().id, 120);
    EXPECT_FALSE(list->isLoading());
    EXPECT_EQ(list->readsInFlight(), 0);
}

// A list held whole is searched, sorted and paged by the shell itself.
TEST_F(ListShellTest, AListHeldWholeIsPagedHere)
{
    ItemsList list(source_, keys_);
    list.setPageSource({});
    list.showAllRows(items(120));
    EXPECT_EQ(list.total(), 120);
    EXPECT_EQ(list.lastPage(), 3);
    EXPECT_EQ(list.pagerLabel()->text(), "Showing 1 to 50 of 120 entries");
    list.sortBy(QStringLiteral("amount"));
    list.sortBy(QStringLiteral("amount"));
    EXPECT_EQ(list.rows().front().id, 120);
    list.goToPage(3);
    EXPECT_EQ(list.pagerLabel()->text(), "Showing 101 to 120 of 120 entries");
    // A shorter list pulls the page back into range.
    list.showAllRows(items(60));
    EXPECT_EQ(list.page(), 2);
    EXPECT_EQ(list.pagerLabel()->text(), "Showing 51 to 60 of 60 entries");
    list.searchBox()->setText(QStringLiteral("item 05"));
    list.reload();
    EXPECT_EQ(list.total(), 11); // every term: "item" and "05" (Item 005 too)
    EXPECT_EQ(list.page(), 1);
    const TableExportData data = awaitTask(list.exportData());
    EXPECT_EQ(data.rows.size(), 11);
    EXPECT_EQ(data.rows.front().at(0).toString(), "Item 059"); // in the shown order
    EXPECT_TRUE(source_.requests.empty());
}

// A list held whole whose texts are counted as they are made: "code" is
// searched but not drawn, so only the shell asks for it.
class CountedList : public ListShell<Item>
{
public:
    CountedList() : ListShell<Item>(QStringLiteral("Customers"), {QStringLiteral("counted_size"), QStringLiteral("counted_hidden")})
    {
        ListColumn<Item> code = listColumn<Item>(QStringLiteral("code"), QStringLiteral("Code"), 80, [this](const Item& i) {
            ++made;
            return QStringLiteral("C%1").arg(i.id);
        });
        code.inTable = false;
        setColumns({listColumn<Item>(QStringLiteral("name"), QStringLiteral("Name"), 200, [](const Item& i) { return i.name; },
                                     QStringLiteral("name")),
                    code});
    }
    int made = 0;
};

// A keystroke formats no row again: each row's texts are made once and kept
// until the rows or the columns change; the results are those of texts made anew.
TEST_F(ListShellTest, AListHeldWholeMakesEachRowsTextsOnce)
{
    CountedList list;
    list.setHiddenColumns({});
    list.showAllRows(items(120));
    auto search = [&](const QString& text) {
        list.searchBox()->setText(text);
        list.reload();
        return list.total();
    };
    EXPECT_EQ(search(QStringLiteral("c11")), 11); // C11, C110 … C119
    EXPECT_EQ(list.made, 120);
    EXPECT_EQ(search(QStringLiteral("c1")), 32);
    const QList<QPushButton*> buttons = list.pageButtons();
    EXPECT_EQ(search(QStringLiteral("item 00 c")), 10); // Item 001 … 009 and Item 100
    EXPECT_EQ(list.made, 120);
    EXPECT_EQ(list.pageButtons(), buttons) << "the same pages: the same buttons";
    EXPECT_EQ(search(QStringLiteral("item")), 120);
    EXPECT_EQ(buttonTexts(list.pageButtons()), (QStringList{"1", "2", "3"}));

    // New rows are read anew.
    std::vector<Item> renamed = items(120);
    for (Item& i : renamed)
        i.id += 1000;
    list.showAllRows(renamed);
    EXPECT_EQ(search(QStringLiteral("c11")), 21); // C1100 … C1120
    EXPECT_EQ(list.made, 240);

    // A hidden column is no longer searched.
    list.setHiddenColumns({QStringLiteral("name")});
    EXPECT_EQ(search(QStringLiteral("item")), 0);
    list.setHiddenColumns({});
    EXPECT_EQ(search(QStringLiteral("item")), 120);
}

// A search keystroke over a list held whole hands the rows in sight to the
// widgets already made: the Actions button of a row stays and acts on the
// row now in its place; a cell that cannot show another row is made again.
TEST_F(ListShellTest, NewRowsKeepTheButtonsInSightAndTheyActOnTheNewRow)
{
    ItemsList list(source_, keys_);
    list.setPageSource({});
    ListColumn<Item> badge = listColumn<Item>(QStringLiteral("badge"), QStringLiteral("Name"), 120, {});
    int badgesMade = 0;
    badge.cell = [&badgesMade](const Item& i, QWidget* parent) {
        ++badgesMade;
        return new QLabel(QStringLiteral("badge %1").arg(i.id), parent);
    };
    std::vector<ListColumn<Item>> columns = list.allColumns();
    columns.push_back(badge);
    list.setColumns(columns);
    list.resize(1200, 760);
    list.show();
    list.showAllRows(items(120));
    const QTableView* view = list.tableWidget()->view();
    auto widgetAt = [&](int row, int column) -> QWidget* {
        QWidget* holder = view->indexWidget(view->model()->index(row, column));
        return holder ? holder->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    };
    const int badgeColumn = view->model()->columnCount() - 1;
    auto* first = qobject_cast<QToolButton*>(widgetAt(0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(listActionsMenu(first), nullptr); // pressed once: its menu is made
    const int builtRows = badgesMade;
    ASSERT_GT(builtRows, 0);

    list.searchBox()->setText(QStringLiteral("item 05"));
    list.reload();
    ASSERT_EQ(list.rows().front().id, 5);
    EXPECT_EQ(widgetAt(0, 0), first) << "the button is kept";
    QMenu* menu = listActionsMenu(first);
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    menu->actions().front()->trigger(); // View
    EXPECT_EQ(list.viewed, 5) << "it acts on the row now in its place";
    auto* label = qobject_cast<QLabel*>(widgetAt(0, badgeColumn));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("badge 5")) << "a cell without a rebind is made again";
    EXPECT_GT(badgesMade, builtRows);
    EXPECT_EQ(widgetAt(int(list.rows().size()), 0), nullptr) << "rows that went take their widgets along";
    // A cell made again leaves nothing of the old one drawn on the table,
    // even before the old one is deleted.
    auto holders = [&] {
        qsizetype shown = 0;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>(QStringLiteral("cellHolder"), Qt::FindDirectChildrenOnly))
            shown += w->isVisible() ? 1 : 0;
        return shown;
    };
    const qsizetype held = holders();
    for (const char* search : {"item 0", "item 05", "item 0", "item 05"}) {
        list.searchBox()->setText(QString::fromLatin1(search));
        list.reload();
    }
    EXPECT_EQ(holders(), held);

    // A row the user may do nothing with gets no button, and back.
    list.canEdit = list.canDelete = false;
    list.setRowActions([](const Item& i) {
        return std::vector<ListRowAction<Item>>{{QStringLiteral("Edit"), 0, [id = i.id] { return id % 2 == 0; }, {}}};
    });
    list.searchBox()->setText(QStringLiteral("item"));
    list.reload();
    list.searchBox()->setText(QStringLiteral("item 2")); // 2, 12, 20, 21 where 1, 2, 3, 4 were
    list.reload();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(qobject_cast<QToolButton*>(widgetAt(row, 0)) != nullptr, list.rows()[size_t(row)].id % 2 == 0) << row;
}

TEST_F(ListShellTest, RowMenuLeavesOutWhatTheUserHasNoRightTo)
{
    auto list = open();
    auto texts = [&] {
        QStringList out;
        for (const auto& a : list->rowMenu(list->rows().front()))
            out << (a.isSeparator() ? QStringLiteral("|") : a.text);
        return out;
    };
    EXPECT_EQ(texts(), QStringList({"View", "|", "Edit", "|", "Delete"}));
    list->canDelete = false;
    EXPECT_EQ(texts(), QStringList({"View", "|", "Edit"}));
    list->canEdit = false;
    EXPECT_EQ(texts(), QStringList({"View"}));

    // The menu of the row's button is built when it opens, with the rights of that moment.
    QToolButton* actions = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QToolButton* b : list->table()->findChildren<QToolButton*>())
            if (b->text() == QLatin1String("Actions"))
                actions = b;
        return actions != nullptr;
    }));
    EXPECT_EQ(actions->menu(), nullptr) << "no menu is made before the button is pressed";
    QMenu* menu = listActionsMenu(actions);
    ASSERT_NE(menu, nullptr);
    list->canEdit = true;
    Q_EMIT menu->aboutToShow();
    QStringList shown;
    for (QAction* a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(shown, QStringList({"View", "|", "Edit"}));
    menu->actions().front()->trigger();
    EXPECT_GT(list->viewed, 0);
    // Delete is drawn red, by the theme's "danger" property.
    list->canDelete = true;
    Q_EMIT menu->aboutToShow();
    ASSERT_FALSE(menu->actions().isEmpty());
    auto* last = qobject_cast<QWidgetAction*>(menu->actions().back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), QStringLiteral("Delete"));
    ASSERT_NE(last->defaultWidget(), nullptr);
    EXPECT_TRUE(last->defaultWidget()->property("danger").toBool());
    EXPECT_FALSE(qobject_cast<QWidgetAction*>(menu->actions().front()));
}

TEST_F(ListShellTest, ArabicMirrorsTheShellAndTranslatesItsTexts)
{
    auto list = open();
    list->setLocale(l10n::interfaceLocale(u"ar"));
    list->setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->pagerLabel()->text(), QStringLiteral("عرض السجلات 1 إلى 50 من أصل 120"));
    EXPECT_NE(list->previousButton()->text(), "Previous");
    EXPECT_NE(list->titleLabel()->text(), "Customers");
    // The row buttons made before the change relabel too.
    for (QToolButton* b : list->table()->findChildren<QToolButton*>())
        EXPECT_NE(b->text(), "Actions");
    auto x = [&](QWidget* w) { return w->mapTo(list.get(), QPoint(w->width() / 2, 0)).x(); };
    // Previous sits right of next, the summary at the right edge, the title right of the search.
    EXPECT_GT(x(list->previousButton()), x(list->nextButton()));
    EXPECT_GT(x(list->pagerLabel()), x(list->previousButton()));
    EXPECT_GT(x(list->titleLabel()), x(list->searchBox()));
    EXPECT_GT(x(list->pageSizeBox()), x(list->searchBox()));
}

// A list held whole whose owner hands it its rows, or whose requester reads them.
class WholeList : public ListShell<Item>
{
public:
    explicit WholeList(ListPrefsKeys keys) : ListShell<Item>(QStringLiteral("Customers"), std::move(keys))
    {
        setColumns({listColumn<Item>(QStringLiteral("name"), QStringLiteral("Name"), 200, [](const Item& i) { return i.name; },
                                     QStringLiteral("name"))});
    }
    using ListShellBase::setReadAgainOnReturn;
};

// The user leaves the list's pane screen and comes back: while away it holds
// no row (nor its table), and on return it reads the same page, sort and
// search again; an answer that arrives while it is away is not kept either.
TEST_F(ListShellTest, ALeftScreenHoldsNoRowsAndReadsTheSameViewOnReturn)
{
    auto list = open();
    ASSERT_TRUE(nextLoad(*list, [&] { list->sortBy(QStringLiteral("amount")); }));
    list->searchBox()->setText(QStringLiteral("Item 0"));
    ASSERT_TRUE(nextLoad(*list, [&] { list->reload(); }));
    ASSERT_TRUE(nextLoad(*list, [&] { list->goToPage(2); }));
    const ListRequest shown = source_.requests.back();
    ASSERT_EQ(list->rows().size(), 49u);
    const size_t reads = source_.requests.size();

    pane_visit::leave(list.get());
    EXPECT_TRUE(pane_visit::isLeft(list->table()));
    EXPECT_TRUE(list->rowsLetGo());
    EXPECT_TRUE(list->rows().empty());
    EXPECT_EQ(list->table()->rows().size(), 0u);
    EXPECT_EQ(list->table()->model()->rowCount(), 0);
    EXPECT_EQ(source_.requests.size(), reads) << "nothing is read while away";

    ASSERT_TRUE(nextLoad(*list, [&] { pane_visit::enter(list.get()); }));
    EXPECT_FALSE(list->rowsLetGo());
    ASSERT_EQ(source_.requests.size(), reads + 1);
    const ListRequest again = source_.requests.back();
    EXPECT_EQ(again.page, shown.page);
    EXPECT_EQ(again.sortKey, shown.sortKey);
    EXPECT_EQ(again.ascending, shown.ascending);
    EXPECT_EQ(again.search, shown.search);
    EXPECT_EQ(list->rows().size(), 49u);
    EXPECT_EQ(list->page(), 2);
    EXPECT_EQ(list->searchBox()->text(), QStringLiteral("Item 0"));

    // A page asked for just before the user left comes after it.
    NotifierBase gate;
    bool answered = false;
    list->setPageSource([&](ListRequest r) -> QCoro::Task<ListPage<Item>> {
        co_await qCoro(&gate, &NotifierBase::changed);
        answered = true;
        co_return source_.answer(r);
    });
    list->reload();
    pane_visit::leave(list.get());
    QMetaObject::invokeMethod(&gate, [&gate] { Q_EMIT gate.changed(); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->rows().empty());
}

// Rows handed to a list are kept while away (it cannot read them again);
// a list whose requester reads them lets go of them, also of rows that
// arrive while it is away, and asks the requester again on return.
TEST_F(ListShellTest, WhatALeftListKeepsFollowsWhereItsRowsComeFrom)
{
    WholeList handed(keys_);
    handed.showAllRows(items(30));
    pane_visit::leave(&handed);
    EXPECT_EQ(handed.rows().size(), 30u);
    EXPECT_FALSE(handed.rowsLetGo());
    pane_visit::enter(&handed);

    WholeList read(keys_);
    int asked = 0;
    NotifierBase gate;
    bool held = false;
    read.setPageRequester([&](ListRequest) -> QCoro::Task<void> {
        ++asked;
        if (held)
            co_await qCoro(&gate, &NotifierBase::changed);
        read.showAllRows(items(30));
    });
    read.setReadAgainOnReturn(true);
    read.reload();
    ASSERT_TRUE(waitUntil([&] { return read.rows().size() == 30u; }));
    pane_visit::leave(&read);
    EXPECT_TRUE(read.rows().empty());
    const int loadsBefore = read.loads();
    pane_visit::enter(&read);
    ASSERT_TRUE(waitUntil([&] { return read.loads() > loadsBefore; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(read.rows().size(), 30u);

    held = true;
    read.reload(true);
    pane_visit::leave(&read);
    QMetaObject::invokeMethod(&gate, [&gate] { Q_EMIT gate.changed(); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return read.loads() >= 3; }));
    EXPECT_TRUE(waitUntil([&] { return read.rows().empty(); }));
    held = false;
    pane_visit::enter(&read);
    EXPECT_TRUE(waitUntil([&] { return read.rows().size() == 30u; }));
    EXPECT_EQ(asked, 4);
}

} // namespace

// The Actions button draws a picture of itself shared by every row: it must
// be what a tool button draws, over the row it sits on, in each state.
TEST(ListActionsButton, DrawsWhatAToolButtonDraws)
{
    const QString style = QStringLiteral("QToolButton { border: 1px solid #8a8886; border-radius: 4px; padding: 2px 8px; }"
                                         "QToolButton:hover { background: #e1dfdd; }");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const QString& sheet : {QString(), style}) {
            QWidget row;
            row.setLayoutDirection(direction);
            row.setStyleSheet(sheet);
            row.setAutoFillBackground(true);
            QPalette shade = row.palette();
            shade.setColor(QPalette::Window, QColor(0xF3, 0xF2, 0xF1));
            row.setPalette(shade);
            QWidget* made = listActionsButton({}, &row);
            auto* plain = new QToolButton(&row);
            plain->setText(qobject_cast<QToolButton*>(made)->text());
            plain->setPopupMode(QToolButton::InstantPopup);
            plain->setMenu(new QMenu(plain));
            qobject_cast<QToolButton*>(made)->setMenu(new QMenu(made));
            for (QWidget* b : {made, static_cast<QWidget*>(plain)})
                b->setGeometry(0, 0, 80, 26);
            row.resize(100, 40);
            for (const bool hovered : {false, true, false}) {
                for (QWidget* b : {made, static_cast<QWidget*>(plain)})
                    b->setAttribute(Qt::WA_UnderMouse, hovered);
                const QImage ours = made->grab().toImage().convertToFormat(QImage::Format_ARGB32);
                const QImage theirs = plain->grab().toImage().convertToFormat(QImage::Format_ARGB32);
                ASSERT_EQ(ours.size(), theirs.size());
                int worst = 0;
                for (int y = 0; y < ours.height(); ++y)
                    for (int x = 0; x < ours.width(); ++x) {
                        const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    }
                // Drawn over the row once more than the button itself: a blend rounds again.
                EXPECT_LE(worst, 4) << "direction " << int(direction) << ", style sheet " << !sheet.isEmpty()
                                    << ", hovered " << hovered;
            }
        }
    }
}
