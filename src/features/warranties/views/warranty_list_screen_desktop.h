#pragma once

#include "features/master_data/views/master_data_list_screen.h"
#include "features/warranties/models/warranty.h"

// "Manage Warranties": the warranties of the local table, under the product rights.
class WarrantyListScreenDesktop : public MasterDataListScreen<Warranty>
{
    Q_OBJECT
public:
    explicit WarrantyListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // The duration cell in the user's language ("3 Months"); a display text the record carries wins.
    static QString durationText(const S& s, const Warranty& w);

protected:
    QString titleText() const override;
    QString addText() const override;
    AsyncValue<std::vector<Warranty>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(Warranty row) override;
    QDialog* makeForm(std::optional<Warranty> row) override;
    MasterDataDeleteTexts deleteTexts(const Warranty& row) const override;
};
