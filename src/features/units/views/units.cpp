/*
 * Supplies the unit list as a plain description plus free functions, and registers it with the
 * application. registerUnits stores a factory that combines a fresh unitList() with the generic
 * screen, and adds the pane entry and the operation texts. The description points to the functions
 * of unit_form, which share one set of JSON keys: fields declares them, values fills them from a
 * unit, and complete and multiplierHelp read them. The columns are made by a function that
 * receives the screen, so the description itself can be built before there is one.
 */
#include "features/units/views/units.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_number.h"
#include "core/forms/form_rules.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "generated/l10n/s.h"

// units.h declares this instantiation extern, which keeps other sources from generating the class
// members themselves. The definition here is the one they link against, so the two lines have to
// stay together.
template class CatalogueListScreen<Unit>;

namespace {

// Values without this key count as switched off, because toBool answers false for anything that is
// not a JSON boolean.
bool baseUnitOn(const QJsonObject& values) { return values.value(QStringLiteral("define_base_unit")).toBool(); }

} // namespace

std::vector<CatalogueField> unit_form::fields(const std::optional<Unit>& editing)
{
    // `editing` is a reference to the caller's object, while this closure is kept for the live
    // choices, so it holds its own copy.
    const auto choices = [editing](const QList<Unit>& units) { return unit_form::baseUnitChoices(units, editing); };
    // Order matters to the reader of the form: the toggle comes before the two fields it governs.
    // Its clearsWhenOff list names them by key, and baseUnitOn reads the toggle's own key, so the
    // strings must agree. The pattern "\d*\.?\d*" matches "12", "0.5" and ".5", but also an empty
    // text, which is left to the required text.
    return {{.kind = FormField::Kind::text, .key = QStringLiteral("actual_name"), .label = &S::unitForm_actualNameLabel,
             .placeholder = &S::unitForm_actualNamePlaceholder, .required = &S::unitForm_validation_actualNameRequired},
            {.kind = FormField::Kind::text, .key = QStringLiteral("short_name"), .label = &S::unitForm_shortNameLabel,
             .placeholder = &S::unitForm_shortNamePlaceholder, .required = &S::unitForm_validation_shortNameRequired},
            {.kind = FormField::Kind::toggle, .key = QStringLiteral("allow_decimal"), .label = &S::unitForm_allowDecimalCheckbox},
            {.kind = FormField::Kind::toggle, .key = QStringLiteral("define_base_unit"), .label = &S::unitForm_defineBaseCheckbox,
             .clearsWhenOff = {QStringLiteral("base_unit_id"), QStringLiteral("base_unit_multiplier")}, .ruleAbove = true},
            {.kind = FormField::Kind::parentChoice, .key = QStringLiteral("base_unit_id"), .label = &S::unitForm_baseUnitLabel,
             .placeholder = &S::unitForm_baseUnitPlaceholder, .shownWhen = &baseUnitOn,
             .live = liveChoices(unitsProvider, choices, &S::unitForm_error_loadingBaseUnits)},
            {.kind = FormField::Kind::number, .key = QStringLiteral("base_unit_multiplier"), .label = &S::unitForm_multiplierLabel,
             .placeholder = &S::unitForm_multiplierPlaceholder, .pattern = QStringLiteral("\\d*\\.?\\d*"), .shownWhen = &baseUnitOn,
             .required = &S::unitForm_validation_multiplierRequired,
             .check = form_fields::numberCheck(&S::unitForm_validation_multiplierInvalid, {.min = 0, .aboveMin = true}),
             .help = [](ProviderContainer& c, const S& s, const QJsonObject& values) {
                 // The provider's present state is read at the moment the help is asked for; a
                 // null list, as before the first load, gives the general helper text.
                 return multiplierHelp(s, c.read(unitsProvider).state().valueOrNull(), values);
             }}};
}

FormChoiceItems unit_form::baseUnitChoices(const QList<Unit>& units, const std::optional<Unit>& editing)
{
    // The unit being edited is left out by choicesWithout, while the closure only writes the
    // label. An absent name or short name leaves its place empty, so the brackets are there either
    // way.
    return entity_fields::choicesWithout(units, editing, [](const Unit& u) {
        return u.actualName.value_or(QString()) + QStringLiteral(" (") + u.shortName.value_or(QString()) + QLatin1Char(')');
    });
}

QJsonObject unit_form::values(const Unit& unit)
{
    // An absent text becomes an empty one and an absent allowDecimal becomes false, so each key is
    // set even for a sparse unit. The base unit is written as its reference, or null when it is
    // not resolved, although the toggle is already on if an id is stored.
    return {{QStringLiteral("actual_name"), unit.actualName.value_or(QString())},
            {QStringLiteral("short_name"), unit.shortName.value_or(QString())},
            {QStringLiteral("allow_decimal"), unit.allowDecimal.value_or(false)},
            {QStringLiteral("define_base_unit"), unit.baseUnitId.has_value()},
            {QStringLiteral("base_unit_id"), unit.baseUnit ? QJsonValue(entity_fields::referenceOf(*unit.baseUnit)) : QJsonValue()},
            {QStringLiteral("base_unit_multiplier"), unit.baseUnitMultiplier ? form_fields::decimalText(*unit.baseUnitMultiplier) : QString()}};
}

bool unit_form::complete(const QJsonObject& values)
{
    // The first test ends the check for a unit without a base. Otherwise the id must be a number
    // above 0, so a null choice, which reads as 0, is incomplete.
    return !baseUnitOn(values) || values.value(QStringLiteral("base_unit_id")).toDouble() > 0;
}

QString unit_form::multiplierHelp(const S& s, const QList<Unit>* units, const QJsonObject& values)
{
    const QString multiplier = values.value(QStringLiteral("base_unit_multiplier")).toString();
    const QJsonValue chosen = values.value(QStringLiteral("base_unit_id"));
    // The order of the tests protects the lookup: `units` may be null, and a null choice is not a
    // number. An id that is not in the list is expected to give a null base too, which the next
    // test handles.
    const Unit* base = units && chosen.isDouble() ? entity_fields::recordNamed(*units, qint64(chosen.toDouble())) : nullptr;
    // Both halves are needed for a sentence, so a base unit without a multiplier still gets the
    // general text.
    if (!base || multiplier.isEmpty())
        return s.unitForm_multiplierHelper();
    const QString shortName = values.value(QStringLiteral("short_name")).toString().trimmed();
    const QString baseShort = base->shortName.value_or(QString());
    const QString unknown = QStringLiteral("?");
    // A gap in either short name becomes "?": with no short name typed, multiplier "12" and base
    // "pc", the text receives "?", "12" and "pc".
    return s.unitForm_multiplierMeaning(shortName.isEmpty() ? unknown : shortName, multiplier, baseShort.isEmpty() ? unknown : baseShort);
}

QString unit_list::baseUnitText(const Unit& unit)
{
    // The id decides, not the resolved record, so a unit whose base unit is not resolved still
    // gets a text, with nothing after the number.
    if (!unit.baseUnitId)
        return QString();
    QString base;
    if (unit.baseUnit)
        base = unit.baseUnit->shortName.value_or(unit.baseUnit->actualName.value_or(QString()));
    // For "Dozen" with multiplier 12 and base "pc" the parts are "Dozen", "12.0" and "pc". Passing
    // them in one arg call keeps a percent sign inside a name from being taken as a place to fill.
    return QStringLiteral("1 %1 = %2 %3")
        .arg(unit.actualName.value_or(QString()), form_fields::decimalText(unit.baseUnitMultiplier.value_or(1.0)), base);
}

// Each call builds a new description, which the caller then owns. Designated initializers must
// follow the order in which CatalogueList declares its members, so a new entry cannot be put just
// anywhere.
CatalogueList<Unit> unitList()
{
    CatalogueList<Unit> list{
        .entity = QStringLiteral("Unit"),
        .phrase = QStringLiteral("Units"),
        .view = {QStringLiteral("unit.view"), QStringLiteral("unit.create")},
        .add = {QStringLiteral("unit.create")},
        .edit = {QStringLiteral("unit.update")},
        .remove = {QStringLiteral("unit.delete")},
        .rows = &unitsProvider,
        .texts = {.title = &S::unitList_title, .add = &S::unitList_addUnitButton},
        .formTexts = {.addTitle = &S::unitForm_addTitle,
                      .editTitle = &S::unitForm_editTitle,
                      .added = &S::unitForm_success_added,
                      .edited = &S::unitForm_success_updated,
                      .saveFailed = &S::unitForm_error_submitting,
                      .invalid = &S::contacts_correctFormErrors,
                      .incomplete = &S::unitForm_error_baseUnitRequired,
                      .addButton = &S::unitList_addUnitButton},
        .values = &unit_form::values,
        .fieldsFor = &unit_form::fields,
        .complete = &unit_form::complete,
        .deleteTexts = [](const S& s, const Unit& row, const QWidget*) -> MasterDataDeleteTexts {
            // The row may have no name or an empty one; the question then shows "..." in its
            // place.
            const QString name = row.actualName.value_or(QString());
            return {s.common_confirmDeletion(), s.unitList_deleteDialog_content(name.isEmpty() ? QStringLiteral("...") : name),
                    s.unitList_deleteDialog_success(), [&s](const QString& error) { return s.unitList_deleteDialog_error(error); }};
        },
        // The yes or no cells speak the screen's language.
        .columnsAt = [](const QWidget* screen) {
            // The list is created when a screen asks for it, because the yes or no column needs
            // that screen's pointer; the other columns do not use it.
            return std::vector<ListColumn<Unit>>{
                listColumn<Unit>(QStringLiteral("name"), QStringLiteral("Name"), 220, catalogue::textOf(&Unit::actualName)),
                listColumn<Unit>(QStringLiteral("short_name"), QStringLiteral("Short name"), 160, catalogue::textOf(&Unit::shortName)),
                catalogue::yesNoColumn(QStringLiteral("allow_decimal"), QStringLiteral("Allow decimal"), 140, screen, &Unit::allowDecimal),
                listColumn<Unit>(QStringLiteral("base_unit"), QStringLiteral("Base unit"), 260, &unit_list::baseUnitText)};
        }};
    return catalogue::withRepository(std::move(list), unitRepositoryProvider);
}

void registerUnits(FeatureRegistry& features)
{
    // The factory passes no parent, so whoever calls it takes charge of the new screen.
    features.addScreen(QStringLiteral("units_list"), [](ProviderContainer& c) { return new UnitListScreen(c, unitList()); });
    // The screen key must be the one given to addScreen above. Either permission is enough for the
    // entry, the same two that the list's own view setting names.
    features.addPaneEntry({PaneSection::inventory, 20, QStringLiteral("units_list"), &S::unitList_paneTitle, u'\uEEFD',
                           {.anyPermission = {"unit.view", "unit.create"}}});
    // The keys are the names of the operations, so they have to match the names under which unit
    // changes are queued.
    features.addOperationTexts({{QStringLiteral("createUnit"), &S::op_createUnit},
                                {QStringLiteral("updateUnit"), &S::op_updateUnit},
                                {QStringLiteral("deleteUnit"), &S::op_deleteUnit}});
}
