#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/stock_movements/views/stock_details_page.h"
#include "features/stock_transfers/models/stock_transfer.h"

#include <QCoroTask>

class QColor;

// One stock transfer: summary, quick totals and products, with Edit (while
// it is not completed and the user may update) and Delete (when the user may
// delete). A negative id is a transfer made here and not sent yet.
class StockTransferDetailsScreenDesktop : public StockDetailsPage
{
    Q_OBJECT
public:
    StockTransferDetailsScreenDesktop(ProviderContainer& container, qint64 transferId, bool canUpdate, bool canDelete,
                                      QWidget* parent = nullptr);

    QPushButton* editButton() const { return edit_; }
    QCoro::Task<void> reload();
    QCoro::Task<void> confirmAndDelete();
    // The status badge's colour: green when completed, orange while pending,
    // red when cancelled, the accent colour for any other status.
    static QColor statusColour(const QString& status);

private:
    void showTransfer(const StockTransfer& t);

    qint64 id_;
    bool canUpdate_;
    bool canDelete_;
    std::optional<StockTransfer> transfer_;
    QPushButton* edit_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
