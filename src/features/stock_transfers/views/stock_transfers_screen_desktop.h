#pragma once

#include "features/stock_movements/views/stock_lists.h"
#include "features/stock_transfers/models/stock_transfer.h"

#include <QCoroTask>
#include <QHash>

class DateRangeFilterBox;
class S;
class QComboBox;
class QPushButton;

// "Stock Transfers": the server's transfers while it answers (with those made
// here and not sent yet), else the ones stored here; filtered in memory by
// sending and receiving location, status and date range; opens, edits and
// deletes as the purchase rights allow.
class StockTransfersScreenDesktop : public ListShell<StockTransfer>
{
    Q_OBJECT
public:
    explicit StockTransfersScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QComboBox* fromBox() const { return from_; }
    QComboBox* toBox() const { return to_; }
    QComboBox* statusBox() const { return status_; }
    DateRangeFilterBox* dateBox() const { return date_; }
    int activeFilters() const;
    void clearFilters();
    const QList<StockTransfer>& items() const { return items_; }
    QList<StockTransfer> shownItems() const;
    QString fromName(const StockTransfer& t) const;
    QString toName(const StockTransfer& t) const;

    QCoro::Task<void> load();
    void open(const StockTransfer& transfer);
    QCoro::Task<void> openEditor(std::optional<StockTransfer> transfer);
    QCoro::Task<void> remove(StockTransfer transfer);

private:
    bool can(const QString& permission) const { return stock_lists::can(container_, permission); }
    void render();
    void fillLocations();

    ProviderContainer& container_;
    QPushButton* add_ = nullptr;
    QPushButton* clear_ = nullptr;
    QComboBox* from_ = nullptr;
    QComboBox* to_ = nullptr;
    QComboBox* status_ = nullptr;
    DateRangeFilterBox* date_ = nullptr;
    QHash<qint64, QString> locationNames_;
    QList<StockTransfer> items_;
    bool loaded_ = false;
    bool offline_ = false;
    std::optional<QString> error_;
};

namespace stock_transfer_text {
// The list's filters; the kept transfers newest first. Status "final" keeps
// completed transfers of both words.
QList<StockTransfer> filtered(const QList<StockTransfer>& all, std::optional<qint64> from, std::optional<qint64> to,
                              std::optional<QString> status, std::optional<std::pair<QDateTime, QDateTime>> range);
} // namespace stock_transfer_text

// A transfer's status in the widget's language ("Completed" for "completed"
// and "final", "In transit", "Pending"), else the status as it is.
QString stockTransferStatusText(const QWidget* widget, const QString& status);
QString stockTransferStatusText(const S& s, const QString& status);
// Asks before deleting the transfer (named by its reference, else "ID <id>"),
// deletes it and says which of the two happened (gone for good, or waiting
// to be sent) over `page`'s window. False on No or on a failure, which shows
// beside `page`.
QCoro::Task<bool> deleteStockTransferAsked(QWidget* page, ProviderContainer& container, StockTransfer transfer);
