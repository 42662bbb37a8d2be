/*
 * Flattens the category tree into indented rows and describes, as one CatalogueList value,
 * everything the generic list screen needs to show, add, edit and delete them. Rows come from
 * productCategoryListProvider through rowsOf, and nameText draws the depth of each one. The form
 * is described by formFields: an opened row passes through formValues, complete judges the parent
 * choice, and record turns the entered values into what is saved. The parent field reads a second,
 * flat provider, so a reload has to invalidate both.
 */
#include "features/categories/views/category_list_screen_desktop.h"

#include "core/forms/form_record.h"
#include "core/widgets/bidi_text.h"
#include "features/categories/providers/category_providers.h"

#include <QSet>

namespace {

// Pre-order walk: a category is written before its children, and each level adds one to the depth.
// Drinks holding Tea, which holds Green, followed by Food, gives Drinks 0, Tea 1, Green 2, Food 0.
void appendCategoryRows(const Category& category, int depth, std::vector<CategoryListRow>& out)
{
    // The row keeps the whole category, sub-categories included; categoryDeleteRefusal later reads
    // them from the row to decide whether deleting is offered.
    out.push_back({category, depth});
    for (const Category& child : category.subCategories)
        appendCategoryRows(child, depth + 1, out);
}

// A missing key or a value that is not a boolean reads as false, so such values count as a
// top-level category.
bool underAParent(const QJsonObject& values) { return values.value(QStringLiteral("add_as_sub_cat")).toBool(); }

MasterDataDeleteTexts categoryDeleteTexts(const S& s, const CategoryListRow& row, const QWidget* page)
{
    const QString name = row.category.name.value_or(QString());
    // The question must point at something even for a nameless category, hence the dots. The name
    // is embedded so that its own writing direction does not reorder the sentence around it.
    const QString shown = bidi::embed(name.isEmpty() ? QStringLiteral("...") : name, page);
    return {s.common_confirmDeletion(), s.categoryList_deleteConfirmation(shown, QString()),
            s.categoryList_deleteSuccess(bidi::embed(name, page)),
            [&s](const QString& error) { return s.categoryList_deleteErrorMessage(error); }, s.categoryList_deleteErrorTitle()};
}

// Deleting a category does not take its sub-categories along: the server
// refuses it while it has any, so it is not offered until they are gone.
std::optional<QString> categoryDeleteRefusal(const S& s, const CategoryListRow& row, const QWidget* page)
{
    if (row.category.subCategories.isEmpty())
        return std::nullopt;
    return s.categoryList_deleteHasSubCategories(bidi::embed(row.category.name.value_or(QStringLiteral("...")), page));
}

// `page` is read only once it is built: the name cell follows its direction.
CatalogueList<CategoryListRow> categoryList(const CategoryListScreenDesktop* page)
{
    using Row = CategoryListRow;
    CatalogueList<Row> list{
        .entity = QStringLiteral("Category"),
        .phrase = QStringLiteral("Categories"),
        .view = {QStringLiteral("category.view"), QStringLiteral("category.create")},
        .add = {QStringLiteral("category.create")},
        .edit = {QStringLiteral("category.update")},
        .remove = {QStringLiteral("category.delete")},
        .columns = {listColumn<Row>(QStringLiteral("name"), QStringLiteral("Category"), 320,
                                    [page](const Row& r) { return CategoryListScreenDesktop::nameText(r, page->layoutDirection()); }),
                    listColumn<Row>(QStringLiteral("short_code"), QStringLiteral("Category Code"), 160,
                                    [](const Row& r) { return r.category.shortCode.value_or(QString()); }),
                    listColumn<Row>(QStringLiteral("description"), QStringLiteral("Description"), 320,
                                    [](const Row& r) { return r.category.description.value_or(QString()); })},
        .texts = {&S::categoryList_title_products, &S::categoryForm_addButton},
        .formTexts = {nullptr, nullptr, &S::categoryForm_success_added, &S::categoryForm_success_updated, &S::common_error_generic,
                      &S::contacts_correctFormErrors, &S::categoryForm_validation_parentRequired, &S::categoryForm_addButton},
        .values = [](const Row& r) { return CategoryListScreenDesktop::formValues(r.category); },
        .record = [](const QJsonObject& values, bool) { return CategoryListScreenDesktop::record(values); },
        .fieldsFor = [](const std::optional<Row>& r) {
            // The generic list deals in rows while the form deals in categories, so the row is
            // unwrapped here; no row means a new category.
            return CategoryListScreenDesktop::formFields(r ? std::optional<Category>(r->category) : std::nullopt);
        },
        .complete = &CategoryListScreenDesktop::complete,
        // The form makes product categories, whatever type its opener named.
        .title = [](const S& s, bool editing) {
            return editing ? s.categoryForm_editTitle() : s.categoryForm_addTitle(QStringLiteral("product"));
        },
        .deleteTexts = &categoryDeleteTexts,
        .deleteRefusal = &categoryDeleteRefusal,
        .source = catalogue::rowsThrough<Row>(productCategoryListProvider, &CategoryListScreenDesktop::rowsOf)};
    // The other lists of categories are read again with the tree.
    list.source.reload = [](ProviderContainer& c) {
        // The tree fills this list and the flat provider fills the form's parent choice.
        // Invalidating just one would let the form offer parents that no longer match the rows.
        c.invalidate(productCategoryListProvider);
        c.invalidate(flatProductCategoryListProvider);
    };
    // The repository works on categories, so the last argument strips the depth from a row before
    // it is handed over.
    return catalogue::withRepository(std::move(list), categoryRepositoryProvider, [](const Row& r) { return r.category; });
}

} // namespace

// `this` is handed out before the base class is constructed. That holds only because categoryList
// stores the pointer in a lambda and does not use it during the call.
CategoryListScreenDesktop::CategoryListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<CategoryListRow>(container, categoryList(this), parent)
{
}

std::vector<CategoryListRow> CategoryListScreenDesktop::rowsOf(const QList<Category>& tree)
{
    std::vector<CategoryListRow> out;
    // Counts the top level only, so it is a lower bound; the vector still grows when there are
    // sub-categories.
    out.reserve(size_t(tree.size()));
    for (const Category& top : tree)
        appendCategoryRows(top, 0, out);
    return out;
}

QString CategoryListScreenDesktop::nameText(const CategoryListRow& row, Qt::LayoutDirection direction)
{
    // Depth 2 gives "-- -- Tea"; depth 0 repeats nothing and leaves the bare name.
    const QString dashes = QStringLiteral("-- ").repeated(row.depth);
    const QString name = row.category.name.value_or(QString());
    // Without dashes there is nothing to keep in place, so a top-level name needs no marks even
    // right to left.
    if (direction != Qt::RightToLeft || row.depth == 0)
        return dashes + name;
    // A Latin name would otherwise make the cell left to right, the dashes
    // ending up after the name.
    return QChar(bidi::kRightToLeftMark) + dashes + bidi::isolate(name);
}

std::vector<CatalogueField> CategoryListScreenDesktop::formFields(const std::optional<Category>& editing)
{
    // The edited category is captured by value because the field list keeps this function and
    // calls it after formFields has returned.
    const auto choices = [editing](const QList<Category>& flat) { return parentChoices(flat, editing); };
    // The toggle and the parent field work as a pair: underAParent shows the parent only while the
    // toggle is on, and switching it off clears parent_id. A parent picked earlier therefore does
    // not linger behind a hidden field. The keys must match those in formValues and complete.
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

FormChoiceItems CategoryListScreenDesktop::parentChoices(const QList<Category>& flat, const std::optional<Category>& editing)
{
    // Holds the edited category and all its descendants. Offering one of them as parent would let
    // the tree form a loop; for a new category the set stays empty.
    QSet<qint64> excluded;
    if (editing) {
        // The edited category as the list has it, with its sub-categories.
        Category self = *editing;
        // The category handed in may lack its sub-categories, so the list's own copy is preferred.
        // When the list does not have it, the one handed in is used as it stands.
        for (const Category& c : flat)
            if (entity_fields::sameRecord(c, *editing)) {
                self = c;
                break;
            }
        for (const Category& c : CategoryExtensions::selfAndAllSubCategoriesFlattened(self))
            excluded.insert(entity_fields::referenceOf(c));
    }
    return entity_fields::choicesWithout(
        flat, editing,
        [](const Category& c) {
            const QString code = c.shortCode.value_or(QString());
            // A category Tea with code T01 is offered as "Tea (T01)", which tells apart categories
            // of the same name.
            return c.name.value_or(QString()) + QLatin1Char(' ') + (code.isEmpty() ? QString() : QStringLiteral("(%1)").arg(code));
        },
        excluded);
}

QJsonObject CategoryListScreenDesktop::formValues(const Category& category)
{
    // Both an absent parent and a parent id of 0 mean top level. The toggle then starts off and
    // parent_id is a JSON null instead of a number, which complete would not accept as a parent.
    const bool sub = category.parentId && *category.parentId != 0;
    return {{QStringLiteral("name"), category.name.value_or(QString())},
            {QStringLiteral("short_code"), category.shortCode.value_or(QString())},
            {QStringLiteral("description"), category.description.value_or(QString())},
            {QStringLiteral("add_as_sub_cat"), sub},
            {QStringLiteral("parent_id"), sub ? QJsonValue(*category.parentId) : QJsonValue()}};
}

QJsonObject CategoryListScreenDesktop::record(const QJsonObject& values)
{
    // Only the parent choices depend on the category being edited, not the keys, so the fields of
    // a new category serve for both cases. The type has no field in the form and is added
    // afterwards.
    QJsonObject record = form_fields::recordOf(formFields(std::nullopt), values);
    record.insert(QStringLiteral("category_type"), QStringLiteral("product"));
    return record;
}

bool CategoryListScreenDesktop::complete(const QJsonObject& values)
{
    // JSON numbers are doubles in Qt, so this asks whether an id was chosen. Toggle on with
    // parent_id 7 is complete, toggle on with null is not, and toggle off is complete whatever
    // parent_id holds.
    return !underAParent(values) || values.value(QStringLiteral("parent_id")).isDouble();
}
