#pragma once

#include "features/brands/models/brand.h"
#include "features/master_data/views/master_data_list_screen.h"

// "Manage Brands": the brands of the local table.
class BrandListScreenDesktop : public MasterDataListScreen<Brand>
{
    Q_OBJECT
public:
    explicit BrandListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    QString titleText() const override;
    QString addText() const override;
    AsyncValue<std::vector<Brand>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(Brand row) override;
    QDialog* makeForm(std::optional<Brand> row) override;
    MasterDataDeleteTexts deleteTexts(const Brand& row) const override;
};
