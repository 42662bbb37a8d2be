#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "core/entity/nested_records.h"
#include "features/units/models/unit.h"

// "Manage Units": the units of the local table with their base units, each
// added and edited with its names, whether it takes decimals and, when it is
// a multiple of another unit, that base unit and the multiplier.
class UnitListScreenDesktop : public CatalogueListScreen<Unit>
{
public:
    explicit UnitListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // "1 Dozen = 12.0 pc"; empty for a unit without a base unit.
    static QString baseUnitText(const Unit& unit);

    // The form of `editing` (none: a new unit), which it cannot take as its
    // own base unit. It sends "actual_name", "short_name", "allow_decimal",
    // "define_base_unit" and, with the base unit on, "base_unit_id" and
    // "base_unit_multiplier".
    static std::vector<CatalogueField> formFields(const std::optional<Unit>& editing);
    // The base units offered: every unit but `editing`, as "Kilogram (kg)", each
    // by entity_fields::referenceOf.
    static FormChoiceItems baseUnitChoices(const QList<Unit>& units, const std::optional<Unit>& editing);
    // The form's values of a unit: its resolved base unit, its multiplier with at least one decimal.
    static QJsonObject formValues(const Unit& unit);
    // With the base unit on, a base unit the server has must be chosen.
    static bool complete(const QJsonObject& values);
    // The line under the multiplier: what it means once a base unit is
    // chosen and a multiplier typed ("?" for a missing short name).
    static QString multiplierHelp(const S& s, const QList<Unit>* units, const QJsonObject& values);
};
