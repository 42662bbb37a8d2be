/*
 * Checks what is left of requests and answers once they are prepared for the log, and how long a
 * rate-limited call waits. Bodies go in as JSON, form text, HTML or field maps; secrets and
 * personal details must be gone, while the names and harmless values beside them must still be
 * readable. Most cases therefore pair a check that something is absent with one that something is
 * kept, so that blanking the whole body would not pass.
 */
#include "core/http/log_masking.h"
#include "core/http/rate_limit_retry.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(LogMasking, SensitiveKeysAtAnyDepthAndCase)
{
    const QString text = log_masking::maskedText(
        R"({"user":"ann","Password":"p1","items":[{"PIN":"1234","note":"ok"},{"deep":{"Access_Token":"t"}}],"pin_code":"keep"})");
    EXPECT_FALSE(text.contains("p1"));
    EXPECT_FALSE(text.contains("1234"));
    // The quotes are part of the search because a bare t also occurs in keys such as "items",
    // which stay.
    EXPECT_FALSE(text.contains("\"t\""));
    // Keys are matched without regard to case but written back as they came; the value alone
    // becomes "***".
    EXPECT_TRUE(text.contains("\"Password\":\"***\""));
    EXPECT_TRUE(text.contains("\"PIN\":\"***\""));
    EXPECT_TRUE(text.contains("\"note\":\"***\"")) << "a typed note is personal";
    // The whole key has to match: pin_code contains "pin" and still keeps its value.
    EXPECT_TRUE(text.contains("\"pin_code\":\"keep\"")) << "only the named keys themselves are secret";
}

TEST(LogMasking, SalePaymentAndRepairDetails)
{
    const QString text = log_masking::maskedText(
        R"({"payments":[{"card_number":"4111111111111111","card_security":"123","bank_account_number":"DE89"}],)"
        R"("repairSecurityPwd":"hunter2","cardNumber":"5500","method":"card"})");
    for (const char* secret : {"4111111111111111", "\"123\"", "DE89", "hunter2", "5500"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(text.contains("\"method\":\"card\""));
}

TEST(LogMasking, MailAndSmsGatewaySecretsOfTheBusinessSettings)
{
    const QString text = log_masking::maskedText(
        R"({"email_settings":{"mail_password":"m41l","mail_username":"shop"},)"
        R"("sms_settings":{"nexmo_api_secret":"nx","twilioToken":"tw"},"name":"Shop"})");
    for (const char* secret : {"m41l", "\"nx\"", "\"tw\""})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(text.contains("\"mail_username\":\"shop\""));
}

// The settings' multipart saves: map entries flattened into field names, and
// the server-defined form's pairs sent as JSON text in one field.
TEST(LogMasking, SecretsOfMultipartSettingsSaves)
{
    // The name inside the brackets decides, so emailSettings[mail_password] is masked like a plain
    // mail_password, while mail_host in the same group stays.
    const QString flat = log_masking::maskedFields({{"emailSettings[mail_password]", "m41l"},
                                                    {"smsSettings[twilio_token]", "tw"},
                                                    {"emailSettings[mail_host]", "smtp.test"}});
    for (const char* secret : {"m41l", "\"tw\""})
        EXPECT_FALSE(flat.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(flat.contains("smtp.test"));
    // The field's value is itself JSON text, a list of name and value pairs. It is parsed, masked
    // by each pair's name and written back as a string, which is why the quotes in the expected
    // text below are escaped.
    const QString pairs = log_masking::maskedFields(
        {{"fields", R"([["_form","business-settings"],["mail_password","m41l"],["name","Shop"],["enabledModules","pos"]])"}});
    EXPECT_FALSE(pairs.contains("m41l"));
    EXPECT_TRUE(pairs.contains(R"(\"name\",\"Shop\")")) << pairs.toStdString();
    // A value that starts like a list but does not parse is kept as it is and causes no failure.
    EXPECT_EQ(log_masking::maskedFields({{"remarks", "[not json"}}), R"({"remarks":"[not json"})");
}

// A user's identity document and bank details, in the form's payload (the
// bank details as JSON text) and in the server's answers (nested, camelCase),
// each masked whole; the names beside them stay readable.
TEST(LogMasking, IdProofNumberAndBankDetailsOfUsers)
{
    // In each row the secret must be gone wherever it stands in the body. Where it appears twice,
    // both keys have to be masked: "Quay" sits under bankBranch and under branch, "TX-77" under
    // the camelCase and the snake_case spelling.
    const struct {
        const char* body;
        const char* secret;
    } cases[] = {
        {R"({"username":"nia.okafor","id_proof_number":"P-123456"})", "P-123456"},
        {R"({"success":true,"data":{"username":"nia.okafor","idProofNumber":"P-123456"}})", "P-123456"},
        {R"({"username":"nia.okafor","bank_details":"{\"account_number\":\"GB00 1234\"}"})", "GB00 1234"},
        {R"({"data":[{"username":"nia.okafor","bankDetails":{"account_number":"GB00 1234","bank_name":"Harbour"}}]})", "GB00 1234"},
        {R"({"username":"nia.okafor","password":"nia-secret-1","password_confirmation":"nia-secret-1"})", "nia-secret-1"},
        // The bank entries on their own: the map of entries, the form's fields.
        {R"({"username":"nia.okafor","entries":{"account_holder_name":"N Okafor","account_number":"GB00 1234"}})", "GB00 1234"},
        {R"({"username":"nia.okafor","entries":{"account_holder_name":"N Okafor"}})", "N Okafor"},
        {R"({"username":"nia.okafor","bankName":"Harbour Bank","bankCode":"HB01"})", "Harbour Bank"},
        {R"({"username":"nia.okafor","bankCode":"HB01"})", "HB01"},
        {R"({"username":"nia.okafor","bankBranch":"Quay","branch":"Quay"})", "Quay"},
        {R"({"username":"nia.okafor","taxPayerId":"TX-77","tax_payer_id":"TX-77"})", "TX-77"},
        {R"({"username":"nia.okafor","bankAccountNumber":"GB00 1234","bankAccountHolderName":"N Okafor"})", "GB00 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const QString text = log_masking::maskedText(c.body);
        // The same body goes in once as text and once as a parsed object; both ways must give the
        // same log line, so a key masked in one cannot be missed in the other.
        const QString json = log_masking::maskedJson(QJsonDocument::fromJson(c.body).object());
        for (const QString& logged : {text, json}) {
            EXPECT_FALSE(logged.contains(QLatin1String(c.secret))) << logged.toStdString();
            EXPECT_TRUE(logged.contains(QStringLiteral("nia.okafor")));
        }
        EXPECT_EQ(text, json);
    }
    EXPECT_FALSE(log_masking::maskedText(R"({"data":{"bankDetails":{"bank_name":"Harbour"}}})").contains("Harbour"))
        << "the whole map goes";
}

// A form's hidden "_token" wherever the form travels: its definition (a
// named item with its value), a save's pairs, form fields and an HTML page.
TEST(LogMasking, TheFormsHiddenToken)
{
    const char* token = "Zq81sEcReT";
    // Here the secret is not stored under its own name: an item holds the name in one entry and
    // the secret in "value". The masking has to judge "value" by the name beside it, so _token and
    // mail_password lose theirs while _form and name keep them.
    const QString definition = log_masking::maskedText(
        R"({"data":{"hidden":[{"name":"_token","value":"Zq81sEcReT"},{"name":"_form","value":"business-settings"}],)"
        R"("tabs":[{"items":[{"type":"password","name":"mail_password","value":"m41l"},{"type":"text","name":"name","value":"Shop"}]}]}})");
    const QString pairs = log_masking::maskedFields({{"fields", R"([["_token","Zq81sEcReT"],["name","Shop"]])"}});
    const QString form = log_masking::maskedText("_token=Zq81sEcReT&username=shopdesk");
    // A page is not JSON, so the token has to be found in the markup itself, and the neighbouring
    // input's value must survive.
    const QString html = log_masking::maskedText(
        R"(<form><input type="hidden" name="_token" value="Zq81sEcReT"><input name="username" value="shopdesk"></form>)");
    for (const QString& logged : {definition, pairs, form, html}) {
        SCOPED_TRACE(logged.toStdString());
        EXPECT_FALSE(logged.contains(QLatin1String(token)));
    }
    EXPECT_FALSE(definition.contains("m41l"));
    EXPECT_TRUE(definition.contains("business-settings"));
    EXPECT_TRUE(definition.contains(R"("value":"Shop")"));
    EXPECT_TRUE(pairs.contains(R"(\"name\",\"Shop\")")) << pairs.toStdString();
    EXPECT_TRUE(form.contains("shopdesk"));
    EXPECT_TRUE(html.contains("shopdesk"));
}

TEST(LogMasking, FormBodiesAndPlainText)
{
    // A form body is logged as a JSON object of its fields. Masking goes by the key: refresh_token
    // is hidden as a key but stays readable as the value of grant_type.
    const QString form = log_masking::maskedText("grant_type=refresh_token&refresh_token=abc%2Fdef&client_secret=s");
    EXPECT_FALSE(form.contains("abc"));
    EXPECT_FALSE(form.contains("\"s\""));
    EXPECT_TRUE(form.contains("\"grant_type\":\"refresh_token\""));
    // Text that is neither JSON nor a form passes through unchanged.
    EXPECT_EQ(log_masking::maskedText("Server exploded"), "Server exploded");
    // The token is passed first but written second: the fields come out ordered by key.
    EXPECT_EQ(log_masking::maskedFields({{"token", "x"}, {"name", "y"}}), R"({"name":"y","token":"***"})");
}

TEST(RateLimitRetry, DelaysAreClamped)
{
    struct Case {
        const char* retryAfter;
        int tries;
        int seconds;
    };
    // A number from the server is kept within 1 to 15 seconds whatever the tries: 0 and -5 become
    // 1, 120 becomes 15, and 7 stays 7. A header that is not a number, such as an HTTP date, gives
    // a wait that grows with the tries: 2 seconds at 0 tries, 8 at 2.
    const Case cases[] = {
        {"0", 0, 1},   {"120", 0, 15}, {"7", 2, 7},  {"", 0, 2}, {"", 1, 4}, {"", 2, 8},
        {"Wed, 21 Oct 2026 07:28:00 GMT", 0, 2}, {"Wed, 21 Oct 2026 07:28:00 GMT", 2, 8}, {"-5", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.retryAfter) + " / " + std::to_string(c.tries));
        EXPECT_EQ(RateLimitRetry::delayFor(c.retryAfter, c.tries).count(), c.seconds);
    }
}

// Whoever services the machine reads the log: a contact's or lead's details
// and the notes typed at the till or on a payroll are masked wherever a body
// is logged, the names of what was sent stay readable.
TEST(LogMasking, ContactDetailsAndNotesArePersonal)
{
    const QString text = log_masking::maskedText(
        R"({"contact":{"first_name":"Mara","last_name":"Lindqvist","mobile":"+49 151 5550 2003","email":"m@l.test",)"
        R"("address_line_1":"Hafenstr. 3","tax_number":"DE123456789","type":"lead"},)"
        R"("payments":[{"amount":"12.0000","note":"paid by her brother"}],"staff_note":"late twice","product_id":7})");
    for (const char* personal : {"Mara", "Lindqvist", "5550 2003", "m@l.test", "Hafenstr", "DE123456789", "brother", "twice"})
        EXPECT_FALSE(text.contains(QLatin1String(personal))) << personal;
    // These show that masking goes key by key: type stays inside the masked contact, and amount
    // stays beside the masked note.
    for (const char* kept : {"\"type\":\"lead\"", "\"amount\":\"12.0000\"", "\"product_id\":7"})
        EXPECT_TRUE(text.contains(QLatin1String(kept))) << kept;
}

// An answer is cut to what the server said about the call: its message and
// errors (masked) and its size, never its records.
TEST(LogMasking, AnAnswerForTheLogIsItsStatusAndErrorOnly)
{
    struct Case {
        const char* body;
        const char* shown;
        const char* hidden;
    };
    // Answers with a message show that text. The others, a list of records, a record map without a
    // message and an HTML page, shrink to a text ending in "bytes)", so nothing of their content
    // reaches the log.
    const Case cases[] = {
        {R"({"success":false,"msg":"The mobile is taken","data":{"mobile":"+49 151 5550 2003"}})", "The mobile is taken", "5550"},
        {R"({"message":"The given data was invalid.","errors":{"email":["The email m@l.test is taken."]}})",
         "The given data was invalid.", ""},
        {R"({"data":[{"final_total":"2083.28","bank_details":{"account_number":"DE89"}}]})", "bytes)", "2083.28"},
        {R"(<html><body>Reset link sent to m@l.test</body></html>)", "bytes)", "m@l.test"},
        {R"([{"mobile":"+49 151"}])", "bytes)", "+49"},
    };
    for (const Case& c : cases) {
        const QString logged = log_masking::answerForLog(QByteArray(c.body));
        EXPECT_TRUE(logged.contains(QLatin1String(c.shown))) << c.body << " -> " << logged.toStdString();
        // Rows that name nothing to hide skip this check, since any string contains the empty one
        // and the check would fail.
        if (*c.hidden) {
            EXPECT_FALSE(logged.contains(QLatin1String(c.hidden))) << c.body << " -> " << logged.toStdString();
        }
    }
}
