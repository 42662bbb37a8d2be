#include "features/customer_groups/views/customer_group_list_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/l10n/tr.h"
#include "core/widgets/bidi_text.h"
#include "core/logging/logger.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/widget_icons.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "features/customer_groups/views/customer_group_form_screen_desktop.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr char16_t kAddGlyph = 0xe145;
} // namespace

namespace customer_group_text {

bool isPercent(const CustomerGroup& g)
{
    return !g.priceCalculationType || *g.priceCalculationType == QLatin1String("percentage");
}

QString percent(const CustomerGroup& g) { return isPercent(g) ? QString::number(g.amount.value_or(0), 'f', 2) : QString(); }

QString priceGroup(const CustomerGroup& g) { return isPercent(g) ? QString() : g.sellingPriceGroupName.value_or(QString()); }

QList<CustomerGroup> filterAndSort(const QList<CustomerGroup>& groups, const QString& text, const QString& sortKey,
                                   bool ascending)
{
    const QString needle = text.trimmed().toLower();
    QList<CustomerGroup> kept;
    for (const CustomerGroup& g : groups) {
        const QString hay = (g.name + QLatin1Char(' ') + percent(g) + QLatin1Char(' ') + priceGroup(g)).toLower();
        if (needle.isEmpty() || hay.contains(needle))
            kept.append(g);
    }
    auto key = [&](const CustomerGroup& g) {
        if (sortKey == QLatin1String("percent"))
            return QString::number(g.amount.value_or(0), 'f', 4).rightJustified(14, QLatin1Char('0'));
        if (sortKey == QLatin1String("price_group"))
            return priceGroup(g).toLower();
        return g.name.toLower();
    };
    std::stable_sort(kept.begin(), kept.end(), [&](const CustomerGroup& a, const CustomerGroup& b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
    return kept;
}

} // namespace customer_group_text

CustomerGroupListScreenDesktop::CustomerGroupListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<CustomerGroup>(QStringLiteral("Customer Groups"),
                               {QStringLiteral("customer_groups"), QStringLiteral("customer_groups_hidden_cols")}, parent),
      container_(container)
{
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] { navigateToForm(std::nullopt); });
    setSearchPlaceholder(QStringLiteral("Search ..."), 260);
    setSearchDelay(0);
    setNewSortAscending(true);
    setSort(QStringLiteral("name"), true);
    setShowPageCount(true);
    setColumns({
        listColumn<CustomerGroup>(QStringLiteral("name"), QStringLiteral("Customer Group Name"), 280,
                                  [](const CustomerGroup& g) { return g.name; }, QStringLiteral("name")),
        listColumn<CustomerGroup>(QStringLiteral("percent"), QStringLiteral("Calculation Percentage (%)"), 200,
                                  [](const CustomerGroup& g) { return customer_group_text::percent(g); }, QStringLiteral("percent"),
                                  true),
        listColumn<CustomerGroup>(QStringLiteral("price_group"), QStringLiteral("Selling Price Group"), 220,
                                  [](const CustomerGroup& g) { return customer_group_text::priceGroup(g); },
                                  QStringLiteral("price_group")),
    });
    setRowActions([this](const CustomerGroup&) {
        using Action = ListRowAction<CustomerGroup>;
        return std::vector<Action>{
            {QStringLiteral("Edit"), glyphs::kEdit, [this] { return allowed(QStringLiteral("customer.update")); },
             [this](const CustomerGroup& g) { navigateToForm(g); }},
            {QStringLiteral("Delete"), glyphs::kDelete, [this] { return allowed(QStringLiteral("customer.delete")); },
             [this](const CustomerGroup& g) { deleteGroup(g); }, true}};
    });
    setOnRowDoubleTap([this](const CustomerGroup& g) {
        if (allowed(QStringLiteral("customer.update")))
            navigateToForm(g);
    });
    // The groups come whole from the local table; refresh reads the server first.
    setPageRequester([this](ListRequest) -> QCoro::Task<void> { co_await refreshGroups(); });
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { render(); });
    container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this, [this](CustomerGroupListNotifier&) { render(); },
                                                 false);
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

QString CustomerGroupListScreenDesktop::titleText() const { return S::of(this).customerGroups_manageTitle(); }

void CustomerGroupListScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTitle(QStringLiteral("Customer Groups"));
    add_->setText(s.customerGroups_addButton());
    render();
}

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
    const QString state = ListShell<CustomerGroup>::stateName();
    if (state == QLatin1String("notice"))
        return denied_ ? QStringLiteral("denied") : QStringLiteral("error");
    if (state == QLatin1String("loading") || state == QLatin1String("error"))
        return state;
    return QStringLiteral("table");
}

void CustomerGroupListScreenDesktop::render()
{
    const S& s = S::of(this);
    const auto& profile = container_.read(userAuthProfileProvider).state();
    add_->setVisible(profile.hasValue() && allowed(QStringLiteral("customer.create")));
    denied_ = false;
    if (profile.hasError() && !profile.hasValue()) {
        showNotice(QStringLiteral("Error loading permissions: ") + profile.error());
        return;
    }
    if (!profile.hasValue()) {
        clearNotice();
        showState(AsyncValue<ListPage<CustomerGroup>>::loading());
        return;
    }
    if (!allowed(QStringLiteral("customer.view"))) {
        denied_ = true;
        showNotice(s.common_accessDenied());
        return;
    }
    clearNotice();
    const auto& groups = container_.read(customerGroupListProvider).state();
    if (const QList<CustomerGroup>* list = groups.valueOrNull())
        showAllRows(std::vector<CustomerGroup>(list->cbegin(), list->cend()));
    else if (groups.hasError())
        showState(AsyncValue<ListPage<CustomerGroup>>::error(groups.error()));
    else
        showState(AsyncValue<ListPage<CustomerGroup>>::loading());
}

void CustomerGroupListScreenDesktop::navigateToForm(std::optional<CustomerGroup> group)
{
    if ((!group && !allowed(QStringLiteral("customer.create"))) || (group && !allowed(QStringLiteral("customer.update")))) {
        logger().warning(QStringLiteral("[CustomerGroups] The user may not change customer groups."));
        return;
    }
    auto* dialog = new CustomerGroupFormScreenDesktop(container_, group, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CustomerGroupListScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self] {
        if (!self)
            return;
        self->container_.invalidate(customerGroupListProvider);
        logger().info(QStringLiteral("[CustomerGroups] Group saved; reloading the list."));
    });
    dialog->open();
}

QCoro::Task<void> CustomerGroupListScreenDesktop::deleteGroup(CustomerGroup group)
{
    QPointer<CustomerGroupListScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool confirmed = co_await showConfirmDialog(this, s.contacts_confirmDelete(),
                                                      s.customerGroups_deleteConfirmContent(bidi::embed(group.name, this)), s.common_delete());
    if (!self || !confirmed)
        co_return;
    QString failure;
    bool done = false;
    try {
        co_await container_.read(customerGroupRepositoryProvider).deleteCustomerGroup(group.id.value_or(0));
        done = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Error deleting item %1: %2").arg(group.id.value_or(0)).arg(failure));
    }
    if (!self)
        co_return;
    if (done) {
        AppUtils::showInfoBar(this, S::of(this).customerGroups_deleteSuccessContent(group.name), InfoBarSeverity::success);
        container_.invalidate(customerGroupListProvider);
    } else {
        AppUtils::showInfoBar(this, S::of(this).customerGroups_deleteErrorContent(failure), InfoBarSeverity::error);
    }
}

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
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // A refresh that did not happen is said so; the cached list stays on show.
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error);
        co_return;
    }
    container_.invalidate(customerGroupListProvider);
}

#include "moc_customer_group_list_screen_desktop.cpp"
