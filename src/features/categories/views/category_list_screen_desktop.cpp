#include "features/categories/views/category_list_screen_desktop.h"

#include "core/widgets/bidi_text.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/views/category_form_screen_desktop.h"
#include "generated/l10n/s.h"

namespace {

void appendRows(const Category& category, int depth, std::vector<CategoryListRow>& out)
{
    out.push_back({category, depth});
    for (const Category& child : category.subCategories)
        appendRows(child, depth + 1, out);
}

} // namespace

CategoryListScreenDesktop::CategoryListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<CategoryListRow>(container, QStringLiteral("Categories"),
                                            {{QStringLiteral("category.view"), QStringLiteral("category.create")},
                                             QStringLiteral("category.create"), QStringLiteral("category.update"),
                                             QStringLiteral("category.delete")},
                                            parent)
{
    using Row = CategoryListRow;
    setColumns({listColumn<Row>(QStringLiteral("name"), QStringLiteral("Category"), 320,
                                [this](const Row& r) { return nameText(r, layoutDirection()); }),
                listColumn<Row>(QStringLiteral("short_code"), QStringLiteral("Category Code"), 160,
                                [](const Row& r) { return r.category.shortCode.value_or(QString()); }),
                listColumn<Row>(QStringLiteral("description"), QStringLiteral("Description"), 320,
                                [](const Row& r) { return r.category.description.value_or(QString()); })});
    begin(productCategoryListProvider);
}

std::vector<CategoryListRow> CategoryListScreenDesktop::rowsOf(const QList<Category>& tree)
{
    std::vector<CategoryListRow> out;
    out.reserve(size_t(tree.size()));
    for (const Category& top : tree)
        appendRows(top, 0, out);
    return out;
}

QString CategoryListScreenDesktop::nameText(const CategoryListRow& row, Qt::LayoutDirection direction)
{
    const QString dashes = QStringLiteral("-- ").repeated(row.depth);
    const QString name = row.category.name.value_or(QString());
    if (direction != Qt::RightToLeft || row.depth == 0)
        return dashes + name;
    // A Latin name would otherwise make the cell left to right, the dashes
    // ending up after the name.
    return QChar(bidi::kRightToLeftMark) + dashes + bidi::isolate(name);
}

QString CategoryListScreenDesktop::titleText() const { return S::of(this).categoryList_title_products(); }

QString CategoryListScreenDesktop::addText() const { return S::of(this).categoryForm_addButton(); }

AsyncValue<std::vector<CategoryListRow>> CategoryListScreenDesktop::rowsState() const
{
    return master_data::rowsFrom<CategoryListRow>(container_.read(productCategoryListProvider).state(), &rowsOf);
}

void CategoryListScreenDesktop::reloadRows()
{
    container_.invalidate(taxonomyListProvider(QStringLiteral("product")));
    container_.invalidate(productCategoryListProvider);
    container_.invalidate(flatProductCategoryListProvider);
}

QCoro::Task<void> CategoryListScreenDesktop::downloadRows()
{
    co_await container_.read(categoryRepositoryProvider).syncAndCache();
}

QCoro::Task<void> CategoryListScreenDesktop::removeRow(CategoryListRow row)
{
    co_await container_.read(categoryRepositoryProvider).removeCategory(row.category);
}

QDialog* CategoryListScreenDesktop::makeForm(std::optional<CategoryListRow> row)
{
    std::optional<Category> category;
    if (row)
        category = row->category;
    return new CategoryFormScreenDesktop(container_, category, QStringLiteral("product"), this);
}

MasterDataDeleteTexts CategoryListScreenDesktop::deleteTexts(const CategoryListRow& row) const
{
    const S& s = S::of(this);
    const QString name = row.category.name.value_or(QString());
    const QString shown = bidi::embed(name.isEmpty() ? QStringLiteral("...") : name, this);
    return {s.common_confirmDeletion(), s.categoryList_deleteConfirmation(shown, QString()),
            s.categoryList_deleteSuccess(bidi::embed(name, this)),
            [&s](const QString& error) { return s.categoryList_deleteErrorMessage(error); }, s.categoryList_deleteErrorTitle()};
}

std::optional<QString> CategoryListScreenDesktop::deleteRefusal(const CategoryListRow& row) const
{
    if (row.category.subCategories.isEmpty())
        return std::nullopt;
    const QString name = row.category.name.value_or(QStringLiteral("..."));
    return S::of(this).categoryList_deleteHasSubCategories(bidi::embed(name, this));
}

#include "moc_category_list_screen_desktop.cpp"
