#pragma once

#include "core/http/api_error.h"
#include "core/http/log_masking.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cmath>
#include <optional>

// Reading and logging the server's answers the way the master-data services
// (brands, categories, units, warranties) do; each service keeps its own
// paths, log tags and texts.
namespace service_answers {

// A payload for the log: compact, its secrets and personal details masked.
inline QString compactJson(const QJsonObject& o) { return log_masking::maskedJson(o); }

// The answer body as it may be logged (secrets masked).
inline QString bodyText(const ApiResponse& r) { return log_masking::answerForLog(r.body); }

inline QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// "[<tag>] <what> Error: Status <status>, Data: <body>" for a failed call.
inline void logTransport(const QString& tag, const QString& what, const ApiError& e)
{
    const std::optional<ApiResponse>& answer = e.response();
    logger().error(QStringLiteral("[%1] %2 Error: Status %3, Data: %4")
                       .arg(tag, what, answer ? QString::number(answer->statusCode) : QString(),
                            answer ? bodyText(*answer) : QString()));
}

// The answer's own "message", when it has one.
inline std::optional<QString> answerMessage(const ApiError& e)
{
    const std::optional<ApiResponse>& answer = e.response();
    if (!answer || !answer->data.isObject())
        return std::nullopt;
    const QJsonValue v = answer->data.toObject().value(QStringLiteral("message"));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return jsonValueText(v);
}

// {"data": {...}}
inline bool wellFormedObject(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject();
}

// "data" read as one record.
template <typename T>
T dataRecord(const ApiResponse& r)
{
    return T::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
}

// "data" read as one record; a failed read is logged under `logLine` and
// becomes `failure`.
template <typename T>
T dataRecordOr(const ApiResponse& r, const QString& logLine, const QString& failure)
{
    try {
        return dataRecord<T>(r);
    } catch (const std::exception& e) {
        logger().error(logLine + errorText(e) + QStringLiteral("\n") + stackTraceOf(e));
        throw AppException(failure);
    }
}

// A record read as the server keeps it, for telling a record by what it
// holds: a number it keeps as text ("4.00") reads as that number. Only the
// keys the record's own reader refuses are read so, one after the other; a
// text that is no number still fails.
template <typename T>
T recordAsKept(QJsonObject o)
{
    for (qsizetype converted = 0;; ++converted) {
        try {
            return T::fromJson(o);
        } catch (const JsonReadError& e) {
            const QJsonValue v = o.value(e.key());
            bool ok = false;
            const double number = v.isString() ? v.toString().trimmed().toDouble(&ok) : 0.0;
            if (!ok || !std::isfinite(number) || converted >= o.size())
                throw;
            o.insert(e.key(), number);
        }
    }
}

// The "data" array read as records; an entry that is not an object is a
// JsonReadError. `asKept`: each read by recordAsKept.
template <typename T>
QList<T> dataList(const ApiResponse& r, bool asKept = false)
{
    QList<T> records;
    for (const QJsonValue& e : r.data.toObject().value(QStringLiteral("data")).toArray()) {
        if (!e.isObject())
            throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(e)));
        records.append(asKept ? recordAsKept<T>(e.toObject()) : T::fromJson(e.toObject()));
    }
    return records;
}

} // namespace service_answers
