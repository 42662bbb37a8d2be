/*
 * Describes the warranty list as data and leaves the screen's work to CatalogueListScreen.
 * warrantyList gathers the rights, columns, texts, form fields and row source, and the constructor
 * hands the result to the base class. The form and the record meet through shared JSON keys:
 * formFields declares them and formValues fills them from a warranty. The duration column calls
 * durationText with the page's language.
 */
#include "features/warranties/views/warranty_list_screen_desktop.h"

#include "core/forms/form_rules.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"

std::vector<CatalogueField> WarrantyListScreenDesktop::formFields()
{
    // The keys, with the unit's "duration_type", must match those formValues writes; a key renamed
    // here would leave its field without the warranty's value. Texts are given as pointers to
    // members of S, so the fields are not tied to one language.
    return {{.kind = FormField::Kind::text, .key = QStringLiteral("name"), .label = &S::warranties_form_nameLabel,
             .placeholder = &S::warranties_form_namePlaceholder, .required = &S::warranties_form_nameRequired},
            {.kind = FormField::Kind::multiline, .key = QStringLiteral("description"), .label = &S::catalogue_description,
             .placeholder = &S::warranties_form_descriptionPlaceholder, .lines = 3},
            {.kind = FormField::Kind::duration, .key = QStringLiteral("duration"), .label = &S::warranties_form_durationLabel,
             .placeholder = &S::warranties_form_durationPlaceholder,
             .choices = {{QStringLiteral("days"), &S::warranties_form_durationDays},
                         {QStringLiteral("months"), &S::warranties_form_durationMonths},
                         {QStringLiteral("years"), &S::warranties_form_durationYears}},
             // A whole number from 0; a blank one is the field's required message.
             .required = &S::warranties_form_durationRequired,
             .check = form_fields::numberCheck(&S::warranties_form_durationInvalid, {.min = 0, .whole = true}),
             .unitKey = QStringLiteral("duration_type"), .unitLabel = &S::warranties_form_durationTypeLabel,
             .unitPlaceholder = &S::warranties_form_durationTypePlaceholder}};
}

namespace {

// `page` is read only once it is built: the duration cell speaks its language.
CatalogueList<Warranty> warrantyList(const WarrantyListScreenDesktop* page)
{
    // The lambda of the duration column keeps `page` as a bare pointer, so the list must not be
    // used after the page is gone.
    CatalogueList<Warranty> list{
        .entity = QStringLiteral("Warranty"),
        .phrase = QStringLiteral("Warranties"),
        // Warranties go by the product rights.
        .view = {QStringLiteral("product.view"), QStringLiteral("product.create")},
        .add = {QStringLiteral("product.create")},
        .edit = {QStringLiteral("product.update")},
        .remove = {QStringLiteral("product.delete")},
        .columns = {listColumn<Warranty>(QStringLiteral("name"), QStringLiteral("Name"), 240, [](const Warranty& w) { return w.name; }),
                    listColumn<Warranty>(QStringLiteral("description"), QStringLiteral("Description"), 320,
                                         catalogue::textOf(&Warranty::description)),
                    listColumn<Warranty>(QStringLiteral("duration"), QStringLiteral("Duration"), 160,
                                         [page](const Warranty& w) { return WarrantyListScreenDesktop::durationText(S::of(page), w); })},
        .rows = &warrantyListProvider,
        .texts = {&S::warranties_manageTitle, &S::warranties_addButton, &S::warranties_deleteConfirmTitle,
                  &S::warranties_deleteConfirmContent, &S::warranties_deleteSuccessContent, &S::warranties_deleteErrorContent},
        .fields = WarrantyListScreenDesktop::formFields(),
        .formTexts = {&S::warranties_form_addTitle, &S::warranties_form_editTitle, &S::warranties_form_success_add,
                      &S::warranties_form_success_edit, &S::warranties_form_error_submitting, &S::contacts_correctFormErrors},
        .values = &WarrantyListScreenDesktop::formValues};
    return catalogue::withRepository(std::move(list), warrantyRepositoryProvider);
}

} // namespace

// `this` is passed before the base class exists, which works because warrantyList stores the
// pointer and reads nothing through it.
WarrantyListScreenDesktop::WarrantyListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<Warranty>(container, warrantyList(this), parent)
{
}

QJsonObject WarrantyListScreenDesktop::formValues(const Warranty& w)
{
    // A missing description becomes an empty text, and a duration of 12 becomes "12", the form a
    // text box can show.
    return QJsonObject{{QStringLiteral("name"), w.name}, {QStringLiteral("description"), w.description.value_or(QString())},
                       {QStringLiteral("duration"), QString::number(w.duration)},
                       {QStringLiteral("duration_type"), durationTypeName(w.durationType)}};
}

QString WarrantyListScreenDesktop::durationText(const S& s, const Warranty& w)
{
    // An empty display text counts as none, so the count is worded below instead of leaving the
    // cell blank.
    if (w.durationDisplay && !w.durationDisplay->isEmpty())
        return *w.durationDisplay;
    // By DurationType.
    static constexpr QString (S::*const counted[])(int) const = {&S::warranties_durationDays, &S::warranties_durationMonths,
                                                                 &S::warranties_durationYears};
    // The enum's number is the index: 0 days, 1 months, 2 years, so a duration of 3 with type 1
    // calls warranties_durationMonths(3). A reordered or added DurationType must be matched in the
    // array, which has three entries.
    return (s.*counted[int(w.durationType)])(int(w.duration));
}
