#pragma once

#include "features/categories/models/category.h"
#include "core/catalogue/views/master_data_list_screen.h"

// A category as the list shows it: every level of the tree, in the tree's
// order, indented by its depth.
struct CategoryListRow {
    Category category;
    int depth = 0;
};

// "Manage Categories (Products)": the product categories of the local table
// with their sub-categories at every depth.
class CategoryListScreenDesktop : public MasterDataListScreen<CategoryListRow>
{
    Q_OBJECT
public:
    explicit CategoryListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // Each category followed by its descendants, depth first.
    static std::vector<CategoryListRow> rowsOf(const QList<Category>& tree);
    // "-- " once per level below the top, then the name. Right to left, the
    // marks keep the dashes at the start (the right) of any name.
    static QString nameText(const CategoryListRow& row, Qt::LayoutDirection direction = Qt::LeftToRight);

protected:
    QString titleText() const override;
    QString addText() const override;
    AsyncValue<std::vector<CategoryListRow>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(CategoryListRow row) override;
    QDialog* makeForm(std::optional<CategoryListRow> row) override;
    MasterDataDeleteTexts deleteTexts(const CategoryListRow& row) const override;
    // Deleting a category does not take its sub-categories along: the server
    // refuses it while it has any, so it is not offered until they are gone.
    std::optional<QString> deleteRefusal(const CategoryListRow& row) const override;
};
