// The discount rule record that travels with each product variation.

#include "core/json/json_readers.h"
#include "features/discounts/models/discount.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object, so a slip in a sample shows up as missing keys.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(DiscountJson, AnIdAloneReadsAndWritesThirteenKeys)
{
    const Discount d = Discount::fromJson(obj(R"({"id": 3})"));
    EXPECT_EQ(d.id, 3);
    EXPECT_FALSE(d.isActive);
    EXPECT_FALSE(d.applicableInCustomerGroup);
    const QJsonObject written = d.toJson();
    EXPECT_EQ(written.size(), 13);
    int nullOrFalse = 0;
    // Thirteen keys less the id leave twelve, each null or false: a field without a value is
    // written as null and not left out.
    for (auto it = written.begin(); it != written.end(); ++it)
        nullOrFalse += (it.value().isNull() || it.value() == QJsonValue(false)) ? 1 : 0;
    EXPECT_EQ(nullOrFalse, 12);
    EXPECT_EQ(Discount::fromJson(written), d);
}

TEST(DiscountJson, TextsStayAsSentAndWrongKindsFail)
{
    const Discount d = Discount::fromJson(obj(R"({"id": 4, "discountAmount": "10.0000", "isActive": true, "spg": "2"})"));
    // The amount is held as text, so its trailing zeros survive; as a number it would come back as
    // 10.
    EXPECT_EQ(d.toJson().value(QStringLiteral("discountAmount")).toString(), QStringLiteral("10.0000"));
    Discount other = d;
    EXPECT_EQ(qHash(other), qHash(d));
    other.priority = 1;
    EXPECT_NE(other, d);
    // One fault in each sample: no id, a number as name, a number as amount, and 1 in place of
    // true. Nothing is converted silently.
    for (const char* bad : {R"({"name": "no id"})", R"({"id": 1, "name": 5})", R"({"id": 1, "discountAmount": 10})",
                            R"({"id": 1, "isActive": 1})"})
        EXPECT_THROW(Discount::fromJson(obj(bad)), JsonReadError) << bad;
}

TEST(DiscountEnums, TextForms)
{
    EXPECT_EQ(toString(DiscountType::percentage), QStringLiteral("DiscountType.percentage"));
    EXPECT_EQ(discountTypeName(DiscountType::fixed), QStringLiteral("fixed"));
    EXPECT_EQ(discountTypeFromName(QStringLiteral("percentage")), DiscountType::percentage);
    // Names are matched with their case, and an unknown one gives no value instead of a default.
    EXPECT_FALSE(discountTypeFromName(QStringLiteral("Fixed")).has_value());
    EXPECT_EQ(toString(DiscountAppliesTo::specificVariations), QStringLiteral("DiscountAppliesTo.specificVariations"));
}

} // namespace
