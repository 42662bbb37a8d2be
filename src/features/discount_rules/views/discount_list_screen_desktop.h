#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/discount_rules/providers/discount_providers.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// The texts the discount table shows, filters and exports.
namespace discount_text {
QString name(const DiscountProducts& d, const QString& inactiveName); // `inactiveName` holds the name when inactive
QString when(const std::optional<QString>& formatted, const std::optional<QDateTime>& at); // "dd/MM/yyyy HH:mm", local
QString amount(const DiscountProducts& d);   // the server's text, else "12.50 %" or "5.00"
QString products(const DiscountProducts& d); // display names (else SKUs) joined with ", "
} // namespace discount_text

// The small waiting card shown while the discount form's lists load; a click
// beside it does not close it.
class LoadingDialog : public QDialog
{
    Q_OBJECT
public:
    LoadingDialog(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The business's discount rules, from the server (the saved copy while
// offline), filtered by location and status, searched, sorted and paged here.
// Online, rules are added, edited, switched on and off and deleted; a rule
// the server listed without an id offers no action, since each addresses it
// by its id.
class DiscountListScreenDesktop : public ListShell<DiscountProducts>
{
    Q_OBJECT
public:
    explicit DiscountListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // "loading", "error", "denied", "table"
    QString screenState() const;
    DiscountFilter filter() const { return {std::nullopt, locationId_, std::nullopt, std::nullopt, status_}; }
    void setLocationFilter(std::optional<int> locationId);
    void setStatusFilter(std::optional<bool> status);
    void clearFilters();
    int activeFilterCount() const { return int(locationId_.has_value()) + int(status_.has_value()); }
    bool isOnline() const { return online_; }
    // Whether a row offers its actions (online, and the rule has an id).
    bool offersActions(const DiscountProducts& d) const;

    QCoro::Task<void> toggleActive(DiscountProducts discount);
    QCoro::Task<void> deleteDiscount(DiscountProducts discount);
    QCoro::Task<void> openForm(std::optional<DiscountProducts> discount);

    QPushButton* addButton() const { return add_; }
    QComboBox* locationBox() const { return locationBox_; }
    QComboBox* statusBox() const { return statusBox_; }
    QPushButton* clearFiltersButton() const { return clearFilters_; }
    QLabel* filterCountLabel() const { return filterCount_; }

protected:
    QString titleText() const override;

private:
    void retranslate();
    void render();
    void watchList();
    void showList();
    void fillLocations();
    bool allowed() const;
    QWidget* actionsCell(const DiscountProducts& d, QWidget* parent);

    ProviderContainer& container_;
    std::optional<int> locationId_;
    std::optional<bool> status_;
    bool online_ = false;
    bool denied_ = false;
    ProviderSubscription list_;
    std::optional<DiscountFilter> watched_;
    QPushButton* add_ = nullptr;
    QComboBox* locationBox_ = nullptr;
    QComboBox* statusBox_ = nullptr;
    QPushButton* clearFilters_ = nullptr;
    QLabel* filterCount_ = nullptr;
};
