// Pay, bank, identity and customer data kept on this computer: after the
// warm-up, the reads and writes of the HR and CRM screens (payrolls with a
// payment and its note, payroll groups and details, users, attendance,
// allowances, leads added, changed and listed, the contacts' download),
// none of it can be read from the database file, its write-ahead log or the
// log.

#include "core/feature_registry/feature_registry.h"
#include "core/http/http_cache_dao.h"
#include "core/http/offline_get_cache.h"
#include "core/http/offline_read_paths.h"
#include "core/http/offline_warmup.h"
#include "core/http/sealed_http_cache_store.h"
#include "core/logging/logging_service.h"
#include "core/secrets/secret_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "modules/crm/leads/lead_providers.h"
#include "features/schema/app_schema.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <gtest/gtest.h>

#include <iostream>

POS_FEATURE(module_essentials);
POS_FEATURE(module_crm);

namespace {

class CapturedLog : public LogOutput
{
public:
    void write(const QStringList& lines) override
    {
        QMutexLocker lock(&mutex);
        text += lines.join(QLatin1Char('\n'));
    }
    QMutex mutex;
    QString text;
};

// Every text or number under one of `keys`, at any depth, long enough to be
// found by chance nowhere else.
void collect(const QJsonValue& value, const QStringList& keys, QSet<QString>& out)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (keys.contains(it.key())) {
                const QString text = it.value().isDouble() ? QString::number(it.value().toDouble(), 'f', 2)
                                                           : it.value().toString();
                if (text.size() >= 6 && text != QLatin1String("0.00"))
                    out.insert(text);
            }
            collect(it.value(), keys, out);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            collect(v, keys, out);
    }
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PrivateDataAtRestTest : public SandboxTest
{
protected:
    PrivateDataAtRestTest()
    {
        setup_.signIn = true;
        setup_.testOwnsSession = true;
        setup_.schema = app_schema::schema();
    }
    void SetUp() override
    {
        log_ = std::make_shared<CapturedLog>();
        LoggingService::addOutputForTesting(log_);
        SandboxTest::SetUp();
        setConnected(true);
    }
    void TearDown() override
    {
        SandboxTest::TearDown();
        LoggingService::addOutputForTesting(nullptr);
    }
    // The program's store: the database's table behind the sealing.
    void configure(ProviderContainer& c) override
    {
        c.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(new MemorySecureStoreBackend));
        c.overrideWithBuild<HttpCacheStore>(httpCacheStoreProvider, [](Ref& ref) -> std::unique_ptr<HttpCacheStore> {
            return std::make_unique<SealedHttpCacheStore>(std::make_unique<HttpCacheDao>(ref.watch(localDatabaseProvider)),
                                                          ref.read(secretProtectorProvider));
        });
    }
    std::shared_ptr<CapturedLog> log_;
};

TEST_F(PrivateDataAtRestTest, NoSalaryBankDetailTaxIdMobileOrNoteIsReadableInTheFilesOrTheLog)
{
    const QString iban = QStringLiteral("DE89370400440532013000");
    const QString taxId = QStringLiteral("TPX-4417-2026");
    // An employee's bank details and tax-payer id, as the user form saves them.
    const QJsonObject bank{{QStringLiteral("account_holder_name"), QStringLiteral("Mara Lindqvist")},
                           {QStringLiteral("account_number"), iban},
                           {QStringLiteral("bank_name"), QStringLiteral("Demo Bank")},
                           {QStringLiteral("tax_payer_id"), taxId}};
    awaitTask(client().put(QStringLiteral("/users/2"),
                           ApiBody::json(QJsonObject{{QStringLiteral("bank_details"),
                                                      QString::fromUtf8(QJsonDocument(bank).toJson(QJsonDocument::Compact))}})));

    FeatureRegistry features;
    posFeature_module_essentials(features);
    posFeature_module_crm(features);
    features.startProcess();
    // The users' list as any cached path that carries bank details.
    offline_read_paths::add({QStringLiteral("user")});

    // A lead added and another changed, through the lead screens' contact
    // form path, and the contacts downloaded as the till does.
    const QString newLeadMobile = QStringLiteral("+49 171 555 0923");
    const QString changedLeadMobile = QStringLiteral("+49 451 555 7788");
    CustomerRepository& contacts = container().read(customerRepositoryProvider);
    const Contact lead = awaitTask(contacts.createContact(
        QJsonObject{{QStringLiteral("type"), QStringLiteral("lead")}, {QStringLiteral("first_name"), QStringLiteral("Ilse")},
                    {QStringLiteral("last_name"), QStringLiteral("Marquardt")}, {QStringLiteral("mobile"), newLeadMobile}}));
    ASSERT_GT(lead.id, 0);
    awaitTask(contacts.updateContact(7, QJsonObject{{QStringLiteral("type"), QStringLiteral("lead")},
                                                    {QStringLiteral("mobile"), changedLeadMobile}}));
    awaitTask(contacts.performFullCustomerSync());
    awaitTask(contacts.waitForOngoingCache());

    OfflineWarmupSettings settings;
    settings.businessHour = [] { return 23; };
    settings.userAway = [] { return true; };
    container().read(offlineWarmupSettingsProvider).set(settings);
    awaitTask(OfflineWarmup::maybeRun(container()));

    // The lead list searched by the new lead's mobile number, as typed into its search box.
    {
        PaginatedLeadNotifier& leads = container().read(paginatedLeadsProvider);
        awaitTask(leads.fetchInitial(LeadFilter().withName(newLeadMobile)));
        ASSERT_EQ(leads.state().items.size(), 1) << "the search found the lead";
    }

    // What the HR and CRM screens read beside the lists' first pages.
    QMap<QString, QJsonValue> answers;
    for (const QString& path : OfflineWarmup::listPaths() + QStringList{QStringLiteral("/user")}) {
        try {
            answers.insert(path, awaitTask(client().get(path, {{QStringLiteral("page"), QStringLiteral("1")}})).data);
        } catch (const std::exception&) {
        }
    }
    // A payment typed into the payroll payment dialog, with its note, and the
    // details pages that show it.
    const QString paymentNote = QStringLiteral("Paid at the counter TPN-55817");
    std::optional<qint64> paidPayroll;
    for (const QJsonValue& group : answers.value(QStringLiteral("/payrolls")).toObject().value(QStringLiteral("data")).toArray()) {
        const QString id = QString::number(group.toObject().value(QStringLiteral("id")).toInteger());
        QJsonObject details;
        try {
            details = awaitTask(client().get(QStringLiteral("/payrolls/group/") + id)).data.toObject();
        } catch (const std::exception&) {
            continue;
        }
        for (const QJsonValue& t : details.value(QStringLiteral("transactions")).toArray()) {
            const qint64 transaction = t.toObject().value(QStringLiteral("transaction_id")).toInteger();
            if (!paidPayroll && details.value(QStringLiteral("status")).toString() == QLatin1String("final")) {
                const QJsonObject payment{
                    {QStringLiteral("transaction_id"), double(transaction)},
                    {QStringLiteral("amount"), 1.5},
                    {QStringLiteral("method"), QStringLiteral("cash")},
                    {QStringLiteral("paid_on"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                    {QStringLiteral("payment_note"), paymentNote}};
                const QString employee = QString::number(t.toObject().value(QStringLiteral("employee_id")).toInteger());
                awaitTask(client().post(QStringLiteral("/payrolls/group/") + id + QStringLiteral("/add-payment"),
                                        ApiBody::json(QJsonObject{{QStringLiteral("payments"), QJsonObject{{employee, payment}}}})));
                paidPayroll = transaction;
            }
            try {
                awaitTask(client().get(QStringLiteral("/payrolls/individual/") + QString::number(transaction)));
            } catch (const std::exception&) {
            }
        }
    }
    ASSERT_TRUE(paidPayroll) << "a final payroll took the payment";

    // The copies the cache holds, opened: each value looked for is in one.
    HttpCacheStore& store = container().read(httpCacheStoreProvider);
    const QList<HttpCacheRow> copies = awaitTask(store.withKeyPrefix(OfflineGetCache::scopedKey(QStringLiteral("1"), {})));
    ASSERT_GT(copies.size(), 5);
    QSet<QString> values{iban, taxId, newLeadMobile, changedLeadMobile, paymentNote};
    QString everything;
    for (const HttpCacheRow& row : copies) {
        const QJsonDocument doc = QJsonDocument::fromJson(row.body.toUtf8());
        // Mobile numbers of the leads; a customer's, which the till keeps for
        // its offline sales, may be among other answers (a follow-up's contact).
        QStringList keys{QStringLiteral("final_total"), QStringLiteral("account_number"), QStringLiteral("tax_payer_id"),
                         QStringLiteral("staff_note"), QStringLiteral("note"), QStringLiteral("payment_note")};
        if (row.key.contains(QStringLiteral("/crm/leads")))
            keys << QStringLiteral("mobile");
        collect(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), keys, values);
        everything += row.body;
    }
    // Each planted value was read and kept, sealed: the scan below looks for something that is there.
    for (const QString& planted : {iban, taxId, newLeadMobile, changedLeadMobile, paymentNote})
        EXPECT_TRUE(everything.contains(planted)) << planted.toStdString() << " was cached";
    EXPECT_GT(values.size(), 4) << "a salary, a mobile and a note besides the planted values";
    for (const QString& v : values)
        std::cout << "[ scanned  ] " << v.toStdString() << "\n";

    const QString dbPath = db().path();
    // The customers the till keeps stay, in clear, as the till needs them.
    const QList<SqlRow> stored = awaitTask(db().run([](Connection& c) {
        return c.select(QStringLiteral("SELECT type, COUNT(*) FROM customers_table GROUP BY type"));
    }));
    bool customers = false;
    for (const SqlRow& row : stored) {
        EXPECT_NE(row.at(0).toString(), QStringLiteral("lead")) << "no lead is stored here";
        customers = customers || row.at(0).toString() == QLatin1String("customer");
    }
    EXPECT_TRUE(customers);
    const QByteArray files = bytesOf(dbPath) + bytesOf(dbPath + QStringLiteral("-wal"));
    ASSERT_GT(files.size(), 0);
    for (const QString& v : values) {
        EXPECT_FALSE(files.contains(v.toUtf8())) << v.toStdString() << " in the database or its log";
        QMutexLocker lock(&log_->mutex);
        EXPECT_FALSE(log_->text.contains(v)) << v.toStdString() << " in the log";
    }
}

// An older run kept its copies in clear, or sealed them with the search typed
// in their keys: they are dropped on the next open, and no trace of them is
// left in the file's free pages.
TEST_F(PrivateDataAtRestTest, CopiesKeptInClearByAnOlderRunAreDroppedOnOpen)
{
    const QString pay = QStringLiteral("{\"final_total\":\"7319.46\"}");
    awaitTask(db().run(
        [](Connection& c, const QString& body) {
            c.execute(QStringLiteral("INSERT INTO http_cache (key, body, saved_at) VALUES ('u:1|/desktopapi/api/payrolls?', ?, 't')"),
                      {body});
            c.execute(QStringLiteral("INSERT INTO http_cache (key, body, saved_at) VALUES "
                                     "('u:1|/desktopapi/api/crm/leads?name=+49 171 555 4417', 'enc:v1:AAAA', 't')"));
        },
        pay));
    awaitTask(container().read(httpCacheStoreProvider).put({QStringLiteral("u:1|/x?"), QStringLiteral("{}"), QStringLiteral("t")}));
    const QString path = db().path();
    restartClient();
    const QList<SqlRow> rows = awaitTask(db().run([](Connection& c) {
        return c.select(QStringLiteral("SELECT key FROM http_cache"));
    }));
    ASSERT_EQ(rows.size(), 1) << "the sealed copy stays";
    EXPECT_TRUE(rows.first().at(0).toString().startsWith(QStringLiteral("u:1|/x?#")));
    awaitTask(db().run([](Connection& c) { c.executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);")); }));
    const QByteArray files = bytesOf(path) + bytesOf(path + QStringLiteral("-wal"));
    EXPECT_FALSE(files.contains("7319.46"));
    EXPECT_FALSE(files.contains("555 4417"));
}

} // namespace
