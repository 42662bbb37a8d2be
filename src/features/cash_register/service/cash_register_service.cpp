/*
 * Talks to the server's cash register endpoints and turns the answers into registers, pages or
 * HTML. Each call builds its path and any query or body, awaits the HTTP client of the base class
 * and checks the status and the shape of the answer. A 200 with the wrong shape is thrown as an
 * error inside the same try block, so it takes the same way out as a refused request. The handlers
 * then reword an ApiError as a CashRegisterApiException that carries the HTTP status, which is
 * empty when there is none. The class adds no fields of its own, so the calls need no order among
 * themselves.
 */
#include "features/cash_register/service/cash_register_service.h"
#include "generated/failure_text.h"

#include "core/http/log_masking.h"
#include "core/json/ordered_json.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace {

// Response bodies go to the log only through this masking.
QString bodyOf(const ApiResponse& r) { return log_masking::maskedText(r.body); }

// Lists the field names alone, so a success can be logged without the register's values.
QString keysOf(const QJsonObject& o) { return QLatin1Char('[') + o.keys().join(QStringLiteral(", ")) + QLatin1Char(']'); }

// The one way from JSON to a register in this service. Going around it would give a register whose
// totals were not derived from its transactions.
CashRegister registerOf(const QJsonObject& o) { return withCoreTotals(CashRegister::fromJson(o)); }

// Gives the "data" object of an answer, or none when the body is not an object or "data" is
// missing, null or a list. The callers read "none" differently: for the open-register check it
// means that no register is open, for opening and closing it is an error.
std::optional<QJsonObject> dataObject(const ApiResponse& r)
{
    if (!r.data.isObject())
        return std::nullopt;
    const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

// The answer's "message" only (not the transport failure's own text).
std::optional<QString> answerMessage(const ApiError& e)
{
    const auto& answer = e.response();
    if (answer && answer->data.isObject()) {
        const QJsonValue m = answer->data.toObject().value(QStringLiteral("message"));
        // An empty message counts as no message, so the caller's fallback text is used instead of
        // a blank one.
        if (m.isString() && !m.toString().isEmpty())
            return m.toString();
    }
    return std::nullopt;
}

} // namespace

QString CashRegisterService::decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A text with an exponent already reads as a decimal number and stays as it is. The finite
    // test keeps ".0" from being added to "inf" or "nan".
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QByteArray CashRegisterService::closeBody(double closingAmount, std::optional<qint64> totalCardSlips,
                                          std::optional<qint64> totalCheques, const std::optional<QString>& closingNote)
{
    QJsonObject body;
    body.insert(QStringLiteral("status"), QStringLiteral("close"));
    // The amount travels as a text, not as a JSON number: 250 is sent as "250.0".
    body.insert(QStringLiteral("closing_amount"), decimalText(closingAmount));
    // A count that was not given is sent as 0, whereas a note that was not given is left out. A
    // note that is present but empty is still sent.
    body.insert(QStringLiteral("total_card_slips"), totalCardSlips.value_or(0));
    body.insert(QStringLiteral("total_cheques"), totalCheques.value_or(0));
    if (closingNote)
        body.insert(QStringLiteral("closing_note"), *closingNote);
    // QJsonObject keeps its keys sorted by name, so the order of the inserts above is lost and has
    // to be named here. A new field must be added to this list as well as to the body.
    return compactJsonInKeyOrder(body, {QStringLiteral("status"), QStringLiteral("closing_amount"),
                                        QStringLiteral("total_card_slips"), QStringLiteral("total_cheques"),
                                        QStringLiteral("closing_note")});
}

ApiQuery CashRegisterService::listQuery(int page, int perPage, const std::optional<QString>& status,
                                        const std::optional<QList<qint64>>& userIds,
                                        const std::optional<QString>& startDate, const std::optional<QString>& endDate)
{
    ApiQuery q{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(perPage)}};
    if (status)
        q.append({QStringLiteral("status"), *status});
    // An empty list of users means no filter by user, the same as no list at all.
    if (userIds && !userIds->isEmpty()) {
        QStringList ids;
        for (qint64 id : *userIds)
            ids.append(QString::number(id));
        q.append({QStringLiteral("user_ids"), ids.join(QLatin1Char(','))});
    }
    if (startDate)
        q.append({QStringLiteral("start_date"), *startDate});
    if (endDate)
        q.append({QStringLiteral("end_date"), *endDate});
    // Optional texts may be present but empty, and they are dropped here in one place. Page 2 of
    // 100 with the status "" and the users 3 and 7 gives page=2, per_page=100 and user_ids=3,7.
    ApiQuery kept;
    for (const auto& p : q)
        if (!p.second.isEmpty())
            kept.append(p);
    return kept;
}

QCoro::Task<std::optional<CashRegister>> CashRegisterService::checkMyOpenRegister()
{
    logger().info(QStringLiteral("[CashRegisterService] Calling CheckMyOpenRegister: /cash-register/check-open?location_id=ANY"));
    bool notFound = false;
    try {
        // Arguments are named: GCC 12 destroys temporaries inside co_await twice.
        const QString path = QStringLiteral("/cash-register/check-open");
        const ApiResponse r = co_await dio().get(path);
        logger().info(QStringLiteral("[CashRegisterService] CheckMyOpenRegister Response Status: %1").arg(r.statusCode));
        // A 200 whose "data" is not an object is a normal answer: the user has no open register.
        // Only another status or a body that is not an object goes on to the error below.
        if (r.statusCode == 200 && r.data.isObject()) {
            if (const auto data = dataObject(r))
                co_return registerOf(*data);
            co_return std::nullopt;
        }
        logger().error(QStringLiteral("[CashRegisterService] CheckMyOpenRegister Error: Unexpected response format or status "
                                      "code. Status: %1, Data: %2")
                           .arg(r.statusCode)
                           .arg(bodyOf(r)));
        // Thrown inside the try on purpose of the flow: the ApiError handler just below takes it
        // and words it for the user.
        throw ApiError::badResponse(r, QStringLiteral("Unexpected response format checking register status."));
    } catch (const ApiError& e) {
        const std::optional<int> status = e.statusCode();
        // 404 is also a way of saying that no register is open. It is not rethrown, so control
        // leaves the handler and reaches the empty result at the end.
        if (status == 404) {
            notFound = true;
        } else if (status == 400) {
            // For a 400 only the server's own message is shown, with a fixed text when it sent
            // none.
            const QString detail = answerMessage(e).value_or(QStringLiteral("Bad request"));
            throw CashRegisterApiException(
                l10n::failure([&](const S& s) { return s.openRegister_failure_checkStatusShort(detail); }), status);
        } else {
            const QString detail = answerMessageOr(e, QStringLiteral("Network error occurred"));
            throw CashRegisterApiException(
                l10n::failure([&](const S& s) { return s.openRegister_failure_checkStatus(detail); }), status);
        }
    } catch (const std::exception& e) {
        // This handler does not see the exceptions thrown by the ApiError handler above, because
        // handlers of one try block do not catch from each other. Their status therefore stays
        // intact, while a failure that lands here has no HTTP status to give.
        throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_checkUnexpected(exceptionMessage(e)); }), std::nullopt);
    }
    Q_UNUSED(notFound);
    co_return std::nullopt;
}

QCoro::Task<CashRegister> CashRegisterService::openRegister(qint64 locationId, double initialAmount)
{
    try {
        QJsonObject body;
        // The location goes out as a number, but the amount as a text from decimalText, as in
        // closeBody.
        body.insert(QStringLiteral("location_id"), locationId);
        body.insert(QStringLiteral("status"), QStringLiteral("open"));
        body.insert(QStringLiteral("initial_amount"), decimalText(initialAmount));
        // The key order is stated again because QJsonObject sorts its keys: without the list
        // "initial_amount" would come first.
        const QByteArray bytes = compactJsonInKeyOrder(
            body, {QStringLiteral("location_id"), QStringLiteral("status"), QStringLiteral("initial_amount")});
        const QString path = QStringLiteral("/cash-register");
        const ApiBody payload = ApiBody::raw(bytes, QByteArrayLiteral("application/json"));
        const ApiResponse r = co_await dio().post(path, payload);
        logger().info(QStringLiteral("[CashRegisterService] Open Register Response Status: %1").arg(r.statusCode));
        if (r.statusCode == 200 || r.statusCode == 201) {
            // A success status is not enough: without a "data" object there is no register to
            // return, so control falls through to the error below.
            if (const auto data = dataObject(r)) {
                logger().info(QStringLiteral("[CashRegisterService] Open Register Success. Data Keys: ") + keysOf(*data));
                co_return registerOf(*data);
            }
        }
        logger().error(QStringLiteral("[CashRegisterService] Open Register Error: Invalid response format or status. Status: "
                                      "%1, Data: %2")
                           .arg(r.statusCode)
                           .arg(bodyOf(r)));
        throw ApiError::badResponse(r, QStringLiteral("Failed to open register: Invalid response format or status."));
    } catch (const ApiError& e) {
        const QString message = answerMessageOr(e, QStringLiteral("Failed to open register"));
        // A conflict gets its own wording and keeps the 409, which is what isConflict() tests.
        // Callers can thus tell it from other failures without reading the text.
        if (e.statusCode() == 409)
            throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_openConflict(message); }), 409);
        throw CashRegisterApiException(
            l10n::failure([&](const S& s) { return s.openRegister_failure_open(message); }), e.statusCode());
    } catch (const std::exception& e) {
        throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_openUnexpected(exceptionMessage(e)); }), std::nullopt);
    }
}

QCoro::Task<CashRegister> CashRegisterService::closeRegister(qint64 serverId, double closingAmount,
                                                             std::optional<qint64> totalCardSlips,
                                                             std::optional<qint64> totalCheques,
                                                             std::optional<QString> closingNote)
{
    // The path is built ahead of the try block because the log line before the request needs it
    // too.
    const QString path = QStringLiteral("/cash-register/%1").arg(serverId);
    logger().info(QStringLiteral("[CashRegisterService] Calling CloseRegister: PUT ") + path);
    try {
        const QByteArray bytes = closeBody(closingAmount, totalCardSlips, totalCheques, closingNote);
        const ApiBody payload = ApiBody::raw(bytes, QByteArrayLiteral("application/json"));
        const ApiResponse r = co_await dio().put(path, payload);
        logger().info(QStringLiteral("[CashRegisterService] Close Register Response Status: %1").arg(r.statusCode));
        // 201 is a success like 200: the close is done on the server.
        if (r.statusCode == 200 || r.statusCode == 201) {
            // As with opening, a 200 or 201 without a "data" object falls through to the error,
            // since the caller is promised the closed register.
            if (const auto data = dataObject(r)) {
                logger().info(QStringLiteral("[CashRegisterService] Close Register Success. Data Keys: ") + keysOf(*data));
                co_return registerOf(*data);
            }
        }
        logger().error(QStringLiteral("[CashRegisterService] Close Register Error: Invalid response format or status. Status: "
                                      "%1, Data: %2")
                           .arg(r.statusCode)
                           .arg(bodyOf(r)));
        throw ApiError::badResponse(r, QStringLiteral("Failed to close register: Invalid response format or status."));
    } catch (const ApiError& e) {
        const auto& answer = e.response();
        // There is no answer when the request failed before the server replied, and the log then
        // shows "null" with an empty body.
        logger().error(QStringLiteral("[CashRegisterService] Close Register Error (transport) %1 - %2")
                           .arg(answer ? QString::number(answer->statusCode) : QStringLiteral("null"),
                                answer ? bodyOf(*answer) : QString()));
        const QString message = answerMessageOr(e, QStringLiteral("Failed to close register"));
        const std::optional<int> status = e.statusCode();
        // The more telling statuses come first and the general wording last. 403 and 404 use fixed
        // texts and leave the server's message out, while 409 and the rest carry it. All of them
        // pass the status on.
        if (status == 409)
            throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_closeConflict(message); }), status);
        if (status == 403)
            throw CashRegisterApiException(
                l10n::failure([](const S& s) { return s.openRegister_failure_closeNotAuthorized(); }), status);
        if (status == 404)
            throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_closeNotFound(QString::number(serverId)); }), status);
        throw CashRegisterApiException(
            l10n::failure([&](const S& s) { return s.openRegister_failure_close(message); }), status);
    } catch (const std::exception& e) {
        // What ends up here did not come as an ApiError, so the stack trace is logged to show
        // where it arose.
        logger().error(QStringLiteral("[CashRegisterService] Close Register Error General: ") + exceptionMessage(e)
                       + QStringLiteral("\nStacktrace: ") + stackTraceOf(e));
        throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_closeUnexpected(exceptionMessage(e)); }), std::nullopt);
    }
}

QCoro::Task<CashRegisterPage> CashRegisterService::getCashRegisters(int page, int perPage, std::optional<QString> status,
                                                                    std::optional<QList<qint64>> userIds,
                                                                    std::optional<QString> startDate,
                                                                    std::optional<QString> endDate)
{
    const ApiQuery query = listQuery(page, perPage, status, userIds, startDate, endDate);
    QStringList shown;
    // The log shows the query after the empty values were dropped, so it matches what is sent.
    for (const auto& p : query)
        shown.append(p.first + QStringLiteral(": ") + p.second);
    logger().info(QStringLiteral("[CashRegisterService] Query Params: {") + shown.join(QStringLiteral(", ")) + QLatin1Char('}'));
    try {
        const QString path = QStringLiteral("/cash-registers");
        const ApiResponse r = co_await dio().get(path, query);
        logger().info(QStringLiteral("[CashRegisterService] GetCashRegisters Response Status: %1").arg(r.statusCode));
        if (r.statusCode == 200 && r.data.isObject()) {
            const QJsonObject o = r.data.toObject();
            const QJsonValue data = o.value(QStringLiteral("data"));
            const QJsonValue meta = o.value(QStringLiteral("meta"));
            // Both parts are required: the rows alone are not enough, because getAllRegisters
            // hands the paging object to its page walk.
            if (!data.isArray() || !meta.isObject())
                throw l10n::failure([](const S& s) { return s.openRegister_failure_listFormat(); });
            CashRegisterPage result;
            for (const QJsonValue& v : data.toArray()) {
                // One row that is not an object fails the whole page. Skipping it would return a
                // page that is short by one register without anyone noticing.
                if (!v.isObject())
                    throw l10n::failure([](const S& s) { return s.openRegister_failure_listFormat(); });
                result.data.append(registerOf(v.toObject()));
            }
            // The paging object is handed on as the server sent it; reading its fields is left to
            // the users of the page.
            result.meta = meta.toObject();
            logger().info(QStringLiteral("[CashRegisterService] Fetched %1 registers. Meta: ").arg(result.data.size())
                          + QString::fromUtf8(QJsonDocument(result.meta).toJson(QJsonDocument::Compact)));
            co_return result;
        }
        logger().error(QStringLiteral("[CashRegisterService] GetCashRegisters Error: Invalid status or data format. Status: "
                                      "%1, Data: %2")
                           .arg(r.statusCode)
                           .arg(bodyOf(r)));
        throw ApiError::badResponse(r, QStringLiteral("Failed to fetch cash registers (Status: %1)").arg(r.statusCode));
    } catch (const ApiError& e) {
        // The fallback text is for errors that offer no message to show.
        const QString detail = answerMessageOr(e, QStringLiteral("Network error occurred"));
        throw CashRegisterApiException(
            l10n::failure([&](const S& s) { return s.openRegister_failure_list(detail); }), e.statusCode());
    } catch (const std::exception& e) {
        throw CashRegisterApiException(l10n::failure([&](const S& s) { return s.openRegister_failure_listUnexpected(exceptionMessage(e)); }), std::nullopt);
    }
}

QCoro::Task<QString> CashRegisterService::getRegisterDetailsHtml(qint64 id)
{
    try {
        const QString path = QStringLiteral("/register-details/%1").arg(id);
        const ApiResponse r = co_await dio().get(path);
        // toString() gives an empty text when "html" is missing or is not a string, so such an
        // answer is no failure here.
        if (r.statusCode == 200 && r.data.isObject())
            co_return r.data.toObject().value(QStringLiteral("html")).toString();
        throw ApiError::badResponse(r, QStringLiteral("Failed to load register details."));
    } catch (const ApiError& e) {
        // Only an ApiError is reworded in this call. There is no general handler as in the calls
        // above, so an exception of another type reaches the caller unchanged.
        const QString detail = answerMessageOr(e, QStringLiteral("Network error occurred"));
        throw CashRegisterApiException(
            l10n::failure([&](const S& s) { return s.openRegister_failure_details(detail); }), e.statusCode());
    }
}
