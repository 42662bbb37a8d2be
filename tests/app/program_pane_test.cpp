// The program's navigation pane, pinned entry by entry: for a range of rights
// profiles, online and offline, in every language of the interface, the
// sections and entries in their order with their kinds, keys, glyphs and
// titles, and whether an entry opens a screen the program registers. The
// golden files are the pane as it was when one list in the navigation named
// every entry; a change of the pane shows here first. An entry a part
// registered that the golden files do not name (a part added since) is
// checked against its registration instead: shown where its rule and section
// put it, with its title and glyph. MORQUENT_UPDATE_GOLDEN=1 rewrites them
// after a change that is meant.

#include "app_registrations.h"
#include "core/l10n/language.h"
#include "core/navigation/models/navigation_config.h"
#include "core/navigation/pane_description.h"
#include "core/navigation/navigation_pane_builder.h"
#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"
#include "generated/l10n/s.h"
#include "test_support/golden_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct Profile {
    const char* name;
    const char* json;
};

const Profile kProfiles[] = {
    // The sandbox's admin.
    {"admin", R"({"roles":["Admin"],"permissions":[],"active_modules":["essentials","crm"]})"},
    {"superadmin with every module",
     R"({"roles":["Admin"],"isSuperadmin":true,"permissions":[],"active_modules":["essentials","crm","account",
         "subscription","tables","modifiers","types_of_service","stock_adjustment","expenses"]})"},
    // The sandbox's cashier.
    {"demo cashier", R"({"roles":["Cashier"],"permissions":["product.view","sell.view","sell.create",
         "customer.view","customer.create","view_cash_register"],"active_modules":["essentials","crm"]})"},
    // Own sales, drafts, quotations, returns and shipments; the subscriptions
    // module; some HR and CRM rights of one's own.
    {"salesperson", R"({"roles":["Sales"],"permissions":["view_own_sell_only","direct_sell.access","draft.view_own",
         "quotation.view_own","access_own_sell_return","access_own_shipping","discount.access","customer.view_own",
         "essentials.crud_own_leave","essentials.view_own_attendance","crm.access_own_leads","crm.view_follow_ups"],
         "active_modules":["essentials","crm","subscription"]})"},
    // Back office without sales (the stock entries join the purchases):
    // catalogue, purchases, expenses, accounts, reports and settings.
    {"back office", R"({"roles":["Office"],"permissions":["supplier.view_own","product.create","brand.view",
         "category.create","unit.view","purchase_requisition.view_own","purchase_order.view_all","view_own_purchase",
         "purchase.update","purchase.view","expense.add","stock_report.view","trending_product_report.view",
         "expense_report.view","profit_loss_report.view","tax_report.view","business_settings.access",
         "invoice_settings.access","barcode_settings.access","tax_rate.create","access_tables",
         "access_types_of_service","roles.view","user.create","account.access"],
         "active_modules":["tables","expenses","stock_adjustment","modifiers","types_of_service","account"]})"},
    {"dashboard only", R"({"roles":["Viewer"],"permissions":["dashboard.data"]})"},
    {"no rights", R"({"roles":["Cashier"],"permissions":[]})"},
    {"no profile", "{}"},
};

// Compares `text` with the language's golden file.
void expectGolden(const QString& language, const QString& text)
{
    expectGoldenFile(QStringLiteral(GOLDEN_DIR "/pane_%1.txt").arg(language), text);
}

// One line per entry: kind, key, glyph, title, and "screen" where a feature
// registered a screen under the key; a group's entries indented below it.
void describe(const PaneEntries& entries, const NavigationScreens& screens, const QString& indent, QString& out)
{
    for (const PaneEntry& e : entries) {
        if (e.isSeparator()) {
            out += indent + QStringLiteral("---\n");
            continue;
        }
        const char* kind = e.isGroup() ? "group" : e.isAction() ? "action" : e.isHeader() ? "header" : "item";
        out += indent + QStringLiteral("%1 %2 U+%3 \"%4\"")
                            .arg(QLatin1String(kind), e.key)
                            .arg(int(e.glyph), 4, 16, QLatin1Char('0'))
                            .arg(e.title);
        if (e.isGroup())
            out += QStringLiteral(" U+%1").arg(int(e.trailingGlyph), 4, 16, QLatin1Char('0'));
        if (screens.has(e.key))
            out += QStringLiteral(" screen");
        out += QLatin1Char('\n');
        if (e.isGroup())
            describe(e.entries, screens, indent + QStringLiteral("  "), out);
    }
}

// The keys the golden file of `language` names; every key while the files are rewritten.
QSet<QString> goldenKeys(const QString& language, const NavigationScreens& screens)
{
    QSet<QString> keys;
    if (qEnvironmentVariableIsSet("MORQUENT_UPDATE_GOLDEN")) {
        for (const PaneEntryDef& def : screens.paneEntries())
            keys.insert(def.key);
        return keys;
    }
    QFile file(QStringLiteral(GOLDEN_DIR "/pane_%1.txt").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    // Each line is "<kind> <key> ...".
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() > 1)
            keys.insert(QString::fromUtf8(words[1]));
    }
    return keys;
}

TEST(ProgramPane, EveryProfileAndLanguageShowsTheEntriesOfItsGoldenFile)
{
    ProviderContainer container;
    registerScreens(container);
    const NavigationScreens& screens = container.read(navigationScreensProvider);
    NavigationContext context;
    context.container = &container;
    for (const l10n::Language language : l10n::kAllLanguages) {
        const QString code = l10n::languageCode(language);
        const std::unique_ptr<S> s = lookupS(QLocale(code));
        const QSet<QString> pinned = goldenKeys(code, screens);
        QString text;
        for (const Profile& p : kProfiles) {
            const QJsonObject profile = QJsonDocument::fromJson(QByteArray(p.json)).object();
            for (const bool online : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3").arg(code, QLatin1String(p.name)).arg(online).toStdString());
                text += QStringLiteral("## %1, %2\n").arg(QLatin1String(p.name),
                                                           online ? QStringLiteral("online") : QStringLiteral("offline"));
                const PaneEntries pane = buildPaneItemsDesktop(context, *s, profile, online);
                expectRegistrationsFollowTheirRules(pane, screens.paneEntries(), pinned,
                                                    NavigationConfig(profile, online, context), *s);
                describe(pinnedPart(pane, screens.paneEntries(), pinned), screens, QString(), text);
            }
        }
        expectGolden(code, text);
    }
}

} // namespace
