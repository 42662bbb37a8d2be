/*
 * Tries three sources in turn; a known key that has no translation is shown as it stands.
 */
#include "features/sync/views/sync_step_messages.h"

#include "generated/l10n/s.h"

QString syncStepMessage(const S& s, const QStringList& known, const std::optional<QString>& key, const QString& fallback)
{
    if (!key)
        return fallback;
    if (!known.contains(*key))
        return *key;
    return s.textByKey(*key).value_or(*key);
}
