#pragma once

#include "core/sync/sync_status.h"
#include "features/sell/models/sales_list_item.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What narrows the sells screen's list. An empty search is stored as unset.
struct SellFilter {
    std::optional<qint64> locationId;
    std::optional<QString> contactId; // the customer's id as decimal text
    std::optional<QString> paymentStatus; // "paid", "partial", "due", "overdue"
    std::optional<QString> startDate; // "yyyy-MM-dd"
    std::optional<QString> endDate;
    std::optional<QString> searchTerm;
    // Carried and logged; it does not narrow the fetch.
    bool showOnlyUnsynced = false;

    bool isActive() const;
    // A copy whose search is `term` trimmed, unset when that is empty.
    SellFilter withSearch(const QString& term) const;
    QString toString() const;
    bool operator==(const SellFilter&) const = default;
};

// Stored with the drafts list; the drafts fetch does not read it.
struct DraftFilter {
    std::optional<qint64> locationId;
    std::optional<QString> contactId;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> searchTerm;

    QString toString() const;
    bool operator==(const DraftFilter&) const = default;
};

// The sells screen's list: every page loaded so far, the paging facts, and a
// sync status per listed sale.
struct PaginatedSellsState {
    QList<SalesListItem> sells;
    int currentPage = 1;
    int lastPage = 1;
    int totalItems = 0;
    bool hasMore = true;
    SellFilter currentFilter;
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<QString> stackTrace;
    QMap<qint64, SyncStatus> syncStatuses;
    // A page on show came from the sales kept on this computer, not the server.
    bool fromLocalStore = false;

    // The status shown for a sale: its entry, else pending for one made here
    // (negative id) and synced for a server sale.
    SyncStatus statusOf(qint64 saleId) const;
    QString toString() const;
    bool operator==(const PaginatedSellsState&) const = default;
};

struct PaginatedDraftsState {
    QList<SalesListItem> items;
    int currentPage = 1;
    int lastPage = 1;
    int totalItems = 0;
    bool hasMore = true;
    DraftFilter currentFilter;
    bool isLoading = false;
    std::optional<QString> error;

    QString toString() const;
    bool operator==(const PaginatedDraftsState&) const = default;
};
