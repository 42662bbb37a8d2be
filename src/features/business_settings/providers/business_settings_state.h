#pragma once

#include "core/json/ordered_json.h"
#include "features/business_settings/models/business_settings.h"

#include <QDateTime>

// The settings as loaded and the copy the tabs edit.
struct BusinessSettingsState {
    BusinessSettings originalSettings;
    BusinessSettings editedSettings;

    BusinessSettingsState copyWith(BusinessSettings edited) const { return {originalSettings, std::move(edited)}; }

    // The JSON keys whose values differ (deeply: maps in any order, 25 equal to
    // 25.0), with the edited values, in field order. A nested map that differs
    // anywhere is there whole.
    JsonMembers changes() const;

    bool operator==(const BusinessSettingsState&) const = default;
};

// What a save posts for the changes: booleans as "1" and "0", inside nested
// maps too; "startDate" as the day picked, written "yyyy-MM-ddTHH:mm:ss.zzzZ"
// without any shift of zone (a date-time with a zone is taken in UTC); no "id".
JsonMembers settingsSaveFields(const JsonMembers& changes);
// The "startDate" text a save posts for a stored value; unchanged when it is
// not a date-time.
QString startDateForSave(const QString& stored);
