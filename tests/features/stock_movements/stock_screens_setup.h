#pragma once

// What the stock screens' tests give their container alike: no sync
// handlers (nothing is replayed), amounts in the plain format (no business
// profile is watched) and a user to whom every stored location belongs.
#include "core/providers/provider_container.h"
#include "core/theme/app_theme.h"
#include "core/sync/sync_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonObject>
#include <QLocale>

#include <functional>
#include <memory>

inline void provideStockScreensBasics(ProviderContainer& container)
{
    container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
    container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    container.overrideWith(userAuthProfileSourceProvider,
                           std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                               [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; }}));
}

// Runs `look` in the light and the dark theme, each in English and Arabic
// (right to left), with the theme's and the language's names; English and
// light again afterwards.
inline void forEachStockLook(const std::function<void(const QString& theme, const QString& language)>& look)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            const QLocale locale(language);
            QLocale::setDefault(locale);
            app->setLayoutDirection(locale.textDirection());
            look(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    app->setLayoutDirection(Qt::LeftToRight);
    AppTheme::apply(*app, false);
}
