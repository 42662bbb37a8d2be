#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/session/user.h"
#include "modules/essentials/sales_targets/sales_target.h"

#include <QJsonArray>

#include <optional>

class FeatureRegistry;
class S;
struct MoneyFormat;

// The business's users a manager picks from (the server's while it can be
// reached, else the stored ones).
extern const Provider<FetchNotifier<QList<User>>> salesTargetUsersProvider;
// A user's commission ranges as the server holds them, per user id; dropped
// when nothing watches it.
extern const ProviderFamily<FetchNotifier<SalesTargets>, int> salesTargetProvider;
// A user's sales of the current month against the ranges, per user id.
extern const ProviderFamily<FetchNotifier<SalesTargetAchievement>, int> salesTargetAchievementProvider;

namespace sales_targets {
// A new row: from 0 to 0 at 0 %, without ids.
SalesTargetRange newRange();
// The first rule the ranges break, as its message, or none: a user chosen;
// then per range, numbered from 1, a start at or above the previous range's
// end (0 for the first: no range starts below nothing), an end above its
// start, a commission not below 0. Ranges may touch.
std::optional<QString> refusal(const S& s, bool userChosen, const QList<SalesTargetRange>& ranges);
// The body's list: per range, in order, "target_start", "target_end" and "commission_percent".
QJsonArray body(const QList<SalesTargetRange>& ranges);

// The five values of the achievement card.
struct AchievementLines {
    QString totalSales;
    QString currentTarget; // "1000.0 - 5000.0 (2.5%)", or that none was reached
    QString nextTarget;    // "5000.0 (3.0%)", or that there is none
    QString percent;       // one decimal and "%", "0%" without one
    QString commission;
};
AchievementLines achievementLines(const S& s, const SalesTargetAchievement& a, const MoneyFormat& money);
} // namespace sales_targets

// The sales targets (pane "ess_sales_targets").
void registerSalesTargets(FeatureRegistry& features);
