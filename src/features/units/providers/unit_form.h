#pragma once

#include "core/forms/form_submission.h"
#include "features/units/models/unit.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class UnitRepository;

// What the unit form holds while it is open; the multiplier as typed.
struct UnitFormValues {
    QString actualName;
    QString shortName;
    bool allowDecimal = false;
    bool defineBaseUnit = false;
    std::optional<Unit> baseUnit;
    QString multiplier;
};

// The help line under the multiplier: "1 <shortName> = <multiplier> <baseShortName>".
struct UnitMultiplierMeaning {
    QString shortName;
    QString multiplier;
    QString baseShortName;
    bool operator==(const UnitMultiplierMeaning&) const = default;
};

// The unit form below its view: how it opens, the base units it offers, its
// checks, the record it sends and its submission through the offline-first
// repository (which asks the sync service to start).
class UnitForm : public FormSubmission
{
public:
    enum class FieldError { actualNameRequired, shortNameRequired, multiplierRequired, multiplierInvalid };

    UnitForm(UnitRepository& repository, std::optional<Unit> unit, QObject* parent = nullptr);

    const std::optional<Unit>& unit() const { return unit_; }
    bool editing() const { return unit_.has_value(); }

    // The unit's names, flags, its resolved base unit and its multiplier with
    // at least one decimal ("12.0"); empty for a new unit.
    static UnitFormValues initialValues(const std::optional<Unit>& unit);
    // Every unit but the edited one.
    static QList<Unit> baseUnitCandidates(const QList<Unit>& units, const std::optional<Unit>& unit);
    // "Kilogram (kg)".
    static QString baseUnitItemText(const Unit& unit);
    // Shown once a base unit is chosen and a multiplier typed; "?" stands in
    // for a missing short name.
    static std::optional<UnitMultiplierMeaning> multiplierMeaning(const UnitFormValues& values);
    static QString multiplierText(double multiplier);

    // Every field error of these values (the multiplier only counts while the
    // base unit relation is on).
    static QList<FieldError> fieldErrors(const UnitFormValues& values);
    // "actual_name", "short_name", "allow_decimal", "define_base_unit" and,
    // with the relation on, "base_unit_id" and "base_unit_multiplier".
    static QJsonObject dataMap(const UnitFormValues& values);

    // Field errors refuse with invalidFields; the relation on without a base
    // unit that has a server id, or without a multiplier, with incomplete.
    QCoro::Task<FormSubmitResult> submit(UnitFormValues values);

private:
    UnitRepository& repository_;
    std::optional<Unit> unit_;
};
