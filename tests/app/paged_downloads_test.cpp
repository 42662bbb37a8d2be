// Every download of a paged list against a server that misbehaves: one that
// serves its first page whatever page is asked for and claims many more, and
// one whose third page fails. Each download stops within its bound of pages
// (what keeps its memory flat), says why it did not come whole, and leaves
// the copy stored here as it was.
#include "core/secrets/secret_providers.h"
#include "core/secrets/secure_store_backend.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/repositories/register_report_repository.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/schema/app_schema.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "core/session/user.h"
#include "features/users/providers/user_providers.h"
#include "features/users/repositories/user_repository.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QSet>

#include <functional>

namespace {

// A table of download cases is run through two tests on one fixture. A case carries functions that
// take the fixture: seed fills the server, run downloads and returns a failure text or nothing,
// and stored counts the local rows. Both tests first make a download that must succeed and note
// the stored count, then set a fault, run the download again and compare the requests made and the
// rows kept. The cases of a test share one server with its faults, rows and request counter, so a
// case clears the faults first and measures requests as a difference.
class PagedDownloadsTest;

// One paged download as the program runs it.
struct PagedCase {
    const char* name;
    // Given unchanged to the fault rules and, through requests(), to the request counter; a
    // trailing $ is allowed.
    const char* path; // the list's API path
    int bound;        // the pages it may ask for at most
    // Server rows enough for three pages, when the case pages at all.
    std::function<void(PagedDownloadsTest&)> seed;
    // Runs the download: why it did not come whole, or nothing.
    std::function<std::optional<QString>(PagedDownloadsTest&)> run;
    // The rows stored here, -1 for a list kept nowhere.
    std::function<qint64(PagedDownloadsTest&)> stored;
    // A change on the server that a stored download would show.
    const char* removeOne;
};

// Turns a thrown failure into a value that the cases can return. The task's own result is dropped.
// An exception with an empty message still counts as a failure, because the optional then holds an
// empty string; something thrown that is no std::exception passes through to the test.
template <class T>
std::optional<QString> failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

class PagedDownloadsTest : public SandboxTest
{
public:
    // The setup is filled in here because gtest calls SetUp after the constructor, and
    // SandboxTest::SetUp is the first thing run there.
    PagedDownloadsTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.connectivityService = true;
    }

    void configure(ProviderContainer& container) override
    {
        container.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
        // The users' repository as the start-up builds it, signed in as user 1.
        container.overrideWithBuild(userRepositoryProvider, [](Ref& ref) {
            UserRepositoryContext context;
            context.isOnline = [] { return true; };
            context.signedInUser = []() -> std::optional<User> {
                User me;
                me.id = 1;
                me.businessId = 1;
                me.username = QStringLiteral("admin");
                return me;
            };
            // Does nothing, so the repository can start no background sync through it, whose
            // requests could add to those the tests count.
            context.startSync = [] {};
            context.protector = &ref.read(secretProtectorProvider);
            return std::make_unique<UserRepository>(ref.read(userDaoProvider), ref.read(userServiceProvider), std::move(context));
        });
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // The first connectivity state must be in before setConnected forces one; in the other
        // order it could arrive later and replace the forced state. If none comes within 5000 ms,
        // the fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
        setConnected(true);
    }

    // Gives -1 when the query yields no value, the same number that marks a list kept nowhere.
    qint64 count(const char* sql)
    {
        return db().runBlocking([sql](Connection& c) { return c.scalar(QString::fromLatin1(sql)).value_or(SqlValue(-1)).toInt64(); });
    }
    // The SQL needs exactly one placeholder. It is bound to the row number as text, counted from
    // 0, so 247 rows with 'BULK' || ? get the references BULK0 to BULK246.
    void insertMany(const char* sql, int rows)
    {
        for (int i = 0; i < rows; ++i)
            server().database().exec(sql, {std::to_string(i)});
    }
    // GET requests to the path ("/user$": the one path only, as the faults read it).
    int requests(const char* path)
    {
        std::string exact = path;
        // "/user$" is counted as "/user"; a path without the sign stays as it is. The check for
        // empty comes first because back() on an empty string is undefined.
        if (!exact.empty() && exact.back() == '$')
            exact.pop_back();
        return server().stats().requestCount(exact, "GET");
    }

    // Builds the table anew on each call. Entries are positional, in the order of PagedCase's
    // fields. A nullptr seed becomes an empty function, which the tests check before calling it. A
    // case with both a seed and a stored list must also have removeOne, since the second test
    // executes it without a check.
    static std::vector<PagedCase> cases()
    {
        using T = PagedDownloadsTest;
        return {
            {"stock adjustments", "/stock-adjustments", StockAdjustmentRepository::kMaxPages,
             [](T& t) {
                 t.insertMany("INSERT INTO stock_adjustments (business_id, location_id, ref_no, transaction_date, adjustment_type, "
                              "final_total) VALUES (1, 1, 'BULK' || ?, '2023-01-01 10:00:00', 'normal', 1)",
                              247);
             },
             [](T& t) { return failureOf(t.container().read(stockAdjustmentRepositoryProvider).downloadAll()); },
             [](T& t) { return t.count("SELECT COUNT(*) FROM stock_adjustments_table"); },
             "DELETE FROM stock_adjustments WHERE id = (SELECT MAX(id) FROM stock_adjustments)"},
            {"users", "/user$", 500,
             [](T& t) {
                 t.insertMany("INSERT INTO users (business_id, username, first_name, password_hash, created_at, updated_at) "
                              "VALUES (1, 'bulk' || ?, 'Bulk', '-', '2024-01-01', '2024-01-01')",
                              240);
             },
             [](T& t) { return failureOf(t.container().read(userRepositoryProvider).syncAndCacheAllUsers()); },
             [](T& t) { return t.count("SELECT COUNT(*) FROM users"); },
             "DELETE FROM users WHERE id = (SELECT MAX(id) FROM users)"},
            {"stock transfers", "/stock-transfers", StockTransferRepository::kMaxListPages,
             [](T& t) {
                 t.insertMany("INSERT INTO stock_transfers (business_id, location_id, transfer_location_id, status, ref_no, "
                              "transaction_date, final_total, created_by, created_at, updated_at) VALUES (1, 1, 2, 'completed', "
                              "'ST' || ?, '2023-01-01 10:00:00', 1, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z')",
                              247);
             },
             [](T& t) -> std::optional<QString> {
                 const StockTransferRepository::Listing listing =
                     awaitTask(t.container().read(stockTransferRepositoryProvider).getAllStockTransfers());
                 // Ids are gathered in a set to show repeats: a page of 10 transfers taken in
                 // twice would give 20 rows but 10 ids. This is checked on the faulted run too.
                 QSet<qint64> ids;
                 for (const StockTransfer& s : listing.transfers)
                     ids.insert(s.id);
                 EXPECT_EQ(ids.size(), listing.transfers.size()) << "a transfer is listed once";
                 EXPECT_FALSE(listing.offline) << "the server answers";
                 // This download reports a cut in its result instead of throwing, so failureOf is
                 // not used here.
                 return listing.incomplete;
             },
             [](T&) { return qint64(-1); }, nullptr},
            {"roles", "/roles", 100, nullptr,
             [](T& t) { return failureOf(t.container().read(roleRepositoryProvider).syncAndCacheRoles()); },
             [](T& t) { return t.count("SELECT COUNT(*) FROM roles_table"); }, nullptr},
            {"commission agents", "/sales-commission-agents", 100, nullptr,
             [](T& t) { return failureOf(t.container().read(salesCommissionAgentRepositoryProvider).syncAndCache()); },
             [](T& t) { return t.count("SELECT COUNT(*) FROM sales_commission_agents_table"); },
             "DELETE FROM sales_commission_agents WHERE id = 102"},
            {"expense categories", "/expense-categories", 100, nullptr,
             [](T& t) {
                 ExpenseCategoryRepository& repository = t.container().read(expensecategoryRepositoryProvider);
                 // The tree's return value is not looked at; the reason for a cut is fetched from
                 // the repository afterwards, so the download has to be awaited first.
                 awaitTask(repository.getExpenseCategoriesTree());
                 return repository.takeDownloadFailure();
             },
             [](T& t) { return t.count("SELECT COUNT(*) FROM expense_categories"); },
             "DELETE FROM expense_categories WHERE id = (SELECT MAX(id) FROM expense_categories WHERE business_id = 1)"},
            {"cash registers", "/cash-registers", RegisterReportRepository::kAllMaxPages,
             [](T& t) {
                 // The seconds are the row number modulo 60, padded to two digits by keeping the
                 // last two characters: row 7 gives '07' and row 75 gives '015', cut to '15'. The
                 // times therefore repeat after 60 rows.
                 t.insertMany("INSERT INTO cash_registers (business_id, location_id, user_id, status, created_at, updated_at) "
                              "VALUES (1, 1, 1, 'close', '2024-01-01 08:00:00', '2024-01-01 08:00:' || substr('0' || (? % 60), -2))",
                              250);
             },
             [](T& t) -> std::optional<QString> {
                 return failureOf(t.container().read(registerReportRepositoryProvider).getAllRegisters({}));
             },
             [](T&) { return qint64(-1); }, nullptr},
        };
    }
};

TEST_F(PagedDownloadsTest, AServerThatServesOnePageForEveryPageStopsEachDownloadWithinItsBound)
{
    // The body is a lambda called at once, so a failed ASSERT leaves that case alone and the loop
    // goes on with the next one.
    for (const PagedCase& c : cases()) [&] {
        SCOPED_TRACE(c.name);
        server().clearFaults();
        if (c.seed)
            c.seed(*this);
        // This download without faults shows that the case works at all and fills the local copy
        // that the faulted run must leave alone.
        const std::optional<QString> clean = c.run(*this);
        ASSERT_FALSE(clean) << clean->toStdString();
        const qint64 stored = c.stored(*this);
        // Deleted after the count was taken, so a fresh list stored by mistake would differ from
        // it.
        if (c.removeOne)
            server().database().exec(c.removeOne);

        server().addFault(sandbox::FaultRule::samePage(-1, c.path));
        // The counter already holds the clean run's requests: 3 before and 5 after means that the
        // faulted run asked for 2.
        const int before = requests(c.path);
        const std::optional<QString> failure = c.run(*this);
        const int asked = requests(c.path) - before;
        EXPECT_LE(asked, c.bound);
        EXPECT_LE(asked, 3) << "the repeat is seen at once";
        ASSERT_TRUE(failure) << "the download passed for whole";
        EXPECT_TRUE(failure->contains(QStringLiteral("does not page"))) << failure->toStdString();
        // Transfers and registers compare -1 with -1 here, so their proof lies in the checks
        // above.
        EXPECT_EQ(c.stored(*this), stored) << "a part of the list replaced the stored copy";
    }();
}

// The third page fails: what came before it is not stored as the list.
TEST_F(PagedDownloadsTest, ADownloadCutAtItsThirdPageKeepsTheStoredCopyWhole)
{
    for (const PagedCase& c : cases()) [&] {
        // Returning from the lambda skips the case, as continue would. Stock adjustments and users
        // are the two that go on.
        if (!c.seed || c.stored(*this) < 0)
            return;
        SCOPED_TRACE(c.name);
        server().clearFaults();
        c.seed(*this);
        ASSERT_FALSE(c.run(*this));
        const qint64 stored = c.stored(*this);
        // Makes sure that the seeded rows reached the local store before the later checks rely on
        // this count.
        ASSERT_GT(stored, 200);
        server().database().exec(c.removeOne);

        // Two requests pass and the third is answered with status 500. The fault is spent after
        // that one failure, which is why the last download below succeeds without clearing it.
        server().addFault(sandbox::FaultRule::fail(500, 1, c.path).after(2));
        const int before = requests(c.path);
        EXPECT_TRUE(c.run(*this));
        // Exactly three: two good pages and the failed one. A retry, or going on to a fourth page,
        // would raise the number.
        EXPECT_EQ(requests(c.path) - before, 3);
        EXPECT_EQ(c.stored(*this), stored);

        // Whole again, the server's change arrives.
        ASSERT_FALSE(c.run(*this));
        // Shows that the deletion was there to be seen all along: with 250 rows stored, the cut
        // download leaves 250 and the whole one brings 249.
        EXPECT_EQ(c.stored(*this), stored - 1);
    }();
}

} // namespace
