// The discount rules' records, the service's reading of the server's answers
// (status by status), the form's request body and the offline list.

#include "discount_fixture.h"

#include "core/json/json_readers.h"
#include "features/discount_rules/views/discount_form_body.h"
#include "generated/l10n/s.h"

#include <QJsonDocument>

namespace {

// Text that does not parse gives an empty object and no error, so a typing mistake in a literal
// shows up as missing fields in the reader.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The smallest rule used here that reads without failure. Its id is written 12.0 and must read as
// the whole number 12.
const char* kRule = R"({"id": 12.0, "name": "Rule", "locationId": 1, "discountType": "percentage",
                       "discountAmount": 12.5, "isActive": true})";

TEST(DiscountRecords, ReadStrictlyAndWriteOnlyWhatIsSet)
{
    const DiscountProducts d = DiscountProducts::fromJson(obj(kRule));
    EXPECT_EQ(d.id, 12);
    EXPECT_FALSE(d.location || d.brand || d.category || d.appliesToVariations);
    const QJsonObject written = d.toJson();
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical. Six keys came in
    // and six go out: the unset location, brand and category are left out and not written as null.
    EXPECT_EQ(written.keys(), (QStringList{"discountAmount", "discountType", "id", "isActive", "locationId", "name"}));
    EXPECT_EQ(DiscountProducts::fromJson(written), d);

    // These texts hold an unknown type name, no type, an amount as text and a 1 in place of true.
    // Each must throw.
    for (const char* broken : {R"({"name": "R", "locationId": 1, "discountType": "percent", "discountAmount": 1, "isActive": true})",
                               R"({"name": "R", "locationId": 1, "discountAmount": 1, "isActive": true})",
                               R"({"name": "R", "locationId": 1, "discountType": "fixed", "discountAmount": "1", "isActive": true})",
                               R"({"name": "R", "locationId": 1, "discountType": "fixed", "discountAmount": 1, "isActive": 1})"})
        EXPECT_THROW(DiscountProducts::fromJson(obj(broken)), JsonReadError) << broken;

    // Unlike a discount rule, a variation writes its unset displayName as null.
    const SimpleProductVariation v = SimpleProductVariation::fromJson(obj(R"({"id": 4, "sku": "A-1"})"));
    EXPECT_EQ(QJsonDocument(v.toJson()).toJson(QJsonDocument::Compact), R"({"displayName":null,"id":4,"sku":"A-1"})");
}

TEST(DiscountRecords, EqualFiltersAddressOneListEntry)
{
    const DiscountFilter a{std::nullopt, 3, std::nullopt, std::nullopt, true};
    const DiscountFilter b{std::nullopt, 3, std::nullopt, std::nullopt, true};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The addresses are compared: equal filters must lead to the same provider entry, or two views
    // with the same filter would each load their own list. This rests on the equality and hash
    // checked above. The next line changes only isActive and must get another entry.
    EXPECT_EQ(&discountListProvider(a), &discountListProvider(b));
    EXPECT_NE(&discountListProvider(a), &discountListProvider(DiscountFilter{std::nullopt, 3, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(a.toString(), "DiscountFilter(searchTerm: null, locationId: 3, brandId: null, categoryId: null, isActive: true)");
}

// The form's body: every mode with and without its choice, the dates, the
// checks on amount and priority, the price group.
TEST(DiscountFormBody, BodyTable)
{
    // The English texts, since the expected errors below are written out in English.
    SEn s;
    const QDateTime start(QDate(2026, 12, 20), QTime(0, 0));
    const QDateTime end(QDate(2026, 12, 31), QTime(0, 0));
    struct Case {
        const char* what;
        // Changes one valid input, so a case names only what sets it apart.
        std::function<void(DiscountFormInput&)> change;
        const char* body;  // compact JSON of the body sent, or null when refused
        const char* error; // the message shown beside the field, or the form's own
    };
    // Only the key of the chosen mode is sent: "brand chosen" also has category 4 set, yet its
    // body holds brand_id alone. A choice left over from another mode does not stand in for a
    // missing one either. Unset dates, priority and price group are sent as null, while target
    // keys that do not apply are left out. Variation ids keep the order given, 5 before 3. An
    // amount of 0 is accepted, and price group 0 is sent as null.
    const Case cases[] = {
        {"all products", [](DiscountFormInput&) {},
         R"({"applicable_in_cg":false,"discount_amount":10,"discount_type":"percentage","ends_at":null,"is_active":true,"location_id":1,"name":"Summer","priority":null,"spg_id":null,"starts_at":null})",
         nullptr},
        {"brand chosen", [](DiscountFormInput& in) { in.appliesTo = DiscountAppliesTo::brand; in.brandId = 2; in.categoryId = 4; },
         R"({"applicable_in_cg":false,"brand_id":2,"discount_amount":10,"discount_type":"percentage","ends_at":null,"is_active":true,"location_id":1,"name":"Summer","priority":null,"spg_id":null,"starts_at":null})",
         nullptr},
        {"brand not chosen", [](DiscountFormInput& in) { in.appliesTo = DiscountAppliesTo::brand; in.categoryId = 4; }, nullptr,
         "Choose a brand, or apply the discount to all products."},
        {"category chosen", [](DiscountFormInput& in) { in.appliesTo = DiscountAppliesTo::category; in.categoryId = 4; },
         R"({"applicable_in_cg":false,"category_id":4,"discount_amount":10,"discount_type":"percentage","ends_at":null,"is_active":true,"location_id":1,"name":"Summer","priority":null,"spg_id":null,"starts_at":null})",
         nullptr},
        {"category not chosen", [](DiscountFormInput& in) { in.appliesTo = DiscountAppliesTo::category; in.brandId = 2; }, nullptr,
         "Choose a category, or apply the discount to all products."},
        {"variations chosen", [](DiscountFormInput& in) { in.appliesTo = DiscountAppliesTo::specificVariations; in.variationIds = {5, 3}; },
         R"({"applicable_in_cg":false,"discount_amount":10,"discount_type":"percentage","ends_at":null,"is_active":true,"location_id":1,"name":"Summer","priority":null,"spg_id":null,"starts_at":null,"variation_ids":[5,3]})",
         nullptr},
        {"no variation chosen", [](DiscountFormInput& in) { in.appliesTo = DiscountAppliesTo::specificVariations; in.brandId = 2; }, nullptr,
         "Add at least one product or variation, or apply the discount to all products."},
        {"dates picked, whole priority, price group", [&](DiscountFormInput& in) {
             // " 2 " is sent as the number 2. The amount 150 passes because the type is fixed; the
             // case "150 %" keeps the percentage type and is refused for the same amount.
             in.startsAt = start; in.endsAt = end; in.priority = " 2 "; in.priceGroupId = 2; in.discountType = DiscountType::fixed;
             in.amount = "150"; in.isActive = false; in.applicableInCustomerGroup = true; },
         R"({"applicable_in_cg":true,"discount_amount":150,"discount_type":"fixed","ends_at":"2026-12-31 00:00:00","is_active":false,"location_id":1,"name":"Summer","priority":2,"spg_id":2,"starts_at":"2026-12-20 00:00:00"})",
         nullptr},
        {"end before start", [&](DiscountFormInput& in) { in.startsAt = end; in.endsAt = start; }, nullptr,
         "The end cannot be before the start."},
        {"priority 1.5", [](DiscountFormInput& in) { in.priority = "1.5"; }, nullptr, "Priority must be a whole number."},
        {"150 %", [](DiscountFormInput& in) { in.amount = "150"; }, nullptr, "A percentage cannot be more than 100."},
        {"negative amount", [](DiscountFormInput& in) { in.amount = "-1"; }, nullptr, "Enter a valid numeric amount (>= 0)."},
        {"amount not a number", [](DiscountFormInput& in) { in.amount = "ten"; }, nullptr, "Enter a valid numeric amount (>= 0)."},
        {"price group 0 is none", [](DiscountFormInput& in) { in.priceGroupId = 0; in.amount = "0"; },
         R"({"applicable_in_cg":false,"discount_amount":0,"discount_type":"percentage","ends_at":null,"is_active":true,"location_id":1,"name":"Summer","priority":null,"spg_id":null,"starts_at":null})",
         nullptr},
        {"no location, no name", [](DiscountFormInput& in) { in.locationId.reset(); in.name.clear(); }, nullptr,
         "Location is required."},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh input. The spaces around the name and the amount are there
        // to be trimmed: "  Summer " is sent as "Summer" and " 10 " as the number 10.
        DiscountFormInput in;
        in.name = "  Summer ";
        in.locationId = 1;
        in.amount = " 10 ";
        c.change(in);
        const DiscountFormOutcome out = buildDiscountBody(in, s);
        // A null body in the table means the form must refuse. Otherwise the body is asserted
        // first, since it is dereferenced on the next line.
        if (c.body) {
            ASSERT_TRUE(out.body) << c.what << ": " << out.formError.value_or(QString()).toStdString();
            // The compact text has sorted keys, so it can be compared as a whole, and a key too
            // many fails as surely as a wrong value.
            EXPECT_EQ(QJsonDocument(*out.body).toJson(QJsonDocument::Compact), QByteArray(c.body)) << c.what;
            continue;
        }
        EXPECT_FALSE(out.body) << c.what;
        // Takes the first error that is set. formError comes last because it is also filled when a
        // field has an error, with the general sentence checked below, and would hide the specific
        // text.
        const std::optional<QString> shown = out.targetError   ? out.targetError
                                             : out.datesError    ? out.datesError
                                             : out.priorityError ? out.priorityError
                                             : out.amountError   ? out.amountError
                                                                 : out.formError;
        EXPECT_EQ(shown, QString::fromUtf8(c.error)) << c.what;
        // A missing location is the exception: its text is the form's own error, and the check
        // ends there. The case also clears the name, so an unset nameError proves that the fields
        // were not looked at.
        if (std::string(c.error) != "Location is required.")
            EXPECT_EQ(out.formError, "Please correct the errors in the form.") << c.what;
        else
            EXPECT_FALSE(out.nameError) << "a missing location is said before the fields are checked";
    }
}

class DiscountServiceTest : public DiscountSandboxTest
{
};

TEST_F(DiscountServiceTest, ListAsksByLocationAndStatus)
{
    // No argument means no filter, so active and inactive rules both come back.
    QList<DiscountProducts> all = awaitTask(rules().getDiscounts());
    EXPECT_EQ(all.size(), 7); // the other business's rule is not listed
    // The query is compared as raw text, so the order of its parameters counts: per_page, then
    // location_id, then is_active.
    EXPECT_EQ(lastRecord("/discounts")->query, "per_page=1000");
    const QList<DiscountProducts> inactive = awaitTask(rules().getDiscounts(false));
    // false is a filter of its own and is sent as 0; only an unset status leaves is_active out.
    EXPECT_EQ(lastRecord("/discounts")->query, "per_page=1000&is_active=0");
    ASSERT_EQ(inactive.size(), 2);
    EXPECT_FALSE(inactive.at(0).isActive);
    const QList<DiscountProducts> kiosk = awaitTask(rules().getDiscounts(true, 2));
    EXPECT_EQ(lastRecord("/discounts")->query, "per_page=1000&location_id=2&is_active=1");
    for (const DiscountProducts& d : kiosk)
        EXPECT_EQ(d.locationId, 2);

    // Each kind is read with what it aims at.
    auto named = [&](const QString& name) {
        for (const DiscountProducts& d : all)
            if (d.name == name)
                return d;
        throw std::runtime_error("no such rule");
    };
    EXPECT_EQ(named("Harbour Roasters 5%").brand->name, "Harbour Roasters");
    EXPECT_EQ(named("Bakery Morning").category->name, "Bakery");
    EXPECT_EQ(named("T-Shirt Sizes").appliesToVariations->size(), 3);
    EXPECT_EQ(named("Airport Travel Deal").sellingPriceGroup->name, "Retail");
}

// What each status of each call means for the caller.
TEST_F(DiscountServiceTest, StatusTable)
{
    // A rule that reads without failure, so in the cases using it the status alone decides between
    // success and failure.
    const std::string rule = R"({"data": {"id": 40, "name": "Scripted", "locationId": 1, "discountType": "fixed",
                                          "discountAmount": 1, "isActive": true}})";
    const QJsonObject body{{"name", "New"}, {"location_id", 1}, {"discount_type", "fixed"}, {"discount_amount", 1.0}};
    struct Case {
        const char* what;
        std::string method, path;
        int status; // 0: the real route answers
        std::string answer;
        std::function<void()> call;
        const char* failure; // null: succeeds
    };
    // The cases run in order against one database, so the deletes use ids that the other real
    // calls do not need. Creating accepts 200 and 201, while updating accepts 200 and refuses 201
    // even with a good rule in the body. For the refused list, the texts of one field are joined
    // with ", " and the fields with "; ", which gives "Unknown location., Try again.; Bad." and
    // passes over the general "Invalid.".
    const Case cases[] = {
        {"create 201", "POST", "/discounts", 0, {}, [&] { awaitTask(rules().createDiscount(body)); }, nullptr},
        {"create 200", "POST", "/discounts", 200, rule, [&] { awaitTask(rules().createDiscount(body)); }, nullptr},
        {"create 201 without data", "POST", "/discounts", 201, "{}", [&] { awaitTask(rules().createDiscount(body)); },
         "Invalid create discount response."},
        {"update 200", "PUT", "/discounts/1", 0, {}, [&] { awaitTask(rules().updateDiscount(1, body)); }, nullptr},
        {"update 201", "PUT", "/discounts/1", 201, rule, [&] { awaitTask(rules().updateDiscount(1, body)); },
         "Invalid update discount response."},
        {"update 404", "PUT", "/discounts/99", 0, {}, [&] { awaitTask(rules().updateDiscount(99, body)); },
         "Discount with ID 99 not found for update."},
        {"details 404", "GET", "/discounts/99", 0, {}, [&] { awaitTask(rules().getDiscountDetails(99)); },
         "Discount with ID 99 not found."},
        {"delete 204", "DELETE", "/discounts/2", 0, {}, [&] { awaitTask(rules().deleteDiscount(2)); }, nullptr},
        {"delete 200", "DELETE", "/discounts/3", 200, "", [&] { awaitTask(rules().deleteDiscount(3)); }, nullptr},
        {"delete 404", "DELETE", "/discounts/99", 0, {}, [&] { awaitTask(rules().deleteDiscount(99)); },
         "Discount with ID 99 not found for deletion."},
        {"delete 409 with message", "DELETE", "/discounts/5", 0, {}, [&] { awaitTask(rules().deleteDiscount(5)); },
         "This discount has been applied to sales and cannot be deleted."},
        {"delete 409 without message", "DELETE", "/discounts/6", 409, "{}", [&] { awaitTask(rules().deleteDiscount(6)); },
         "Discount cannot be deleted, it might be in use."},
        {"activate 200", "PUT", "/discounts/7/activate", 0, {}, [&] { awaitTask(rules().activateDiscount(7, false)); }, nullptr},
        {"form data not a success", "GET", "/discounts/form-data", 200, R"({"success": false, "data": {}})",
         [&] { awaitTask(rules().getDiscountFormData()); }, "Invalid discount form data response."},
        {"form data not a success, with a reason", "GET", "/discounts/form-data", 200,
         R"({"success": false, "message": "Form data is off."})", [&] { awaitTask(rules().getDiscountFormData()); },
         "Form data is off."},
        {"list refused with errors", "GET", "/discounts", 422,
         R"({"message": "Invalid.", "errors": {"location_id": ["Unknown location.", "Try again."], "is_active": ["Bad."]}})",
         [&] { awaitTask(rules().getDiscounts()); }, "Unknown location., Try again.; Bad."},
        {"list with a broken rule", "GET", "/discounts", 200, R"({"data": [{"id": 1, "name": "X"}]})",
         [&] { awaitTask(rules().getDiscounts()); }, nullptr /* checked below */},
    };
    for (const Case& c : cases) {
        // The answer is planted just before its call and serves once, so the next case on the same
        // path reaches the real route again.
        if (c.status)
            script(c.method, c.path, c.status, c.answer);
        // Handled apart because the end of this message comes from the reader and only its start
        // is fixed. Its failure is null in the table, which the code below would take as an
        // expected success.
        if (std::string(c.what) == "list with a broken rule") {
            try {
                c.call();
                ADD_FAILURE() << c.what;
            } catch (const AppException& e) {
                EXPECT_TRUE(e.message().startsWith("Failed to parse data from server: ")) << e.message().toStdString();
            }
            continue;
        }
        try {
            c.call();
            // Reached only when the call did not throw, so a case that names a failure is reported
            // here.
            EXPECT_EQ(c.failure, nullptr) << c.what << " succeeded";
        } catch (const AppException& e) {
            // If a success was expected, "(success)" stands in for the missing text. The
            // comparison then fails and prints the message that came.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.failure ? c.failure : "(success)")) << c.what;
        }
    }
    // Deactivating goes to the same activate route; the flag in the body tells the two apart.
    EXPECT_EQ(lastRecord("/discounts/7/activate")->body, R"({"is_active":false})");
    // The server's rows confirm the answers: rule 2 is really gone, and rule 5, refused with 409,
    // is still there.
    EXPECT_FALSE(serverRow("SELECT 1 FROM discounts WHERE id = 2"));
    EXPECT_TRUE(serverRow("SELECT 1 FROM discounts WHERE id = 5"));
}

TEST_F(DiscountServiceTest, FormDataAndSearch)
{
    // Reading the provider creates the notifier, which loads the form data.
    DiscountFormDataNotifier& form = container().read(discountFormDataProvider);
    // Waits for the end of loading and not for data, so a failed load ends the wait at once and
    // the next line can print its error.
    ASSERT_TRUE(waitUntil([&] { return !form.state().isLoading(); }));
    ASSERT_TRUE(form.state().isData()) << form.state().error().toStdString();
    EXPECT_EQ(form.state().value().locations.size(), 2);
    EXPECT_EQ(form.state().value().priceGroups.size(), 2);
    EXPECT_FALSE(form.state().value().brands.isEmpty());

    // A missing list is an empty one.
    script("GET", "/discounts/form-data", 200, R"({"success": true, "data": {"brands": null}})");
    // brands is null and priceGroups is absent; both must read as empty lists.
    const DiscountFormData bare = DiscountFormData::fromJson(awaitTask(rules().getDiscountFormData()));
    EXPECT_TRUE(bare.brands.isEmpty() && bare.priceGroups.isEmpty());

    // One letter makes no request; the term goes as typed.
    const int before = requests("/discounts/search-product-variations");
    // The term is three characters long but holds one letter, so the length is judged without the
    // spaces around it. It gives an empty result as data, not an error.
    auto& one = container().read(productVariationSearchProvider(ProductVariationSearch{1, " s "}));
    ASSERT_TRUE(waitUntil([&] { return one.state().isData(); }));
    EXPECT_TRUE(one.state().value().empty());
    EXPECT_EQ(requests("/discounts/search-product-variations"), before);
    auto& shirts = container().read(productVariationSearchProvider(ProductVariationSearch{1, "shirt "}));
    ASSERT_TRUE(waitUntil([&] { return shirts.state().isData(); }));
    // The space after the word goes out as %20: trimming serves the length check only and does not
    // change what is sent.
    EXPECT_EQ(lastRecord("/discounts/search-product-variations")->query, "search_term=shirt%20&location_id=1");
    EXPECT_TRUE(shirts.state().value().empty()); // "shirt " with its space matches nothing
    auto& tee = container().read(productVariationSearchProvider(ProductVariationSearch{1, "T-Shirt"}));
    ASSERT_TRUE(waitUntil([&] { return tee.state().isData(); }));
    ASSERT_EQ(tee.state().value().size(), 3u);
    EXPECT_EQ(tee.state().value().front().displayName, "Harbour T-Shirt - S");
}

TEST_F(DiscountServiceTest, OfflineTheListIsTheCopySavedOnline)
{
    const DiscountFilter inactive{std::nullopt, std::nullopt, std::nullopt, std::nullopt, false};
    auto& online = container().read(discountListProvider(inactive));
    // The subscription keeps the list entry in use while the test waits, so it has to stay in a
    // variable.
    ProviderSubscription keep =
        container().listen<DiscountListNotifier>(discountListProvider(inactive), [](DiscountListNotifier&) {});
    ASSERT_TRUE(waitUntil([&] { return online.state().isData(); }));
    ASSERT_EQ(online.state().value().size(), 2);
    // This read also leaves a copy of all seven rules, which the narrowed list further down is
    // drawn from.
    ASSERT_EQ(awaitTask(rules().getDiscounts()).size(), 7);

    setConnected(false);
    const int before = requests("/discounts");
    // Drops the loaded lists. Without this the next read could give back the state still held in
    // memory and prove nothing about the saved copy.
    invalidateDiscountLists(container());
    auto& offline = container().read(discountListProvider(inactive));
    ASSERT_TRUE(waitUntil([&] { return !offline.state().isLoading(); }));
    ASSERT_TRUE(offline.state().isData()) << offline.state().error().toStdString();
    EXPECT_EQ(offline.state().value().size(), 2);

    // A filter never asked for online gets the nearest saved copy, narrowed to what it asks for.
    QStringList kiosk;
    // Active rules of location 2 were not asked for online in this test. They are picked from a
    // saved copy by status and location, which leaves two names.
    for (const DiscountProducts& d : awaitTask(rules().getDiscounts(true, 2)))
        kiosk << d.name;
    EXPECT_EQ(kiosk, (QStringList{"Bakery Morning", "Airport Travel Deal"}));
    // The count is unchanged since going offline, so neither list above came from the server.
    EXPECT_EQ(requests("/discounts"), before);
    // A page never opened online has no copy.
    try {
        // Rule 5 is in the saved list, but its details page is a request of its own, and the
        // list's copy does not answer it.
        awaitTask(rules().getDiscountDetails(5));
        ADD_FAILURE() << "answered offline without a copy";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Offline, and this page was not opened online before.");
    }
}

} // namespace
