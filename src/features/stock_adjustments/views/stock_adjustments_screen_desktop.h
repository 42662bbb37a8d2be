#pragma once

#include "features/stock_adjustments/models/stock_adjustment.h"
#include "features/stock_movements/views/stock_lists.h"

#include <QCoroTask>

class DateRangeFilterBox;
class QComboBox;
class QLabel;
class QPushButton;

// One row of the adjustments list: a position in the list the screen read,
// which the row shares (one reference count), so that a change of filter over
// thousands of adjustments copies none of them.
class StockAdjustmentRow
{
public:
    StockAdjustmentRow(QList<StockAdjustment> all, qsizetype at) : all_(std::move(all)), at_(at) {}
    const StockAdjustment& adjustment() const { return all_.at(at_); }
    const StockAdjustment* operator->() const { return &adjustment(); }

private:
    QList<StockAdjustment> all_; // never changed in place: shared, not copied
    qsizetype at_ = 0;
};

// "Stock Adjustments": every adjustment of the local store (the server's,
// and those made here still to be sent), filtered in memory by location, type
// and date range; refreshed from the server when shown and on Refresh; opens
// an adjustment's details, creates and deletes as the purchase rights allow.
class StockAdjustmentsScreenDesktop : public ListShell<StockAdjustmentRow>
{
    Q_OBJECT
public:
    explicit StockAdjustmentsScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QComboBox* locationBox() const { return location_; }
    QComboBox* typeBox() const { return type_; }
    DateRangeFilterBox* dateBox() const { return date_; }
    QLabel* customRangeLabel() const { return customRange_; }
    // The filters set (location, type, a date range other than "all").
    int activeFilters() const;
    void clearFilters();
    const QList<StockAdjustment>& items() const { return items_; }
    QList<StockAdjustment> shownItems() const;
    bool syncing() const { return syncing_; }

    QCoro::Task<void> load(bool sync);
    void open(const StockAdjustment& adjustment);
    QCoro::Task<void> remove(StockAdjustment adjustment);
    void openCreate();

private:
    bool can(const QString& permission) const { return stock_lists::can(container_, permission); }
    std::vector<qsizetype> shownPositions() const;
    void render();
    void fillLocations();

    ProviderContainer& container_;
    QPushButton* add_ = nullptr;
    QPushButton* clear_ = nullptr;
    QComboBox* location_ = nullptr;
    QComboBox* type_ = nullptr;
    DateRangeFilterBox* date_ = nullptr;
    QLabel* customRange_ = nullptr;
    QList<StockAdjustment> items_;
    bool loaded_ = false;
    std::optional<QString> error_;
    bool syncing_ = false;
};
