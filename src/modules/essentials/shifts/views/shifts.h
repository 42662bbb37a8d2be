#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/shifts/shift.h"

class FeatureRegistry;

// The shifts (pane "ess_shifts"): listed, added, edited and deleted by the
// holders of the right to manage them, while the server can be reached.
OnlineList<Shift> shiftList();
using ShiftListScreen = OnlineListScreen<Shift>;
extern template class OnlineListScreen<Shift>;

namespace shift_form {
// The request body of the form's values (name, type, startTime, endTime,
// holidays, isAllowedAutoClockout, autoClockoutTime: "HH:mm" or null).
QJsonObject body(const QJsonObject& values);
// "HH:mm" (or "H:mm:ss") as the server takes it, "HH:mm:00"; null for none.
QJsonValue serverTime(const QJsonValue& picked);
// A stored time as the form's picker holds it, "HH:mm"; null when it does not read.
QJsonValue pickerTime(const std::optional<QString>& stored);
} // namespace shift_form

void registerShifts(FeatureRegistry& features);
