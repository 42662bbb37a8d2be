#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/leave_types/leave_type.h"

class FeatureRegistry;

// The leave-type list (pane "ess_leave_types"): listed, added and edited,
// never deleted here.
OnlineList<LeaveType> leaveTypeList();
using LeaveTypeListScreen = OnlineListScreen<LeaveType>;
extern template class OnlineListScreen<LeaveType>;

void registerLeaveTypes(FeatureRegistry& features);
