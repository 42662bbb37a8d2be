/*
 * Gives the filter and list states of the sells and drafts screens their text form, and holds the
 * small rules on when a filter narrows the list and which sync status a sale shows. The toString
 * methods turn each value to text with the overloads of text() and join the parts in fields(),
 * nested filters and items included.
 */
#include "features/sells_workflow/models/sell_filter.h"

#include <QStringList>

namespace {

QString text(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
// A plain int would pick this overload and print "true" or "false", since int to bool is a
// built-in conversion and int to optional is not. The page numbers therefore go through
// QString::number.
QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

QString fields(const char* type, const QStringList& parts)
{
    // The type "DraftFilter" with the parts "locationId: 3" and "contactId: null" gives
    // "DraftFilter(locationId: 3, contactId: null)".
    return QString::fromLatin1(type) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString listText(const QList<SalesListItem>& list)
{
    QStringList parts;
    for (const SalesListItem& item : list)
        parts << item.toString();
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

bool SellFilter::isActive() const
{
    // The optionals are tested for presence, not value, so a location id of 0 counts as active.
    // showOnlyUnsynced is left out because it does not narrow the fetch.
    return locationId || contactId || paymentStatus || startDate || endDate || (searchTerm && !searchTerm->isEmpty());
}

SellFilter SellFilter::withSearch(const QString& term) const
{
    SellFilter next = *this;
    const QString trimmed = term.trimmed();
    // " ann " is stored as "ann" and "   " as unset. Filters without a search thus compare equal,
    // which fetchPage relies on to spot a repeated request.
    next.searchTerm = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    return next;
}

QString SellFilter::toString() const
{
    return fields("SellFilter", {QStringLiteral("locationId: ") + text(locationId), QStringLiteral("contactId: ") + text(contactId),
                                 QStringLiteral("paymentStatus: ") + text(paymentStatus),
                                 QStringLiteral("startDate: ") + text(startDate), QStringLiteral("endDate: ") + text(endDate),
                                 QStringLiteral("searchTerm: ") + text(searchTerm),
                                 QStringLiteral("showOnlyUnsynced: ") + text(showOnlyUnsynced)});
}

QString DraftFilter::toString() const
{
    return fields("DraftFilter", {QStringLiteral("locationId: ") + text(locationId), QStringLiteral("contactId: ") + text(contactId),
                                  QStringLiteral("startDate: ") + text(startDate), QStringLiteral("endDate: ") + text(endDate),
                                  QStringLiteral("searchTerm: ") + text(searchTerm)});
}

SyncStatus PaginatedSellsState::statusOf(qint64 saleId) const
{
    // A recorded entry wins over the guess from the id's sign. constFind looks it up without
    // adding an entry.
    const auto it = syncStatuses.constFind(saleId);
    if (it != syncStatuses.cend())
        return *it;
    return saleId < 0 ? SyncStatus::idle : SyncStatus::success;
}

QString PaginatedSellsState::toString() const
{
    // QMap iterates by ascending key, so sales made here, with negative ids, come first.
    QStringList statuses;
    for (auto it = syncStatuses.cbegin(); it != syncStatuses.cend(); ++it)
        statuses << QString::number(it.key()) + QStringLiteral(": ") + syncStatusText(it.value());
    // fromLocalStore is not printed: two states can read the same here and still compare unequal.
    return fields("PaginatedSellsState",
                  {QStringLiteral("sells: ") + listText(sells), QStringLiteral("currentPage: ") + QString::number(currentPage),
                   QStringLiteral("lastPage: ") + QString::number(lastPage),
                   QStringLiteral("totalItems: ") + QString::number(totalItems), QStringLiteral("hasMore: ") + text(hasMore),
                   QStringLiteral("currentFilter: ") + currentFilter.toString(),
                   QStringLiteral("isLoading: ") + text(isLoading), QStringLiteral("error: ") + text(error),
                   QStringLiteral("stackTrace: ") + text(stackTrace),
                   QStringLiteral("syncStatuses: {") + statuses.join(QStringLiteral(", ")) + QLatin1Char('}')});
}

QString PaginatedDraftsState::toString() const
{
    return fields("PaginatedDraftsState",
                  {QStringLiteral("items: ") + listText(items), QStringLiteral("currentPage: ") + QString::number(currentPage),
                   QStringLiteral("lastPage: ") + QString::number(lastPage),
                   QStringLiteral("totalItems: ") + QString::number(totalItems), QStringLiteral("hasMore: ") + text(hasMore),
                   QStringLiteral("currentFilter: ") + currentFilter.toString(),
                   QStringLiteral("isLoading: ") + text(isLoading), QStringLiteral("error: ") + text(error)});
}
