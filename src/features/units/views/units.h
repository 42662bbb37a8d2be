#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "core/entity/nested_records.h"
#include "features/units/models/unit.h"

class FeatureRegistry;

// "Manage Units" (pane "units_list"): the units of the local table with their
// base units, each added and edited with its names, whether it takes
// decimals and, when it is a multiple of another unit, that base unit and the
// multiplier.
CatalogueList<Unit> unitList();
using UnitListScreen = CatalogueListScreen<Unit>;
extern template class CatalogueListScreen<Unit>;

namespace unit_list {
// "1 Dozen = 12.0 pc"; empty for a unit without a base unit.
QString baseUnitText(const Unit& unit);
} // namespace unit_list

namespace unit_form {
// The form of `editing` (none: a new unit), which it cannot take as its
// own base unit. It sends "actual_name", "short_name", "allow_decimal",
// "define_base_unit" and, with the base unit on, "base_unit_id" and
// "base_unit_multiplier".
std::vector<CatalogueField> fields(const std::optional<Unit>& editing);
// The base units offered: every unit but `editing`, as "Kilogram (kg)", each
// by entity_fields::referenceOf.
FormChoiceItems baseUnitChoices(const QList<Unit>& units, const std::optional<Unit>& editing);
// The form's values of a unit: its resolved base unit, its multiplier with at least one decimal.
QJsonObject values(const Unit& unit);
// With the base unit on, a base unit the server has must be chosen.
bool complete(const QJsonObject& values);
// The line under the multiplier: what it means once a base unit is
// chosen and a multiplier typed ("?" for a missing short name).
QString multiplierHelp(const S& s, const QList<Unit>* units, const QJsonObject& values);
} // namespace unit_form

// The screen, its pane entry and the texts of its queued operations.
void registerUnits(FeatureRegistry& features);
