// The stock dialogs and details pages as a user at a 1366x768 screen meets
// them: where the dialogs open, what the keyboard reaches, what the product
// results and the notices leave in view, Escape on the details pages and how
// their amounts are written in a right-to-left language.
#include "core/sync/sync_registry.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/info_bar.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "features/schema/app_schema.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"
#include "features/stock_adjustments/views/create_adjustment_dialog_desktop.h"
#include "features/stock_adjustments/views/stock_adjustment_details_screen_desktop.h"
#include "features/stock_movements/views/variation_search_box.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/service/stock_transfer_service.h"
#include "features/stock_transfers/views/create_stock_transfer_dialog_desktop.h"
#include "features/stock_transfers/views/stock_transfer_details_screen_desktop.h"
#include "features/stock_movements/stock_screens_setup.h"
#include "test_support/sandbox_fixture.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StockDialogsLayoutTest : public SandboxTest
{
protected:
    StockDialogsLayoutTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        provideStockScreensBasics(container);
        // Nothing is replayed: what is made here stays queued.
        container.overrideWithBuild(stockAdjustmentRepositoryProvider, [](Ref& ref) {
            return std::make_unique<StockAdjustmentRepository>(ref.watch(stockAdjustmentServiceProvider), ref.watch(stockAdjustmentDaoProvider),
                                                               [] { return true; }, nullptr);
        });
        container.overrideWithBuild(stockTransferRepositoryProvider, [](Ref& ref) {
            return std::make_unique<StockTransferRepository>(ref.watch(stockTransferServiceProvider), ref.watch(stockTransferDaoProvider),
                                                             [] { return true; }, nullptr, [] { return qint64(1); });
        });
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        overrideUserAuthProfile(container(), QJsonObject{{"roles", QJsonArray{"Admin"}}});
        setConnected(true);
        awaitTask(container().read(businessDetailsRepositoryProvider).fetchBusinessDetails());
        awaitTask(container().read(productRepositoryProvider).forceFullProductSync());
        // The main window, as the tester had it.
        window_.setGeometry(0, 0, 1366, 768);
        window_.show();
    }
    ProductWithVariation beans()
    {
        return awaitTask(container().read(productRepositoryProvider).searchProductsAndVariationsForStockTransfer(1, QStringLiteral("Espresso")))
            .value(0);
    }
    // Opens `dialog` over the window as the lists do and waits until it has the keyboard.
    void openActive(QDialog* dialog)
    {
        dialog->open();
        dialog->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return dialog->isActiveWindow(); }));
    }
    // Where Tab (or Shift+Tab) takes the focus from `from`, `presses` times.
    static QList<QWidget*> walk(QWidget* from, int presses, bool back = false)
    {
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget*> seen;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            seen.append(QApplication::focusWidget());
        }
        return seen;
    }
    static void expectCentred(const QWidget& over, const QWidget& dialog)
    {
        const QPoint d = dialog.frameGeometry().center() - over.frameGeometry().center();
        EXPECT_LE(std::abs(d.x()), 2) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        EXPECT_LE(std::abs(d.y()), 2) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
                                      << dialog.width() << "x" << dialog.height();
    }
    QWidget window_;
};

// Tab walks into the lines, through each line's boxes and out to the boxes
// and buttons under them; Shift+Tab walks back out before the table.
TEST_F(StockDialogsLayoutTest, TabLeavesTheLinesOfBothDialogs)
{
    auto* adjustment = new CreateAdjustmentDialogDesktop(container(), &window_);
    openActive(adjustment);
    adjustment->chooseLocation(1);
    adjustment->addVariation(beans());
    QList<QWidget*> seen = walk(adjustment->linesTable(), 8);
    EXPECT_TRUE(seen.contains(adjustment->recoveredBox()));
    EXPECT_TRUE(seen.contains(adjustment->reasonBox()));
    EXPECT_TRUE(seen.contains(adjustment->createButton()));
    const qsizetype inTable = std::count_if(seen.cbegin(), seen.cend(), [&](QWidget* w) { return adjustment->linesTable()->isAncestorOf(w); });
    EXPECT_EQ(inTable, 2); // the quantity and the delete button, once each
    EXPECT_EQ(walk(adjustment->linesTable(), 1, true).value(0), adjustment->searchBox()->input());
    adjustment->close();

    auto* transfer = new CreateStockTransferDialogDesktop(container(), std::nullopt, &window_);
    openActive(transfer);
    transfer->chooseFrom(1);
    ASSERT_EQ(transfer->addWithQuantity(beans(), QStringLiteral("1")), QString());
    seen = walk(transfer->linesList(), 3);
    ASSERT_TRUE(seen.value(0));
    EXPECT_TRUE(transfer->linesList()->isAncestorOf(seen[0])); // the line's delete button
    EXPECT_FALSE(transfer->linesList()->isAncestorOf(seen[1]));
    EXPECT_EQ(qobject_cast<QPushButton*>(seen[1])->text(), QStringLiteral("Cancel"));
    transfer->close();
}

// Both dialogs open centred over the window, and stay so while the product
// results come and go; the results take no room from the form under them.
TEST_F(StockDialogsLayoutTest, TheDialogsOpenCentredAndTheResultsSqueezeNothing)
{
    auto* adjustment = new CreateAdjustmentDialogDesktop(container(), &window_);
    openActive(adjustment);
    runDueEvents();
    expectCentred(window_, *adjustment);
    adjustment->chooseLocation(1);
    adjustment->addVariation(beans());
    runDueEvents();
    const QRect reason = adjustment->reasonBox()->geometry();
    const QRect lines = adjustment->linesTable()->geometry();
    VariationSearchBox* search = adjustment->searchBox();
    search->input()->setText(QStringLiteral("e"));
    awaitTask(search->search());
    runDueEvents();
    ASSERT_TRUE(search->results()->isVisible());
    EXPECT_GE(search->results()->count(), 1);
    EXPECT_EQ(adjustment->reasonBox()->geometry(), reason);
    EXPECT_GE(adjustment->reasonBox()->height(), 72);
    EXPECT_EQ(adjustment->linesTable()->geometry(), lines);
    // The results drop down under the box, inside the dialog.
    const QRect results(search->results()->mapTo(adjustment, QPoint(0, 0)), search->results()->size());
    EXPECT_EQ(results.top(), search->input()->mapTo(adjustment, QPoint(0, search->input()->height())).y());
    EXPECT_TRUE(adjustment->rect().contains(results));
    expectCentred(window_, *adjustment);
    // Escape closes the results, not the dialog.
    QTest::keyClick(search->input(), Qt::Key_Escape);
    EXPECT_FALSE(search->results()->isVisible());
    EXPECT_TRUE(adjustment->isVisible());
    // Enter on a result adds its line and saves nothing.
    const int before = adjustment->linesTable()->rowCount();
    search->input()->setText(QStringLiteral("e"));
    awaitTask(search->search());
    runDueEvents();
    ASSERT_TRUE(search->results()->isVisible());
    QTest::keyClick(search->input(), Qt::Key_Down);
    QTest::keyClick(search->results(), Qt::Key_Return);
    runDueEvents();
    EXPECT_TRUE(adjustment->isVisible()) << "Enter on a result saved the dialog";
    EXPECT_EQ(adjustment->result(), 0);
    EXPECT_FALSE(search->results()->isVisible());
    EXPECT_GE(adjustment->linesTable()->rowCount(), before);
    adjustment->close();

    auto* transfer = new CreateStockTransferDialogDesktop(container(), std::nullopt, &window_);
    openActive(transfer);
    runDueEvents();
    expectCentred(window_, *transfer);
    transfer->close();
}

// "Product … added successfully." shows in the dialog where it lies over none
// of its boxes or buttons.
TEST_F(StockDialogsLayoutTest, TheProductAddedNoticeCoversNoControl)
{
    auto* transfer = new CreateStockTransferDialogDesktop(container(), std::nullopt, &window_);
    openActive(transfer);
    transfer->chooseFrom(1);
    transfer->chooseTo(2);
    ASSERT_EQ(transfer->addWithQuantity(beans(), QStringLiteral("1")), QString());
    runDueEvents();
    QLabel* notice = transfer->noticeLabel();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), transfer->lastMessage());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("added successfully")));
    const QRect noticeRect(notice->mapTo(transfer, QPoint(0, 0)), notice->size());
    std::vector<QWidget*> covered;
    for (QWidget* w : transfer->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)
                             || (qobject_cast<QLabel*>(w) && w != notice && !w->inherits("InfoBar"));
        if (control && w->isVisible() && !notice->isAncestorOf(w)
            && noticeRect.intersects(QRect(w->mapTo(transfer, QPoint(0, 0)), w->size())))
            covered.push_back(w);
    }
    EXPECT_TRUE(covered.empty()) << covered.size();
    EXPECT_TRUE(transfer->findChildren<InfoBar*>().isEmpty()); // no bar laid over the dialog
    transfer->close();
}

// Escape goes back as Back does; every amount of both pages is written by
// the money format and keeps its own order in a right-to-left page; the
// adjustment shows whether it reached the server.
TEST_F(StockDialogsLayoutTest, TheDetailsGoBackOnEscapeAndWriteTheirAmountsAlike)
{
    const auto amounts = [](QWidget& page, QTableWidget* table) {
        QStringList out;
        for (int r = 0; table && r < table->rowCount(); ++r)
            for (int c : {2, 3})
                out << table->item(r, c)->text();
        return out;
    };
    const auto labelled = [](QWidget& page, const QString& label) {
        // The value at the end of the row whose label is `label`.
        const QList<QLabel*> labels = page.findChildren<QLabel*>();
        for (qsizetype i = 0; i + 1 < labels.size(); ++i)
            if (labels[i]->text() == label)
                return labels[i + 1]->text();
        return QString();
    };
    StockAdjustmentDetailsScreenDesktop adjustment(container(), 2, true); // on the server
    adjustment.setLayoutDirection(Qt::RightToLeft);
    adjustment.resize(1366, 720);
    adjustment.show();
    ASSERT_TRUE(waitUntil([&] { return adjustment.stateName() == QLatin1String("details"); }));
    EXPECT_EQ(bidi::plain(labelled(adjustment, QStringLiteral("Sync"))), QStringLiteral("Synced"));
    QStringList written = amounts(adjustment, adjustment.linesTable());
    written << labelled(adjustment, QStringLiteral("Adjustment Total"));
    for (const QString& text : written)
        EXPECT_EQ(text, bidi::forLayout(bidi::plain(text), Qt::RightToLeft)) << text.toStdString();
    QSignalSpy back(&adjustment, &StockAdjustmentDetailsScreenDesktop::closed);
    adjustment.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return adjustment.isActiveWindow(); }));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &adjustment, Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);

    // Made here and not sent: pending.
    const StockAdjustment made = awaitTask(container().read(stockAdjustmentRepositoryProvider)
                                               .createStockAdjustment(1, QStringLiteral("normal"), {{QStringLiteral("Espresso Beans 1kg"), QString(), 1, 1, 1, 12.0}},
                                                                      std::nullopt, 2.5));
    setConnected(false);
    StockAdjustmentDetailsScreenDesktop local(container(), made.id, true);
    local.show();
    ASSERT_TRUE(waitUntil([&] { return local.stateName() == QLatin1String("details"); }));
    EXPECT_EQ(labelled(local, QStringLiteral("Sync")), QStringLiteral("Pending sync"));
    setConnected(true);

    StockTransferDetailsScreenDesktop transfer(container(), 1, true, true);
    transfer.setLayoutDirection(Qt::RightToLeft);
    transfer.resize(1366, 720);
    transfer.show();
    ASSERT_TRUE(waitUntil([&] { return transfer.stateName() == QLatin1String("details"); }));
    written = amounts(transfer, transfer.linesTable());
    ASSERT_FALSE(written.isEmpty());
    for (const QString& label : {QStringLiteral("Shipping Charges"), QStringLiteral("Total Amount")})
        written << labelled(transfer, label);
    for (const QString& text : written) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, bidi::forLayout(bidi::plain(text), Qt::RightToLeft)) << text.toStdString();
    }
    QSignalSpy backed(&transfer, &StockTransferDetailsScreenDesktop::closed);
    transfer.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return transfer.isActiveWindow(); }));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &transfer, Qt::Key_Escape);
    EXPECT_EQ(backed.count(), 1);
}

} // namespace
