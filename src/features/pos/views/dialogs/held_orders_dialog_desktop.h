#pragma once

#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "features/pos/models/held_order.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

class ProviderContainer;
class S;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The orders put aside on this computer: search, resume, rename, delete.
class HeldOrdersDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    HeldOrdersDialogDesktop(ProviderContainer& container, MoneyFormat money, QWidget* parent = nullptr);

    // "just now", "5 min ago", "2 h ago" in the language of `s`, else "dd/MM HH:mm".
    static QString ago(const QDateTime& heldAt, const QDateTime& now, const S& s);
    // The orders whose label or customer holds `search` (case ignored).
    static QList<HeldOrder> filtered(const QList<HeldOrder>& orders, const QString& search);

    QLineEdit* searchBox() const { return search_; }
    // Why the last resume failed; hidden until one does.
    QLabel* errorLabel() const { return error_; }

    // The questions of rename (the new label, none when cancelled) and of
    // delete; replaceable for tests.
    std::function<std::optional<QString>(const HeldOrder&)> askLabel;
    std::function<bool(const HeldOrder&)> askDelete;

    QCoro::Task<void> resume(QString id);
    QCoro::Task<void> rename(QString id);
    QCoro::Task<void> remove(QString id);

private:
    void redraw();

    ProviderContainer& container_;
    MoneyFormat money_;
    QLineEdit* search_ = nullptr;
    QLabel* error_ = nullptr;
    bool resuming_ = false;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
