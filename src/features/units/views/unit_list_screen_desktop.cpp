#include "features/units/views/unit_list_screen_desktop.h"

#include "features/units/providers/unit_form.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/units/views/unit_form_screen_desktop.h"
#include "generated/l10n/s.h"

UnitListScreenDesktop::UnitListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<Unit>(container, QStringLiteral("Units"),
                                 {{QStringLiteral("unit.view"), QStringLiteral("unit.create")}, QStringLiteral("unit.create"),
                                  QStringLiteral("unit.update"), QStringLiteral("unit.delete")},
                                 parent)
{
    setColumns({listColumn<Unit>(QStringLiteral("name"), QStringLiteral("Name"), 220,
                                 [](const Unit& u) { return u.actualName.value_or(QString()); }),
                listColumn<Unit>(QStringLiteral("short_name"), QStringLiteral("Short name"), 160,
                                 [](const Unit& u) { return u.shortName.value_or(QString()); }),
                listColumn<Unit>(QStringLiteral("allow_decimal"), QStringLiteral("Allow decimal"), 140,
                                 [this](const Unit& u) { return u.allowDecimal.value_or(false) ? yes_ : no_; }),
                listColumn<Unit>(QStringLiteral("base_unit"), QStringLiteral("Base unit"), 260, &UnitListScreenDesktop::baseUnitText)});
    begin(unitsProvider);
}

QString UnitListScreenDesktop::baseUnitText(const Unit& unit)
{
    if (!unit.baseUnitId)
        return QString();
    QString base;
    if (unit.baseUnit)
        base = unit.baseUnit->shortName.value_or(unit.baseUnit->actualName.value_or(QString()));
    return QStringLiteral("1 %1 = %2 %3")
        .arg(unit.actualName.value_or(QString()), UnitForm::multiplierText(unit.baseUnitMultiplier.value_or(1.0)), base);
}

QString UnitListScreenDesktop::titleText() const { return S::of(this).units_manageTitle(); }

QString UnitListScreenDesktop::addText() const { return S::of(this).units_addUnitButton(); }

void UnitListScreenDesktop::retranslateList()
{
    yes_ = S::of(this).common_yes();
    no_ = S::of(this).common_no();
}

AsyncValue<std::vector<Unit>> UnitListScreenDesktop::rowsState() const
{
    return master_data::rowsFrom<Unit>(container_.read(unitsProvider).state(), &master_data::allOf<Unit, QList<Unit>>);
}

void UnitListScreenDesktop::reloadRows() { container_.invalidate(unitsProvider); }

QCoro::Task<void> UnitListScreenDesktop::downloadRows() { co_await container_.read(unitRepositoryProvider).syncAndCache(); }

QCoro::Task<void> UnitListScreenDesktop::removeRow(Unit row) { co_await container_.read(unitRepositoryProvider).removeUnit(row); }

QDialog* UnitListScreenDesktop::makeForm(std::optional<Unit> row) { return new UnitFormScreenDesktop(container_, row, this); }

MasterDataDeleteTexts UnitListScreenDesktop::deleteTexts(const Unit& row) const
{
    const S& s = S::of(this);
    const QString name = row.actualName.value_or(QString());
    return {s.common_confirmDeletion(), s.units_deleteDialog_content(name.isEmpty() ? QStringLiteral("...") : name),
            s.units_deleteDialog_success(), [&s](const QString& error) { return s.units_deleteDialog_error(error); }};
}

#include "moc_unit_list_screen_desktop.cpp"
