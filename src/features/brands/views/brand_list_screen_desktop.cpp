#include "features/brands/views/brand_list_screen_desktop.h"

#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"

namespace {

CatalogueList<Brand> brandList()
{
    CatalogueList<Brand> list{
        .entity = QStringLiteral("Brand"),
        .phrase = QStringLiteral("Brands"),
        .rights = {{QStringLiteral("brand.view"), QStringLiteral("brand.create")}, QStringLiteral("brand.create"),
                   QStringLiteral("brand.update"), QStringLiteral("brand.delete")},
        .columns = {listColumn<Brand>(QStringLiteral("name"), QStringLiteral("Brands"), 280, [](const Brand& b) { return b.name; }),
                    listColumn<Brand>(QStringLiteral("description"), QStringLiteral("Note"), 420,
                                      [](const Brand& b) { return b.description.value_or(QString()); })},
        .rows = &brandListProvider,
        .texts = {&S::brands_manageTitle, &S::brands_addButton, &S::brands_deleteConfirmTitle, &S::brands_deleteConfirmContent,
                  &S::brands_deleteSuccessContent, &S::brands_deleteErrorContent},
        .fields = {{QStringLiteral("name"), &S::brands_form_nameLabel, &S::brands_form_namePlaceholder, &S::brands_form_nameRequired},
                   {QStringLiteral("description"), &S::brands_form_descriptionLabel, &S::brands_form_descriptionPlaceholder,
                    nullptr, 3}},
        .formTexts = {&S::brands_form_addTitle, &S::brands_form_editTitle, &S::brands_form_success_add,
                      &S::brands_form_success_edit, &S::brands_form_error_submitting},
        .values = [](const Brand& b) { return QStringList{b.name, b.description.value_or(QString())}; }};
    return catalogue::withRepository(std::move(list), brandRepositoryProvider);
}

} // namespace

BrandListScreenDesktop::BrandListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<Brand>(container, brandList(), parent)
{
}
