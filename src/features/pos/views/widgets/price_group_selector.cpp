/*
 * Offers the selling prices the cashier may pick for the cart and reports a pick through `chosen`.
 * Two provider listeners, for the customer groups and the cashier's rights, and `setSelected` all
 * lead to `rebuild`, which computes the entries with `itemsFor` and then sets the current row.
 * `items_` runs parallel to the rows of the box, so a row index is also an index into `items_`.
 */
#include "features/pos/views/widgets/price_group_selector.h"

#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>

PriceGroupSelector::PriceGroupSelector(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("priceGroupSelector"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(this);
    icon->setPixmap(posview::icon(u'\uE8EC', palette().color(QPalette::WindowText), 16).pixmap(16, 16));
    row->addWidget(icon);
    box_ = new QComboBox(this);
    box_->setObjectName(QStringLiteral("priceGroupBox"));
    box_->setPlaceholderText(S::of(this).pos_priceGroup());
    row->addWidget(box_, 1);
    error_ = new QLabel(this);
    error_->setPixmap(posview::icon(u'\uEA39', QColor(0xC4, 0x2B, 0x1C), 18).pixmap(18, 18));
    row->addWidget(error_);
    error_->hide();
    setMinimumHeight(32);
    // `activated` fires for a user's pick only, not for `setCurrentIndex`. The pick isn't stored
    // in `selected_` here: unless the owner answers with `setSelected`, the next rebuild goes back
    // to the old row.
    connect(box_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= items_.size())
            return;
        Q_EMIT chosen(items_[index].id);
    });
    container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this,
                                                 [this](CustomerGroupListNotifier&) { rebuild(); });
    container_.listen<ValueNotifier<PosPermissions>>(posPermissionsProvider, this,
                                                     [this](ValueNotifier<PosPermissions>&) { rebuild(); });
    rebuild();
}

QList<PriceGroupSelector::Item> PriceGroupSelector::itemsFor(const QList<CustomerGroup>& groups,
                                                             const PosPermissions& permissions,
                                                             const QString& defaultLabel)
{
    QList<Item> items;
    if (permissions.canUseDefaultPrice())
        items.append({std::nullopt, defaultLabel});
    // An id enters `seen` only once it is offered. With groups pointing to 3, nothing, 3 and 5,
    // and a right to 3 alone, the result is one entry for 3, after the default price if that is
    // allowed.
    QSet<int> seen;
    for (const CustomerGroup& g : groups) {
        if (!g.sellingPriceGroupId)
            continue;
        const int id = int(*g.sellingPriceGroupId);
        if (seen.contains(id) || !permissions.canUsePriceGroup(id))
            continue;
        seen.insert(id);
        const QString name = g.sellingPriceGroupName.value_or(QString());
        items.append({id, name.isEmpty() ? S::of(nullptr).pos_priceGroupFallback(QString::number(id)) : name});
    }
    return items;
}

void PriceGroupSelector::setSelected(std::optional<int> priceGroupId)
{
    selected_ = priceGroupId;
    rebuild();
}

void PriceGroupSelector::rebuild()
{
    const auto& groups = container_.read(customerGroupListProvider).state();
    box_->setVisible(!groups.hasError());
    error_->setVisible(groups.hasError() && !groups.hasValue());
    if (groups.hasError())
        error_->setToolTip(S::of(this).pos_priceGroupsLoadError(groups.error()));
    const QList<CustomerGroup> list = groups.hasValue() ? groups.value() : QList<CustomerGroup>();
    const PosPermissions permissions = container_.read(posPermissionsProvider).state();
    // Without a loaded list nothing is offered, not even the default price.
    const QList<Item> items = groups.hasValue() ? itemsFor(list, permissions, S::of(this).pos_noPriceGroup()) : QList<Item>();
    filling_ = true;
    // The rows are replaced only when an id or a label differs; a new selection alone just moves
    // the current row.
    if (items != items_) {
        items_ = items;
        box_->clear();
        for (const Item& item : items_)
            box_->addItem(item.label);
    }
    // An empty `selected_` equals the empty id of the default price, so it finds that row here.
    int index = -1;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].id == selected_)
            index = i;
    // A selected group that isn't offered falls back to the default price. With 7 selected and the
    // entries default and 3, row 0 is shown; without the default entry the index stays -1 and the
    // box shows its placeholder.
    for (int i = 0; index < 0 && i < items_.size(); ++i)
        if (!items_[i].id)
            index = i;
    box_->setCurrentIndex(index);
    filling_ = false;
}

#include "moc_price_group_selector.cpp"
