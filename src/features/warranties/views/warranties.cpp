/*
 * Describes the warranty list and its form as data for the shared catalogue screen, and registers
 * that screen with the app. Rows come from warrantyListProvider, and the list is tied to the
 * warranty repository. The form's field keys, the values that fill it and the JSON the repository
 * reads use the same names, so a key has to be changed in all of them together. The same holds for
 * the operation names registered at the end.
 */
#include "features/warranties/views/warranties.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_rules.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "generated/l10n/s.h"

// The header declares this instantiation extern, so the units that include it rely on the one
// compiled here.
template class CatalogueListScreen<Warranty>;

// Name and duration have a required message, while the description has none and may stay blank.
// The duration field fills two keys, its number and its unit. The choice keys are the unit names
// the repository accepts, so a unit added here alone would be rejected on saving. The number check
// lets 0 and 12 pass and refuses -1 and 1.5.
std::vector<CatalogueField> warranty_form::fields()
{
    return {{.kind = FormField::Kind::text, .key = QStringLiteral("name"), .label = &S::warrantyForm_nameLabel,
             .placeholder = &S::warrantyForm_namePlaceholder, .required = &S::warrantyForm_validation_nameRequired},
            {.kind = FormField::Kind::multiline, .key = QStringLiteral("description"), .label = &S::catalogue_description,
             .placeholder = &S::warrantyForm_descriptionPlaceholder, .lines = 3},
            {.kind = FormField::Kind::duration, .key = QStringLiteral("duration"), .label = &S::warrantyForm_durationLabel,
             .placeholder = &S::warrantyForm_durationPlaceholder,
             .choices = {{QStringLiteral("days"), &S::warrantyForm_durationDays},
                         {QStringLiteral("months"), &S::warrantyForm_durationMonths},
                         {QStringLiteral("years"), &S::warrantyForm_durationYears}},
             // A whole number from 0; a blank one is the field's required message.
             .required = &S::warrantyForm_validation_durationRequired,
             .check = form_fields::numberCheck(&S::warrantyForm_validation_durationInvalid, {.min = 0, .whole = true}),
             .unitKey = QStringLiteral("duration_type"), .unitLabel = &S::warrantyForm_durationTypeLabel,
             .unitPlaceholder = &S::warrantyForm_durationTypePlaceholder}};
}

// Fills the form for an existing warranty, under the same keys as fields(). A missing description
// becomes an empty text, and a duration of 12 becomes "12".
QJsonObject warranty_form::values(const Warranty& w)
{
    return QJsonObject{{QStringLiteral("name"), w.name}, {QStringLiteral("description"), w.description.value_or(QString())},
                       {QStringLiteral("duration"), QString::number(w.duration)},
                       {QStringLiteral("duration_type"), durationTypeName(w.durationType)}};
}

QString warranty_list::durationText(const S& s, const Warranty& w)
{
    // An empty display text counts as none and falls through to the counted text.
    if (w.durationDisplay && !w.durationDisplay->isEmpty())
        return *w.durationDisplay;
    // By DurationType.
    static constexpr QString (S::*const counted[])(int) const = {&S::warrantyList_durationDays, &S::warrantyList_durationMonths,
                                                                 &S::warrantyList_durationYears};
    // The enum's number is the index into the table, so the table must follow the enum's order and
    // grow with it. A unit with the value 1 and a duration of 3 calls
    // warrantyList_durationMonths(3).
    return (s.*counted[int(w.durationType)])(int(w.duration));
}

// Puts together the rights, texts, form and columns of the list. The texts are pointers to members
// of S, not finished strings, so they can be looked up in the language in use when they are shown.
CatalogueList<Warranty> warrantyList()
{
    CatalogueList<Warranty> list{
        .entity = QStringLiteral("Warranty"),
        .phrase = QStringLiteral("Warranties"),
        // Warranties go by the product rights.
        .view = {QStringLiteral("product.view"), QStringLiteral("product.create")},
        .add = {QStringLiteral("product.create")},
        .edit = {QStringLiteral("product.update")},
        .remove = {QStringLiteral("product.delete")},
        .rows = &warrantyListProvider,
        .texts = {.title = &S::warrantyList_title,
                  .add = &S::warrantyList_addButton,
                  .deleteTitle = &S::warrantyList_deleteConfirmTitle,
                  .deleteQuestion = &S::warrantyList_deleteConfirmContent,
                  .deleted = &S::warrantyList_deleteSuccessContent,
                  .deleteFailed = &S::warrantyList_deleteErrorContent},
        .fields = warranty_form::fields(),
        .formTexts = {.addTitle = &S::warrantyForm_addTitle,
                      .editTitle = &S::warrantyForm_editTitle,
                      .added = &S::warrantyForm_success_added,
                      .edited = &S::warrantyForm_success_updated,
                      .saveFailed = &S::warrantyForm_error_submitting,
                      .invalid = &S::contacts_correctFormErrors},
        .values = &warranty_form::values,
        // The duration cell speaks the screen's language.
        .columnsAt = [](const QWidget* screen) {
            // The duration column keeps the plain screen pointer to find the language for each
            // cell, so the columns must not be used after the screen is gone.
            return std::vector<ListColumn<Warranty>>{
                listColumn<Warranty>(QStringLiteral("name"), QStringLiteral("Name"), 240, [](const Warranty& w) { return w.name; }),
                listColumn<Warranty>(QStringLiteral("description"), QStringLiteral("Description"), 320,
                                     catalogue::textOf(&Warranty::description)),
                listColumn<Warranty>(QStringLiteral("duration"), QStringLiteral("Duration"), 160,
                                     [screen](const Warranty& w) { return warranty_list::durationText(S::of(screen), w); })};
        }};
    return catalogue::withRepository(std::move(list), warrantyRepositoryProvider);
}

void registerWarranties(FeatureRegistry& features)
{
    // Warranties are shown with the product rights.
    features.addScreen(QStringLiteral("warranties_list"), [](ProviderContainer& c) { return new WarrantyListScreen(c, warrantyList()); });
    // The entry opens the screen by the key registered above, so the two strings must match. Its
    // two permissions are those of the list's view rights.
    features.addPaneEntry({PaneSection::inventory, 50, QStringLiteral("warranties_list"), &S::warrantyList_paneTitle, u'\uEF5F',
                           {.anyPermission = {"product.view", "product.create"}}});
    // The keys are the operation types the repository queues and the sync handler compares. A type
    // renamed there needs the new name here to keep its text.
    features.addOperationTexts({{QStringLiteral("createWarranty"), &S::op_createWarranty},
                                {QStringLiteral("updateWarranty"), &S::op_updateWarranty},
                                {QStringLiteral("deleteWarranty"), &S::op_deleteWarranty}});
}
