#pragma once

#include "core/json/json_keys.h"

// The human-resources records (employees, attendance, shifts, holidays,
// leaves and leave types, payrolls, allowances, messages, to-dos, sales
// targets) come with snake_case keys and loosely typed values. Each record is
// read after withCamelKeys(value, essentialsKeyTypes()): the camelCase keys
// are there, numeric texts are numbers, numbers under text fields are text
// and the auto clock-out flag is a bool.
const JsonKeyTypes& essentialsKeyTypes();
