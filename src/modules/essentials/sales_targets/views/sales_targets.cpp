/*
 * Supplies the data and rules behind the sales target screen and registers it with the app. The
 * providers fetch the users, and per user the stored ranges and the achievement. The functions
 * below them work on plain values: `refusal` checks the edited ranges before `body` turns them
 * into the request, and `achievementLines` makes the card's texts. `registerSalesTargets` ties the
 * screen to its pane entry.
 */
#include "modules/essentials/sales_targets/views/sales_targets.h"

#include "core/feature_registry/feature_registry.h"
#include "features/business_details/models/money_format.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/sales_targets/views/sales_target_screen.h"

const Provider<FetchNotifier<QList<User>>> salesTargetUsersProvider{
    QStringLiteral("salesTargetUsers"),
    [](Ref& ref) {
        UserRepository* repository = &ref.watch(userRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<User>>>([repository]() { return repository->getBusinessUsers(); });
    },
    ProviderOptions{.autoDispose = true}};

// One notifier per user id, so the reads of different users stay apart. The lambda runs for each
// fetch and holds just a pointer, so the repository must outlive the notifier.
const ProviderFamily<FetchNotifier<SalesTargets>, int> salesTargetProvider{
    QStringLiteral("salesTarget"),
    [](Ref& ref, const int& userId) {
        const OnlineRepository* repository = &ref.watch(essentialsRepositoryProvider);
        return std::make_unique<FetchNotifier<SalesTargets>>(
            [repository, userId]() { return sales_target_endpoints::read(*repository, userId); });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<FetchNotifier<SalesTargetAchievement>, int> salesTargetAchievementProvider{
    QStringLiteral("salesTargetAchievement"),
    [](Ref& ref, const int& userId) {
        const OnlineRepository* repository = &ref.watch(essentialsRepositoryProvider);
        return std::make_unique<FetchNotifier<SalesTargetAchievement>>(
            [repository, userId]() { return repository->whole<SalesTargetAchievement>(sales_target_endpoints::achievement(userId)); });
    },
    ProviderOptions{.autoDispose = true}};

namespace sales_targets {

SalesTargetRange newRange() { return SalesTargetRange{}; }

// Returns the first problem found, or nothing if the ranges may be sent. They must be in ascending
// order without overlap, but gaps and shared edges pass: after 0 to 1000, a start of 1000 or 1500
// is accepted and 900 is refused as row 2. An empty list passes, so a user's ranges can be sent as
// none.
std::optional<QString> refusal(const S& s, bool userChosen, const QList<SalesTargetRange>& ranges)
{
    if (!userChosen)
        return s.salesTarget_validation_userRequired();
    // Sales start at nothing: a range below 0 can never be reached.
    double previousEnd = 0;
    for (int i = 0; i < ranges.size(); ++i) {
        const SalesTargetRange& r = ranges.at(i);
        const QString number = QString::number(i + 1);
        if (r.targetStart < previousEnd)
            return s.salesTarget_validation_rangeStartError(number);
        // Refuses an end equal to the start, and written this way also a NaN. A new row left at 0
        // to 0 stops here if it is the first; after a range ending at 1000 its start of 0 is
        // refused above.
        if (!(r.targetEnd > r.targetStart))
            return s.salesTarget_validation_rangeEndError(number);
        if (r.commissionPercent < 0)
            return s.salesTarget_validation_commissionError(number);
        previousEnd = r.targetEnd;
    }
    return std::nullopt;
}

// Sends the list whole and in row order, with snake_case keys. `id` and `userId` are left out; the
// user is named by the endpoint's path.
QJsonArray body(const QList<SalesTargetRange>& ranges)
{
    QJsonArray list;
    for (const SalesTargetRange& r : ranges)
        list.append(QJsonObject{{QStringLiteral("target_start"), r.targetStart},
                                {QStringLiteral("target_end"), r.targetEnd},
                                {QStringLiteral("commission_percent"), r.commissionPercent}});
    return list;
}

AchievementLines achievementLines(const S& s, const SalesTargetAchievement& a, const MoneyFormat& money)
{
    using online_record::textOf;
    AchievementLines lines;
    lines.totalSales = money.format(a.totalSales);
    // Reads as "start - end (commission%)", while the next target below shows just its start and
    // commission. Without a target each falls back to its own text.
    lines.currentTarget = a.achievedTarget
                              ? textOf(a.achievedTarget->targetStart) + QStringLiteral(" - ") + textOf(a.achievedTarget->targetEnd)
                                    + QStringLiteral(" (") + textOf(a.achievedTarget->commissionPercent) + QStringLiteral("%)")
                              : s.salesTarget_noTargetAchieved();
    lines.nextTarget = a.nextTarget ? textOf(a.nextTarget->targetStart) + QStringLiteral(" (")
                                          + textOf(a.nextTarget->commissionPercent) + QStringLiteral("%)")
                                    : s.salesTarget_noNextTarget();
    // One decimal place, so 62.48 becomes "62.5%" and 80 becomes "80.0%". A missing percentage
    // gives a plain "0%".
    lines.percent = a.achievementPercentageVsNextTarget
                        ? QString::number(*a.achievementPercentageVsNextTarget, 'f', 1) + QLatin1Char('%')
                        : QStringLiteral("0%");
    lines.commission = money.format(a.potentialCommission);
    return lines;
}

} // namespace sales_targets

void registerSalesTargets(FeatureRegistry& features)
{
    // The pane entry below refers to the screen by this same id, so the two strings must stay
    // equal.
    features.addScreen(QStringLiteral("ess_sales_targets"), [](ProviderContainer& c) { return new SalesTargetScreen(c); });
    features.addPaneEntry({PaneSection::essentials, 80, QStringLiteral("ess_sales_targets"), &S::home_pane_salesTargets,
                           u'\uEE75', {.anyPermission = {"essentials.access_sales_target"}}});
    // Read per user: there is no list of them to read ahead.
    features.addOfflineReads({QStringLiteral("sales-targets")});
}
