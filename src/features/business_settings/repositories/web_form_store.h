#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class AppSettingsDao;
class QueuedOperationDao;
class SecretProtector;

using WebFormPairs = QList<std::pair<QString, QString>>;

// What a server-defined form keeps on this computer: the last definition
// received (app setting "web_form_" + page key) and the saves queued for
// replay (entity "WebForm", operation "save", local id 0). Password values
// never reach the database in the clear: in the stored definition and in a
// queued save they are sealed by the SecretProtector.
class WebFormStore
{
public:
    WebFormStore(AppSettingsDao& settings, QueuedOperationDao& queue, SecretProtector& protector)
        : settings_(settings), queue_(queue), protector_(protector)
    {
    }

    static QString cacheKey(const QString& pageKey) { return QStringLiteral("web_form_") + pageKey; }

    QCoro::Task<void> storeDefinition(QString pageKey, QJsonObject definition);
    // The stored definition with its passwords opened; a password that cannot
    // be opened any more (the key is gone) reads empty. None when none is stored.
    QCoro::Task<std::optional<QJsonObject>> storedDefinition(QString pageKey);

    // Queues a save; the values of the pairs named in `secretNames` are sealed
    // and listed by position under "sealed". `lostAnswer`: why an earlier post
    // of it may have been saved with its answer lost (the operation's failure
    // reason, so that its replay reads the form back before it posts).
    // Returns the queue row's id.
    QCoro::Task<qint64> queueSave(QString pageKey, WebFormPairs pairs, QStringList secretNames,
                                  std::optional<QString> lostAnswer = std::nullopt);

    // The pairs of a queued payload, sealed values opened. Throws on a
    // payload that is not an object or a "fields" element that is not a list.
    static QCoro::Task<WebFormPairs> payloadPairs(QJsonObject payload, SecretProtector& protector);

private:
    AppSettingsDao& settings_;
    QueuedOperationDao& queue_;
    SecretProtector& protector_;
};

extern const Provider<WebFormStore> webFormStoreProvider;
