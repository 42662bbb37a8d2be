/*
 * Supplies one ledger fetch per contact and date range. The key's order and hash both go through
 * ledgerDayKey, so a missing date takes part as the smallest number. The provider reads the
 * repository once when it is created, and its fetch turns the answer into a LedgerReport with the
 * time its copy was saved.
 */
#include "features/web_reports/providers/ledger_report_provider.h"

#include "features/contacts/providers/contacts_providers.h"

#include <QHash>

#include <tuple>

namespace {
// Days from the epoch; no date before every date.
qint64 ledgerDayKey(const std::optional<QDate>& d) { return d ? d->toJulianDay() : std::numeric_limits<qint64>::min(); }
} // namespace

bool LedgerReportParams::operator<(const LedgerReportParams& other) const
{
    return std::tuple(contactId, ledgerDayKey(startDate), ledgerDayKey(endDate))
           < std::tuple(other.contactId, ledgerDayKey(other.startDate), ledgerDayKey(other.endDate));
}

size_t qHash(const LedgerReportParams& params, size_t seed)
{
    return ::qHash(params.contactId, seed) ^ ::qHash(ledgerDayKey(params.startDate), seed)
           ^ ::qHash(ledgerDayKey(params.endDate), seed);
}

const ProviderFamily<LedgerReportNotifier, LedgerReportParams> ledgerReportProvider{
    QStringLiteral("ledgerReport"),
    [](Ref& ref, const LedgerReportParams& key) {
        CustomerRepository* repository = &ref.read(customerRepositoryProvider);
        // `key` is captured by value because the fetch can run after this factory has returned.
        return std::make_unique<LedgerReportNotifier>([repository, key]() -> QCoro::Task<LedgerReportCopy> {
            const LedgerAnswer answer = co_await repository->getLedger(key.contactId, key.startDate, key.endDate);
            co_return LedgerReportCopy{LedgerReport::fromJson(answer.data), answer.savedAt};
        });
    },
    ProviderOptions{.autoDispose = true}};
