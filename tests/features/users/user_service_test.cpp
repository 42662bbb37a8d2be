// When the user service takes an answer for a success, and the words of the
// failure it makes of any other, over scripted answers.

#include "features/business_locations/business_test_support.h"
#include "features/users/service/user_service.h"

using businesstest::ScriptedClient;

namespace {

enum class Call { registerUser, updateUser, deleteUser };

struct AnswerCase {
    const char* what;
    Call call;
    int status;
    QByteArray body;
    // None: a success. Otherwise the failure's message.
    std::optional<QString> failure;
};

const QByteArray kUser = R"({"id": 9, "username": "nia.okafor", "first_name": "Nia"})";

// Closes the object that head leaves open after its "data" key: {"data": becomes {"data": {"id":
// 9, ...}}. A head that is already closed would give broken JSON.
QByteArray withUser(const char* head) { return QByteArray(head) + kUser + "}"; }

const QString kRegisterPrefix = QStringLiteral("An unexpected error occurred during user registration: Exception: ");
const QString kUpdatePrefix = QStringLiteral("An unexpected error occurred during user update: Exception: ");
const QString kDeletePrefix = QStringLiteral("An unexpected error occurred while deleting user: Exception: ");

// The three calls judge like answers differently. With a user in data, a registration passes on
// 201 with success true and on 200 with success 1, while an update passes on 200 and fails on 201.
// A delete wants the boolean: success 1 fails even on a 200. A failure takes its words from msg or
// message where the body has them, else from a fixed text, which for a registration carries the
// status.
const AnswerCase kAnswers[] = {
    {"a registration answered 201", Call::registerUser, 201, withUser(R"({"success": true, "data": )"), std::nullopt},
    {"a registration answered success 1", Call::registerUser, 200, withUser(R"({"success": 1, "data": )"), std::nullopt},
    {"a 2xx registration with success false", Call::registerUser, 200, R"({"success": false, "msg": "Username taken"})",
     kRegisterPrefix + QStringLiteral("Username taken")},
    {"a registration answered 200 without data", Call::registerUser, 200, R"({"success": true})",
     kRegisterPrefix + QStringLiteral("Failed to register user (Status: 200)")},
    {"a registration answered 200 without a body", Call::registerUser, 200, "",
     kRegisterPrefix + QStringLiteral("Failed to register user (Status: 200)")},
    {"a registration answered with a list", Call::registerUser, 200, "[]",
     kRegisterPrefix + QStringLiteral("The answer is not a JSON object.")},
    {"an update answered 200", Call::updateUser, 200, withUser(R"({"data": )"), std::nullopt},
    {"an update answered 201", Call::updateUser, 201, withUser(R"({"data": )"), kUpdatePrefix + QStringLiteral("Failed to update user")},
    {"an update answered 200 without data", Call::updateUser, 200, R"({"message": "Nothing changed"})",
     kUpdatePrefix + QStringLiteral("Nothing changed")},
    {"an update answered 200 without a body", Call::updateUser, 200, "", kUpdatePrefix + QStringLiteral("Failed to update user")},
    {"a delete answered success true", Call::deleteUser, 200, R"({"success": true})", std::nullopt},
    {"a delete answered success 1", Call::deleteUser, 200, R"({"success": 1, "message": "Deleted"})",
     kDeletePrefix + QStringLiteral("Deleted")},
    {"a delete answered 200 without a body", Call::deleteUser, 200, "", kDeletePrefix + QStringLiteral("Failed to delete user")},
};

TEST(UserServiceAnswers, EachAnswerIsASuccessOnlyWhereItsRuleSaysSo)
{
    businesstest::ensureLogging();
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(c.what);
        // A client and a service per row, so no answer or state carries over to the next.
        ScriptedClient server;
        UserService service(*server.client);
        server.answer(c.status, c.body);
        std::optional<QString> failure;
        // Starts as true so that the check below passes only on a value read from the exception.
        bool transient = true;
        try {
            switch (c.call) {
            case Call::registerUser:
                // The request names no id, so the 9 can come only from the answer's data.
                EXPECT_EQ(awaitTask(service.registerUser(QJsonObject{{"username", "nia.okafor"}})).id, 9);
                break;
            case Call::updateUser:
                EXPECT_EQ(awaitTask(service.updateUser(9, QJsonObject{{"first_name", "Nia"}})).id, 9);
                break;
            case Call::deleteUser:
                awaitTask(service.deleteUser(9));
                break;
            }
        } catch (const UserServiceError& e) {
            failure = e.message();
            transient = e.isTransient();
        }
        // No exception leaves failure empty, so this catches both a success that should have
        // failed and a failure that should have passed.
        EXPECT_EQ(failure, c.failure);
        if (failure) {
            EXPECT_FALSE(transient) << "an answer of the server is its verdict, not a lost connection";
        }
    }
}

} // namespace
