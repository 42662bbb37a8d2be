/*
 * Checks how template and printer settings are kept in the application's settings table, using a
 * database file of its own for each test. A notifier loads its value asynchronously, holds it as
 * state and writes edits back. Tests therefore wait for the load before they rely on the state,
 * and for the save before they look at the stored text. A second notifier on the same database
 * plays the part of the next start.
 */
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/printing/providers/invoice_template_notifier.h"
#include "core/printing/providers/printer_settings_notifier.h"
#include "features/schema/app_schema.h"
#include "test_support/await_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TemplateStoreTest : public ::testing::Test
{
protected:
    // The folder must come before the database: it supplies the path, and since members are
    // destroyed in reverse order, the database is closed before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db = app_schema::createDatabase(dir.filePath(QStringLiteral("store.sqlite")));
    AppSettingsDao& settings() { return db->appSettingsDao(); }
    std::optional<QString> stored(const QString& key) { return awaitTask(settings().getValue(key)); }
    void store(const QString& key, const QString& value) { awaitTask(settings().setValue(key, value)); }

    // Waits for the save as well, because a load that finds nothing stored writes the built-ins.
    // Without that wait a test could read the table too early.
    std::unique_ptr<InvoiceTemplateNotifier> loaded()
    {
        auto n = std::make_unique<InvoiceTemplateNotifier>(settings());
        awaitTask(n->whenLoaded());
        awaitTask(n->whenSaved());
        return n;
    }

    // Works on a copy, so the notifier's state changes through updateTemplate alone.
    static SingleInvoiceTemplate renamed(SingleInvoiceTemplate t, const QString& name)
    {
        t.name = name;
        return t;
    }
};

TEST_F(TemplateStoreTest, FirstStartStoresTheBuiltInsAndEditsAreStored)
{
    // The first pass starts from an empty value, the second from no value at all: the delete at
    // the end of the first pass has removed it. The second delete gives the part below a fresh
    // start again.
    for (const char* start : {"", "(none)"}) {
        if (QByteArray(start).isEmpty())
            store(InvoiceTemplateNotifier::kSettingsKey, QString());
        auto n = loaded();
        EXPECT_EQ(n->state(), InvoiceTemplateSettings::initial());
        EXPECT_EQ(stored(InvoiceTemplateNotifier::kSettingsKey), QString::fromUtf8(InvoiceTemplateSettings::initial().toJsonText()));
        awaitTask(settings().deleteValue(InvoiceTemplateNotifier::kSettingsKey));
    }

    auto n = loaded();
    n->updateTemplate(QStringLiteral("a4_default"), renamed(n->state().templates[0].second, QStringLiteral("Mine")));
    awaitTask(n->whenSaved());
    // A4, A5 and Letter share the edited template.
    for (PdfPageType t : {PdfPageType::a4, PdfPageType::a5, PdfPageType::letter})
        EXPECT_EQ(n->state().templateFor(t)->name, QStringLiteral("Mine"));
    EXPECT_EQ(loaded()->state().templateFor(PdfPageType::a5)->name, QStringLiteral("Mine"));

    const QString before = *stored(InvoiceTemplateNotifier::kSettingsKey);
    // An edit for an unknown id adds no template and leaves the stored text as it was.
    n->updateTemplate(QStringLiteral("nope"), InvoiceTemplateSettings::initial().templates[0].second);
    awaitTask(n->whenSaved());
    EXPECT_EQ(stored(InvoiceTemplateNotifier::kSettingsKey), before);

    n->resetToDefaults();
    awaitTask(n->whenSaved());
    EXPECT_EQ(loaded()->state(), InvoiceTemplateSettings::initial());
}

// Unreadable stored settings are reported and kept, not replaced by the built-ins.
TEST_F(TemplateStoreTest, UnreadableStoredSettingsAreKeptAndReported)
{
    QByteArray broken = InvoiceTemplateSettings::initial().toJsonText();
    broken.replace(R"("type":"logo")", R"("type":"signature")");
    // One text is no JSON at all, the other is well-formed JSON with an unknown block type. Both
    // must be handled alike.
    for (const QString& text : {QStringLiteral("not json"), QString::fromUtf8(broken)}) {
        store(InvoiceTemplateNotifier::kSettingsKey, text);
        auto n = loaded();
        EXPECT_EQ(n->state(), InvoiceTemplateSettings::initial());
        ASSERT_TRUE(n->loadError().has_value());
        EXPECT_EQ(stored(InvoiceTemplateNotifier::kSettingsKey), text) << "the stored value was overwritten";

        // A later edit stores the new settings and keeps a copy of the old text.
        n->updateTemplate(QStringLiteral("roll80_default"), renamed(n->state().templates[1].second, QStringLiteral("R")));
        awaitTask(n->whenSaved());
        // On the second pass the copy still holds the first broken text and must be replaced by
        // the newer one.
        EXPECT_EQ(stored(InvoiceTemplateNotifier::kUnreadableCopyKey), text);
        EXPECT_EQ(loaded()->state().templateFor(PdfPageType::roll80)->name, QStringLiteral("R"));
    }
}

// An edit made before the load has finished is applied to the stored settings, not lost.
TEST_F(TemplateStoreTest, AnEditBeforeTheLoadFinishesIsKept)
{
    InvoiceTemplateSettings storedSettings = InvoiceTemplateSettings::initial();
    storedSettings.templates[0].second.footerText = QStringLiteral("Stored footer");
    store(InvoiceTemplateNotifier::kSettingsKey, QString::fromUtf8(storedSettings.toJsonText()));

    // Built directly, because loaded() would wait for the load to finish. The assertion makes sure
    // the edit really comes first.
    InvoiceTemplateNotifier n(settings());
    ASSERT_FALSE(n.isLoaded());
    n.updateTemplate(QStringLiteral("roll80_default"), renamed(n.state().templates[1].second, QStringLiteral("Edited")));
    awaitTask(n.whenLoaded());
    awaitTask(n.whenSaved());
    EXPECT_EQ(n.state().templateFor(PdfPageType::roll80)->name, QStringLiteral("Edited"));
    // The edit was made on the roll template while the state did not yet hold the stored footer.
    // Finding that footer afterwards shows that the other templates came from the store.
    EXPECT_EQ(n.state().templateFor(PdfPageType::a4)->footerText, QStringLiteral("Stored footer"));
    const InvoiceTemplateSettings reread =
        InvoiceTemplateSettings::fromJsonText(stored(InvoiceTemplateNotifier::kSettingsKey)->toUtf8());
    EXPECT_EQ(reread, n.state());
}

TEST_F(TemplateStoreTest, PrinterConfigurationIsStoredAndReadBackTolerantly)
{
    {
        PrinterSettingsNotifier n(settings());
        awaitTask(n.whenLoaded());
        EXPECT_EQ(n.state(), PrinterConfig{});
        awaitTask(n.setPrinter(QStringLiteral("Front desk")));
        awaitTask(n.toggleDirectPrint(true));
        // Clearing the printer must leave the direct print switch on, as the stored text below
        // shows.
        awaitTask(n.setPrinter(std::nullopt));
    }
    EXPECT_EQ(stored(PrinterSettingsNotifier::kSettingsKey), QStringLiteral(R"({"directPrintEnabled":true,"printerName":null})"));
    store(PrinterSettingsNotifier::kSettingsKey, QStringLiteral(R"({"printerName":"Bar"})"));
    {
        PrinterSettingsNotifier n(settings());
        awaitTask(n.whenLoaded());
        EXPECT_EQ(n.state().printerName, QStringLiteral("Bar"));
        EXPECT_FALSE(n.state().directPrintEnabled);
    }
    store(PrinterSettingsNotifier::kSettingsKey, QStringLiteral(R"({"printerName":7})"));
    PrinterSettingsNotifier n(settings());
    awaitTask(n.whenLoaded());
    // PrinterConfig::fromJsonText throws on this text; the notifier falls back to the defaults and
    // leaves the stored value alone.
    EXPECT_EQ(n.state(), PrinterConfig{});
    EXPECT_EQ(stored(PrinterSettingsNotifier::kSettingsKey), QStringLiteral(R"({"printerName":7})"));
}

} // namespace
