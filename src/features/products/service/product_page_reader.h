#pragma once

#include "features/products/service/products_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// Reads a catalogue page (or a page of changes) straight from the bytes the
// server sent into the page's records, without building a QJsonDocument of
// the whole answer first: on a page of a thousand products that document is
// most of the reading's cost.
//
// It reads exactly what ProductService::readRecords reads. A record of a
// shape it does not take as it is (a field of an unexpected kind, an id sent
// as text, a nested record, a duplicate key) is read by Product::fromJson from
// the page decoded as before, so that such a record gets the same product or
// the same named problem as before. Bytes that are not JSON are left to the
// caller (nothing read), which then decodes them the usual way and so gives
// the usual error.
namespace product_page_reader {

struct Answer {
    // The body's "data", when it is a list.
    std::optional<QList<ProductPage::Record>> records;
    // The body's "meta", when it is a map.
    std::optional<QJsonObject> meta;
    // Whether the body holds "success": true.
    bool success = false;
    // Whether the body holds a "meta" key at all.
    bool hasMeta = false;
};

// `where` names the page in the log lines of records left out. A plain
// record of a product `held` names (a further copy, see HeldProducts) is read
// for its stock alone and marked so (Record::heldCopy). With `asEntries` a
// plain record is read into the rows the store writes (Record::entry, as
// ProductRepository would make them of its Product; a further copy's entry
// holds its stock, prices and locations alone).
std::optional<Answer> read(const QByteArray& body, const QString& where,
                           const QHash<QString, qint64>* held = nullptr, bool asEntries = false);

// Lets go of what the reading keeps on this thread from page to page (the
// copy of the last page and the parse's first block, each up to tens of
// megabytes): for the end of a download, when no page follows soon.
void releaseMemory();

// A change time as the catalogue sends it (ISO 8601 with milliseconds, or
// "yyyy-MM-dd HH:mm:ss"); invalid when it is neither.
QDateTime catalogueTime(const QString& text);

} // namespace product_page_reader
