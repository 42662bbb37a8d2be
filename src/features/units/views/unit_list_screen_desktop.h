#pragma once

#include "core/catalogue/views/master_data_list_screen.h"
#include "features/units/models/unit.h"

// "Manage Units": the units of the local table with their base units.
class UnitListScreenDesktop : public MasterDataListScreen<Unit>
{
    Q_OBJECT
public:
    explicit UnitListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // "1 Dozen = 12.0 pc"; empty for a unit without a base unit.
    static QString baseUnitText(const Unit& unit);

protected:
    QString titleText() const override;
    QString addText() const override;
    void retranslateList() override;
    AsyncValue<std::vector<Unit>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(Unit row) override;
    QDialog* makeForm(std::optional<Unit> row) override;
    MasterDataDeleteTexts deleteTexts(const Unit& row) const override;

private:
    QString yes_, no_;
};
