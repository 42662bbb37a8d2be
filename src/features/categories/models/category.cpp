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

Category Category::fromJson(const QJsonObject& o)
{
    Category c;
    c.localId = optionalInt(o, QStringLiteral("localId"));
    c.id = requiredInt(o, QStringLiteral("id"));
    c.name = optionalString(o, QStringLiteral("name"));
    c.businessId = optionalInt(o, QStringLiteral("businessId"));
    c.shortCode = optionalString(o, QStringLiteral("shortCode"));
    c.parentId = optionalInt(o, QStringLiteral("parentId"));
    c.createdBy = optionalInt(o, QStringLiteral("createdBy"));
    c.categoryType = optionalString(o, QStringLiteral("categoryType"));
    c.description = optionalString(o, QStringLiteral("description"));
    c.slug = optionalString(o, QStringLiteral("slug"));
    c.woocommerceCatId = optionalInt(o, QStringLiteral("woocommerceCatId"));
    const QJsonValue subs = o.value(QStringLiteral("subCategories"));
    if (!isAbsent(subs)) {
        if (!subs.isArray())
            fail(QStringLiteral("subCategories"), QStringLiteral("List"), subs);
        for (const QJsonValue& e : subs.toArray()) {
            if (!e.isObject())
                fail(QStringLiteral("subCategories"), QStringLiteral("Map"), e);
            c.subCategories.append(fromJson(e.toObject()));
        }
    }
    c.deletedAt = optionalDate(o, QStringLiteral("deletedAt"));
    c.createdAt = optionalDate(o, QStringLiteral("createdAt"));
    c.updatedAt = optionalDate(o, QStringLiteral("updatedAt"));
    c.needsSync = boolOr(o, QStringLiteral("needsSync"), false);
    c.isDeletedLocally = boolOr(o, QStringLiteral("isDeletedLocally"), false);
    return c;
}

QJsonObject Category::toJson() const
{
    QJsonArray subs;
    for (const Category& sub : subCategories)
        subs.append(sub.toJson());
    return {{QStringLiteral("localId"), orNull(localId)},
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), orNull(name)},
            {QStringLiteral("businessId"), orNull(businessId)},
            {QStringLiteral("shortCode"), orNull(shortCode)},
            {QStringLiteral("parentId"), orNull(parentId)},
            {QStringLiteral("createdBy"), orNull(createdBy)},
            {QStringLiteral("categoryType"), orNull(categoryType)},
            {QStringLiteral("description"), orNull(description)},
            {QStringLiteral("slug"), orNull(slug)},
            {QStringLiteral("woocommerceCatId"), orNull(woocommerceCatId)},
            {QStringLiteral("subCategories"), subs},
            {QStringLiteral("deletedAt"), orNull(deletedAt)},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString Category::toString() const
{
    QStringList subs;
    for (const Category& sub : subCategories)
        subs.append(sub.toString());
    return QStringLiteral("Category(localId: %1, id: %2, name: %3, businessId: %4, shortCode: %5, parentId: %6, "
                          "createdBy: %7, categoryType: %8, description: %9, ")
               .arg(text(localId), QString::number(id), text(name), text(businessId), text(shortCode), text(parentId),
                    text(createdBy), text(categoryType), text(description))
           + QStringLiteral("slug: %1, woocommerceCatId: %2, subCategories: [%3], deletedAt: %4, createdAt: %5, "
                            "updatedAt: %6, needsSync: %7, isDeletedLocally: %8)")
                 .arg(text(slug), text(woocommerceCatId), subs.join(QStringLiteral(", ")), text(deletedAt),
                      text(createdAt), text(updatedAt), text(needsSync), text(isDeletedLocally));
}

bool Category::operator==(const Category& o) const
{
    return localId == o.localId && id == o.id && name == o.name && businessId == o.businessId
           && shortCode == o.shortCode && parentId == o.parentId && createdBy == o.createdBy
           && categoryType == o.categoryType && description == o.description && slug == o.slug
           && woocommerceCatId == o.woocommerceCatId && subCategories == o.subCategories && deletedAt == o.deletedAt
           && createdAt == o.createdAt && updatedAt == o.updatedAt && needsSync == o.needsSync
           && isDeletedLocally == o.isDeletedLocally;
}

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
