#include "core/json/paged_download.h"

#include "core/json/page_meta.h"

#include <cmath>

namespace {
const auto metaInt = pageMetaInt;
} // namespace

PagedDownload::PagedDownload(QString what, Options options) : what_(std::move(what)), options_(options) {}

QJsonObject PagedDownload::metaOf(const QJsonObject& answer)
{
    const QJsonValue meta = answer.value(QStringLiteral("meta"));
    return meta.isObject() ? meta.toObject() : answer;
}

QStringList PagedDownload::keysOf(const QJsonArray& records, QLatin1String key)
{
    QStringList keys;
    keys.reserve(records.size());
    for (const QJsonValue& record : records) {
        const QJsonValue id = record.toObject().value(key);
        if (id.isDouble())
            keys.append(QString::number(qint64(std::trunc(id.toDouble()))));
        else if (id.isString())
            keys.append(id.toString());
        else
            keys.append(QString());
    }
    return keys;
}

void PagedDownload::finish(bool complete, QString reason)
{
    finished_ = true;
    complete_ = complete;
    reason_ = std::move(reason);
}

QString PagedDownload::reason() const
{
    if (!finished_)
        return QStringLiteral("The download of %1 is not finished.").arg(what_);
    return reason_;
}

QList<qsizetype> PagedDownload::take(int page, const QStringList& keys, const QJsonObject& meta)
{
    QList<qsizetype> fresh;
    if (finished_)
        return fresh;
    ++pages_;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        if (key.isEmpty() || !seen_.contains(key)) {
            if (!key.isEmpty())
                seen_.insert(key);
            fresh.append(i);
        }
    }
    records_ += int(fresh.size());
    const int received = int(keys.size());
    if (options_.pageSize > 0 && received > options_.pageSize)
        oversized_ = true;

    const std::optional<int> current = metaInt(meta, "current_page", "currentPage");
    const std::optional<int> last = metaInt(meta, "last_page", "lastPage");
    const std::optional<int> total = metaInt(meta, "total", "total");

    const bool otherPage = page > 1 && current && *current != page;
    const bool nothingNew = page > 1 && received > 0 && fresh.isEmpty();
    if (otherPage || nothingNew) {
        const bool allIn = (total && records_ >= *total) || oversized_;
        const QString answered = otherPage ? QStringLiteral("page %1").arg(*current) : QStringLiteral("records it had sent");
        if (allIn)
            finish(true, QStringLiteral("The server answered %1 when asked for page %2 of %3; all %4 records are in.")
                             .arg(answered)
                             .arg(page)
                             .arg(what_)
                             .arg(records_));
        else
            finish(false, QStringLiteral("The server answered %1 when asked for page %2 of %3 (it does not page); only %4%5 "
                                         "records could be read.")
                              .arg(answered)
                              .arg(page)
                              .arg(what_)
                              .arg(records_)
                              .arg(total ? QStringLiteral(" of %1").arg(*total) : QString()));
        return fresh;
    }
    if (received == 0) {
        finish(true, QStringLiteral("Page %1 of %2 was empty: %3 records in.").arg(page).arg(what_).arg(records_));
    } else if (last && page >= *last) {
        finish(true, QStringLiteral("Page %1 of %2 is the last the server names: %3 records in.")
                         .arg(page)
                         .arg(what_)
                         .arg(records_));
    } else if (!last && (options_.pageSize <= 0 || received < options_.pageSize)) {
        finish(true, QStringLiteral("Page %1 of %2 was the last (%3 records on it): %4 records in.")
                         .arg(page)
                         .arg(what_)
                         .arg(received)
                         .arg(records_));
    } else if (page >= options_.maxPages) {
        atBound_ = true;
        finish(false, QStringLiteral("The download of %1 stopped at its bound of %2 pages with %3 records; the server "
                                     "names %4.")
                          .arg(what_)
                          .arg(options_.maxPages)
                          .arg(records_)
                          .arg(last ? QStringLiteral("%1 pages").arg(*last) : QStringLiteral("no last page")));
    }
    return fresh;
}
