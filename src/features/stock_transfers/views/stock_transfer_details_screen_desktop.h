#pragma once

#include "core/providers/provider_container.h"
#include "features/stock_transfers/models/stock_transfer.h"

#include <QCoroTask>
#include <QWidget>

class QColor;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

// One stock transfer: summary, quick totals and products, with Edit (while
// it is not completed and the user may update) and Delete (when the user may
// delete). A negative id is a transfer made here and not sent yet.
class StockTransferDetailsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    StockTransferDetailsScreenDesktop(ProviderContainer& container, qint64 transferId, bool canUpdate, bool canDelete,
                                      QWidget* parent = nullptr);

    QString stateName() const; // "loading", "error", "details"
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }
    QTableWidget* linesTable() const { return lines_; }
    QCoro::Task<void> reload();
    QCoro::Task<void> confirmAndDelete();
    QLabel* loadingLabel() const { return loadingText_; }
    // The status badge's colour: green when completed, orange while pending,
    // red when cancelled, the accent colour for any other status.
    static QColor statusColour(const QString& status);

Q_SIGNALS:
    void closed();

private:
    void showTransfer(const StockTransfer& t);
    void close();

    ProviderContainer& container_;
    qint64 id_;
    bool canUpdate_;
    bool canDelete_;
    std::optional<StockTransfer> transfer_;
    QStackedWidget* pages_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QTableWidget* lines_ = nullptr;
};
