/*
 * Lets a test play the server for paged sale lists. A load calls the source that FakePages hands
 * out, which records the query and suspends; the test inspects the recorded call, then answers or
 * fails it by index, and so decides when and in which order loads finish. SellsScreensTest puts
 * such a source behind the sells screen and sets up profiles and customers for the client.
 * Overrides go in before the screen under test is built, and calls still waiting are ended at
 * teardown.
 */
#pragma once

// The fixture of the sells screens' suites: pages the test answers by hand,
// sale items, and a signed-in client against the sandbox with a local
// database.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/info_bar.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "features/sells_workflow/views/add_payment_dialog.h"
#include "features/sells_workflow/views/draft_list_screen_desktop.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"
#include "features/sells_workflow/views/sell_details_screen_desktop.h"
#include "core/l10n/interface_locale.h"
#include "generated/l10n/s.h"
#include "features/sells_workflow/views/sells_filter_dialog_desktop.h"
#include "features/sells_workflow/views/sells_screen_desktop.h"
#include "sandbox_server/routes/sells_workflow.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"
#include "features/permissions_profile/profile_override.h"
#include "workflow_screens_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QComboBox>
#include <QCoroSignal>
#include <QJsonArray>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>


// A page source the test answers by hand: each call waits until released.
class FakePages : public QObject
{
    Q_OBJECT
public:
    // Shared by the list and the suspended coroutine, so both see the same flags. The page or the
    // failure is filled in before released turns true.
    struct Call {
        SellsPageQuery query;
        bool released = false;
        std::optional<SellsPage> page;
        std::optional<QString> failure;
    };
    QList<std::shared_ptr<Call>> calls;

    PaginatedSellsNotifier::Source sellsSource()
    {
        return [this](SellsPageQuery q) -> QCoro::Task<SellsPage> {
            auto call = std::make_shared<Call>();
            call->query = q;
            calls.append(call);
            // The signal carries no index and wakes all waiting calls, so a woken call checks its
            // own flag and waits again if another one was answered.
            while (!call->released)
                co_await qCoro(this, &FakePages::released);
            // Looked at before the page: a call ended by releaseAll has a failure and no page to
            // read.
            if (call->failure)
                throw std::runtime_error(call->failure->toStdString());
            // A copy: returned by name, the page would be moved out of the recorded call.
            SellsPage page = *call->page;
            co_return page;
        };
    }
    PaginatedDraftsNotifier::Source draftsSource()
    {
        return [this](int page) -> QCoro::Task<SellsPage> {
            const PaginatedSellsNotifier::Source sells = sellsSource();
            SellsPageQuery q;
            q.page = page;
            co_return co_await sells(q);
        };
    }
    // The index counts loads from 0 in order of arrival and must already exist in calls. Events
    // are processed before returning, so tests can check the resulting state on the next line.
    void answer(int index, SellsPage page)
    {
        calls.at(index)->page = std::move(page);
        calls.at(index)->released = true;
        Q_EMIT released();
        QCoreApplication::processEvents();
    }
    // Ends every call still waiting, so that no list load is left suspended
    // when the test ends.
    void releaseAll()
    {
        // The loop just sets flags and the signal follows after it: a resumed load that called the
        // source again would append to calls, which must not happen during the iteration.
        for (const std::shared_ptr<Call>& call : calls) {
            if (!call->released) {
                call->failure = QStringLiteral("The test ended");
                call->released = true;
            }
        }
        Q_EMIT released();
        QCoreApplication::processEvents();
    }
    void fail(int index, const QString& message)
    {
        calls.at(index)->failure = message;
        calls.at(index)->released = true;
        Q_EMIT released();
        QCoreApplication::processEvents();
    }

Q_SIGNALS:
    void released();
};

// An empty invoice leaves invoiceNo unset. The total is ten times the id without its sign, so
// item(-12) comes to 120.
inline SalesListItem item(qint64 id, const QString& invoice = {}, const QString& status = QStringLiteral("final"))
{
    SalesListItem i;
    i.id = id;
    if (!invoice.isEmpty())
        i.invoiceNo = invoice;
    i.status = status;
    i.finalTotal = 10.0 * double(id > 0 ? id : -id);
    return i;
}

inline SellsPage pageOf(QList<SalesListItem> items, QJsonObject meta = {}) { return SellsPage{std::move(items), std::move(meta)}; }

// items(26, 15) yields ids 26 to 40 with invoices INV-26 to INV-40; a count of 0 yields an empty
// list.
inline QList<SalesListItem> items(int from, int count)
{
    QList<SalesListItem> out;
    for (int i = 0; i < count; ++i)
        out << item(from + i, QStringLiteral("INV-%1").arg(from + i));
    return out;
}

// ---------------------------------------------------------------------------
// Screens: a signed-in client against the sandbox, with a local database.
class SellsScreensTest : public WorkflowScreensTest
{
protected:
    void TearDown() override
    {
        pages_.releaseAll();
        WorkflowScreensTest::TearDown();
    }

    void useProfile(const QJsonObject& profile)
    {
        overrideUserAuthProfile(container(), profile);
    }

    // The sells list from pages the test answers.
    void useFakePages()
    {
        container().overrideWithBuild(paginatedSellsProvider,
                                      [this](Ref&) { return std::make_unique<PaginatedSellsNotifier>(pages_.sellsSource()); });
    }

    void addCustomers(const QList<std::pair<qint64, QString>>& customers)
    {
        // The lambda can hold customers by reference because the call blocks until the rows are
        // written. The id lands in server_id, the number a filter's contactId refers to.
        db().runBlocking([&customers](Connection& c) {
            for (const auto& [id, name] : customers)
                c.execute(QStringLiteral("INSERT INTO customers_table (server_id, name, type, mobile) VALUES (?, ?, 'customer', ?)"),
                          {id, name, QStringLiteral("0151-%1").arg(id)});
        });
    }

    // Sells and drafts sources share this one list, so indices run on across the screens of a
    // test.
    FakePages pages_;
};

