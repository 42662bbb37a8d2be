/*
 * Pins down the texts that failed or odd server answers turn into: what the user reads and what
 * the log keeps in English. Two helpers build an ApiError with or without a response, and tables
 * of cases send it through BaseService's handlers, some taking a caller's fallback text and one
 * taking the name of the operation. The last test changes the process-wide default locale and must
 * put it back.
 */
#include "core/http/base_service.h"
#include "core/json/json_readers.h"
#include "services_test_support.h"
#include "generated/l10n/s.h"

#include <QJsonDocument>
#include <QLocale>
#include <gtest/gtest.h>

namespace {
// The default message plays the transport's own words, so a case that expects "transport message"
// shows that nothing usable was found in the body.
ApiError failure(int status, const QByteArray& body, const QString& message = QStringLiteral("transport message"))
{
    ApiResponse response;
    response.statusCode = status;
    response.setBody(body);
    response.request.path = QStringLiteral("/desktopapi/api/x");
    return ApiError::badResponse(response, message);
}

// With nullopt for the response the error has neither status nor body, so its message is the one
// text left to show.
ApiError noAnswer(const QString& message)
{
    ApiRequest request;
    request.path = QStringLiteral("/desktopapi/api/x");
    return ApiError(ApiError::Kind::ReceiveTimeout, request, std::nullopt, message);
}
} // namespace

TEST(BaseService, ApiErrorMessage)
{
    struct Case {
        const char* body;
        std::optional<QString> expected;
    };
    // A null message lets msg through, and error may be text or an object with its own message.
    // Found text is trimmed, and a blank one counts as absent. A list at the top level gives
    // nullopt even when it holds an object with a message.
    const Case cases[] = {
        {R"({"message":"  Nope  "})", QString("Nope")},
        {R"({"message":null,"msg":"m"})", QString("m")},
        {R"({"error":{"message":"  inner "}})", QString("inner")},
        {R"({"error":"plain"})", QString("plain")},
        {R"({"message":"   "})", std::nullopt},
        {R"([{"message":"x"}])", std::nullopt},
        {R"("text")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(apiErrorMessage(decodeResponseData(c.body)), c.expected);
    }
}

TEST(BaseService, DioErrorMapping)
{
    testLog();
    struct Case {
        ApiError error;
        QString expected;
    };
    // For a 422 the errors map wins over message: one field's messages are joined by commas and
    // the fields by semicolons, so a with A and B, then b with C, gives "A, B; C". Otherwise the
    // body's trimmed message is taken, then the transport's message, and the caller's fallback
    // when that is null too.
    const Case cases[] = {
        {failure(422, R"({"errors":{"a":["A","B"],"b":"C"},"message":"ignored"})"), "A, B; C"},
        // Joined in the server's order, not the alphabet's.
        {failure(422, R"({"errors":{"start_date":["Start first"],"end_date":["End second"]}})"),
         "Start first; End second"},
        {failure(400, R"({"message":"Bad thing"})"), "Bad thing"},
        {failure(400, R"({"error":{"message":"  trimmed  "}})"), "trimmed"},
        {failure(400, R"({"message":"   "})"), "transport message"},
        {failure(400, R"(["a list"])"), "transport message"},
        {failure(500, "plain text"), "transport message"},
        {failure(500, "", QString()), "fallback"},
        {noAnswer("timed out"), "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(BaseService::parseDioError(c.error, "fallback"), c.expected);
        EXPECT_EQ(BaseService::handleDioError(c.error, "fallback").message(), c.expected);
    }
}

TEST(BaseService, GenericAndUnexpectedAnswers)
{
    testLog();
    // Which key could not be read is for the log, not for the user.
    const AppException unreadable = BaseService::handleGenericError(JsonReadError("id", "expected a number"), "Load");
    EXPECT_EQ(unreadable.message(),
              "Failed to parse data from server: The data could not be read: it is not in the expected form.");
    EXPECT_EQ(unreadable.englishText(), "Failed to parse data from server: Error reading key 'id': expected a number");
    // These two types drop their own text "bad" for a fixed type name, while the runtime_error
    // below keeps its text behind the caller's label.
    EXPECT_EQ(BaseService::handleGenericError(DataFormatError("bad"), "Load").message(),
              "Error processing data from server: FormatException");
    EXPECT_EQ(BaseService::handleGenericError(DataTypeError("bad"), "Load").message(),
              "Error processing data from server: TypeError");
    EXPECT_EQ(BaseService::handleGenericError(std::runtime_error("boom"), "Load items").message(), "Load items: boom");

    ApiResponse response;
    response.statusCode = 201;
    response.setBody(R"({"message":"odd"})");
    const ApiError e = BaseService::handleError(response, "fallback");
    EXPECT_EQ(e.message(), "odd");
    EXPECT_EQ(e.statusCode(), 201);
    // A null message counts as missing, so the caller's fallback is used.
    response.setBody(R"({"message":null})");
    EXPECT_EQ(BaseService::handleError(response, "fallback").message(), "fallback");
}

TEST(BaseService, EssentialsStatusMapping)
{
    testLog();
    // The log's English names the operation; what the user reads does not.
    struct Case {
        ApiError error;
        QString logged;
        QString shown;
    };
    // The 401, 403 and 404 rows give fixed texts, so the "x" sent with the 401 is ignored. A 422
    // reports the first message of the first field: of "is required" and "other" the former
    // remains. When errors is a list, message is used; when it is an empty map with no message
    // beside it, the transport's text is. The last two rows append the status, written as null
    // without a response.
    const Case cases[] = {
        {failure(401, R"({"message":"x"})"), "Unauthenticated.", "Unauthenticated."},
        {failure(403, R"({})"), "Permission Denied.", "Permission Denied."},
        {failure(404, R"({})"), "getLeaves: Resource not found.", "The record was not found on the server."},
        {failure(422, R"({"errors":{"start_date":["is required","other"]}})"), "Validation Error: start_date - is required",
         "Validation Error: start_date - is required"},
        // The first field is the first the server sent ("end_date" sorts before it).
        {failure(422, R"({"errors":{"start_date":["is required"],"end_date":["must be later"]}})"),
         "Validation Error: start_date - is required", "Validation Error: start_date - is required"},
        {failure(422, R"({"errors":["not a map"],"message":"Invalid"})"), "Validation Error: Invalid", "Validation Error: Invalid"},
        {failure(422, R"({"errors":{}})"), "Validation Error: transport message", "Validation Error: transport message"},
        {failure(500, R"({"message":"Server down"})"), "getLeaves Failed: Server down (Status: 500)",
         "The server could not complete the request: Server down (Status: 500)"},
        {noAnswer("The request took longer"), "getLeaves Failed: The request took longer (Status: null)",
         "The server could not complete the request: The request took longer (Status: null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.toStdString());
        const AppException e = BaseService::handleException("getLeaves", c.error);
        EXPECT_EQ(e.englishText(), c.logged);
        EXPECT_EQ(e.message(), c.shown);
        EXPECT_FALSE(e.message().contains(QStringLiteral("getLeaves")));
    }
    const AppException unexpected = BaseService::handleException("getLeaves", std::runtime_error("x"));
    EXPECT_EQ(unexpected.englishText(), "Unexpected error in getLeaves: x");
    EXPECT_EQ(unexpected.message(), "An unexpected error occurred: x");
}

// The user reads a mapped failure in the language in force; the log reads it
// in English, word for word as the English screen shows it.
TEST(BaseService, EssentialsFailuresSpeakTheUsersLanguageAndLogInEnglish)
{
    testLog();
    // The default locale belongs to the whole process, so it is saved here and restored at the
    // end. The checks between are EXPECT, which carry on after a failure; an ASSERT would return
    // early and leave Arabic set for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    const S& ar = S::forLanguage(l10n::Language::Ar);
    struct Case {
        ApiError error;
        QString arabic;
        QString english;
    };
    const Case cases[] = {
        {failure(403, R"({})"), ar.serverFailure_permissionDenied(), "Permission Denied."},
        {failure(404, R"({})"), ar.serverFailure_recordNotFound(), "getLeaves: Resource not found."},
        {failure(422, R"({"errors":{"start_date":["is required"]}})"), ar.serverFailure_validationField("start_date", "is required"),
         "Validation Error: start_date - is required"},
        {failure(500, R"({"message":"Server down"})"), ar.serverFailure_refused("Server down", "500"),
         "getLeaves Failed: Server down (Status: 500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        const AppException e = BaseService::handleException("getLeaves", c.error);
        EXPECT_EQ(e.message(), c.arabic);
        // Catches an entry left untranslated: if the Arabic text were the English one, the check
        // above would still pass.
        EXPECT_NE(e.message(), c.english);
        EXPECT_EQ(e.englishText(), c.english);
        // The text taken from an exception pointer must be the English one, although Arabic is in
        // force.
        EXPECT_EQ(exceptionText(std::make_exception_ptr(e)), c.english);
    }
    // A failure of the server's words alone has no other English.
    const AppException plain(QStringLiteral("Server down"));
    EXPECT_EQ(plain.englishText(), plain.message());
    QLocale::setDefault(before);
}
