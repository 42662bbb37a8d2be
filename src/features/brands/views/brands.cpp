/*
 * Describes the brand list screen and registers it with the program. brandList fills in the
 * rights, columns, texts and form fields that the generic CatalogueListScreen works from, and
 * registerBrands adds the screen, its pane entry and the names of its queued operations. The
 * screen key and the operation names are plain strings shared with other code, so they have to
 * stay equal on both sides.
 */
#include "features/brands/views/brands.h"

#include "core/feature_registry/feature_registry.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "generated/l10n/s.h"

// The one explicit instantiation behind the extern template in brands.h; without it, users of that
// header would fail to link.
template class CatalogueListScreen<Brand>;

CatalogueList<Brand> brandList()
{
    // The rights are separate lists. Viewing names brand.view and brand.create, while adding,
    // editing and removing name one right each.
    CatalogueList<Brand> list{
        .entity = QStringLiteral("Brand"),
        .phrase = QStringLiteral("Brands"),
        .view = {QStringLiteral("brand.view"), QStringLiteral("brand.create")},
        .add = {QStringLiteral("brand.create")},
        .edit = {QStringLiteral("brand.update")},
        .remove = {QStringLiteral("brand.delete")},
        .columns = {listColumn<Brand>(QStringLiteral("name"), QStringLiteral("Brands"), 280, [](const Brand& b) { return b.name; }),
                    listColumn<Brand>(QStringLiteral("description"), QStringLiteral("Note"), 420, catalogue::textOf(&Brand::description))},
        .rows = &brandListProvider,
        .texts = {.title = &S::brandList_title,
                  .add = &S::brandList_addButton,
                  .deleteTitle = &S::brandList_deleteConfirmTitle,
                  .deleteQuestion = &S::brandList_deleteConfirmContent,
                  .deleted = &S::brandList_deleteSuccessContent,
                  .deleteFailed = &S::brandList_deleteErrorContent},
        .fields = {{.kind = FormField::Kind::text, .key = QStringLiteral("name"), .label = &S::brandForm_nameLabel,
                    .placeholder = &S::brandForm_namePlaceholder, .required = &S::brandForm_validation_nameRequired},
                   {.kind = FormField::Kind::multiline, .key = QStringLiteral("description"),
                    .label = &S::brandForm_descriptionLabel, .placeholder = &S::brandForm_descriptionPlaceholder,
                    .lines = 3}},
        .formTexts = {.addTitle = &S::brandForm_addTitle,
                      .editTitle = &S::brandForm_editTitle,
                      .added = &S::brandForm_success_added,
                      .edited = &S::brandForm_success_updated,
                      .saveFailed = &S::brandForm_error_submitting},
        .values = [](const Brand& b) {
            // Both keys repeat the field keys above and must change together with them. An unset
            // description is passed as an empty text.
            return QJsonObject{{QStringLiteral("name"), b.name}, {QStringLiteral("description"), b.description.value_or(QString())}};
        }};
    return catalogue::withRepository(std::move(list), brandRepositoryProvider);
}

void registerBrands(FeatureRegistry& features)
{
    // The description is built anew on each call of the factory, so no screen shares it with
    // another.
    features.addScreen(QStringLiteral("brands_list"), [](ProviderContainer& c) { return new BrandListScreen(c, brandList()); });
    // The key must equal the one given to addScreen above, and the permissions repeat the view
    // rights of brandList.
    features.addPaneEntry({PaneSection::inventory, 40, QStringLiteral("brands_list"), &S::brandList_paneTitle, u'\uEFD9',
                           {.anyPermission = {"brand.view", "brand.create"}}});
    // These keys are the operation types that BrandSyncHandler::handle compares against, so a
    // rename has to reach both places.
    features.addOperationTexts({{QStringLiteral("createBrand"), &S::op_createBrand},
                                {QStringLiteral("updateBrand"), &S::op_updateBrand},
                                {QStringLiteral("deleteBrand"), &S::op_deleteBrand}});
}
