#pragma once

// A signed-in client over the sandbox server with a local catalogue at
// location 1: a simple product with a SKU, a variable product whose
// variations have sub-SKUs and little stock, a product sold by weight, and
// the walk-in customer. The screen is built the way the entry builds it.

#include "test_support/sandbox_fixture.h"

#include "features/pos/views/screens/pos_screen_desktop.h"

#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class PosScreenTest : public SandboxTest
{
protected:
    PosScreenTest();
    void SetUp() override;
    void TearDown() override;
    void configure(ProviderContainer& container) override;

    // The screen at location 1, shown at `size`, once its first page is listed.
    PosScreenDesktop& openScreen(QSize size = QSize(1366, 768));
    // Characters as a scanner sends them: all within the same instant.
    void scan(const QString& code, bool enter);
    // Characters typed by hand, `gapMs` apart on the box's clock.
    void typeSlowly(const QString& text, int gapMs);
    const CartState& cart();
    // A simple product with stock at location 1, added to the local catalogue.
    void addSimpleProduct(qint64 id, const QString& name, const QString& sku, double price, double stock);
    // A variable product, one variation per entry, each with its stock per
    // location id (location 1 always has a row, 0 when not given).
    void addVariableProduct(qint64 id, const QString& name, const QList<QMap<int, double>>& stockOfEachVariation);
    QString infoBarText() const;
    // The screen has given the search field the focus of its window. Read from
    // the window, not the application: a slow headless run may deliver the
    // activation of a dialog already gone, which leaves no window active.
    static bool searchHoldsFocus(const PosScreenDesktop& screen);

    // Answers of the confirmation dialog (none: dismissed).
    std::optional<bool> confirmAnswer_ = true;
    std::optional<QString> holdAnswer_;
    qint64 fakeNowUs_ = 1'000'000;
    // The receipts' direct-printing switch, kept here.
    bool directPrint_ = false;
    QList<QPair<QPointer<QObject>, std::function<void()>>> directPrintWatchers_;
    std::unique_ptr<PosScreenDesktop> screen_;
};
