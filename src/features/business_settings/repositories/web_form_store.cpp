/*
 * Keeps form definitions and unsent saves in the local database, sealing passwords on the way in
 * and opening them on the way out. Definitions go through mapPasswords in both directions, with
 * protect or unprotect as the function applied. Queued saves use their own format: queueSave
 * writes pairs plus the positions of the sealed ones, and payloadPairs reads exactly that back, so
 * the two must change together.
 */
#include "features/business_settings/repositories/web_form_store.h"

#include "core/database/core_dao_providers.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/secrets/secret_providers.h"
#include "features/business_settings/models/web_form.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Applies `fn` to the "value" of every password item of the definition.
template <class Fn>
QCoro::Task<QJsonObject> mapPasswords(QJsonObject definition, Fn fn)
{
    // Qt's JSON containers hand out copies, so a changed item has to be put back level by level:
    // item into items, items into its tab, the tab into tabs, and tabs into the definition.
    // Leaving out one step loses the change silently.
    QJsonArray tabs = definition.value(QStringLiteral("tabs")).toArray();
    for (qsizetype t = 0; t < tabs.size(); ++t) {
        QJsonObject tab = tabs.at(t).toObject();
        QJsonArray items = tab.value(QStringLiteral("items")).toArray();
        bool changed = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            const WebField field(item);
            const QJsonValue value = item.value(QStringLiteral("value"));
            // An empty password is left as it is, so it stays recognisable as empty in the
            // database and is never passed to the protector.
            if (field.isHeading() || field.type() != QStringLiteral("password") || !value.isString() || value.toString().isEmpty())
                continue;
            const QString mapped = co_await fn(value.toString());
            item.insert(QStringLiteral("value"), mapped);
            items.replace(i, item);
            changed = true;
        }
        if (changed) {
            tab.insert(QStringLiteral("items"), items);
            tabs.replace(t, tab);
        }
    }
    // Written back only when the definition had a list of tabs, so that one without tabs does not
    // gain an empty list.
    if (definition.value(QStringLiteral("tabs")).isArray())
        definition.insert(QStringLiteral("tabs"), tabs);
    co_return definition;
}

} // namespace

QCoro::Task<void> WebFormStore::storeDefinition(QString pageKey, QJsonObject definition)
{
    SecretProtector* protector = &protector_;
    // The lambda is a coroutine whose capture lives in the closure, not in its own frame. This
    // works because mapPasswords holds the closure as a parameter for as long as it awaits the
    // calls.
    const QJsonObject sealed = co_await mapPasswords(std::move(definition), [protector](QString clear) -> QCoro::Task<QString> {
        co_return co_await protector->protect(std::move(clear));
    });
    co_await settings_.setValue(cacheKey(pageKey), compact(sealed));
}

QCoro::Task<std::optional<QJsonObject>> WebFormStore::storedDefinition(QString pageKey)
{
    const std::optional<QString> text = co_await settings_.getValue(cacheKey(pageKey));
    // Nothing stored is a normal result, while text that is not a JSON object throws, so a caller
    // can tell a missing form from a damaged one.
    if (!text)
        co_return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (!doc.isObject())
        throw DataFormatError(QStringLiteral("The stored form cannot be read: %1").arg(error.errorString()));
    SecretProtector* protector = &protector_;
    co_return co_await mapPasswords(doc.object(), [protector](QString stored) -> QCoro::Task<QString> {
        // Caught for each password on its own, so one that cannot be opened leaves the rest of the
        // form usable.
        try {
            co_return co_await protector->unprotect(std::move(stored));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[WebForm] A stored password cannot be opened on this computer any more"), e);
            co_return QString();
        }
    });
}

QCoro::Task<qint64> WebFormStore::queueSave(QString pageKey, WebFormPairs pairs, QStringList secretNames,
                                            std::optional<QString> lostAnswer)
{
    QJsonArray fields;
    QJsonArray sealed;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QString name = pairs.at(i).first;
        const QString value = pairs.at(i).second;
        // With secretNames holding "pass", the pairs (host, a), (pass, x) become the fields [host,
        // a], [pass, sealed x] and the list "sealed" becomes [1]. Positions are kept rather than
        // names, so pairs sharing a name stay distinct. An empty secret is stored as it is and not
        // listed.
        if (secretNames.contains(name) && !value.isEmpty()) {
            const QString sealedValue = co_await protector_.protect(value);
            fields.append(QJsonArray{name, sealedValue});
            sealed.append(int(i));
        } else {
            fields.append(QJsonArray{name, value});
        }
    }
    QJsonObject payload{{QStringLiteral("page"), pageKey}, {QStringLiteral("fields"), fields}};
    // Left out when nothing was sealed; payloadPairs reads a missing list as an empty one.
    if (!sealed.isEmpty())
        payload.insert(QStringLiteral("sealed"), sealed);
    auto row = QueuedOperationsTableCompanion::insert(QStringLiteral("save"), QStringLiteral("WebForm"), 0,
                                                      std::optional<QString>(compact(payload)));
    row.createdAt = QDateTime::currentDateTime();
    if (lostAnswer)
        row.failureReason = lostAnswer;
    co_return co_await queue_.addOperation(row);
}

QCoro::Task<WebFormPairs> WebFormStore::payloadPairs(QJsonObject payload, SecretProtector& protector)
{
    QList<int> sealed;
    for (const QJsonValue& v : payload.value(QStringLiteral("sealed")).toArray())
        sealed.append(v.toInt(-1));
    WebFormPairs out;
    const QJsonArray fields = payload.value(QStringLiteral("fields")).toArray();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!fields.at(i).isArray())
            throw DataFormatError(QStringLiteral("A queued form field is not a list."));
        const QJsonArray pair = fields.at(i).toArray();
        const QString name = webValueText(pair.at(0));
        QString value = webValueText(pair.at(1));
        // Unlike in storedDefinition, a failure to open a value is passed on: the caller gets no
        // pairs at all instead of a save with an emptied password.
        if (sealed.contains(int(i)))
            value = co_await protector.unprotect(value);
        out.append({name, value});
    }
    co_return out;
}

// The store keeps references to all three objects and owns none of them, so they have to outlive
// it.
const Provider<WebFormStore> webFormStoreProvider{QStringLiteral("webFormStore"), [](Ref& ref) {
                                                      return std::make_unique<WebFormStore>(ref.watch(appSettingsDaoProvider),
                                                                                            ref.watch(queuedOperationDaoProvider),
                                                                                            ref.read(secretProtectorProvider));
                                                  }};
