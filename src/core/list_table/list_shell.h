#pragma once

// The shell of every paged back-office list: title and header buttons, a
// "Filters" card, the offline bar, the toolbar ("Show N entries", export,
// column chooser, density, search, refresh), the table with its loading,
// empty and error states, the row menu and the pager. It holds the page,
// sort and search, keeps the page size and the hidden columns between runs,
// and asks the screen's row source for a page whenever one of them changes.
//
// How a new list screen is written: derive from ListShell<Row> and give it
// four things in the constructor. (A sketch on a brand row: the brands' own
// list is a CatalogueList, below; the discount rules' list,
// features/discount_rules/views/discount_list_screen_desktop.h, is a
// ListShell in full.)
//
//   class BrandsScreenDesktop : public ListShell<Brand> {
//   public:
//       BrandsScreenDesktop(ProviderContainer& c, QWidget* parent = nullptr)
//           : ListShell<Brand>(QStringLiteral("Brands"),                       // title, also the export's
//                              {QStringLiteral("brands"), QStringLiteral("brands_hidden_cols")}, parent) // kept choices
//       {
//           // 1. Columns: key, title (an English phrase of the shared tables), width,
//           //    cell text, and the server's sort key when sortable. A column may add
//           //    its own cell widget, an export value (numbers for a spreadsheet) or
//           //    a footer (the page's sum).
//           setColumns({listColumn<Brand>("name", "Brand", 200, [](const Brand& b) { return b.name; }, QStringLiteral("name")),
//                       listColumn<Brand>("description", "Note", 260, [](const Brand& b) { return b.description; })});
//           // 2. Filters: a labelled field in the "Filters" card; a change calls restart().
//           addFilter(QStringLiteral("Status"), statusBox_);
//           // 3. Row source, one of three:
//           //    - setPageSource: a coroutine answering a ListRequest (page, per page,
//           //      sort, search, fresh) plus the screen's filters with one ListPage;
//           //    - setPageRequester + showState: the request goes to a notifier, whose
//           //      states (loading, page, error) the screen hands to showState;
//           //    - showAllRows: a list held whole (a local table), searched, sorted,
//           //      paged and exported here; refresh still calls the requester.
//           setPageSource([&c, this](ListRequest r) { return c.read(brandRepositoryProvider).page(r, status_); });
//           // 4. Actions: the row menu, each entry with the right it needs; an entry
//           //    whose `allowed` says no is left out, and so are the separators around it.
//           setRowActions([this](const Brand&) { return std::vector<ListRowAction<Brand>>{
//               {QStringLiteral("Edit"), glyphs::kEdit, [this] { return can("brand.update"); }, [this](const Brand& b) { edit(b); }},
//               ListRowAction<Brand>::separator(),
//               {QStringLiteral("Delete"), glyphs::kDelete, [this] { return can("brand.delete"); },
//                [this](const Brand& b) { remove(b); }, true}}; });
//           addHeaderWidget(addButton_);  // header buttons (add)
//           start();                      // the first page once the event loop runs
//       }
//   };
//
// A catalogue list of a local table (rights, add button, Edit and Delete, a
// form of text and choice fields) is declared whole instead: CatalogueList and
// CatalogueListScreen (core/catalogue), as the brands' list is; a list of a
// server-only resource is an OnlineList in an OnlineListScreen
// (core/online_resource). The README says which base a new list takes.
//
// A list that is one part of a page (a tab among others) is a LocalListTable
// (local_list_table.h): this shell without its title row, given its rows whole.
// ListPrefsKeys::defaultPageSize gives a list its own first page size.
//
// The export is every matching row read again page by page (setExportSource
// when it differs from the row source; it says so when it stops at the page
// limit); offline and error states, the pager and the column chooser need
// nothing from the screen. showNotice puts a message (no right to the list)
// in place of it.

#include "core/export/table_export_data.h"
#include "core/list_table/local_list_view.h"
#include "core/providers/task_scope.h"
#include "core/widgets/app_data_table.h"
#include "core/providers/async_value.h"
#include "core/utils/app_exception.h"
#include "core/widgets/app_data_table.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

class DensityToggle;
class ProviderContainer;
class ReadAgainOnReturn;
class ExportButtons;
class FlowLayout;
class PageSizeBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// What a list asks its row source for.
struct ListRequest {
    int page = 1;
    int perPage = 50; // rows of a page ("All" asks for 500)
    QString sortKey;
    bool ascending = false;
    QString search; // trimmed; empty for none
    bool fresh = false; // read past any cache
};

// One page as the row source answers it.
template <class Row>
struct ListPage {
    std::vector<Row> rows;
    int total = 0;
    int lastPage = 1;
    bool offline = false; // the saved copy on this computer, not the server's list
};

// One column of a list. Without `cell` the text is drawn; `exportValue`
// defaults to the text (none when empty); `footer` gives the total under the
// column from the rows on show.
template <class Row>
struct ListColumn {
    QString key = {};
    QString title = {};
    double width = 120;
    std::optional<QString> sortKey = {};
    bool numeric = false;
    bool money = false;
    std::function<QString(const Row&)> text;
    // What a list held whole sorts this column by when the shown text does
    // not sort (a date shown day first): e.g. the ISO form of the date.
    std::function<QString(const Row&)> sortText;
    // The same as a number, for a list held whole of thousands of rows: no
    // text is made per row to sort it (a date by its milliseconds).
    std::function<double(const Row&)> sortNumber;
    std::function<QWidget*(const Row&, QWidget*)> cell; // its own view (buttons, badges) in `parent`
    // Makes a widget of `cell` show another row; false when it cannot (it is
    // made again). Without it a search keystroke makes the cells again.
    std::function<bool(QWidget* made, const Row&)> rebind;
    // Or drawn by the table in the cell, no widget (AppTableColumn::paint).
    std::function<void(QPainter*, const QStyleOptionViewItem&, const Row&)> paint;
    // What the column's width is measured from when not `text` (AppTableColumn::widthText).
    std::function<QString(const Row&)> widthText;
    std::function<QVariant(const Row&)> exportValue;
    std::function<QString(const std::vector<Row>&)> footer;
    bool hideable = true; // listed in the column chooser
    // Not drawn in the table (its text is still searched, and exported
    // unless inExport says no): a value of the row that the list finds by.
    bool inTable = true;
    bool inExport = true;
};

// A time as text that sorts in time order (a column's sortText for a date
// shown day first). Taken from the instant, so no time zone is asked per row.
inline QString sortableTime(const QDateTime& at)
{
    if (!at.isValid())
        return {};
    // Offset so that times before 1970 still sort as text.
    return QString::number(at.toMSecsSinceEpoch() + 100000000000000000LL).rightJustified(18, QLatin1Char('0'));
}

// A column drawn from its text: listColumn<Brand>("name", "Brand", 200, text, sortKey).
template <class Row>
ListColumn<Row> listColumn(QString key, QString title, double width, std::function<QString(const Row&)> text,
                           std::optional<QString> sortKey = std::nullopt, bool numeric = false)
{
    ListColumn<Row> c;
    c.key = std::move(key);
    c.title = std::move(title);
    c.width = width;
    c.sortKey = std::move(sortKey);
    c.numeric = numeric;
    c.text = std::move(text);
    return c;
}

// One entry of a row's menu. An entry whose `allowed` is set and answers no
// is left out; a separator has no text.
template <class Row>
struct ListRowAction {
    QString text = {}; // an English phrase, shown in the user's language
    char16_t glyph = 0;
    std::function<bool()> allowed;
    std::function<void(const Row&)> run;
    bool danger = false; // drawn in red (delete)
    QColor color = {};

    static ListRowAction separator() { return {}; }
    bool isSeparator() const { return text.isEmpty(); }
};

// Where a list keeps its preferences between runs.
struct ListPrefsKeys {
    QString pageSize;      // TablePrefs::pageSize key
    QString hiddenColumns; // QSettings key of the hidden column keys
    int defaultPageSize = 0; // until the user chooses; 0 for the shared default
};

// How an export reads the row source again, page by page.
struct ListExportPolicy {
    int pageSize = 500;
    int maxPages = 40;
    bool shownRowsWhenOffline = false; // offline, the rows on show only
};

// What the untyped part of the shell knows of a column.
struct ListColumnShape {
    QString key;
    QString title;
    std::optional<QString> sortKey;
    bool numeric = false;
    bool hideable = true;
    bool inTable = true;
    bool inExport = true;
    bool exported = false; // it has a text or an export value
    bool sortText = false;
    bool sortNumber = false;
};

// What a list whose screen reads its rows shows before them, if anything:
// a notice in place of the list (no right to see it), its loading, or the
// failure to read them (ListShellBase::showBeforeRows).
struct ListBeforeRows {
    std::optional<QString> notice = {};
    bool loading = false;
    std::optional<QString> failure = {};
};

// One page of the row source as the untyped part holds it: its rows are a
// std::vector<Row> that only ListShell<Row> reads.
struct ListSourcePage {
    std::shared_ptr<void> rows;
    int total = 0;
    int lastPage = 1;
    bool offline = false;
};

// The untyped part of the shell. Use ListShell<Row>.
class ListShellBase : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAllRowsPageSize = 500;
    using PageRequester = std::function<QCoro::Task<void>(ListRequest)>;

    // State, for tests and the screens built on it.
    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    int total() const { return total_; }
    int perPage() const { return perPage_; }
    int rowsPerPage() const { return perPage_ == -1 ? kAllRowsPageSize : perPage_; }
    const QString& sortKey() const { return sortKey_; }
    bool sortAscending() const { return ascending_; }
    bool isLoading() const { return loading_; }
    bool isOffline() const { return offline_; }
    bool hasLoaded() const { return loads_ > 0; }
    int loads() const { return loads_; }
    // Reads of the row source still awaited, those whose page is dropped
    // because a newer one was asked for included.
    int readsInFlight() const { return readsInFlight_; }
    std::optional<QString> error() const { return error_; }
    QStringList hiddenColumns() const { return hidden_; }
    // "loading", "error", "empty", "rows", or "notice" while a notice stands in for the list.
    QString stateName() const;
    // The rows were let go of while the list's pane screen is away; they are
    // read again when it is on show.
    bool rowsLetGo() const { return rowsLetGo_; }

    // The request of the current view (or of one export page).
    ListRequest request(bool fresh = false, std::optional<int> page = std::nullopt,
                        std::optional<int> perPage = std::nullopt) const;

    // Reads the current page again; with `page` first moves there.
    void reload(bool fresh = false);
    // Once the next read has ended, selects the row `find` names among the
    // rows on show (its place, or -1 when it is not there) and scrolls to it,
    // reading on through the following pages, `pages` at most, until it is
    // found. A failed read ends the search.
    void revealAfterRead(std::function<int()> find, int pages = 20);
    // The place of the row last revealed, or -1.
    int revealedRow() const { return revealed_; }
    // Back to page 1 and read: the call of a filter that changed.
    void restart();
    void goToPage(int page);
    // The sort of a header click on the column sorted by `key`: again flips it.
    void sortBy(const QString& key);
    void setSort(const QString& key, bool ascending);
    // A page size as if chosen in the box (kept for the next run); back to page 1.
    void choosePageSize(int size);
    // A choice of the column chooser, kept for the next run.
    void setHiddenColumn(const QString& key, bool hidden);
    // These columns hidden in this view only (the kept choice stays as it was).
    void setHiddenColumns(QStringList keys);
    // A column left out whatever the user chose, hideable or not: one whose
    // every cell would be empty for this user (a choice they may not make).
    void setWithheldColumn(const QString& key, bool withheld);

    QLabel* titleLabel() const { return title_; }
    QLineEdit* searchBox() const { return search_; }
    PageSizeBox* pageSizeBox() const { return pageSize_; }
    QLabel* pagerLabel() const { return pagerText_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QList<QPushButton*> pageButtons() const;
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* filtersButton() const { return filtersToggle_; }
    QFrame* filtersPanel() const { return filterCard_; }
    QWidget* offlineBar() const { return offlineBar_; }
    ExportButtons* exportButtons() const { return exportButtons_; }
    DensityToggle* exportDensityToggle() const;
    QToolButton* columnsButton() const { return columns_; }
    QLabel* updatedLabel() const { return updated_; }
    // "2 / 5" beside the pager, shown when the screen asks for it.
    QLabel* pageCountLabel() const { return pageCount_; }
    QLabel* noticeLabel() const { return notice_; }
    AppDataTableWidget* tableWidget() const { return table_; }

    // A row source behind a notifier: the request goes out here, the pages
    // come back through ListShell<Row>::showState.
    void setPageRequester(PageRequester requester) { requester_ = std::move(requester); }
    void setExportPolicy(ListExportPolicy policy) { exportPolicy_ = policy; }
    // Of a list held whole: every row the search keeps, in the shown order.
    TableExportData heldRowsExport() const;

Q_SIGNALS:
    // A load ended (with a page or an error).
    void loaded();

protected:
    ListShellBase(QString title, ListPrefsKeys prefs, QWidget* parent);
    ~ListShellBase() override;

    void setTitle(const QString& phrase);
    // The title on show; by default the phrase in the user's language.
    virtual QString titleText() const;
    // Page size and hidden columns are read again from these keys.
    void setPrefsKeys(ListPrefsKeys prefs);
    void setSearchPlaceholder(const QString& phrase, int width = 240);
    // How long typing may pause before the search runs; 0 searches at each change.
    void setSearchDelay(int ms) { searchTimer_.setInterval(ms); }
    // A list inside a page of its own (a tab): no title row, margins, refresh or time of update.
    void setEmbedded();
    // Whether sorting by a new column starts ascending (else descending).
    void setNewSortAscending(bool ascending) { newSortAscending_ = ascending; }
    void setOfflineText(const QString& title, const QString& detail = {});
    void addHeaderWidget(QWidget* widget);
    // A filter field under its label; the filters card and its button appear
    // with the first one.
    QWidget* addFilter(const QString& label, QWidget* input);
    // The same with a label of the screen's own (a catalogue text), asked
    // again at each change of language.
    QWidget* addFilter(std::function<QString()> label, QWidget* input);
    void addFilterWidget(QWidget* widget);
    // The first page once the event loop runs.
    void start();
    // A message in place of the list (no right to see it, its rights could not
    // be read); clearNotice brings the list back.
    // Plain text unless the caller composed markup (its outside words escaped).
    void showNotice(const QString& text, Qt::TextFormat format = Qt::PlainText);
    void clearNotice();
    // Shows what stands before the rows (or takes it away); true when the
    // rows are to show.
    bool showBeforeRows(const ListBeforeRows& before);
    void setShowPageCount(bool show);
    // A list whose server pages hold a fixed number of rows: no page-size
    // choice is offered ("Show N entries" is hidden) and none is kept.
    void setFixedPageSize(int rows);

    // The list lets go of its rows while its pane screen is not on show and
    // reads them again when the user comes back, with the page, sort, search
    // and filters as they were: for a list whose row source reads them anew
    // (a page source does, so such a list does this by itself). Rows handed
    // to the list by its owner (a notifier's, a page's) are kept.
    void setReadAgainOnReturn(bool on) { readAgainOnReturn_ = on; }
    // The list reads again when the connection comes back while it shows a
    // failure or an offline copy (connectivity_service.h).
    void readAgainWhenConnectionReturns(ProviderContainer& container);

    // Filled by ListShell<Row>.
    void setTable(AppDataTableWidget* table);
    // Drops every row the typed part holds.
    virtual void letGoOfRows() = 0;
    virtual QCoro::Task<void> loadPage(ListRequest request);
    virtual QCoro::Task<TableExportData> buildExport();
    std::vector<std::pair<QString, QString>> chooserColumns() const; // key, title
    virtual void rebuildColumns() = 0;
    virtual int rowsOnPage() const = 0;
    // The rows on show made again (their cells in the language now in use).
    virtual void rebuildRows() {}

    // The columns as this part sees them, set with the typed ones; the
    // positions among them of the columns not hidden.
    void setColumnShapes(std::vector<ListColumnShape> shapes) { shapes_ = std::move(shapes); }
    std::vector<size_t> visibleColumnIndexes() const;
    // The export of `rows` rows: `cell` is a row's value in a column (its
    // position among all columns), asked for the exported columns on show.
    TableExportData exportOfRows(int rows, const std::function<QVariant(int row, size_t column)>& cell) const;

    // The typed row source: whether there is one (for the export, its own or
    // the list's), one page read from it, that page on show, the export of
    // the pages read, and of the rows on show.
    virtual bool hasSourcePages(bool forExport) const = 0;
    virtual QCoro::Task<ListSourcePage> readSourcePage(ListRequest request, bool forExport) = 0;
    virtual void showSourcePage(ListSourcePage page) = 0;
    virtual TableExportData sourcePagesExport(std::vector<ListSourcePage> pages) const = 0;
    virtual TableExportData shownRowsExport() const = 0;

    // A list held whole: ListShell<Row> keeps its rows and formats their
    // cells (`column` a position among all columns), this part searches,
    // sorts and pages them.
    void holdWhole(bool offline);
    void forgetHeldTexts() { held_ = {}; }
    virtual int heldRowCount() const = 0;
    virtual QString heldText(int row, size_t column) const = 0;
    virtual QString heldSortText(int row, size_t column) const = 0;
    virtual double heldSortNumber(int row, size_t column) const = 0;
    virtual QVariant heldExportCell(int row, size_t column) const = 0;
    virtual void showHeldRows(const std::vector<int>& rows, int total, int pageCount, bool offline) = 0;

    // The state changes the row source reports.
    void beginLoading();
    void finishWithPage(int total, int lastPage, bool offline);
    void finishWithError(const QString& message);
    void setCurrentPage(int page) { page_ = page; }
    quint64 generation() const { return generation_; }
    quint64 nextGeneration() { return ++generation_; }
    void noteReadStarted() { ++readsInFlight_; }
    void noteReadEnded() { --readsInFlight_; }
    const QString& exportTitle() const { return titlePhrase_; }

private:
    void build();
    void retranslate();
    void updatePager();
    void loadPrefs();
    void savePrefs() const;
    void fillChooser();
    LocalListView localView(const ListRequest& r) const;
    void showLocalPage(const ListRequest& r);
    void leaveScreen();
    void returnToScreen();
    void dropRows();
    void revealIfShown();

    std::vector<ListColumnShape> shapes_;
    PageRequester requester_;
    ListExportPolicy exportPolicy_;
    // The shown columns' texts of the rows held whole (row * columns +
    // column), the lines the search reads and the rows' ranks in the text
    // sort: made when first asked, kept until the rows, the columns or the
    // language change, so that a keystroke formats no row again.
    struct HeldTexts {
        QStringList keys; // the shown columns they are of
        std::vector<std::optional<QString>> cells;
        std::optional<LocalListSearchText> search;
        int rankedColumn = -1; // the shown column `ranks` sort by
        std::vector<int> ranks;
    };
    mutable HeldTexts held_;
    bool local_ = false;
    bool allOffline_ = false;
    bool readAgainOnReturn_ = false;
    bool rowsLetGo_ = false;

    QString titlePhrase_;
    ListPrefsKeys prefs_;
    quint64 generation_ = 0;
    int loads_ = 0;
    int readsInFlight_ = 0;
    int page_ = 1;
    int perPage_ = 50;
    int total_ = 0;
    int lastPage_ = 1;
    bool loading_ = false;
    bool offline_ = false;
    std::function<int()> reveal_;
    int revealPagesLeft_ = 0;
    int revealed_ = -1;
    bool started_ = false;
    ReadAgainOnReturn* readAgainOnReconnect_ = nullptr;
    std::optional<QString> error_;
    std::optional<QDateTime> updatedAt_;
    QString sortKey_;
    bool ascending_ = false;
    bool newSortAscending_ = false;
    QStringList hidden_;
    QStringList withheld_;
    QString searchPhrase_;
    QString offlineTitle_, offlineDetail_;
    QList<std::pair<QLabel*, QString>> filterLabels_;
    QList<std::pair<QLabel*, std::function<QString()>>> ownFilterLabels_;

    QTimer searchTimer_;
    QLabel* title_ = nullptr;
    QHBoxLayout* header_ = nullptr;
    QPushButton* filtersToggle_ = nullptr;
    QFrame* filterCard_ = nullptr;
    FlowLayout* filterFlow_ = nullptr;
    QWidget* offlineBar_ = nullptr;
    QLabel* offlineTitleLabel_ = nullptr;
    QLabel* offlineDetailLabel_ = nullptr;
    QLabel* showLabel_ = nullptr;
    QLabel* entriesLabel_ = nullptr;
    PageSizeBox* pageSize_ = nullptr;
    ExportButtons* exportButtons_ = nullptr;
    QToolButton* columns_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QLabel* updated_ = nullptr;
    QWidget* tableSlot_ = nullptr;
    AppDataTableWidget* table_ = nullptr;
    QLabel* pagerText_ = nullptr;
    QPushButton* previous_ = nullptr;
    QWidget* pageStrip_ = nullptr;
    QHBoxLayout* pageButtons_ = nullptr;
    // A page button and the "…" before it, shown when the page before is not next to it.
    struct PagerSlot {
        QLabel* gap = nullptr;
        QPushButton* button = nullptr;
    };
    std::vector<PagerSlot> pagerSlots_;
    // The pages the buttons offer and the current one: the buttons are made
    // again only when these change (not at every keystroke of a search).
    std::pair<QList<int>, int> shownPageButtons_;
    QPushButton* next_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QFrame* card_ = nullptr;
    QLabel* notice_ = nullptr;
    bool filtersOffered_ = false;

protected:
    // The page reads and row actions this list and the screens built on it
    // start and do not await; they end with it.
    TaskScope calls_;
};

// The Actions button of a row: its menu is built each time it opens, from
// `entries` at that moment (so with the rights of that moment).
struct ListMenuEntry {
    QString text;
    char16_t glyph = 0;
    QColor color;
    std::function<void()> run;
    // A destructive entry (delete), drawn red by the theme's "danger" property.
    bool danger = false;
};
QWidget* listActionsButton(std::function<std::vector<ListMenuEntry>()> entries, QWidget* parent);
// The button of listActionsButton made to offer `entries` instead (its menu,
// if made, is made again when pressed next); false for another widget.
bool rebindListActionsButton(QWidget* button, std::function<std::vector<ListMenuEntry>()> entries);

// The typed part: the rows, the columns' functions and the row source. What
// needs no Row (paging, search and sort of a list held whole, the states, the
// export's walk over the pages) is ListShellBase's, compiled once.
template <class Row>
class ListShell : public ListShellBase
{
public:
    using PageSource = std::function<QCoro::Task<ListPage<Row>>(ListRequest)>;
    using RowActions = std::function<std::vector<ListRowAction<Row>>(const Row&)>;
    using ExportPolicy = ListExportPolicy;

    ListShell(QString title, ListPrefsKeys prefs, QWidget* parent = nullptr)
        : ListShellBase(std::move(title), std::move(prefs), parent)
    {
        table_ = new AppDataTable<Row>(std::vector<typename AppDataTable<Row>::Column>{});
        table_->setOnRetry([this] { reload(true); });
        table_->setOnSort([this](const typename AppDataTable<Row>::Column& c) {
            if (c.sortKey)
                sortBy(*c.sortKey);
        });
        setTable(table_);
    }

    // The screen deriving from this is gone by now, and QWidget's destructor
    // still closes a top-level window: the table must not ask that screen's
    // cell texts or this part's footers while it does.
    ~ListShell() override
    {
        if (table_)
            table_->detachRows();
    }

    AppDataTable<Row>* table() const { return table_; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<ListColumn<Row>>& allColumns() const { return columns_; }
    std::vector<ListColumn<Row>> visibleColumns() const
    {
        std::vector<ListColumn<Row>> out;
        for (size_t i : visibleColumnIndexes())
            out.push_back(columns_[i]);
        return out;
    }

    void setColumns(std::vector<ListColumn<Row>> columns)
    {
        columns_ = std::move(columns);
        std::vector<ListColumnShape> shapes;
        shapes.reserve(columns_.size());
        for (const ListColumn<Row>& c : columns_)
            shapes.push_back({c.key, c.title, c.sortKey, c.numeric, c.hideable, c.inTable, c.inExport,
                              bool(c.text) || bool(c.exportValue), bool(c.sortText), bool(c.sortNumber)});
        setColumnShapes(std::move(shapes));
        rebuildColumns();
    }
    void setPageSource(PageSource source)
    {
        source_ = std::move(source);
        setReadAgainOnReturn(bool(source_));
    }
    void setExportSource(PageSource source) { exportSource_ = std::move(source); }
    void setRowActions(RowActions actions, double width = 120)
    {
        actions_ = std::move(actions);
        actionsWidth_ = width;
        rebuildColumns();
    }
    // "Total:" under the actions (or under the first column after them) and the columns' footers.
    void setFooterLabel(QString label, bool underActions = true)
    {
        footerLabel_ = std::move(label);
        footerUnderActions_ = underActions;
        rebuildColumns();
    }
    void setOnRowDoubleTap(std::function<void(const Row&)> fn) { table_->setOnRowDoubleTap(std::move(fn)); }

    // The entries of a row's menu that the user may use, in order.
    std::vector<ListRowAction<Row>> rowMenu(const Row& row) const
    {
        std::vector<ListRowAction<Row>> out;
        if (!actions_)
            return out;
        for (ListRowAction<Row>& a : actions_(row)) {
            if (a.isSeparator()) {
                if (!out.empty() && !out.back().isSeparator())
                    out.push_back(std::move(a));
                continue;
            }
            if (!a.allowed || a.allowed())
                out.push_back(std::move(a));
        }
        while (!out.empty() && out.back().isSeparator())
            out.pop_back();
        return out;
    }

    // A list the screen holds whole (a local table, a notifier's list):
    // searched, sorted and paged here over the column texts; the export holds
    // every row the search keeps. Refresh and retry still ask the row source.
    void showAllRows(std::vector<Row> rows, bool offline = false)
    {
        all_ = std::move(rows);
        holdWhole(offline);
    }

    // A state of the notifier behind the list: loading, a page or an error.
    void showState(const AsyncValue<ListPage<Row>>& state)
    {
        if (state.isLoading()) {
            beginLoading();
            return;
        }
        if (state.hasError()) {
            finishWithError(state.error());
            return;
        }
        showPage(state.value());
    }
    void rebuildRows() override
    {
        forgetHeldTexts(); // made in the language before
        if (!rows_.empty())
            table_->remakeRows();
    }
    void showPage(ListPage<Row> page)
    {
        rows_ = std::move(page.rows);
        table_->setRows(rows_);
        finishWithPage(page.total, page.lastPage, page.offline);
    }

    // Every matching row (all pages, read again) as the export holds it.
    QCoro::Task<TableExportData> exportData() { return buildExport(); }
    TableExportData exportDataOf(const std::vector<Row>& rows) const
    {
        return exportOfRows(int(rows.size()),
                            [this, &rows](int row, size_t column) { return exportCell(rows[size_t(row)], columns_[column]); });
    }

protected:
    int rowsOnPage() const override { return int(rows_.size()); }
    void letGoOfRows() override
    {
        std::vector<Row>().swap(rows_);
        std::vector<Row>().swap(all_);
        table_->setRows({});
    }

    void rebuildColumns() override
    {
        forgetHeldTexts();
        using Column = typename AppDataTable<Row>::Column;
        std::vector<Column> cols;
        if (actions_) {
            Column action;
            action.key = QStringLiteral("action");
            action.title = QStringLiteral("Action");
            action.width = actionsWidth_;
            action.cell = [this](const Row& row, QWidget* parent) { return actionCell(row, parent); };
            action.rebind = [this](QWidget* made, const Row& row) { return rebindActionCell(made, row); };
            cols.push_back(action);
        }
        const std::vector<ListColumn<Row>> shown = visibleColumns();
        bool footers = false;
        for (const ListColumn<Row>& lc : shown) {
            if (!lc.inTable)
                continue;
            Column c;
            c.key = lc.key;
            c.title = lc.title;
            c.width = lc.width;
            c.sortKey = lc.sortKey;
            c.numeric = lc.numeric;
            c.text = lc.text;
            c.cell = lc.cell;
            c.rebind = lc.rebind;
            c.paint = lc.paint;
            c.widthText = lc.widthText;
            cols.push_back(c);
            footers = footers || bool(lc.footer);
        }
        const size_t labelAt = actions_ && !footerUnderActions_ ? 1 : 0;
        const QString labelKey = labelAt < cols.size() ? cols[labelAt].key : QString();
        table_->setColumns(std::move(cols));
        table_->setSort(sortKey(), sortAscending());
        if (footers) {
            table_->setFooterText([this, shown, labelKey](const Column& c) -> std::optional<QString> {
                if (c.key == labelKey && !footerLabel_.isEmpty())
                    return footerLabel_;
                for (const ListColumn<Row>& lc : shown)
                    if (lc.key == c.key && lc.footer)
                        return lc.footer(rows_);
                return std::nullopt;
            });
        }
        table_->setRows(rows_);
    }

    bool hasSourcePages(bool forExport) const override { return bool(source_) || (forExport && bool(exportSource_)); }
    QCoro::Task<ListSourcePage> readSourcePage(ListRequest request, bool forExport) override
    {
        // A copy: the row source may be set again while this page is read.
        const PageSource source = forExport && exportSource_ ? exportSource_ : source_;
        ListPage<Row> page = co_await source(std::move(request));
        co_return ListSourcePage{std::make_shared<std::vector<Row>>(std::move(page.rows)), page.total, page.lastPage,
                                 page.offline};
    }
    void showSourcePage(ListSourcePage page) override
    {
        std::vector<Row>& rows = *static_cast<std::vector<Row>*>(page.rows.get());
        if constexpr (std::equality_comparable<Row>) {
            // A server that ignores the page asked for answers the rows of the
            // page on show again: the pager stays where the rows are, and ends there.
            if (this->page() > shownSourcePage_ && !rows.empty() && rows == rows_) {
                this->setCurrentPage(shownSourcePage_);
                showPage({std::move(rows), page.total, shownSourcePage_, page.offline});
                return;
            }
        }
        shownSourcePage_ = this->page();
        showPage({std::move(rows), page.total, page.lastPage, page.offline});
    }
    TableExportData sourcePagesExport(std::vector<ListSourcePage> pages) const override
    {
        std::vector<Row> all;
        for (ListSourcePage& page : pages) {
            auto& rows = *static_cast<std::vector<Row>*>(page.rows.get());
            std::move(rows.begin(), rows.end(), std::back_inserter(all));
        }
        return exportDataOf(all);
    }
    TableExportData shownRowsExport() const override { return exportDataOf(rows_); }

    int heldRowCount() const override { return int(all_.size()); }
    QString heldText(int row, size_t column) const override
    {
        const ListColumn<Row>& c = columns_[column];
        return c.text ? c.text(all_[size_t(row)]) : QString();
    }
    QString heldSortText(int row, size_t column) const override { return columns_[column].sortText(all_[size_t(row)]); }
    double heldSortNumber(int row, size_t column) const override { return columns_[column].sortNumber(all_[size_t(row)]); }
    QVariant heldExportCell(int row, size_t column) const override { return exportCell(all_[size_t(row)], columns_[column]); }
    void showHeldRows(const std::vector<int>& rows, int total, int pageCount, bool offline) override
    {
        std::vector<Row> page;
        page.reserve(rows.size());
        for (int i : rows)
            page.push_back(all_[size_t(i)]);
        showPage({std::move(page), total, pageCount, offline});
    }

private:
    static QVariant exportCell(const Row& row, const ListColumn<Row>& c)
    {
        if (c.exportValue)
            return c.exportValue(row);
        const QString text = c.text(row);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }

    bool offersActions(const Row& row) const
    {
        const std::vector<ListRowAction<Row>> now = rowMenu(row);
        return std::any_of(now.cbegin(), now.cend(), [](const ListRowAction<Row>& a) { return !a.isSeparator(); });
    }
    QWidget* actionCell(const Row& row, QWidget* parent)
    {
        // A row the user may do nothing with shows no button that opens nothing.
        if (!offersActions(row))
            return new QWidget(parent);
        return listActionsButton(menuEntries(row), parent);
    }
    bool rebindActionCell(QWidget* made, const Row& row)
    {
        if (!offersActions(row))
            return made->metaObject() == &QWidget::staticMetaObject;
        return rebindListActionsButton(made, menuEntries(row));
    }
    std::function<std::vector<ListMenuEntry>()> menuEntries(const Row& row)
    {
        return [this, row] {
            std::vector<ListMenuEntry> entries;
            for (const ListRowAction<Row>& a : rowMenu(row)) {
                if (a.isSeparator()) {
                    entries.push_back({});
                    continue;
                }
                const auto run = a.run;
                entries.push_back({a.text, a.glyph, a.danger ? QColor(0xDD, 0x4B, 0x39) : a.color,
                                   [run, row] {
                                       if (run)
                                           run(row);
                                   },
                                   a.danger});
            }
            return entries;
        };
    }

    AppDataTable<Row>* table_ = nullptr;
    std::vector<ListColumn<Row>> columns_;
    std::vector<Row> rows_;
    PageSource source_;
    int shownSourcePage_ = 1; // the page whose rows the source answered last
    PageSource exportSource_;
    RowActions actions_;
    double actionsWidth_ = 120;
    QString footerLabel_;
    bool footerUnderActions_ = true;
    std::vector<Row> all_;
};
