#pragma once

// A contact's ledger for an optional date range, read through the contacts'
// repository. One provider per key; a screen that changes its dates watches
// a new one and the old answer goes once nothing watches it.

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "features/contacts/models/ledger_report.h"

#include <QDate>
#include <QDateTime>

#include <optional>

struct LedgerReportParams {
    qint64 contactId = 0;
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;

    bool operator==(const LedgerReportParams&) const = default;
    // The order of the provider family's keys.
    bool operator<(const LedgerReportParams& other) const;
};

size_t qHash(const LedgerReportParams& params, size_t seed = 0);

// The ledger, and when the offline read cache answered, when its copy was saved.
struct LedgerReportCopy {
    LedgerReport report;
    std::optional<QDateTime> savedAt;
    bool operator==(const LedgerReportCopy&) const = default;
};

using LedgerReportNotifier = FetchNotifier<LedgerReportCopy>;

extern const ProviderFamily<LedgerReportNotifier, LedgerReportParams> ledgerReportProvider;
