/*
 * Shows one list of contacts, either customers or suppliers, on top of ListShell, which runs the
 * search, sort, paging and export. The shell's requests get the screen's own filters added and go
 * to the page notifier; its state comes back through a listener as loading, error or a page of
 * rows. Filter widgets write to members and call restart(), so the next request carries the new
 * values. Edit, Payments and Ledger first read the full Contact for the row and then push a page.
 * A saved edit or addition, a closed payments page and a successful delete each end in
 * fetch(true). The user's profile decides whether adding, editing and deleting are offered.
 */
#include "features/contacts/views/contacts_table_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/export/widgets/export_buttons.h"
#include "core/json/json_fields.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/app_exception.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/views/contact_glyphs.h"
#include "features/contacts/views/contact_form_screen_desktop.h"
#include "features/contacts/views/contact_ledger_page_desktop.h"
#include "features/contacts/views/contact_payments_screen_desktop.h"
#include "features/contacts/views/contact_form_content_desktop.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Makes a stored word presentable: underscores and hyphens become spaces, and the first letter of
// each word is raised while the rest keeps its case, so "end_of-month" becomes "End Of Month".
// Text made only of separators gives an empty string.
QString titleCase(QString text)
{
    text.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    // Empty parts have to be skipped, as the loop reads at(0) of each word; a doubled separator
    // such as "a__b" would otherwise yield a word with no first character.
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w.at(0).toUpper();
    return words.join(QLatin1Char(' '));
}

} // namespace

// --- the screen ----------------------------------------------------------------

ContactsTableScreenDesktop::ContactsTableScreenDesktop(ProviderContainer& container, bool isSupplier, QWidget* parent)
    : ListShell<ContactTableRow>(isSupplier ? QStringLiteral("Suppliers") : QStringLiteral("Customers"),
                                 {QStringLiteral("contacts_") + (isSupplier ? QStringLiteral("supplier") : QStringLiteral("customer")),
                                  QStringLiteral("contacts_hidden_cols_") + (isSupplier ? QStringLiteral("supplier") : QStringLiteral("customer"))},
                                 parent),
      container_(container), isSupplier_(isSupplier)
{
    // Serves both as the type sent with each request and as the prefix of the permission names, as
    // in "supplier.update", so it must be set before updatePermissions() and start() below.
    typeWord_ = isSupplier_ ? QStringLiteral("supplier") : QStringLiteral("customer");
    title_ = isSupplier_ ? QStringLiteral("Suppliers") : QStringLiteral("Customers");
    add_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kAdd), l10n::tr(this, QStringLiteral("Add")), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, &ContactsTableScreenDesktop::addContact);
    buildFilters();
    // These three texts were handed over already translated, so a language change has to look them
    // up and set them again.
    l10n::onLanguageChange(this, [this] {
        setOfflineText(S::of(this).contacts_offlineSavedHere());
        add_->setText(l10n::tr(this, QStringLiteral("Add")));
        setFooterLabel(l10n::tr(this, QStringLiteral("Total:")));
    });
    setOfflineText(S::of(this).contacts_offlineSavedHere());
    setSearchPlaceholder(QStringLiteral("Search name, business, phone, ID..."), 210);
    setSearchDelay(350);
    setNewSortAscending(true);
    setSort(QStringLiteral("created_at"), false);
    setFooterLabel(l10n::tr(this, QStringLiteral("Total:")));
    setColumns(columnsOf());
    // Edit and Delete carry a guard that calls can() when it is asked, so it answers from the
    // profile held at that moment. Payments and Ledger have an empty guard and are tied to no
    // permission here.
    setRowActions([this](const ContactTableRow&) {
        using Action = ListRowAction<ContactTableRow>;
        return std::vector<Action>{
            {QStringLiteral("Edit"), glyphs::kEdit, [this] { return can(QStringLiteral("update")); },
             [this](const ContactTableRow& r) { edit(r); }},
            {QStringLiteral("Payments"), contact_glyphs::kPayments, {}, [this](const ContactTableRow& r) { payments(r); }},
            {QStringLiteral("Ledger"), contact_glyphs::kLedger, {}, [this](const ContactTableRow& r) { ledger(r); }},
            Action::separator(),
            {QStringLiteral("Delete"), glyphs::kDelete, [this] { return can(QStringLiteral("delete")); },
             [this](const ContactTableRow& r) { calls_.start(remove(r)); }, true}};
    });
    // A double tap reaches edit() without passing the guard of the Edit action, so the permission
    // is checked here again.
    setOnRowDoubleTap([this](const ContactTableRow& row) {
        if (can(QStringLiteral("update")))
            edit(row);
    });
    // The page notifier reads the server again by itself when the connection
    // returns while the list shows the saved copy.
    setPageRequester([this](ListRequest r) -> QCoro::Task<void> {
        // The awaited request returns no rows; they reach the table through the listener on the
        // same provider below.
        co_await container_.read(contactListPageProvider(isSupplier_)).request(request(r));
    });
    // Translates the notifier's state into the shell's own. value() is read only once loading and
    // error are ruled out.
    container_.listen<ContactListPageNotifier>(contactListPageProvider(isSupplier_), this, [this](ContactListPageNotifier& n) {
        const AsyncValue<ContactListPage>& state = n.state();
        if (state.isLoading())
            showState(AsyncValue<ListPage<ContactTableRow>>::loading());
        else if (state.hasError())
            showState(AsyncValue<ListPage<ContactTableRow>>::error(state.error()));
        else
            showPage({state.value().rows, state.value().total, state.value().lastPage, state.value().offline});
    });
    // Offline the export holds the rows on show; online every page of the
    // current search, filters and sort, read again.
    setExportPolicy({kExportPageSize, kExportMaxPages, true});
    // Reads the repository directly and not the page notifier, so the pages fetched for an export
    // do not replace the one on show. Going through request() keeps the filters the same as in the
    // list.
    setExportSource([this](ListRequest r) -> QCoro::Task<ListPage<ContactTableRow>> {
        CustomerRepository& repository = container_.read(customerRepositoryProvider);
        const ContactListPage page = co_await repository.getServerContactPage(request(r));
        co_return ListPage<ContactTableRow>{page.rows, page.total, page.lastPage, page.offline};
    });
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this,
                                               [this](UserAuthProfileNotifier&) { updatePermissions(); });
    // Run once by hand so that the Add button and the columns match the profile already held,
    // before any change to it is reported.
    updatePermissions();
    // Comes last because a request needs the sort, the filters and the page requester set up
    // above, and its result needs the listener.
    start();
}

ContactsTableScreenDesktop::~ContactsTableScreenDesktop() = default;

// Decides whether the user may do an action on this type of contact. Without a profile the answer
// is no, so guarded actions are withheld until one is there. Otherwise an admin role allows
// everything, and other users need the exact permission, such as "customer.delete" for "delete" on
// the customer screen.
bool ContactsTableScreenDesktop::can(const QString& action) const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    const UserAuthProfile* profile = state.valueOrNull();
    if (!profile)
        return false;
    // A role counts as admin when it is exactly "Admin" or has a suffix after "#", such as
    // "Admin#12". A longer word such as "Administrator" does not match.
    for (const QString& role : user_auth_profile::texts(*profile, user_auth_profile::kRoles))
        if (role == QLatin1String("Admin") || role.startsWith(QLatin1String("Admin#")))
            return true;
    return user_auth_profile::texts(*profile, user_auth_profile::kPermissions).contains(typeWord_ + QLatin1Char('.') + action);
}

// Builds the columns in two passes: a list of plain definitions, whose order is the column order,
// then a ListColumn with its callbacks for each. Customers get two columns more than suppliers,
// the credit limit and the customer group.
std::vector<ListColumn<ContactTableRow>> ContactsTableScreenDesktop::columnsOf() const
{
    struct Def {
        const char* key;
        const char* title;
        double width;
        // Left as nullopt for a column that offers no sort key.
        std::optional<QString> sortKey;
        bool numeric, money;
    };
    std::vector<Def> defs = {
        {"contact_id", "Contact ID", 150, QStringLiteral("contact_id"), false, false},
        {"business_name", "Business Name", 200, QStringLiteral("business_name"), false, false},
        {"name", "Name", 200, QStringLiteral("name"), false, false},
        {"email", "Email", 190, QStringLiteral("email"), false, false},
        {"tax_number", "Tax number", 120, std::nullopt, false, false},
    };
    if (!isSupplier_)
        defs.push_back({"credit_limit", "Credit Limit", 120, std::nullopt, true, false});
    defs.push_back({"pay_term", "Pay term", 100, std::nullopt, false, false});
    defs.push_back({"opening_balance", "Opening Balance", 140, QStringLiteral("opening_balance"), true, true});
    // The sort key is not always the column key: this column shows advance_balance but sorts by
    // "balance".
    defs.push_back({"advance_balance", "Advance Balance", 140, QStringLiteral("balance"), true, true});
    defs.push_back({"created_at", "Added On", 110, QStringLiteral("created_at"), false, false});
    if (!isSupplier_)
        defs.push_back({"customer_group", "Customer Group", 140, std::nullopt, false, false});
    defs.push_back({"address", "Address", 220, std::nullopt, false, false});
    defs.push_back({"mobile", "Mobile", 140, QStringLiteral("mobile"), false, false});
    defs.push_back({"due", isSupplier_ ? "Total Purchase Due" : "Total Sale Due", 150, QStringLiteral("due"), true, true});
    defs.push_back({"return_due", isSupplier_ ? "Total Purchase Return Due" : "Total Sell Return Due", 170, std::nullopt, true, true});

    std::vector<ListColumn<ContactTableRow>> out;
    for (const Def& d : defs) {
        ListColumn<ContactTableRow> c;
        c.key = QString::fromLatin1(d.key);
        c.title = QString::fromLatin1(d.title);
        c.width = d.width;
        c.sortKey = d.sortKey;
        c.numeric = d.numeric;
        c.money = d.money;
        // The callbacks below capture these copies by value, since they are called long after the
        // local definitions are gone.
        const QString key = c.key;
        const bool money = d.money;
        c.text = [this, key, money](const ContactTableRow& row) { return cellText(key, money, row); };
        // Numbers go out unformatted so that a spreadsheet can add them up.
        if (d.numeric && key != QLatin1String("credit_limit"))
            c.exportValue = [key](const ContactTableRow& r) {
                // A missing or null number exports as an empty value and not as 0, which keeps
                // "not known" apart from a real zero.
                const QJsonValue v = r.values.value(key);
                return v.isUndefined() || v.isNull() ? QVariant() : QVariant(r.d(key));
            };
        if (money)
            c.footer = [this, key](const std::vector<ContactTableRow>& rows) {
                // The total covers just the rows handed in, not the whole result on the server.
                double sum = 0;
                for (const ContactTableRow& r : rows)
                    sum += r.d(key);
                // Needs this->, because the local bool of the same name hides the method.
                return this->money(sum);
            };
        // These two columns build a widget in place of plain text: the name can carry a badge, and
        // the due amount can change colour.
        if (key == QLatin1String("name") || key == QLatin1String("due")) {
            c.cell = [this, key](const ContactTableRow& row, QWidget* parent) -> QWidget* {
                auto* holder = new QWidget(parent);
                auto* line = new QHBoxLayout(holder);
                line->setContentsMargins(8, 0, 8, 0);
                // The second argument is the money flag, true for the due amount and false for the
                // name.
                auto* label = new QLabel(cellText(key, key == QLatin1String("due"), row), holder);
                QFont f = label->font();
                if (key == QLatin1String("name")) {
                    f.setWeight(QFont::DemiBold);
                    label->setFont(f);
                    line->addWidget(label);
                    // s() gives an optional, so a row without a status compares unequal and gets
                    // no badge.
                    if (row.s(QStringLiteral("contact_status")) == QStringLiteral("inactive")) {
                        auto* badge = new QLabel(l10n::tr(this, QStringLiteral("Inactive")), holder);
                        badge->setStyleSheet(QStringLiteral("background: #DD4B39; color: white; font-weight: bold; "
                                                            "font-size: 11pt; border-radius: 4px; padding: 1px 6px;"));
                        line->addWidget(badge);
                    }
                    // The stretch after the label keeps names to the left; in the other branch it
                    // comes first and pushes the amount to the right.
                    line->addStretch(1);
                } else {
                    line->addStretch(1);
                    // The limit lies just under 0.01, so one hundredth is highlighted while a
                    // rounding remainder such as 0.0000001 is not. Zero and negative amounts keep
                    // the plain look too.
                    if (row.d(QStringLiteral("due")) > 0.009) {
                        f.setWeight(QFont::DemiBold);
                        label->setFont(f);
                        label->setStyleSheet(QStringLiteral("color: #DD4B39;"));
                    }
                    line->addWidget(label);
                }
                return holder;
            };
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Gives the text of one cell. Keys with a rule of their own are handled first, then money, then
// plain text, and the order matters: credit_limit is defined with money set to false and would
// otherwise show its raw value.
QString ContactsTableScreenDesktop::cellText(const QString& key, bool isMoney, const ContactTableRow& row) const
{
    if (key == QLatin1String("business_name"))
        return row.businessName();
    if (key == QLatin1String("name"))
        return row.name().isEmpty() ? row.displayName() : row.name();
    if (key == QLatin1String("credit_limit")) {
        const QJsonValue v = row.values.value(QStringLiteral("credit_limit"));
        // Only a missing or null limit reads "No Limit"; a limit of 0 is shown as an amount.
        return v.isUndefined() || v.isNull() ? l10n::tr(this, QStringLiteral("No Limit")) : money(row.d(key));
    }
    if (key == QLatin1String("pay_term")) {
        // The column has no value under its own key: the text is put together from a number and a
        // unit, and stays empty if either is missing.
        const QJsonValue n = row.values.value(QStringLiteral("pay_term_number"));
        const auto type = row.s(QStringLiteral("pay_term_type"));
        if (n.isUndefined() || n.isNull() || !type)
            return {};
        // A count of days or months is a plural of the user's language; any
        // other unit the server stores is shown as it comes.
        bool whole = false;
        const QString number = jsonfields::textOrEmpty(n);
        // Text that is not a whole number, such as "1.5", leaves whole false and skips the plural
        // forms, so with the unit "days" it reads "1.5 Days". A count of 2 with the unit "weeks"
        // reads "2 Weeks".
        const int count = number.toInt(&whole);
        const S& s = S::of(this);
        if (whole && type->compare(QLatin1String("days"), Qt::CaseInsensitive) == 0)
            return s.warrantyList_durationDays(count);
        if (whole && type->compare(QLatin1String("months"), Qt::CaseInsensitive) == 0)
            return s.warrantyList_durationMonths(count);
        return number + QLatin1Char(' ') + titleCase(*type);
    }
    if (key == QLatin1String("created_at")) {
        const auto t = row.s(QStringLiteral("created_at"));
        if (!t)
            return {};
        // ISO text is tried first. If that fails, the first 19 characters, the length of
        // yyyy-MM-dd HH:mm:ss, are parsed alone, which drops any fraction or zone after the
        // seconds. The day is shown as parsed, with no conversion to local time, and unreadable
        // text gives an empty cell.
        QDateTime when = QDateTime::fromString(*t, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime::fromString(t->left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.isValid() ? when.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    }
    if (isMoney) {
        const QJsonValue v = row.values.value(key);
        // An absent amount leaves the cell empty, while a stored 0 is formatted as money.
        return v.isUndefined() || v.isNull() ? QString() : money(row.d(key));
    }
    return row.s(key).value_or(QString());
}

void ContactsTableScreenDesktop::buildFilters()
{
    // Takes a pointer to the member flag so that one helper serves all four boxes. The inner slot
    // copies that pointer, as the helper itself ends with buildFilters().
    auto check = [&](const QString& label, bool ContactsTableScreenDesktop::*flag) {
        auto* box = new QCheckBox(l10n::tr(this, label), this);
        connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
            this->*flag = on;
            restart();
        });
        addFilterWidget(box);
    };
    check(isSupplier_ ? QStringLiteral("Purchase Due") : QStringLiteral("Sell Due"), &ContactsTableScreenDesktop::hasDue_);
    check(isSupplier_ ? QStringLiteral("Purchase Return") : QStringLiteral("Sell Return"), &ContactsTableScreenDesktop::hasReturn_);
    check(QStringLiteral("Advance Balance"), &ContactsTableScreenDesktop::hasAdvanceBalance_);
    check(QStringLiteral("Opening Balance"), &ContactsTableScreenDesktop::hasOpeningBalance_);
    if (!isSupplier_) {
        groupBox_ = new QComboBox(this);
        groupBox_->addItem(l10n::tr(this, QStringLiteral("All")));
        addFilter(QStringLiteral("Customer Group"), groupBox_);
        // Refills the box whenever the group list changes. The chosen id is remembered before
        // clear() and looked up again afterwards, since a group's index may have moved.
        auto fillGroups = [this](CustomerGroupListNotifier& n) {
            const QVariant current = groupBox_->currentData();
            groupBox_->clear();
            groupBox_->addItem(l10n::tr(this, QStringLiteral("All")));
            if (const auto* groups = n.state().valueOrNull())
                for (const CustomerGroup& g : *groups)
                    groupBox_->addItem(g.name, g.id ? QVariant(*g.id) : QVariant());
            // findData() returns -1 when nothing matches; max() turns that into index 0, the "All"
            // entry.
            groupBox_->setCurrentIndex(std::max(0, groupBox_->findData(current)));
        };
        container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this, fillGroups, true);
        // activated fires only on a choice by the user, so the refill above, which also moves the
        // index, does not restart the list.
        connect(groupBox_, &QComboBox::activated, this, [this](int) {
            const QVariant v = groupBox_->currentData();
            // "All" was added without data, so its QVariant is invalid and becomes nullopt,
            // meaning no filter.
            customerGroupId_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
            restart();
        });
    }
    // Has no member of its own: the slot captures the box and copies the choice into
    // contactStatus_. As above, "All" carries no data and clears the filter.
    auto* status = new QComboBox(this);
    status->addItem(l10n::tr(this, QStringLiteral("All")));
    status->addItem(l10n::tr(this, QStringLiteral("Active")), QStringLiteral("active"));
    status->addItem(l10n::tr(this, QStringLiteral("Inactive")), QStringLiteral("inactive"));
    connect(status, &QComboBox::activated, this, [this, status](int) {
        const QVariant v = status->currentData();
        contactStatus_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        restart();
    });
    addFilter(QStringLiteral("Status"), status);
}

void ContactsTableScreenDesktop::updatePermissions()
{
    add_->setVisible(can(QStringLiteral("create")));
    rebuildColumns();
}

void ContactsTableScreenDesktop::setHiddenColumns(QSet<QString> keys)
{
    // A QSet has no order, so neither has the list passed on; it should be read only as a set of
    // keys.
    ListShell<ContactTableRow>::setHiddenColumns(QStringList(keys.begin(), keys.end()));
}

// Gives the request the screen would send now, with the shell's search and sort and this screen's
// filters, without sending it.
ContactListRequest ContactsTableScreenDesktop::listRequest(bool fresh, std::optional<int> page, std::optional<int> perPage) const
{
    // The base class has to be named, because this class's own request() hides the shell's
    // version.
    return request(ListShell<ContactTableRow>::request(fresh, page, perPage));
}

// The one place where the shell's request meets the filters of this screen. Page loads, the export
// and listRequest() all pass through it, so a new filter added here reaches all three.
ContactListRequest ContactsTableScreenDesktop::request(const ListRequest& list) const
{
    ContactListRequest r;
    r.type = typeWord_;
    r.page = list.page;
    r.perPage = list.perPage;
    // An empty search leaves the field as it is by default, so no blank search term is set.
    if (!list.search.isEmpty())
        r.search = list.search;
    r.sortKey = list.sortKey;
    r.ascending = list.ascending;
    r.fresh = list.fresh;
    r.hasDue = hasDue_;
    r.hasReturn = hasReturn_;
    r.hasAdvanceBalance = hasAdvanceBalance_;
    r.hasOpeningBalance = hasOpeningBalance_;
    r.customerGroupId = customerGroupId_;
    r.contactStatus = contactStatus_;
    return r;
}

// Loads the list with its current search, sort and filters. The fresh flag travels in the request;
// callers here pass true after a change to the data.
QCoro::Task<void> ContactsTableScreenDesktop::fetch(bool fresh)
{
    co_await loadPage(ListShell<ContactTableRow>::request(fresh));
}

QString ContactsTableScreenDesktop::money(double value) const { return listMoneyFormat(container_).format(value); }

// The row comes by value so that the coroutine holds its own copy across the await; a reference
// could dangle once the table replaces its rows.
QCoro::Task<Contact> ContactsTableScreenDesktop::contactOf(ContactTableRow row)
{
    const QString type = typeWord_; // the screen may be closed while the read runs
    co_return co_await container_.read(customerRepositoryProvider).contactOfRow(row, type);
}

void ContactsTableScreenDesktop::edit(const ContactTableRow& row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    // The lambda captures nothing on purpose: captures would live in the local closure, which is
    // gone when edit() returns, while parameters are copied into the coroutine's frame and last as
    // long as it does. payments() and ledger() follow the same pattern.
    auto open = [](QPointer<ContactsTableScreenDesktop> self, ContactTableRow row) -> QCoro::Task<void> {
        const Contact contact = co_await self->contactOf(row);
        // The screen may have been closed during the read, so nothing of it may be touched before
        // this check.
        if (!self)
            co_return;
        auto* page = new ContactFormScreenDesktop(self->container_, contact);
        AppNavigator& nav = self->container_.read(appNavigatorProvider);
        // The page is popped whether or not it was saved; only a save reads the list again. self
        // is tested after pop(), right before its members are used.
        connect(page, &ContactFormScreenDesktop::closed, self, [self, &nav](bool saved) {
            nav.pop();
            if (self && saved)
                self->calls_.start(self->fetch(true));
        });
        nav.pushWidget(page);
    };
    calls_.start(open(self, row));
}

void ContactsTableScreenDesktop::payments(const ContactTableRow& row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    auto open = [](QPointer<ContactsTableScreenDesktop> self, ContactTableRow row) -> QCoro::Task<void> {
        const Contact contact = co_await self->contactOf(row);
        if (!self)
            co_return;
        auto* page = new ContactPaymentsScreenDesktop(self->container_, contact);
        // closed() does not say whether a payment was added, so each return reads the list again
        // to bring the due amounts up to date.
        connect(page, &ContactPaymentsScreenDesktop::closed, self, [self] {
            if (self)
                self->calls_.start(self->fetch(true));
        });
        self->container_.read(appNavigatorProvider).pushWidget(page);
    };
    calls_.start(open(self, row));
}

void ContactsTableScreenDesktop::ledger(const ContactTableRow& row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    auto open = [](QPointer<ContactsTableScreenDesktop> self, ContactTableRow row) -> QCoro::Task<void> {
        const Contact contact = co_await self->contactOf(row);
        if (!self)
            co_return;
        // The provider can hold a function that builds the ledger page; when it is empty, the
        // default page is used. Nothing is connected to the page, so coming back does not reload
        // the list.
        const ContactLedgerPage& page = self->container_.read(contactLedgerPageProvider).state();
        self->container_.read(appNavigatorProvider)
            .pushWidget(page ? page(self->container_, contact) : new ContactLedgerPageDesktop(self->container_, contact));
    };
    calls_.start(open(self, row));
}

// Asks, deletes, then reports. The row is a copy because its name is still needed for the message
// after two awaits, by when the table may hold other rows.
QCoro::Task<void> ContactsTableScreenDesktop::remove(ContactTableRow row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    const bool confirmed = co_await showConfirmDialog(this, l10n::tr(this, QStringLiteral("Delete %1?")).arg(row.displayName()),
                                                      l10n::tr(this, QStringLiteral("This contact will be deleted.")), l10n::tr(this, QStringLiteral("Delete")));
    if (!self || !confirmed)
        co_return;
    // The outcome is kept in locals so that one check of self after the try block covers both
    // success and failure before any widget is used.
    QString failure;
    bool ok = false;
    try {
        co_await container_.read(customerRepositoryProvider).deleteContact(row.id());
        ok = true;
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(QString::fromUtf8(e.what()));
    }
    // If the screen was closed during the call, the delete may still have gone through; only the
    // message and the reload are dropped.
    if (!self)
        co_return;
    if (ok) {
        AppUtils::showInfoBar(this, S::of(this).contacts_deletedMessage(row.displayName()), InfoBarSeverity::success);
        // The row is not taken out locally; the fresh read brings the new rows and total.
        calls_.start(fetch(true));
    } else {
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error);
    }
}

void ContactsTableScreenDesktop::addContact()
{
    auto* dialog = new QDialog(this);
    fitToScreen(dialog);
    // The dialog frees itself on closing, and the form inside it as its child, so the form's
    // callbacks can hold the plain dialog pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(l10n::tr(this, isSupplier_ ? QStringLiteral("Add supplier") : QStringLiteral("Add customer")));
    dialog->setMaximumSize(650, 620);
    dialog->resize(650, 550);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(dialog->windowTitle(), dialog);
    title->setProperty("role", "title");
    layout->addWidget(title);
    // nullopt stands for no existing contact, so the form starts a new one of this screen's type.
    // Cancelling rejects the dialog and leaves the list alone; saving accepts it. The saved
    // contact is not used, as the list is read again.
    auto* form = new ContactFormContentDesktop(
        container_, std::nullopt, typeWord_, [dialog] { dialog->reject(); }, [dialog](const Contact&) { dialog->accept(); },
        dialog);
    layout->addWidget(form, 1);
    QPointer<ContactsTableScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self] {
        if (self)
            self->calls_.start(self->fetch(true));
    });
    // open() returns at once without waiting for the user, which is why the reload hangs on the
    // accepted signal and the dialog is not a local object.
    dialog->open();
}

#include "moc_contacts_table_screen_desktop.cpp"
