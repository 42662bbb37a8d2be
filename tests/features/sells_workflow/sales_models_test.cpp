// The forgiving readers of a sales list row, the status texts and colours,
// and what the sales permissions allow.

#include "features/sells_workflow/models/sale_list_row.h"
#include "features/sells_workflow/models/sales_permissions.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

TEST(SaleListRowTest, ReadsWhatTheServerSendsForgivingly)
{
    // An id may come as text or as a number. A fraction is cut off and not rounded, so 17.9 gives
    // 17, and what is no number gives 0 instead of an error.
    struct IdCase {
        QJsonValue value;
        qint64 id;
    };
    for (const IdCase& c : {IdCase{"17", 17}, IdCase{17.9, 17}, IdCase{"seventeen", 0}, IdCase{QJsonValue(), 0}})
        EXPECT_EQ(SaleListRow(QJsonObject{{"id", c.value}}).id(), c.id) << c.value.toVariant().toString().toStdString();

    // A thousands separator makes the text unreadable as a number, so the total falls to 0.0,
    // while a plain 12.50 is read.
    EXPECT_DOUBLE_EQ(SaleListRow(QJsonObject{{"final_total", "1,234.50"}}).finalTotal(), 0.0);
    EXPECT_DOUBLE_EQ(SaleListRow(QJsonObject{{"final_total", "12.50"}}).finalTotal(), 12.5);
    EXPECT_TRUE(SaleListRow(QJsonObject{{"status", "  final "}}).isFinal());
    // The status is trimmed first, so one made of blanks counts as none at all.
    EXPECT_FALSE(SaleListRow(QJsonObject{{"status", "   "}}).status().has_value());
    // The two flags are read differently: has_workflow takes a real `true` and neither 1 nor
    // "true", whereas is_export takes the number 1 but not the text "1".
    for (const QJsonValue& v : {QJsonValue(1), QJsonValue("true")})
        EXPECT_FALSE(SaleListRow(QJsonObject{{"has_workflow", v}}).hasWorkflow());
    EXPECT_TRUE(SaleListRow(QJsonObject{{"has_workflow", true}}).hasWorkflow());
    EXPECT_FALSE(SaleListRow(QJsonObject{{"is_export", "1"}}).isExport());
    EXPECT_TRUE(SaleListRow(QJsonObject{{"is_export", 1}}).isExport());

    // A row without any key must still be usable: its payment status falls back to due, with the
    // badge to match.
    const SaleListRow none(QJsonObject{});
    EXPECT_EQ(none.paymentStatus(), "due");
    EXPECT_EQ(paymentStatusBadge(none.paymentStatus()), (BadgeLook{"Due", QColor(0xF39C12)}));
    EXPECT_EQ(SaleListRow(QJsonObject{{"supplier_business_name", "Brandt Catering"}, {"customer", "Lena Brandt"}}).customer(),
              "Brandt Catering, Lena Brandt");
    // A business name of blanks is left out together with its comma.
    EXPECT_EQ(SaleListRow(QJsonObject{{"supplier_business_name", " "}, {"customer", "Lena Brandt"}}).customer(), "Lena Brandt");
    EXPECT_EQ(SaleListRow(QJsonObject{{"transaction_date", "2026-03-01 09:05:00"}}).date()->toString("dd/MM/yyyy HH:mm"),
              "01/03/2026 09:05");
    EXPECT_FALSE(SaleListRow(QJsonObject{{"transaction_date", "soon"}}).date().has_value());
}

TEST(SaleListRowTest, StatusTextsAndColours)
{
    // Hyphens and underscores become spaces, and two in a row make only one: a__b gives A B.
    // Letters after the first keep their case, so PAID stays as it is.
    const std::pair<QString, QString> titles[] = {
        {"partial-overdue", "Partial Overdue"}, {"ready_to_be_picked", "Ready To Be Picked"}, {"PAID", "PAID"},
        {"a__b", "A B"}, {"", ""}};
    for (const auto& [in, out] : titles)
        EXPECT_EQ(titleCase(in), out) << in.toStdString();
    EXPECT_EQ(paymentStatusBadge("paid"), (BadgeLook{"Paid", QColor(0x00A65A)}));
    EXPECT_EQ(paymentStatusBadge("partial-overdue"), (BadgeLook{"Partial Overdue", QColor(0xDD4B39)}));
    // Status names are matched with their case. The capital P makes this an unknown status, which
    // keeps its text but gets the neutral grey that a missing shipping status also gets.
    EXPECT_EQ(paymentStatusBadge("Paid"), (BadgeLook{"Paid", QColor(0x8A8F98)}));
    EXPECT_EQ(shippingStatusColor(QStringLiteral("shipped")), QColor(0x001F3F));
    EXPECT_EQ(shippingStatusColor(std::nullopt), QColor(0x8A8F98));
}

TEST(SalesPermissionsTest, AdminsPassAndFinalSalesNeedThem)
{
    const SaleListRow finalSale(QJsonObject{{"status", "final"}});
    const SaleListRow draft(QJsonObject{{"status", "draft"}});
    // A quotation is stored as a draft and told apart by its sub-status alone.
    const SaleListRow quotation(QJsonObject{{"status", "draft"}, {"sub_status", "quotation"}});

    const SalesPermissions hashAdmin = SalesPermissions::fromProfile(QJsonObject{{"roles", QJsonArray{"Admin#4"}}});
    EXPECT_TRUE(hashAdmin.isAdmin());
    EXPECT_TRUE(hashAdmin.can("anything at all"));
    EXPECT_TRUE(hashAdmin.canEdit(finalSale) && hashAdmin.canDelete(finalSale));
    EXPECT_TRUE(SalesPermissions::fromProfile(QJsonObject{{"permissions", QJsonArray{"superadmin"}}}).canDelete(finalSale));
    // The role must match more than its first letters: Admin#4 counts as an administrator and
    // Administrator does not.
    EXPECT_FALSE(SalesPermissions::fromProfile(QJsonObject{{"roles", QJsonArray{"Administrator"}}}).isAdmin());

    // The clerk holds sell.update and sell.delete, and still a final sale is closed to both.
    // Drafts and quotations are open to both, although the list names neither draft.delete nor
    // quotation.update.
    const SalesPermissions clerk = SalesPermissions::fromProfile(
        QJsonObject{{"permissions", QJsonArray{"sell.update", "sell.delete", "draft.update", "quotation.delete", "print_invoice"}}});
    EXPECT_FALSE(clerk.canEdit(finalSale));
    EXPECT_FALSE(clerk.canDelete(finalSale));
    EXPECT_TRUE(clerk.canEdit(draft) && clerk.canEdit(quotation));
    EXPECT_TRUE(clerk.canDelete(draft) && clerk.canDelete(quotation));
    EXPECT_TRUE(clerk.canPrint());
    EXPECT_FALSE(clerk.canViewSell());
    // With the first flag raised, the same rights let the clerk edit a final sale. `clerk` is
    // const, so the raised rights come back as a new value.
    EXPECT_TRUE(clerk.withOptionFlags(true, false).canEdit(finalSale));
}

TEST(SalesListOptionsTest, ReadsListsAndRefusesAnEntryWithoutId)
{
    const SalesListOptions options(QJsonObject{
        {"users", QJsonArray{QJsonObject{{"id", 3.0}, {"name", " Casey Lin "}}}},
        {"payment_methods", QJsonArray{QJsonObject{{"key", "cash"}}}},
        {"routes", QJsonArray{QJsonObject{{"name", "No id"}}}},
        {"is_admin", true}});
    EXPECT_EQ(options.users(), (QList<SalesListOptions::IdName>{{3, "Casey Lin"}}));
    // An entry without a label is kept and shows the text "null".
    EXPECT_EQ(options.paymentMethods(), (QList<SalesListOptions::KeyLabel>{{"cash", "null"}}));
    // The entry without an id does no harm when the options are built, nor to the users read
    // above; the error comes when the routes themselves are asked for.
    EXPECT_THROW(options.routes(), std::exception);
    EXPECT_TRUE(options.isAdmin());
    EXPECT_FALSE(options.isSuperadmin());
}

} // namespace
