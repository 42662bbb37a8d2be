/*
 * Turns discount rules and their variations from JSON into records and back, and gives rules and
 * list filters their comparison, text and hash. Reading goes field by field, through nested
 * records down to the list of variations, and stops at the first field that cannot be read, so no
 * half-filled rule comes back. Writing mirrors it and leaves unset optional fields of a rule out.
 * A field added to a rule has to be added to the reading, the writing and the equality, since each
 * lists the fields by hand.
 */
#include "features/discount_rules/models/discount_products.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"

#include <QHashFunctions>
#include <QJsonArray>

using namespace jsonfields;

namespace {

// Keeps the milliseconds, which plain Qt::ISODate would drop. A UTC time ends in "Z"; a local one
// is written without an offset.
QString isoText(const QDateTime& d) { return d.toString(Qt::ISODateWithMs); }

// A record that is not there gives an empty optional, but one that is there has to be readable: an
// error thrown by T::fromJson passes through and fails the whole rule.
template <class T>
std::optional<T> optionalRecord(const QJsonObject& o, const QString& key)
{
    if (const std::optional<QJsonObject> inner = optionalObject(o, key))
        return T::fromJson(*inner);
    return std::nullopt;
}

} // namespace

SimpleProductVariation SimpleProductVariation::fromJson(const QJsonObject& o)
{
    SimpleProductVariation v;
    v.id = requiredInt(o, QStringLiteral("id"));
    v.sku = optionalString(o, QStringLiteral("sku"));
    v.displayName = optionalString(o, QStringLiteral("displayName"));
    return v;
}

QJsonObject SimpleProductVariation::toJson() const
{
    // Unlike a rule's optional fields, an unset sku or displayName still gets its key here,
    // through orNull.
    return {{QStringLiteral("id"), id}, {QStringLiteral("sku"), orNull(sku)}, {QStringLiteral("displayName"), orNull(displayName)}};
}

DiscountProducts DiscountProducts::fromJson(const QJsonObject& o)
{
    DiscountProducts d;
    d.id = optionalInt(o, QStringLiteral("id"));
    d.name = requiredString(o, QStringLiteral("name"));
    d.locationId = requiredInt(o, QStringLiteral("locationId"));
    d.location = optionalRecord<BusinessLocation>(o, QStringLiteral("location"));
    d.brandId = optionalInt(o, QStringLiteral("brandId"));
    d.brand = optionalRecord<Brand>(o, QStringLiteral("brand"));
    d.categoryId = optionalInt(o, QStringLiteral("categoryId"));
    d.category = optionalRecord<Category>(o, QStringLiteral("category"));
    d.priority = optionalInt(o, QStringLiteral("priority"));
    const QString type = requiredString(o, QStringLiteral("discountType"));
    const std::optional<DiscountType> parsed = discountTypeFromName(type);
    // A missing type has already failed in requiredString; this catches a string that names no
    // known type and puts the received text into the error.
    if (!parsed)
        throw JsonReadError(QStringLiteral("discountType"),
                            QStringLiteral("expected \"fixed\" or \"percentage\", got \"%1\"").arg(type));
    d.discountType = *parsed;
    d.discountAmount = requiredDouble(o, QStringLiteral("discountAmount"));
    d.discountDisplay = optionalString(o, QStringLiteral("discountDisplay"));
    d.startsAt = optionalDate(o, QStringLiteral("startsAt"));
    d.startsAtFormatted = optionalString(o, QStringLiteral("startsAtFormatted"));
    d.endsAt = optionalDate(o, QStringLiteral("endsAt"));
    d.endsAtFormatted = optionalString(o, QStringLiteral("endsAtFormatted"));
    d.isActive = requiredBool(o, QStringLiteral("isActive"));
    d.sellingPriceGroupId = optionalInt(o, QStringLiteral("sellingPriceGroupId"));
    d.sellingPriceGroup = optionalRecord<SellingPriceGroupMinimal>(o, QStringLiteral("sellingPriceGroup"));
    d.applicableInCustomerGroup = optionalBool(o, QStringLiteral("applicableInCustomerGroup"));
    const QJsonValue variations = o.value(QStringLiteral("appliesToVariations"));
    // An absent value leaves the optional unset, while [] gives a set but empty list. The two stay
    // different in operator== and in toJson.
    if (!isAbsent(variations)) {
        if (!variations.isArray())
            fail(QStringLiteral("appliesToVariations"), QStringLiteral("a list"), variations);
        QList<SimpleProductVariation> list;
        for (const QJsonValue& v : variations.toArray()) {
            // One element that is not an object fails the whole read; it is not skipped, so the
            // list never comes out shorter than what was sent.
            if (!v.isObject())
                fail(QStringLiteral("appliesToVariations"), QStringLiteral("a list of maps"), v);
            list.append(SimpleProductVariation::fromJson(v.toObject()));
        }
        d.appliesToVariations = list;
    }
    d.createdAt = optionalDate(o, QStringLiteral("createdAt"));
    d.updatedAt = optionalDate(o, QStringLiteral("updatedAt"));
    return d;
}

QJsonObject DiscountProducts::toJson() const
{
    QJsonObject o;
    putIfSet(o, QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("locationId"), locationId);
    // An id and the record beside it are written independently: a rule with locationId 3 and no
    // location gives only "locationId".
    if (location)
        o.insert(QStringLiteral("location"), location->toJson());
    putIfSet(o, QStringLiteral("brandId"), brandId);
    if (brand)
        o.insert(QStringLiteral("brand"), brand->toJson());
    putIfSet(o, QStringLiteral("categoryId"), categoryId);
    if (category)
        o.insert(QStringLiteral("category"), category->toJson());
    putIfSet(o, QStringLiteral("priority"), priority);
    o.insert(QStringLiteral("discountType"), discountTypeName(discountType));
    o.insert(QStringLiteral("discountAmount"), discountAmount);
    putIfSet(o, QStringLiteral("discountDisplay"), discountDisplay);
    // Dates are tested by hand because they have to pass through isoText before they are inserted.
    if (startsAt)
        o.insert(QStringLiteral("startsAt"), isoText(*startsAt));
    putIfSet(o, QStringLiteral("startsAtFormatted"), startsAtFormatted);
    if (endsAt)
        o.insert(QStringLiteral("endsAt"), isoText(*endsAt));
    putIfSet(o, QStringLiteral("endsAtFormatted"), endsAtFormatted);
    o.insert(QStringLiteral("isActive"), isActive);
    putIfSet(o, QStringLiteral("sellingPriceGroupId"), sellingPriceGroupId);
    if (sellingPriceGroup)
        o.insert(QStringLiteral("sellingPriceGroup"), sellingPriceGroup->toJson());
    putIfSet(o, QStringLiteral("applicableInCustomerGroup"), applicableInCustomerGroup);
    // Tests whether the list is set, not whether it has elements: a set but empty list is written
    // as [], an unset one leaves the key out.
    if (appliesToVariations) {
        QJsonArray list;
        for (const SimpleProductVariation& v : *appliesToVariations)
            list.append(v.toJson());
        o.insert(QStringLiteral("appliesToVariations"), list);
    }
    if (createdAt)
        o.insert(QStringLiteral("createdAt"), isoText(*createdAt));
    if (updatedAt)
        o.insert(QStringLiteral("updatedAt"), isoText(*updatedAt));
    return o;
}

bool samePriceGroup(const std::optional<SellingPriceGroupMinimal>& a, const std::optional<SellingPriceGroupMinimal>& b)
{
    // Two unset groups are equal, and a set one never equals an unset one. Past this line both
    // hold a value, so they can be dereferenced.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->id == b->id && a->name == b->name;
}

bool DiscountProducts::operator==(const DiscountProducts& o) const
{
    // std::tie compares by reference, without copying the records. Both lists must name the same
    // fields in the same order, and a field missing from both would let two different rules pass
    // as equal. The selling price group stays out of them and is compared by samePriceGroup. Dates
    // compare as moments, so the same instant in two time zones is equal.
    return std::tie(id, name, locationId, location, brandId, brand, categoryId, category, priority, discountType,
                    discountAmount, discountDisplay, startsAt, startsAtFormatted, endsAt, endsAtFormatted, isActive,
                    sellingPriceGroupId, applicableInCustomerGroup, appliesToVariations, createdAt, updatedAt)
               == std::tie(o.id, o.name, o.locationId, o.location, o.brandId, o.brand, o.categoryId, o.category,
                           o.priority, o.discountType, o.discountAmount, o.discountDisplay, o.startsAt,
                           o.startsAtFormatted, o.endsAt, o.endsAtFormatted, o.isActive, o.sellingPriceGroupId,
                           o.applicableInCustomerGroup, o.appliesToVariations, o.createdAt, o.updatedAt)
           && samePriceGroup(sellingPriceGroup, o.sellingPriceGroup);
}

QString DiscountFilter::toString() const
{
    // The one arg() call fills all five places in a single pass, so a search term that itself
    // contains "%2" is shown as typed; chained calls would replace it with the next value.
    return QStringLiteral("DiscountFilter(searchTerm: %1, locationId: %2, brandId: %3, categoryId: %4, isActive: %5)")
        .arg(text(searchTerm), text(locationId), text(brandId), text(categoryId),
             isActive ? text(*isActive) : QStringLiteral("null"));
}

size_t qHash(const DiscountFilter& f, size_t seed)
{
    // Each field goes in with its has_value() flag, so an unset locationId (0, false) and a
    // locationId of 0 (0, true) feed the hash differently, as operator== tells them apart too.
    // Equal filters give equal hashes for the same seed.
    return qHashMulti(seed, f.searchTerm.value_or(QString()), f.searchTerm.has_value(), f.locationId.value_or(0),
                      f.locationId.has_value(), f.brandId.value_or(0), f.brandId.has_value(), f.categoryId.value_or(0),
                      f.categoryId.has_value(), f.isActive.value_or(false), f.isActive.has_value());
}
