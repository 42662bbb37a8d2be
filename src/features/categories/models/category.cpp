#include "features/categories/models/category.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>
#include <QJsonArray>

using namespace jsonfields;

namespace {

void appendDescendants(const Category& category, QList<Category>& out)
{
    for (const Category& sub : category.subCategories) {
        out.append(sub);
        appendDescendants(sub, out);
    }
}

} // namespace

void readJsonField(const QJsonObject& o, const QString& key, QList<Category>& subs)
{
    subs.clear();
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return;
    if (!v.isArray())
        fail(key, QStringLiteral("List"), v);
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject())
            fail(key, QStringLiteral("Map"), e);
        subs.append(Category::fromJson(e.toObject()));
    }
}

QJsonValue jsonFieldValue(const QList<Category>& subs)
{
    QJsonArray out;
    for (const Category& sub : subs)
        out.append(sub.toJson());
    return out;
}

ENTITY_MODEL_JSON(Category, CATEGORY_FIELDS, entity_fields::JsonWrite::allKeys)

// Every member, the sub-categories in order and the dates by instant.
bool Category::operator==(const Category&) const = default;

size_t qHash(const Category& c, size_t seed)
{
    // Dates by instant, as their equality compares them; sub-categories in order.
    const auto ms = [](const std::optional<QDateTime>& d) { return d ? d->toMSecsSinceEpoch() : -1; };
    size_t h = qHashMulti(seed, text(c.localId), c.id, text(c.name), text(c.businessId), text(c.shortCode),
                          text(c.parentId), text(c.createdBy), text(c.categoryType), text(c.description), text(c.slug),
                          text(c.woocommerceCatId), ms(c.deletedAt), ms(c.createdAt), ms(c.updatedAt), c.needsSync,
                          c.isDeletedLocally);
    for (const Category& sub : c.subCategories)
        h = qHashMulti(h, qHash(sub, 0));
    return qHashMulti(h, c.subCategories.size());
}

namespace CategoryExtensions {

QList<Category> allSubCategoriesRecursive(const Category& category)
{
    QList<Category> out;
    appendDescendants(category, out);
    return out;
}

QList<Category> selfAndAllSubCategoriesFlattened(const Category& category)
{
    QList<Category> out{category};
    appendDescendants(category, out);
    return out;
}

} // namespace CategoryExtensions
