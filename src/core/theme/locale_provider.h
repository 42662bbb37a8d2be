#pragma once

#include "core/providers/provider.h"
#include "core/providers/task_scope.h"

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

    // Reads the stored code (the provider starts it as it builds the
    // notifier); held until the read ends.
    void start() { calls_.start(readStored()); }
    // When `code` differs from the current language: switch, then store it.
    QCoro::Task<void> setLocale(QString code);

    // The code as it is stored: deprecated codes replaced by their successors.
    static QString canonicalCode(const QString& code);

private:
    QCoro::Task<void> readStored();

    AppSettingsDao& settings_;
    TaskScope calls_;
};

extern const Provider<LocaleNotifier> localeProvider;
