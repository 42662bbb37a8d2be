#pragma once

#include "core/database/table.h"

#include <QJsonObject>
#include <QString>

// One per-installation setting: a text key and its text value.
struct AppSetting {
    QString key;
    QString value;

    bool operator==(const AppSetting&) const = default;
};

struct AppSettingsTableCompanion {
    Value<QString> key;
    Value<QString> value;

    bool operator==(const AppSettingsTableCompanion&) const = default;
};

extern const Table<AppSetting, AppSettingsTableCompanion> appSettingsTable;
