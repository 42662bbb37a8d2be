#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The business's current wall-clock time. `timeZone` is the time-zone name of
// the business profile ("Africa/Lagos"); it is trimmed and looked up, with case,
// in a fixed table of African zones plus "UTC" (no daylight saving). A listed
// zone gives the UTC instant shifted by its whole hours, as a local date-time
// with whole seconds; any other or absent name gives the computer's local time.
QDateTime businessNow(const std::optional<QString>& timeZone);

// The same at a given instant (`utcNow`, in any time zone): for callers with their own clock, and tests.
QDateTime businessNow(const std::optional<QString>& timeZone, const QDateTime& utcNow);
