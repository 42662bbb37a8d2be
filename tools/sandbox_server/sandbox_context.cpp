/*
 * Carries each request of the sandbox server from the HTTP library to a route handler and turns
 * the result, or the exception, into a JSON answer. Routes::add registers a wrapped handler, which
 * first gives any fault waiting on its thread, then checks the signature and the bearer token as
 * the route's access demands, and only then runs the handler with a Call. Handlers read input
 * through Call and refuse a request by throwing HttpError. A finished answer may still be
 * rewritten by the switches of its thread. The base URL and the form sessions are shared between
 * threads under one mutex, while the pending fault belongs to a single thread.
 */
#include "sandbox_server/sandbox_context.h"

#include "sandbox_server/crypto_utils.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/request_signature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace sandbox {

HttpError::HttpError(int status, const std::string& message, QJsonObject extra)
    : std::runtime_error(message)
    , status_(status)
    , extra_(std::move(extra))
{
}

// Puts the text in twice, as the message and as the only entry in the field's list: {"message":
// text, "errors": {field: [text]}}.
HttpError HttpError::validation(const std::string& field, const std::string& message)
{
    const QString text = QString::fromStdString(message);
    return HttpError(422, message,
                     QJsonObject{{QStringLiteral("errors"),
                                  QJsonObject{{QString::fromStdString(field), QJsonArray{text}}}}});
}

QJsonObject HttpError::body() const
{
    // The extras go in after the message, so an extra named "message" would replace it.
    QJsonObject body{{QStringLiteral("message"), QString::fromUtf8(what())}};
    for (auto it = extra_.begin(); it != extra_.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

// tokens_ is built from db_, and members are initialised in the order they are declared, so db_
// must stay declared ahead of tokens_.
SandboxContext::SandboxContext(const SandboxOptions& options, const std::string& dataDir,
                               const std::vector<Resource>& resources)
    : options_(options)
    , db_(dataDir, resources)
    , tokens_(db_)
{
}

std::int64_t SandboxContext::realNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The clock that can be shifted, by an offset in seconds. Access tokens are checked against it,
// whereas request signatures are checked against realNow(), so moving this clock can expire a
// token without spoiling signatures.
std::int64_t SandboxContext::now() const
{
    return realNow() + clockOffset_.load();
}

std::string SandboxContext::baseUrl() const
{
    // The copy is made while the lock is held, since setBaseUrl may replace the string from
    // another thread.
    std::lock_guard lock(mutex_);
    return baseUrl_;
}

void SandboxContext::setBaseUrl(std::string url)
{
    std::lock_guard lock(mutex_);
    baseUrl_ = std::move(url);
}

std::string SandboxContext::newFormSession(std::string& formToken)
{
    std::lock_guard lock(mutex_);
    // Keeps the map from growing without end: it reaches 1001 entries at most, and the next call
    // empties it first. Forms still open at that point lose their session, and checkFormSession
    // then refuses them.
    if (formSessions_.size() > 1000)
        formSessions_.clear();
    const std::string session = randomHex(20);
    formToken = randomHex(20);
    formSessions_[session] = formToken;
    return session;
}

bool SandboxContext::checkFormSession(const std::string& sessionId, const std::string& formToken)
{
    std::lock_guard lock(mutex_);
    const auto it = formSessions_.find(sessionId);
    // An unknown session and an empty token both fail. A match leaves the session in place, so the
    // same pair passes again until the map is emptied.
    return it != formSessions_.end() && !formToken.empty() && it->second == formToken;
}

const ApiUser& Call::me() const
{
    // The wrapper fills in the user only for routes with Access::User, so a handler on any other
    // route gets a 401 from here.
    if (!user)
        throw HttpError(401, "Unauthenticated.");
    return *user;
}

QJsonObject Call::jsonBody() const
{
    // An empty body counts as an object without fields. Broken JSON, and valid JSON that is an
    // array, give a 400.
    if (req.body.empty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw HttpError(400, "The request body is not a JSON object.");
    return doc.object();
}

QJsonObject Call::input() const
{
    const std::string type = req.get_header_value("Content-Type");
    if (req.is_multipart_form_data()) {
        QJsonObject fields;
        // Parts with a file name are uploads and are left out, so a handler must read those from
        // the request itself. When a field name repeats, the last one wins.
        for (const auto& [name, part] : req.files) {
            if (part.filename.empty())
                fields.insert(QString::fromStdString(name), QString::fromStdString(part.content));
        }
        return fields;
    }
    // Compares only the start, so a type followed by "; charset=UTF-8" matches too. Form values
    // arrive as strings, while those of a JSON body keep their types.
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
        QJsonObject fields;
        // The plus signs become spaces before the percent codes are decoded, so an encoded plus
        // survives: "a+b%2Bc" reads as "a b+c". The other way round, both would turn into spaces.
        const QUrlQuery form(QString::fromUtf8(QByteArray::fromStdString(req.body)).replace(QLatin1Char('+'), QLatin1Char(' ')));
        for (const auto& [name, value] : form.queryItems(QUrl::FullyDecoded))
            fields.insert(name, value);
        return fields;
    }
    return jsonBody();
}

std::optional<std::string> Call::param(const std::string& name) const
{
    // While the switch is on, a list handler sees no page number and falls back on its own
    // default. passOffAsPage reads the number from the request directly, because this method hides
    // it.
    if (name == "page" && pageIgnoredOnThisThread())
        return std::nullopt;
    if (!req.has_param(name.c_str()))
        return std::nullopt;
    return req.get_param_value(name.c_str());
}

long long Call::intParam(const std::string& name, long long fallback) const
{
    const auto value = param(name);
    if (!value || value->empty())
        return fallback;
    try {
        std::size_t used = 0;
        // `used` is where the parsing stopped: for "12abc" it is 2 of 5 characters, so the value
        // is refused. Text without a number and a number out of range both throw, and end in the
        // same 422 below.
        const long long number = std::stoll(*value, &used);
        if (used == value->size())
            return number;
    } catch (const std::exception&) {
    }
    throw HttpError::validation(name, "The " + name + " must be an integer.");
}

std::string Call::pathArg(int index) const
{
    // Index 0 is the whole matched path, so the captures of the route's pattern start at 1. An
    // index outside the match gives an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= req.matches.size())
        return {};
    return req.matches[static_cast<std::size_t>(index)].str();
}

long long Call::pathId(int index) const
{
    const std::string text = pathArg(index);
    try {
        // An empty capture, text that does not start with a number and a number too large all
        // throw here, and are answered as an unknown path instead of a server error.
        return std::stoll(text);
    } catch (const std::exception&) {
        throw HttpError(404, "Not Found");
    }
}

void Call::json(int status, const QJsonValue& body) const
{
    sendJson(res, status, body);
}

void Call::requirePermission(const std::string& permission) const
{
    const ApiUser& u = me();
    // Looked up on every call, so a change to a role's permissions counts from the next request. A
    // missing user is a 401 from me(), a missing permission a 403.
    const auto granted = ctx.db().row(
        "SELECT 1 FROM users u JOIN role_has_permissions rp ON rp.role_id = u.role_id "
        "JOIN permissions p ON p.id = rp.permission_id WHERE u.id = ? AND p.name = ?",
        {u.id, permission});
    if (!granted)
        throw HttpError(403, "This action is unauthorized.");
}

void Routes::add(const std::string& method, const std::string& fullPattern, Access access, RouteHandler handler)
{
    // Wrapped once and then moved into the one branch that matches. The method name must be in
    // capitals; any other text throws while the routes are being registered, not when a request
    // comes in.
    httplib::Server::Handler wrapped = wrap(access, std::move(handler));
    if (method == "GET")
        server_.Get(fullPattern, std::move(wrapped));
    else if (method == "POST")
        server_.Post(fullPattern, std::move(wrapped));
    else if (method == "PUT")
        server_.Put(fullPattern, std::move(wrapped));
    else if (method == "PATCH")
        server_.Patch(fullPattern, std::move(wrapped));
    else if (method == "DELETE")
        server_.Delete(fullPattern, std::move(wrapped));
    else
        throw std::logic_error("no such method: " + method);
}

// Each thread has its own, so a fault set on one thread cannot strike a request served on another.
// The reference stays good for as long as the thread lives.
PendingFault& pendingFault()
{
    thread_local PendingFault fault;
    return fault;
}

namespace {

std::string faultMessage(int status)
{
    switch (status) {
    case 500: return "Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 404: return "Not Found";
    case 403: return "This action is unauthorized.";
    case 422: return "The given data was invalid.";
    default: return "Sandbox fault " + std::to_string(status);
    }
}

} // namespace

void answerFault(const FaultRule& rule, httplib::Response& res)
{
    // One header name can stand more than once in the library's header map, so a type left by an
    // earlier answer is removed before the new one is set.
    res.headers.erase("Content-Type");
    switch (rule.kind) {
    case FaultRule::Kind::RateLimit:
        // The header is left out when the rule gives no value, which lets a client be tried
        // against a 429 without a waiting time. This kind and the next have fixed statuses and
        // ignore rule.status.
        if (!rule.retryAfter.empty())
            res.set_header("Retry-After", rule.retryAfter);
        sendMessage(res, 429, "Too Many Attempts.");
        break;
    case FaultRule::Kind::Unauthorized:
        sendMessage(res, 401, "Unauthenticated.");
        break;
    case FaultRule::Kind::Html:
        res.status = rule.status;
        res.set_content("<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>"
                        "<body><h1>Please wait</h1><p>The site is being updated.</p></body></html>\n",
                        "text/html; charset=UTF-8");
        break;
    default:
        sendMessage(res, rule.status, faultMessage(rule.status));
        break;
    }
}

namespace {

// The first page, passed off as the page asked for of a list of many: the
// paging meta (the answer's "meta", else the answer itself when it pages at
// its top, else a "meta" added) names the asked page as current.
void passOffAsPage(const httplib::Request& req, httplib::Response& res)
{
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(res.body), &error);
    // An answer that is not a JSON object, such as a bare array, has nowhere to put paging and is
    // left as it is.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    QJsonObject body = doc.object();
    // A list that says only whether more follows always has more.
    if (body.contains(QStringLiteral("has_more"))) {
        body.insert(QStringLiteral("has_more"), true);
        res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        return;
    }
    int asked = 1;
    // Text that is not a number becomes 0 in atoi and is then raised to 1, as a negative page is.
    if (req.has_param("page"))
        asked = std::max(1, std::atoi(req.get_param_value("page").c_str()));
    // An answer like {"data": [], "last_page": 3} pages at its top. With neither a "meta" object
    // nor "last_page", the meta starts empty and is added below.
    const bool topLevel = !body.value(QStringLiteral("meta")).isObject() && body.contains(QStringLiteral("last_page"));
    QJsonObject meta = topLevel ? body : body.value(QStringLiteral("meta")).toObject();
    meta.insert(QStringLiteral("current_page"), asked);
    meta.insert(QStringLiteral("last_page"), 1000);
    meta.insert(QStringLiteral("total"), 100000);
    // The camel-case names, which paginated() writes, are overwritten only where the answer has
    // them, while the snake-case ones above are set in any case.
    if (meta.contains(QStringLiteral("currentPage")))
        meta.insert(QStringLiteral("currentPage"), asked);
    if (meta.contains(QStringLiteral("lastPage")))
        meta.insert(QStringLiteral("lastPage"), 1000);
    if (topLevel)
        body = meta;
    else
        body.insert(QStringLiteral("meta"), meta);
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// A well-formed answer whose "data" is not what the client reads.
void mistype(httplib::Response& res)
{
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(res.body), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    QJsonObject body = doc.object();
    // Replaces "data", or adds it where there was none. The status and the other keys stay, so
    // only a client that checks the type of "data" will notice.
    body.insert(QStringLiteral("data"), QStringLiteral("unexpected"));
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

} // namespace

httplib::Server::Handler Routes::wrap(Access access, RouteHandler handler)
{
    // The handler captures the context and not `this`, so it does not need the Routes object after
    // registration. The context must outlive the server.
    SandboxContext* ctx = &ctx_;
    return [ctx, access, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        PendingFault& fault = pendingFault();
        if (fault.rule && !fault.applied) {
            // Marked before answering, so that the fault is given once. Returning here comes
            // before the signature check and the handler, so a faulted request changes nothing in
            // the database through its handler.
            fault.applied = true;
            answerFault(*fault.rule, res);
            return;
        }
        try {
            Call call{req, res, *ctx, std::nullopt};
            if (access != Access::Public) {
                const SignatureCheck check = verifyRequestSignature(
                    ctx->options().clientSecret, req.method, req.path, req.body,
                    req.get_header_value("Content-Type"), req.get_header_value("X-Request-Time"),
                    req.get_header_value("X-Signature"), ctx->options().signatureMaxSkewSeconds,
                    SandboxContext::realNow());
                if (!check.ok)
                    throw HttpError(401, check.reason);
            }
            if (access == Access::User) {
                const std::string authorization = req.get_header_value("Authorization");
                const std::string scheme = "Bearer ";
                std::optional<long long> userId;
                // The scheme must match in case, and at least one character must follow it.
                // Otherwise userId stays empty and the request is a 401.
                if (authorization.size() > scheme.size() && authorization.compare(0, scheme.size(), scheme) == 0)
                    userId = ctx->tokens().userOfAccessToken(authorization.substr(scheme.size()), ctx->now());
                if (!userId)
                    throw HttpError(401, "Unauthenticated.");
                // The account is read again for each request, so a user who was deleted or barred
                // from logging in is refused even while the token is still valid.
                const auto row = ctx->db().row(
                    "SELECT * FROM users WHERE id = ? AND deleted_at IS NULL AND allow_login = 1", {*userId});
                if (!row)
                    throw HttpError(401, "Unauthenticated.");
                call.user = ApiUser{*userId,
                                    static_cast<long long>(row->value(QStringLiteral("business_id")).toDouble()),
                                    *row};
            }
            handler(call);
            // Rewritten here, before the server compresses the answer.
            const AnswerRewrite rewrite = answerRewriteOnThisThread();
            // Both switches can act on one answer, the paging first. A handler that throws skips
            // them, since control goes straight to the catch blocks.
            if (rewrite.samePage && res.status == 200)
                passOffAsPage(req, res);
            if (rewrite.mistyped && res.status >= 200 && res.status < 300)
                mistype(res);
        } catch (const HttpError& e) {
            // HttpError derives from std::runtime_error, so it must be caught ahead of
            // std::exception, or every refusal would come out as a 500.
            sendJson(res, e.status(), e.body());
        } catch (const std::exception& e) {
            // The reason goes to stderr only; the client gets a general text.
            std::fprintf(stderr, "[Sandbox] %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            sendJson(res, 500, QJsonObject{{QStringLiteral("message"), QStringLiteral("Server Error")}});
        }
    };
}

std::string toJsonText(const QJsonValue& value)
{
    QJsonDocument doc;
    if (value.isArray())
        doc.setArray(value.toArray());
    else if (value.isObject())
        doc.setObject(value.toObject());
    else {
        // A bare scalar: wrap and strip, since QJsonDocument holds only containers.
        QJsonDocument wrapped(QJsonArray{value});
        // The value is written as an array of one and the brackets are cut off: 42 becomes [42]
        // and then 42 again.
        QByteArray text = wrapped.toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2).toStdString();
    }
    return doc.toJson(QJsonDocument::Compact).toStdString();
}

void sendJson(httplib::Response& res, int status, const QJsonValue& body)
{
    res.status = status;
    res.set_content(toJsonText(body), "application/json");
}

void sendMessage(httplib::Response& res, int status, const std::string& message)
{
    sendJson(res, status, QJsonObject{{QStringLiteral("message"), QString::fromStdString(message)}});
}

QString camelKey(const QString& snake)
{
    QString out;
    out.reserve(snake.size());
    for (qsizetype i = 0; i < snake.size(); ++i) {
        const QChar c = snake.at(i);
        // An underscore goes only when a lower-case letter or a digit follows: "sell_price_2"
        // becomes "sellPrice2". One at the end, or ahead of another underscore or a capital, is
        // kept.
        if (c == QLatin1Char('_') && i + 1 < snake.size()
            && (snake.at(i + 1).isLower() || snake.at(i + 1).isDigit())) {
            out.append(snake.at(i + 1).toUpper());
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

// Renames the keys of the top level only; nested objects keep theirs. If two keys become the same,
// the later one in key order wins.
QJsonObject camelKeys(const QJsonObject& row)
{
    QJsonObject out;
    for (auto it = row.begin(); it != row.end(); ++it)
        out.insert(camelKey(it.key()), it.value());
    return out;
}

void toBools(QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString k = QString::fromLatin1(key);
        // Missing and null columns are left alone, so "not set" stays apart from false. The column
        // must hold a number: text and values that are already booleans read as 0 and become
        // false, so convert an object once.
        if (object.contains(k) && !object.value(k).isNull())
            object.insert(k, object.value(k).toDouble() != 0);
    }
}

void decodeJsonColumn(QJsonObject& object, const char* key)
{
    const QString k = QString::fromLatin1(key);
    const QJsonValue value = object.value(k);
    // Null columns and columns already decoded pass through unchanged, so a second call does no
    // harm. Text that fails to parse becomes null below.
    if (!value.isString())
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        object.insert(k, QJsonValue::Null);
    else if (doc.isArray())
        object.insert(k, doc.array());
    else
        object.insert(k, doc.object());
}

QJsonObject paginated(const QJsonArray& items, int page, int perPage, int total, const std::string& url)
{
    // Rounds up: 41 items at 20 a page give 60 / 20 = 3 pages. An empty list still has one page.
    // perPage must be above zero and pages count from 1.
    const int lastPage = total > 0 ? (total + perPage - 1) / perPage : 1;
    // `items` is the slice for this page alone. On page 3 of those 41 items it holds one, so from
    // and to are both 41; an empty slice gives 0 for both.
    const int from = items.isEmpty() ? 0 : perPage * (page - 1) + 1;
    const int to = items.isEmpty() ? 0 : perPage * (page - 1) + static_cast<int>(items.size());
    const QString path = QString::fromStdString(url);
    // The page is appended with its own question mark, so `url` must come without a query. Filters
    // of the request are not carried into the links.
    auto pageUrl = [&](int p) { return QJsonValue(path + QStringLiteral("?page=") + QString::number(p)); };
    return QJsonObject{
        {QStringLiteral("data"), items},
        {QStringLiteral("links"),
         QJsonObject{
             {QStringLiteral("first"), pageUrl(1)},
             {QStringLiteral("last"), pageUrl(lastPage)},
             {QStringLiteral("prev"), page > 1 ? pageUrl(page - 1) : QJsonValue(QJsonValue::Null)},
             {QStringLiteral("next"), page < lastPage ? pageUrl(page + 1) : QJsonValue(QJsonValue::Null)},
         }},
        {QStringLiteral("meta"),
         QJsonObject{
             {QStringLiteral("currentPage"), page},
             {QStringLiteral("from"), from},
             {QStringLiteral("lastPage"), lastPage},
             {QStringLiteral("path"), path},
             {QStringLiteral("perPage"), perPage},
             {QStringLiteral("to"), to},
             {QStringLiteral("total"), total},
         }},
    };
}

} // namespace sandbox
