/*
 * Describes the category list and its form as data for the generic catalogue screen: columns,
 * texts, permissions, fields and the conversions between a category and the form's JSON values.
 * The tree is turned by rowsOf into rows with a depth, which nameText shows as dashes. In the
 * form, values supplies the starting content, complete checks that a sub-category has a parent,
 * and record builds what is sent. registerCategories makes the screen reachable from the pane.
 */
#include "features/categories/views/categories.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_record.h"
#include "core/widgets/bidi_text.h"
#include "features/categories/providers/category_providers.h"
#include "generated/l10n/s.h"

#include <QSet>

// The header declares this instantiation extern, so its code has to be produced here.
template class CatalogueListScreen<CategoryListRow>;

namespace {

// Appends the category before its children, so that its descendants follow it directly. A
// top-level "Food" with the child "Fruit" and the grandchild "Apple" gives the depths 0, 1 and 2.
void appendCategoryRows(const Category& category, int depth, std::vector<CategoryListRow>& out)
{
    out.push_back({category, depth});
    for (const Category& child : category.subCategories)
        appendCategoryRows(child, depth + 1, out);
}

// A missing value or one that is not a boolean counts as off. It decides both whether the parent
// field is shown and whether complete asks for a parent.
bool underAParent(const QJsonObject& values) { return values.value(QStringLiteral("add_as_sub_cat")).toBool(); }

// The error text is made later, by a function that holds `s` by reference, so `s` must outlive the
// returned texts.
MasterDataDeleteTexts categoryDeleteTexts(const S& s, const CategoryListRow& row, const QWidget* page)
{
    const QString name = row.category.name.value_or(QString());
    const QString shown = bidi::embed(name.isEmpty() ? QStringLiteral("...") : name, page);
    return {s.common_confirmDeletion(), s.categoryList_deleteConfirmation(shown, QString()),
            s.categoryList_deleteSuccess(bidi::embed(name, page)),
            [&s](const QString& error) { return s.categoryList_deleteErrorMessage(error); }, s.categoryList_deleteErrorTitle()};
}

// Deleting a category does not take its sub-categories along: the server
// refuses it while it has any, so it is not offered until they are gone.
std::optional<QString> categoryDeleteRefusal(const S& s, const CategoryListRow& row, const QWidget* page)
{
    // No value means that the deletion may be offered. The children looked at are those of the
    // tree the row was made from.
    if (row.category.subCategories.isEmpty())
        return std::nullopt;
    return s.categoryList_deleteHasSubCategories(bidi::embed(row.category.name.value_or(QStringLiteral("...")), page));
}

} // namespace

std::vector<CategoryListRow> category_list::rowsOf(const QList<Category>& tree)
{
    std::vector<CategoryListRow> out;
    // Counts the top level only; rows of sub-categories can still make the vector grow.
    out.reserve(size_t(tree.size()));
    for (const Category& top : tree)
        appendCategoryRows(top, 0, out);
    return out;
}

QString category_list::nameText(const CategoryListRow& row, Qt::LayoutDirection direction)
{
    // At depth 2 the name "Apple" reads "-- -- Apple".
    const QString dashes = QStringLiteral("-- ").repeated(row.depth);
    const QString name = row.category.name.value_or(QString());
    // At depth 0 there are no dashes to hold in place, so the name goes out as it is in either
    // direction.
    if (direction != Qt::RightToLeft || row.depth == 0)
        return dashes + name;
    // A Latin name would otherwise make the cell left to right, the dashes
    // ending up after the name.
    return QChar(bidi::kRightToLeftMark) + dashes + bidi::isolate(name);
}

// The keys must stay the same as those that values writes and that complete and underAParent read.
// Switching the toggle off clears "parent_id" as well as hiding its field, so no parent chosen
// earlier stays behind for a top-level category.
std::vector<CatalogueField> category_form::fields(const std::optional<Category>& editing)
{
    // Holds `editing` by copy, because the choices are made from the live list after this function
    // has returned.
    const auto choices = [editing](const QList<Category>& flat) { return parentChoices(flat, editing); };
    return {{.kind = FormField::Kind::text, .key = QStringLiteral("name"), .label = &S::categoryForm_nameLabel,
             .placeholder = &S::categoryForm_namePlaceholder, .required = &S::categoryForm_validation_nameRequired},
            {.kind = FormField::Kind::text, .key = QStringLiteral("short_code"), .label = &S::categoryForm_shortCodeLabel,
             .placeholder = &S::categoryForm_shortCodePlaceholder},
            {.kind = FormField::Kind::multiline, .key = QStringLiteral("description"), .label = &S::categoryForm_descriptionLabel,
             .placeholder = &S::categoryForm_descriptionPlaceholder, .lines = 3},
            {.kind = FormField::Kind::toggle, .key = QStringLiteral("add_as_sub_cat"), .label = &S::categoryForm_addAsSubCategory,
             .clearsWhenOff = {QStringLiteral("parent_id")}, .ruleAbove = true},
            {.kind = FormField::Kind::parentChoice, .key = QStringLiteral("parent_id"), .label = &S::categoryForm_parentCategoryLabel,
             .placeholder = &S::categoryForm_parentCategoryPlaceholder, .shownWhen = &underAParent,
             .live = liveChoices(flatProductCategoryListProvider, choices, &S::categoryForm_error_loadingParents)}};
}

FormChoiceItems category_form::parentChoices(const QList<Category>& flat, const std::optional<Category>& editing)
{
    // Stays empty for a new category, which has no place in the tree yet and may go under any
    // other.
    QSet<qint64> excluded;
    if (editing) {
        // The edited category as the list has it, with its sub-categories.
        Category self = *editing;
        // When the list does not hold the edited category, the copy the form was opened with is
        // used instead.
        for (const Category& c : flat)
            if (entity_fields::sameRecord(c, *editing)) {
                self = c;
                break;
            }
        // A category placed under itself or a descendant would form a cycle. With A above B above
        // C, editing A excludes all three, and editing B excludes B and C.
        for (const Category& c : CategoryExtensions::selfAndAllSubCategoriesFlattened(self))
            excluded.insert(entity_fields::referenceOf(c));
    }
    return entity_fields::choicesWithout(
        flat, editing,
        [](const Category& c) {
            const QString code = c.shortCode.value_or(QString());
            return c.name.value_or(QString()) + QLatin1Char(' ') + (code.isEmpty() ? QString() : QStringLiteral("(%1)").arg(code));
        },
        excluded);
}

QJsonObject category_form::values(const Category& category)
{
    // A parent id of 0 and a missing one both open the form with the box off and a null
    // "parent_id". A negative id, which names a parent not yet sent, counts as a sub-category.
    const bool sub = category.parentId && *category.parentId != 0;
    return {{QStringLiteral("name"), category.name.value_or(QString())},
            {QStringLiteral("short_code"), category.shortCode.value_or(QString())},
            {QStringLiteral("description"), category.description.value_or(QString())},
            {QStringLiteral("add_as_sub_cat"), sub},
            {QStringLiteral("parent_id"), sub ? QJsonValue(*category.parentId) : QJsonValue()}};
}

QJsonObject category_form::record(const QJsonObject& values)
{
    // The edited category changes only which parents are offered, so the fields of a new one serve
    // for both cases.
    QJsonObject record = form_fields::recordOf(fields(std::nullopt), values);
    // The form has no field for the type, and getProductTree reads only rows of this type: without
    // it the category would not be listed here.
    record.insert(QStringLiteral("category_type"), QStringLiteral("product"));
    return record;
}

bool category_form::complete(const QJsonObject& values)
{
    // A parent not chosen is null or absent and fails the check. Numbers of either sign pass, so a
    // parent named by its negated local id is accepted.
    return !underAParent(values) || values.value(QStringLiteral("parent_id")).isDouble();
}

// Builds the whole description of the screen. The record is the same for a create and an update,
// so the flag passed to `.record` is ignored.
CatalogueList<CategoryListRow> categoryList()
{
    using Row = CategoryListRow;
    CatalogueList<Row> list{
        .entity = QStringLiteral("Category"),
        .phrase = QStringLiteral("Categories"),
        .view = {QStringLiteral("category.view"), QStringLiteral("category.create")},
        .add = {QStringLiteral("category.create")},
        .edit = {QStringLiteral("category.update")},
        .remove = {QStringLiteral("category.delete")},
        .texts = {.title = &S::categoryList_title_products, .add = &S::categoryForm_addButton},
        .formTexts = {.added = &S::categoryForm_success_added,
                      .edited = &S::categoryForm_success_updated,
                      .saveFailed = &S::common_error_generic,
                      .invalid = &S::contacts_correctFormErrors,
                      .incomplete = &S::categoryForm_validation_parentRequired,
                      .addButton = &S::categoryForm_addButton},
        .values = [](const Row& r) { return category_form::values(r.category); },
        .record = [](const QJsonObject& values, bool) { return category_form::record(values); },
        .fieldsFor = [](const std::optional<Row>& r) {
            // The form works on the category alone; no row means a new one.
            return category_form::fields(r ? std::optional<Category>(r->category) : std::nullopt);
        },
        .complete = &category_form::complete,
        // The form makes product categories, whatever type its opener named.
        .title = [](const S& s, bool editing) {
            return editing ? s.categoryForm_editTitle() : s.categoryForm_addTitle(QStringLiteral("product"));
        },
        .deleteTexts = &categoryDeleteTexts,
        .deleteRefusal = &categoryDeleteRefusal,
        .source = catalogue::rowsThrough<Row>(productCategoryListProvider, &category_list::rowsOf),
        // The name cell follows the screen's direction.
        .columnsAt = [](const QWidget* screen) {
            // The direction is read each time a name is made and not once here, so the text
            // follows a later change. `screen` must outlive these columns.
            return std::vector<ListColumn<Row>>{
                listColumn<Row>(QStringLiteral("name"), QStringLiteral("Category"), 320,
                                [screen](const Row& r) { return category_list::nameText(r, screen->layoutDirection()); }),
                listColumn<Row>(QStringLiteral("short_code"), QStringLiteral("Category Code"), 160,
                                [](const Row& r) { return r.category.shortCode.value_or(QString()); }),
                listColumn<Row>(QStringLiteral("description"), QStringLiteral("Description"), 320,
                                [](const Row& r) { return r.category.description.value_or(QString()); })};
        }};
    // The other lists of categories are read again with the tree.
    list.source.reload = [](ProviderContainer& c) {
        // The flat list feeds the parent choice; with only the tree read again, a category just
        // added could be missing there.
        c.invalidate(productCategoryListProvider);
        c.invalidate(flatProductCategoryListProvider);
    };
    // The repository works on categories, so a row is handed over without its depth.
    return catalogue::withRepository(std::move(list), categoryRepositoryProvider, [](const Row& r) { return r.category; });
}

void registerCategories(FeatureRegistry& features)
{
    // The pane entry below refers to the screen by this same id, so the two must change together.
    features.addScreen(QStringLiteral("categories_list"), [](ProviderContainer& c) { return new CategoryListScreen(c, categoryList()); });
    // These permissions repeat those of `.view` in categoryList; if they differ, the entry and the
    // screen no longer agree on who may see the list.
    features.addPaneEntry({PaneSection::inventory, 30, QStringLiteral("categories_list"), &S::categoryList_paneTitle, u'\uEA83',
                           {.anyPermission = {"category.view", "category.create"}}});
    // The keys are the operation types that the sync handler compares with.
    features.addOperationTexts({{QStringLiteral("createCategory"), &S::op_createCategory},
                                {QStringLiteral("updateCategory"), &S::op_updateCategory},
                                {QStringLiteral("deleteCategory"), &S::op_deleteCategory}});
}
