/*
 * Shows the customer groups as a searchable, sortable and paged table and starts adding, editing,
 * deleting and refreshing. Rows come from the list provider; search text, sort key, page and page
 * size are kept in the widget, and each change to them goes through renderTable. render stands
 * above it and chooses between the loading, message and table pages from the state of the user
 * profile and the list. Changes to the data do not edit the table: they invalidate the list
 * provider, whose listener calls render again.
 */
#include "features/customer_groups/views/desktop/screens/customer_group_list_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/l10n/tr.h"
#include "core/widgets/bidi_text.h"
#include "core/logging/logger.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/density_toggle.h"
#include "core/export/widgets/export_buttons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/views/desktop/screens/customer_group_form_screen_desktop.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Stands for "all rows" as a page size. It is large enough that the page count comes out as 1 for
// a list of ordinary length, so paging needs no special case. Stored settings and the size box use
// -1 for the same choice.
constexpr int kAll = 1 << 30;
constexpr char16_t kAddGlyph = 0xe145;
const QColor kRed(0xC4, 0x2B, 0x1C);
} // namespace

namespace customer_group_text {

// No calculation type counts as percentage, so such a group shows an amount and no price group.
bool isPercent(const CustomerGroup& g)
{
    return !g.priceCalculationType || *g.priceCalculationType == QLatin1String("percentage");
}

// Gives "12.50" for 12.5 and "0.00" for a missing amount. The search below matches this text, so
// the user finds what the column shows.
QString percent(const CustomerGroup& g) { return isPercent(g) ? QString::number(g.amount.value_or(0), 'f', 2) : QString(); }

QString priceGroup(const CustomerGroup& g) { return isPercent(g) ? QString() : g.sellingPriceGroupName.value_or(QString()); }

// Filters first and sorts what is left, working on a copy, so the provider's list keeps its own
// order. An empty or blank search keeps all groups.
QList<CustomerGroup> filterAndSort(const QList<CustomerGroup>& groups, const QString& text, const QString& sortKey,
                                   bool ascending)
{
    const QString needle = text.trimmed().toLower();
    QList<CustomerGroup> kept;
    for (const CustomerGroup& g : groups) {
        // The three column texts are joined with spaces into one, so a search may run across
        // columns: "retail 12" finds the group Retail with 12.50.
        const QString hay = (g.name + QLatin1Char(' ') + percent(g) + QLatin1Char(' ') + priceGroup(g)).toLower();
        if (needle.isEmpty() || hay.contains(needle))
            kept.append(g);
    }
    auto key = [&](const CustomerGroup& g) {
        // The keys are compared as text, so the number gets four decimals and leading zeros up to
        // 14 characters: 5 becomes "000000005.0000" and 12.5 becomes "000000012.5000", which sort
        // in the right order. Without the padding "12.5000" would come before "5.0000". This holds
        // for amounts from zero with up to nine digits before the point.
        if (sortKey == QLatin1String("percent"))
            return QString::number(g.amount.value_or(0), 'f', 4).rightJustified(14, QLatin1Char('0'));
        if (sortKey == QLatin1String("price_group"))
            return priceGroup(g).toLower();
        // Also the fallback for a sort key that is not known here.
        return g.name.toLower();
    };
    // Descending order swaps the operands instead of reversing the result, so groups with equal
    // keys keep their incoming order in both directions. Negating the comparison instead would
    // break the strict ordering that the sort requires.
    std::stable_sort(kept.begin(), kept.end(), [&](const CustomerGroup& a, const CustomerGroup& b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
    return kept;
}

} // namespace customer_group_text

CustomerGroupListScreenDesktop::CustomerGroupListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    // The stored size is read before the size box is built, because the box takes its first choice
    // from it. The stored -1 becomes kAll, so the arithmetic in renderTable never divides by a
    // negative size.
    perPage_ = TablePrefs::pageSize(QStringLiteral("customer_groups"));
    if (perPage_ == -1)
        perPage_ = kAll;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout();
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    header->addWidget(title_, 1);
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    auto* refresh = refresh_;
    header->addWidget(add_);
    header->addWidget(refresh);
    column->addLayout(header);

    // Pages are known by the order in which they are added: 0 is loading, 1 the message, 2 the
    // table. render and stateName use these numbers, so a new page belongs after them.
    stack_ = new QStackedWidget(this);
    auto* loading = new QWidget(stack_);
    auto* lc = new QVBoxLayout(loading);
    lc->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignCenter);
    stack_->addWidget(loading);
    message_ = new QLabel(stack_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    stack_->addWidget(message_);

    auto* card = new QFrame(stack_);
    card->setProperty("card", true);
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(12, 12, 12, 12);
    // One wrapping row: page size, the export buttons with the density toggle, the search box.
    auto* toolbarHolder = new QWidget(card);
    auto* toolbar = new FlowLayout(toolbarHolder, 8, 8);
    showLabel_ = new QLabel(toolbarHolder);
    toolbar->addWidget(showLabel_);
    pageSize_ = new PageSizeBox(TablePrefs::choiceOf(perPage_ == kAll ? -1 : perPage_), toolbarHolder);
    toolbar->addWidget(pageSize_);
    entriesLabel_ = new QLabel(toolbarHolder);
    toolbar->addWidget(entriesLabel_);
    // The callback collects the rows when it runs, so an export follows the search and order of
    // that moment, not those at construction.
    exportButtons_ = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, true,
                                         toolbarHolder);
    toolbar->addWidget(exportButtons_ ? exportButtons_ : new DensityToggle(toolbarHolder));
    search_ = new QLineEdit(toolbarHolder);
    search_->setFixedWidth(260);
    search_->setClearButtonEnabled(true);
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch, QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    toolbar->addWidget(search_);
    cc->addWidget(toolbarHolder);
    // Starts without columns; renderTable sets them, as their titles, widths and buttons depend on
    // language and permissions.
    table_ = new AppDataTable<CustomerGroup>({}, card);
    table_->setEmptyText(QStringLiteral("No data available in table"));
    // A click on the current sort column flips the direction, and one on another column starts
    // ascending. The action column has no sort key and is ignored.
    table_->setOnSort([this](const AppDataTable<CustomerGroup>::Column& c) {
        if (!c.sortKey)
            return;
        if (*c.sortKey == sortKey_)
            ascending_ = !ascending_;
        else {
            sortKey_ = *c.sortKey;
            ascending_ = true;
        }
        renderTable();
    });
    // The permission is read at the moment of the double tap, so a profile that changed since the
    // table was drawn counts.
    table_->setOnRowDoubleTap([this](const CustomerGroup& g) {
        if (allowed(QStringLiteral("customer.update")))
            navigateToForm(g);
    });
    cc->addWidget(table_, 1);
    auto* pagerRow = new QHBoxLayout();
    pager_ = new QLabel(card);
    previous_ = new QPushButton(card);
    pageNumber_ = new QLabel(card);
    next_ = new QPushButton(card);
    pagerRow->addWidget(pager_, 1);
    pagerRow->addWidget(previous_);
    pagerRow->addWidget(pageNumber_);
    pagerRow->addWidget(next_);
    cc->addLayout(pagerRow);
    stack_->addWidget(card);
    column->addWidget(stack_, 1);

    connect(add_, &QPushButton::clicked, this, [this] { navigateToForm(std::nullopt); });
    connect(refresh, &QPushButton::clicked, this, [this] { refreshGroups(); });
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // A new search starts on the first page, since the old page number belonged to another set
        // of rows.
        page_ = 1;
        renderTable();
    });
    connect(pageSize_, &PageSizeBox::changed, this, [this](int size) {
        // The size is stored as the box gives it, with -1 for all, and only the member uses kAll.
        TablePrefs::setPageSize(QStringLiteral("customer_groups"), size);
        perPage_ = size == -1 ? kAll : size;
        page_ = 1;
        renderTable();
    });
    // The step is not checked here or in the next handler; renderTable brings the page back into
    // range and disables the button at either end.
    connect(previous_, &QPushButton::clicked, this, [this] {
        --page_;
        renderTable();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        ++page_;
        renderTable();
    });
    // Profile and list may arrive in either order. Both listeners call the same render, which
    // works out the page from the current state of both.
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { render(); });
    container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this, [this](CustomerGroupListNotifier&) { render(); },
                                                 false);
    // This call also makes the first render, so it has to follow the creation of all widgets and
    // the search box in particular, whose text keptGroups reads.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void CustomerGroupListScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.customerGroups_manageTitle());
    add_->setText(s.customerGroups_addButton());
    refresh_->setText(s.common_refresh());
    showLabel_->setText(l10n::tr(this, QStringLiteral("Show")));
    entriesLabel_->setText(l10n::tr(this, QStringLiteral("entries")));
    bidi::setPlaceholder(search_, l10n::tr(this, QStringLiteral("Search ...")));
    previous_->setText(l10n::tr(this, QStringLiteral("Previous")));
    next_->setText(l10n::tr(this, QStringLiteral("Next")));
    // Table headings, the buttons in the rows and the pager line also hold translated text, so the
    // table is rebuilt and not just relabelled.
    render();
}

// The one source of rows for both the table and the export, which therefore agree on search and
// order. While the provider has no value the result is an empty list.
QList<CustomerGroup> CustomerGroupListScreenDesktop::keptGroups() const
{
    const QList<CustomerGroup>* groups = container_.read(customerGroupListProvider).state().valueOrNull();
    return customer_group_text::filterAndSort(groups ? *groups : QList<CustomerGroup>{}, search_->text(), sortKey_, ascending_);
}

TableExportData CustomerGroupListScreenDesktop::exportData() const
{
    TableExportData data{QStringLiteral("Customer Groups"),
                         {QStringLiteral("Customer Group Name"), QStringLiteral("Calculation Percentage (%)"),
                          QStringLiteral("Selling Price Group")},
                         {}};
    // Takes the kept groups of all pages, since the cutting into pages happens later, in
    // renderTable.
    for (const CustomerGroup& g : keptGroups())
        data.rows.append({g.name, customer_group_text::percent(g), customer_group_text::priceGroup(g)});
    return data;
}

// Without a loaded profile the answer is no. The role "Admin" passes for any permission; other
// users need the exact permission name in their profile.
bool CustomerGroupListScreenDesktop::allowed(const QString& permission) const
{
    const UserAuthProfile* profile = container_.read(userAuthProfileProvider).state().valueOrNull();
    if (!profile)
        return false;
    if (user_auth_profile::texts(*profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin")))
        return true;
    return user_auth_profile::texts(*profile, user_auth_profile::kPermissions).contains(permission);
}

QString CustomerGroupListScreenDesktop::stateName() const
{
    switch (stack_->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        // Denied and error share the message page, so the difference is kept as a property on the
        // label. render has to set it each time it shows that page, or the name would stick from
        // the time before.
        return message_->property("denied").toBool() ? QStringLiteral("denied") : QStringLiteral("error");
    default:
        return QStringLiteral("table");
    }
}

// The checks run from profile to permission to list, and each one that fails ends the method. The
// list provider is therefore not read here until the user is known to have "customer.view".
void CustomerGroupListScreenDesktop::render()
{
    const S& s = S::of(this);
    const auto& profile = container_.read(userAuthProfileProvider).state();
    add_->setVisible(profile.hasValue() && allowed(QStringLiteral("customer.create")));
    // An error counts only while there is no value: a profile that was loaded before stays in use
    // when a later load fails.
    if (profile.hasError() && !profile.hasValue()) {
        message_->setProperty("denied", false);
        message_->setText(QStringLiteral("Error loading permissions: ") + profile.error());
        stack_->setCurrentIndex(1);
        return;
    }
    if (!profile.hasValue()) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (!allowed(QStringLiteral("customer.view"))) {
        message_->setProperty("denied", true);
        message_->setText(s.common_accessDenied());
        stack_->setCurrentIndex(1);
        return;
    }
    const auto& groups = container_.read(customerGroupListProvider).state();
    // The same rule as for the profile: groups that are already there stay on screen when
    // reloading them fails.
    if (groups.hasError() && !groups.hasValue()) {
        message_->setProperty("denied", false);
        message_->setText(groups.error());
        stack_->setCurrentIndex(1);
        return;
    }
    if (!groups.hasValue()) {
        stack_->setCurrentIndex(0);
        return;
    }
    // The table is filled before its page comes to the front, so rows from an earlier state do not
    // appear first.
    renderTable();
    stack_->setCurrentIndex(2);
}

void CustomerGroupListScreenDesktop::renderTable()
{
    const QList<CustomerGroup> kept = keptGroups();
    // With 10 rows a page, 23 groups give 3 pages. An empty list gives 0, raised to 1 so that the
    // clamp below has a valid range and the pager reads "1 / 1".
    const int pages = std::max(1, int(std::ceil(double(kept.size()) / perPage_)));
    // The list can shrink under the current page: if deletions on page 3 leave 20 groups at 10 a
    // page, the page becomes 2 instead of showing nothing.
    page_ = std::clamp(page_, 1, pages);
    std::vector<CustomerGroup> rows;
    for (qsizetype i = qsizetype(page_ - 1) * perPage_; i < kept.size() && rows.size() < size_t(perPage_); ++i)
        rows.push_back(kept.at(i));

    using Column = AppDataTable<CustomerGroup>::Column;
    // Read once for the whole table, so the width of the action column and the buttons in its rows
    // rest on the same answer.
    const bool mayUpdate = allowed(QStringLiteral("customer.update"));
    const bool mayDelete = allowed(QStringLiteral("customer.delete"));
    Column name{QStringLiteral("name"), QStringLiteral("Customer Group Name"), 280, QStringLiteral("name"), false,
                [](const CustomerGroup& g) { return g.name; }, {}};
    Column percent{QStringLiteral("percent"), QStringLiteral("Calculation Percentage (%)"), 200, QStringLiteral("percent"), true,
                   [](const CustomerGroup& g) { return customer_group_text::percent(g); }, {}};
    Column price{QStringLiteral("price_group"), QStringLiteral("Selling Price Group"), 220, QStringLiteral("price_group"), false,
                 [](const CustomerGroup& g) { return customer_group_text::priceGroup(g); }, {}};
    // Wide enough for its buttons in every language ("Delete" was cut at a fixed width).
    const auto buttonWidth = [](const QIcon& icon, const QString& text) {
        // An unshown button with the same icon and text gives the width that the current style and
        // font need.
        QPushButton probe(icon, text);
        return probe.sizeHint().width();
    };
    // Adds up what the row builder below lays out; its margins and the gap of 6 between buttons
    // are repeated here, so both places have to change together.
    int actionWidth = 12 + 16; // the row's margins and the table's cell padding
    if (mayUpdate)
        actionWidth += buttonWidth(WidgetIcons::glyph(glyphs::kEdit), l10n::tr(this, QStringLiteral("Edit")));
    if (mayDelete)
        actionWidth += buttonWidth(WidgetIcons::glyph(glyphs::kDelete, kRed), l10n::tr(this, QStringLiteral("Delete"))) + 6;
    // At least 180 wide. With two buttons of 90 the sum is 28 + 90 + 96 = 214 and counts; with one
    // it is 118, and 180 applies.
    Column action{QStringLiteral("action"), QStringLiteral("Action"), double(std::max(180, actionWidth)), std::nullopt, false, {},
                  [this, mayUpdate, mayDelete](const CustomerGroup& g, QWidget* parent) -> QWidget* {
                      auto* holder = new QWidget(parent);
                      auto* line = new QHBoxLayout(holder);
                      line->setContentsMargins(6, 2, 6, 2);
                      line->setSpacing(6);
                      if (mayUpdate) {
                          auto* edit = new QPushButton(WidgetIcons::glyph(glyphs::kEdit), l10n::tr(this, QStringLiteral("Edit")), holder);
                          // The group is captured by value, because the reference passed to the
                          // builder need not last until the click.
                          connect(edit, &QPushButton::clicked, this, [this, g] { navigateToForm(g); });
                          line->addWidget(edit);
                      }
                      if (mayDelete) {
                          auto* del = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, kRed), l10n::tr(this, QStringLiteral("Delete")), holder);
                          del->setStyleSheet(QStringLiteral("color: #C42B1C;"));
                          connect(del, &QPushButton::clicked, this, [this, g] { deleteGroup(g); });
                          line->addWidget(del);
                      }
                      line->addStretch(1);
                      return holder;
                  }};
    table_->setColumns({name, percent, price, action});
    table_->setSort(sortKey_, ascending_);
    table_->setRows(rows);
    // Page 3 of 23 groups at 10 a page shows 21 to 23: 20 + 1 and 20 + 3. An empty list gives 0
    // and 0, where the plain formula would start at 1.
    const int first = kept.isEmpty() ? 0 : (page_ - 1) * perPage_ + 1;
    const int last = (page_ - 1) * perPage_ + int(rows.size());
    pager_->setText(l10n::trShowing(this, first, last, int(kept.size())));
    pageNumber_->setText(QStringLiteral("%1 / %2").arg(page_).arg(pages));
    previous_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < pages);
}

void CustomerGroupListScreenDesktop::navigateToForm(std::optional<CustomerGroup> group)
{
    // The permission is tested here again, so each way into the form is covered, whichever control
    // was used. No group means adding and asks for another right than editing.
    if ((!group && !allowed(QStringLiteral("customer.create"))) || (group && !allowed(QStringLiteral("customer.update")))) {
        logger().warning(QStringLiteral("[CustomerGroups] The user may not change customer groups."));
        return;
    }
    auto* dialog = new CustomerGroupFormScreenDesktop(container_, group, this);
    // The dialog is opened without blocking and outlives this method, so it lives on the heap and
    // deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CustomerGroupListScreenDesktop> self(this);
    // Connected to accepted only, so a cancelled form does not reload the list.
    connect(dialog, &QDialog::accepted, this, [self] {
        if (!self)
            return;
        self->container_.invalidate(customerGroupListProvider);
        logger().info(QStringLiteral("[CustomerGroups] Group saved; reloading the list."));
    });
    dialog->open();
}

// The group is taken by value because the coroutine outlives the click that started it: it
// suspends for the question and again for the server. The screen may be gone after either wait, so
// the guarded pointer is tested each time before a member is used.
QCoro::Task<void> CustomerGroupListScreenDesktop::deleteGroup(CustomerGroup group)
{
    QPointer<CustomerGroupListScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool confirmed = co_await showConfirmDialog(this, s.contacts_confirmDelete(),
                                                      s.customerGroups_deleteConfirmContent(bidi::embed(group.name, this)), s.common_delete());
    // The pointer is tested along with the answer, as the screen may have closed while the
    // question was open.
    if (!self || !confirmed)
        co_return;
    QString failure;
    bool done = false;
    try {
        co_await container_.read(customerGroupRepositoryProvider).deleteCustomerGroup(group.id.value_or(0));
        done = true;
    } catch (const std::exception& e) {
        // The text is carried out of the catch block and shown further down, after the check that
        // the screen still exists.
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Error deleting item %1: %2").arg(group.id.value_or(0)).arg(failure));
    }
    if (!self)
        co_return;
    if (done) {
        // The texts are looked up anew, not through the reference taken before the waits, so the
        // message follows the current language.
        AppUtils::showInfoBar(this, S::of(this).customerGroups_deleteSuccessContent(group.name), InfoBarSeverity::success);
        // The row disappears through the reloaded list; after a failure the list is left as it is.
        container_.invalidate(customerGroupListProvider);
    } else {
        AppUtils::showInfoBar(this, S::of(this).customerGroups_deleteErrorContent(failure), InfoBarSeverity::error);
    }
}

// Downloads the groups into the local table and then has the list read again. The provider is
// invalidated after a successful download, so a failed one does not disturb the rows on screen.
QCoro::Task<void> CustomerGroupListScreenDesktop::refreshGroups()
{
    QPointer<CustomerGroupListScreenDesktop> self(this);
    AppUtils::showInfoBar(this, S::of(this).sync_label_syncing(), InfoBarSeverity::info);
    QString failure;
    try {
        co_await container_.read(customerGroupRepositoryProvider).syncAndCacheCustomerGroups();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Tested before either message or reload, since the screen can be closed during the download.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // A refresh that did not happen is said so; the cached list stays on show.
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error);
        co_return;
    }
    container_.invalidate(customerGroupListProvider);
}
