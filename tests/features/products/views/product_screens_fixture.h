/*
 * Gives the tests a page stack to navigate in, and helpers that find dialogs, read message bars
 * and fill the local store from the server. SetUp() hands the stack to the navigator held in the
 * container, and TearDown() takes it away before the base fixture ends. The dialog finders poll
 * until something shows and return null when the time runs out, so a caller has to check the
 * pointer before using it.
 */
#pragma once

// The fixture of the product screens' tests: the list screen's fixture with
// the screens shown in a page stack, as the program shows them.

#include "product_views_fixture.h"

#include "core/navigation/app_navigator.h"
#include "core/theme/contrast.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/page_size_box.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/products/views/bulk_edit_dialog.h"
#include "features/products/views/bulk_location_update_dialog.h"
#include "features/products/views/product_details_screen_desktop.h"
#include "features/products/views/product_stock_history_screen_desktop.h"
#include "features/products/views/variation_templates_screen_desktop.h"
#include "features/products/sync/product_sync_handler.h"
#include "generated/l10n/s.h"
#include "test_support/time_bounds.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QStackedWidget>
#include <QTableWidget>

#include <algorithm>

class ProductScreensTest : public ProductListScreenTest
{
protected:
    void SetUp() override
    {
        ProductListScreenTest::SetUp();
        host_ = std::make_unique<QStackedWidget>();
        // A blank first page keeps the stack from being empty before a screen is shown in it.
        host_->addWidget(new QWidget);
        host_->resize(1366, 768);
        // The navigator gets a plain pointer; host_ keeps the ownership.
        container().read(appNavigatorProvider).setHost(host_.get());
    }
    void TearDown() override
    {
        // The stack deletes the pages in it, which has to happen while what the base fixture set
        // up still stands.
        host_.reset();
        ProductListScreenTest::TearDown();
    }

    // Looks among the children of the top-level widgets, so it finds a question that has a parent.
    // With several in view, the last one found is returned. The text is filled in only when a
    // dialog was found.
    static ConfirmDialog* confirmation(QString* text = nullptr)
    {
        ConfirmDialog* dialog = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                for (ConfirmDialog* d : w->findChildren<ConfirmDialog*>())
                    if (d->isVisible())
                        dialog = d;
            return dialog != nullptr;
        }, 15000); // a busy machine can take a while to ask
        if (dialog && text)
            *text = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text();
        return dialog;
    }
    template <class D>
    static D* openDialog()
    {
        // Here the top-level widgets themselves are tested, not their children.
        D* dialog = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<D*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    }
    static QStringList infoBars(QWidget* screen)
    {
        QStringList out;
        for (InfoBar* bar : screen->findChildren<InfoBar*>())
            out << bar->message();
        return out;
    }
    // The demo catalogue, downloaded as the list's refresh downloads it, with
    // the brands the initial sync would have stored beside it.
    void downloadCatalogue()
    {
        // Set before the repository is invalidated, so that the one made next starts out online.
        online_ = true;
        container().invalidate(productRepositoryProvider);
        awaitTask(container().read(productRepositoryProvider).forceFullProductSync());
        awaitTask(container().read(brandRepositoryProvider).syncAndCache());
        // Done after the brands are stored, so the next reader gets the new list and not one kept
        // from before.
        container().invalidate(brandListProvider);
    }

    std::unique_ptr<QStackedWidget> host_;
};
