#pragma once

#include "test_support/sandbox_fixture.h"

#include "features/barcodes/providers/barcode_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/purchases/models/purchase_records.h"
#include "core/database/app_settings_table.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "features/business_details/database/business_details_table.h"
#include "features/permissions_profile/profile_override.h"

#include <QJsonArray>

#include <tuple>
#include <vector>

// What the label settings touch of the local database: nothing of their own,
// the settings and the business profile the label dialog reads.
inline std::shared_ptr<Schema> barcodeTestSchema()
{
    auto s = std::make_shared<Schema>(29);
    s->table(appSettingsTable);
    s->table(queuedOperationsTable);
    s->table(businessDetailsTable);
    s->onOpenSql(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS http_cache (key TEXT PRIMARY KEY, body TEXT NOT NULL, saved_at TEXT NOT NULL)"));
    return s;
}

// A signed-in client against the sandbox with a permission profile the test
// sets, and the sandbox's scripted answers of "/barcodes".
class BarcodeSandboxTest : public SandboxTest
{
protected:
    BarcodeSandboxTest()
    {
        setup_.schema = barcodeTestSchema();
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }

    void configure(ProviderContainer& container) override
    {
        overrideUserAuthProfile(container, [this]() -> std::optional<QJsonObject> {
            return QJsonObject{{"roles", QJsonArray::fromStringList(roles_)}, {"permissions", QJsonArray::fromStringList(permissions_)}};
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
    }

    BarcodeRepository& repo() { return container().read(barcodeRepositoryProvider); }

    // The next call of `method` to `path` (API-relative) is answered so, once.
    void script(const std::string& method, const std::string& path, int status, const std::string& body = {})
    {
        server().database().exec("INSERT INTO barcode_scripted_answers (method, path, status, body) VALUES (?, ?, ?, ?)",
                                 {method, path, static_cast<long long>(status), body});
    }
    int requests(const std::string& path, const std::string& method)
    {
        return server().stats().requestCount("/desktopapi/api" + path, method);
    }
    // Settings of the demo business beyond the seeded three.
    void addSettings(int count)
    {
        for (int i = 0; i < count; ++i)
            server().database().exec("INSERT INTO barcodes (business_id, name, width, height, paper_width, stickers_in_one_row) "
                                     "VALUES (1, ?, 40, 20, 40, 1)",
                                     {"Extra " + std::to_string(i + 1)});
    }

    QStringList roles_{"Admin"};
    QStringList permissions_;
};

// A purchase with lines of (product, variation, sub-SKU, quantity, sell price inc. tax).
using LineSpec = std::tuple<QString, QString, QString, double, QString>;
inline PurchaseDetails purchaseWith(const std::vector<LineSpec>& lines, qint64 id = 42,
                                    std::optional<QString> location = QStringLiteral("Main Street"))
{
    PurchaseDetails p;
    p.data.id = id;
    p.data.location.name = location;
    for (const auto& [product, variation, sku, quantity, price] : lines) {
        PurchaseLine line;
        line.product.name = product;
        line.variations.name = variation;
        line.variations.subSku = sku;
        line.variations.sellPriceIncTax = price;
        line.quantity = quantity;
        p.data.purchaseLines.append(line);
    }
    return p;
}
