/*
 * Shows one kind of sales list (all sales, POS, drafts, quotations or shipments) as a paged table
 * with filters, row menus, badges, totals and export. Filter widgets write their choice into
 * member fields and restart the list; the page source then turns those fields and the shell's
 * request into one JSON query for the gateway, and each returned object becomes a row. Columns are
 * described once per kind, and the same value code feeds cells, footers and exports. Menu entries
 * run as coroutines that may outlive the screen, so each checks a QPointer after waiting before it
 * touches the screen, and those that change a sale end with a fresh reload.
 */
#include "features/sells_workflow/views/sales_list_screen_desktop.h"

#include "generated/phrases.h"
#include "core/connectivity/connectivity_service.h"
#include "core/export/widgets/workflow_notices.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/views/create_sell_return_screen_desktop.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "features/sells_workflow/views/add_payment_dialog.h"
#include "features/sells_workflow/views/edit_shipping_dialog.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/views/sell_details_screen_desktop.h"
#include "features/sells_workflow/views/status_badge.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// These code points lie in Unicode's private use area, so they show as icons only in a font that
// defines them. Each fits in a single char16_t.
constexpr char16_t kViewGlyph = 0xe8f4;
constexpr char16_t kPrintGlyph = 0xe8ad;
constexpr char16_t kCopyGlyph = 0xe14d;
constexpr char16_t kPaymentGlyph = 0xe227;
constexpr char16_t kShippingGlyph = 0xe558;
constexpr char16_t kReturnGlyph = 0xe31b;
constexpr char16_t kDocumentGlyph = 0xe873;

// The keys are the contract with dateRange(), which compares them literally; a key added here
// without a branch there gives no date filter at all, as "all" does on purpose. The labels are
// English and are translated when the combo box is filled.
const QList<std::pair<QString, QString>>& datePresets()
{
    static const QList<std::pair<QString, QString>> presets{
        {"all", "All time"}, {"today", "Today"}, {"yesterday", "Yesterday"}, {"last_7_days", "Last 7 Days"},
        {"last_30_days", "Last 30 Days"}, {"this_month", "This Month"}, {"last_month", "Last Month"},
        {"this_year", "This Year"}, {"custom", "Custom range"}};
    return presets;
}

// The page title in the user's language, also the export's title.
QString kindTitle(const S& s, SalesListKind kind)
{
    // There is no default branch, so a compiler that checks enum switches can report a kind added
    // without a title.
    switch (kind) {
    case SalesListKind::allSales: return s.sellMenu_allSales();
    case SalesListKind::pos: return s.sellMenu_pos();
    case SalesListKind::drafts: return s.drafts_title();
    case SalesListKind::quotations: return s.quotations_title();
    case SalesListKind::shipments: return s.sellMenu_shipments();
    }
    return {};
}

// Picks the icon for a menu entry. Viewing a sale and viewing its payments share one, since
// runEntry() opens the same details page for both.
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
    // applyKind() turns separators into real menu separators before it asks for a glyph; this case
    // keeps the switch complete and falls through to the info icon.
    case A::separator: break;
    }
    return glyphs::kInfo;
}

// The "Customer" field of the filters: local customers found by text, 150 ms after typing.
class CustomerFilterBox : public QLineEdit
{
public:
    // Sets up the box, its suggestion popup and the delayed search. onChoice is called with a
    // contact when a suggestion is picked and with nullopt when a chosen contact is removed by
    // emptying the text. The start text is set before the signals are connected, so a preselected
    // contact does not report itself as a new choice.
    CustomerFilterBox(ProviderContainer& container, std::optional<Contact> selected, std::function<void(std::optional<Contact>)> onChoice,
                      QWidget* parent)
        : QLineEdit(parent), container_(container), selected_(std::move(selected)), onChoice_(std::move(onChoice))
    {
        setPlaceholderText(l10n::tr(parent, QStringLiteral("All")));
        setClearButtonEnabled(true);
        setText(selected_ ? selected_->displayName() : QString());
        model_ = new QStringListModel(this);
        auto* completer = new QCompleter(model_, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // The search has already decided what matches, so the popup shows its whole result. With
        // the default prefix matching, typing "an" would hide a found contact labelled "Joan -
        // 0501".
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        setCompleter(completer);
        // Being single shot and restarted at each edit, the timer fires once per pause: keys
        // pressed at 0, 100 and 200 ms lead to one search at about 350 ms.
        timer_.setSingleShot(true);
        timer_.setInterval(150);
        connect(&timer_, &QTimer::timeout, this, [this] { search(); });
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            timer_.start();
            // Emptying the text by hand passes through both this handler and the textChanged one.
            // selected_ is reset before the callback, so whichever runs second finds nothing
            // chosen and the filter is reported as removed only once.
            if (text.isEmpty() && selected_) {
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
            // The popup is unfiltered and its labels are built in the order of suggestions_, so
            // the popup row is also the index of the contact. The range check covers an index that
            // no longer fits the current list.
            const int row = index.row();
            if (row < 0 || row >= suggestions_.size())
                return;
            // selected_ is set before setText(), so the text handlers already see the new contact,
            // and the callback comes last, when box and choice agree.
            selected_ = suggestions_.at(row);
            setText(selected_->displayName());
            onChoice_(selected_);
        });
    }

private:
    // Looks up contacts for the text as it stands when the timer fires, then refills the popup.
    // The result arrives through a listener, so the rest of this method's work happens in the
    // callback.
    void search()
    {
        const CustomerSearchParams params{0, text().trimmed()};
        container_.listen<ContactListNotifier>(customerSearchProvider(params), this, [this](ContactListNotifier& n) {
            const auto* list = n.state().valueOrNull();
            if (!list)
                return; // a failed search leaves the suggestions as they were
            // suggestions_ and the model's labels must change together and keep the same order,
            // because a pick is resolved by row number.
            suggestions_ = *list;
            QStringList labels;
            for (const Contact& c : suggestions_) {
                // The mobile number is appended to tell apart contacts with the same name; without
                // one the label is just the name, with no trailing dash.
                const QString mobile = c.mobileText();
                labels << (mobile.isEmpty() ? c.displayName() : c.displayName() + QStringLiteral(" - ") + mobile);
            }
            model_->setStringList(labels);
            // A result that arrives after the user has moved to another field still updates the
            // model but does not open a popup over it.
            if (hasFocus() && !labels.isEmpty())
                completer()->complete();
        }, true);
    }

    // Held by reference, so the container has to outlive this box.
    ProviderContainer& container_;
    // The contact in force as a filter. Typing other text over the name does not change it; only
    // picking a suggestion or emptying the box does.
    std::optional<Contact> selected_;
    std::function<void(std::optional<Contact>)> onChoice_;
    // The contacts behind the popup labels, row for row.
    QList<Contact> suggestions_;
    QStringListModel* model_ = nullptr;
    QTimer timer_;
};

} // namespace

// The default hooks object has no functions assigned by this code, so a hook has to be tested
// before it is called: print() shows a message when its hook is empty, and edit() just returns.
const Provider<SalesListHooks> salesListHooksProvider{QStringLiteral("salesListHooks"),
                                                      [](Ref&) { return std::make_unique<SalesListHooks>(); }};

// Gives the names of the hooks that are still empty; an empty list means that the three checked
// here are set.
QStringList SalesListHooks::missing() const
{
    QStringList out;
    if (!printSaleDocument)
        out << QStringLiteral("printSaleDocument");
    if (!openSaleInPos)
        out << QStringLiteral("openSaleInPos");
    if (!showInvoicePage)
        out << QStringLiteral("showInvoicePage");
    return out;
}

// The base class is built before the members, so its arguments use the kind and parent parameters
// rather than kind_ and this. The order in the body matters too: the filter boxes must exist
// before the option listeners fill them, the page source and columns must be set before start(),
// and start() comes last so that the first load finds everything in place.
SalesListScreenDesktop::SalesListScreenDesktop(ProviderContainer& container, SalesListKind kind, QWidget* parent)
    : ListShell<SaleListRow>(kindTitle(S::of(parent), kind),
                             {QStringLiteral("sales_") + salesListKindName(kind),
                              QStringLiteral("sales_list_hidden_cols_") + salesListKindName(kind)},
                             parent),
      container_(container), kind_(kind)
{
    setSearchPlaceholder(QStringLiteral("Search invoice, customer, phone..."), 240);
    setSearchDelay(400);
    setNewSortAscending(false);
    setSort(QStringLiteral("transaction_date"), false);
    buildFilters();
    // Loads one page: request to query, query to gateway, answer to rows. The captured this is
    // used only before the co_await; afterwards the coroutine works on its own locals, so a screen
    // closed during the request is not touched here.
    setPageSource([this](ListRequest r) -> QCoro::Task<ListPage<SaleListRow>> {
        WorkflowGateway& gateway = container_.read(workflowGatewayProvider);
        const QJsonObject q = queryOf(r);
        const QJsonObject answer = co_await gateway.getSellsList(q);
        ListPage<SaleListRow> page;
        for (const QJsonValue& v : answer.value(QStringLiteral("data")).toArray())
            page.rows.emplace_back(v.toObject());
        const QJsonObject meta = answer.value(QStringLiteral("meta")).toObject();
        // Without a total in meta, the rows received are the total: an answer with 25 rows and no
        // meta gives total 25 and last page 1. A total that is present but cannot be read as a
        // number becomes 0.
        page.total = meta.contains(QStringLiteral("total"))
                         ? int(SaleListRow::toInt(meta.value(QStringLiteral("total"))).value_or(0))
                         : int(page.rows.size());
        // Kept at 1 or more, so an empty list reported with last_page 0 still has a valid first
        // page.
        page.lastPage = meta.contains(QStringLiteral("last_page"))
                            ? std::max(1, int(SaleListRow::toInt(meta.value(QStringLiteral("last_page"))).value_or(1)))
                            : 1;
        page.offline = answer.value(QStringLiteral("offline")).toBool(false);
        co_return page;
    });
    setExportPolicy({kExportPageSize, kExportMaxPages, false});
    // The gateway hears the return first: it must no longer count the server
    // as out of reach when the list reads again. Shown from the copy or with a
    // failure in a flap, the list then reads the server's again (the hook every
    // list shares; a read still running at the return is judged when it ends).
    whenConnectionReturns(container_, this, [this] { container_.read(workflowGatewayProvider).connectionReturned(); });
    readAgainWhenConnectionReturns(container_);
    // The right is checked at the moment of the double tap, not when the handler is installed,
    // because permissions_ is replaced whenever the permissions provider reports.
    setOnRowDoubleTap([this](const SaleListRow& row) {
        if (permissions_.canViewSell())
            view(row);
    });
    applyKind();
    // The row menus are built from permissions_, so the new rights are stored first and the
    // columns rebuilt afterwards.
    container_.listen<SalesPermissionsNotifier>(salesPermissionsProvider, this, [this](SalesPermissionsNotifier& n) {
        permissions_ = n.currentOrNone();
        rebuildColumns();
    }, true);
    // Locations and list options arrive independently and in either order. Both call
    // fillOptions(), which reads both providers again, so the later one completes the boxes.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) { fillOptions(); }, true);
    container_.listen<SalesListOptionsNotifier>(salesListOptionsProvider, this, [this](SalesListOptionsNotifier&) { fillOptions(); }, true);
    start();
}

SalesListScreenDesktop::~SalesListScreenDesktop() = default;

// Worked out at each call, so it follows both the current kind and the current language.
QString SalesListScreenDesktop::titleText() const { return kindTitle(S::of(this), kind_); }

// The columns, actions and footer of the current kind.
void SalesListScreenDesktop::applyKind()
{
    setTitle(kindTitle(S::of(this), kind_));
    // Needed here only for the width of the action column, which is why columnDefs() must keep
    // "action" as its first entry.
    const std::vector<Column> defs = columnDefs(kind_);
    // Builds the menu from the row, the rights and the context as they are when the shell asks for
    // it, so changed rights need no new callback.
    setRowActions([this](const SaleListRow& row) {
        std::vector<ListRowAction<SaleListRow>> out;
        for (const SaleMenuEntry& e : menuOf(row)) {
            if (e.action == SaleMenuEntry::Action::separator) {
                out.push_back(ListRowAction<SaleListRow>::separator());
                continue;
            }
            // The entry is captured by value, because the list returned by menuOf() is gone by the
            // time the user clicks.
            out.push_back({e.text, glyphOf(e.action), {}, [this, e](const SaleListRow& r) { runEntry(e, r); }});
        }
        return out;
    }, defs.front().width);
    setFooterLabel(S::of(this).phrase_totalPageColon(), false);
    setColumns(listColumns());
}

// Turns the column definitions into what the shell draws. Each column gets two readings of the
// same value: text is formatted for the screen, while exportValue stays unformatted, so an amount
// leaves as a number instead of a currency string.
std::vector<ListColumn<SaleListRow>> SalesListScreenDesktop::listColumns()
{
    std::vector<ListColumn<SaleListRow>> out;
    // The lambdas below copy def, since the vector being walked lives only as long as this loop.
    for (const Column& def : columnDefs(kind_)) {
        // The shell draws this column itself from the row actions set in applyKind().
        if (def.key == QLatin1String("action"))
            continue;
        ListColumn<SaleListRow> c;
        c.key = def.key;
        c.title = def.title;
        c.width = def.width;
        c.sortKey = def.sortKey;
        c.numeric = def.numeric;
        c.money = def.money;
        c.text = [this, def](const SaleListRow& row) { return display(def, value(def, row)); };
        c.exportValue = [this, def](const SaleListRow& row) { return value(def, row); };
        // These four columns are drawn as widgets by cellOf(), the rest as plain text. cellOf()
        // treats any key it does not test for as total_due_net, so a key added here needs its own
        // branch there.
        if (def.key == QLatin1String("invoice_no") || def.key == QLatin1String("payment_status")
            || def.key == QLatin1String("shipping_status") || def.key == QLatin1String("total_due_net"))
            c.cell = [this, def](const SaleListRow& row, QWidget* parent) { return cellOf(def, row, parent); };
        // Sums the rows the shell passes in. A blank value counts as 0, because an invalid
        // QVariant converts to 0.0: amounts of 100, blank and 50 show a footer of 150.
        if (def.money)
            c.footer = [this, def](const std::vector<SaleListRow>& rows) {
                double sum = 0;
                for (const SaleListRow& r : rows)
                    sum += value(def, r).toDouble();
                return display(def, sum);
            };
        out.push_back(std::move(c));
    }
    return out;
}

// Fields are key, title, width, sort key, numeric and money. The key must be one that value()
// knows, or the column stays blank, and the sort key is the name sent to the server as sort_by, so
// it may differ from the column key: "date" sorts by "transaction_date". nullopt means the column
// has no sort key.
std::vector<SalesListScreenDesktop::Column> SalesListScreenDesktop::columnDefs(SalesListKind kind)
{
    using S = std::optional<QString>;
    // Drafts and quotations have no payment or shipping columns, in line with the filters hidden
    // for them, and show the total quantity instead.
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
    // Shared by all sales, POS and shipments. The amounts without a sort key, such as sell_due,
    // are still money columns and so still get a footer sum.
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

// The single source for a column's content: screen text, footer sums and exports all start here.
// The type of the result matters, since display() formats doubles as money or quantity and passes
// other types through as text.
QVariant SalesListScreenDesktop::value(const Column& c, const SaleListRow& row) const
{
    // A missing text becomes an invalid QVariant, which display() shows as an empty cell.
    auto opt = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
    const QString& k = c.key;
    // A date that could be parsed is shown as day/month/year with the time; otherwise the text
    // held by the row is shown as it is rather than lost.
    if (k == QLatin1String("date")) {
        if (const auto d = row.date())
            return d->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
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
    // Left blank when the sale has no return, so that a 0 in this column means a return exists and
    // nothing is due on it.
    if (k == QLatin1String("sell_return_due")) return row.returnExists() ? QVariant(row.sellReturnDue()) : QVariant();
    if (k == QLatin1String("shipping_status")) return row.shippingStatus() ? QVariant(titleCase(*row.shippingStatus())) : QVariant();
    if (k == QLatin1String("added_by")) return opt(row.addedBy());
    if (k == QLatin1String("sell_note")) return opt(row.sellNote());
    if (k == QLatin1String("staff_note")) return opt(row.staffNote());
    if (k == QLatin1String("shipping_details")) return opt(row.shippingDetails());
    // An unknown key gives a blank cell rather than an error.
    return {};
}

// Formats a value for the screen and for the footer. The column only decides how a double looks:
// with the money flag it goes through the sales money format, without it through the quantity
// format in the C locale, which uses a point for decimals whatever the system locale is.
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

// Turns the chosen preset into first and last day as yyyy-MM-dd, or nullopt for no date filter.
// Taking today as a parameter keeps the result independent of the clock inside the method.
std::optional<std::pair<QString, QString>> SalesListScreenDesktop::dateRange(const QDate& today) const
{
    auto text = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const QString& p = datePreset_;
    if (p == QLatin1String("today")) return std::pair{text(today), text(today)};
    if (p == QLatin1String("yesterday")) return std::pair{text(today.addDays(-1)), text(today.addDays(-1))};
    // Today is one of the seven days, hence 6 and not 7: on 10 March the range is 4 March to 10
    // March. The 30-day preset subtracts 29 for the same reason.
    if (p == QLatin1String("last_7_days")) return std::pair{text(today.addDays(-6)), text(today)};
    if (p == QLatin1String("last_30_days")) return std::pair{text(today.addDays(-29)), text(today)};
    if (p == QLatin1String("this_month")) return std::pair{text(QDate(today.year(), today.month(), 1)), text(today)};
    // Starting from the first of the month avoids the shortening of day 31 and the like. For 15
    // March 2024, first is 1 February; one month on is 1 March, and a day back gives 29 February,
    // so leap years need no special case.
    if (p == QLatin1String("last_month")) {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return std::pair{text(first), text(first.addMonths(1).addDays(-1))};
    }
    if (p == QLatin1String("this_year")) return std::pair{text(QDate(today.year(), 1, 1)), text(today)};
    // A custom range counts only when both ends are set; with one missing, control falls to the
    // nullopt below.
    if (p == QLatin1String("custom") && customFrom_ && customTo_) return std::pair{text(*customFrom_), text(*customTo_)};
    return std::nullopt;
}

// Gives the query the page source would send for the shell's current request, with page and page
// size optionally replaced.
QJsonObject SalesListScreenDesktop::query(bool fresh, std::optional<int> page, std::optional<int> perPage) const
{
    return queryOf(ListShell<SaleListRow>::request(fresh, page, perPage));
}

// Joins the shell's part of the request (page, sorting, search) with this screen's filters. A
// filter that is not set is left out of the object instead of being sent empty.
QJsonObject SalesListScreenDesktop::queryOf(const ListRequest& r) const
{
    QJsonObject q;
    q.insert(QStringLiteral("list"), salesListKindList(kind_));
    q.insert(QStringLiteral("page"), r.page);
    q.insert(QStringLiteral("per_page"), r.perPage);
    q.insert(QStringLiteral("sort_by"), r.sortKey);
    q.insert(QStringLiteral("sort_dir"), r.ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
    if (!r.search.isEmpty())
        q.insert(QStringLiteral("search"), r.search);
    if (kind_ == SalesListKind::shipments)
        q.insert(QStringLiteral("only_shipments"), QStringLiteral("true"));
    if (location_)
        q.insert(QStringLiteral("location_id"), *location_);
    if (customer_)
        q.insert(QStringLiteral("customer_id"), customer_->id);
    // The payment and shipping filters are not shown for drafts and quotations, and do not filter them.
    if (!isDraftKind(kind_)) {
        // The values themselves survive a switch to drafts; they are only skipped here, so they
        // apply again when the user returns to a sales kind.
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
    // Set by the reloads that follow a change to a sale; ordinary requests do not carry the key.
    if (r.fresh)
        q.insert(QStringLiteral("fresh"), 1);
    return q;
}

// Switches the list in place. kind_ has to change first, because the preference keys, filter
// visibility, columns and query all read it, and restart() comes last so that the new query meets
// the new columns. The preference keys are replaced before applyKind() sets the columns, so these
// are set under the new kind's keys. Setting the same kind again does nothing and causes no
// reload.
void SalesListScreenDesktop::setKind(SalesListKind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    setPrefsKeys({QStringLiteral("sales_") + salesListKindName(kind_), QStringLiteral("sales_list_hidden_cols_") + salesListKindName(kind_)});
    for (QWidget* w : saleOnlyFilters_)
        w->setVisible(!isDraftKind(kind_));
    applyKind();
    restart();
}

// Loads a page for the shell's current request. With fresh set, queryOf() adds the "fresh" key;
// the row actions call it this way after a change.
QCoro::Task<void> SalesListScreenDesktop::fetch(bool fresh)
{
    co_await loadPage(ListShell<SaleListRow>::request(fresh));
}

// Creates the filter widgets and ties each to its member field. The handlers share one pattern:
// read the item's data, store it or nullopt, then restart the list.
void SalesListScreenDesktop::buildFilters()
{
    auto field = [&](const QString& label, QWidget* input) { return addFilter(label, input); };
    // Takes the member pointer by reference, so the member is set before the connect() that
    // follows uses it. The first item carries no data, which makes currentData() invalid and is
    // how "All" is recognised.
    auto combo = [&](QComboBox*& target) {
        target = new QComboBox(this);
        target->setPlaceholderText(l10n::tr(this, QStringLiteral("All")));
        target->addItem(l10n::tr(this, QStringLiteral("All")));
        return target;
    };
    auto apply = [this] { restart(); };
    field(QStringLiteral("Business Location"), combo(locationBox_));
    // activated is emitted for a choice made by the user, not for a change made in code. That lets
    // fillOptions() and the clear button move the index without a reload for each box.
    connect(locationBox_, &QComboBox::activated, this, [this, apply](int) {
        const QVariant v = locationBox_->currentData();
        location_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        apply();
    });
    customerBox_ = new CustomerFilterBox(container_, customer_, [this, apply](std::optional<Contact> c) {
        customer_ = std::move(c);
        apply();
    }, this);
    field(QStringLiteral("Customer"), customerBox_);
    // The widgets returned for payment status, payment method and shipping status are collected so
    // that they can be hidden as a group for drafts and quotations.
    saleOnlyFilters_ << field(QStringLiteral("Payment Status"), combo(paymentStatusBox_));
    // The visible text is translated, but the item's data stays the plain English key, and that
    // key is what goes into the query.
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
    // Not made with combo(), because the presets bring their own "all" entry, and here every item
    // has a key, so no item stands for "nothing chosen".
    dateBox_ = new QComboBox(this);
    for (const auto& [key, label] : datePresets())
        dateBox_->addItem(l10n::tr(this, label), key);
    dateBox_->setCurrentIndex(dateBox_->findData(datePreset_));
    field(QStringLiteral("Date Range"), dateBox_);
    fromBox_ = new QDateEdit(QDate::currentDate(), this);
    fromBox_->setCalendarPopup(true);
    toBox_ = new QDateEdit(QDate::currentDate(), this);
    toBox_->setCalendarPopup(true);
    QWidget* from = addFilter([this] { return S::of(this).phrase_from(); }, fromBox_);
    QWidget* to = addFilter([this] { return S::of(this).phrase_to(); }, toBox_);
    from->hide();
    to->hide();
    connect(dateBox_, &QComboBox::activated, this, [this, apply, from, to](int) {
        datePreset_ = dateBox_->currentData().toString();
        if (datePreset_.isEmpty())
            datePreset_ = QStringLiteral("today");
        // The two date boxes matter only to the custom preset and are hidden for the others.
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
    auto* clear = new QPushButton(l10n::tr(this, QStringLiteral("Clear filters")), this);
    addFilterWidget(clear);
    connect(clear, &QPushButton::clicked, this, [this, from, to] {
        // The fields are cleared before the widgets, because emptying the customer box can report
        // a removed customer and restart the list at once, and that query must already see the
        // cleared filters.
        clearFilters();
        // Index 0 is "All" in each of these boxes. Moving there in code emits no activated signal,
        // hence the explicit restart() at the end.
        for (QComboBox* b : {locationBox_, paymentStatusBox_, paymentMethodBox_, addedByBox_, shippingStatusBox_})
            b->setCurrentIndex(0);
        // Follows datePreset_, which clearFilters() has just put back to "today", so box and field
        // agree.
        dateBox_->setCurrentIndex(dateBox_->findData(datePreset_));
        from->hide();
        to->hide();
        static_cast<QLineEdit*>(customerBox_)->clear();
        restart();
    });
    // Applies the rule of setKind() once at the start, since the screen can be opened directly on
    // drafts or quotations.
    for (QWidget* w : saleOnlyFilters_)
        w->setVisible(!isDraftKind(kind_));
}

// Resets only the fields; the caller brings the widgets into line and reloads. The date goes back
// to "today" and not to "all", so a cleared list is still limited to one day.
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

// Refills the option boxes and the menu context from what the providers hold now. It runs again at
// each report from the locations or the list options, so it rebuilds everything instead of adding
// to it.
void SalesListScreenDesktop::fillOptions()
{
    auto refill = [](QComboBox* box, const QList<std::pair<QString, QVariant>>& items) {
        // The choice is remembered by its data and not by its index, since entries may have moved.
        // If findData() returns -1, max() turns it into 0, so the box never ends up without a
        // current item.
        const QVariant current = box->currentData();
        box->clear();
        box->addItem(l10n::tr(box, QStringLiteral("All")));
        for (const auto& [text, value] : items)
            box->addItem(text, value);
        box->setCurrentIndex(std::max(0, box->findData(current)));
    };
    QList<std::pair<QString, QVariant>> locations;
    // Emptied first, so that layouts of locations no longer in the list do not keep their print
    // entries. Until locations are loaded the set stays empty.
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
        // Reading the users may throw. The box then offers just the entries gathered so far, and
        // payment methods and shipping statuses are still filled.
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
    // Tests the same hook that edit() calls, so the menu knows whether reopening a sale is
    // possible here.
    menuContext_.canOpenInPos = bool(container_.read(salesListHooksProvider).openSaleInPos);
}

// Builds the widget for the columns that need badges or colour. Everything inside is a child of
// holder, and holder is a child of parent, so Qt deletes the whole cell with its parent.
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
        // The badges that follow are independent of each other, so one invoice can show several,
        // always in this order.
        if (row.returnExists()) {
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
            // The position in this table is the index computed below: "delivery_pending" gives 2,
            // the orange "Delivery Pending" badge. Reordering the rows means changing the indexes
            // too. A status not listed gives -1 and no badge.
            const std::pair<const char*, QColor> looks[] = {{"Awaiting Packing", QColor(0x00C0EF)},
                                                            {"Ready to be picked", QColor(0xDD4B39)},
                                                            {"Delivery Pending", QColor(0xF39C12)},
                                                            {"Delivered Successfully", QColor(0x00A65A)}};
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
        // Once everything has come back, "due" or "overdue" would mislead, so the return is shown
        // in its place. A fully returned sale with another status, such as paid, keeps its normal
        // badge.
        if (row.fullyReturned() && (status == QLatin1String("due") || status == QLatin1String("overdue")))
            line->addWidget(new StatusBadge(l10n::tr(this, QStringLiteral("Order Returned")), QColor(0xDD4B39), 0, holder));
        else {
            const BadgeLook look = paymentStatusBadge(status);
            line->addWidget(new StatusBadge(l10n::tr(this, look.text), look.color, 0, holder));
        }
        // Added beside the payment badge and not instead of it, because part of the sale still
        // stands.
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
    // The margin keeps tiny remainders of floating-point sums from being marked as debt: 0.004
    // stays plain, while 0.01 is shown bold and red.
    if (row.totalDueNet() > 0.009) {
        QFont f = label->font();
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: #DD4B39;"));
    }
    // The stretch comes before the label here, which pushes the amount to the right edge; in the
    // badge columns it comes last and keeps them on the left.
    line->addStretch(1);
    line->addWidget(label);
    return holder;
}

// Works from the current rights and context at each call; nothing is stored per row.
QList<SaleMenuEntry> SalesListScreenDesktop::menuOf(const SaleListRow& row) const
{
    return saleRowMenu(kind_, permissions_, row, menuContext_);
}

// Carries out a chosen menu entry. Work that waits is handed to calls_ as a task. Those coroutines
// take the row by value, because the reference passed in here may not last until they finish.
void SalesListScreenDesktop::runEntry(const SaleMenuEntry& e, const SaleListRow& row)
{
    using A = SaleMenuEntry::Action;
    WorkflowGateway& api = container_.read(workflowGatewayProvider);
    const qint64 id = row.id();
    switch (e.action) {
    case A::view:
    case A::viewPayments: view(row); break;
    case A::edit: calls_.start(edit(row)); break;
    case A::deleteSale: calls_.start(deleteSale(row)); break;
    case A::editShipping: {
        // The dialog's callback may come after this screen has been closed, so it holds a QPointer
        // and reloads only if the screen still exists.
        QPointer<SalesListScreenDesktop> self(this);
        calls_.start(showEditShippingDialog(this, container_, row, [self] {
            if (self)
                self->calls_.start(self->fetch(true));
        }));
        break;
    }
    case A::print: calls_.start(print(row, e)); break;
    // The id is copied into the lambda, so the call does not depend on the row. simple() takes the
    // function by value, which keeps it alive in the coroutine's frame for the whole wait.
    case A::convertToProforma: calls_.start(simple([&api, id] { return api.convertToProforma(id); })); break;
    case A::copyQuotation: calls_.start(simple([&api, id] { return api.copyQuotation(id); })); break;
    case A::copyUrl: copyUrl(row); break;
    case A::addPayment: calls_.start(addPayment(row)); break;
    case A::sellReturn: calls_.start(sellReturn(row)); break;
    case A::separator: break;
    }
}

// Opens the sale's details as a new page, created without a parent and handed to the navigator.
// When the page closes it reports whether something changed, and only then is the list read again.
void SalesListScreenDesktop::view(const SaleListRow& row)
{
    auto* page = new SellDetailsScreenDesktop(container_, row.id());
    QPointer<SalesListScreenDesktop> self(this);
    connect(page, &SellDetailsScreenDesktop::closedWith, this, [self](bool changed) {
        if (self && changed)
            self->calls_.start(self->fetch(true));
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

void SalesListScreenDesktop::copyUrl(const SaleListRow& row)
{
    const QString url = row.raw().value(QStringLiteral("invoice_url")).toString().trimmed();
    QApplication::clipboard()->setText(url);
    showWorkflowSuccess(this, l10n::tr(this, QStringLiteral("Link copied: %1")).arg(url));
}

// Shared path for actions that need one server call and no dialog. It shows the answer's "msg" if
// that is a non-empty string, otherwise "Done.", then reloads; an exception becomes an error
// notice and leaves the list as it is.
QCoro::Task<void> SalesListScreenDesktop::simple(std::function<QCoro::Task<QJsonObject>()> call)
{
    QPointer<SalesListScreenDesktop> self(this);
    try {
        const QJsonObject answer = co_await call();
        // The screen can be destroyed while the call is running. Checking right after each wait,
        // before any use of this, is the rule in all the coroutines here.
        if (!self)
            co_return;
        const QJsonValue msg = answer.value(QStringLiteral("msg"));
        showWorkflowSuccess(this, msg.isString() && !msg.toString().isEmpty() ? msg.toString() : l10n::tr(this, QStringLiteral("Done.")));
        calls_.start(fetch(true));
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Passes the sale and the entry's layout, packing slip and delivery note choices to the print
// hook. Printing does not alter the list, so no reload follows.
QCoro::Task<void> SalesListScreenDesktop::print(SaleListRow row, SaleMenuEntry entry)
{
    QPointer<SalesListScreenDesktop> self(this);
    const auto& printer = container_.read(salesListHooksProvider).printSaleDocument;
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

// Opens the return form and waits for it. Only a saved return leads to a reload; closing the form
// without saving leaves the list untouched.
QCoro::Task<void> SalesListScreenDesktop::sellReturn(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    try {
        const bool saved = co_await openCreateSellReturn(this, container_, row.id());
        if (self && saved)
            calls_.start(fetch(true));
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Loads the complete sale, then lets the hook open it in the point of sale, and reloads if the
// hook reports that it was done. The list row alone is not enough, as the hook expects the full
// details model.
QCoro::Task<void> SalesListScreenDesktop::edit(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    const auto& open = container_.read(salesListHooksProvider).openSaleInPos;
    if (!open)
        co_return;
    try {
        // The sale in full first, as its details screen reads it.
        container_.keepAlive(sellDetailsProvider(row.id()), this);
        SellDetailsNotifier& details = container_.read(sellDetailsProvider(row.id()));
        // The sale is copied into a local, so the hook gets a value that does not depend on the
        // details notifier.
        const SellDetailsModel sale = co_await details.future();
        if (!self)
            co_return;
        const bool done = co_await open(this, container_, sale);
        if (self && done)
            calls_.start(fetch(true));
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Asks for the payment first, giving the dialog the amount still due on the sale, and sends it
// only when the dialog returns one. No payment means the user gave none, and nothing is sent or
// shown.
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
        calls_.start(fetch(true));
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Deletes a sale after the user confirms, naming the invoice in the question so that the wrong row
// can be noticed. Nothing reaches the repository without that confirmation.
QCoro::Task<void> SalesListScreenDesktop::deleteSale(SaleListRow row)
{
    QPointer<SalesListScreenDesktop> self(this);
    const bool confirmed = co_await showConfirmDialog(this, l10n::tr(this, QStringLiteral("Delete %1?")).arg(row.invoiceNo()),
                                                      l10n::tr(this, QStringLiteral("This sale will be permanently deleted.")),
                                                      l10n::tr(this, QStringLiteral("Delete")));
    if (!self || !confirmed)
        co_return;
    // The repository drops a copy kept here, or queues the deletion while offline.
    try {
        co_await container_.read(sellRepositoryProvider).deleteListedSell(row.id());
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
        // Leaves after a failed deletion, so that the success message and the reload below are
        // reached only when the repository call finished without an exception.
        co_return;
    }
    if (!self)
        co_return;
    showWorkflowSuccess(this, S::of(this).sellDetails_deleteSuccessMessage());
    calls_.start(fetch(true));
}

#include "moc_sales_list_screen_desktop.cpp"
