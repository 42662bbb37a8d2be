#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/stock_transfers/models/stock_transfer.h"

#include <QCoroTask>
#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class VariationSearchBox;
struct ProductWithVariation;

// "Create Stock Transfer" / "Edit Stock Transfer": the sending and receiving
// locations, the status, shipping charges, notes and the product lines, each
// at most what the sending location holds (for an edit, with what the
// transfer itself takes from it). Saved locally and queued.
class CreateStockTransferDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    CreateStockTransferDialogDesktop(ProviderContainer& container, std::optional<StockTransfer> transfer, QWidget* parent = nullptr);

    QComboBox* fromBox() const { return from_; }
    QComboBox* toBox() const { return to_; }
    QComboBox* statusBox() const { return status_; }
    QLineEdit* shippingBox() const { return shipping_; }
    QLineEdit* notesBox() const { return notes_; }
    QPushButton* saveButton() const { return save_; }
    const QList<StockTransferLineItem>& lines() const { return lines_; }
    QString lastMessage() const { return lastMessage_; }
    // Where the dialog's own messages show, beside its buttons.
    QLabel* noticeLabel() const { return notice_; }
    QListWidget* linesList() const { return list_; }

    void chooseFrom(std::optional<int> id);
    void chooseTo(std::optional<int> id);
    // The quantity typed for a chosen variation; answers the refusal shown, or empty when the line was added.
    QString addWithQuantity(const ProductWithVariation& item, const QString& quantityText);
    void removeLine(int row);
    QCoro::Task<void> save();

private:
    void fillLocations();
    void renderLines();
    void message(const QString& text, int severity);
    void askQuantity(const ProductWithVariation& item);
    // What the sending location holds of the variation for this transfer.
    double availableOf(const ProductWithVariation& item) const;

    ProviderContainer& container_;
    std::optional<StockTransfer> transfer_;
    QList<StockTransferLineItem> lines_;
    std::optional<int> fromId_, toId_;
    QString lastMessage_;
    bool saving_ = false;
    QComboBox* from_ = nullptr;
    QComboBox* to_ = nullptr;
    QComboBox* status_ = nullptr;
    QLineEdit* shipping_ = nullptr;
    QLineEdit* notes_ = nullptr;
    VariationSearchBox* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* notice_ = nullptr;
    QTimer noticeTimer_;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
