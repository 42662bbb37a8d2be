/*
 * Turns a unit into editable form values and those values back into the JSON record that the
 * repository saves. The static helpers keep no state, so the view can call them while the user
 * types, and submit runs the same checks again before it saves. Values go through fieldErrors
 * first and dataMap second, because dataMap converts the text without reporting a bad number.
 * Whether a save becomes a create or an update depends only on whether the form was opened with a
 * unit.
 */
#include "features/units/providers/unit_form.h"

#include "core/logging/logger.h"
#include "features/units/repositories/unit_repository.h"

#include <QJsonDocument>
#include <QLocale>

namespace {

// Local ids decide when both units have one, so two copies of a row match even if just one of them
// has its server id yet. Otherwise both need a server id: a unit with neither id matches nothing.
bool sameUnit(const Unit& a, const Unit& b)
{
    if (a.localId && b.localId)
        return *a.localId == *b.localId;
    return a.id && b.id && *a.id == *b.id;
}

} // namespace

UnitForm::UnitForm(UnitRepository& repository, std::optional<Unit> unit, QObject* parent)
    : FormSubmission(parent), repository_(repository), unit_(std::move(unit))
{
}

QString UnitForm::multiplierText(double multiplier)
{
    // The shortest form that reads back as the same double: 12 gives "12" and then "12.0", 0.5
    // stays "0.5". Text with an exponent is left alone, since ".0" after it would no longer be a
    // number.
    QString text = QString::number(multiplier, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

UnitFormValues UnitForm::initialValues(const std::optional<Unit>& unit)
{
    UnitFormValues v;
    if (!unit)
        return v;
    v.actualName = unit->actualName.value_or(QString());
    v.shortName = unit->shortName.value_or(QString());
    v.allowDecimal = unit->allowDecimal.value_or(false);
    // Follows the stored id, not the resolved unit. When the base unit is not in the list, the
    // form opens with the relation on and nothing chosen, and submit answers incomplete until one
    // is picked.
    v.defineBaseUnit = unit->baseUnitId.has_value();
    if (unit->baseUnit)
        v.baseUnit = *unit->baseUnit;
    if (unit->baseUnitMultiplier)
        v.multiplier = multiplierText(*unit->baseUnitMultiplier);
    return v;
}

// Leaves out the edited unit so that it can't be made a multiple of itself; the order of the list
// is kept.
QList<Unit> UnitForm::baseUnitCandidates(const QList<Unit>& units, const std::optional<Unit>& unit)
{
    QList<Unit> out;
    for (const Unit& u : units)
        if (!unit || !sameUnit(u, *unit))
            out.append(u);
    return out;
}

QString UnitForm::baseUnitItemText(const Unit& unit)
{
    return unit.actualName.value_or(QString()) + QStringLiteral(" (") + unit.shortName.value_or(QString())
           + QLatin1Char(')');
}

// Short name "bx", multiplier "12" and a base unit "pc" give the parts of "1 bx = 12 pc"; with the
// short name still blank the first part is "?".
std::optional<UnitMultiplierMeaning> UnitForm::multiplierMeaning(const UnitFormValues& values)
{
    if (!values.baseUnit || values.multiplier.isEmpty())
        return std::nullopt;
    const QString unknown = QStringLiteral("?");
    const QString shortName = values.shortName.trimmed();
    const QString baseShort = values.baseUnit->shortName.value_or(QString());
    return UnitMultiplierMeaning{shortName.isEmpty() ? unknown : shortName, values.multiplier,
                                 baseShort.isEmpty() ? unknown : baseShort};
}

QList<UnitForm::FieldError> UnitForm::fieldErrors(const UnitFormValues& values)
{
    QList<FieldError> errors;
    if (values.actualName.trimmed().isEmpty())
        errors.append(FieldError::actualNameRequired);
    if (values.shortName.trimmed().isEmpty())
        errors.append(FieldError::shortNameRequired);
    if (values.defineBaseUnit) {
        const QString text = values.multiplier.trimmed();
        bool ok = false;
        const double multiplier = text.toDouble(&ok);
        // Empty text is tested first because it also fails to convert; it reports only
        // multiplierRequired. The negated comparison refuses NaN along with zero and negative
        // numbers.
        if (text.isEmpty())
            errors.append(FieldError::multiplierRequired);
        else if (!ok || !(multiplier > 0))
            errors.append(FieldError::multiplierInvalid);
    }
    return errors;
}

QJsonObject UnitForm::dataMap(const UnitFormValues& values)
{
    QJsonObject data{{QStringLiteral("actual_name"), values.actualName.trimmed()},
                     {QStringLiteral("short_name"), values.shortName.trimmed()},
                     {QStringLiteral("allow_decimal"), values.allowDecimal},
                     {QStringLiteral("define_base_unit"), values.defineBaseUnit}};
    // With the relation off both base unit keys are left out altogether, not sent as null.
    if (values.defineBaseUnit) {
        // A base unit that has no server id becomes null here; submit refuses that case before
        // this map is built.
        data.insert(QStringLiteral("base_unit_id"),
                    values.baseUnit && values.baseUnit->id ? QJsonValue(*values.baseUnit->id) : QJsonValue());
        data.insert(QStringLiteral("base_unit_multiplier"), values.multiplier.trimmed().toDouble());
    }
    return data;
}

QCoro::Task<FormSubmitResult> UnitForm::submit(UnitFormValues values)
{
    // Captures its own copy of the values, so later typing in the form can't change what is being
    // checked.
    std::function<std::optional<FormError>()> refusal = [values]() -> std::optional<FormError> {
        if (!fieldErrors(values).isEmpty())
            return FormError{FormError::Kind::invalidFields, {}};
        // Reached only when the fields are valid, so what it catches is a base unit not chosen or
        // not yet known to the server by an id.
        if (values.defineBaseUnit && (!values.baseUnit || !values.baseUnit->id || values.multiplier.trimmed().isEmpty()))
            return FormError{FormError::Kind::incomplete, {}};
        return std::nullopt;
    };
    UnitRepository* repository = &repository_;
    const std::optional<Unit> unit = unit_;
    // The captures live in the closure, not in the coroutine it starts, so the closure must
    // outlive the task it returns. The unit and the values are copies; the repository is a pointer
    // and must outlive the save.
    std::function<QCoro::Task<void>()> save = [repository, unit, values]() -> QCoro::Task<void> {
        const QJsonObject data = dataMap(values);
        logger().info(QStringLiteral("Submitting Unit Form Data: ")
                      + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        if (unit)
            co_await repository->update(*unit, data);
        else
            co_await repository->create(data);
        logger().info(QStringLiteral("[UnitForm] The unit is saved here and queued for the server."));
    };
    // Named before the wait: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<FormSubmitResult> running =
        run(std::move(refusal), std::move(save), QStringLiteral("Error submitting unit form: "));
    co_return co_await std::move(running);
}
