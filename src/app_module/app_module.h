#pragma once

#include "core/plugins/app_backend.h"

#include <QObject>

// The program's module: everything but its first window.
class AppModule : public QObject, public AppBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosAppBackend_iid)
    Q_INTERFACES(AppBackend)
public:
    void startMain(QWidget* window) override;
    void startCustomerDisplay(const QStringList& arguments) override;
    void finish() override;
};
