// The barcode label setting record, the service's answers against the
// sandbox server (accepted statuses, refusals and their texts), and the
// form's checks and request body.

#include "barcode_fixture.h"

#include "core/json/json_readers.h"
#include "features/barcodes/providers/barcode_form.h"

#include <QJsonDocument>

namespace {

// Malformed text gives a null document and so an empty object, not an error. A typo in a literal
// therefore shows up as missing keys, which in a test that expects the read to fail would look
// like success.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Only the values the record cannot do without, so a test can see what the reader fills in by
// itself. The id is written 7.0 to show that a whole number in real notation still reads as the
// integer 7. The form tests start from this record too.
constexpr const char* kMinimal = R"({"id": 7.0, "name": "Roll", "width": 50, "height": 30, "paperWidth": 50,
                                     "stickersInOneRow": 1})";

TEST(BarcodeJson, OptionalValuesReadTheirDefaultsAndNumbersTheirKind)
{
    // Each row brings its own field checks as a function, while the loop below adds the checks
    // that hold for both records: writing, reading back and hashing.
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const Barcode&)> check;
    };
    const Case cases[] = {
        {"missing margins read 0, missing paper height and sheet count stay null", kMinimal,
         [](const Barcode& b) {
             EXPECT_EQ(b.id, 7);
             EXPECT_DOUBLE_EQ(b.width, 50.0);
             EXPECT_EQ(b.topMargin, 0.0);
             EXPECT_EQ(b.leftMargin, 0.0);
             EXPECT_EQ(b.rowDistance, 0.0);
             EXPECT_EQ(b.colDistance, 0.0);
             EXPECT_FALSE(b.paperHeight.has_value());
             EXPECT_FALSE(b.stickersInOneSheet.has_value());
             EXPECT_FALSE(b.isContinuous);
             EXPECT_FALSE(b.isDefault);
         }},
        {"null margins and flags read 0 and false",
         R"({"id": 1, "name": "A4", "width": 48.5, "height": 25.4, "paperWidth": 210, "paperHeight": 297,
             "topMargin": null, "leftMargin": 8, "rowDistance": null, "colDistance": 2.5, "stickersInOneRow": 4.9,
             "stickersInOneSheet": 40, "isContinuous": null, "isDefault": true, "createdAt": "yesterday"})",
         [](const Barcode& b) {
             EXPECT_EQ(b.topMargin, 0.0);
             EXPECT_EQ(b.leftMargin, 8.0);
             EXPECT_EQ(b.colDistance, 2.5);
             // 4.9 reads as 4: the fraction of a count is dropped, not rounded.
             EXPECT_EQ(b.stickersInOneRow, 4);
             // Comparing the optional with a plain value also proves that it is set, since an
             // empty optional equals no value.
             EXPECT_EQ(b.paperHeight, 297.0);
             EXPECT_EQ(b.stickersInOneSheet, 40);
             EXPECT_FALSE(b.isContinuous);
             EXPECT_TRUE(b.isDefault);
             // The date stays the text the server sent; a word that is no date must not fail the
             // read.
             EXPECT_EQ(b.createdAt, QStringLiteral("yesterday"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Barcode b = Barcode::fromJson(obj(c.json));
        c.check(b);
        // The written object has the same 18 keys for the six-key record as for the fuller one, so
        // absent values are written out and not left off. Reading it back must give an equal
        // record, and equal records must hash alike or they would get lost in a QHash or QSet. A
        // new field changes the key count here.
        const QJsonObject written = b.toJson();
        EXPECT_EQ(written.size(), 18);
        EXPECT_EQ(Barcode::fromJson(written), b);
        EXPECT_EQ(qHash(Barcode::fromJson(written)), qHash(b));
    }
    // Only the start of the text is compared: unset values read "null", and whatever follows
    // "width: 50" is left open.
    EXPECT_TRUE(Barcode::fromJson(obj(kMinimal)).toString().startsWith(
        QStringLiteral("Barcode(id: 7, businessId: null, name: Roll, description: null, width: 50")));
}

TEST(BarcodeJson, AMissingOrMistypedValueFailsTheRead)
{
    // The first six rows drop a required value or give it the wrong kind, such as the text "50"
    // for a width. The last two show the limit for optional values: they may be absent or null,
    // but a margin given as text or a flag given as 1 fails the read and does not fall back to the
    // default.
    for (const char* text : {R"({"name": "R", "width": 50, "height": 30, "paperWidth": 50, "stickersInOneRow": 1})",
                             R"({"id": 1, "width": 50, "height": 30, "paperWidth": 50, "stickersInOneRow": 1})",
                             R"({"id": 1, "name": "R", "height": 30, "paperWidth": 50, "stickersInOneRow": 1})",
                             R"({"id": 1, "name": "R", "width": "50", "height": 30, "paperWidth": 50, "stickersInOneRow": 1})",
                             R"({"id": 1, "name": 5, "width": 50, "height": 30, "paperWidth": 50, "stickersInOneRow": 1})",
                             R"({"id": 1, "name": "R", "width": 50, "height": 30, "paperWidth": 50})",
                             R"({"id": 1, "name": "R", "width": 50, "height": 30, "paperWidth": 50, "stickersInOneRow": 1,
                                 "topMargin": "2"})",
                             R"({"id": 1, "name": "R", "width": 50, "height": 30, "paperWidth": 50, "stickersInOneRow": 1,
                                 "isDefault": 1})"})
        EXPECT_THROW(Barcode::fromJson(obj(text)), JsonReadError) << text;
}

// Adds nothing to the sandbox fixture. GoogleTest names a suite after its fixture class, so this
// one only gives the service tests a suite name of their own.
class BarcodeServiceTest : public BarcodeSandboxTest
{
};

TEST_F(BarcodeServiceTest, AListPageComesFifteenAtATimeWithItsMeta)
{
    // The sandbox starts with three settings, so 14 more make 17: a full page of 15 and a second
    // page of 2.
    addSettings(14);
    const PaginatedResponse<Barcode> first = awaitTask(repo().getBarcodes(1));
    // Asserted, not just expected, because first() on an empty list is undefined and would end the
    // run without a readable failure.
    ASSERT_EQ(first.data.size(), 15);
    EXPECT_EQ(first.data.first().name, QStringLiteral("Roll 50 x 30 mm"));
    EXPECT_TRUE(first.data.first().isDefault);
    EXPECT_EQ(first.meta.lastPage, 2);
    // The caller names only the page; the page size is added by the code under test. Looked up
    // before page 2 is asked for, so that the record is the one of page 1.
    EXPECT_EQ(lastRecord("/barcodes")->query, "page=1&per_page=15");
    const PaginatedResponse<Barcode> second = awaitTask(repo().getBarcodes(2));
    ASSERT_EQ(second.data.size(), 2);
    EXPECT_EQ(second.meta.currentPage, 2);
}

TEST_F(BarcodeServiceTest, OneUnreadableSettingFailsTheWholePage)
{
    // The first setting is readable and the second has a text for its width. The page must fail as
    // a whole: a list that silently left out setting 2 would look complete to the user.
    script("GET", "/barcodes", 200,
           R"({"data": [{"id": 1, "name": "A", "width": 1, "height": 1, "paperWidth": 1, "stickersInOneRow": 1},
                        {"id": 2, "name": "B", "width": "wide", "height": 1, "paperWidth": 1, "stickersInOneRow": 1}],
               "links": {}, "meta": {"current_page": 1}})");
    try {
        awaitTask(repo().getBarcodes(1));
        // Reached only when nothing was thrown. FAIL returns from the test, and an exception of
        // another type passes the handler and fails the test as well.
        FAIL() << "the page was read";
    } catch (const AppException& e) {
        // The user's text is pinned by its opening words only, while the English text has to name
        // the field that could not be read.
        EXPECT_TRUE(e.message().startsWith("Failed to parse data from server: ")) << e.message().toStdString();
        // Which setting is for the log.
        EXPECT_TRUE(e.englishText().contains("width")) << e.englishText().toStdString();
    }
}

// Each call's accepted statuses and what a refusal reads.
TEST_F(BarcodeServiceTest, StatusesAreAcceptedOrRefusedPerCall)
{
    const std::string record = R"({"data": {"id": 9, "name": "New", "width": 50, "height": 30, "paperWidth": 50,
                                            "stickersInOneRow": 1}})";
    const QJsonObject body{{"name", "New"}, {"width", 50.0}, {"height", 30.0}, {"paper_width", 50.0}, {"stickers_in_one_row", 1}};
    // The call is kept as a function and not as a running task, so that the request is made inside
    // the loop, after the row's answer has been scripted.
    struct Case {
        const char* name;
        std::string method, path;
        int status;
        std::string answer;
        std::function<QCoro::Task<void>(BarcodeRepository&)> call;
        std::optional<QString> failure; // none: accepted
    };
    // These lambdas are coroutines, and their captures live in the lambda object, not in the
    // coroutine frame. The object must therefore outlive the task: here the copy held in the cases
    // table does, because awaitTask finishes before the loop moves on. A temporary lambda would
    // leave the body dangling after a suspension.
    auto create = [body](BarcodeRepository& r) -> QCoro::Task<void> { co_await r.createBarcode(body); };
    auto update = [body](BarcodeRepository& r) -> QCoro::Task<void> { co_await r.updateBarcode(2, body); };
    auto remove = [](BarcodeRepository& r) -> QCoro::Task<void> { co_await r.deleteBarcode(2); };
    auto makeDefault = [](BarcodeRepository& r) -> QCoro::Task<void> { co_await r.setDefaultBarcode(2); };
    // Creating accepts 200 and 201, updating only 200, deleting 200 and 204. An accepted status is
    // not enough for create and set-default, which also need the record under "data". A refusal
    // reads the server's own words first: the 422 row joins its field errors to "Too small.,
    // Really." in place of "Invalid.", and the fixed text of the call shows only when the answer
    // brings no message.
    const std::vector<Case> cases{
        {"create 201", "POST", "/barcodes", 201, record, create, std::nullopt},
        {"create 200", "POST", "/barcodes", 200, record, create, std::nullopt},
        {"create without data", "POST", "/barcodes", 201, R"({"success": true})", create,
         QStringLiteral("Failed to create barcode setting.")},
        {"update 200", "PUT", "/barcodes/2", 200, record, update, std::nullopt},
        {"update 201 with a message", "PUT", "/barcodes/2", 201, R"({"message": "Created instead"})", update,
         QStringLiteral("Created instead")},
        {"update 201 without one", "PUT", "/barcodes/2", 201, record, update, QStringLiteral("Failed to update barcode setting.")},
        {"update 422", "PUT", "/barcodes/2", 422, R"({"message": "Invalid.", "errors": {"width": ["Too small.", "Really."]}})",
         update, QStringLiteral("Too small., Really.")}, // the field names are not part of the message
        {"delete 204 without body", "DELETE", "/barcodes/2", 204, "", remove, std::nullopt},
        {"delete 200", "DELETE", "/barcodes/2", 200, R"({"success": true})", remove, std::nullopt},
        {"delete 202", "DELETE", "/barcodes/2", 202, "", remove, QStringLiteral("Failed to delete barcode setting.")},
        {"delete 409 with message", "DELETE", "/barcodes/2", 409, R"({"message": "Choose another default first."})", remove,
         QStringLiteral("Choose another default first.")},
        {"delete 409 without a message", "DELETE", "/barcodes/2", 409, "{}", remove, QStringLiteral("Cannot delete default setting.")},
        {"set default without data", "POST", "/barcodes/2/set-default", 200, R"({"success": true})", makeDefault,
         QStringLiteral("Failed to set default barcode setting.")},
        {"set default without data, with message", "POST", "/barcodes/2/set-default", 200, R"({"message": "Not now."})",
         makeDefault, QStringLiteral("Not now.")},
        // The client's own words for a refused status come before the fallback.
        {"set default 500", "POST", "/barcodes/2/set-default", 500, "{}", makeDefault,
         QStringLiteral("The request returned an invalid status code of 500.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(c.method, c.path, c.status, c.answer);
        // Stays empty when the call is accepted. The comparison after the call then works both
        // ways: an unexpected refusal fails the row, and so does a refusal that did not come or
        // reads differently.
        std::optional<QString> failure;
        try {
            awaitTask(c.call(repo()));
        } catch (const AppException& e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, c.failure);
    }
}

TEST_F(BarcodeServiceTest, TheSandboxRefusesToDeleteTheDefaultAndMovesIt)
{
    try {
        // Setting 1 is the default when the sandbox starts, so this delete must be refused with
        // the server's sentence.
        awaitTask(repo().deleteBarcode(1));
        FAIL() << "the default was deleted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "The default barcode setting cannot be deleted. Choose another default first.");
    }
    // The order matters: only after setting 2 has become the default can setting 1 be deleted by
    // the same call that was refused above.
    const Barcode made = awaitTask(repo().setDefaultBarcode(2));
    EXPECT_TRUE(made.isDefault);
    awaitTask(repo().deleteBarcode(1));
    const PaginatedResponse<Barcode> page = awaitTask(repo().getBarcodes(1));
    // Three settings less the deleted one leave two, with the new default at the head of the list.
    ASSERT_EQ(page.data.size(), 2);
    EXPECT_TRUE(page.data.first().isDefault);
    EXPECT_EQ(page.data.first().id, 2);
}

TEST_F(BarcodeServiceTest, OfflineTheListFailsAndNothingIsServedFromACopy)
{
    // This first read succeeds and gives a copy the chance to be kept. Without it the failure
    // below would not show that none is used.
    awaitTask(repo().getBarcodes(1));
    stopServer();
    EXPECT_THROW(awaitTask(repo().getBarcodes(1)), AppException);
}

// --- the form ------------------------------------------------------------

TEST(BarcodeFormRules, NumbersAreCheckedByTheirKind)
{
    using Rule = BarcodeForm::Rule;
    struct Case {
        const char* text;
        Rule rule;
        std::optional<NumberProblem> problem;
    };
    // A blank text is reported as required before anything else, then a text that is no number as
    // invalid, and only then is the sign looked at. So "-1" is notPositive under one rule and
    // "-0.1" is negative under the other. A comma counts as the decimal mark, which makes "2,5" a
    // real number; for an integer "3,0" is refused although its value is whole.
    const Case cases[] = {
        {"", Rule::positiveReal, NumberProblem::required},
        {"  ", Rule::nonNegativeReal, NumberProblem::required},
        {"0", Rule::positiveReal, NumberProblem::notPositive}, // a sticker of no width cannot be printed
        {"0.0", Rule::positiveReal, NumberProblem::notPositive},
        {"0.5", Rule::positiveReal, std::nullopt},
        {"2,5", Rule::positiveReal, std::nullopt},
        {"-1", Rule::positiveReal, NumberProblem::notPositive},
        {"abc", Rule::positiveReal, NumberProblem::invalid},
        {"1e2", Rule::positiveReal, std::nullopt},
        {"0", Rule::nonNegativeReal, std::nullopt},
        {"-0.1", Rule::nonNegativeReal, NumberProblem::negative},
        {"1.2.3", Rule::nonNegativeReal, NumberProblem::invalid},
        {"1", Rule::positiveInteger, std::nullopt},
        {"0", Rule::positiveInteger, NumberProblem::notPositive},
        {"1.5", Rule::positiveInteger, NumberProblem::invalid},
        {"3,0", Rule::positiveInteger, NumberProblem::invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarcodeForm::checkNumber(QString::fromUtf8(c.text), c.rule), c.problem) << c.text;
    EXPECT_EQ(BarcodeForm::readReal("2,5"), 2.5);
    // Spaces alone count as no name, while spaces around a name do no harm.
    EXPECT_TRUE(BarcodeForm::nameMissing("   "));
    EXPECT_FALSE(BarcodeForm::nameMissing(" A "));
}

TEST(BarcodeFormRules, TheFormOpensWithTheSettingsTexts)
{
    // Without a setting the form is adding one. The width starts empty and has to be typed, while
    // the margin, paper height and counts start with texts that can be sent as they are.
    const BarcodeFormValues adding = BarcodeForm::initialValues(std::nullopt);
    EXPECT_EQ(adding.width, "");
    EXPECT_EQ(adding.paperHeight, "0.0");
    EXPECT_EQ(adding.topMargin, "0.0");
    EXPECT_EQ(adding.stickersInOneRow, "1");
    EXPECT_EQ(adding.stickersInOneSheet, "1");

    Barcode b = Barcode::fromJson(obj(kMinimal));
    b.isContinuous = true;
    b.colDistance = 2.5;
    const BarcodeFormValues editing = BarcodeForm::initialValues(b);
    EXPECT_EQ(editing.width, "50.0");
    EXPECT_EQ(editing.colDistance, "2.5");
    EXPECT_EQ(editing.paperHeight, "0.0");
    EXPECT_EQ(editing.stickersInOneSheet, "1"); // none stored: 1, sent as 1
    // The setting is a continuous roll, yet the count shown is the count sent. The 30 used for
    // rolls comes in only when the field is empty, as the next test shows.
    EXPECT_EQ(BarcodeForm::body(editing).value("stickers_in_one_sheet").toInt(), 1);
}

TEST(BarcodeFormRules, TheBodyIsSnakeCaseAndFollowsTheFeed)
{
    BarcodeFormValues v = BarcodeForm::initialValues(std::nullopt);
    v.name = "  Roll  ";
    v.description = "   ";
    v.width = "2,5";
    v.height = "30";
    v.paperWidth = "50";
    // A height is typed although the roll has none, and the sheet count is left empty. Both bodies
    // below are built from these same values, so what differs between them comes from the feed
    // alone.
    v.paperHeight = "120";
    v.stickersInOneSheet = "";
    v.isContinuous = true;
    const QJsonObject roll = BarcodeForm::body(v);
    // The count includes the blank description, which is sent as an explicit null and not left
    // out.
    EXPECT_EQ(roll.size(), 14);
    EXPECT_EQ(roll.value("name"), "Roll");
    EXPECT_TRUE(roll.value("description").isNull());
    EXPECT_EQ(roll.value("width"), 2.5);
    // On a continuous roll the typed 120 is replaced by 0, and the empty sheet count becomes 30.
    EXPECT_EQ(roll.value("paper_height"), 0.0);
    EXPECT_EQ(roll.value("stickers_in_one_sheet"), 30);
    EXPECT_EQ(roll.value("stickers_in_one_row"), 1);
    EXPECT_EQ(roll.value("is_continuous"), true);
    EXPECT_EQ(roll.value("top_margin"), 0.0);

    v.isContinuous = false;
    // With only the flag turned off, the typed 120 is sent again and the empty sheet count becomes
    // 1. This also shows that building the first body did not change the form's values.
    const QJsonObject sheet = BarcodeForm::body(v);
    EXPECT_EQ(sheet.value("paper_height"), 120.0);
    EXPECT_EQ(sheet.value("stickers_in_one_sheet"), 1);
    EXPECT_EQ(sheet.value("is_continuous"), false);
}

} // namespace
