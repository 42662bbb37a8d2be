/*
 * One table screen serves purchases, orders, requisitions, purchase and sell returns and expenses;
 * kind_ decides its columns, filters, row actions and texts. A filter setter stores its value and
 * restarts the shell, whose page source sends what query() builds from the stored filters;
 * updateSummary() then fills the cards from the loaded page. Row actions run through runAction()
 * to a page, a dialog or a coroutine held in calls_, and a change made there leads to reload().
 * Coroutines keep a QPointer to the screen and test it after an await, as the screen may be gone
 * by then.
 */
#include "features/purchases/views/purchases_list_screen_desktop.h"

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/export/widgets/workflow_notices.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/pill_badge.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/expenses/views/add_edit_expense_dialog_desktop.h"
#include "core/printing/web_views/receipt_html_dialog.h"
#include "features/purchases/list/providers/purchase_list_providers.h"
#include "features/purchases/views/purchase_details_screen_desktop.h"
#include "features/purchases/views/purchase_form_screen.h"
#include "features/sells_workflow/models/sale_list_row.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <utility>

namespace {

using Row = QJsonObject;
namespace kinds = purchase_list_kind;

// A row's field as text, whether the server sent a string or a number. A missing field, null, a
// boolean or a nested value gives an empty string.
QString text(const Row& r, const char* key)
{
    const QJsonValue v = r.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    // Fifteen significant digits keep long numbers whole: 12345678 stays "12345678", where the
    // default of six digits would give "1.23457e+07".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return {};
}

// A row's field as a number for sums and money cells. Text is accepted too, so " 12.50 " gives
// 12.5; a missing field or text that does not parse counts as 0, which leaves a page sum
// unchanged.
double number(const Row& r, const char* key)
{
    const QJsonValue v = r.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// The formats are tried in turn, and the first that parses wins. A date alone starts at midnight,
// so "2024-03-05" shows as "05/03/2024 00:00"; a text that fits none of them shows as an empty
// cell.
QString dateText(const QJsonValue& v)
{
    const QString t = v.toString();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Joins the parts that are filled in: "Travel" and "Fuel" give "Travel / Fuel", and with one of
// them empty the other stands alone without a slash.
QString category(const Row& r)
{
    QStringList parts;
    for (const char* key : {"category", "sub_category"})
        if (!text(r, key).isEmpty())
            parts << text(r, key);
    return parts.join(QStringLiteral(" / "));
}

// The coloured cell for a status. The colour is chosen by the server's raw value, so it stays the
// same in whatever language the label is shown. The caller gets a widget even for an empty value,
// just one with nothing in it.
QWidget* listBadge(const QString& value, QWidget* parent)
{
    if (value.isEmpty())
        return new QWidget(parent);
    // The value in the user's language; a value the dictionary does not know shows as it is.
    auto* l = new QLabel(l10n::tr(parent, titleCase(value)), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; font-size: 11.5px; "
                                    "border-radius: 4px; padding: 2px 6px; }")
                         .arg(kinds::badgeColor(value).name()));
    // The stretch after the label takes the spare width of the cell, so the badge stays as wide as
    // its text instead of filling the column.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(l);
    row->addStretch();
    return holder;
}

// The date presets of the filter: English label (a phrase of the dictionary) and key.
constexpr std::pair<const char*, const char*> kDatePresets[] = {
    {"All time", "all"},         {"Today", "today"},           {"Last 7 Days", "last_7_days"}, {"Last 30 Days", "last_30_days"},
    {"This Month", "this_month"}, {"This Year", "this_year"}, {"Custom range", "custom"}};

// Shortens the column definitions in columnsFor(). The sort key is the server's field name, which
// may differ from the column's own key: "total" sorts by "final_total".
ListColumn<Row> col(const char* key, const QString& title, double width, std::function<QString(const Row&)> cell,
                    std::optional<QString> sortKey = std::nullopt, bool numeric = false)
{
    return listColumn<Row>(QLatin1String(key), title, width, std::move(cell), std::move(sortKey), numeric);
}

} // namespace

// The title is taken from the parent's language, because this widget does not exist yet while its
// base is being built. The two settings keys end in the kind's name, so each list keeps its own
// table settings and hidden columns.
PurchasesListScreenDesktop::PurchasesListScreenDesktop(ProviderContainer& container, PurchaseListKind kind, QWidget* parent)
    : ListShell<QJsonObject>(kinds::title(kind, S::of(parent)),
                             {QStringLiteral("purchases_") + kinds::name(kind), QStringLiteral("purchases_hidden_cols_") + kinds::name(kind), 50},
                             parent)
    , container_(container)
    , kind_(kind)
{
    setObjectName(QStringLiteral("purchasesListScreen"));
    setSearchPlaceholder(QStringLiteral("Search ..."), 240);
    setSearchDelay(350);
    setOfflineText(QStringLiteral("Offline copy (last 30 days)"));
    // Shown from the copy or a failure in a flap: the server's list again once
    // it is back (the hook every list shares).
    readAgainWhenConnectionReturns(container_);
    // What changed on the server while this computer was cut off.
    whenConnectionReturns(container_, this, [this] {
        // The timer is valid once refreshCopy() has run. Before that the refresh queued at the end
        // of this constructor is still to come, so a second one here would be needless.
        if (copyRefreshed_.isValid())
            refreshCopy();
    });
    add_ = new QPushButton(l10n::tr(this, QStringLiteral("Add")), this);
    add_->setObjectName(QStringLiteral("purchasesAdd"));
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] { openForm(new PurchaseFormScreenDesktop(container_)); });
    buildFilters();

    cards_ = new QWidget(this);
    auto* cardRow = new QHBoxLayout(cards_);
    cardRow->setContentsMargins(0, 4, 0, 4);
    // The cards get no text here. updateSummary() writes to them by position, so the order and
    // number of these four must match the labels and values it builds.
    for (const char* color : {"#F97316", "#3B82F6", "#14B8A6", "#EF4444"}) {
        auto* c = new QFrame(cards_);
        c->setProperty("card", true);
        c->setStyleSheet(QStringLiteral("QFrame { border-left: 4px solid %1; }").arg(QLatin1String(color)));
        auto* cc = new QVBoxLayout(c);
        auto* label = new QLabel(c);
        auto* value = new QLabel(c);
        QFont f = value->font();
        f.setBold(true);
        f = scaledFont(f, 1.2);
        value->setFont(f);
        cc->addWidget(label);
        cc->addWidget(value);
        cardRow->addWidget(c, 1);
        cardLabels_ << label;
        cardValues_ << value;
    }
    // The cards right above the table and the page totals right under it, in the list's card.
    QWidget* tableSlot = tableWidget()->parentWidget();
    // This relies on how the shell nests its table: the table sits in a slot, and the slot's
    // parent is laid out by a QVBoxLayout. With another layout there the cast would give null and
    // the next line would fail.
    auto* cardColumn = qobject_cast<QVBoxLayout*>(tableSlot->parentWidget()->layout());
    cardColumn->insertWidget(cardColumn->indexOf(tableSlot), cards_);
    pageTotals_ = new QLabel(this);
    pageTotals_->setObjectName(QStringLiteral("purchasesPageTotals"));
    pageTotals_->setAlignment(Qt::AlignRight);
    // The slot's index is looked up again because inserting the cards moved it. With the slot at
    // 2, the cards take 2, the slot becomes 3 and the totals go in at 4.
    cardColumn->insertWidget(cardColumn->indexOf(tableSlot) + 1, pageTotals_);

    // Reads one page for the table. The request, the list name and the repository are put into
    // locals before the await; afterwards the screen is reached through self alone, since it may
    // have been closed while the server was answering.
    setPageSource([this](ListRequest r) -> QCoro::Task<ListPage<Row>> {
        QPointer<PurchasesListScreenDesktop> self(this);
        const QString list = kinds::list(kind_);
        const QJsonObject q = query(r);
        PurchaseListRepository& repository = container_.read(purchaseListRepositoryProvider);
        const int page_ = r.page;
        const int per = r.perPage;
        const PurchaseListPage page = co_await repository.page(list, q, page_, per);
        if (self) {
            // The sum over the whole list comes with each page. It is stored before the page is
            // returned, so that updateSummary(), run on the loaded signal, already finds the new
            // value.
            grandSum_ = page.grandSum;
            if (!page.unreadable.isEmpty())
                AppUtils::showInfoBar(self, S::of(self).pos_refreshDataSkipped(int(page.unreadable.size()), page.unreadable.join(QStringLiteral(", "))),
                                      InfoBarSeverity::warning);
        }
        // The repository's list is copied into the vector the shell works with. The offline flag
        // travels along with the rows, so the shell knows where they came from.
        co_return ListPage<Row>{std::vector<Row>(page.rows.begin(), page.rows.end()), page.total, page.lastPage, page.offline};
    });
    // The export: every matching row, the offline copy's while it is shown.
    setExportSource([this](ListRequest r) -> QCoro::Task<ListPage<Row>> {
        PurchaseListRepository& repository = container_.read(purchaseListRepositoryProvider);
        const QString list = kinds::list(kind_);
        // The offline copy is read in one go, so the answer claims to be page 1 of 1 with its own
        // row count as the total, and there is no next page to ask for.
        if (isOffline()) {
            const QJsonObject q = query(r);
            const QList<Row> rows = co_await repository.allRows(list, q, true);
            co_return ListPage<Row>{std::vector<Row>(rows.begin(), rows.end()), int(rows.size()), 1, true};
        }
        QJsonObject q = query(r);
        // query() adds "fresh" when the request asks for it; export pages are requested without
        // that mark. Unlike the page source, this path leaves grandSum_ alone, so an export does
        // not alter the cards on screen.
        q.remove(QStringLiteral("fresh"));
        const PurchaseListPage page = co_await repository.page(list, q, r.page, r.perPage);
        co_return ListPage<Row>{std::vector<Row>(page.rows.begin(), page.rows.end()), page.total, page.lastPage, page.offline};
    });
    setExportPolicy({PurchaseListRepository::kExportPageSize, 1000, false});
    setRowActions([this](const Row& row) {
        std::vector<ListRowAction<Row>> out;
        // Labels by action key, as English phrases. An action that kinds::actions() newly returns
        // needs an entry here, or its label is empty, and a branch in runAction(), or choosing it
        // does nothing.
        static const QHash<QString, QString> names{{QStringLiteral("view"), QStringLiteral("View")},
                                                   {QStringLiteral("print"), QStringLiteral("Print")},
                                                   {QStringLiteral("edit"), QStringLiteral("Edit")},
                                                   {QStringLiteral("update_status"), QStringLiteral("Update Status")},
                                                   {QStringLiteral("edit_expense"), QStringLiteral("Edit")},
                                                   {QStringLiteral("delete"), QStringLiteral("Delete")}};
        static const QHash<QString, char16_t> icons{{QStringLiteral("edit"), glyphs::kEdit},
                                                    {QStringLiteral("edit_expense"), glyphs::kEdit},
                                                    {QStringLiteral("delete"), glyphs::kDelete}};
        // The key is captured by value because the callback outlives this loop. Actions without an
        // icon get 0, and the last field is true for "delete" alone.
        for (const QString& a : actionsOf(row))
            out.push_back({names.value(a), icons.value(a, 0), {}, [this, a](const Row& r) { runAction(a, r); },
                           a == QStringLiteral("delete")});
        return out;
    }, 110);
    // A double click opens the details for purchases; in the other kinds it does nothing.
    setOnRowDoubleTap([this](const Row& row) {
        if (kind_ == PurchaseListKind::purchase)
            view(row);
    });
    connect(this, &ListShellBase::loaded, this, [this] { updateSummary(); });
    // The rights decide which actions a row offers, and they may arrive or change after the rows
    // are shown, so the columns are built anew then.
    container_.listen<SalesPermissionsNotifier>(salesPermissionsProvider, this, [this](SalesPermissionsNotifier&) { rebuildColumns(); });
    // The locations too may come in later than the screen; fillLocations() puts the current choice
    // back after refilling the box.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) { fillLocations(); }, true);

    // The status question is a replaceable function, and updateStatus() sees just its answer: a
    // status, or nothing when the user cancelled. The lambda captures nothing, so it does not
    // depend on the screen still being there after the await.
    chooseStatus = [](QWidget* parent, QStringList statuses, QString current) -> QCoro::Task<std::optional<QString>> {
        auto* dialog = new QDialog(parent);
        dialog->setWindowTitle(l10n::tr(parent, QStringLiteral("Update Status")));
        auto* column = new QVBoxLayout(dialog);
        auto* title = new QLabel(l10n::tr(parent, QStringLiteral("Update Status")), dialog);
        title->setProperty("role", "subtitle");
        column->addWidget(title);
        auto* box = new QComboBox(dialog);
        box->setObjectName(QStringLiteral("statusChoice"));
        for (const QString& s : statuses)
            box->addItem(l10n::tr(parent, titleCase(s)), s);
        // A current status that is not among the choices gives index -1, which leaves the box
        // without a selection. The chosen text is then empty, and the fallback below answers with
        // the current status.
        box->setCurrentIndex(box->findData(current));
        column->addWidget(box);
        auto* buttons = new QDialogButtonBox(dialog);
        buttons->addButton(l10n::tr(parent, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
        QPushButton* ok = buttons->addButton(l10n::tr(parent, QStringLiteral("Update")), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        column->addWidget(buttons);
        fitToScreen(dialog);
        auto run = co_await runDialog(dialog);
        std::optional<QString> answer;
        // After the await the dialog is reached through the run's result rather than the earlier
        // pointer. Without an answered dialog the optional stays empty, which updateStatus() takes
        // as "do nothing".
        if (QDialog* d = run.answered()) {
            const QString chosen = d->findChild<QComboBox*>(QStringLiteral("statusChoice"))->currentData().toString();
            // "Update" without a new choice sends the current status.
            if (!chosen.isEmpty())
                answer = chosen;
            else if (!current.isEmpty())
                answer = current;
        }
        co_return answer;
    };
    // The delete question, replaceable like chooseStatus. The texts are translated before the
    // await, while the parent is known to be there.
    confirmDelete = [](QWidget* parent, QString title) -> QCoro::Task<bool> {
        const QString message = l10n::tr(parent, QStringLiteral("This cannot be undone."));
        const QString confirm = l10n::tr(parent, QStringLiteral("Delete"));
        const QString cancel = l10n::tr(parent, QStringLiteral("Cancel"));
        const bool ok = co_await showConfirmDialog(parent, title, message, confirm, true, cancel);
        co_return ok;
    };
    // Shows the page without waiting for it: open() returns at once, so nobody is left to delete
    // the dialog, and it deletes itself when closed.
    showPrintPage = [](QWidget* parent, QString title, QString html, QString baseUrl) {
        // The server's print page loads nothing from other sites.
        auto* dialog = new ReceiptHtmlDialog(title, html, baseUrl, {}, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        fitToScreen(dialog);
        dialog->open();
    };

    // This has to come after the filters, cards and totals label are made, because it shows, hides
    // and labels them all. It also has to come before start(), so that the columns are set when
    // the first page is asked for.
    applyKind();
    // The screen's own texts follow a change of language; the shell relabels the rest.
    l10n::onLanguageChange(this, [this] { retranslateOwnTexts(); });
    start();
    // The offline copy of this list, beside the first page.
    QPointer<PurchasesListScreenDesktop> self(this);
    // Queued, so that it runs from the event loop once the constructor has returned and the first
    // page has been asked for.
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->refreshCopy();
    }, Qt::QueuedConnection);
}

// Starts an update of this list's offline copy and returns at once. The time is taken at the
// start, so a refresh that fails counts as well: the next try comes when the connection returns or
// when the screen is shown after the gap.
void PurchasesListScreenDesktop::refreshCopy()
{
    // Only what changed on the server since the last refresh comes (the
    // since-mark); its failure is no concern of the screen.
    copyRefreshed_.start();
    // The container and the list name are passed as arguments rather than captured. A coroutine
    // keeps its arguments, but a lambda's captures would vanish with the temporary lambda at the
    // first suspension. The container is held by reference and must outlive the call.
    calls_.start([](ProviderContainer& c, QString list) -> QCoro::Task<void> {
        try {
            co_await refreshPurchaseOfflineCopy(c, list);
        } catch (const std::exception& e) {
            logger().info(QStringLiteral("[PurchasesList] Offline copy not refreshed: ") + QString::fromUtf8(e.what()));
        }
    }(container_, kinds::list(kind_)));
}

// On the first show nothing has loaded yet, so the read begun by start() is left to do its work; a
// read already under way is likewise not doubled.
void PurchasesListScreenDesktop::showEvent(QShowEvent* event)
{
    ListShell<QJsonObject>::showEvent(event);
    // A list the side menu keeps lives the whole session: shown again a while
    // later, its copy takes the rows changed on the server meanwhile.
    if (copyRefreshed_.isValid() && copyRefreshed_.elapsed() >= copyRefreshGapMs)
        refreshCopy();
    // And its rows are the server's of now: a purchase saved on another
    // screen meanwhile (the side menu's own form) is on it.
    if (hasLoaded() && !isLoading())
        reload(true);
}

// Worked out on each call, so it follows both setKind() and a change of language.
QString PurchasesListScreenDesktop::titleText() const { return kinds::heading(kind_, S::of(this)); }

// Creates the filter fields and connects them to the setters. Several items are added without a
// text or with an English one; retranslateOwnTexts(), called from applyKind(), fills them in. The
// combo boxes listen to activated, which Qt emits for a user's choice and not for a change made in
// code, so refilling them does not read the list again.
void PurchasesListScreenDesktop::buildFilters()
{
    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("purchasesLocation"));
    location_->setFixedWidth(220);
    addFilter(QStringLiteral("Business Location"), location_);
    connect(location_, &QComboBox::activated, this, [this](int i) {
        // The "All" item carries an invalid QVariant, which becomes an empty optional, meaning no
        // filter. The status and payment boxes work the same way.
        const QVariant v = location_->itemData(i);
        setLocationFilter(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });

    contact_ = new QLineEdit(this);
    contact_->setObjectName(QStringLiteral("purchasesContact"));
    contact_->setPlaceholderText(l10n::tr(this, QStringLiteral("All")));
    contact_->setFixedWidth(280);
    // The model must stay a QStringListModel, because fillContacts() casts to that type. Matching
    // anywhere in the name lets a contact be found by its business or by its own name.
    contactCompleter_ = new QCompleter(new QStringListModel(this), this);
    contactCompleter_->setCaseSensitivity(Qt::CaseInsensitive);
    contactCompleter_->setFilterMode(Qt::MatchContains);
    contact_->setCompleter(contactCompleter_);
    // Labels that follow the kind, in the user's language whenever the shell relabels its filters.
    contactField_ = addFilter([this] {
        return l10n::tr(this, kind_ == PurchaseListKind::sellReturn ? QStringLiteral("Customer") : QStringLiteral("Supplier"));
    }, contact_);
    // The completer hands back the chosen text alone, so the id is looked up in contacts_, where
    // the first entry with exactly that name is taken.
    connect(contactCompleter_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& t) {
        for (const auto& [name, id] : contacts_)
            if (name == t) {
                setContactFilter(id);
                return;
            }
    });
    // Typing does not filter by itself; a contact counts once it is picked from the suggestions.
    // Emptying the field removes the filter, and the check on contact_id_ avoids a needless read
    // when none was set.
    connect(contact_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty() && contact_id_)
            setContactFilter(std::nullopt);
    });

    // Left empty here, since the choices depend on the kind; retranslateOwnTexts() fills it.
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("purchasesStatus"));
    status_->setFixedWidth(220);
    statusField_ = addFilter([this] {
        return l10n::tr(this, kind_ == PurchaseListKind::purchase ? QStringLiteral("Purchase Status") : QStringLiteral("Status"));
    }, status_);
    connect(status_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = status_->itemData(i);
        setStatusFilter(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });

    paymentStatus_ = new QComboBox(this);
    paymentStatus_->setObjectName(QStringLiteral("purchasesPaymentStatus"));
    paymentStatus_->setFixedWidth(220);
    // The keys are stored as item data and the texts stay blank until retranslateOwnTexts() sets
    // them. The first item must remain the one without a key, as it becomes "All".
    paymentStatus_->addItem(QString(), QVariant());
    for (const char* s : {"paid", "due", "partial", "overdue"})
        paymentStatus_->addItem(QString(), QString::fromLatin1(s));
    paymentStatusField_ = addFilter(QStringLiteral("Payment Status"), paymentStatus_);
    connect(paymentStatus_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = paymentStatus_->itemData(i);
        setPaymentStatusFilter(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });

    date_ = new QComboBox(this);
    date_->setObjectName(QStringLiteral("purchasesDateRange"));
    date_->setFixedWidth(220);
    // Added in the order of kDatePresets, because retranslateOwnTexts() later pairs items and
    // labels by index.
    for (const auto& [label, key] : kDatePresets)
        date_->addItem(QLatin1String(label), QString::fromLatin1(key));
    date_->setCurrentIndex(date_->findData(preset_));
    addFilter(QStringLiteral("Date Range"), date_);
    from_ = new QDateEdit(QDate::currentDate(), this);
    to_ = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setFixedWidth(260);
        // The minimum date stands for "not set": an editor at 1 January 2000 shows a blank, and
        // the lambda below reads it as no bound. The dates are set before dateChanged is
        // connected, so this does not trigger a read.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumDate(QDate(2000, 1, 1));
        d->setDate(d->minimumDate());
    }
    fromField_ = addFilter(QStringLiteral("From"), from_);
    toField_ = addFilter(QStringLiteral("To"), to_);
    fromField_->hide();
    toField_->hide();
    // The custom bounds are handed back unchanged, so a range entered earlier is still there when
    // the user returns to "Custom range".
    connect(date_, &QComboBox::activated, this, [this](int i) { setDatePreset(date_->itemData(i).toString(), customFrom_, customTo_); });
    // A change in either editor sends both bounds. With "From" at 05/03/2024 and "To" still blank,
    // the preset becomes "custom" with a start and no end.
    auto dates = [this] {
        auto valueOf = [](QDateEdit* d) { return d->date() == d->minimumDate() ? std::nullopt : std::optional<QDate>(d->date()); };
        setDatePreset(QStringLiteral("custom"), valueOf(from_), valueOf(to_));
    };
    connect(from_, &QDateEdit::dateChanged, this, dates);
    connect(to_, &QDateEdit::dateChanged, this, dates);
}

// Serves two callers: a change of language, and applyKind(), since the contact and status labels
// and the status choices also depend on the kind.
void PurchasesListScreenDesktop::retranslateOwnTexts()
{
    add_->setText(l10n::tr(this, QStringLiteral("Add")));
    contact_->setPlaceholderText(l10n::tr(this, QStringLiteral("All")));
    if (auto* l = contactField_->findChild<QLabel*>())
        l->setText(l10n::tr(this, kind_ == PurchaseListKind::sellReturn ? QStringLiteral("Customer") : QStringLiteral("Supplier")));
    if (auto* l = statusField_->findChild<QLabel*>())
        l->setText(l10n::tr(this, kind_ == PurchaseListKind::purchase ? QStringLiteral("Purchase Status") : QStringLiteral("Status")));
    {
        // The status box is rebuilt rather than relabelled because its list of choices may have
        // changed. The blocker keeps its signals quiet during the refill.
        const QSignalBlocker block(status_);
        status_->clear();
        status_->addItem(l10n::tr(this, QStringLiteral("All")), QVariant());
        for (const QString& s : kinds::statuses(kind_))
            status_->addItem(l10n::tr(this, titleCase(s)), s);
        // The choice is found again by its key, not by its text, which may just have changed
        // language.
        status_->setCurrentIndex(statusValue_ ? std::max(0, status_->findData(*statusValue_)) : 0);
    }
    paymentStatus_->setItemText(0, l10n::tr(this, QStringLiteral("All")));
    // Starts at 1 because the first item has no key to make a label from. The others derive theirs
    // from the key, so "overdue" is passed through titleCase() and then translated.
    for (int i = 1; i < paymentStatus_->count(); ++i)
        paymentStatus_->setItemText(i, l10n::tr(this, titleCase(paymentStatus_->itemData(i).toString())));
    for (int i = 0; i < date_->count() && i < int(std::size(kDatePresets)); ++i)
        date_->setItemText(i, l10n::tr(this, QLatin1String(kDatePresets[i].first)));
    // The "All" entry of the locations and the card labels are translated texts as well, so both
    // are written again.
    fillLocations();
    updateSummary();
}

// Rebuilds the location choices. While the locations are not loaded the box holds "All" alone, and
// the listener set in the constructor calls this again when they change.
void PurchasesListScreenDesktop::fillLocations()
{
    const QSignalBlocker block(location_);
    location_->clear();
    location_->addItem(l10n::tr(this, QStringLiteral("All")), QVariant());
    if (const QList<BusinessLocation>* list = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list)
            location_->addItem(l.name.value_or(QString()), qint64(l.id));
    // The items store their id as qint64, the type location_id_ holds, so findData() compares like
    // with like. An index of -1 is raised to 0.
    const int i = location_id_ ? location_->findData(*location_id_) : 0;
    location_->setCurrentIndex(std::max(0, i));
}

// Fills the suggestions with customers for sell returns and with suppliers for the other kinds, in
// step with the label of the field. Without a loaded list the suggestions are empty.
void PurchasesListScreenDesktop::fillContacts()
{
    const bool customers = kind_ == PurchaseListKind::sellReturn;
    const ContactListNotifier& n = container_.read(customers ? customerListProvider : supplierListProvider);
    contacts_.clear();
    QStringList names;
    if (const QList<Contact>* list = n.state().valueOrNull())
        for (const Contact& c : *list) {
            const QString business = c.supplierBusinessName.value_or(QString());
            // A business name comes first when there is one: "North Foods" with the contact "Sales
            // desk" gives "North Foods - Sales desk". Without it the contact's name stands alone.
            const QString name = business.isEmpty() ? c.name.value_or(QString()) : business + QStringLiteral(" - ") + c.name.value_or(QString());
            // The same string goes into contacts_ and into the completer's names. The lookup in
            // buildFilters() compares them for equality, so both must be built alike.
            contacts_.append({name, c.id});
            names << name;
        }
    static_cast<QStringListModel*>(contactCompleter_->model())->setStringList(names);
}

// Fits the whole screen to kind_: title, visible fields, texts, contacts and columns. It does not
// read any rows; the constructor and setKind() do that afterwards with start() and restart().
void PurchasesListScreenDesktop::applyKind()
{
    setTitle(kinds::title(kind_, S::of(this)));
    const bool payments = kinds::hasPayments(kind_);
    add_->setVisible(kind_ == PurchaseListKind::purchase);
    contactField_->setVisible(kind_ != PurchaseListKind::requisition);
    statusField_->setVisible(!kinds::statuses(kind_).isEmpty());
    retranslateOwnTexts();
    paymentStatusField_->setVisible(payments);
    cards_->setVisible(payments);
    pageTotals_->setVisible(payments);
    const bool customers = kind_ == PurchaseListKind::sellReturn;
    // Which provider is watched depends on the kind, but fillContacts() reads kind_ itself, so it
    // takes the right list whichever notifier calls it.
    container_.listen<ContactListNotifier>(customers ? customerListProvider : supplierListProvider, this,
                                           [this](ContactListNotifier&) { fillContacts(); }, true);
    setColumns(columnsFor(kind_));
    updateSummary();
}

// Switches an open screen to another list. Setting the present kind again does nothing and does
// not read the rows anew.
void PurchasesListScreenDesktop::setKind(PurchaseListKind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    // The settings keys change before applyKind() sets the new columns, so those columns belong to
    // the new kind's settings and not to the old one's.
    setPrefsKeys({QStringLiteral("purchases_") + kinds::name(kind), QStringLiteral("purchases_hidden_cols_") + kinds::name(kind), 50});
    // The old rows are cleared first, as they would otherwise stand under the columns of another
    // kind until the new page arrives.
    showPage({});
    applyKind();
    restart();
}

// Builds the columns of a kind from left to right, in the order they are added here. The cell
// functions read the row's JSON by field name and cope with missing fields through text(),
// number() and dateText().
std::vector<ListColumn<Row>> PurchasesListScreenDesktop::columnsFor(PurchaseListKind kind)
{
    using K = PurchaseListKind;
    const bool sell = kind == K::sellReturn;
    const bool payments = kinds::hasPayments(kind);
    ProviderContainer* c = &container_;
    // The money format is read each time a cell is formatted, so a change in the business details
    // shows without new columns. The lambda holds the container's address and not the screen, and
    // the cells keep their own copy of it.
    auto money = [c](double v) { return MoneyFormat::of(c->read(businessDetailsProvider).current()).format(v); };
    std::vector<ListColumn<Row>> out;
    out.push_back(col("date", QStringLiteral("Date"), 135, [](const Row& r) { return dateText(r.value(QStringLiteral("transaction_date"))); },
                      QStringLiteral("transaction_date")));
    // Sell returns use the same "ref_no" field as the other kinds, just under the title of an
    // invoice number.
    out.push_back(col("ref", sell ? QStringLiteral("Invoice No.") : QStringLiteral("Reference No"), 170,
                      [](const Row& r) { return text(r, "ref_no"); }, QStringLiteral("ref_no")));
    if (kind == K::purchaseReturn || sell)
        out.push_back(col("parent", sell ? QStringLiteral("Parent Sale") : QStringLiteral("Parent Purchase"), 150,
                          [](const Row& r) { return text(r, "parent_purchase"); }));
    out.push_back(col("location", QStringLiteral("Location"), 130, [](const Row& r) { return text(r, "location_name"); },
                      QStringLiteral("location")));
    if (kind == K::expense) {
        out.push_back(col("category", QStringLiteral("Expense Category"), 200, [](const Row& r) { return category(r); }));
        out.push_back(col("expense_for", QStringLiteral("Expense for"), 160, [](const Row& r) { return text(r, "expense_for"); }));
        out.push_back(col("note", QStringLiteral("Expense note"), 220, [](const Row& r) { return text(r, "note"); }));
    }
    if (kind != K::requisition)
        out.push_back(col("supplier", sell ? QStringLiteral("Customer") : kind == K::expense ? QStringLiteral("Contact") : QStringLiteral("Supplier"),
                          220, [](const Row& r) { return text(r, "supplier"); }, QStringLiteral("supplier")));
    if (kind == K::purchase || kind == K::order || kind == K::requisition || kind == K::expense) {
        // The column has two forms: a plain text, and the cell widget set below, which draws the
        // status as a badge. The badge gets the raw value because its colour depends on it.
        auto status = col("status", kind == K::purchase ? QStringLiteral("Purchase Status") : QStringLiteral("Status"), 120,
                          [](const Row& r) { return titleCase(text(r, "status")); }, QStringLiteral("status"));
        status.cell = [](const Row& r, QWidget* parent) { return listBadge(text(r, "status"), parent); };
        out.push_back(status);
    }
    if (kind == K::requisition)
        out.push_back(col("required_by", QStringLiteral("Required by date"), 135,
                          [](const Row& r) { return dateText(r.value(QStringLiteral("delivery_date"))); }));
    // Orders alone show what is still to come. The quantity is shown with two decimals, so 3
    // appears as "3.00".
    if (kind == K::order) {
        auto remaining = col("remaining", QStringLiteral("Quantity Remaining"), 130,
                             [](const Row& r) { return QString::number(number(r, "po_qty_remaining"), 'f', 2); }, std::nullopt, true);
        // Exported as the server sent it.
        remaining.exportValue = [](const Row& r) { return r.value(QStringLiteral("po_qty_remaining")).toVariant(); };
        out.push_back(remaining);
        auto shipping = col("shipping", QStringLiteral("Shipping Status"), 120, [](const Row& r) { return titleCase(text(r, "shipping_status")); });
        // The export carries the status as the server writes it, while the table shows it in title
        // case.
        shipping.exportValue = [](const Row& r) { return QVariant(text(r, "shipping_status")); };
        out.push_back(shipping);
    }
    // The payment columns follow the same kinds::hasPayments() test as the payment filter, the
    // cards and the page totals, so they appear and disappear together.
    if (payments) {
        auto paymentStatus = col("payment_status", QStringLiteral("Payment Status"), 120,
                                 [](const Row& r) { return titleCase(text(r, "payment_status")); }, QStringLiteral("payment_status"));
        paymentStatus.cell = [](const Row& r, QWidget* parent) { return listBadge(text(r, "payment_status"), parent); };
        out.push_back(paymentStatus);
        out.push_back(col("total", QStringLiteral("Grand Total"), 140, [money](const Row& r) { return money(number(r, "final_total")); },
                          QStringLiteral("final_total"), true));
        out.push_back(col("due", QStringLiteral("Payment due"), 140, [money](const Row& r) { return money(number(r, "payment_due")); },
                          std::nullopt, true));
    }
    out.push_back(col("added_by", QStringLiteral("Added By"), 160, [](const Row& r) { return text(r, "added_by"); }, QStringLiteral("added_by")));
    return out;
}

// Turns the shell's request and the stored filters into the server's query. The page source and
// the export both use it, so an export covers the same rows as the table.
QJsonObject PurchasesListScreenDesktop::query(const ListRequest& r) const
{
    // Without a chosen column the rows are sorted by transaction date, in the direction the
    // request gives.
    QJsonObject q{{QStringLiteral("list"), kinds::list(kind_)},
                  {QStringLiteral("page"), r.page},
                  {QStringLiteral("per_page"), r.perPage},
                  {QStringLiteral("sort_by"), r.sortKey.isEmpty() ? QStringLiteral("transaction_date") : r.sortKey},
                  {QStringLiteral("sort_dir"), r.ascending ? QStringLiteral("asc") : QStringLiteral("desc")}};
    // A search of spaces alone is left out, and " PO-12 " is sent as "PO-12".
    if (!r.search.trimmed().isEmpty())
        q.insert(QStringLiteral("search"), r.search.trimmed());
    if (location_id_)
        q.insert(QStringLiteral("location_id"), double(*location_id_));
    // The stored contact is kept while requisitions are shown, but not sent, because its field is
    // hidden there. Status and payment status are held back in the same way for kinds without
    // them, so an unseen filter does not narrow the list.
    if (contact_id_ && kind_ != PurchaseListKind::requisition)
        q.insert(QStringLiteral("supplier_id"), double(*contact_id_));
    if (statusValue_ && !kinds::statuses(kind_).isEmpty())
        q.insert(QStringLiteral("status"), *statusValue_);
    if (paymentStatusValue_ && kinds::hasPayments(kind_))
        q.insert(QStringLiteral("payment_status"), *paymentStatusValue_);
    // The range is worked out from the current date at each request, so "Today" on a screen left
    // open overnight means the new day. When there is no range, neither date is sent.
    if (const auto range = kinds::dateRange(preset_, QDate::currentDate(), customFrom_, customTo_)) {
        q.insert(QStringLiteral("start_date"), range->first);
        q.insert(QStringLiteral("end_date"), range->second);
    }
    if (r.fresh)
        q.insert(QStringLiteral("fresh"), 1);
    return q;
}

// While the permissions are not loaded the answer is no, so actions that need a right stay away
// until the listener in the constructor rebuilds the columns.
bool PurchasesListScreenDesktop::can(const QString& right) const
{
    const SalesPermissionsNotifier& n = container_.read(salesPermissionsProvider);
    const SalesPermissions* p = n.state().valueOrNull();
    return p && p->can(right);
}

// The actions depend on the kind and the user's rights; the row itself plays no part, so all rows
// of a list offer the same ones.
QStringList PurchasesListScreenDesktop::actionsOf(const QJsonObject&) const
{
    return kinds::actions(kind_, [this](const QString& right) { return can(right); });
}

// The first three actions open a page or a dialog directly. The other three are coroutines, handed
// to calls_ so that they are kept while they wait for the user or the server. An unknown key does
// nothing.
void PurchasesListScreenDesktop::runAction(const QString& action, const QJsonObject& row)
{
    if (action == QStringLiteral("view"))
        view(row);
    else if (action == QStringLiteral("edit"))
        edit(row);
    else if (action == QStringLiteral("edit_expense"))
        editExpense(row);
    else if (action == QStringLiteral("update_status"))
        calls_.start(updateStatus(row));
    else if (action == QStringLiteral("delete"))
        calls_.start(removeRow(row));
    else if (action == QStringLiteral("print"))
        calls_.start(printRow(row));
}

// This and the next three setters share one pattern: store the value, then restart the list, whose
// next request picks it up in query(). An empty optional removes the filter.
void PurchasesListScreenDesktop::setLocationFilter(std::optional<qint64> id)
{
    location_id_ = id;
    restart();
}
void PurchasesListScreenDesktop::setContactFilter(std::optional<qint64> id)
{
    contact_id_ = id;
    restart();
}
void PurchasesListScreenDesktop::setStatusFilter(std::optional<QString> status)
{
    statusValue_ = std::move(status);
    restart();
}
void PurchasesListScreenDesktop::setPaymentStatusFilter(std::optional<QString> status)
{
    paymentStatusValue_ = std::move(status);
    restart();
}
// Called by the preset box and by the two date editors. The bounds are stored for any preset, but
// the editors are visible for "custom" alone.
void PurchasesListScreenDesktop::setDatePreset(const QString& preset, std::optional<QDate> from, std::optional<QDate> to)
{
    preset_ = preset;
    customFrom_ = from;
    customTo_ = to;
    const bool custom = preset == QStringLiteral("custom");
    fromField_->setVisible(custom);
    toField_->setVisible(custom);
    {
        // When a date editor made the call, the box has to move to "Custom range" itself; the
        // blocker keeps that change from sending signals.
        const QSignalBlocker block(date_);
        date_->setCurrentIndex(date_->findData(preset));
    }
    restart();
}

// Adds up the rows now in the table, not the whole list, whose sum is grandSum_. Rows of 100 and
// "25.50" give 125.5, and a row without a total adds 0.
double PurchasesListScreenDesktop::pageTotal() const
{
    double sum = 0.0;
    for (const Row& r : rows())
        sum += number(r, "final_total");
    return sum;
}

// The open amounts of the rows now in the table. The server's sum for the whole list has no
// counterpart for these, so the card says "(page)".
double PurchasesListScreenDesktop::pageDue() const
{
    double sum = 0.0;
    for (const Row& r : rows())
        sum += number(r, "payment_due");
    return sum;
}

// The cards as "label: value" texts, in the order they stand on screen.
QStringList PurchasesListScreenDesktop::cardTexts() const
{
    QStringList out;
    for (int i = 0; i < cardLabels_.size(); ++i)
        out << cardLabels_[i]->text() + QStringLiteral(": ") + cardValues_[i]->text();
    return out;
}

// Writes the four cards and the line under the table. It runs after each load, and also after a
// change of kind or language, when the numbers stay but the labels differ.
void PurchasesListScreenDesktop::updateSummary()
{
    // For kinds without payments the cards and the totals line are hidden, so there is nothing to
    // write.
    if (!kinds::hasPayments(kind_))
        return;
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current());
    using K = PurchaseListKind;
    const QString first = kind_ == K::purchaseReturn ? QStringLiteral("Total purchase returns")
                          : kind_ == K::sellReturn   ? QStringLiteral("Total sell returns")
                          : kind_ == K::expense      ? QStringLiteral("Total expenses")
                                                     : QStringLiteral("Total purchases");
    const QString due = kind_ == K::sellReturn ? QStringLiteral("Refund due (page)") : QStringLiteral("Payment due (page)");
    QStringList labels;
    for (const QString& phrase : {first, QStringLiteral("Number of entries"), QStringLiteral("This page total"), due})
        labels << l10n::tr(this, phrase);
    // The first two values cover the whole filtered list, as the server reports it; the last two
    // are summed here from the current page. The order must match the labels above.
    const QStringList values{money.format(grandSum_), QString::number(total()), money.format(pageTotal()), money.format(pageDue())};
    // Four is the number of cards the constructor makes; a fifth label would need a fifth card
    // there.
    for (int i = 0; i < 4; ++i) {
        cardLabels_[i]->setText(labels[i]);
        cardValues_[i]->setText(values[i]);
    }
    // Each amount keeps its own order between the labels of a right-to-left line.
    pageTotals_->setText(l10n::tr(this, QStringLiteral("Page total:")) + QLatin1Char(' ') + bidi::embed(money.format(pageTotal()), this)
                         + QStringLiteral(" · ") + l10n::tr(this, QStringLiteral("Due:")) + QLatin1Char(' ')
                         + bidi::embed(money.format(pageDue()), this) + QStringLiteral(" · ")
                         + l10n::tr(this, QStringLiteral("All:")) + QLatin1Char(' ') + bidi::embed(money.format(grandSum_), this));
}

// Opens a page that may change the list, for adding as well as editing. The reload hangs on the
// page's destruction, so it needs no signal from the page and works for any widget.
void PurchasesListScreenDesktop::openForm(QWidget* page)
{
    QPointer<PurchasesListScreenDesktop> self(this);
    // Whatever the page answers, the list reads its rows again once it is gone.
    connect(page, &QObject::destroyed, this, [self] {
        if (self)
            self->reload(true);
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

// Unlike openForm(), this reads the list again only if the page reports a change, so looking at a
// purchase does not cost a new request.
void PurchasesListScreenDesktop::view(const QJsonObject& row)
{
    auto* page = new PurchaseDetailsScreenDesktop(container_, row.value(QStringLiteral("id")).toInteger());
    QPointer<PurchasesListScreenDesktop> self(this);
    connect(page, &PurchaseDetailsScreenDesktop::closedWith, this, [self](bool changed) {
        if (self && changed)
            self->reload(true);
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

// The form gets the row's id here, while the Add button opens it without one.
void PurchasesListScreenDesktop::edit(const QJsonObject& row)
{
    openForm(new PurchaseFormScreenDesktop(container_, row.value(QStringLiteral("id")).toInteger()));
}

void PurchasesListScreenDesktop::editExpense(const QJsonObject& row)
{
    auto* dialog = new AddEditExpenseDialogDesktop(container_, row.value(QStringLiteral("id")).toInteger(), this);
    QPointer<PurchasesListScreenDesktop> self(this);
    // The dialog and the screen pointer are arguments, as in refreshCopy(), so they survive the
    // wait. The list is read again when the dialog was accepted and the screen is still there; a
    // cancelled dialog changes nothing.
    calls_.start([](AddEditExpenseDialogDesktop* d, QPointer<PurchasesListScreenDesktop> screen) -> QCoro::Task<void> {
        auto run = co_await runDialog(d);
        if (run.accepted() && screen)
            screen->reload(true);
    }(dialog, self));
}

// The row is taken by value, because the table may replace its rows while the question or the
// request is open.
QCoro::Task<void> PurchasesListScreenDesktop::updateStatus(QJsonObject row)
{
    QPointer<PurchasesListScreenDesktop> self(this);
    const QString current = row.value(QStringLiteral("status")).toString();
    const QStringList statuses = kinds::statuses(kind_);
    const std::optional<QString> chosen = co_await chooseStatus(this, statuses, current);
    // The screen is tested before the answer is used; a cancelled question ends here without a
    // request.
    if (!self || !chosen)
        co_return;
    // A refused or failed request arrives as an exception and is shown on the screen if it still
    // exists. The list is read again after a success alone, so on failure the old rows remain.
    try {
        const qint64 id = row.value(QStringLiteral("id")).toInteger();
        co_await container_.read(purchaseListRepositoryProvider).updateStatus(id, *chosen);
        if (!self)
            co_return;
        showWorkflowSuccess(this, l10n::tr(this, QStringLiteral("Status updated")));
        reload(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Asks first, with the row's reference number in the question, and sends the request after a clear
// yes. Like updateStatus(), it holds its own copy of the row.
QCoro::Task<void> PurchasesListScreenDesktop::removeRow(QJsonObject row)
{
    QPointer<PurchasesListScreenDesktop> self(this);
    const QString title = l10n::tr(this, QStringLiteral("Delete %1?")).arg(text(row, "ref_no"));
    const bool ok = co_await confirmDelete(this, title);
    if (!self || !ok)
        co_return;
    try {
        const qint64 id = row.value(QStringLiteral("id")).toInteger();
        const QJsonObject answer = co_await container_.read(purchaseListRepositoryProvider).remove(id);
        if (!self)
            co_return;
        // The server's own message is shown when it sends one; an empty or missing one falls back
        // to a plain "Deleted".
        const QString msg = answer.value(QStringLiteral("msg")).toString();
        showWorkflowSuccess(this, msg.isEmpty() ? l10n::tr(this, QStringLiteral("Deleted")) : msg);
        reload(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

QCoro::Task<void> PurchasesListScreenDesktop::printRow(QJsonObject row)
{
    QPointer<PurchasesListScreenDesktop> self(this);
    // The invoice takes a moment to come: the pointer shows it is on its way.
    struct WaitCursor {
        // Qt keeps override cursors on a stack, so each one set must be restored exactly once. The
        // destructor covers the exits that do not call restore(), such as the coroutine being
        // destroyed while it waits.
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { restore(); }
        void restore()
        {
            // The exchange makes a second call harmless: restore() runs before the page is shown
            // and again from the destructor, and a second pop could take away a cursor set
            // elsewhere.
            if (std::exchange(set, false))
                QApplication::restoreOverrideCursor();
        }
        bool set = true;
    } wait;
    try {
        const qint64 id = row.value(QStringLiteral("id")).toInteger();
        const QString html = co_await container_.read(purchaseListRepositoryProvider).printHtml(id);
        // The pointer goes back to normal as soon as the answer is in, so the print dialog or an
        // error message does not open under a wait cursor.
        wait.restore();
        if (!self)
            co_return;
        // The print page gets the configured server address as its base, which is what relative
        // links in the HTML are resolved against.
        const QString base = container_.read(configServiceProvider).value(QStringLiteral("OAUTH_BASE_URL"));
        if (showPrintPage)
            showPrintPage(this, text(row, "ref_no"), html, base);
    } catch (const std::exception& e) {
        wait.restore();
        if (self)
            showWorkflowError(this, e);
    }
}

#include "moc_purchases_list_screen_desktop.cpp"
