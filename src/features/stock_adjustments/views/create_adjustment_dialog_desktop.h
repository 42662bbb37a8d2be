#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/stock_adjustments/models/stock_adjustment.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class VariationSearchBox;
struct ProductWithVariation;

// "Create New Stock Adjustment": a location, a type, the product lines with
// their quantities, the amount recovered and a reason. Saved locally and
// queued (offline as online); the list is told through the on-saved callback.
class CreateAdjustmentDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    explicit CreateAdjustmentDialogDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    void setOnSaved(std::function<void()> onSaved) { onSaved_ = std::move(onSaved); }

    QComboBox* locationBox() const { return location_; }
    QComboBox* typeBox() const { return type_; }
    VariationSearchBox* searchBox() const { return search_; }
    QTableWidget* linesTable() const { return table_; }
    QLineEdit* recoveredBox() const { return recovered_; }
    QPlainTextEdit* reasonBox() const { return reason_; }
    QPushButton* createButton() const { return create_; }
    QLabel* totalLabel() const { return total_; }
    const QList<AdjustmentLineItem>& lines() const { return lines_; }
    // The last message shown (an error, a warning or the success).
    QString lastMessage() const { return lastMessage_; }

    void chooseLocation(std::optional<int> id);
    // A chosen variation as a new line (quantity 1, its purchase price); one already listed is refused.
    void addVariation(const ProductWithVariation& item);
    // A quantity typed in row `row` ("2,5" is 2.5); zero, negative or not a number changes nothing.
    void typeQuantity(int row, const QString& text);
    void removeLine(int row);
    QCoro::Task<void> save();

private:
    void fillLocations();
    void renderLines();
    void message(const QString& text, int severity);

    ProviderContainer& container_;
    std::function<void()> onSaved_;
    QList<AdjustmentLineItem> lines_;
    std::optional<int> chosenLocation_;
    QString lastMessage_;
    bool saving_ = false;
    QStackedWidget* body_ = nullptr;
    QLabel* bodyError_ = nullptr;
    QComboBox* location_ = nullptr;
    QComboBox* type_ = nullptr;
    VariationSearchBox* search_ = nullptr;
    QStackedWidget* linesStack_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* total_ = nullptr;
    QLineEdit* recovered_ = nullptr;
    QPlainTextEdit* reason_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* create_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
