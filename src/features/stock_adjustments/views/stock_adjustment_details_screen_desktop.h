#pragma once

#include "core/providers/provider_container.h"
#include "features/stock_adjustments/models/stock_adjustment.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

// One stock adjustment: its summary, quick totals, product lines and notes,
// with Delete when the user may delete adjustments. A negative id is an
// adjustment made here and not sent yet.
class StockAdjustmentDetailsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    StockAdjustmentDetailsScreenDesktop(ProviderContainer& container, qint64 adjustmentId, bool canDelete,
                                        QWidget* parent = nullptr);

    // "loading", "error", "details".
    QString stateName() const;
    QString errorText() const;
    QPushButton* deleteButton() const { return delete_; }
    QTableWidget* linesTable() const { return lines_; }
    const std::optional<StockAdjustment>& adjustment() const { return adjustment_; }

    QCoro::Task<void> reload();
    QCoro::Task<void> confirmAndDelete();

Q_SIGNALS:
    // The page is leaving (Back, or after a delete).
    void closed();

private:
    void showAdjustment(const StockAdjustment& a);
    void close();

    ProviderContainer& container_;
    qint64 id_;
    bool canDelete_;
    std::optional<StockAdjustment> adjustment_;
    QString error_;
    QStackedWidget* pages_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QTableWidget* lines_ = nullptr;
};
