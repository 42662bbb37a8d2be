/*
 * Drives the paged customer or supplier list: search, filters, sort and page number become a
 * server query, and the answer fills a table with a pager. User input changes a member such as
 * page_ or sortBy_ and then calls fetch(), which hands a request to the list notifier; its state
 * comes back through a listener into showPage(), which stores rows_, total_ and lastPage_ before
 * it redraws. Row actions load the full contact first and then open a page. They run as
 * coroutines, so they hold a QPointer to the screen and test it after waiting.
 */
#include "features/contacts/views/desktop/screens/contacts_table_screen_desktop.h"

#include "core/l10n/tr.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/connectivity/connectivity_service.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/density_toggle.h"
#include "core/export/widgets/export_buttons.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"
#include "core/json/json_fields.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/views/desktop/contact_glyphs.h"
#include "features/contacts/views/desktop/screens/contact_form_screen_desktop.h"
#include "features/contacts/views/desktop/screens/contact_ledger_page_desktop.h"
#include "features/contacts/views/desktop/screens/contact_payments_screen_desktop.h"
#include "features/contacts/views/desktop/widgets/contact_form_content_desktop.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The same red as the #DD4B39 written into the badge and due styles further down; change them
// together.
const QColor kRed(0xDD, 0x4B, 0x39);

// Drops the first "Exception: " (11 characters) from an error text before it is shown, and leaves
// other texts alone.
QString stripException(QString text)
{
    const int at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

// Makes a stored code readable: "net_30-days" becomes "Net 30 Days". Underscores and hyphens turn
// into spaces, and empty parts are skipped, so each word has a first character to capitalise and
// w.at(0) is valid. Only that first letter changes.
QString titleCase(QString text)
{
    text.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w.at(0).toUpper();
    return words.join(QLatin1Char(' '));
}

} // namespace

// --- the screen ----------------------------------------------------------------

ContactsTableScreenDesktop::ContactsTableScreenDesktop(ProviderContainer& container, bool isSupplier, QWidget* parent)
    : QWidget(parent), container_(container), isSupplier_(isSupplier)
{
    // This word goes into the query's type, the permission names and the settings keys, so it is
    // an identifier and must not be translated. The title is the part that goes through
    // translation.
    typeWord_ = isSupplier_ ? QStringLiteral("supplier") : QStringLiteral("customer");
    title_ = isSupplier_ ? QStringLiteral("Suppliers") : QStringLiteral("Customers");
    // The page size and the hidden columns are read before build(), since build() gives them to
    // the page size box and to the ticks of the column menu.
    perPage_ = TablePrefs::pageSize(QStringLiteral("contacts_") + typeWord_);
    loadPrefs();
    build();
    // Each keystroke restarts this timer, so a search goes out only after 350 ms without typing.
    // The page returns to 1 because the old page number may not exist in the new result.
    debounce_.setSingleShot(true);
    debounce_.setInterval(350);
    connect(&debounce_, &QTimer::timeout, this, [this] {
        page_ = 1;
        fetch();
    });
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this,
                                               [this](UserAuthProfileNotifier&) { updatePermissions(); });
    // Sets the add button and the row menus from the profile as it is now; the listener above
    // handles later changes. It must follow build(), which creates the button and the table.
    updatePermissions();
    // The page notifier reads the server again by itself when the connection
    // returns while the list shows the saved copy.
    container_.listen<ContactListPageNotifier>(contactListPageProvider(isSupplier_), this,
                                               [this](ContactListPageNotifier& n) { showPage(n.state()); });
    // The first read waits for the event loop, so it starts after the constructor has finished and
    // the list listener is in place.
    QTimer::singleShot(0, this, [this] { fetch(); });
}

ContactsTableScreenDesktop::~ContactsTableScreenDesktop() = default;

// Customers and suppliers get separate keys, for example "contacts_hidden_cols_supplier", so
// hiding a column in one list does not hide it in the other.
QString ContactsTableScreenDesktop::prefsKey() const { return QStringLiteral("contacts_hidden_cols_") + typeWord_; }

void ContactsTableScreenDesktop::loadPrefs()
{
    QSettings settings;
    // Testing for the key separates "never saved" from "saved with nothing hidden": the first
    // leaves the set as it was, the second replaces it with an empty one.
    if (settings.contains(prefsKey())) {
        const QStringList keys = settings.value(prefsKey()).toStringList();
        hiddenCols_ = QSet<QString>(keys.begin(), keys.end());
    }
}

void ContactsTableScreenDesktop::savePrefs() const
{
    QSettings settings;
    settings.setValue(prefsKey(), QStringList(hiddenCols_.begin(), hiddenCols_.end()));
}

// Decides whether the signed-in user may do something to this kind of contact. Without a loaded
// profile the answer is no. The role "Admin", or one starting with "Admin#", allows everything;
// otherwise the profile must list the exact permission, for example "customer.update" for the
// action "update".
bool ContactsTableScreenDesktop::can(const QString& action) const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    const UserAuthProfile* profile = state.valueOrNull();
    if (!profile)
        return false;
    for (const QString& role : user_auth_profile::texts(*profile, user_auth_profile::kRoles))
        if (role == QLatin1String("Admin") || role.startsWith(QLatin1String("Admin#")))
            return true;
    return user_auth_profile::texts(*profile, user_auth_profile::kPermissions).contains(typeWord_ + QLatin1Char('.') + action);
}

// The one list of columns that the table, the column menu, the footer and the export are all built
// from, in display order. Suppliers have no credit limit and no customer group. The key names the
// row's value and the setting for hidden columns, while the optional sort key is what the server
// receives; they can differ, as with "advance_balance", which sorts by "balance". A column without
// a sort key does not react to a click on its header.
std::vector<ContactsTableScreenDesktop::ColumnDef> ContactsTableScreenDesktop::allColumns() const
{
    std::vector<ColumnDef> c = {
        {"contact_id", "Contact ID", 150, QStringLiteral("contact_id"), false, false},
        {"business_name", "Business Name", 200, QStringLiteral("business_name"), false, false},
        {"name", "Name", 200, QStringLiteral("name"), false, false},
        {"email", "Email", 190, QStringLiteral("email"), false, false},
        {"tax_number", "Tax number", 120, std::nullopt, false, false},
    };
    if (!isSupplier_)
        c.push_back({"credit_limit", "Credit Limit", 120, std::nullopt, true, false});
    c.push_back({"pay_term", "Pay term", 100, std::nullopt, false, false});
    c.push_back({"opening_balance", "Opening Balance", 140, QStringLiteral("opening_balance"), true, true});
    c.push_back({"advance_balance", "Advance Balance", 140, QStringLiteral("balance"), true, true});
    c.push_back({"created_at", "Added On", 110, QStringLiteral("created_at"), false, false});
    if (!isSupplier_)
        c.push_back({"customer_group", "Customer Group", 140, std::nullopt, false, false});
    c.push_back({"address", "Address", 220, std::nullopt, false, false});
    c.push_back({"mobile", "Mobile", 140, QStringLiteral("mobile"), false, false});
    c.push_back({"due", isSupplier_ ? "Total Purchase Due" : "Total Sale Due", 150, QStringLiteral("due"), true, true});
    c.push_back({"return_due", isSupplier_ ? "Total Purchase Return Due" : "Total Sell Return Due", 170, std::nullopt, true, true});
    return c;
}

// Produces the text of one cell, for the table and for the export's text columns. Columns with
// rules of their own come first, then money, then the plain value; a missing value becomes an
// empty string unless a rule says otherwise.
QString ContactsTableScreenDesktop::cellText(const ColumnDef& c, const ContactTableRow& row) const
{
    if (c.key == QLatin1String("business_name"))
        return row.businessName();
    // A row without a name falls back to its display name, so this column still identifies the
    // contact.
    if (c.key == QLatin1String("name"))
        return row.name().isEmpty() ? row.displayName() : row.name();
    // A missing or null limit means there is none and says so in words, while a stored 0 is shown
    // as an amount. This test has to come before the general money case, which would leave a
    // missing value blank.
    if (c.key == QLatin1String("credit_limit")) {
        const QJsonValue v = row.values.value(QStringLiteral("credit_limit"));
        return v.isUndefined() || v.isNull() ? l10n::tr(this, QStringLiteral("No Limit")) : money(row.d(c.key));
    }
    // Needs both the number and its unit: 30 with "days" gives "30 Days". If either one is missing
    // the cell stays empty instead of showing half a term.
    if (c.key == QLatin1String("pay_term")) {
        const QJsonValue n = row.values.value(QStringLiteral("pay_term_number"));
        const auto type = row.s(QStringLiteral("pay_term_type"));
        if (n.isUndefined() || n.isNull() || !type)
            return {};
        return jsonfields::textOrEmpty(n) + QLatin1Char(' ') + titleCase(*type);
    }
    if (c.key == QLatin1String("created_at")) {
        const auto t = row.s(QStringLiteral("created_at"));
        if (!t)
            return {};
        QDateTime when = QDateTime::fromString(*t, Qt::ISODateWithMs);
        // The second attempt keeps only the first 19 characters, the length of "2024-03-05
        // 14:07:09", which cuts off fractions or a zone. That example is shown as 05-03-2024; a
        // text that still cannot be read gives an empty cell.
        if (!when.isValid())
            when = QDateTime::fromString(t->left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.isValid() ? when.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    }
    if (c.money) {
        const QJsonValue v = row.values.value(c.key);
        return v.isUndefined() || v.isNull() ? QString() : money(row.d(c.key));
    }
    return row.s(c.key).value_or(QString());
}

// Creates the widgets and connects them, from the header and filter card down to the pager. It
// runs once, from the constructor. The last two calls need the table, the pager label and the page
// buttons, so they stay at the end.
void ContactsTableScreenDesktop::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(this);
    bidi::setText(title, l10n::tr(this, title_));
    title->setProperty("role", "title");
    header->addWidget(title, 1);
    filtersToggle_ = new QPushButton(WidgetIcons::glyph(glyphs::kFilter), l10n::tr(this, QStringLiteral("Filters")), this);
    filtersToggle_->setCheckable(true);
    add_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kAdd), l10n::tr(this, QStringLiteral("Add")), this);
    add_->setProperty("accent", true);
    header->addWidget(filtersToggle_);
    header->addWidget(add_);
    column->addLayout(header);

    // Filter card.
    filterCard_ = new QFrame(this);
    filterCard_->setProperty("card", true);
    auto* filters = new FlowLayout(filterCard_, 16, 8);
    filters->setContentsMargins(16, 12, 16, 12);
    // Adds a filter box tied to one of the bool members through a member pointer, so the four
    // filters share one handler. A toggle goes back to page 1, as the filtered list may have fewer
    // pages.
    auto check = [&](const QString& label, bool ContactsTableScreenDesktop::*flag) {
        auto* box = new QCheckBox(l10n::tr(this, label), filterCard_);
        connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
            this->*flag = on;
            page_ = 1;
            fetch();
        });
        filters->addWidget(box);
    };
    check(isSupplier_ ? QStringLiteral("Purchase Due") : QStringLiteral("Sell Due"), &ContactsTableScreenDesktop::hasDue_);
    check(isSupplier_ ? QStringLiteral("Purchase Return") : QStringLiteral("Sell Return"), &ContactsTableScreenDesktop::hasReturn_);
    check(QStringLiteral("Advance Balance"), &ContactsTableScreenDesktop::hasAdvanceBalance_);
    check(QStringLiteral("Opening Balance"), &ContactsTableScreenDesktop::hasOpeningBalance_);
    if (!isSupplier_) {
        filters->addWidget(new QLabel(l10n::tr(this, QStringLiteral("Customer Group")), filterCard_));
        groupBox_ = new QComboBox(filterCard_);
        groupBox_->setFixedWidth(200);
        groupBox_->addItem(l10n::tr(this, QStringLiteral("All")));
        filters->addWidget(groupBox_);
        // Refills the group list when the groups change and keeps the user's choice by its id,
        // since clear() forgets it. If that id is no longer in the list, findData() returns -1 and
        // max() turns it into 0, the "All" entry.
        auto fillGroups = [this](CustomerGroupListNotifier& n) {
            const QVariant current = groupBox_->currentData();
            groupBox_->clear();
            groupBox_->addItem(l10n::tr(this, QStringLiteral("All")));
            if (const auto* groups = n.state().valueOrNull())
                for (const CustomerGroup& g : *groups)
                    groupBox_->addItem(g.name, g.id ? QVariant(*g.id) : QVariant());
            groupBox_->setCurrentIndex(std::max(0, groupBox_->findData(current)));
        };
        container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this, fillGroups, true);
        // activated fires for a choice by the user and not for changes made in code, so refilling
        // the box above starts no read. "All" carries no data, which makes the variant invalid and
        // clears the filter.
        connect(groupBox_, &QComboBox::activated, this, [this](int) {
            const QVariant v = groupBox_->currentData();
            customerGroupId_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
            page_ = 1;
            fetch();
        });
    }
    filters->addWidget(new QLabel(l10n::tr(this, QStringLiteral("Status")), filterCard_));
    auto* status = new QComboBox(filterCard_);
    status->setFixedWidth(160);
    status->addItem(l10n::tr(this, QStringLiteral("All")));
    status->addItem(l10n::tr(this, QStringLiteral("Active")), QStringLiteral("active"));
    status->addItem(l10n::tr(this, QStringLiteral("Inactive")), QStringLiteral("inactive"));
    // "All" has no data attached and becomes no filter; the other entries send their untranslated
    // value, "active" or "inactive".
    connect(status, &QComboBox::activated, this, [this, status](int) {
        const QVariant v = status->currentData();
        contactStatus_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        page_ = 1;
        fetch();
    });
    filters->addWidget(status);
    // The toggle button only shows or hides the card. Filters set in it stay in force while it is
    // hidden, because query() reads the members and not the visibility.
    filterCard_->hide();
    column->addWidget(filterCard_);
    connect(filtersToggle_, &QPushButton::toggled, filterCard_, &QWidget::setVisible);

    // Offline bar.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("contactsOfflineBar"));
    // The rule is bound to the object name, so the border and background apply to the bar itself
    // and are not repeated on the labels inside it.
    bar->setStyleSheet(QStringLiteral("#contactsOfflineBar { background: rgba(255, 185, 0, 0.18); border: 1px solid "
                                      "rgba(255, 185, 0, 0.55); border-radius: 4px; }"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* barIcon = new QLabel(bar);
    barIcon->setPixmap(WidgetIcons::glyph(glyphs::kWarning, QColor(0x9D, 0x5D, 0x00)).pixmap(18, 18));
    barRow->addWidget(barIcon);
    barRow->addWidget(new QLabel(l10n::tr(this, QStringLiteral("Offline: showing contacts saved on this device.")), bar), 1);
    bar->hide();
    offlineBar_ = bar;
    column->addWidget(bar);

    // Card: toolbar, table, pager.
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
    // The export feature's buttons (with the density toggle); without them the toggle alone.
    exportButtons_ = new ExportButtons([this] { return exportData(); }, true, card);
    if (exportButtons_)
        toolbar->addWidget(exportButtons_);
    columns_ = new QToolButton(card);
    columns_->setText(l10n::tr(this, QStringLiteral("Columns")));
    columns_->setIcon(WidgetIcons::glyph(contact_glyphs::kColumns));
    columns_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    columns_->setPopupMode(QToolButton::InstantPopup);
    auto* columnsMenu = new QMenu(columns_);
    for (const ColumnDef& c : allColumns()) {
        QAction* a = columnsMenu->addAction(l10n::tr(this, c.title));
        a->setCheckable(true);
        // The tick is set before the handler is connected. Connected earlier, setting it could run
        // rebuildTable() while table_ has not been created yet.
        a->setChecked(!hiddenCols_.contains(c.key));
        // Copied because c refers into a temporary list that is gone when the user opens the menu.
        const QString key = c.key;
        connect(a, &QAction::toggled, this, [this, key](bool shown) {
            if (shown)
                hiddenCols_.remove(key);
            else
                hiddenCols_.insert(key);
            rebuildTable();
            savePrefs();
        });
    }
    columns_->setMenu(columnsMenu);
    toolbar->addWidget(columns_);
    if (!exportButtons_)
        toolbar->addWidget(new DensityToggle(card));
    toolbar->addStretch();
    search_ = new QLineEdit(card);
    search_->setFixedWidth(210);
    bidi::setPlaceholder(search_, l10n::tr(this, QStringLiteral("Search name, business, phone, ID...")));
    search_->setClearButtonEnabled(true);
    toolbar->addWidget(search_);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), l10n::tr(this, QStringLiteral("Refresh")), card);
    toolbar->addWidget(refresh_);
    updated_ = new QLabel(card);
    updated_->setProperty("role", "caption");
    toolbar->addWidget(updated_);
    cardColumn->addLayout(toolbar);

    table_ = new AppDataTable<ContactTableRow>({}, card);
    table_->setEmptyText(QStringLiteral("No data available in table"));
    table_->setOnRetry([this] { fetch(true); });
    // A click on the current sort column flips the direction; a click on another one starts
    // ascending. The sort is done by the server over the whole list, not on the loaded rows, so
    // the page is reset and read again.
    table_->setOnSort([this](const AppDataTable<ContactTableRow>::Column& c) {
        if (!c.sortKey)
            return;
        if (*c.sortKey == sortBy_) {
            sortAsc_ = !sortAsc_;
        } else {
            sortBy_ = *c.sortKey;
            sortAsc_ = true;
        }
        page_ = 1;
        fetch();
    });
    // The permission is checked at the moment of the double click, so it follows the profile even
    // if the table has not been rebuilt since.
    table_->setOnRowDoubleTap([this](const ContactTableRow& row) {
        if (can(QStringLiteral("update")))
            edit(row);
    });
    cardColumn->addWidget(table_, 1);

    auto* pager = new QHBoxLayout();
    pagerText_ = new QLabel(card);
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

    // Both buttons go through goToPage(), which does nothing for a page outside the valid range.
    connect(previous_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    connect(search_, &QLineEdit::textChanged, this, [this] { debounce_.start(); });
    // Refresh and retry ask for a fresh read, while paging, sorting and filtering use the ordinary
    // one.
    connect(refresh_, &QPushButton::clicked, this, [this] { fetch(true); });
    // The new size is stored under the key the constructor reads, so it is used the next time this
    // list opens. Page 1 is needed because the same page number would now point at other rows.
    connect(pageSize_, &PageSizeBox::changed, this, [this](int size) {
        perPage_ = size;
        page_ = 1;
        TablePrefs::setPageSize(QStringLiteral("contacts_") + typeWord_, size);
        fetch();
    });
    connect(add_, &QPushButton::clicked, this, &ContactsTableScreenDesktop::addContact);
    rebuildTable();
    updatePager();
}

// The row menus are built from the permissions when their cells are made, so the table has to be
// rebuilt as well as the add button updated.
void ContactsTableScreenDesktop::updatePermissions()
{
    add_->setVisible(can(QStringLiteral("create")));
    rebuildTable();
}

// Replaces the whole set of hidden columns and redraws. Unlike a click in the column menu, this
// does not write the settings.
void ContactsTableScreenDesktop::setHiddenColumns(QSet<QString> keys)
{
    hiddenCols_ = std::move(keys);
    rebuildTable();
}

// Builds the menu button of one row. Edit and delete appear only with their permission; payments
// and ledger are offered to everyone who sees the list. The handlers copy the row, because rows_
// may be replaced by a new page while the menu is open.
QWidget* ContactsTableScreenDesktop::actionCell(const ContactTableRow& row, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(l10n::tr(this, QStringLiteral("Actions")));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    if (can(QStringLiteral("update")))
        connect(menu->addAction(WidgetIcons::glyph(glyphs::kEdit), l10n::tr(this, QStringLiteral("Edit"))), &QAction::triggered, this,
                [this, row] { edit(row); });
    connect(menu->addAction(WidgetIcons::glyph(contact_glyphs::kPayments), l10n::tr(this, QStringLiteral("Payments"))), &QAction::triggered,
            this, [this, row] { payments(row); });
    connect(menu->addAction(WidgetIcons::glyph(contact_glyphs::kLedger), l10n::tr(this, QStringLiteral("Ledger"))), &QAction::triggered, this,
            [this, row] { ledger(row); });
    if (can(QStringLiteral("delete"))) {
        menu->addSeparator();
        QAction* del = menu->addAction(WidgetIcons::glyph(glyphs::kDelete, kRed), l10n::tr(this, QStringLiteral("Delete")));
        connect(del, &QAction::triggered, this, [this, row] { remove(row); });
    }
    button->setMenu(menu);
    return button;
}

// Makes the table anew from the column list, the hidden columns, the sort and rows_. It reads
// nothing from the server, so it can be called after a change to any of these. The action column
// is put first and is not part of allColumns(), so it cannot be hidden.
void ContactsTableScreenDesktop::rebuildTable()
{
    using Column = AppDataTable<ContactTableRow>::Column;
    std::vector<Column> columns;
    Column action;
    action.key = QStringLiteral("action");
    action.title = QStringLiteral("Action");
    action.width = 120;
    action.cell = [this](const ContactTableRow& row, QWidget* parent) { return actionCell(row, parent); };
    columns.push_back(action);
    for (const ColumnDef& def : allColumns()) {
        if (hiddenCols_.contains(def.key))
            continue;
        Column c;
        c.key = def.key;
        c.title = def.title;
        c.width = def.width;
        c.sortKey = def.sortKey;
        c.numeric = def.numeric;
        // The definition is captured by value: the loop walks a temporary list, and a reference
        // would dangle once the table calls this later.
        c.text = [this, def](const ContactTableRow& row) { return cellText(def, row); };
        // These two columns need more than text: the name may carry an "Inactive" badge, and a due
        // amount is right-aligned and turns red. They keep their text function too.
        if (def.key == QLatin1String("name") || def.key == QLatin1String("due")) {
            c.cell = [this, def](const ContactTableRow& row, QWidget* parent) -> QWidget* {
                auto* holder = new QWidget(parent);
                auto* line = new QHBoxLayout(holder);
                line->setContentsMargins(8, 0, 8, 0);
                auto* label = new QLabel(cellText(def, row), holder);
                QFont f = label->font();
                if (def.key == QLatin1String("name")) {
                    f.setWeight(QFont::DemiBold);
                    label->setFont(f);
                    line->addWidget(label);
                    if (row.s(QStringLiteral("contact_status")) == QStringLiteral("inactive")) {
                        auto* badge = new QLabel(l10n::tr(this, QStringLiteral("Inactive")), holder);
                        badge->setStyleSheet(QStringLiteral("background: #DD4B39; color: white; font-weight: bold; "
                                                            "font-size: 11pt; border-radius: 4px; padding: 1px 6px;"));
                        line->addWidget(badge);
                    }
                    line->addStretch(1);
                } else {
                    line->addStretch(1);
                    // The limit sits just under one hundredth, so 0.01 is marked while a rounding
                    // remainder such as 0.004 is not.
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
        columns.push_back(c);
    }
    table_->setColumns(std::move(columns));
    table_->setSort(sortBy_, sortAsc_);
    // Totals cover the rows in rows_, that is the loaded page and not the whole result. Only
    // columns flagged as money get one; the action column holds the label, and the rest stay
    // blank.
    table_->setFooterText([this](const Column& c) -> std::optional<QString> {
        if (c.key == QLatin1String("action"))
            return QStringLiteral("Total:");
        for (const ColumnDef& def : allColumns()) {
            if (def.key == c.key && def.money) {
                double sum = 0;
                for (const ContactTableRow& r : rows_)
                    sum += r.d(def.key);
                return money(sum);
            }
        }
        return std::nullopt;
    });
    table_->setRows(rows_);
}

// Turns the current state into the server's parameters. The page and size can be overridden, which
// the export uses to walk through all pages without moving the visible one. Filters that are off
// are left out rather than sent as 0, and the names of the due and return filters depend on the
// contact type.
ApiQuery ContactsTableScreenDesktop::query(bool fresh, std::optional<int> page, std::optional<int> perPage) const
{
    ApiQuery q{{QStringLiteral("type"), typeWord_},
               {QStringLiteral("page"), QString::number(page.value_or(page_))},
               {QStringLiteral("per_page"), QString::number(perPage.value_or(rowsPerPage()))},
               {QStringLiteral("sort_by"), sortBy_},
               {QStringLiteral("sort_dir"), sortAsc_ ? QStringLiteral("asc") : QStringLiteral("desc")}};
    // The search text is trimmed, so a box holding only spaces counts as no search.
    const QString term = search_ ? search_->text().trimmed() : QString();
    if (!term.isEmpty())
        q.append({QStringLiteral("search"), term});
    if (hasDue_)
        q.append({isSupplier_ ? QStringLiteral("has_purchase_due") : QStringLiteral("has_sell_due"), QStringLiteral("1")});
    if (hasReturn_)
        q.append({isSupplier_ ? QStringLiteral("has_purchase_return") : QStringLiteral("has_sell_return"), QStringLiteral("1")});
    if (hasAdvanceBalance_)
        q.append({QStringLiteral("has_advance_balance"), QStringLiteral("1")});
    if (hasOpeningBalance_)
        q.append({QStringLiteral("has_opening_balance"), QStringLiteral("1")});
    if (customerGroupId_)
        q.append({QStringLiteral("customer_group_id"), QString::number(*customerGroupId_)});
    if (contactStatus_)
        q.append({QStringLiteral("contact_status"), *contactStatus_});
    if (fresh)
        q.append({QStringLiteral("fresh"), QStringLiteral("1")});
    return q;
}

// Packs the query together with the type, page, size and search term as separate fields. It reads
// search_ directly, so it may only be called after build().
ContactListRequest ContactsTableScreenDesktop::request(bool fresh) const
{
    ContactListRequest r;
    r.query = query(fresh);
    r.type = typeWord_;
    r.page = page_;
    r.perPage = rowsPerPage();
    const QString term = search_->text().trimmed();
    if (!term.isEmpty())
        r.search = term;
    return r;
}

// Asks the list notifier for the page that matches the present state. Nothing is returned to the
// caller: rows and errors arrive through the listener that calls showPage().
QCoro::Task<void> ContactsTableScreenDesktop::fetch(bool fresh)
{
    const ContactListRequest r = request(fresh);
    co_await container_.read(contactListPageProvider(isSupplier_)).request(r);
}

// Draws the notifier's state. While loading, and after an error, it returns early and leaves
// rows_, total_ and lastPage_ as they were, so the pager still describes the last page that was
// read.
void ContactsTableScreenDesktop::showPage(const AsyncValue<ContactListPage>& state)
{
    loading_ = state.isLoading();
    table_->setLoading(loading_);
    refresh_->setEnabled(!loading_);
    if (loading_) {
        error_.reset();
        table_->setError(std::nullopt);
        return;
    }
    // Errors are tested before value() is taken, since a failed state has no page to read here.
    if (state.hasError()) {
        error_ = stripException(state.error());
        table_->setError(error_);
        return;
    }
    const ContactListPage& page = state.value();
    error_.reset();
    table_->setError(std::nullopt);
    // All page members are set before the two calls at the end, because the footer, the rows and
    // the pager are computed from them.
    rows_ = page.rows;
    total_ = page.total;
    lastPage_ = page.lastPage;
    offline_ = page.offline;
    updatedAt_ = QDateTime::currentDateTime();
    offlineBar_->setVisible(offline_);
    updated_->setText(l10n::tr(this, QStringLiteral("Updated")) + QLatin1Char(' ') + updatedAt_->toString(QStringLiteral("HH:mm:ss")));
    rebuildTable();
    updatePager();
}

// Moves to another page and reads it. Page 0, a page past the last and the current page are
// ignored, so a click on the marked page button costs no request.
void ContactsTableScreenDesktop::goToPage(int p)
{
    if (p <= 0 || p > lastPage_ || p == page_)
        return;
    page_ = p;
    fetch();
}

// Writes the range text and rebuilds the page buttons. Page 3 with 25 rows a page and 10 rows
// loaded out of 60 shows 51 to 60; an empty result shows 0 as its start instead of 1.
void ContactsTableScreenDesktop::updatePager()
{
    const int per = rowsPerPage();
    const int from = total_ == 0 ? 0 : (page_ - 1) * per + 1;
    const int to = (page_ - 1) * per + int(rows_.size());
    pagerText_->setText(l10n::trShowing(this, from, to, total_));
    previous_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < lastPage_);
    // takeAt() only detaches an item from the layout, so both the widget and the item are deleted
    // by hand; otherwise the old buttons would stay on the screen.
    while (QLayoutItem* item = pageButtons_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Shows the first page, the last page and up to two on each side of the current one. On page 6
    // of 12 the list is 1, 12, 4, 5, 6, 7, 8, which sorts to "1 … 4 5 6 7 8 … 12". Near the ends
    // or with a single page the same number appears more than once, and unique() removes the
    // repeats, which works only on sorted input.
    QList<int> pages{1, lastPage_};
    for (int p = page_ - 2; p <= page_ + 2; ++p)
        if (p >= 1 && p <= lastPage_)
            pages.append(p);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    int previous = 0;
    for (int p : pages) {
        // previous is 0 before the first button, so no dots are placed in front of it; after that,
        // a jump of more than one page gets them.
        if (previous && p - previous > 1)
            pageButtons_->addWidget(new QLabel(QStringLiteral("…"), this));
        auto* b = new QPushButton(QString::number(p), this);
        b->setFixedWidth(36);
        if (p == page_)
            b->setProperty("accent", true);
        connect(b, &QPushButton::clicked, this, [this, p] { goToPage(p); });
        pageButtons_->addWidget(b);
        previous = p;
    }
}

QString ContactsTableScreenDesktop::money(double value) const { return listMoneyFormat(container_).format(value); }

// Turns rows into a table for export using the visible columns in their display order. Headers and
// cells come from the same filtered list, so they stay aligned.
TableExportData ContactsTableScreenDesktop::exportDataOf(const std::vector<ContactTableRow>& rows) const
{
    TableExportData data{title_, {}, {}};
    std::vector<ColumnDef> shown;
    for (const ColumnDef& c : allColumns())
        if (!hiddenCols_.contains(c.key)) {
            shown.push_back(c);
            data.headers << c.title;
        }
    for (const ContactTableRow& r : rows) {
        QVariantList cells;
        for (const ColumnDef& c : shown) {
            // Numbers go out unformatted so that a spreadsheet can add them up.
            if (c.numeric && c.key != QLatin1String("credit_limit")) {
                const QJsonValue v = r.values.value(c.key);
                // A missing amount becomes an empty cell and not 0, so the export keeps the
                // difference between unknown and nothing owed.
                cells << (v.isUndefined() || v.isNull() ? QVariant() : QVariant(r.d(c.key)));
            } else {
                const QString text = cellText(c, r);
                cells << (text.isEmpty() ? QVariant() : QVariant(text));
            }
        }
        data.rows.append(cells);
    }
    return data;
}

// Collects the rows for the export buttons. Offline it uses the loaded page only. Online it asks
// the repository directly, not the list notifier, so the table, the pager and the loading state do
// not change while it runs.
QCoro::Task<TableExportData> ContactsTableScreenDesktop::exportData()
{
    QPointer<ContactsTableScreenDesktop> self(this);
    std::vector<ContactTableRow> rows;
    if (offline_) {
        rows = rows_;
    } else {
        // Every page of the current search, filters and sort, 500 rows a page, at most 60 pages.
        CustomerRepository& repository = container_.read(customerRepositoryProvider);
        // The loop ends at the last page the server reports, or at the limit of 60 pages, which is
        // 30000 rows. With 1200 matching rows it makes three reads.
        for (int p = 1; p <= kExportMaxPages; ++p) {
            const ApiQuery pageQuery = query(false, p, kExportPageSize);
            const ContactListPage page = co_await repository.getServerContactPage(pageQuery);
            // The screen may be closed during the read. The test has to come before the next
            // round, which uses members through query(); throwing ends the export with a message
            // for the caller.
            if (!self)
                throw AppException(QStringLiteral("The contacts list was closed."));
            rows.insert(rows.end(), page.rows.begin(), page.rows.end());
            if (p >= page.lastPage)
                break;
        }
    }
    co_return exportDataOf(rows);
}

// Gets the full contact that belongs to a table row, which the edit, payments and ledger pages
// need. The row is taken by value, so the coroutine keeps its own copy while it waits.
QCoro::Task<Contact> ContactsTableScreenDesktop::contactOf(ContactTableRow row)
{
    const QString type = typeWord_; // the screen may be closed while the read runs
    co_return co_await container_.read(customerRepositoryProvider).contactOfRow(row, type);
}

void ContactsTableScreenDesktop::edit(const ContactTableRow& row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine's frame, whereas captures would vanish with the lambda object when edit()
    // returns, while the read is still running.
    auto open = [](QPointer<ContactsTableScreenDesktop> self, ContactTableRow row) -> QCoro::Task<void> {
        const Contact contact = co_await self->contactOf(row);
        if (!self)
            co_return;
        auto* page = new ContactFormScreenDesktop(self->container_, contact);
        AppNavigator& nav = self->container_.read(appNavigatorProvider);
        // The form page does not leave by itself here: this handler pops it, and reloads the list
        // only if something was saved.
        connect(page, &ContactFormScreenDesktop::closed, self, [self, &nav](bool saved) {
            nav.pop();
            if (self && saved)
                self->fetch(true);
        });
        nav.pushWidget(page);
    };
    open(self, row);
}

// Follows the same pattern as edit(): load the contact, test that the screen still exists, then
// push the page.
void ContactsTableScreenDesktop::payments(const ContactTableRow& row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    auto open = [](QPointer<ContactsTableScreenDesktop> self, ContactTableRow row) -> QCoro::Task<void> {
        const Contact contact = co_await self->contactOf(row);
        if (!self)
            co_return;
        auto* page = new ContactPaymentsScreenDesktop(self->container_, contact);
        // Only the reload is done here, since the payments page pops itself after emitting
        // closed(). It reloads on each return, because payments may have changed the due amounts.
        connect(page, &ContactPaymentsScreenDesktop::closed, self, [self] {
            if (self)
                self->fetch(true);
        });
        self->container_.read(appNavigatorProvider).pushWidget(page);
    };
    open(self, row);
}

// Opens the ledger in the same way, but nothing is connected to it, so coming back does not read
// the list again.
void ContactsTableScreenDesktop::ledger(const ContactTableRow& row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    auto open = [](QPointer<ContactsTableScreenDesktop> self, ContactTableRow row) -> QCoro::Task<void> {
        const Contact contact = co_await self->contactOf(row);
        if (!self)
            co_return;
        self->container_.read(appNavigatorProvider).pushWidget(new ContactLedgerPageDesktop(self->container_, contact));
    };
    open(self, row);
}

// Asks for confirmation, deletes through the repository and reports the outcome. The row is held
// by value because rows_ may change while the dialog is open or the deletion runs.
QCoro::Task<void> ContactsTableScreenDesktop::remove(ContactTableRow row)
{
    QPointer<ContactsTableScreenDesktop> self(this);
    const bool confirmed = co_await showConfirmDialog(this, l10n::tr(this, QStringLiteral("Delete %1?")).arg(row.displayName()),
                                                      l10n::tr(this, QStringLiteral("This contact will be deleted.")), l10n::tr(this, QStringLiteral("Delete")));
    // The screen is tested first, then the answer; both a closed screen and a cancelled dialog end
    // here with nothing deleted.
    if (!self || !confirmed)
        co_return;
    QString failure;
    bool ok = false;
    // A failure is only noted inside the catch block. The message is shown further down, after the
    // test that the screen still exists, because it is the parent of the info bar.
    try {
        co_await container_.read(customerRepositoryProvider).deleteContact(row.id());
        ok = true;
    } catch (const std::exception& e) {
        failure = stripException(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (ok) {
        AppUtils::showInfoBar(this, row.displayName() + QStringLiteral(" deleted."), InfoBarSeverity::success);
        // The list is read again instead of dropping the row locally, so the total, the page count
        // and the rows that move up come from the server.
        fetch(true);
    } else {
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error);
    }
}

// Opens the contact form in a dialog. The form knows nothing of the dialog: its cancel callback
// rejects it and its saved callback accepts it, and only acceptance reloads the list. open()
// returns at once, so the result arrives through the signal.
void ContactsTableScreenDesktop::addContact()
{
    auto* dialog = new QDialog(this);
    fitToScreen(dialog);
    // The dialog frees itself and the form inside it when it closes, so each press of the add
    // button starts with a new form.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(l10n::tr(this, isSupplier_ ? QStringLiteral("Add supplier") : QStringLiteral("Add customer")));
    dialog->setMaximumSize(650, 620);
    dialog->resize(650, 550);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(dialog->windowTitle(), dialog);
    title->setProperty("role", "title");
    layout->addWidget(title);
    auto* form = new ContactFormContentDesktop(
        container_, std::nullopt, typeWord_, [dialog] { dialog->reject(); }, [dialog](const Contact&) { dialog->accept(); },
        dialog);
    layout->addWidget(form, 1);
    QPointer<ContactsTableScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self] {
        if (self)
            self->fetch(true);
    });
    dialog->open();
}
