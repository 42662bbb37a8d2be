#pragma once

#include "core/forms/form_submission.h"
#include "features/categories/models/category.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class CategoryRepository;

// What the category form holds while it is open.
struct CategoryFormValues {
    QString name;
    QString shortCode;
    QString description;
    bool addAsSubCategory = false;
    std::optional<Category> parent;
};

// The category form below its view: how it opens, which parents it offers,
// the record it sends and its submission through the offline-first
// repository (the same online and offline).
class CategoryForm : public FormSubmission
{
public:
    enum class FieldError { nameRequired };

    CategoryForm(CategoryRepository& repository, std::optional<Category> category, QObject* parent = nullptr);

    const std::optional<Category>& category() const { return category_; }
    bool editing() const { return category_.has_value(); }

    // The texts of the category (empty for a new one or a missing value); the
    // sub-category box is ticked only for a parent id other than 0. No parent
    // is chosen yet: see initialParent.
    static CategoryFormValues initialValues(const std::optional<Category>& category);
    // When editing a sub-category, the category of `flat` that is its parent
    // (matched by server id, or by the negated local id of a parent not yet
    // sent); none when it is not listed.
    static std::optional<Category> initialParent(const QList<Category>& flat, const std::optional<Category>& category);
    // The parents `flat` offers: every category for a new one; when editing,
    // neither the category nor any of its sub-categories at any depth.
    static QList<Category> parentCandidates(const QList<Category>& flat, const std::optional<Category>& category);
    // "Name (CODE)", or the name and one blank without a short code.
    static QString parentItemText(const Category& category);

    static std::optional<FieldError> nameError(const QString& name);
    // "name", "category_type", "short_code", "description", "add_as_sub_cat"
    // and, for a sub-category, "parent_id". A parent not yet sent is named by
    // its negated local id, so that the sync sends the child once the parent
    // has its server id instead of making it a top-level category.
    static QJsonObject dataMap(const CategoryFormValues& values);

    // Field errors refuse with invalidFields, a ticked box without a parent
    // with incomplete; then the create or the update of the repository.
    QCoro::Task<FormSubmitResult> submit(CategoryFormValues values);

private:
    CategoryRepository& repository_;
    std::optional<Category> category_;
};
