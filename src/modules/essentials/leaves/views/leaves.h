#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/leaves/leave.h"

class FeatureRegistry;

// The leave requests (pane "ess_leaves"): every page of 25 reachable;
// applied for by the holders of a leave right, approved or cancelled from
// the row of a pending request by the holders of the right to approve.
// A request is not edited here: the server has no update for one.
OnlineList<Leave> leaveList();
using LeaveListScreen = OnlineListScreen<Leave>;
extern template class OnlineListScreen<Leave>;

namespace leave_form {
// The first rule the values break (leave type, both dates, the end not
// before the start), as the message shown; none: send.
std::optional<QString> refusal(const S& s, const QJsonObject& values);
// The request body: "essentials_leave_type_id", "start_date", "end_date", "reason" (trimmed).
QJsonObject body(const QJsonObject& values);
} // namespace leave_form

namespace leave_text {
// The status in words: pending, approved and cancelled in any letter case,
// any other as the server sent it.
QString statusText(const QString& status);
// "start – end", with " (N days)" when the server counts them.
QString dateText(const Leave& leave);
} // namespace leave_text

void registerLeaves(FeatureRegistry& features);
