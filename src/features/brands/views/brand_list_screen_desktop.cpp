/*
 * Describes the brand list for the generic catalogue screen: rights, columns, row provider, texts,
 * form fields and the conversion of a brand to form values. The screen class adds no behaviour;
 * its constructor builds the description and hands it to CatalogueListScreen.
 */
#include "features/brands/views/brand_list_screen_desktop.h"

#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"

namespace {

// The unnamed namespace gives this function internal linkage, so it does not clash at link time
// with the brandList defined in brands.cpp.
CatalogueList<Brand> brandList()
{
    CatalogueList<Brand> list{
        .entity = QStringLiteral("Brand"),
        .phrase = QStringLiteral("Brands"),
        .rights = catalogue::rightsOf(QStringLiteral("brand")),
        .columns = {listColumn<Brand>(QStringLiteral("name"), QStringLiteral("Brands"), 280, [](const Brand& b) { return b.name; }),
                    listColumn<Brand>(QStringLiteral("description"), QStringLiteral("Note"), 420, catalogue::textOf(&Brand::description))},
        .rows = &brandListProvider,
        .texts = {&S::brands_manageTitle, &S::brands_addButton, &S::brands_deleteConfirmTitle, &S::brands_deleteConfirmContent,
                  &S::brands_deleteSuccessContent, &S::brands_deleteErrorContent},
        .fields = {{.kind = FormField::Kind::text, .key = QStringLiteral("name"), .label = &S::brands_form_nameLabel,
                    .placeholder = &S::brands_form_namePlaceholder, .required = &S::brands_form_nameRequired},
                   {.kind = FormField::Kind::multiline, .key = QStringLiteral("description"),
                    .label = &S::brands_form_descriptionLabel, .placeholder = &S::brands_form_descriptionPlaceholder,
                    .lines = 3}},
        .formTexts = {&S::brands_form_addTitle, &S::brands_form_editTitle, &S::brands_form_success_add,
                      &S::brands_form_success_edit, &S::brands_form_error_submitting},
        .values = [](const Brand& b) {
            // The keys must match those in fields above, as they tie a value to its input. A brand
            // without a description gives an empty text, so the key is present either way.
            return QJsonObject{{QStringLiteral("name"), b.name}, {QStringLiteral("description"), b.description.value_or(QString())}};
        }};
    // Moving avoids copying the description with its columns and fields; list must not be used
    // afterwards.
    return catalogue::withRepository(std::move(list), brandRepositoryProvider);
}

} // namespace

BrandListScreenDesktop::BrandListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<Brand>(container, brandList(), parent)
{
}
