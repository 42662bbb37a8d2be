/*
 * Shows one kind of sales list (all sales, POS, drafts, quotations or shipments) as a filtered,
 * sorted, paged table, and runs the row actions and exports on it. Filters, sorting, paging and
 * page size change member fields and then call fetch(), which turns those fields into a request
 * through query(), stores the answer in rows_ and redraws the table and the pager. Row actions are
 * coroutines: they wait for a dialog, a hook or a server call, check that the screen still exists,
 * and reload when something changed. Exports walk the same query page by page, apart from what is
 * on screen. Column keys tie it together: the same string picks the value, the cell widget, the
 * hidden state and the exported column.
 */
#include "features/sells_workflow/views/desktop/sales_list_screen_desktop.h"

#include "core/export/widgets/table_export.h"
#include "core/l10n/tr.h"
#include "core/export/widgets/workflow_notices.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/density_toggle.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/views/desktop/create_sell_return_screen_desktop.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "features/sells_workflow/views/desktop/add_payment_dialog.h"
#include "features/sells_workflow/views/desktop/edit_shipping_dialog.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/views/desktop/sell_details_screen_desktop.h"
#include "features/sells_workflow/views/desktop/status_badge.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Private-use code points: they show as icons only in a font that assigns them, so they go through
// WidgetIcons::glyph or a StatusBadge and not into label text.
constexpr char16_t kColumnsGlyph = 0xe8ec;
constexpr char16_t kViewGlyph = 0xe8f4;
constexpr char16_t kPrintGlyph = 0xe8ad;
constexpr char16_t kCopyGlyph = 0xe14d;
constexpr char16_t kPaymentGlyph = 0xe227;
constexpr char16_t kShippingGlyph = 0xe558;
constexpr char16_t kReturnGlyph = 0xe31b;
constexpr char16_t kDocumentGlyph = 0xe873;

// Cuts the first "Exception: " (11 characters) out of an error text and keeps the rest, so
// "Exception: No connection" is shown as "No connection". A text without it comes back unchanged.
QString stripException(QString text)
{
    const int at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

// Pairs of key and English label, in menu order. The keys are what datePreset_ holds and what
// dateRange() compares, so a new preset needs a branch there too; a key without one, such as
// "all", puts no date limit on the query.
const QList<std::pair<QString, QString>>& datePresets()
{
    static const QList<std::pair<QString, QString>> presets{
        {"all", "All time"}, {"today", "Today"}, {"yesterday", "Yesterday"}, {"last_7_days", "Last 7 Days"},
        {"last_30_days", "Last 30 Days"}, {"this_month", "This Month"}, {"last_month", "Last Month"},
        {"this_year", "This Year"}, {"custom", "Custom range"}};
    return presets;
}

// The page title in the user's language; salesListKindTitle stays the
// English name that exports and logs use.
QString kindTitle(const S& s, SalesListKind kind)
{
    // Each kind returns from its own case; the line after the switch is the fallback for a value
    // outside the listed ones and gives the English title.
    switch (kind) {
    case SalesListKind::allSales: return s.sellMenu_allSales();
    case SalesListKind::pos: return s.sellMenu_pos();
    case SalesListKind::drafts: return s.drafts_title();
    case SalesListKind::quotations: return s.quotations_title();
    case SalesListKind::shipments: return s.sellMenu_shipments();
    }
    return salesListKindTitle(kind);
}

// The icon of a menu entry. Separators leave the switch and would get the info icon, but
// actionCell draws them before it asks for a glyph.
char16_t glyphOf(SaleMenuEntry::Action a)
{
    using A = SaleMenuEntry::Action;
    switch (a) {
    case A::view: case A::viewPayments: return kViewGlyph;
    case A::edit: return glyphs::kEdit;
    case A::deleteSale: return glyphs::kDelete;
    case A::editShipping: return kShippingGlyph;
    case A::print: return kPrintGlyph;
    case A::copyUrl: case A::copyQuotation: return kCopyGlyph;
    case A::addPayment: return kPaymentGlyph;
    case A::sellReturn: return kReturnGlyph;
    case A::convertToProforma: return kDocumentGlyph;
    case A::separator: break;
    }
    return glyphs::kInfo;
}

// The "Customer" field of the filters: local customers found by text, 150 ms after typing.
class CustomerFilterBox : public QLineEdit
{
public:
    CustomerFilterBox(ProviderContainer& container, std::optional<Contact> selected, std::function<void(std::optional<Contact>)> onChoice,
                      QWidget* parent)
        : QLineEdit(parent), container_(container), selected_(std::move(selected)), onChoice_(std::move(onChoice))
    {
        setPlaceholderText(l10n::tr(parent, QStringLiteral("All")));
        setClearButtonEnabled(true);
        // Set before the signals below are connected, so showing an initial customer does not
        // report a choice.
        setText(selected_ ? selected_->displayName() : QString());
        model_ = new QStringListModel(this);
        auto* completer = new QCompleter(model_, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // The suggestions were already matched by the search, so the popup shows them all.
        // Unfiltered rows also keep the order of the model, which lets the activated row index
        // suggestions_ directly.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        setCompleter(completer);
        // Single shot and restarted by each edit, so a search starts only after 150 ms without
        // typing and not for every letter.
        timer_.setSingleShot(true);
        timer_.setInterval(150);
        connect(&timer_, &QTimer::timeout, this, [this] { search(); });
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            timer_.start();
            if (text.isEmpty() && selected_) {
                // selected_ is reset before the callback. An edit that empties the box reaches
                // both this handler and the textChanged one below, and whichever comes second
                // finds no selection and stays silent, so the screen reloads once.
                selected_.reset();
                onChoice_(std::nullopt);
            }
        });
        // The clear button empties the text without an edit signal.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.isEmpty() && selected_) {
                selected_.reset();
                onChoice_(std::nullopt);
            }
        });
        connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
            const int row = index.row();
            // The popup may still show rows of an earlier answer when suggestions_ has been
            // replaced by a shorter list, so the row is checked before it is used.
            if (row < 0 || row >= suggestions_.size())
                return;
            selected_ = suggestions_.at(row);
            setText(selected_->displayName());
            onChoice_(selected_);
        });
    }

private:
    void search()
    {
        const CustomerSearchParams params{0, text().trimmed()};
        container_.listen<ContactListNotifier>(customerSearchProvider(params), this, [this](ContactListNotifier& n) {
            const auto* list = n.state().valueOrNull();
            if (!list)
                return; // a failed search leaves the suggestions as they were
            // suggestions_ and the label list are filled in the same order and must stay parallel,
            // because a picked row number is looked up in suggestions_. Labels carry the mobile
            // number, when there is one, to tell apart customers of the same name.
            suggestions_ = *list;
            QStringList labels;
            for (const Contact& c : suggestions_) {
                const QString mobile = c.mobileText();
                labels << (mobile.isEmpty() ? c.displayName() : c.displayName() + QStringLiteral(" - ") + mobile);
            }
            model_->setStringList(labels);
            // An answer that arrives after the focus has moved on updates the model but opens no
            // popup over the field the user is now in.
            if (hasFocus() && !labels.isEmpty())
                completer()->complete();
        }, true);
    }

    ProviderContainer& container_;
    std::optional<Contact> selected_;
    std::function<void(std::optional<Contact>)> onChoice_;
    QList<Contact> suggestions_;
    QStringListModel* model_ = nullptr;
    QTimer timer_;
};

} // namespace

// One set of hooks for the whole process, created on first use and handed out by reference so that
// other code can fill it. A hook may be empty: edit() then does nothing and print() shows an
// error. fillOptions() copies whether openSaleInPos is set into the menu context, so a hook set
// later counts for the menus from the next fill on.
SalesListHooks& salesListHooks()
{
    static SalesListHooks hooks;
    return hooks;
}

// The order matters. The page size and the hidden columns are read first because build() creates
// the page size box and the table from them, and build() comes before the listeners because
// fillOptions() and rebuildTable() work on the widgets it creates.
SalesListScreenDesktop::SalesListScreenDesktop(ProviderContainer& container, SalesListKind kind, QWidget* parent)
    : QWidget(parent), container_(container), kind_(kind)
{
    perPage_ = TablePrefs::pageSize(pageSizeKey());
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(400);
    connect(&searchTimer_, &QTimer::timeout, this, [this] {
        // A new search text gives a different result list, so the old page number may not exist in
        // it.
        page_ = 1;
        fetch();
    });
    loadPrefs();
    build();
    container_.listen<SalesPermissionsNotifier>(salesPermissionsProvider, this, [this](SalesPermissionsNotifier& n) {
        permissions_ = n.currentOrNone();
        rebuildTable();
    }, true);
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) { fillOptions(); }, true);
    container_.listen<SalesListOptionsNotifier>(salesListOptionsProvider, this, [this](SalesListOptionsNotifier&) { fillOptions(); }, true);
    // The first load waits for the event loop, so the constructor returns first and the creator
    // can still connect to loaded() or call setKind(). If setKind() loads before this fires, the
    // generation count in fetch() keeps only the newest answer.
    QTimer::singleShot(0, this, [this] { fetch(); });
}

SalesListScreenDesktop::~SalesListScreenDesktop() = default;

QString SalesListScreenDesktop::pageSizeKey() const { return QStringLiteral("sales_") + salesListKindName(kind_); }
QString SalesListScreenDesktop::prefsKey() const { return QStringLiteral("sales_list_hidden_cols_") + salesListKindName(kind_); }

void SalesListScreenDesktop::loadPrefs()
{
    // Without a stored entry hidden_ keeps the value it already has.
    const QVariant stored = QSettings().value(prefsKey());
    if (stored.isValid())
        hidden_ = stored.toStringList();
}

void SalesListScreenDesktop::savePrefs() const { QSettings().setValue(prefsKey(), hidden_); }

// Each column gives key, English title, width, sort key, numeric and money, in that order. The
// sort key is the name sent to the server as sort_by, and nullopt makes the column unsortable. The
// key is what value(), cellOf() and the hidden list work with, so a new column needs a branch in
// value() or it stays blank. Inside this function S means an optional text and hides the
// translation class of that name.
std::vector<SalesListScreenDesktop::Column> SalesListScreenDesktop::allColumns(SalesListKind kind)
{
    using S = std::optional<QString>;
    // Drafts and quotations have no payment or shipping columns, and "invoice_no" is titled
    // "Reference No" for them while the key stays the same, so the cell code serves both sets.
    if (isDraftKind(kind))
        return {{"action", "Action", 120, std::nullopt, false, false},
                {"date", "Date", 140, S("transaction_date"), false, false},
                {"invoice_no", "Reference No", 170, S("invoice_no"), false, false},
                {"customer", "Customer name", 220, S("customer"), false, false},
                {"mobile", "Contact Number", 130, S("mobile"), false, false},
                {"location", "Location", 150, S("location"), false, false},
                {"total_items", "Total Items", 95, S("total_items"), true, false},
                {"total_quantity", "Total Quantity", 110, std::nullopt, true, false},
                {"final_total", "Total amount", 125, S("final_total"), true, true},
                {"added_by", "Added By", 150, S("added_by"), false, false}};
    return {{"action", "Action", 250, std::nullopt, false, false},
            {"date", "Date", 140, S("transaction_date"), false, false},
            {"invoice_no", "Invoice No.", 180, S("invoice_no"), false, false},
            {"customer", "Customer name", 210, S("customer"), false, false},
            {"mobile", "Contact Number", 130, S("mobile"), false, false},
            {"location", "Location", 140, S("location"), false, false},
            {"payment_status", "Payment Status", 140, S("payment_status"), false, false},
            {"payment_method", "Payment Method", 130, std::nullopt, false, false},
            {"final_total", "Total amount", 125, S("final_total"), true, true},
            {"total_paid", "Total paid", 125, S("total_paid"), true, true},
            {"sell_due", "Sell Due", 120, std::nullopt, true, true},
            {"sell_return_due", "Sell Return Due", 125, std::nullopt, true, true},
            {"total_due_net", "Total Amount Due", 135, std::nullopt, true, true},
            {"shipping_status", "Shipping Status", 125, S("shipping_status"), false, false},
            {"total_items", "Total Items", 90, S("total_items"), true, false},
            {"added_by", "Added By", 140, S("added_by"), false, false},
            {"sell_note", "Sell note", 180, std::nullopt, false, false},
            {"staff_note", "Staff note", 180, std::nullopt, false, false},
            {"shipping_details", "Shipping Details", 180, std::nullopt, false, false}};
}

// The columns to draw and export, in the order of allColumns(). The action column is let through
// even if the hidden list names it, as the row menu would otherwise be out of reach.
std::vector<SalesListScreenDesktop::Column> SalesListScreenDesktop::visibleColumns() const
{
    std::vector<Column> out;
    for (const Column& c : allColumns(kind_))
        if (c.key == QLatin1String("action") || !hidden_.contains(c.key))
            out.push_back(c);
    return out;
}

QVariant SalesListScreenDesktop::value(const Column& c, const SaleListRow& row) const
{
    auto opt = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
    const QString& k = c.key;
    if (k == QLatin1String("date")) {
        if (const auto d = row.date())
            return d->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        // A date that cannot be read is shown as the text that came with the row instead of
        // leaving the cell blank.
        return opt(row.transactionDate());
    }
    if (k == QLatin1String("invoice_no")) return row.invoiceNo();
    if (k == QLatin1String("customer")) return row.customer();
    if (k == QLatin1String("mobile")) return opt(row.mobile());
    if (k == QLatin1String("location")) return opt(row.location());
    if (k == QLatin1String("payment_status")) return titleCase(row.paymentStatus());
    if (k == QLatin1String("payment_method")) return opt(row.paymentMethod());
    if (k == QLatin1String("final_total")) return row.finalTotal();
    if (k == QLatin1String("total_paid")) return row.totalPaid();
    if (k == QLatin1String("sell_due")) return row.sellDue();
    if (k == QLatin1String("total_due_net")) return row.totalDueNet();
    if (k == QLatin1String("total_items")) return row.totalItems();
    if (k == QLatin1String("total_quantity")) return row.totalQuantity();
    // Blank when the sale has no return, so that a 0 in this column means a return exists and
    // nothing is owed for it.
    if (k == QLatin1String("sell_return_due")) return row.returnExists() ? QVariant(row.sellReturnDue()) : QVariant();
    if (k == QLatin1String("shipping_status")) return row.shippingStatus() ? QVariant(titleCase(*row.shippingStatus())) : QVariant();
    if (k == QLatin1String("added_by")) return opt(row.addedBy());
    if (k == QLatin1String("sell_note")) return opt(row.sellNote());
    if (k == QLatin1String("staff_note")) return opt(row.staffNote());
    if (k == QLatin1String("shipping_details")) return opt(row.shippingDetails());
    return {};
}

// Turns a raw value into cell text. Doubles get the business money format in money columns and a
// quantity format with C locale separators elsewhere; other types are converted as they are. The
// money format is read from the container at each call, so a redraw picks up a changed one.
QString SalesListScreenDesktop::display(const Column& c, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (c.money)
            return salesMoneyFormat(container_).format(d);
        return Formatters::formatQuantityText(d, QLocale::c());
    }
    return v.toString();
}

// First and last day of the chosen preset as yyyy-MM-dd, both included. No value means no date
// limit: that is the result for "all", and for "custom" as long as one of the two dates is not
// set.
std::optional<std::pair<QString, QString>> SalesListScreenDesktop::dateRange(const QDate& today) const
{
    auto text = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const QString& p = datePreset_;
    if (p == QLatin1String("today")) return std::pair{text(today), text(today)};
    if (p == QLatin1String("yesterday")) return std::pair{text(today.addDays(-1)), text(today.addDays(-1))};
    // Today counts as one of the seven days, hence 6 back and not 7: on 2025-03-10 the range is
    // 2025-03-04 to 2025-03-10. The 30 day preset goes back 29 for the same reason.
    if (p == QLatin1String("last_7_days")) return std::pair{text(today.addDays(-6)), text(today)};
    if (p == QLatin1String("last_30_days")) return std::pair{text(today.addDays(-29)), text(today)};
    if (p == QLatin1String("this_month")) return std::pair{text(QDate(today.year(), today.month(), 1)), text(today)};
    if (p == QLatin1String("last_month")) {
        // Going back from the first of the month avoids month lengths and crosses the year by
        // itself. On 2024-03-15 first is 2024-02-01, and one month on less one day gives
        // 2024-02-29; in January 2025 first is 2024-12-01.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return std::pair{text(first), text(first.addMonths(1).addDays(-1))};
    }
    if (p == QLatin1String("this_year")) return std::pair{text(QDate(today.year(), 1, 1)), text(today)};
    if (p == QLatin1String("custom") && customFrom_ && customTo_) return std::pair{text(*customFrom_), text(*customTo_)};
    return std::nullopt;
}

// Builds the request from the current fields. fetch() uses the page and size on screen, while
// exportRows() passes its own and so gets the same filters and sorting without moving the visible
// page. A filter that is not set is left out of the object instead of being sent empty.
QJsonObject SalesListScreenDesktop::query(bool fresh, std::optional<int> page, std::optional<int> perPage) const
{
    QJsonObject q;
    q.insert(QStringLiteral("list"), salesListKindList(kind_));
    q.insert(QStringLiteral("page"), page.value_or(page_));
    q.insert(QStringLiteral("per_page"), perPage.value_or(rowsPerPage()));
    q.insert(QStringLiteral("sort_by"), sortKey_);
    q.insert(QStringLiteral("sort_dir"), ascending_ ? QStringLiteral("asc") : QStringLiteral("desc"));
    const QString search = search_ ? search_->text().trimmed() : QString();
    if (!search.isEmpty())
        q.insert(QStringLiteral("search"), search);
    if (kind_ == SalesListKind::shipments)
        q.insert(QStringLiteral("only_shipments"), QStringLiteral("true"));
    if (location_)
        q.insert(QStringLiteral("location_id"), *location_);
    if (customer_)
        q.insert(QStringLiteral("customer_id"), customer_->id);
    // The payment and shipping filters are not shown for drafts and quotations, and do not filter them.
    if (!isDraftKind(kind_)) {
        if (paymentStatus_)
            q.insert(QStringLiteral("payment_status"), *paymentStatus_);
        if (paymentMethod_)
            q.insert(QStringLiteral("payment_method"), *paymentMethod_);
        if (shippingStatus_)
            q.insert(QStringLiteral("shipping_status"), *shippingStatus_);
    }
    if (addedBy_)
        q.insert(QStringLiteral("created_by"), *addedBy_);
    if (const auto range = dateRange()) {
        q.insert(QStringLiteral("start_date"), range->first);
        q.insert(QStringLiteral("end_date"), range->second);
    }
    // Left out entirely when not asked for, instead of being sent as 0. The Refresh button, the
    // table's retry and the reloads after a saved change ask for it.
    if (fresh)
        q.insert(QStringLiteral("fresh"), 1);
    return q;
}

// Switches the same widget to another kind of list. kind_ changes first because the page size key,
// the title and the columns all depend on it. The old rows are dropped so that they are not drawn
// under the new columns while the answer is on its way, and an answer still pending for the old
// kind is discarded by the fetch() at the end.
void SalesListScreenDesktop::setKind(SalesListKind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    rows_.clear();
    page_ = 1;
    perPage_ = TablePrefs::pageSize(pageSizeKey());
    if (pageSize_)
        pageSize_->setValue(perPage_);
    if (title_)
        bidi::setText(title_, kindTitle(S::of(this), kind_));
    // Hiding these does not reset their values: the payment and shipping choices stay in the
    // fields, query() skips them for drafts and quotations, and they count again when a sales list
    // comes back.
    for (QWidget* w : saleOnlyFilters_)
        w->setVisible(!isDraftKind(kind_));
    rebuildTable();
    fetch();
}

// Loads the page that the current fields describe. QCoro tasks start at once and run on without
// being awaited, which is why callers use this as a plain statement. The widgets from build() must
// exist. Whether it succeeds or fails, the newest call raises loads_ and emits loaded(); a call
// that was overtaken does neither.
QCoro::Task<void> SalesListScreenDesktop::fetch(bool fresh)
{
    // Each call takes its own number. If call 4 is still waiting when call 5 starts, the answer to
    // 4 finds generation_ at 5 and is dropped, so a slow old answer cannot overwrite a newer one,
    // whatever order they arrive in.
    const quint64 generation = ++generation_;
    QPointer<SalesListScreenDesktop> self(this);
    loading_ = true;
    error_.reset();
    table_->setLoading(true);
    table_->setError(std::nullopt);
    refresh_->setEnabled(false);
    // Taken before the wait, so the request matches the fields at the time of the call; a later
    // change starts a call of its own.
    const QJsonObject q = query(fresh);
    WorkflowGateway& gateway = container_.read(workflowGatewayProvider);
    std::optional<QJsonObject> answer;
    QString failure;
    try {
        answer = co_await gateway.getSellsList(q);
    } catch (const std::exception& e) {
        failure = stripException(QString::fromUtf8(e.what()));
    }
    // self is tested first, because generation_ is a member and must not be read once the screen
    // is gone. An overtaken call also leaves the loading state alone: the newer call has set it
    // and will clear it.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    table_->setLoading(false);
    refresh_->setEnabled(true);
    if (!answer) {
        // The rows and the page totals of the last good answer stay in their fields; only the
        // table is told to show the error.
        error_ = failure;
        table_->setError(error_);
        ++loads_;
        Q_EMIT loaded();
        co_return;
    }
    rows_.clear();
    for (const QJsonValue& v : answer->value(QStringLiteral("data")).toArray())
        rows_.emplace_back(v.toObject());
    const QJsonObject meta = answer->value(QStringLiteral("meta")).toObject();
    // Without a total in the answer the rows of this page are taken as the whole list; a total
    // that is there but unreadable counts as 0.
    total_ = meta.contains(QStringLiteral("total")) ? int(SaleListRow::toInt(meta.value(QStringLiteral("total"))).value_or(0))
                                                    : int(rows_.size());
    // At least 1, so page 1 exists even for an empty list; updatePager() and goToPage() rely on
    // it.
    lastPage_ = meta.contains(QStringLiteral("last_page"))
                    ? std::max(1, int(SaleListRow::toInt(meta.value(QStringLiteral("last_page"))).value_or(1)))
                    : 1;
    offline_ = answer->value(QStringLiteral("offline")).toBool(false);
    updatedAt_ = QDateTime::currentDateTime();
    offlineBar_->setVisible(offline_);
    updated_->setText(l10n::tr(this, QStringLiteral("Updated")) + QLatin1Char(' ') + updatedAt_->toString(QStringLiteral("HH:mm:ss")));
    // The table and pager are up to date before loaded() goes out, so a receiver sees the new
    // state.
    rebuildTable();
    updatePager();
    ++loads_;
    Q_EMIT loaded();
}

// Creates every widget once; later changes go through rebuildTable(), updatePager() and
// fillOptions(). The filter card must be built before the toggle button is connected to it, and
// the table and pager widgets before the two calls at the end, which draw the empty state until
// the first answer.
void SalesListScreenDesktop::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    title_ = new QLabel(this);
    bidi::setText(title_, kindTitle(S::of(this), kind_));
    title_->setProperty("role", "title");
    header->addWidget(title_, 1);
    filtersToggle_ = new QPushButton(WidgetIcons::glyph(glyphs::kFilter), l10n::tr(this, QStringLiteral("Filters")), this);
    filtersToggle_->setCheckable(true);
    header->addWidget(filtersToggle_);
    column->addLayout(header);

    buildFilters();
    column->addWidget(filterCard_);
    connect(filtersToggle_, &QPushButton::toggled, filterCard_, &QWidget::setVisible);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("salesOfflineBar"));
    bar->setStyleSheet(QStringLiteral("#salesOfflineBar { background: rgba(255, 185, 0, 0.18); border: 1px solid "
                                      "rgba(255, 185, 0, 0.55); border-radius: 4px; }"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* barIcon = new QLabel(bar);
    barIcon->setPixmap(WidgetIcons::glyph(glyphs::kWarning, QColor(0x9D, 0x5D, 0x00)).pixmap(18, 18));
    barRow->addWidget(barIcon);
    auto* barTitle = new QLabel(l10n::tr(this, QStringLiteral("Offline: showing the copy saved on this computer.")), bar);
    QFont bold = barTitle->font();
    bold.setBold(true);
    barTitle->setFont(bold);
    barRow->addWidget(barTitle);
    barRow->addWidget(new QLabel(l10n::tr(this, QStringLiteral("Changes are sent automatically when the internet is back.")), bar), 1);
    bar->hide();
    offlineBar_ = bar;
    column->addWidget(bar);

    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(12, 12, 12, 12);
    // The toolbar wraps on a narrow window instead of widening the page.
    auto* toolbar = new FlowLayout(nullptr, 6, 6);
    toolbar->addWidget(new QLabel(l10n::tr(this, QStringLiteral("Show")), card));
    pageSize_ = new PageSizeBox(perPage_, card);
    toolbar->addWidget(pageSize_);
    toolbar->addWidget(new QLabel(l10n::tr(this, QStringLiteral("entries")), card));
    auto exportButton = [&](const QString& label, const QString& format, char16_t glyph) {
        auto* b = new QPushButton(WidgetIcons::glyph(glyph), label, card);
        // The object name, such as "export_csv", is how exportButton() finds the button again.
        b->setObjectName(QStringLiteral("export_") + format);
        connect(b, &QPushButton::clicked, this, [this, format] { exportAs(format); });
        exportButtons_ << b;
        toolbar->addWidget(b);
    };
    exportButton(l10n::tr(this, QStringLiteral("CSV")), QStringLiteral("csv"), kDocumentGlyph);
    exportButton(l10n::tr(this, QStringLiteral("Excel")), QStringLiteral("excel"), kDocumentGlyph);
    exportButton(l10n::tr(this, QStringLiteral("Print")), QStringLiteral("print"), kPrintGlyph);
    columns_ = new QToolButton(card);
    columns_->setText(l10n::tr(this, QStringLiteral("Columns")));
    columns_->setIcon(WidgetIcons::glyph(kColumnsGlyph));
    columns_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    columns_->setPopupMode(QToolButton::InstantPopup);
    auto* columnsMenu = new QMenu(columns_);
    // Filled again at each opening, so it follows the current kind and hidden columns. The action
    // column is not offered, as it cannot be hidden.
    connect(columnsMenu, &QMenu::aboutToShow, this, [this, columnsMenu] {
        columnsMenu->clear();
        for (const Column& c : allColumns(kind_)) {
            if (c.key == QLatin1String("action"))
                continue;
            QAction* a = columnsMenu->addAction(l10n::tr(this, c.title));
            a->setCheckable(true);
            // Set before the toggled signal is connected. The other way round, opening the menu
            // would count as the user switching columns and would save the settings.
            a->setChecked(!hidden_.contains(c.key));
            // Copied for the handler, because c belongs to a temporary list that is gone when the
            // loop ends.
            const QString key = c.key;
            connect(a, &QAction::toggled, this, [this, key](bool shown) { setHiddenColumn(key, !shown); });
        }
    });
    columns_->setMenu(columnsMenu);
    toolbar->addWidget(columns_);
    exportButton(QStringLiteral("PDF"), QStringLiteral("pdf"), kDocumentGlyph);
    toolbar->addWidget(new DensityToggle(card));
    exportRing_ = new ProgressRing(card);
    exportRing_->setFixedSize(18, 18);
    exportRing_->hide();
    toolbar->addWidget(exportRing_);
    toolbar->addStretch();
    search_ = new QLineEdit(card);
    search_->setFixedWidth(240);
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch), QLineEdit::LeadingPosition);
    bidi::setPlaceholder(search_, l10n::tr(this, QStringLiteral("Search invoice, customer, phone...")));
    search_->setClearButtonEnabled(true);
    toolbar->addWidget(search_);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), l10n::tr(this, QStringLiteral("Refresh")), card);
    toolbar->addWidget(refresh_);
    updated_ = new QLabel(card);
    updated_->setProperty("role", "caption");
    toolbar->addWidget(updated_);
    cardColumn->addLayout(toolbar);

    table_ = new AppDataTable<SaleListRow>({}, card);
    table_->setEmptyText(QStringLiteral("No data available in table"));
    table_->setOnRetry([this] { fetch(true); });
    // The table reports its own column type, so the matching entry is looked up by key to get at
    // the sort key; sortBy() ignores columns without one.
    table_->setOnSort([this](const AppDataTable<SaleListRow>::Column& c) {
        for (const Column& col : visibleColumns())
            if (col.key == c.key)
                sortBy(col);
    });
    // Double-clicking is a second way to the details besides the menu, so the view right is
    // checked here as well, at the moment of the click.
    table_->setOnRowDoubleTap([this](const SaleListRow& row) {
        if (permissions_.canViewSell())
            view(row);
    });
    cardColumn->addWidget(table_, 1);

    auto* pager = new QHBoxLayout();
    pagerText_ = new QLabel(card);
    pagerText_->setProperty("role", "caption");
    pager->addWidget(pagerText_);
    pager->addStretch(1);
    previous_ = new QPushButton(l10n::tr(this, QStringLiteral("Previous")), card);
    pageButtons_ = new QHBoxLayout();
    next_ = new QPushButton(l10n::tr(this, QStringLiteral("Next")), card);
    pager->addWidget(previous_);
    pager->addLayout(pageButtons_);
    pager->addWidget(next_);
    cardColumn->addLayout(pager);
    column->addWidget(card, 1);

    connect(previous_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    // Every change of the box (text, cursor, selection) restarts the wait.
    connect(search_, &QLineEdit::textChanged, this, [this] { searchTimer_.start(); });
    connect(search_, &QLineEdit::cursorPositionChanged, this, [this] { searchTimer_.start(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { fetch(true); });
    connect(pageSize_, &PageSizeBox::changed, this, [this](int size) {
        perPage_ = size;
        // The same page number would point to other rows: page 5 starts at row 41 with 10 rows a
        // page, but at row 401 with 100. The size is saved for this kind of list only.
        page_ = 1;
        TablePrefs::setPageSize(pageSizeKey(), size);
        fetch();
    });
    rebuildTable();
    updatePager();
}

// Builds the hidden filter card. Each input writes its choice to a field of the screen and then
// goes back to page 1 and reloads. Combo boxes are connected to activated, which Qt sends for a
// choice by the user and not for setCurrentIndex(), so fillOptions() and the clear button can
// change them without starting a load each.
void SalesListScreenDesktop::buildFilters()
{
    filterCard_ = new QFrame(this);
    filterCard_->setProperty("card", true);
    auto* flow = new FlowLayout(filterCard_, 16, 12);
    flow->setContentsMargins(16, 12, 16, 12);
    // Wraps label and input in one box and returns the box, so that callers can show or hide both
    // together. This is what saleOnlyFilters_ and the From and To fields hold.
    auto field = [&](const QString& label, QWidget* input) {
        auto* box = new QWidget(filterCard_);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(new QLabel(l10n::tr(this, label), box));
        input->setParent(box);
        input->setMinimumWidth(180);
        v->addWidget(input);
        flow->addWidget(box);
        return box;
    };
    auto combo = [&](QComboBox*& target) {
        target = new QComboBox(filterCard_);
        target->setPlaceholderText(l10n::tr(this, QStringLiteral("All")));
        // "All" is added without item data. Its currentData() is therefore invalid, which the
        // handlers below read as no filter.
        target->addItem(l10n::tr(this, QStringLiteral("All")));
        return target;
    };
    auto apply = [this] {
        page_ = 1;
        fetch();
    };
    field(QStringLiteral("Business Location"), combo(locationBox_));
    connect(locationBox_, &QComboBox::activated, this, [this, apply](int) {
        const QVariant v = locationBox_->currentData();
        location_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        apply();
    });
    customerBox_ = new CustomerFilterBox(container_, customer_, [this, apply](std::optional<Contact> c) {
        customer_ = std::move(c);
        apply();
    }, filterCard_);
    field(QStringLiteral("Customer"), customerBox_);
    saleOnlyFilters_ << field(QStringLiteral("Payment Status"), combo(paymentStatusBox_));
    for (const char* s : {"paid", "due", "partial", "overdue"})
        paymentStatusBox_->addItem(l10n::tr(this, titleCase(QString::fromLatin1(s))), QString::fromLatin1(s));
    connect(paymentStatusBox_, &QComboBox::activated, this, [this, apply](int) {
        const QVariant v = paymentStatusBox_->currentData();
        paymentStatus_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        apply();
    });
    saleOnlyFilters_ << field(QStringLiteral("Payment Method"), combo(paymentMethodBox_));
    connect(paymentMethodBox_, &QComboBox::activated, this, [this, apply](int) {
        const QVariant v = paymentMethodBox_->currentData();
        paymentMethod_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        apply();
    });
    dateBox_ = new QComboBox(filterCard_);
    for (const auto& [key, label] : datePresets())
        dateBox_->addItem(l10n::tr(this, label), key);
    dateBox_->setCurrentIndex(dateBox_->findData(datePreset_));
    field(QStringLiteral("Date Range"), dateBox_);
    fromBox_ = new QDateEdit(QDate::currentDate(), filterCard_);
    fromBox_->setCalendarPopup(true);
    toBox_ = new QDateEdit(QDate::currentDate(), filterCard_);
    toBox_->setCalendarPopup(true);
    QWidget* from = field(QStringLiteral("From"), fromBox_);
    QWidget* to = field(QStringLiteral("To"), toBox_);
    from->hide();
    to->hide();
    connect(dateBox_, &QComboBox::activated, this, [this, apply, from, to](int) {
        datePreset_ = dateBox_->currentData().toString();
        if (datePreset_.isEmpty())
            datePreset_ = QStringLiteral("today");
        from->setVisible(datePreset_ == QLatin1String("custom"));
        to->setVisible(datePreset_ == QLatin1String("custom"));
        apply();
    });
    connect(fromBox_, &QDateEdit::userDateChanged, this, [this, apply](const QDate& d) { customFrom_ = d; apply(); });
    connect(toBox_, &QDateEdit::userDateChanged, this, [this, apply](const QDate& d) { customTo_ = d; apply(); });
    field(QStringLiteral("Added By"), combo(addedByBox_));
    connect(addedByBox_, &QComboBox::activated, this, [this, apply](int) {
        const QVariant v = addedByBox_->currentData();
        addedBy_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        apply();
    });
    saleOnlyFilters_ << field(QStringLiteral("Shipping Status"), combo(shippingStatusBox_));
    connect(shippingStatusBox_, &QComboBox::activated, this, [this, apply](int) {
        const QVariant v = shippingStatusBox_->currentData();
        shippingStatus_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        apply();
    });
    auto* clear = new QPushButton(l10n::tr(this, QStringLiteral("Clear filters")), filterCard_);
    flow->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, [this, from, to] {
        // The fields go back to their defaults first and the widgets follow. Clearing the customer
        // box also resets the box's own selection and, if there was one, reports it and starts a
        // load; the fetch() at the end overtakes that one, so only the last answer is used.
        clearFilters();
        for (QComboBox* b : {locationBox_, paymentStatusBox_, paymentMethodBox_, addedByBox_, shippingStatusBox_})
            b->setCurrentIndex(0);
        dateBox_->setCurrentIndex(dateBox_->findData(datePreset_));
        from->hide();
        to->hide();
        static_cast<QLineEdit*>(customerBox_)->clear();
        page_ = 1;
        fetch();
    });
    for (QWidget* w : saleOnlyFilters_)
        w->setVisible(!isDraftKind(kind_));
    filterCard_->hide();
}

// Resets the fields but not the widgets, which the clear button handles itself. The date goes back
// to "today" and not to "all", and the search text and sorting are kept.
void SalesListScreenDesktop::clearFilters()
{
    location_.reset();
    customer_.reset();
    paymentStatus_.reset();
    paymentMethod_.reset();
    shippingStatus_.reset();
    addedBy_.reset();
    datePreset_ = QStringLiteral("today");
}

// Runs when either the locations or the list options change, and refills all boxes from what is
// loaded at that time. A source that has no value yet gives a box with just "All", which is filled
// when its listener fires. It also renews the part of the menu context that depends on the
// locations and hooks.
void SalesListScreenDesktop::fillOptions()
{
    auto refill = [](QComboBox* box, const QList<std::pair<QString, QVariant>>& items) {
        const QVariant current = box->currentData();
        box->clear();
        box->addItem(l10n::tr(box, QStringLiteral("All")));
        for (const auto& [text, value] : items)
            box->addItem(text, value);
        // The previous choice is found again by its data, not its position, since the list may
        // have changed. findData() gives -1 when the value is no longer there, which becomes 0,
        // the "All" entry.
        box->setCurrentIndex(std::max(0, box->findData(current)));
    };
    QList<std::pair<QString, QVariant>> locations;
    // Emptied before collecting, so that layouts of removed locations do not linger. It is a set:
    // two locations with the same layout add it once.
    menuContext_.invoiceLayouts.clear();
    if (const auto* list = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list) {
            locations.append({l.name.value_or(QString()), QVariant(qint64(l.id))});
            if (l.invoiceLayoutId)
                menuContext_.invoiceLayouts.insert(*l.invoiceLayoutId);
        }
    refill(locationBox_, locations);
    QList<std::pair<QString, QVariant>> users, methods, shipping;
    if (const auto* options = container_.read(salesListOptionsProvider).state().valueOrNull()) {
        // An exception from users() leaves that box with "All" alone, and the payment methods and
        // shipping states are still filled.
        try {
            for (const auto& u : options->users())
                users.append({u.name, QVariant(u.id)});
        } catch (const std::exception&) {
        }
        for (const auto& m : options->paymentMethods())
            methods.append({m.label, m.key});
        for (const auto& s : options->shippingStatuses())
            shipping.append({s.label, s.key});
    }
    refill(addedByBox_, users);
    refill(paymentMethodBox_, methods);
    refill(shippingStatusBox_, shipping);
    menuContext_.canOpenInPos = bool(salesListHooks().openSaleInPos);
}

// Adds a key at most once, so repeated calls do not make the saved list grow. The table is redrawn
// from the rows at hand without a new request.
void SalesListScreenDesktop::setHiddenColumn(const QString& key, bool hide)
{
    if (hide && !hidden_.contains(key))
        hidden_ << key;
    if (!hide)
        hidden_.removeAll(key);
    rebuildTable();
    savePrefs();
}

// A new column starts descending, and a second click on it flips the direction. From the date
// column, one click on Total amount gives final_total descending and another gives ascending. The
// server does the sorting over the whole list, so the view returns to page 1 and loads again.
void SalesListScreenDesktop::sortBy(const Column& c)
{
    if (!c.sortKey)
        return;
    if (*c.sortKey == sortKey_) {
        ascending_ = !ascending_;
    } else {
        sortKey_ = *c.sortKey;
        ascending_ = false;
    }
    page_ = 1;
    fetch();
}

// Ignores pages outside 1 to lastPage_ and the current page, so Previous on page 1, which asks for
// 0, does nothing. The pager is redrawn at once to mark the new page and again when its rows
// arrive.
void SalesListScreenDesktop::goToPage(int p)
{
    if (p <= 0 || p > lastPage_ || p == page_)
        return;
    page_ = p;
    updatePager();
    fetch();
}

// The layout also holds the "…" labels between page numbers; the cast leaves them out.
QList<QPushButton*> SalesListScreenDesktop::pageButtons() const
{
    QList<QPushButton*> out;
    for (int i = 0; i < pageButtons_->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(pageButtons_->itemAt(i)->widget()))
            out << b;
    return out;
}

QPushButton* SalesListScreenDesktop::exportButton(const QString& format) const
{
    for (QPushButton* b : exportButtons_)
        if (b->objectName() == QStringLiteral("export_") + format)
            return b;
    return nullptr;
}

// Redraws the range text and the page buttons from page_, lastPage_, total_ and rows_. With 25
// rows a page, page 3 with 12 rows of 62 gives from 51 and to 62; an empty list gives 0 and 0 on
// page 1.
void SalesListScreenDesktop::updatePager()
{
    const int per = rowsPerPage();
    const int from = total_ == 0 ? 0 : (page_ - 1) * per + 1;
    const int to = (page_ - 1) * per + int(rows_.size());
    pagerText_->setText(l10n::trShowing(this, from, to, total_));
    previous_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < lastPage_);
    // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
    // both are deleted here.
    while (QLayoutItem* item = pageButtons_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // First and last page plus up to two on each side of the current one. Page 7 of 20 gives 1, 5
    // to 9 and 20, drawn as 1 … 5 6 7 8 9 … 20. Near the ends the groups overlap, so the list is
    // sorted first and then rid of duplicates, as unique() only removes neighbours. A single page
    // gives one button.
    QList<int> pages{1, lastPage_};
    for (int p = page_ - 2; p <= page_ + 2; ++p)
        if (p >= 1 && p <= lastPage_)
            pages.append(p);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    int previous = 0;
    for (int p : pages) {
        // previous is 0 until the first button is drawn, so no "…" comes before it. A step of 1 is
        // a direct neighbour and needs none.
        if (previous && p - previous > 1)
            pageButtons_->addWidget(new QLabel(QStringLiteral("…"), this));
        auto* b = new QPushButton(QString::number(p), this);
        b->setMinimumWidth(36);
        if (p == page_)
            b->setProperty("accent", true);
        connect(b, &QPushButton::clicked, this, [this, p] { goToPage(p); });
        pageButtons_->addWidget(b);
        previous = p;
    }
}

// The widget for the four columns that need more than plain text. rebuildTable() calls it for
// invoice number, payment status, shipping status and net due only; the last has no test of its
// own and is what remains at the end, so another key sent here would be drawn as a net due amount.
QWidget* SalesListScreenDesktop::cellOf(const Column& c, const SaleListRow& row, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(4);
    if (c.key == QLatin1String("invoice_no")) {
        auto* label = new QLabel(row.invoiceNo(), holder);
        QFont f = label->font();
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        line->addWidget(label);
        if (row.returnExists()) {
            // An icon without text, so the tooltip carries the explanation.
            auto* b = new StatusBadge(QString(), QColor(0xDD4B39), kReturnGlyph, holder);
            b->setToolTip(l10n::tr(this, QStringLiteral("Some quantity returned from sell")));
            line->addWidget(b);
        }
        if (row.isProforma())
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("Proforma")), QColor(0x8A8F98), 0, holder));
        if (row.isExport())
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("Export")), QColor(0x8A8F98), 0, holder));
        if (row.queueStatus() == QStringLiteral("queued"))
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("In queue")), QColor(0xF39C12), 0, holder));
        if (row.hasWorkflow()) {
            const QString w = row.workflowStatus().value_or(QString());
            const std::pair<const char*, QColor> looks[] = {{"Awaiting Packing", QColor(0x00C0EF)},
                                                            {"Ready to be picked", QColor(0xDD4B39)},
                                                            {"Delivery Pending", QColor(0xF39C12)},
                                                            {"Delivered Successfully", QColor(0x00A65A)}};
            // Index into looks, or -1 for a state not listed, which gets no badge.
            // "delivery_pending" gives 2 and so the "Delivery Pending" badge. The order here must
            // match the order of the array above.
            const int i = w == QLatin1String("awaiting_packing") ? 0 : w == QLatin1String("ready_to_be_picked") ? 1
                          : w == QLatin1String("delivery_pending") ? 2 : w == QLatin1String("delivered") ? 3 : -1;
            if (i >= 0)
                line->addWidget(new StatusBadge(l10n::tr(this, QString::fromLatin1(looks[i].first)), looks[i].second, 0, holder));
        }
        if (row.isPending())
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("Not sent")), QColor(0x8A8F98), 0, holder));
        line->addStretch(1);
        return holder;
    }
    if (c.key == QLatin1String("payment_status")) {
        const QString status = row.paymentStatus();
        // Once everything has been returned, "due" or "overdue" would be misleading, so "Order
        // Returned" takes its place. A fully returned sale with any other status, such as "paid",
        // keeps its usual badge.
        if (row.fullyReturned() && (status == QLatin1String("due") || status == QLatin1String("overdue")))
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("Order Returned")), QColor(0xDD4B39), 0, holder));
        else {
            const BadgeLook look = paymentStatusBadge(status);
            line->addWidget(new StatusBadge(l10n::tr(this, look.text), look.color, 0, holder));
        }
        // Shown beside the payment badge and not instead of it, since a partly returned sale can
        // still owe money.
        if (row.partiallyReturned())
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("Partially Returned")), QColor(0xF39C12), 0, holder));
        line->addStretch(1);
        return holder;
    }
    if (c.key == QLatin1String("shipping_status")) {
        if (const auto s = row.shippingStatus())
            line->addWidget(new StatusBadge(l10n::tr(this, titleCase(*s)), shippingStatusColor(s), 0, holder));
        line->addStretch(1);
        return holder;
    }
    // total_due_net
    auto* label = new QLabel(display(c, value(c, row)), holder);
    // The amount is a double, so a settled sale may keep a tiny remainder. A rest of 0.004 stays
    // plain, while 0.01, the smallest amount with two decimals, is shown bold and red.
    if (row.totalDueNet() > 0.009) {
        QFont f = label->font();
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: #DD4B39;"));
    }
    line->addStretch(1);
    line->addWidget(label);
    return holder;
}

// Hands columns, sorting, footer and rows to the table anew. It sends no request, so it also
// serves changes of rights or hidden columns. The callbacks hold copies of the column definitions,
// because the local lists are gone by the time the table calls them.
void SalesListScreenDesktop::rebuildTable()
{
    if (!table_)
        return;
    using TableColumn = AppDataTable<SaleListRow>::Column;
    std::vector<TableColumn> columns;
    const std::vector<Column> visible = visibleColumns();
    for (const Column& def : visible) {
        TableColumn c;
        c.key = def.key;
        c.title = def.title;
        c.width = def.width;
        c.sortKey = def.sortKey;
        c.numeric = def.numeric;
        if (def.key == QLatin1String("action")) {
            c.cell = [this](const SaleListRow& row, QWidget* parent) { return actionCell(row, parent); };
        } else if (def.key == QLatin1String("invoice_no") || def.key == QLatin1String("payment_status")
                   || def.key == QLatin1String("shipping_status") || def.key == QLatin1String("total_due_net")) {
            c.cell = [this, def](const SaleListRow& row, QWidget* parent) { return cellOf(def, row, parent); };
            c.text = [this, def](const SaleListRow& row) { return display(def, value(def, row)); };
        } else {
            c.text = [this, def](const SaleListRow& row) { return display(def, value(def, row)); };
        }
        columns.push_back(c);
    }
    table_->setColumns(std::move(columns));
    table_->setSort(sortKey_, ascending_);
    // "Total (page):" under the first visible column after the actions; sums under the money columns.
    QString first;
    // The label needs a visible column, and the user may have hidden the usual one, so the first
    // visible one is searched. With everything hidden but the actions, first stays empty and no
    // label is drawn.
    for (const Column& c : visible)
        if (c.key != QLatin1String("action")) {
            first = c.key;
            break;
        }
    table_->setFooterText([this, visible, first](const TableColumn& tc) -> std::optional<QString> {
        // Tested before the sums: if a money column comes first, it shows the label and not its
        // total.
        if (tc.key == first)
            return QStringLiteral("Total (page):");
        for (const Column& def : visible)
            if (def.key == tc.key && def.money) {
                // Adds up rows_, the current page, and not the whole list. Blank cells count as 0,
                // and the sum goes through display() to get the same money format as the cells
                // above it.
                double sum = 0;
                for (const SaleListRow& r : rows_)
                    sum += value(def, r).toDouble();
                return display(def, sum);
            }
        return std::nullopt;
    });
    table_->setRows(rows_);
}

QList<SaleMenuEntry> SalesListScreenDesktop::menuOf(const SaleListRow& row) const
{
    return saleRowMenu(kind_, permissions_, row, menuContext_);
}

// The button and its menu for one row. The handlers hold a copy of the row, so an open menu keeps
// working on its own sale when a reload replaces rows_.
QWidget* SalesListScreenDesktop::actionCell(const SaleListRow& row, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(l10n::tr(this, QStringLiteral("Actions")));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    // Built when opened, with the rights of that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, row] {
        menu->clear();
        for (const SaleMenuEntry& e : menuOf(row)) {
            if (e.action == SaleMenuEntry::Action::separator) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(WidgetIcons::glyph(glyphOf(e.action)), l10n::tr(this, e.text));
            connect(a, &QAction::triggered, this, [this, e, row] { runEntry(e, row); });
        }
    });
    button->setMenu(menu);
    return button;
}

// Sends a menu choice to its action. Actions that wait take the row by value, because the
// reference passed in need not last as long as the dialog or server call they wait for.
void SalesListScreenDesktop::runEntry(const SaleMenuEntry& e, const SaleListRow& row)
{
    using A = SaleMenuEntry::Action;
    SalesWorkflowService& api = container_.read(salesWorkflowServiceProvider);
    const qint64 id = row.id();
    switch (e.action) {
    case A::view:
    case A::viewPayments: view(row); break;
    case A::edit: edit(row); break;
    case A::deleteSale: deleteSale(row); break;
    case A::editShipping: {
        QPointer<SalesListScreenDesktop> self(this);
        // The dialog may call back after this screen has been closed, so the handler holds a
        // QPointer and checks it before reloading.
        showEditShippingDialog(this, container_, row, [self] {
            if (self)
                self->fetch(true);
        });
        break;
    }
    case A::print: print(row, e); break;
    // The call is wrapped in a function, so that simple() starts it inside its own try block and
    // one place handles messages, errors and reloading.
    case A::convertToProforma: simple([&api, id] { return api.convertToProforma(id); }); break;
    case A::copyQuotation: simple([&api, id] { return api.copyQuotation(id); }); break;
    case A::copyUrl: copyUrl(row); break;
    case A::addPayment: addPayment(row); break;
    case A::sellReturn: sellReturn(row); break;
    case A::separator: break;
    }
}

// Opens the details as a page on the navigator. The list is loaded again only if the page closes
// with a change, so merely looking at a sale costs no request.
void SalesListScreenDesktop::view(const SaleListRow& row)
{
    auto* page = new SellDetailsScreenDesktop(container_, row.id());
    QPointer<SalesListScreenDesktop> self(this);
    connect(page, &SellDetailsScreenDesktop::closedWith, this, [self](bool changed) {
        if (self && changed)
            self->fetch(true);
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

void SalesListScreenDesktop::copyUrl(const SaleListRow& row)
{
    const QString url = row.raw().value(QStringLiteral("invoice_url")).toString().trimmed();
    QApplication::clipboard()->setText(url);
    showWorkflowSuccess(this, l10n::tr(this, QStringLiteral("Link copied: %1")).arg(url));
}

// Runs a server call that needs no further input. The function is taken by value and so lives in
// the coroutine until the end, together with the id it captured. An answer with a non-empty "msg"
// text has it shown; otherwise "Done." is.
QCoro::Task<void> SalesListScreenDesktop::simple(std::function<QCoro::Task<QJsonObject>()> call)
{
    QPointer<SalesListScreenDesktop> self(this);
    try {
        const QJsonObject answer = co_await call();
        if (!self)
            co_return;
        const QJsonValue msg = answer.value(QStringLiteral("msg"));
        showWorkflowSuccess(this, msg.isString() && !msg.toString().isEmpty() ? msg.toString() : l10n::tr(this, QStringLiteral("Done.")));
        fetch(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Hands the sale and the layout choices of the menu entry to the print hook. Nothing is reloaded
// afterwards, as printing changes nothing in the list.
QCoro::Task<void> SalesListScreenDesktop::print(SaleListRow row, SaleMenuEntry entry)
{
    QPointer<SalesListScreenDesktop> self(this);
    const auto& printer = salesListHooks().printSaleDocument;
    if (!printer) {
        showWorkflowError(this, l10n::tr(this, QStringLiteral("Printing is not available in this build.")));
        co_return;
    }
    try {
        co_await printer(this, container_, row.id(), row.invoiceNo(), row.locationId(), entry.layoutId, entry.packingSlip,
                         entry.deliveryNote);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Opens the return form for this sale and reloads only when it reports a saved return.
QCoro::Task<void> SalesListScreenDesktop::sellReturn(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    try {
        const bool saved = co_await openCreateSellReturn(this, container_, row.id());
        if (self && saved)
            fetch(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Two waits in a row: the full sale is loaded, then handed to the hook that opens it. The screen
// may be closed during either, so self is checked after both. Without the hook it ends before any
// request.
QCoro::Task<void> SalesListScreenDesktop::edit(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    const auto& open = salesListHooks().openSaleInPos;
    if (!open)
        co_return;
    try {
        // The sale in full first, as its details screen reads it.
        container_.keepAlive(sellDetailsProvider(row.id()), this);
        SellDetailsNotifier& details = container_.read(sellDetailsProvider(row.id()));
        const SellDetailsModel sale = co_await details.future();
        if (!self)
            co_return;
        const bool done = co_await open(this, container_, sale);
        if (self && done)
            fetch(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// The dialog gets the due amount of the row as last loaded and only collects the input; the
// payment is sent here. A cancelled dialog gives no value and ends the action without a message.
QCoro::Task<void> SalesListScreenDesktop::addPayment(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    const std::optional<QJsonObject> payment =
        co_await AddPaymentDialog::ask(this, container_, row.sellDue(), salesMoneyFormat(container_));
    if (!self || !payment)
        co_return;
    try {
        SellRepository& repository = container_.read(sellRepositoryProvider);
        co_await repository.addPayment(row.id(), *payment);
        if (!self)
            co_return;
        showWorkflowSuccess(this, l10n::tr(this, QStringLiteral("Payment added.")));
        fetch(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Asks first, then deletes through one of two ways, then reloads. An error ends the action in the
// catch block, so the success message is reached only when the deletion call returned normally.
QCoro::Task<void> SalesListScreenDesktop::deleteSale(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    const bool confirmed = co_await showConfirmDialog(this, l10n::tr(this, QStringLiteral("Delete %1?")).arg(row.invoiceNo()),
                                                      l10n::tr(this, QStringLiteral("This sale will be permanently deleted.")),
                                                      l10n::tr(this, QStringLiteral("Delete")));
    if (!self || !confirmed)
        co_return;
    // The server hears of it once: through the repository when this computer
    // keeps a copy of the sale (it also drops the copy, or queues the deletion
    // while offline), else straight from the sales service.
    try {
        const qint64 id = row.id();
        SellDao& sells = container_.read(sellDaoProvider);
        // An id below 1 counts as stored without a lookup. An id such as 120 is looked up and goes
        // to the repository only if a local copy is found.
        const bool stored = id < 1 || (co_await sells.getSellByServerId(id)).has_value();
        if (stored)
            co_await container_.read(sellRepositoryProvider).deleteSell(id);
        else
            co_await container_.read(sellServiceProvider).deleteSell(id);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
        co_return;
    }
    if (!self)
        co_return;
    showWorkflowSuccess(this, QStringLiteral("Sale deleted."));
    fetch(true);
}

// Collects the rows of all pages for an export, one request after another, and tells whether the
// page limit cut it short. Cells hold the raw values from value() in column order, without the
// action column. A failed request throws out of the whole function, so no partial result is
// returned.
QCoro::Task<std::pair<QList<QVariantList>, bool>> SalesListScreenDesktop::exportRows()
{
    QPointer<SalesListScreenDesktop> self(this);
    std::vector<Column> columns;
    for (const Column& c : visibleColumns())
        if (c.key != QLatin1String("action"))
            columns.push_back(c);
    WorkflowGateway& gateway = container_.read(workflowGatewayProvider);
    QList<QVariantList> out;
    bool truncated = false;
    for (int p = 1;; ++p) {
        const QJsonObject q = query(false, p, kExportPageSize);
        const QJsonObject answer = co_await gateway.getSellsList(q);
        // Throws instead of returning what it has, so exportAs() lands in its catch block and does
        // not go on to use a screen that no longer exists.
        if (!self)
            throw AppException(QStringLiteral("The sales list was closed."));
        for (const QJsonValue& v : answer.value(QStringLiteral("data")).toArray()) {
            const SaleListRow row(v.toObject());
            QVariantList cells;
            for (const Column& c : columns)
                cells << value(c, row);
            out << cells;
        }
        const QJsonValue last = answer.value(QStringLiteral("meta")).toObject().value(QStringLiteral("last_page"));
        const int lastPage = last.isDouble() ? int(last.toDouble()) : 1;
        // Tested before the limit, so a list that ends exactly on the last allowed page counts as
        // complete and not as truncated. Without a numeric last_page the first page is taken as
        // the only one.
        if (p >= lastPage)
            break;
        if (p >= kExportMaxPages) {
            truncated = true;
            break;
        }
    }
    co_return std::pair{out, truncated};
}

// Runs one export at a time: exporting_ turns away a second call even if it does not come from a
// button. The format is taken by value because it is still needed after the rows have been loaded.
// A format other than csv, excel or pdf is printed.
QCoro::Task<void> SalesListScreenDesktop::exportAs(QString format)
{
    if (exporting_)
        co_return;
    QPointer<SalesListScreenDesktop> self(this);
    exporting_ = true;
    for (QPushButton* b : exportButtons_)
        b->setEnabled(false);
    exportRing_->show();
    QString message;
    try {
        const auto [rows, truncated] = co_await exportRows();
        QStringList headers;
        for (const Column& c : visibleColumns())
            if (c.key != QLatin1String("action"))
                headers << c.title;
        // The list title and the headers stay in English here, unlike the labels on screen.
        const TableExport exporter(salesListKindTitle(kind_), headers, rows);
        std::optional<QString> path;
        if (format == QLatin1String("csv"))
            path = co_await exporter.toCsv();
        else if (format == QLatin1String("excel"))
            path = co_await exporter.toExcel();
        else if (format == QLatin1String("pdf"))
            path = co_await exporter.toPdf();
        else
            co_await exporter.printTable();
        // Printing yields no path, so it ends without this message.
        if (self && path) {
            message = QStringLiteral("Saved %1 rows to %2").arg(rows.size()).arg(*path);
            // Never cut short without saying so.
            if (truncated)
                message += QStringLiteral(". The export stops at %1 rows: narrow the filters to export the rest.")
                               .arg(kExportPageSize * kExportMaxPages);
            showWorkflowSuccess(this, message);
        }
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
    // Reached after success and failure alike, so the buttons come back and the ring goes away
    // even when the export threw. exportFinished() carries an empty text unless a file was saved.
    if (!self)
        co_return;
    exporting_ = false;
    for (QPushButton* b : exportButtons_)
        b->setEnabled(true);
    exportRing_->hide();
    Q_EMIT exportFinished(message);
}
