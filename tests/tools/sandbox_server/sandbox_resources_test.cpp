// The resources of this issue, in the shapes the client reads.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <QRegularExpression>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

// The JSON shapes a field can be checked for. Int is a narrower Real: each value that passes as
// Int passes as Real too, but not the other way round.
enum class Kind { Int, Real, Text, Bool, Object, Array };

bool hasKind(const QJsonValue& v, Kind kind)
{
    switch (kind) {
    case Kind::Int: return v.isDouble() && v.toDouble() == static_cast<double>(static_cast<long long>(v.toDouble()));
    case Kind::Real: return v.isDouble();
    case Kind::Text: return v.isString();
    case Kind::Bool: return v.isBool();
    case Kind::Object: return v.isObject();
    case Kind::Array: return v.isArray();
    }
    // The switch returns for each enumerator, so this is reached only by a value outside the enum.
    // A new Kind needs its own case, or its checks will fail here.
    return false;
}

// One expected entry of an object. The key is a borrowed pointer, which suits the string literals
// used in this file.
struct Field
{
    const char* key;
    Kind kind;
};

// Checks presence and kind only. Keys that are not listed are ignored, so an added field passes.
// EXPECT is used so that one run reports all the bad fields; a missing key yields an undefined
// value and therefore fails both checks, while a key holding null fails only the second.
void expectFields(const QJsonObject& object, std::initializer_list<Field> fields, const std::string& where)
{
    for (const Field& f : fields) {
        EXPECT_TRUE(object.contains(QLatin1String(f.key))) << where << " lacks " << f.key;
        EXPECT_TRUE(hasKind(object.value(QLatin1String(f.key)), f.kind)) << where << "." << f.key << " has the wrong kind";
    }
}

using SandboxResourcesTest = SandboxTest;

TEST_F(SandboxResourcesTest, BusinessDetailsCarriesEveryRequiredProfileField)
{
    rawSignIn();
    const Answer answer = rawClient().api("GET", "/business-details");
    // Stops the test on a failed request; otherwise the long field list below would report each
    // key as missing and hide the real cause.
    ASSERT_EQ(answer.status, 200);
    const QJsonObject data = answer.data().toObject();
    // Real is used for amounts and rates because it also accepts whole numbers, so 0 passes as
    // well as 0.5. The nested objects and arrays are only checked for kind here; some of them are
    // opened further down.
    expectFields(data,
                 {{"id", Kind::Int}, {"name", Kind::Text}, {"currencyId", Kind::Int},
                  {"defaultProfitPercent", Kind::Real}, {"ownerId", Kind::Int}, {"timeZone", Kind::Text},
                  {"fyStartMonth", Kind::Int}, {"accountingMethod", Kind::Text}, {"sellPriceTax", Kind::Text},
                  {"enableProductExpiry", Kind::Bool}, {"stopSellingBefore", Kind::Int}, {"enableTooltip", Kind::Bool},
                  {"purchaseInDiffCurrency", Kind::Bool}, {"pExchangeRate", Kind::Real},
                  {"transactionEditDays", Kind::Int}, {"stockExpiryAlertDays", Kind::Int},
                  {"enableBrand", Kind::Bool}, {"enableCategory", Kind::Bool}, {"enableSubCategory", Kind::Bool},
                  {"enablePriceTax", Kind::Bool}, {"enablePurchaseStatus", Kind::Bool}, {"enableLotNumber", Kind::Bool},
                  {"enableSubUnits", Kind::Bool}, {"enableRacks", Kind::Bool}, {"enableRow", Kind::Bool},
                  {"enablePosition", Kind::Bool}, {"enableEditingProductFromPurchase", Kind::Bool},
                  {"itemAdditionMethod", Kind::Bool}, {"enableInlineTax", Kind::Bool},
                  {"currencySymbolPlacement", Kind::Text}, {"dateFormat", Kind::Text}, {"timeFormat", Kind::Int},
                  {"enableRp", Kind::Bool}, {"amountForUnitRp", Kind::Real}, {"minOrderTotalForRp", Kind::Real},
                  {"redeemAmountPerUnitRp", Kind::Real}, {"minOrderTotalForRedeem", Kind::Real},
                  {"isActive", Kind::Bool}, {"currencyPrecision", Kind::Int}, {"quantityPrecision", Kind::Int},
                  {"posSettings", Kind::Object}, {"customLabels", Kind::Object}, {"weighingScaleSetting", Kind::Object},
                  {"enabledModules", Kind::Array}, {"locations", Kind::Array}, {"printers", Kind::Array},
                  {"taxRates", Kind::Array}, {"currency", Kind::Object}},
                 "business");
    expectFields(data.value(QStringLiteral("currency")).toObject(),
                 {{"id", Kind::Int}, {"country", Kind::Text}, {"currency", Kind::Text}, {"code", Kind::Text},
                  {"symbol", Kind::Text}, {"thousandSeparator", Kind::Text}, {"decimalSeparator", Kind::Text}},
                 "currency");
    // An empty list runs no checks here. What is certain after the check above is only that
    // taxRates is an array.
    for (const QJsonValue& rate : data.value(QStringLiteral("taxRates")).toArray())
        expectFields(rate.toObject(), {{"id", Kind::Int}, {"name", Kind::Text}, {"amount", Kind::Real},
                                       {"isTaxGroup", Kind::Bool}, {"forTaxGroup", Kind::Bool}},
                     "tax rate");

    const QJsonArray locations = data.value(QStringLiteral("locations")).toArray();
    ASSERT_EQ(locations.size(), 2);
    const QJsonObject main = locations.at(0).toObject();
    expectFields(main, {{"id", Kind::Int}, {"businessId", Kind::Int}, {"locationId", Kind::Text}, {"name", Kind::Text},
                        {"zipCode", Kind::Text}, {"mobile", Kind::Text}, {"printReceiptOnInvoice", Kind::Bool},
                        {"isActive", Kind::Bool}, {"featuredProducts", Kind::Array},
                        {"defaultPaymentAccounts", Kind::Object}, {"paymentMethods", Kind::Array}},
                 "location");
    // Each toObject on a missing or wrong value gives an empty object, so a break anywhere in this
    // chain ends in an undefined value and fails the comparisons below instead of crashing.
    const QJsonObject cash = main.value(QStringLiteral("defaultPaymentAccounts")).toObject().value(QStringLiteral("cash")).toObject();
    EXPECT_EQ(cash.value(QStringLiteral("isEnabled")), QJsonValue(true));
    // The account id is text in this shape: the number 1 would not compare equal to "1".
    EXPECT_EQ(cash.value(QStringLiteral("account")), QJsonValue(QStringLiteral("1")));
    QStringList methods;
    for (const QJsonValue& m : main.value(QStringLiteral("paymentMethods")).toArray()) {
        expectFields(m.toObject(), {{"name", Kind::Text}, {"label", Kind::Text}}, "payment method");
        // Only the presence of accountId is checked, so null is accepted as well as an id.
        EXPECT_TRUE(m.toObject().contains(QStringLiteral("accountId")));
        methods << m.toObject().value(QStringLiteral("name")).toString();
    }
    // List equality includes the order. These are the same four names, in the same order, that the
    // point-of-sale payment methods test expects for location 1.
    EXPECT_EQ(methods, (QStringList{"cash", "card", "bank_transfer", "custom_pay_1"}));
}

TEST_F(SandboxResourcesTest, LoggedInUserUsesTheModelsCamelCaseKeys)
{
    rawSignIn("cashier", "cashier-demo");
    const QJsonObject user = rawClient().api("GET", "/user/loggedin").data().toObject();
    expectFields(user, {{"id", Kind::Int}, {"username", Kind::Text}, {"firstName", Kind::Text}, {"lastName", Kind::Text},
                        {"email", Kind::Text}, {"businessId", Kind::Int}, {"allowLogin", Kind::Bool},
                        {"accessAllLocations", Kind::Bool}, {"selectedContacts", Kind::Bool},
                        {"locationPermissions", Kind::Array}, {"roleId", Kind::Int},
                        {"maxSalesDiscountPercent", Kind::Int}, {"createdAt", Kind::Text}},
                 "user");
    // The snake_case spelling must be gone, not merely joined by the camelCase one, and the stored
    // password hash must not reach the client.
    EXPECT_FALSE(user.contains(QStringLiteral("first_name")));
    EXPECT_FALSE(user.contains(QStringLiteral("password_hash")));
    EXPECT_EQ(user.value(QStringLiteral("accessAllLocations")), QJsonValue(false));
    // This goes with accessAllLocations being false: the cashier is limited to location 1, the
    // same id the permission profile test expects for this user.
    EXPECT_EQ(user.value(QStringLiteral("locationPermissions")).toArray(), (QJsonArray{1}));
}

TEST_F(SandboxResourcesTest, PermissionProfilesDifferByRole)
{
    struct Case
    {
        const char* user;
        const char* password;
        QString role;
        bool canCreateUsers;
        QJsonArray locations;
    };
    // The two Admin rows share a role but not their locations: the first sees 1 and 2, the second
    // only 3. Location 3 therefore serves in the other tests as one that belongs to another
    // business.
    const Case cases[] = {
        {"admin", "admin-demo", QStringLiteral("Admin"), true, QJsonArray{1, 2}},
        {"cashier", "cashier-demo", QStringLiteral("Cashier"), false, QJsonArray{1}},
        {"otheradmin", "other-demo", QStringLiteral("Admin"), true, QJsonArray{3}},
    };
    for (const Case& c : cases) {
        // A client for each row keeps one user's sign-in apart from the next and leaves the
        // fixture's own client alone.
        SandboxClient user(server().baseUrl());
        // A failed ASSERT leaves the whole test, not just this row, so the later users are then
        // not checked.
        ASSERT_EQ(user.login(c.user, c.password).status, 200);
        const Answer answer = user.api("GET", "/permissions/current-permissions");
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.object().value(QStringLiteral("success")), QJsonValue(true)) << c.user;
        const QJsonObject profile = answer.data().toObject();
        expectFields(profile, {{"roles", Kind::Array}, {"permissions", Kind::Array}, {"active_modules", Kind::Array},
                               {"isSuperadmin", Kind::Bool}, {"permittedLocations", Kind::Array}},
                     c.user);
        // The array must hold exactly this one role; an additional role would fail as well.
        EXPECT_EQ(profile.value(QStringLiteral("roles")).toArray(), QJsonArray{c.role}) << c.user;
        // Comparing contains with the flag tests both directions: the admins must have the
        // permission and the cashier must not.
        EXPECT_EQ(profile.value(QStringLiteral("permissions")).toArray().contains(QStringLiteral("user.create")), c.canCreateUsers) << c.user;
        // The permitted locations are objects, so their ids are gathered first. The comparison
        // then covers number and order: 1, 2 passes for the first admin, 2, 1 does not.
        QJsonArray ids;
        for (const QJsonValue& l : profile.value(QStringLiteral("permittedLocations")).toArray())
            ids.append(l.toObject().value(QStringLiteral("id")));
        EXPECT_EQ(ids, c.locations) << c.user;
    }
}

TEST_F(SandboxResourcesTest, LocationListIsAPageOfSnakeCaseRows)
{
    rawSignIn();
    // A page size far above the two rows puts everything on one page, hence lastPage 1 with a
    // total of 2.
    const Answer answer = rawClient().api("GET", "/business-locations?page=1&per_page=1000");
    ASSERT_EQ(answer.status, 200);
    const QJsonObject body = answer.object();
    const QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
    EXPECT_EQ(meta.value(QStringLiteral("total")).toInt(), 2);
    EXPECT_EQ(meta.value(QStringLiteral("currentPage")).toInt(), 1);
    EXPECT_EQ(meta.value(QStringLiteral("lastPage")).toInt(), 1);
    EXPECT_TRUE(body.value(QStringLiteral("links")).isObject());
    const QJsonObject first = body.value(QStringLiteral("data")).toArray().at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("location_id")).toString(), QStringLiteral("BL0001"));
    // Here the flag is a number, unlike the boolean isActive in the business details. toInt gives
    // 0 for a boolean, so true would fail this check.
    EXPECT_EQ(first.value(QStringLiteral("is_active")).toInt(), 1);
    // The server keeps the default accounts as JSON text.
    const QJsonDocument accounts = QJsonDocument::fromJson(first.value(QStringLiteral("default_payment_accounts")).toString().toUtf8());
    // Inside that text the flag is the string "1", whereas the business details show the same kind
    // of setting as an object with a boolean isEnabled. toString gives an empty string for a
    // number or boolean, so the exact type matters.
    EXPECT_EQ(accounts.object().value(QStringLiteral("card")).toObject().value(QStringLiteral("is_enabled")).toString(), QStringLiteral("1"));

    // With one row a page, page 2 starts at row (2 - 1) * 1 + 1 = 2, which is the expected "from",
    // and it is also the last page.
    const Answer second = rawClient().api("GET", "/business-locations?page=2&per_page=1");
    EXPECT_EQ(second.data().toArray().at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Airport Kiosk"));
    EXPECT_EQ(second.object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("from")).toInt(), 2);
    // isNull is true only for an explicit null. A missing "next" key would be undefined and fail,
    // so the last page has to carry the key.
    EXPECT_TRUE(second.object().value(QStringLiteral("links")).toObject().value(QStringLiteral("next")).isNull());

    EXPECT_EQ(rawClient().api("GET", "/business-locations?page=x").status, 422);
}

TEST_F(SandboxResourcesTest, LocationsCanBeCreatedChangedToggledAndDeleted)
{
    rawSignIn();
    // The zip code is sent as a number on purpose; the check below expects it back as the text
    // "24103".
    const Answer created = rawClient().api("POST", "/business-locations", R"({"name":"Pop-up","location_id":"BL0009","city":"Kiel","zip_code":24103})");
    // The steps that follow all use the id from this answer, so there is no point in going on
    // without it.
    ASSERT_EQ(created.status, 201) << created.body;
    const QJsonObject location = created.data().toObject();
    const int id = location.value(QStringLiteral("id")).toInt();
    EXPECT_EQ(location.value(QStringLiteral("zip_code")).toString(), QStringLiteral("24103"));

    const std::string path = "/business-locations/" + std::to_string(id);
    // The city is left out of this body, and the check below expects it to stay "Kiel": fields
    // that are not sent keep their value.
    const Answer updated = rawClient().api("PUT", path, R"({"name":"Pop-up North","mobile":"+49 1"})");
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.data().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Pop-up North"));
    EXPECT_EQ(updated.data().toObject().value(QStringLiteral("city")).toString(), QStringLiteral("Kiel"));

    // The path names no target state. The new location, created without an is_active field, is
    // expected to go from active to 0.
    const Answer toggled = rawClient().api("POST", path + "/activate-deactivate");
    EXPECT_EQ(toggled.data().toObject().value(QStringLiteral("is_active")).toInt(), 0);

    const Answer removed = rawClient().api("DELETE", path);
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.object().value(QStringLiteral("success")), QJsonValue(true));
    // A deleted location answers like an unknown id, even to a valid body.
    EXPECT_EQ(rawClient().api("PUT", path, R"({"name":"x"})").status, 404);
    // The total is back at the two locations the list test also expects. This relies on not seeing
    // locations from other tests: the body format test, for one, creates three and does not delete
    // them.
    EXPECT_EQ(rawClient().api("GET", "/business-locations").object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("total")).toInt(), 2);
}

TEST_F(SandboxResourcesTest, WriteBodiesMayComeAsJsonFormOrMultipart)
{
    rawSignIn();
    struct Case
    {
        const char* name;
        std::string body;
        std::string contentType;
    };
    // The same two values in three encodings. In the form row "+" stands for a space, so "Stall+A"
    // must be read as "Stall A". In the multipart row the boundary XyZ from the content type
    // appears as "--XyZ" before each part and "--XyZ--" at the end, and the CRLF line ends and the
    // blank line before each value are part of the format.
    const Case cases[] = {
        {"json", R"({"name":"Stall A","city":"Kiel"})", "application/json"},
        {"form", "name=Stall+A&city=Kiel", "application/x-www-form-urlencoded"},
        {"multipart",
         "--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nStall A\r\n"
         "--XyZ\r\nContent-Disposition: form-data; name=\"city\"\r\n\r\nKiel\r\n"
         "--XyZ\r\nContent-Disposition: form-data; name=\"logo\"; filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n"
         "--XyZ--\r\n",
         "multipart/form-data; boundary=XyZ"},
    };
    for (const Case& c : cases) {
        const Answer answer = rawClient().api("POST", "/business-locations", c.body, c.contentType);
        // All three rows create a location with the same name, so this also shows that a repeated
        // name is accepted.
        ASSERT_EQ(answer.status, 201) << c.name << ": " << answer.body;
        EXPECT_EQ(answer.data().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Stall A")) << c.name;
        EXPECT_EQ(answer.data().toObject().value(QStringLiteral("city")).toString(), QStringLiteral("Kiel")) << c.name;
        // The multipart row carries a file part called logo. It must neither make the request fail
        // nor turn up as a field of the location; for the other two rows this holds trivially.
        EXPECT_FALSE(answer.data().toObject().contains(QStringLiteral("logo"))) << c.name;
    }
}

TEST_F(SandboxResourcesTest, LocationWritesAreCheckedAndGuarded)
{
    rawSignIn();
    struct Case
    {
        const char* name;
        const char* method;
        std::string path;
        const char* body;
        int status;
    };
    // The statuses follow a pattern: 400 when the body is not a JSON object, 422 when it is one
    // but a value is missing or unusable, and 404 when the id cannot be reached. Location 3 exists
    // but belongs to another business, and it gets the same 404 as the unknown 999. The
    // "name=Kiel" row is sent without naming a form content type, which is what separates it from
    // the accepted form body in the test above.
    const Case cases[] = {
        {"no name", "POST", "/business-locations", R"({"city":"Kiel"})", 422},
        {"blank name", "POST", "/business-locations", R"({"name":"  "})", 422},
        {"name not text", "POST", "/business-locations", R"({"name":["a"]})", 422},
        {"not JSON", "POST", "/business-locations", "name=Kiel", 400},
        {"JSON list", "POST", "/business-locations", "[1,2]", 400},
        {"unknown id", "PUT", "/business-locations/999", R"({"name":"x"})", 404},
        {"other business's location", "PUT", "/business-locations/3", R"({"name":"x"})", 404},
        {"delete other business's", "DELETE", "/business-locations/3", "", 404},
    };
    for (const Case& c : cases) {
        const Answer answer = rawClient().api(c.method, c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
        EXPECT_TRUE(answer.object().contains(QStringLiteral("message"))) << c.name;
    }
    // The table only looks for a message; this checks the detail, where errors maps a field name
    // to a list of texts.
    const Answer invalid = rawClient().api("POST", "/business-locations", R"({"city":"Kiel"})");
    EXPECT_EQ(invalid.object().value(QStringLiteral("errors")).toObject().value(QStringLiteral("name")).toArray().at(0).toString(),
              QStringLiteral("The name field is required."));

    SandboxClient cashier(server().baseUrl());
    ASSERT_EQ(cashier.login("cashier", "cashier-demo").status, 200);
    // The body is valid, so the 403 comes from the user's role and not from the input. The next
    // line shows that reading stays open to the same user.
    EXPECT_EQ(cashier.api("POST", "/business-locations", R"({"name":"Mine"})").status, 403);
    EXPECT_EQ(cashier.api("GET", "/business-locations").status, 200);
}

TEST_F(SandboxResourcesTest, PaymentMethodsKeepTheServersOrder)
{
    rawSignIn();
    const Answer all = rawClient().api("GET", "/payment-methods");
    ASSERT_EQ(all.status, 200);
    // The raw text is compared because the order is the point: QJsonObject sorts its keys, so a
    // parsed body could no longer show the order in which the server sent them.
    EXPECT_EQ(all.body, R"({"cash":"Cash","card":"Card","cheque":"Cheque","bank_transfer":"Bank Transfer","other":"Other","custom_pay_1":"Custom Payment 1","custom_pay_2":"Custom Payment 2"})");

    struct Case
    {
        std::string query;
        int status;
        std::string body;
    };
    // An empty body means the text is not compared, only the status. A location of another
    // business gives 404, while a malformed or absent location_id gives 422.
    const Case cases[] = {
        {"?location_id=1", 200, R"({"success":true,"data":{"cash":"Cash","card":"Card","bank_transfer":"Bank Transfer","custom_pay_1":"Custom Payment 1"}})"},
        {"?location_id=2", 200, R"({"success":true,"data":{"cash":"Cash","card":"Card"}})"},
        {"?location_id=3", 404, {}},
        {"?location_id=abc", 422, {}},
        {"", 422, {}},
    };
    for (const Case& c : cases) {
        const Answer answer = rawClient().api("GET", "/pos-payment-methods" + c.query);
        EXPECT_EQ(answer.status, c.status) << c.query;
        if (!c.body.empty()) {
            EXPECT_EQ(answer.body, c.body) << c.query;
        }
    }
}

TEST_F(SandboxResourcesTest, TablesAreListedPerBusinessAndLocation)
{
    rawSignIn();
    // Fetches the tables for one query, checks the status and each row's fields, and returns the
    // names in the order received. An error status is reported here and normally leaves an empty
    // list, so the caller's comparison fails too.
    auto names = [&](const std::string& query) {
        QStringList out;
        const Answer answer = rawClient().api("GET", "/table" + query);
        EXPECT_EQ(answer.status, 200) << query;
        for (const QJsonValue& t : answer.data().toArray()) {
            expectFields(t.toObject(), {{"id", Kind::Int}, {"businessId", Kind::Int}, {"locationId", Kind::Int}, {"name", Kind::Text}}, "table");
            out << t.toObject().value(QStringLiteral("name")).toString();
        }
        return out;
    };
    // Without a location the list spans the whole business: "Counter", which belongs to location
    // 2, comes after the others.
    EXPECT_EQ(names(""), (QStringList{"Table 1", "Table 2", "Terrace", "Counter"}));
    EXPECT_EQ(names("?location_id=2"), (QStringList{"Counter"}));
    // Unlike the point-of-sale payment methods, which answer 404 for location 3, this list answers
    // 200 with no rows.
    EXPECT_EQ(names("?location_id=3"), QStringList()) << "another business's location";
    EXPECT_EQ(rawClient().api("GET", "/table?location_id=one").status, 422);
}

class PasswordResetTest : public SandboxTest
{
protected:
    // What a form post has to send back: the hidden token and the cookies, already joined as the
    // value of one Cookie header. Tests build altered copies to leave out or replace either half.
    struct Page
    {
        std::string token;
        std::string cookies;
    };

    // Does what the client's reset service does: token from the page, cookies cut at ";".
    Page loadPage()
    {
        const Answer page = toAnswer(rawClient().http().Get("/password/reset"));
        // ASSERT cannot be used here, since it returns without a value and this function returns a
        // Page. A failed load is recorded and the caller still gets a result, possibly an empty
        // one.
        EXPECT_EQ(page.status, 200);
        Page result;
        // Matches only when value follows name with nothing but white space between them; group 1
        // is the token. Without a match the token stays empty, which the caller can test for.
        const QRegularExpression tokenPattern(QStringLiteral("name=\"_token\"\\s+value=\"([^\"]+)\""));
        const auto match = tokenPattern.match(QString::fromStdString(page.body));
        if (match.hasMatch())
            result.token = match.captured(1).toStdString();
        // Each cookie arrives in its own Set-Cookie header, so all entries under that name are
        // needed, not just the first.
        const auto range = page.headers.equal_range("Set-Cookie");
        for (auto it = range.first; it != range.second; ++it) {
            if (!result.cookies.empty())
                result.cookies += "; ";
            // Keeps the name=value part and drops the attributes: "a=1; path=/" becomes "a=1", and
            // a second cookie b=2 makes "a=1; b=2". With no ";" find gives npos, and substr then
            // keeps the whole text.
            result.cookies += it->second.substr(0, it->second.find(';'));
        }
        return result;
    }

    Answer post(const Page& page, const std::string& email)
    {
        httplib::Headers headers{{"Accept", "application/json"}, {"X-Requested-With", "XMLHttpRequest"}};
        // With no cookies the header is left out altogether, which is how the test for a missing
        // session gets its request.
        if (!page.cookies.empty())
            headers.emplace("Cookie", page.cookies);
        httplib::Params form{{"_token", page.token}, {"email", email}};
        return toAnswer(rawClient().http().Post("/password/email", headers, form));
    }
};

TEST_F(PasswordResetTest, ResetLinkNeedsTheFormTokenAndSessionCookie)
{
    const Page page = loadPage();
    ASSERT_FALSE(page.token.empty());
    // The separator is only written between two cookies, so finding it proves that the page set at
    // least two.
    EXPECT_NE(page.cookies.find("; "), std::string::npos) << "two cookies";

    const Answer sent = post(page, "admin@harbour-store.test");
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(sent.object().value(QStringLiteral("message")).toString(), QStringLiteral("We have emailed your password reset link."));
    EXPECT_EQ(server().stats().passwordResetMails(), 1);

    // Each half is tried without the other: the real token without cookies, then a wrong token
    // with the real cookies. The successful post before them shows that the pair itself was good,
    // so each 419 is due to the changed half.
    EXPECT_EQ(post(Page{page.token, {}}, "admin@harbour-store.test").status, 419);
    EXPECT_EQ(post(Page{"forged", page.cookies}, "admin@harbour-store.test").status, 419);
    // Still 1, so the two refused posts sent no mail.
    EXPECT_EQ(server().stats().passwordResetMails(), 1);
}

TEST_F(PasswordResetTest, RefusalsNameTheFieldError)
{
    // One page serves all three posts. Each is expected to get as far as the email check, so the
    // token has to stay valid after a refused attempt.
    const Page page = loadPage();
    struct Case
    {
        const char* email;
        const char* error;
    };
    const Case cases[] = {
        {"", "The email field is required."},
        {"not-an-address", "The email must be a valid email address."},
        {"nobody@harbour-store.test", "We can't find a user with that email address."},
    };
    for (const Case& c : cases) {
        const Answer answer = post(page, c.email);
        EXPECT_EQ(answer.status, 422) << c.email;
        const QJsonArray errors = answer.object().value(QStringLiteral("errors")).toObject().value(QStringLiteral("email")).toArray();
        // Only the first message for the field is compared, so its wording is fixed but further
        // messages would pass.
        EXPECT_EQ(errors.at(0).toString().toStdString(), c.error);
    }
    EXPECT_EQ(server().stats().passwordResetMails(), 0);
}

// A deleted user gives up its username: the user registered again under it
// (in any letter case) signs in with its own password, never the deleted
// user's, and the deleted user stays deleted.
TEST_F(SandboxResourcesTest, AUserRegisteredUnderADeletedUsersNameSignsInAsItself)
{
    rawSignIn();
    // Builds the JSON by joining strings without escaping, so names and passwords passed in must
    // not contain quotes or backslashes. The password goes in twice to satisfy the confirmation
    // field.
    const auto registration = [](const std::string& username, const std::string& password) {
        return R"({"first_name":"Lee","email":"lee@harbour-store.test","username":")" + username + R"(","password":")" +
               password + R"(","password_confirmation":")" + password + R"(","allow_login":true})";
    };
    // Despite its name, this is the path of a user that still exists: each round of the loop
    // begins by deleting it.
    std::string deleted = "/users/" + std::to_string(rawClient()
                                                         .api("POST", "/user-registration", registration("lee.park", "first-pass"))
                                                         .data().toObject().value(QStringLiteral("id")).toInt());
    // The first round deletes the original user and registers "lee.park" again with
    // "pass-lee.park". The second deletes that user and registers "Lee.Park" with "pass-Lee.Park",
    // so the reuse is tested with the same spelling and with different capitals.
    for (const std::string username : {"lee.park", "Lee.Park"}) {
        SCOPED_TRACE(username);
        ASSERT_EQ(rawClient().api("DELETE", deleted).status, 200);
        const Answer again = rawClient().api("POST", "/user-registration", registration(username, "pass-" + username));
        ASSERT_EQ(again.status, 201) << again.body;
        // The username comes back exactly as typed, so the capitals are kept.
        EXPECT_EQ(again.data().toObject().value(QStringLiteral("username")).toString().toStdString(), username);
        SandboxClient lee(server().baseUrl());
        // In both rounds "first-pass" belongs to the very first user, so accepting it would mean
        // the sign-in had found a deleted account.
        EXPECT_NE(lee.login(username, "first-pass").status, 200);
        EXPECT_EQ(lee.login(username, "pass-" + username).status, 200);
        // The old id must stay unknown even though a live user now has the same name.
        EXPECT_EQ(rawClient().api("PUT", deleted, R"({"first_name":"Lee"})").status, 404) << "the deleted user stays deleted";
        // This has to come last: the check above still needs the old id, and the next round
        // deletes the user just registered.
        deleted = "/users/" + std::to_string(again.data().toObject().value(QStringLiteral("id")).toInt());
    }
    // Users that may not sign in, registered one right after another, each
    // get a username of their own.
    for (int i = 0; i < 3; ++i) {
        // Neither username nor password is sent. The addresses differ by i (kim0, kim1, kim2), so
        // a refusal could not be blamed on a repeated email.
        const std::string body = R"({"first_name":"Kim","email":"kim)" + std::to_string(i) + R"(@harbour-store.test","allow_login":false})";
        EXPECT_EQ(rawClient().api("POST", "/user-registration", body).status, 201) << i;
    }
}

} // namespace
