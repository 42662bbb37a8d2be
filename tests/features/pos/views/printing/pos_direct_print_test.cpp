// The selling screen's direct-printing switch as the receipts install it:
// it reads, changes and stores the printer configuration and tells the
// header of each change.
#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/printing/providers/printing_providers.h"
#include "features/pos/views/printing/pos_receipt_printing.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/schema/app_schema.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<ProviderContainer> clientOver(const QString& path)
{
    auto c = std::make_unique<ProviderContainer>();
    c->overrideWithBuild(localDatabaseProvider, [path](Ref&) { return app_schema::createDatabase(path); });
    addPosReceiptPrinting(c->read(posScreenHooksProvider), *c);
    return c;
}

TEST(PosDirectPrintSwitch, FollowsAndStoresThePrinterConfiguration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("direct.sqlite"));
    auto c = clientOver(path);
    const PosScreenHooks::DirectPrint& direct = c->read(posScreenHooksProvider).directPrint;
    ASSERT_TRUE(direct.installed());
    awaitTask(c->read(printerSettingsProvider).whenLoaded());
    EXPECT_FALSE(direct.enabled(*c));

    int changes = 0;
    auto context = std::make_unique<QObject>();
    direct.watch(*c, context.get(), [&changes] { ++changes; });
    direct.set(*c, true);
    EXPECT_TRUE(direct.enabled(*c));
    EXPECT_TRUE(c->read(printerSettingsProvider).state().directPrintEnabled);
    EXPECT_GE(changes, 1);

    // A change by the printer settings reaches the watcher too; a gone watcher hears nothing.
    const int before = changes;
    awaitTask(c->read(printerSettingsProvider).toggleDirectPrint(false));
    EXPECT_GT(changes, before);
    EXPECT_FALSE(direct.enabled(*c));
    context.reset();
    direct.set(*c, true);
    const int stored = changes;

    // The choice is kept for the next start.
    ASSERT_TRUE(waitUntil([&] {
        auto again = clientOver(path);
        PrinterSettingsNotifier& settings = again->read(printerSettingsProvider);
        awaitTask(settings.whenLoaded());
        return settings.state().directPrintEnabled;
    }));
    EXPECT_EQ(changes, stored);
}

} // namespace
