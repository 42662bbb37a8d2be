/*
 * Describes the expense category screen as data for the generic catalogue list: its columns,
 * rights, texts, form fields and the repository calls behind its actions. The category tree is
 * flattened into rows for display; a chosen row is turned into form values, and the edited values
 * become the record that is saved. The parent choice needs more than a fixed list, so a small
 * state object shared by the form's callbacks tracks the category being edited and a parent that
 * is not a root. Registration adds the screen, its pane entry and the operation texts.
 */
#include "features/expenses/views/expense_categories.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_field_grid.h"
#include "core/logging/logger.h"
#include "core/widgets/app_utils.h"
#include "features/expenses/providers/expense_providers.h"

#include <QPointer>

// The header declares this instantiation extern, so other files rely on the code generated here;
// without this line they would fail to link.
template class CatalogueListScreen<ExpenseCategoryRow>;

namespace {

using CategoryRow = ExpenseCategoryRow;

// The parents a category may have: the roots but itself, and the parent an
// edited category has when that is not a root. `changed` refills the choice.
struct ExpenseParentPick {
    // Empty for a new category, in which case no root is left out of the choices.
    std::optional<qint64> self;
    std::optional<qint64> parentId; // as the copy the form was opened with names it
    // Set only when the parent read from the repository has a parent itself; a root is already
    // among the choices.
    std::optional<ExpenseCategory> own;
    // Empty until the grid starts listening, so it is tested before it is called.
    std::function<void()> changed;
};

// The copy the form was opened with may name its parent by the negated local
// id it had before it was sent: the parent is chosen by the id it has now,
// else the form would offer no parent and save a root. A parent that is not
// a root joins the choices.
QCoro::Task<void> keepExpenseParent(ProviderContainer* container, QPointer<FormFieldGrid> grid, qint64 parentId,
                                    std::shared_ptr<ExpenseParentPick> pick)
{
    std::optional<ExpenseCategory> parent;
    // A failed read is logged and leaves `parent` empty; the form then keeps the value it was
    // opened with.
    try {
        parent = co_await container->read(expensecategoryRepositoryProvider).getCategory(parentId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryForm] Reading the parent failed: ") + QString::fromUtf8(e.what()));
    }
    // The form may have been closed while the read was suspended; the QPointer is null in that
    // case.
    if (!grid || !parent)
        co_return;
    if (parent->parentId)
        pick->own = parent;
    // The choices are refilled before the value is set, so that a parent just added through `own`
    // is on offer when it is selected.
    if (pick->changed)
        pick->changed();
    // The value is replaced only if it is still the one the form opened with, so a parent picked
    // by the user during the read is kept. Opened with -7 and a parent whose id is now 42, the
    // field changes from -7 to 42.
    if (grid->value(QStringLiteral("parent_id")) == QJsonValue(double(parentId)))
        grid->setValue(QStringLiteral("parent_id"), double(parent->id));
}

// Builds the live parent choice around the shared `pick`. The standard listen function is captured
// by value inside the lambda that replaces it; calling live.listen from there instead would make
// the lambda call itself.
FormLiveChoices expenseParentChoices(std::shared_ptr<ExpenseParentPick> pick)
{
    // `pick` is read when the items are built, not when this lambda is made. A parent stored in
    // `own` later therefore appears at the next refill, ahead of the roots. The edited category is
    // skipped so that it cannot become its own parent.
    auto itemsOf = [pick](const QList<ExpenseCategory>& roots) {
        FormChoiceItems items;
        if (pick->own)
            items.emplace_back(QJsonValue(double(pick->own->id)), pick->own->name);
        for (const ExpenseCategory& c : roots)
            if (c.id != pick->self)
                items.emplace_back(QJsonValue(double(c.id)), c.name);
        return items;
    };
    FormLiveChoices live = liveChoices(parentExpenseCategoriesProvider, itemsOf, &S::expenseCategoryForm_error_loadingParents);
    // The grid starts following the parents once the record's values are in.
    live.listen = [listen = live.listen, pick](ProviderContainer& c, QObject* grid, std::function<void()> changed) {
        // A copy is kept here because the next line moves the original on to the standard
        // listener.
        pick->changed = changed;
        listen(c, grid, std::move(changed));
        // A new category, or one that is a root, has no parent to look up.
        if (!pick->parentId)
            return;
        // The task keeps a raw pointer to the container, which must outlive it. The form itself is
        // held through a QPointer and may go earlier.
        if (auto* form = qobject_cast<FormFieldGrid*>(grid))
            form->hold(keepExpenseParent(&c, form, *pick->parentId, pick));
    };
    return live;
}

// Makes a fresh `pick` per call, so two open forms never share parent state. An empty row means a
// new category: both ids stay empty and the choice offers the roots unfiltered.
std::vector<FormField> expenseCategoryFields(const std::optional<CategoryRow>& row)
{
    auto pick = std::make_shared<ExpenseParentPick>();
    if (row) {
        pick->self = row->category.id;
        pick->parentId = row->category.parentId;
    }
    using K = FormField::Kind;
    return {{.kind = K::text, .key = QStringLiteral("name"), .label = &S::expenseCategoryForm_nameLabel,
             .placeholder = &S::expenseCategoryForm_namePlaceholder, .required = &S::common_validation_required},
            {.kind = K::text, .key = QStringLiteral("code"), .label = &S::expenseCategoryForm_codeLabel,
             .placeholder = &S::expenseCategoryForm_codePlaceholder},
            {.kind = K::toggle, .key = QStringLiteral("add_as_sub"), .label = &S::expenseCategoryForm_addAsSubCategory},
            {.kind = K::parentChoice, .key = QStringLiteral("parent_id"), .label = &S::expenseCategoryForm_parentCategoryLabel,
             .placeholder = &S::expenseCategoryForm_selectParent,
             .shownWhen = [](const QJsonObject& v) { return v.value(QStringLiteral("add_as_sub")).toBool(); },
             .live = expenseParentChoices(pick)}};
}

// A failed download does not make the tree read throw, because the stored tree is returned
// instead. The failure has to be fetched separately and is turned into an exception here, or a
// refresh would look successful.
QCoro::Task<void> downloadExpenseCategories(ExpenseCategoryRepository* categories)
{
    co_await categories->getExpenseCategoriesTree();
    if (const std::optional<QString> failure = categories->takeDownloadFailure())
        throw AppException(*failure);
}

// `id` decides between update and create. The data is taken by value so that it lives in the
// coroutine's frame across the suspension; the repository is only pointed to and must outlive the
// task.
QCoro::Task<void> saveExpenseCategory(ExpenseCategoryRepository* categories, std::optional<qint64> id, QJsonObject data)
{
    if (id)
        co_await categories->updateExpenseCategory(*id, std::move(data));
    else
        co_await categories->createExpenseCategory(std::move(data));
}

} // namespace

CatalogueList<ExpenseCategoryRow> expenseCategoryList()
{
    // The callbacks capture the provider's address, not a repository, and read the repository from
    // the container they are called with.
    const Provider<ExpenseCategoryRepository>* r = &expensecategoryRepositoryProvider;
    return {
        .entity = QStringLiteral("ExpenseCategory"),
        .phrase = QStringLiteral("Expense Categories"),
        .view = {QStringLiteral("expense.add"), QStringLiteral("expense.edit")},
        .add = {QStringLiteral("expense.add")},
        .edit = {QStringLiteral("expense.edit")},
        .remove = {QStringLiteral("expense.delete")},
        .columns = {listColumn<CategoryRow>(QStringLiteral("name"), QStringLiteral("Category Name"), 380,
                                            [](const CategoryRow& r) { return r.displayName; }, QStringLiteral("name")),
                    listColumn<CategoryRow>(QStringLiteral("code"), QStringLiteral("Code"), 200,
                                            [](const CategoryRow& r) { return r.category.code.value_or(QString()); },
                                            QStringLiteral("code"))},
        .texts = {.title = &S::expenseCategoryList_title, .add = &S::expenseCategoryList_addCategoryButton},
        .formTexts = {.addTitle = &S::expenseCategoryForm_addTitle, .editTitle = &S::expenseCategoryForm_editTitle,
                      .added = &S::expenseCategoryForm_success_added, .edited = &S::expenseCategoryForm_success_updated,
                      .submit = &S::common_save},
        .values = [](const CategoryRow& row) {
            // The toggle is not stored with a category; it is derived from the parent. A category
            // under parent 5 opens with the toggle on and parent 5, a root with the toggle off and
            // a null parent.
            const ExpenseCategory& c = row.category;
            return QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("code"), c.code.value_or(QString())},
                               {QStringLiteral("add_as_sub"), c.parentId.has_value()},
                               {QStringLiteral("parent_id"), c.parentId ? QJsonValue(double(*c.parentId)) : QJsonValue()}};
        },
        .record = [](const QJsonObject& values, bool) { return expense_category_form::record(values); },
        .name = [](const CategoryRow& row) { return row.category.name; },
        .download = [r](ProviderContainer& c) { return downloadExpenseCategories(&c.read(*r)); },
        .destroy = [r](ProviderContainer& c, CategoryRow row) { return c.read(*r).deleteExpenseCategory(row.category.id); },
        .save = [r](ProviderContainer& c, std::optional<CategoryRow> row, QJsonObject data) {
            // No row means the form was adding, which reaches saveExpenseCategory as an empty id.
            return saveExpenseCategory(&c.read(*r), row ? std::optional<qint64>(row->category.id) : std::nullopt, std::move(data));
        },
        .fieldsFor = &expenseCategoryFields,
        .deleteTexts = [](const S& s, const CategoryRow& row, const QWidget* page) {
            const QString name = bidi::embed(row.category.name, page);
            MasterDataDeleteTexts t{s.expenseCategoryList_deleteConfirmTitle(), s.expenseCategoryList_deleteConfirmContent(name),
                                    s.expenseCategoryList_deletedSuccess(name), [](const QString& error) { return error; }};
            t.failureTitle = s.sync_label_failed();
            return t;
        },
        .source = catalogue::rowsThrough<CategoryRow>(expenseCategoriesTreeProvider,
                                                      [](const QList<ExpenseCategory>& tree) {
                                                          const QList<CategoryRow> rows = expense_category_list::rowsOf(tree);
                                                          return std::vector<CategoryRow>(rows.cbegin(), rows.cend());
                                                      }),
        .prefs = ListPrefsKeys{QStringLiteral("expense_categories"), QStringLiteral("expense_categories_hidden_cols")},
        // The stored tree is on show; a download that failed on the way says so.
        .shown = [r](QWidget* screen, ProviderContainer& c) {
            if (const std::optional<QString> failure = c.read(*r).takeDownloadFailure())
                AppUtils::showInfoBar(screen, S::of(screen).pos_refreshDataFailed(*failure), InfoBarSeverity::error,
                                      S::of(screen).common_error());
        }};
}

// Flattens two levels. Root "Travel" with sub-category "Fuel" gives the rows "Travel" and "Travel
// › Fuel"; the second row's category keeps the plain name "Fuel", which the edit form and the
// delete texts use. Anything nested deeper gets no row, and an empty tree gives an empty list.
QList<ExpenseCategoryRow> expense_category_list::rowsOf(const QList<ExpenseCategory>& tree)
{
    QList<ExpenseCategoryRow> rows;
    for (const ExpenseCategory& root : tree) {
        rows.append({root, root.name});
        for (const ExpenseCategory& sub : root.subCategories)
            rows.append({sub, root.name + QStringLiteral(" \u203A ") + sub.name});
    }
    return rows;
}

QJsonObject expense_category_form::record(const QJsonObject& values)
{
    const QJsonValue parent = values.value(QStringLiteral("parent_id"));
    // Both conditions are needed. The parent field is merely hidden when the toggle is off, so a
    // parent chosen earlier can still be among the values; with the toggle off and parent 5 left
    // over, null is sent. With the toggle on but no parent chosen, the result is null as well.
    const bool sub = values.value(QStringLiteral("add_as_sub")).toBool() && parent.isDouble();
    return QJsonObject{{QStringLiteral("name"), values.value(QStringLiteral("name")).toString().trimmed()},
                       {QStringLiteral("code"), values.value(QStringLiteral("code")).toString().trimmed()},
                       {QStringLiteral("parent_id"), sub ? parent : QJsonValue()}};
}

void registerExpenseCategories(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("expense_categories"),
                       [](ProviderContainer& c) { return new ExpenseCategoryListScreen(c, expenseCategoryList()); });
    // The screen key must equal the one passed to addScreen above, since it is what ties the pane
    // entry to the screen.
    features.addPaneEntry({PaneSection::expenses, 20, QStringLiteral("expense_categories"), &S::expenseCategoryList_paneTitle,
                           u'\uEA82', {.anyPermission = {"expense.add", "expense.edit"}}});
    // The same operation types as the product categories: the same texts.
    features.addOperationTexts({{QStringLiteral("createCategory"), &S::op_createCategory},
                                {QStringLiteral("updateCategory"), &S::op_updateCategory},
                                {QStringLiteral("deleteCategory"), &S::op_deleteCategory}});
}
