#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/stock_adjustments/models/stock_adjustment.h"
#include "features/stock_movements/views/stock_details_page.h"

#include <QCoroTask>

// One stock adjustment: its summary, quick totals, product lines and notes,
// with Delete when the user may delete adjustments. A negative id is an
// adjustment made here and not sent yet.
class StockAdjustmentDetailsScreenDesktop : public StockDetailsPage
{
    Q_OBJECT
public:
    StockAdjustmentDetailsScreenDesktop(ProviderContainer& container, qint64 adjustmentId, bool canDelete,
                                        QWidget* parent = nullptr);

    QString errorText() const { return error_; }
    const std::optional<StockAdjustment>& adjustment() const { return adjustment_; }

    QCoro::Task<void> reload();
    QCoro::Task<void> confirmAndDelete();

private:
    void showAdjustment(const StockAdjustment& a);

    qint64 id_;
    bool canDelete_;
    std::optional<StockAdjustment> adjustment_;
    QString error_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// The adjustment's location as stored with it, else the name of the stored
// business location of its id (an adjustment made here keeps only the id);
// empty when neither is known.
QString stockAdjustmentLocationName(ProviderContainer& container, const StockAdjustment& adjustment);
// Asks before deleting the adjustment and deletes it; false on No or on a
// failure, which shows beside `page`.
QCoro::Task<bool> deleteStockAdjustmentAsked(QWidget* page, ProviderContainer& container, StockAdjustment adjustment);
