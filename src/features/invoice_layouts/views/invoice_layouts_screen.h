#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/invoice_layouts/models/invoice_layout.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
template <class Row>
class LocalListTable;

// "Invoice Settings": the business's invoice schemes and invoice layouts on
// the server, in two tabs. Schemes can be added, edited, made the default and
// deleted; layouts added and edited. While the server cannot be reached only
// viewing and refreshing remain.
class InvoiceLayoutsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit InvoiceLayoutsScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~InvoiceLayoutsScreen() override;

    // The dialogs, replaceable by tests. The layout form answers whether it saved.
    using OpenLayoutForm = std::function<QCoro::Task<bool>(QWidget* place, std::optional<InvoiceLayout> layout)>;
    using OpenSchemeDialog = std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget* place, std::optional<QJsonObject> scheme)>;
    using Confirm = std::function<QCoro::Task<bool>(QWidget* place, QString title, QString content)>;
    void setOpenLayoutForm(OpenLayoutForm open) { openLayoutForm_ = std::move(open); }
    void setOpenSchemeDialog(OpenSchemeDialog open) { openSchemeDialog_ = std::move(open); }
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    int currentTab() const { return tab_; } // 0 schemes, 1 layouts
    void selectTab(int tab);
    bool isOnline() const { return online_; }

    QCoro::Task<void> addNew();
    QCoro::Task<void> editLayout(std::optional<InvoiceLayout> layout);
    QCoro::Task<void> editScheme(std::optional<QJsonObject> scheme);
    QCoro::Task<void> setDefaultScheme(QJsonObject scheme);
    QCoro::Task<void> deleteScheme(QJsonObject scheme);
    // Both lists load again from the server.
    void refresh();

    QPushButton* addButton() const { return add_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* schemesTabButton() const { return schemesTab_; }
    QPushButton* layoutsTabButton() const { return layoutsTab_; }
    LocalListTable<QJsonObject>* schemesTable() const { return schemesTable_; }
    LocalListTable<InvoiceLayout>* layoutsTable() const { return layoutsTable_; }
    // "loading", "error" or "table" for a tab.
    QString tabState(int tab) const;
    QString tabErrorText(int tab) const;
    // The last info bar shown: "<title>: <message>".
    QString lastNotice() const { return lastNotice_; }

private:
    QCoro::Task<void> sendSchemeAction(QJsonObject body);
    void render();
    void renderTab(int tab);
    void retranslate();
    void notify(const QString& title, const QString& message, bool success);
    QWidget* schemeActions(const QJsonObject& scheme, QWidget* parent);

    ProviderContainer& container_;
    OpenLayoutForm openLayoutForm_;
    OpenSchemeDialog openSchemeDialog_;
    Confirm confirm_;
    int tab_ = 0;
    bool online_ = true;
    QString lastNotice_;

    QLabel* title_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* schemesTab_ = nullptr;
    QPushButton* layoutsTab_ = nullptr;
    QStackedWidget* tabs_ = nullptr;
    QStackedWidget* panels_[2] = {nullptr, nullptr};
    QWidget* errorHolders_[2] = {nullptr, nullptr};
    LocalListTable<QJsonObject>* schemesTable_ = nullptr;
    LocalListTable<InvoiceLayout>* layoutsTable_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
