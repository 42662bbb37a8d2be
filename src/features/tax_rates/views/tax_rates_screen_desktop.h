#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/tax_rates/models/tax_rate.h"

#include <QCoroTask>

class QPushButton;

// "Manage Tax Rates": the cached rates and groups, searched, sorted and paged
// here; adding, editing and deleting go to the server and need a connection
// and the user's right.
class TaxRatesScreenDesktop : public ListShell<TaxRate>
{
    Q_OBJECT
public:
    explicit TaxRatesScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // "loading", "error", "table"
    QString screenState() const;
    // "create", "update" or "delete": Admin, or the "tax_rate.<what>" permission.
    bool may(const QString& what) const;
    bool isOnline() const { return online_; }

    void openForm(std::optional<TaxRate> rate);
    QCoro::Task<void> deleteRate(TaxRate rate);
    QCoro::Task<void> refreshRates();

    QPushButton* addButton() const { return add_; }

protected:
    QString titleText() const override;

private:
    void retranslate();
    void render();

    ProviderContainer& container_;
    bool online_ = false;
    QPushButton* add_ = nullptr;
};
