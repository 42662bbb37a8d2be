#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Follows a download of a server list page by page and decides when it ends,
// and why, so that no server answer keeps it asking for pages for ever:
//
//   PagedDownload walk(QStringLiteral("products of location 2"), {.pageSize = 1000, .maxPages = 500});
//   for (int page = 1; !walk.finished(); ++page) {
//       answer = fetch(page);
//       for (qsizetype i : walk.take(page, idsOf(answer), metaOf(answer)))
//           keep(answer[i]);
//   }
//   if (!walk.complete()) fail(walk.reason());
//
// It ends complete on an empty page, on the page the paging meta names as
// the last ("last_page"), or, without that, on a page shorter than the page
// size (or on the first when no page size is known). It ends incomplete at
// the bound of pages, and when a page repeats what came before (the server
// does not honour the page asked for: the meta's "current_page" differs, or
// every record of the page was seen already); such a download still counts
// complete when the meta's "total" records are all in, or when the server
// sent more than a page (it ignores the page size too, and so sends all).
class PagedDownload
{
public:
    struct Options {
        // Records asked for per page; 0 when the caller asks for none.
        int pageSize = 0;
        int maxPages = 1000;
    };

    PagedDownload(QString what, Options options);

    // Page `page` (counted from 1) arrived with records keyed by `keys` (an
    // id each; an empty key is always taken as new) and its paging meta.
    // Answers the indexes of the records seen for the first time, in order.
    QList<qsizetype> take(int page, const QStringList& keys, const QJsonObject& meta);

    bool finished() const { return finished_; }
    // Finished, with nothing known to be missing.
    bool complete() const { return finished_ && complete_; }
    // Finished because the bound of pages was reached.
    bool atBound() const { return atBound_; }
    // Why it ended (or "not finished"), for the log and for errors.
    QString reason() const;
    int pages() const { return pages_; }
    // Records kept (distinct keys, and every record without a key).
    int records() const { return records_; }

    // A page's paging meta: the answer's "meta" map, else the answer itself
    // (some lists put "last_page" at the top).
    static QJsonObject metaOf(const QJsonObject& answer);
    // The keys of a page's records: each record's `key` as text (a whole
    // number without its fraction), empty for a record without one.
    static QStringList keysOf(const QJsonArray& records, QLatin1String key = QLatin1String("id"));

private:
    void finish(bool complete, QString reason);

    QString what_;
    Options options_;
    QSet<QString> seen_;
    int pages_ = 0;
    int records_ = 0;
    bool oversized_ = false;
    bool finished_ = false;
    bool complete_ = false;
    bool atBound_ = false;
    QString reason_;
};
