#include "features/categories/providers/category_form.h"

#include "core/logging/logger.h"
#include "features/categories/repositories/category_repository.h"

#include <QJsonDocument>
#include <QSet>

namespace {

// A category of the lists: its server id, or its negated local id while it has none.
qint64 categoryKey(const Category& c) { return c.id != 0 ? qint64(c.id) : -qint64(c.localId.value_or(0)); }

QJsonValue textOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue() : QJsonValue(trimmed);
}

} // namespace

CategoryForm::CategoryForm(CategoryRepository& repository, std::optional<Category> category, QObject* parent)
    : FormSubmission(parent), repository_(repository), category_(std::move(category))
{
}

CategoryFormValues CategoryForm::initialValues(const std::optional<Category>& category)
{
    CategoryFormValues v;
    if (!category)
        return v;
    v.name = category->name.value_or(QString());
    v.shortCode = category->shortCode.value_or(QString());
    v.description = category->description.value_or(QString());
    v.addAsSubCategory = category->parentId && *category->parentId != 0;
    return v;
}

std::optional<Category> CategoryForm::initialParent(const QList<Category>& flat, const std::optional<Category>& category)
{
    if (!category || !category->parentId || *category->parentId == 0)
        return std::nullopt;
    for (const Category& c : flat)
        if (categoryKey(c) == *category->parentId)
            return c;
    logger().warning(QStringLiteral("Could not auto-select initial parent with ID: %1").arg(*category->parentId));
    return std::nullopt;
}

QList<Category> CategoryForm::parentCandidates(const QList<Category>& flat, const std::optional<Category>& category)
{
    if (!category)
        return flat;
    // The edited category as the list has it, with its sub-categories.
    Category self = *category;
    for (const Category& c : flat) {
        if ((category->id != 0 && c.id == category->id) || (category->localId && c.localId == category->localId)) {
            self = c;
            break;
        }
    }
    QSet<qint64> excluded;
    for (const Category& c : CategoryExtensions::selfAndAllSubCategoriesFlattened(self))
        excluded.insert(categoryKey(c));
    QList<Category> out;
    for (const Category& c : flat) {
        if (excluded.contains(categoryKey(c)) || (category->localId && c.localId == category->localId))
            continue;
        out.append(c);
    }
    return out;
}

QString CategoryForm::parentItemText(const Category& category)
{
    const QString code = category.shortCode.value_or(QString());
    return category.name.value_or(QString()) + QLatin1Char(' ')
           + (code.isEmpty() ? QString() : QStringLiteral("(%1)").arg(code));
}

std::optional<CategoryForm::FieldError> CategoryForm::nameError(const QString& name)
{
    if (name.trimmed().isEmpty())
        return FieldError::nameRequired;
    return std::nullopt;
}

QJsonObject CategoryForm::dataMap(const CategoryFormValues& values)
{
    QJsonObject data{{QStringLiteral("name"), values.name.trimmed()},
                     {QStringLiteral("category_type"), QStringLiteral("product")},
                     {QStringLiteral("short_code"), textOrNull(values.shortCode)},
                     {QStringLiteral("description"), textOrNull(values.description)},
                     {QStringLiteral("add_as_sub_cat"), values.addAsSubCategory}};
    if (values.addAsSubCategory && values.parent) {
        const qint64 parent = categoryKey(*values.parent);
        if (parent != 0)
            data.insert(QStringLiteral("parent_id"), parent);
    }
    return data;
}

QCoro::Task<FormSubmitResult> CategoryForm::submit(CategoryFormValues values)
{
    std::function<std::optional<FormError>()> refusal = [values]() -> std::optional<FormError> {
        if (nameError(values.name))
            return FormError{FormError::Kind::invalidFields, {}};
        if (values.addAsSubCategory && !values.parent)
            return FormError{FormError::Kind::incomplete, {}};
        return std::nullopt;
    };
    CategoryRepository* repository = &repository_;
    const std::optional<Category> category = category_;
    std::function<QCoro::Task<void>()> save = [repository, category, values]() -> QCoro::Task<void> {
        const QJsonObject data = dataMap(values);
        logger().info(QStringLiteral("Submitting Category Form Data: ")
                      + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        if (category)
            co_await repository->update(*category, data);
        else
            co_await repository->create(data);
    };
    // Named before the wait: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<FormSubmitResult> running =
        run(std::move(refusal), std::move(save), QStringLiteral("Error submitting category form: "));
    co_return co_await std::move(running);
}
