#pragma once

#include "features/customer_groups/models/customer_group.h"
#include "features/pos/models/pos_permissions.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <optional>

class ProviderContainer;
class QComboBox;
class QLabel;

// The cart's selling-price group: the default price (when the cashier may use
// it) and every price group that a customer group points to and the cashier
// may use, each offered once under the first group's label.
class PriceGroupSelector : public QWidget
{
    Q_OBJECT
public:
    explicit PriceGroupSelector(ProviderContainer& container, QWidget* parent = nullptr);

    struct Item {
        std::optional<int> id;
        QString label;
        bool operator==(const Item&) const = default;
    };
    // The items for these groups and rights; `defaultLabel` names the default price.
    static QList<Item> itemsFor(const QList<CustomerGroup>& groups, const PosPermissions& permissions,
                                const QString& defaultLabel);

    void setSelected(std::optional<int> priceGroupId);
    QComboBox* box() const { return box_; }

Q_SIGNALS:
    void chosen(std::optional<int> priceGroupId);

private:
    void rebuild();

    ProviderContainer& container_;
    QComboBox* box_ = nullptr;
    QLabel* error_ = nullptr;
    QList<Item> items_;
    std::optional<int> selected_;
    bool filling_ = false;
};
