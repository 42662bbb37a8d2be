#pragma once

// What the roles' tests share beyond their fixture: the headers they read and
// a reader of JSON text.

#include "roles_fixture.h"

#include "core/json/json_readers.h"
#include "core/sync/sync_handler.h"
#include "features/roles/providers/role_form.h"
#include "generated/l10n/s.h"

#include <QWidget>

inline QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }
