#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/payroll/payroll_records.h"

class FeatureRegistry;

// The catalogue of allowances and deductions (pane "ess_allowances"):
// listed one server page at a time, added, edited and deleted by "Admin" or
// essentials.add_allowance_and_deduction while the server can be reached;
// essentials.view_allowance_and_deduction alone reads it.
OnlineList<AllowanceDeduction> allowanceList(ProviderContainer& container);
using AllowanceListScreen = OnlineListScreen<AllowanceDeduction>;
extern template class OnlineListScreen<AllowanceDeduction>;

namespace allowance_form {
// The form's values of an entry: the amount as "1500.0", the date as "yyyy-MM-dd".
QJsonObject valuesOf(const AllowanceDeduction& entry);
// The first rule the values break, as its message; none: send.
std::optional<QString> refusal(const S& s, const QJsonObject& values);
// The request body: "applicable_date" only with a date, "employee_ids" in order.
QJsonObject body(const QJsonObject& values);
} // namespace allowance_form

void registerAllowances(FeatureRegistry& features);
