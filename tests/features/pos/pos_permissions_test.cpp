// The cashier's point-of-sale rights and the weighing-scale setting reader.

#include "features/pos/models/pos_permissions.h"
#include "features/pos/models/weighing_scale_setting.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Rights of a user whose one role is Cashier. Both arguments default to empty, so user({}) is the
// unrestricted baseline that the restricted users below are compared with.
PosPermissions user(QStringList permissions, QJsonObject settings = {})
{
    return PosPermissions::fromProfile({QStringLiteral("Cashier")}, permissions, settings);
}
PosPermissions admin(QStringList permissions = {}, QJsonObject settings = {})
{
    return PosPermissions::fromProfile({QStringLiteral("Admin")}, permissions, settings);
}

TEST(PosPermissions, AdminsHoldGrantsAndIgnoreRestrictionsButNotSettings)
{
    // disable_draft is given both as a permission and as a setting, disable_card as a permission
    // alone. As showCard stays true, the loss of showDraft has to come from the setting.
    const PosPermissions a = admin({QStringLiteral("disable_card"), QStringLiteral("disable_draft")},
                                   {{QStringLiteral("disable_draft"), QStringLiteral("1")}});
    EXPECT_TRUE(a.showCard());
    EXPECT_FALSE(a.showDraft());
    EXPECT_TRUE(a.canViewPurchasePrice() && a.canEditPrice() && a.canAddCustomer() && a.canUseDefaultPrice());
    // No selling_price_group.9 was passed in; the role alone opens the group.
    EXPECT_TRUE(a.canUsePriceGroup(9));
    // The role name is matched by case: "admin" in lower case is an ordinary role without extra
    // rights.
    EXPECT_FALSE(PosPermissions::fromProfile({QStringLiteral("admin")}, {}, {}).canViewPurchasePrice());
}

TEST(PosPermissions, EachRestrictionAndSettingTakesItsFeatureAway)
{
    // A null permission or setting means that the feature has no switch of that kind, and the loop
    // skips that half. The member pointer lets one loop call a different getter per row.
    struct Case {
        const char* permission;
        const char* setting;
        bool (PosPermissions::*getter)() const;
    } cases[] = {
        {"disable_express_checkout", "disable_express_checkout", &PosPermissions::showCash},
        {"disable_pay_checkout", "disable_pay_checkout", &PosPermissions::showMultiplePay},
        {"disable_card", nullptr, &PosPermissions::showCard},
        {"disable_credit_sale", nullptr, &PosPermissions::showCredit},
        {"disable_suspend_sale", "disable_suspend", &PosPermissions::showSuspend},
        {"disable_quotation", nullptr, &PosPermissions::showQuotation},
        {"disable_draft", "disable_draft", &PosPermissions::showDraft},
        {"disable_discount", "disable_discount", &PosPermissions::canEditOrderDiscount},
        {nullptr, "disable_order_tax", &PosPermissions::canEditOrderTax},
    };
    for (const Case& c : cases) {
        // Checked first, because a getter stuck at false would satisfy the EXPECT_FALSE checks
        // below.
        EXPECT_TRUE((user({}).*c.getter)());
        if (c.permission) {
            EXPECT_FALSE((user({QString::fromLatin1(c.permission)}).*c.getter)()) << c.permission;
        }
        if (c.setting) {
            for (const QJsonValue& on : {QJsonValue(1), QJsonValue(1.0), QJsonValue(QStringLiteral("1")), QJsonValue(true)})
                EXPECT_FALSE((user({}, {{QString::fromLatin1(c.setting), on}}).*c.getter)()) << c.setting;
            // The texts "true" and "yes" do not switch a setting on, although the JSON value true
            // does.
            for (const QJsonValue& off : {QJsonValue(QStringLiteral("true")), QJsonValue(QStringLiteral("yes")),
                                          QJsonValue(0), QJsonValue(false)})
                EXPECT_TRUE((user({}, {{QString::fromLatin1(c.setting), off}}).*c.getter)()) << c.setting;
        }
    }
    // Held as a permission, disable_order_tax takes nothing away.
    EXPECT_TRUE(user({QStringLiteral("disable_order_tax")}).canEditOrderTax());
}

TEST(PosPermissions, PriceGroupsAndTheDefaultPrice)
{
    const PosPermissions group4 = user({QStringLiteral("selling_price_group.4")});
    // A price group permission narrows the user to that group and takes the default price away,
    // until access_default_selling_price gives it back. A user with neither permission keeps the
    // default price.
    EXPECT_FALSE(group4.canUseDefaultPrice());
    EXPECT_TRUE(group4.canUsePriceGroup(4));
    EXPECT_FALSE(group4.canUsePriceGroup(5));
    EXPECT_FALSE(group4.canChoosePriceGroup(std::nullopt));
    EXPECT_TRUE(user({}).canUseDefaultPrice());
    EXPECT_FALSE(user({}).canUsePriceGroup(4));
    EXPECT_TRUE(user({QStringLiteral("selling_price_group.4"), QStringLiteral("access_default_selling_price")})
                    .canUseDefaultPrice());
}

TEST(WeighingScaleSetting, ReadsLenientValuesFromMapsAndTexts)
{
    // One map mixes the forms a length can arrive in: the text "5" reads as 5, the double 3.0 as 3
    // and null as 0.
    const QJsonObject map{{QStringLiteral("label_prefix"), QStringLiteral("21")},
                          {QStringLiteral("product_sku_length"), QStringLiteral("5")},
                          {QStringLiteral("qty_length"), 3.0},
                          {QStringLiteral("qty_length_decimal"), QJsonValue::Null}};
    const WeighingScaleSetting expected{QStringLiteral("21"), 5, 3, 0};
    EXPECT_EQ(WeighingScaleSettingConverter::fromJson(map), expected);
    EXPECT_EQ(WeighingScaleSettingConverter::fromJson(QString::fromUtf8(QJsonDocument(map).toJson())), expected);
    // Unreadable text, a null string and a bare number yield no setting at all, not one filled
    // with zeros.
    EXPECT_EQ(WeighingScaleSettingConverter::fromJson(QStringLiteral("not json")), std::nullopt);
    EXPECT_EQ(WeighingScaleSettingConverter::fromJson(QString()), std::nullopt);
    EXPECT_EQ(WeighingScaleSettingConverter::fromJson(QJsonValue(4)), std::nullopt);
    // A numeric prefix becomes the text "21". "5.5" is no whole number and reads as 0, not as 5;
    // the two absent lengths are 0 too.
    EXPECT_EQ(WeighingScaleSetting::fromJson({{QStringLiteral("label_prefix"), 21},
                                              {QStringLiteral("product_sku_length"), QStringLiteral("5.5")}}),
              (WeighingScaleSetting{QStringLiteral("21"), 0, 0, 0}));
    EXPECT_EQ(WeighingScaleSetting::fromJson(expected.toJson()), expected);
}

} // namespace
