/*
 * Sends the user reads and writes to the server and turns an answer into User values or into one
 * failure with a message to show. A method awaits its request, checks the status code and the
 * shape of the body, and only then parses. The helpers in the unnamed namespace read the body by
 * key, mask it for the log and choose the words of a failure. In the three writes, failures raised
 * by the HTTP layer are handled apart from the rest, because only they can carry a transient flag.
 * The methods here keep no state between calls, so they depend on no order of calling.
 */
#include "features/users/service/user_service.h"
#include "generated/failure_text.h"

#include "core/http/log_masking.h"
#include "core/logging/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include "generated/l10n/s.h"

namespace {

// A failure of a user call from one catalogue message (see l10n::failure).
template <class Text>
UserServiceError userServiceFailure(Text&& text, bool transient)
{
    // `text` runs twice, once for the current language and once for English, so it must only build
    // a string and have no side effects. Both runs end before the return, which is why callers can
    // pass lambdas that capture locals by reference.
    return UserServiceError(text(S::of(nullptr)), text(S::forLanguage(l10n::Language::En)), transient);
}

// "Exception: <message>" for our own failures, else the error's text: the
// text a caught failure shows inside a message of its own.
QString failureText(const std::exception& e)
{
    // The cast separates our own failures, whose message is already a QString, from other
    // exceptions. For example, AppException("Failed to update user") gives "Exception: Failed to
    // update user".
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// An answer's body for the log, its secrets masked.
QString bodyText(const ApiError& e)
{
    // A request that got no answer has no response to read, so this test must come before the body
    // is touched.
    if (!e.response())
        return QStringLiteral("null");
    return log_masking::answerForLog(e.response()->body);
}

// Used for log lines only; a failure without an HTTP status is written as "null".
QString statusText(const ApiError& e)
{
    return e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null");
}

// Reads a message that the server may send as a string, a number or a boolean: "msg": 12 gives
// "12" and true gives "true". A missing key, null, a list or an object gives none, which lets
// callers chain value_or over several keys.
std::optional<QString> textMember(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

// None covers both no response and a body that is not a JSON object, so the callers need one
// fallback for the two cases.
std::optional<QJsonObject> bodyObject(const ApiError& e)
{
    if (e.response() && e.response()->data.isObject())
        return e.response()->data.toObject();
    return std::nullopt;
}

// The field errors of a refused registration ("email: A, B; username: C"),
// none when the body has no "errors" object; throws on a value that is no list.
std::optional<QString> fieldErrors(const QJsonObject& body)
{
    const QJsonValue errors = body.value(QStringLiteral("errors"));
    if (!errors.isObject())
        return std::nullopt;
    QStringList fields;
    const QJsonObject map = errors.toObject();
    // QJsonObject iterates in key order, so the fields appear sorted by name and not in the order
    // the server sent them.
    for (auto it = map.begin(); it != map.end(); ++it) {
        // One value of the wrong kind gives up the whole text. registerUser catches this and falls
        // back to the body's "message".
        if (!it.value().isArray())
            throw std::invalid_argument("not a list");
        QStringList messages;
        // QJsonDocument writes only arrays and objects, so a message that is not a string is
        // wrapped in an array and its brackets are cut off again: 5 becomes "[5]", then "5]", then
        // "5".
        for (const QJsonValue& m : it.value().toArray())
            messages << (m.isString() ? m.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{m}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
        fields << it.key() + QStringLiteral(": ") + messages.join(QStringLiteral(", "));
    }
    return fields.join(QStringLiteral("; "));
}

// The answer's body by key; an answer without a body holds no key (it is
// then refused by its rule, in the words of an answer without them). A body
// that is not an object cannot be read by key.
QJsonObject answerObject(const ApiResponse& r)
{
    // This test comes first because an empty body has no object to offer and would otherwise be
    // reported as unreadable. The empty object returned here makes the lookups of "data" and
    // "success" fail in the callers, which then use their fallback message.
    if (r.body.trimmed().isEmpty())
        return {};
    if (!r.data.isObject())
        throw AppException(QStringLiteral("The answer is not a JSON object."));
    return r.data.toObject();
}

bool isTrue(const QJsonValue& v) { return v.isBool() && v.toBool(); }
// Accepts a boolean true or the number 1; the strings "1" and "true" are refused. Registration
// uses this wider test, while deletion insists on the boolean.
bool isOneOrTrue(const QJsonValue& v) { return isTrue(v) || (v.isDouble() && v.toDouble() == 1.0); }

} // namespace

// Fetches a single page; the caller counts the pages. As a coroutine it keeps only the `this`
// pointer, so the service must outlive the returned task.
QCoro::Task<QList<User>> UserService::listUsers(int page)
{
    logger().info(QStringLiteral("[UserService] Fetching users - Page: %1, PerPage: %2, Search: 'null', ServiceStaff: null")
                      .arg(page)
                      .arg(kPageSize));
    // Named before awaiting: GCC cannot keep braced temporaries across co_await.
    ApiQuery query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(kPageSize)});
    const QString path = QStringLiteral("/user");
    // Declared outside the try because the answer is read after it; the handler always throws, so
    // `r` is filled whenever the code below runs.
    ApiResponse r;
    try {
        r = co_await dio().get(path, query);
    } catch (const ApiError& e) {
        const QString detail = answerMessageOr(e, QStringLiteral("Failed to load users"));
        throw l10n::failure([&](const S& s) { return s.users_failure_load(detail); });
    }
    logger().info(QStringLiteral("[UserService] Users Response Status: %1").arg(r.statusCode));
    // A body that is not an object yields a null value here, so the isArray test below refuses it
    // together with a missing or wrongly typed "data".
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (r.statusCode != 200 || !data.isArray()) {
        const std::optional<QString> message =
            r.data.isObject() ? textMember(r.data.toObject(), "message") : std::nullopt;
        const QString detail = message.value_or(QStringLiteral("Invalid user list response format or error status."));
        throw l10n::failure([&](const S& s) { return s.users_failure_load(detail); });
    }
    QList<User> users;
    try {
        // A page is taken whole or not at all: one entry that is not an object, or that
        // User::fromJson rejects, fails the call, and the users already parsed are dropped with
        // it.
        for (const QJsonValue& v : data.toArray()) {
            if (!v.isObject())
                throw UserFormatError(std::string("a user is not an object"));
            users.append(User::fromJson(v.toObject()));
        }
    } catch (const std::exception& e) {
        // The cause goes to the log only; the caller gets a general message without the parser's
        // words.
        logger().error(QStringLiteral("[UserService] Error parsing user data: "), e);
        throw l10n::failure([](const S& s) { return s.users_failure_processing(); });
    }
    logger().info(QStringLiteral("[UserService] Successfully parsed %1 users.").arg(users.size()));
    co_return users;
}

// The payload is taken by value, so the coroutine owns it for as long as the request is suspended.
// Its log line passes through masking because the payload can hold secrets.
QCoro::Task<User> UserService::registerUser(QJsonObject payload)
{
    logger().info(QStringLiteral("[UserService] Registering a new user..."));
    logger().debug(QStringLiteral("[UserService] User Data: ") + log_masking::maskedJson(payload));
    const QString path = QStringLiteral("/user-registration");
    try {
        const ApiBody body = ApiBody::json(payload);
        const ApiResponse r = co_await dio().post(path, body);
        logger().info(QStringLiteral("[UserService] Register User Response Status: %1").arg(r.statusCode));
        logger().debug(QStringLiteral("[UserService] Register User Response Data: ") + log_masking::maskedText(r.body));
        const QJsonObject answer = answerObject(r);
        const QJsonValue data = answer.value(QStringLiteral("data"));
        // All three conditions must hold, so a 200 whose "success" is false, or whose "data" is
        // not an object, is still a refusal.
        if ((r.statusCode == 200 || r.statusCode == 201) && isOneOrTrue(answer.value(QStringLiteral("success")))
            && data.isObject()) {
            User user;
            // The inner try covers the parsing alone, so an account the server has accepted but
            // whose data cannot be read is logged apart from a refused registration.
            try {
                user = User::fromJson(data.toObject());
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[UserService] Error parsing registered user data: "), e);
                throw l10n::failure([](const S& s) { return s.users_failure_parseRegistered(); });
            }
            logger().info(QStringLiteral("[UserService] User registered successfully (ID: %1).").arg(user.id));
            co_return user;
        }
        // The first readable text wins: "msg", then "message", then the fallback. An answer with
        // status 204 and an empty body has neither key and gives "Failed to register user (Status:
        // 204)".
        const QString message = textMember(answer, "msg")
                                    .value_or(textMember(answer, "message")
                                                  .value_or(QStringLiteral("Failed to register user (Status: %1)").arg(r.statusCode)));
        logger().error(QStringLiteral("[UserService] Register User Error: ") + message);
        // Still inside the outer try, so the std::exception handler below catches it, logs it
        // again and rethrows it as a UserServiceError whose text contains "Exception: " and this
        // message.
        throw AppException(message);
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[UserService] Register User Error (transport): %1 - %2").arg(statusText(e), bodyText(e)));
        QString detail;
        if (const std::optional<QJsonObject> body = bodyObject(e)) {
            std::optional<QString> fields;
            // Tells a malformed "errors" object apart from an absent one, since `fields` is empty
            // in both cases and each has its own fallback below.
            bool unreadable = false;
            try {
                fields = fieldErrors(*body);
            } catch (const std::exception&) {
                unreadable = true;
            }
            if (unreadable)
                detail = textMember(*body, "message").value_or(QStringLiteral("Validation error (unparseable)"));
            else if (fields)
                detail = *fields;
            else
                detail = textMember(*body, "msg").value_or(
                    textMember(*body, "message").value_or(QStringLiteral("Unknown error during user registration")));
        } else {
            detail = e.message().isEmpty() ? QStringLiteral("Unknown error during user registration") : e.message();
        }
        // The flag is copied from the HTTP failure, so a caller can tell an unreachable server
        // from a refusal.
        throw userServiceFailure([&](const S& s) { return s.users_failure_register(detail); }, e.isTransient());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UserService] Register User Error General: "), e);
        // Never transient: what lands here is a refused or unreadable answer or a local error, not
        // a failure to reach the server.
        throw userServiceFailure([&](const S& s) { return s.users_failure_registerUnexpected(failureText(e)); }, false);
    }
}

QCoro::Task<User> UserService::updateUser(qint64 id, QJsonObject payload)
{
    logger().info(QStringLiteral("[UserService] Updating user ID: %1").arg(id));
    logger().debug(QStringLiteral("[UserService] Update Data: ") + log_masking::maskedJson(payload));
    const QString path = QStringLiteral("/users/%1").arg(id);
    try {
        const ApiBody body = ApiBody::json(payload);
        const ApiResponse r = co_await dio().put(path, body);
        logger().info(QStringLiteral("[UserService] Update User Response Status: %1").arg(r.statusCode));
        const QJsonObject answer = answerObject(r);
        const QJsonValue data = answer.value(QStringLiteral("data"));
        // Success is judged by status 200 and an object under "data"; unlike registration and
        // deletion, no "success" key is consulted.
        if (r.statusCode == 200 && data.isObject()) {
            User user;
            try {
                user = User::fromJson(data.toObject());
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[UserService] Error parsing updated user data: "), e);
                throw l10n::failure([](const S& s) { return s.users_failure_parseUpdated(); });
            }
            logger().info(QStringLiteral("[UserService] User ID: %1 updated successfully.").arg(id));
            co_return user;
        }
        const QString message = textMember(answer, "message").value_or(QStringLiteral("Failed to update user"));
        logger().error(QStringLiteral("[UserService] Update User Error: ") + message);
        // Caught by the std::exception handler below, so callers receive it as a non-transient
        // UserServiceError.
        throw AppException(message);
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[UserService] Update User Error (transport): %1 - %2").arg(statusText(e), bodyText(e)));
        QString message = QStringLiteral("Failed to update user");
        // The server's "msg" goes before its "message"; with neither, or without an object body,
        // the default text stays.
        if (const std::optional<QJsonObject> body = bodyObject(e))
            message = textMember(*body, "msg").value_or(textMember(*body, "message").value_or(message));
        throw UserServiceError(message, e.isTransient());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UserService] Update User Error General: "), e);
        throw userServiceFailure([&](const S& s) { return s.users_failure_updateUnexpected(failureText(e)); }, false);
    }
}

QCoro::Task<void> UserService::deleteUser(qint64 id)
{
    logger().info(QStringLiteral("[UserService] Deleting user ID: %1").arg(id));
    const QString path = QStringLiteral("/users/%1").arg(id);
    try {
        const ApiResponse r = co_await dio().del(path);
        logger().info(QStringLiteral("[UserService] Delete User Response Status: %1").arg(r.statusCode));
        logger().debug(QStringLiteral("[UserService] Delete User Response Data: ") + log_masking::maskedText(r.body));
        const QJsonObject answer = answerObject(r);
        // An empty body holds no "success" key, so even a 200 without content counts as a refusal
        // here.
        if (r.statusCode == 200 && isTrue(answer.value(QStringLiteral("success")))) {
            logger().info(QStringLiteral("[UserService] User ID: %1 deleted successfully.").arg(id));
            co_return;
        }
        const QString message = textMember(answer, "message").value_or(QStringLiteral("Failed to delete user"));
        logger().error(QStringLiteral("[UserService] Delete User Error (Logic): ") + message);
        throw AppException(message);
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[UserService] Delete User Error (transport): %1 - %2").arg(statusText(e), bodyText(e)));
        // The fallback is fixed before the body is read: the HTTP failure's own message, or the
        // default when that is empty. A "message" in the body then replaces it.
        const QString own = e.message().isEmpty() ? QStringLiteral("Failed to delete user") : e.message();
        QString message = own;
        if (const std::optional<QJsonObject> body = bodyObject(e))
            message = textMember(*body, "message").value_or(own);
        // The status travels with the failure, so a caller can tell one refusal from another by
        // its code; it is none when no status was received.
        throw UserServiceError(message, e.isTransient(), e.statusCode());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UserService] Delete User Error (General): "), e);
        throw userServiceFailure([&](const S& s) { return s.users_failure_deleteUnexpected(failureText(e)); }, false);
    }
}

QCoro::Task<std::optional<User>> UserService::findUser(std::optional<QString> username, std::optional<QString> email)
{
    ApiQuery query;
    // Only one filter is sent, the username ahead of the e-mail, both trimmed. With nothing to
    // search for, the method returns none without a request.
    if (username && !username->trimmed().isEmpty())
        query.append({QStringLiteral("username"), username->trimmed()});
    else if (email && !email->trimmed().isEmpty())
        query.append({QStringLiteral("email"), email->trimmed()});
    else
        co_return std::nullopt;
    query.append({QStringLiteral("per_page"), QString::number(kPageSize)});
    const QString path = QStringLiteral("/user");
    ApiResponse r;
    try {
        r = co_await dio().get(path, query);
    } catch (const ApiError& e) {
        const QString detail = answerMessageOr(e, e.message());
        throw userServiceFailure([&](const S& s) { return s.users_failure_lookUp(detail); }, e.isTransient());
    }
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    // Throws instead of returning none, because none tells the caller that the server answered and
    // listed no such user.
    if (r.statusCode != 200 || !data.isArray())
        throw userServiceFailure([](const S& s) { return s.users_failure_lookUpUnreadable(); }, false);
    // A server that does not filter lists others too: only an exact match counts.
    const auto same = [](const std::optional<QString>& a, const std::optional<QString>& b) {
        // A value missing on either side never matches, so two users without an e-mail are not
        // taken for the same one. Case and outer spaces are ignored: " Ann " equals "ann".
        return a && b && a->trimmed().compare(b->trimmed(), Qt::CaseInsensitive) == 0;
    };
    for (const QJsonValue& v : data.toArray()) {
        // An entry that is not an object is passed over, where listUsers would fail the whole
        // page: it cannot be the user sought.
        if (!v.isObject())
            continue;
        const User u = User::fromJson(v.toObject());
        if ((username && same(u.username, username)) || (!username && same(u.email, email)))
            co_return u;
    }
    co_return std::nullopt;
}
