#pragma once

#include "core/list_table/local_list_table.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/products/models/product.h"
#include "features/products/models/stock_history.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// How one product's stock moved at one business location: the summary and
// the movements, searched by reference and narrowed by type. Asked of the
// server each time (offline, the copy saved when it was last opened online),
// and only for a location the user may use: the first of the product's
// locations that is among them, or none (the page then asks to choose). The
// movements the filters keep are a LocalListTable, in the server's order.
class ProductStockHistoryScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ProductStockHistoryScreenDesktop(ProviderContainer& container, Product product, QWidget* parent = nullptr);

    // "select", "loading", "error", "empty", "rows".
    QString stateName() const;
    int selectedLocationId() const { return locationId_; }
    QComboBox* locationBox() const { return location_; }
    QLineEdit* searchBox() const { return search_; }
    QComboBox* typeBox() const { return type_; }
    QLabel* countLabel() const { return count_; }
    LocalListTable<stock_history::Movement>* movementsTable() const { return table_; }
    QPushButton* retryButton() const { return retry_; }
    QString errorText() const { return error_; }
    QString summaryText(const QString& key) const;
    // How many history requests were made, for tests.
    int requests() const { return requests_; }

    QCoro::Task<void> load();

Q_SIGNALS:
    void loaded();
    void closed();

private:
    void renderLocations();
    void renderHistory();
    void chooseLocation(int id);

    ProviderContainer& container_;
    Product product_;
    int locationId_ = 0;
    bool locationChosen_ = false;
    quint64 generation_ = 0;
    int requests_ = 0;
    std::optional<QJsonObject> answer_;
    QString error_;
    bool loading_ = false;
    QComboBox* location_ = nullptr;
    QLabel* locationProblem_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* type_ = nullptr;
    QStackedWidget* main_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QPushButton* retry_ = nullptr;
    QVBoxLayout* summary_ = nullptr;
    QList<std::pair<QString, QLabel*>> summaryValues_;
    QLabel* count_ = nullptr;
    QStackedWidget* listPages_ = nullptr;
    LocalListTable<stock_history::Movement>* table_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
