/*
 * Prepares the application first on either start, then hands over to the start-up function for the
 * main window or the customer display.
 */
#include "app_module/app_module.h"

#include "startup.h"

void AppModule::startMain(QWidget* window)
{
    prepareApplication();
    startMainApplicationIn(window);
}

void AppModule::startCustomerDisplay(const QStringList& arguments)
{
    prepareApplication();
    ::startCustomerDisplay(arguments);
}

void AppModule::finish() { finishApplication(); }

#include "moc_app_module.cpp"
