/*
 * Builds the description of the unit list (permissions, columns, texts, form fields and delete
 * messages) and hands it to the generic list screen from the constructor. The rows come from
 * unitsProvider, and the repository is attached last. For the form, formValues turns a unit into
 * JSON under the same keys that formFields declares, and complete and multiplierHelp read those
 * keys back. The "define_base_unit" key decides whether the base unit is needed, so renaming a key
 * means changing it in each of these places.
 */
#include "features/units/views/unit_list_screen_desktop.h"

#include "core/forms/form_number.h"
#include "core/forms/form_rules.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"

namespace {

// A missing key or a value that is not a boolean reads as false, so the base unit counts as off
// until the values hold true here.
bool baseUnitOn(const QJsonObject& values) { return values.value(QStringLiteral("define_base_unit")).toBool(); }

// `page` is read only once it is built: the cells speak its language.
CatalogueList<Unit> unitList(const UnitListScreenDesktop* page)
{
    CatalogueList<Unit> list{
        .entity = QStringLiteral("Unit"),
        .phrase = QStringLiteral("Units"),
        .view = {QStringLiteral("unit.view"), QStringLiteral("unit.create")},
        .add = {QStringLiteral("unit.create")},
        .edit = {QStringLiteral("unit.update")},
        .remove = {QStringLiteral("unit.delete")},
        .columns = {listColumn<Unit>(QStringLiteral("name"), QStringLiteral("Name"), 220, catalogue::textOf(&Unit::actualName)),
                    listColumn<Unit>(QStringLiteral("short_name"), QStringLiteral("Short name"), 160, catalogue::textOf(&Unit::shortName)),
                    catalogue::yesNoColumn(QStringLiteral("allow_decimal"), QStringLiteral("Allow decimal"), 140, page, &Unit::allowDecimal),
                    listColumn<Unit>(QStringLiteral("base_unit"), QStringLiteral("Base unit"), 260, &UnitListScreenDesktop::baseUnitText)},
        .rows = &unitsProvider,
        .texts = {&S::units_manageTitle, &S::units_addUnitButton},
        .formTexts = {&S::units_form_addTitle, &S::units_form_editTitle, &S::units_form_success_add, &S::units_form_success_edit,
                      &S::units_form_error_submitting, &S::contacts_correctFormErrors, &S::units_form_error_baseUnitRequired,
                      &S::units_addUnitButton},
        .values = &UnitListScreenDesktop::formValues,
        .fieldsFor = &UnitListScreenDesktop::formFields,
        .complete = &UnitListScreenDesktop::complete,
        .deleteTexts = [](const S& s, const Unit& row, const QWidget*) -> MasterDataDeleteTexts {
            // A missing name and an empty one are treated alike: both show as "..." so that the
            // question has no gap in it.
            const QString name = row.actualName.value_or(QString());
            // The error closure runs after this function has returned and refers to the caller's
            // texts, so `s` has to outlive the returned object.
            return {s.common_confirmDeletion(), s.units_deleteDialog_content(name.isEmpty() ? QStringLiteral("...") : name),
                    s.units_deleteDialog_success(), [&s](const QString& error) { return s.units_deleteDialog_error(error); }};
        }};
    return catalogue::withRepository(std::move(list), unitRepositoryProvider);
}

} // namespace

// The argument is evaluated before the base class exists, so unitList may pass the pointer on but
// must not call anything through it.
UnitListScreenDesktop::UnitListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<Unit>(container, unitList(this), parent)
{
}

std::vector<CatalogueField> UnitListScreenDesktop::formFields(const std::optional<Unit>& editing)
{
    // The unit is captured by copy, because the choices are worked out again from later lists,
    // when the caller's `editing` may be gone.
    const auto choices = [editing](const QList<Unit>& units) { return baseUnitChoices(units, editing); };
    // The two keys in clearsWhenOff must match the keys of the last two fields, and those fields
    // use baseUnitOn to decide whether they show. The multiplier pattern also matches an empty
    // text and a lone dot, so it only limits the characters; the required text and the number
    // check judge the value.
    return {{.kind = FormField::Kind::text, .key = QStringLiteral("actual_name"), .label = &S::units_form_actualNameLabel,
             .placeholder = &S::units_form_actualNamePlaceholder, .required = &S::units_form_actualNameRequired},
            {.kind = FormField::Kind::text, .key = QStringLiteral("short_name"), .label = &S::units_form_shortNameLabel,
             .placeholder = &S::units_form_shortNamePlaceholder, .required = &S::units_form_shortNameRequired},
            {.kind = FormField::Kind::toggle, .key = QStringLiteral("allow_decimal"), .label = &S::units_form_allowDecimalCheckbox},
            {.kind = FormField::Kind::toggle, .key = QStringLiteral("define_base_unit"), .label = &S::units_form_defineBaseCheckbox,
             .clearsWhenOff = {QStringLiteral("base_unit_id"), QStringLiteral("base_unit_multiplier")}, .ruleAbove = true},
            {.kind = FormField::Kind::parentChoice, .key = QStringLiteral("base_unit_id"), .label = &S::units_form_baseUnitLabel,
             .placeholder = &S::units_form_baseUnitPlaceholder, .shownWhen = &baseUnitOn,
             .live = liveChoices(unitsProvider, choices, &S::units_form_error_loadingBaseUnits)},
            {.kind = FormField::Kind::number, .key = QStringLiteral("base_unit_multiplier"), .label = &S::units_form_multiplierLabel,
             .placeholder = &S::units_form_multiplierPlaceholder, .pattern = QStringLiteral("\\d*\\.?\\d*"), .shownWhen = &baseUnitOn,
             .required = &S::units_form_multiplierRequired,
             .check = form_fields::numberCheck(&S::units_form_multiplierInvalid, {.min = 0, .aboveMin = true}),
             .help = [](ProviderContainer& c, const S& s, const QJsonObject& values) {
                 // This reads the units as they are now. While no list is loaded the pointer is
                 // null, and multiplierHelp then falls back to the general text.
                 return multiplierHelp(s, c.read(unitsProvider).state().valueOrNull(), values);
             }}};
}

FormChoiceItems UnitListScreenDesktop::baseUnitChoices(const QList<Unit>& units, const std::optional<Unit>& editing)
{
    // Missing names become empty text instead of dropping the unit: a unit "Dozen" without a short
    // name is offered as "Dozen ()".
    return entity_fields::choicesWithout(units, editing, [](const Unit& u) {
        return u.actualName.value_or(QString()) + QStringLiteral(" (") + u.shortName.value_or(QString()) + QLatin1Char(')');
    });
}

QJsonObject UnitListScreenDesktop::formValues(const Unit& unit)
{
    // The toggle follows baseUnitId, but the choice needs the resolved baseUnit. A unit whose base
    // unit is not resolved therefore opens with the toggle on and a null choice, which complete
    // refuses until a base unit is picked.
    return {{QStringLiteral("actual_name"), unit.actualName.value_or(QString())},
            {QStringLiteral("short_name"), unit.shortName.value_or(QString())},
            {QStringLiteral("allow_decimal"), unit.allowDecimal.value_or(false)},
            {QStringLiteral("define_base_unit"), unit.baseUnitId.has_value()},
            {QStringLiteral("base_unit_id"), unit.baseUnit ? QJsonValue(entity_fields::referenceOf(*unit.baseUnit)) : QJsonValue()},
            {QStringLiteral("base_unit_multiplier"), unit.baseUnitMultiplier ? form_fields::decimalText(*unit.baseUnitMultiplier) : QString()}};
}

bool UnitListScreenDesktop::complete(const QJsonObject& values)
{
    // A null or missing id reads as 0 and fails the test, as does a negative one. With the toggle
    // off the id is not looked at.
    return !baseUnitOn(values) || values.value(QStringLiteral("base_unit_id")).toDouble() > 0;
}

QString UnitListScreenDesktop::multiplierHelp(const S& s, const QList<Unit>* units, const QJsonObject& values)
{
    const QString multiplier = values.value(QStringLiteral("base_unit_multiplier")).toString();
    const QJsonValue chosen = values.value(QStringLiteral("base_unit_id"));
    // JSON numbers are doubles, so the id is converted back to a whole number for the lookup.
    // Without units or a numeric choice there is no base, and recordNamed is not called.
    const Unit* base = units && chosen.isDouble() ? entity_fields::recordNamed(*units, qint64(chosen.toDouble())) : nullptr;
    if (!base || multiplier.isEmpty())
        return s.units_form_multiplierHelper();
    // Trimming makes a short name of only spaces count as missing, so it shows as "?".
    const QString shortName = values.value(QStringLiteral("short_name")).toString().trimmed();
    const QString baseShort = base->shortName.value_or(QString());
    const QString unknown = QStringLiteral("?");
    // The multiplier is passed on as typed. With short name "dz", multiplier "12" and base "pc",
    // the text receives "dz", "12" and "pc".
    return s.units_form_multiplierMeaning(shortName.isEmpty() ? unknown : shortName, multiplier, baseShort.isEmpty() ? unknown : baseShort);
}

QString UnitListScreenDesktop::baseUnitText(const Unit& unit)
{
    if (!unit.baseUnitId)
        return QString();
    QString base;
    // The full name stands in only when the short name is absent; a short name that is present but
    // empty is used as it is.
    if (unit.baseUnit)
        base = unit.baseUnit->shortName.value_or(unit.baseUnit->actualName.value_or(QString()));
    // The three texts go into one arg call, which fills the places in a single pass, so a unit
    // name containing "%2" is not replaced again. A missing multiplier counts as 1.0, and an
    // unresolved base leaves the end of the text empty.
    return QStringLiteral("1 %1 = %2 %3")
        .arg(unit.actualName.value_or(QString()), form_fields::decimalText(unit.baseUnitMultiplier.value_or(1.0)), base);
}
