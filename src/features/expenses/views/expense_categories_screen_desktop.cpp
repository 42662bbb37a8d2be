/*
 * Shows the expense categories as a flat list with an add button and per-row edit and delete, each
 * gated by the user's rights. The tree lives in a provider, not in the screen: render() reads it,
 * flattens it with expenseCategoryRows() and shows the rows, or an error or loading state instead.
 * Changes go out through the form dialog or the repository, and after a success refreshList()
 * invalidates the providers and renders again. The constructor creates the add button before it
 * registers its listeners, since render() uses it.
 */
#include "features/expenses/views/expense_categories_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/widget_icons.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/views/expense_category_form_screen_desktop.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QPointer>
#include <QPushButton>

namespace {
constexpr char16_t kAddGlyph = 0xe145;
} // namespace

// Flattens two levels: a root "Travel" with a sub-category "Taxi" gives the rows "Travel" and
// "Travel › Taxi", in the tree's own order. Categories nested deeper get no row, and an empty tree
// gives an empty list.
QList<ExpenseCategoryRow> expenseCategoryRows(const QList<ExpenseCategory>& tree)
{
    QList<ExpenseCategoryRow> rows;
    for (const ExpenseCategory& root : tree) {
        rows.append({root, root.name});
        for (const ExpenseCategory& sub : root.subCategories)
            rows.append({sub, root.name + QStringLiteral(" \u203A ") + sub.name});
    }
    return rows;
}

ExpenseCategoriesScreenDesktop::ExpenseCategoriesScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<ExpenseCategoryRow>(QStringLiteral("Expense Categories"),
                                    {QStringLiteral("expense_categories"), QStringLiteral("expense_categories_hidden_cols")},
                                    parent),
      container_(container)
{
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] { showForm(); });
    setSearchDelay(0);
    setColumns({
        listColumn<ExpenseCategoryRow>(QStringLiteral("name"), QStringLiteral("Category Name"), 380,
                                       [](const ExpenseCategoryRow& r) { return r.displayName; }, QStringLiteral("name")),
        listColumn<ExpenseCategoryRow>(QStringLiteral("code"), QStringLiteral("Code"), 200,
                                       [](const ExpenseCategoryRow& r) { return r.category.code.value_or(QString()); },
                                       QStringLiteral("code")),
    });
    // The conditions call allowed() when they are asked instead of holding an answer from setup
    // time, so they follow a profile that loads or changes later.
    setRowActions(
        [this](const ExpenseCategoryRow&) {
            using Action = ListRowAction<ExpenseCategoryRow>;
            return std::vector<Action>{
                {QStringLiteral("Edit"), glyphs::kEdit, [this] { return allowed(QStringLiteral("expense.edit")); },
                 [this](const ExpenseCategoryRow& r) { showForm(r.category); }},
                {QStringLiteral("Delete"), glyphs::kDelete, [this] { return allowed(QStringLiteral("expense.delete")); },
                 [this](const ExpenseCategoryRow& r) { deleteCategory(r.category); }, true}};
        },
        190);
    // The right is checked here as well as in showForm(), so that a double tap without it does
    // nothing instead of logging a warning.
    setOnRowDoubleTap([this](const ExpenseCategoryRow& r) {
        if (allowed(QStringLiteral("expense.edit")))
            showForm(r.category);
    });
    // The whole tree is shown at once, so the request's content plays no part: a request for a
    // page just reloads everything.
    setPageRequester([this](ListRequest) -> QCoro::Task<void> {
        refreshList();
        co_return;
    });
    // Rights decide whether the add button shows, so a changed profile needs a render() as much as
    // a changed tree does.
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { render(); });
    container_.listen<FetchNotifier<QList<ExpenseCategory>>>(expenseCategoriesTreeProvider, this,
                                                             [this](FetchNotifier<QList<ExpenseCategory>>&) { render(); }, false);
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

QString ExpenseCategoriesScreenDesktop::titleText() const { return S::of(this).expenseCategories_manageTitle(); }

void ExpenseCategoriesScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTitle(QStringLiteral("Expense Categories"));
    add_->setText(s.expenseCategories_addCategoryButton());
    render();
}

// Without a loaded profile the answer is no, so the gated actions stay closed while the profile is
// loading or has failed.
bool ExpenseCategoriesScreenDesktop::allowed(const QString& permission) const
{
    const UserAuthProfile* profile = container_.read(userAuthProfileProvider).state().valueOrNull();
    return profile && user_auth_profile::allows(*profile, permission);
}

void ExpenseCategoriesScreenDesktop::render()
{
    add_->setVisible(allowed(QStringLiteral("expense.add")));
    const auto& tree = container_.read(expenseCategoriesTreeProvider).state();
    // The value is tested before the error: a state that holds a tree shows its rows even if it
    // carries an error too. An empty tree is still a value and gives an empty list, not the
    // loading state.
    if (const QList<ExpenseCategory>* list = tree.valueOrNull()) {
        const QList<ExpenseCategoryRow> rows = expenseCategoryRows(*list);
        showAllRows(std::vector<ExpenseCategoryRow>(rows.cbegin(), rows.cend()));
        // The stored tree is on show; a download that failed on the way says so.
        if (const std::optional<QString> failure = container_.read(expensecategoryRepositoryProvider).takeDownloadFailure())
            AppUtils::showInfoBar(this, S::of(this).pos_refreshDataFailed(*failure), InfoBarSeverity::error,
                                  S::of(this).common_error());
    } else if (tree.hasError()) {
        showState(AsyncValue<ListPage<ExpenseCategoryRow>>::error(tree.error()));
    } else {
        showState(AsyncValue<ListPage<ExpenseCategoryRow>>::loading());
    }
}

// Both providers are invalidated together because the form takes its parent choices from the
// second one; with the tree alone, a renamed or deleted root could stay on offer there.
void ExpenseCategoriesScreenDesktop::refreshList()
{
    container_.invalidate(expenseCategoriesTreeProvider);
    container_.invalidate(parentExpenseCategoriesProvider);
    render();
}

// No category means add, one means edit, and that decides the right to check, the form's mode and
// the success message. open() returns at once, so the outcome arrives through accepted; a
// cancelled form leaves the list as it is.
void ExpenseCategoriesScreenDesktop::showForm(std::optional<ExpenseCategory> category)
{
    const bool editing = category.has_value();
    if (!allowed(editing ? QStringLiteral("expense.edit") : QStringLiteral("expense.add"))) {
        logger().warning(QStringLiteral("[ExpenseCategories] The user may not change expense categories."));
        return;
    }
    auto* dialog = new ExpenseCategoryFormScreenDesktop(container_, std::move(category), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ExpenseCategoriesScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self, editing] {
        if (!self)
            return;
        self->refreshList();
        const S& s = S::of(self);
        AppUtils::showInfoBar(self, editing ? s.expenseCategories_updatedSuccess() : s.expenseCategories_addedSuccess(),
                              InfoBarSeverity::success, s.commonSuccess());
    });
    dialog->open();
}

// The category is taken by value because the coroutine outlives the call: the row it came from may
// be replaced while the confirmation or the deletion is pending.
QCoro::Task<void> ExpenseCategoriesScreenDesktop::deleteCategory(ExpenseCategory category)
{
    if (!allowed(QStringLiteral("expense.delete")))
        co_return;
    QPointer<ExpenseCategoriesScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool confirmed = co_await showConfirmDialog(this, s.expenseCategories_deleteConfirmTitle(),
                                                      s.expenseCategories_deleteConfirmContent(bidi::embed(category.name, this)),
                                                      s.common_delete(), true, s.common_cancel());
    if (!self || !confirmed)
        co_return;
    // The flag is kept apart from the failure text, so an exception with an empty message still
    // counts as a failure.
    QString failure;
    bool done = false;
    try {
        co_await container_.read(expensecategoryRepositoryProvider).deleteExpenseCategory(category.id);
        done = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[ExpenseCategories] Deleting category %1 failed: %2").arg(category.id).arg(failure));
    }
    if (!self)
        co_return;
    // The texts are looked up again, as the language may have changed during the waits.
    const S& now = S::of(this);
    if (!done) {
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error, now.sync_label_failed());
        co_return;
    }
    AppUtils::showInfoBar(this, now.expenseCategories_deletedSuccess(bidi::embed(category.name, this)), InfoBarSeverity::success,
                          now.commonSuccess());
    refreshList();
}

#include "moc_expense_categories_screen_desktop.cpp"
