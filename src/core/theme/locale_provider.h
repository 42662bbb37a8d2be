#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

class AppSettingsDao;

// The user-interface language (a language code), stored as "app_locale".
// "en" from creation until the stored code has been read.
class LocaleNotifier : public Notifier<QString>
{
public:
    static inline const QString kSettingKey = QStringLiteral("app_locale");
    // The languages of the application, in menu order.
    static const QStringList& supportedLanguages();

    explicit LocaleNotifier(AppSettingsDao& settings) : Notifier<QString>(QStringLiteral("en")), settings_(settings) {}

    QCoro::Task<void> start();
    // When `code` differs from the current language: switch, then store it.
    QCoro::Task<void> setLocale(QString code);

    // The code as it is stored: deprecated codes replaced by their successors.
    static QString canonicalCode(const QString& code);

private:
    AppSettingsDao& settings_;
};

extern const Provider<LocaleNotifier> localeProvider;
