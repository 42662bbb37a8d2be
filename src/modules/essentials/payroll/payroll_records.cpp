/*
 * Expands the record definitions of Payroll and AllowanceDeduction from their field lists.
 */
#include "modules/essentials/payroll/payroll_records.h"

ONLINE_RECORD_DEFINITIONS(Payroll, PAYROLL_FIELDS)
ONLINE_RECORD_DEFINITIONS(AllowanceDeduction, ALLOWANCE_DEDUCTION_FIELDS)
