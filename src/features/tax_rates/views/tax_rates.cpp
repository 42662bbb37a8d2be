/*
 * Describes the tax-rate list as data for the general catalogue screen: its columns, form fields,
 * rights, texts and conversions. taxRateList() puts the parts together and ties them to the
 * repository, and registerTaxRates() offers the screen and its entry in the settings pane. In the
 * form a rate goes through .values into JSON, is checked by the fields, and leaves through .record
 * as the JSON to be saved.
 */
#include "features/tax_rates/views/tax_rates.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_number.h"
#include "core/forms/form_rules.h"
#include "generated/phrases.h"
#include "core/utils/formatters.h"
#include "features/tax_rates/providers/tax_rate_providers.h"

// The one place where this template is compiled; the header declares it extern, so units that
// include it link to this copy.
template class CatalogueListScreen<TaxRate>;

namespace {

// No text means that the value is valid.
std::optional<QString> invalidTaxValue(const S& s, bool bad)
{
    return bad ? std::optional<QString>(s.common_validation_invalidValue()) : std::nullopt;
}

// The type column keeps the screen pointer to translate its cells, so the columns must not be used
// after the screen is gone.
std::vector<ListColumn<TaxRate>> taxRateColumns(const QWidget* screen)
{
    return {listColumn<TaxRate>(QStringLiteral("name"), QStringLiteral("Name"), 260, [](const TaxRate& r) { return r.name; },
                                QStringLiteral("name")),
            listColumn<TaxRate>(QStringLiteral("amount"), QStringLiteral("Tax Rate %"), 140,
                                [](const TaxRate& r) { return Formatters::formatDecimal(r.amount); }, QStringLiteral("amount"), true),
            listColumn<TaxRate>(QStringLiteral("type"), QStringLiteral("Type"), 140,
                                [screen](const TaxRate& r) {
                                    // Decided by isTaxGroup, which marks a group itself;
                                    // forTaxGroup, the flag the form edits, plays no part here.
                                    return l10n::tr(screen, r.isTaxGroup ? QStringLiteral("Tax group") : QStringLiteral("Tax rate"));
                                },
                                QStringLiteral("type"))};
}

// The name must not be empty (blanks pass: the server judges them); the
// amount must read as a number, blanks around it allowed, and is sent as
// one; "for_tax_group" as the box is.
std::vector<FormField> taxRateFields()
{
    using K = FormField::Kind;
    // toString() gives an empty text for a value that is missing or not a string, so those fail as
    // well. A name of two blanks passes here and leaves .record as an empty string, because it is
    // trimmed there.
    return {{.kind = K::text, .key = QStringLiteral("name"), .label = &S::taxRateForm_nameLabel,
             .placeholder = &S::taxRateForm_namePlaceholder,
             .check = [](const S& s, const QJsonValue& v, const QJsonObject&) { return invalidTaxValue(s, v.toString().isEmpty()); }},
            {.kind = K::number, .key = QStringLiteral("amount"), .label = &S::taxRateForm_amountLabel,
             .placeholder = &S::taxRateForm_amountPlaceholder,
             .check = form_fields::numberCheck(&S::common_validation_invalidValue, {.blankFails = true}),
             .suffix = QStringLiteral("%")},
            {.kind = K::toggle, .key = QStringLiteral("for_tax_group"), .label = &S::taxRateForm_forTaxGroupCheckbox}};
}

} // namespace

CatalogueList<TaxRate> taxRateList()
{
    // Designated initialisers must follow the order in which the members are declared, so a new
    // setting goes in its own place and not simply at the end.
    CatalogueList<TaxRate> list{
        .entity = QStringLiteral("TaxRate"),
        .phrase = QStringLiteral("Tax Rates"),
        .view = {QStringLiteral("tax_rate.view"), QStringLiteral("tax_rate.create")},
        .add = {QStringLiteral("tax_rate.create")},
        .edit = {QStringLiteral("tax_rate.update")},
        .remove = {QStringLiteral("tax_rate.delete")},
        .rows = &taxListProvider,
        .texts = {.title = &S::taxRateList_title,
                  .add = &S::taxRateList_addTaxRateButton,
                  .deleteTitle = &S::taxRateList_deleteConfirmTitle,
                  .deleteQuestion = &S::taxRateList_deleteConfirmContent,
                  .deleted = &S::taxRateList_deletedSuccess,
                  .deleteFailed = &S::taxRateList_deleteErrorContent,
                  .failureTextForm = true},
        .fields = taxRateFields(),
        // The dialog closes on a save, with no bar of its own.
        .formTexts = {.addTitle = &S::taxRateForm_addTitle, .editTitle = &S::taxRateForm_editTitle,
                      .submit = &S::common_saveChanges},
        .values = [](const TaxRate& r) {
            // The keys must match those of taxRateFields(), or a field opens without its value.
            // The amount is given as text, formatted as in the list's column.
            return QJsonObject{{QStringLiteral("name"), r.name}, {QStringLiteral("amount"), Formatters::formatDecimal(r.amount)},
                               {QStringLiteral("for_tax_group"), r.forTaxGroup}};
        },
        .record = [](const QJsonObject& v, bool) {
            // Turns the input into what is sent: " VAT " becomes "VAT" and the amount becomes a
            // number. The 0.0 stands in for an amount that can't be read, which the field's check
            // refuses beforehand.
            return QJsonObject{{QStringLiteral("name"), v.value(QStringLiteral("name")).toString().trimmed()},
                               {QStringLiteral("amount"), form_fields::numberOf(v.value(QStringLiteral("amount"))).value_or(0.0)},
                               {QStringLiteral("for_tax_group"), v.value(QStringLiteral("for_tax_group")).toBool()}};
        },
        .columnsAt = &taxRateColumns,
        .prefs = ListPrefsKeys{QStringLiteral("tax_rates"), QStringLiteral("tax_rates_hidden_cols")},
        .objectName = QStringLiteral("TaxRatesScreenDesktop"),
        .ascending = true,
        .needsConnection = true,
        .formWidth = 340};
    // The list is moved, so it must be complete before this call.
    return catalogue::withServerRepository(std::move(list), taxRateRepositoryProvider);
}

void registerTaxRates(FeatureRegistry& features)
{
    // Each screen gets a newly built list. The key must be the same as in the pane entry below,
    // which opens the screen by it.
    features.addScreen(QStringLiteral("tax_rates_settings"), [](ProviderContainer& c) { return new TaxRateListScreen(c, taxRateList()); });
    // The two permissions repeat those of .view in taxRateList(); change them together, or the
    // entry and the screen disagree about who may enter.
    features.addPaneEntry({PaneSection::settings, 70, QStringLiteral("tax_rates_settings"), &S::taxRateList_paneTitle, u'\uEDCC',
                           {.anyPermission = {"tax_rate.view", "tax_rate.create"}, .onlineOnly = true}});
}
