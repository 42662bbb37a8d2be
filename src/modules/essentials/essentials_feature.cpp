// What the human-resources module brings to the program: its pane entries
// (the section's header and the rights that show it stay with the pane),
// the reads its lists answer from the offline read cache, and its screens.

#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/essentials/attendance/attendance.h"
#include "modules/essentials/holidays/holidays.h"
#include "modules/essentials/leave_types/leave_types.h"
#include "modules/essentials/allowances/allowances.h"
#include "modules/essentials/payroll/payroll_list.h"
#include "modules/essentials/leaves/leaves.h"
#include "modules/essentials/shifts/shifts.h"
#include "modules/essentials/messages/messages.h"
#include "modules/essentials/sales_targets/sales_targets.h"
#include "modules/essentials/todos/todos.h"

POS_FEATURE(module_essentials)
{
    const auto entry = [&features](int order, const char* key, QString (S::*title)() const, char16_t glyph,
                                   PaneEntryRule rule = {}) {
        features.addPaneEntry({PaneSection::essentials, order, QString::fromLatin1(key), title, glyph, std::move(rule)});
    };
    // The screens still to come open a placeholder behind their entry.
    entry(10, "ess_allowances", &S::home_pane_allowances, u'\uEA6B',
          {.anyPermission = {"essentials.add_allowance_and_deduction", "essentials.view_allowance_and_deduction"}});
    entry(20, "ess_attendance", &S::home_pane_attendance, u'\uEA47',
          {.anyPermission = {"essentials.crud_all_attendance", "essentials.view_own_attendance"}});
    entry(30, "ess_holidays", &S::home_pane_holidays, u'\uEA38',
          {.anyPermission = {"essentials.view_holidays", "essentials.crud_holidays"}});
    entry(40, "ess_leaves", &S::home_pane_leaveRequests, u'\uED3D',
          {.anyPermission = {"essentials.crud_all_leave", "essentials.crud_own_leave"}});
    entry(60, "ess_messages", &S::home_pane_messages, u'\uED96',
          {.anyPermission = {"essentials.view_message", "essentials.create_message"}});
    entry(70, "ess_payrolls", &S::home_pane_payrolls, u'\uF0A9', {.anyPermission = {"essentials.view_all_payroll"}});
    entry(80, "ess_sales_targets", &S::home_pane_salesTargets, u'\uEE75',
          {.anyPermission = {"essentials.access_sales_target"}});
    entry(90, "ess_shifts", &S::home_pane_shifts, u'\uEAB1', {.adminOnly = true});
    entry(100, "ess_todos", &S::home_pane_todos, u'\uEFE3');
    features.addOfflineReads({QStringLiteral("attendance"), QStringLiteral("allowances-deductions"),
                              QStringLiteral("holidays"), QStringLiteral("leaves"), QStringLiteral("messages"),
                              QStringLiteral("payrolls"), QStringLiteral("sales-targets"), QStringLiteral("shifts"),
                              QStringLiteral("todos"), QStringLiteral("settings/Essentials")},
                             {QStringLiteral("/attendance"), QStringLiteral("/holidays"), QStringLiteral("/leaves"),
                              QStringLiteral("/payrolls"), QStringLiteral("/shifts"), QStringLiteral("/todos"),
                              QStringLiteral("/messages"), QStringLiteral("/settings/Essentials")});
    features.addWarmupRights({
        {QStringLiteral("/attendance"), {QStringLiteral("essentials.crud_all_attendance"), QStringLiteral("essentials.view_own_attendance")}},
        {QStringLiteral("/holidays"), {QStringLiteral("essentials.view_holidays"), QStringLiteral("essentials.crud_holidays")}},
        {QStringLiteral("/leaves"), {QStringLiteral("essentials.crud_all_leave"), QStringLiteral("essentials.crud_own_leave")}},
        {QStringLiteral("/payrolls"), {QStringLiteral("essentials.view_all_payroll")}},
        {QStringLiteral("/messages"), {QStringLiteral("essentials.view_message"), QStringLiteral("essentials.create_message")}},
        {QStringLiteral("/allowances-deductions"),
         {QStringLiteral("essentials.add_allowance_and_deduction"), QStringLiteral("essentials.view_allowance_and_deduction")}},
    });
    registerLeaveTypes(features);
    registerPayroll(features);
    registerAllowances(features);
    registerAttendance(features);
    registerHolidays(features);
    registerLeaves(features);
    registerShifts(features);
    registerMessages(features);
    registerSalesTargets(features);
    registerTodos(features);
}
