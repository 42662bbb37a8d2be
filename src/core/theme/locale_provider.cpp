#include "core/theme/locale_provider.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/l10n/language.h"
#include "core/logging/logger.h"
#include "core/database/core_dao_providers.h"

#include <QPointer>

const Provider<LocaleNotifier> localeProvider{QStringLiteral("locale"), [](Ref& ref) {
                                                  auto notifier =
                                                      std::make_unique<LocaleNotifier>(ref.watch(appSettingsDaoProvider));
                                                  notifier->start();
                                                  return notifier;
                                              }};

const QStringList& LocaleNotifier::supportedLanguages()
{
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("es"),
                                       QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("pt"),
                                       QStringLiteral("zh")};
    return languages;
}

QString LocaleNotifier::canonicalCode(const QString& code) { return l10n::canonicalLanguageCode(code); }

QCoro::Task<void> LocaleNotifier::readStored()
{
    QPointer<NotifierBase> self(this);
    AppSettingsDao& settings = settings_;
    std::optional<QString> stored;
    try {
        stored = co_await settings.getValue(kSettingKey);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[Locale] Could not read the language setting."), e);
    }
    if (!self)
        co_return;
    setState(stored && !stored->isEmpty() ? *stored : QStringLiteral("en"));
}

QCoro::Task<void> LocaleNotifier::setLocale(QString code)
{
    if (code == state())
        co_return;
    setState(code);
    AppSettingsDao& settings = settings_;
    try {
        co_await settings.setValue(kSettingKey, canonicalCode(code));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[Locale] Could not store the language setting."), e);
    }
}
