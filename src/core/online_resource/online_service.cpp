/*
 * Turns query values into the text that is sent, reads page numbers and the offline mark from
 * answers, and picks the words a failure is shown in.
 */
#include "core/online_resource/online_service.h"

#include "core/http/offline_get_cache.h"
#include "core/json/json_readers.h"
#include "core/json/page_meta.h"
#include "generated/l10n/s.h"

#include <cmath>

namespace online_query {

// An invalid date gives null as well, and sent() then leaves the entry out.
QJsonValue date(const std::optional<QDate>& day)
{
    // Server dates are English digits whatever the user's language.
    return day && day->isValid() ? QJsonValue(day->toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue();
}

ApiQuery sent(const OnlineQuery& query)
{
    ApiQuery out;
    for (const auto& [key, value] : query) {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        case QJsonValue::Bool:
            out.append({key, value.toBool() ? QStringLiteral("true") : QStringLiteral("false")});
            break;
        case QJsonValue::Double: {
            const double d = value.toDouble();
            // Whole numbers below 2^53 are written as integers, so 12.0 is sent as "12" and not in
            // exponent form. Others get 17 digits, enough to read the same double back: 2.5 stays
            // "2.5", 0.1 becomes "0.10000000000000001".
            out.append({key, std::floor(d) == d && std::fabs(d) < 9007199254740992.0 ? QString::number(qint64(d))
                                                                                  : QString::number(d, 'g', 17)});
            break;
        }
        default:
            out.append({key, jsonValueText(value)});
        }
    }
    return out;
}

} // namespace online_query

namespace online_page {
std::optional<int> metaInt(const QJsonValue& meta, const char* snake, const char* camel)
{
    // toObject() makes an empty map of a null `meta`, so a page without one needs no check here.
    return pageMetaInt(meta.toObject(), snake, camel);
}
} // namespace online_page

OnlineCopy OnlineCopy::of(const ApiResponse& response)
{
    return {offlineCopyTime(response), isApproximateCopy(response)};
}

QString onlineFailureText(const std::exception& e, const QWidget* place)
{
    // A LostAnswerError is a separate class, so it keeps its own message.
    if (dynamic_cast<const NoAnswerError*>(&e))
        return S::of(place).online_noAnswer();
    return exceptionMessage(e);
}
