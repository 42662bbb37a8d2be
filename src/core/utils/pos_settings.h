#pragma once

#include <QJsonValue>
#include <QVariant>

// Whether a yes/no value of the point-of-sale settings map is on: the boolean
// true, a number equal to 1, or a text that reads (trimmed, any case) "1",
// "true", "on" or "yes". Everything else, an absent value included, is off.
bool settingOn(const QVariant& value);
bool settingOn(const QJsonValue& value);
