// The barcode settings page, its form and the label dialog, driven through
// their widgets against the sandbox; and their pictures in both themes and in
// Arabic.

#include "barcode_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/plugins/pdf_backend.h"
#include "core/providers/task_scope.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/pill_badge.h"
#include "features/barcodes/views/barcode_form_screen_desktop.h"
#include "features/barcodes/views/barcodes_screen_desktop.h"
#include "features/barcodes/views/label_print_settings_dialog.h"
#include "features/barcodes/views/purchase_labels.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/printing/service/pdf_printing.h"
#include "generated/l10n/s.h"
#include "test_support/missing_module.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCoroTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// Base of the page, form and label dialog tests. It owns the page under test and finds the dialogs
// that page opens among its children.
class BarcodeScreensTest : public BarcodeSandboxTest
{
protected:
    void TearDown() override
    {
        // The runner outlives a test, and some tests give it a lambda that refers to their locals,
        // so it is cleared here. The page goes before the base is torn down because it was built
        // on the base's container.
        setLabelPrintRunner({});
        screen_.reset();
        BarcodeSandboxTest::TearDown();
    }

    BarcodesScreenDesktop& openScreen(bool waitForRows = true)
    {
        // The profile is built from roles_ and permissions_ when it is read. Without this a test
        // that changes them between two pages could still get the earlier profile.
        container().invalidate(userAuthProfileProvider);
        // The new page replaces the previous one, which is destroyed here: references to it, to
        // its rows or to its dialogs are not valid after a second call.
        screen_ = std::make_unique<BarcodesScreenDesktop>(container());
        screen_->resize(1200, 640);
        screen_->show();
        // A page that is denied never gets to rows, so its caller passes false instead of failing
        // after ten seconds.
        if (waitForRows) {
            EXPECT_TRUE(waitUntil([&] { return screen_->stateName() == "rows" && !screen_->rows().empty(); }, 10000));
        }
        return *screen_;
    }

    QStringList names() const
    {
        QStringList out;
        for (const Barcode& b : screen_->rows())
            out << b.name;
        return out;
    }
    // The text of the last info bar in the window, or an empty string while there is none, so it
    // can be polled before a bar has appeared.
    QString lastInfoBar() const
    {
        const QList<InfoBar*> bars = screen_->window()->findChildren<InfoBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }
    // Waits for a visible dialog of the given type, since it may appear only after the call that
    // asks for it. Hidden ones are passed over, so a dialog already closed but not yet deleted is
    // not returned. Gives null when none shows in time.
    template <class D>
    D* openDialog() const
    {
        D* found = nullptr;
        waitUntil([&] {
            for (D* d : screen_->findChildren<D*>())
                if (d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return found;
    }

    std::unique_ptr<BarcodesScreenDesktop> screen_;
};

TEST_F(BarcodeScreensTest, TheRightDecidesThePage)
{
    struct Case {
        QStringList roles, permissions;
        bool allowed;
    };
    // The role is compared with its case: "Admin" opens the page and "admin" does not. The
    // permission is enough without any role, and an unrelated permission is not.
    for (const Case& c : {Case{{"Admin"}, {}, true}, Case{{}, {"barcode_settings.access"}, true},
                          Case{{"admin"}, {}, false}, Case{{"Cashier"}, {"product.view"}, false}}) {
        SCOPED_TRACE(c.roles.join(",").toStdString() + "/" + c.permissions.join(",").toStdString());
        roles_ = c.roles;
        permissions_ = c.permissions;
        BarcodesScreenDesktop& screen = openScreen(c.allowed);
        EXPECT_EQ(screen.mayManage(), c.allowed);
        EXPECT_EQ(screen.addButton()->isVisible(), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(screen.stateName(), "notice");
            EXPECT_EQ(screen.noticeLabel()->text(), "Access Denied");
        } else {
            EXPECT_EQ(names(), (QStringList{"Roll 50 x 30 mm", "A4 sheet, 40 labels", "Letter sheet, 30 labels"}));
        }
    }
}

TEST_F(BarcodeScreensTest, TheDefaultIsMarkedAndCannotBeDeleted)
{
    BarcodesScreenDesktop& screen = openScreen();
    // Cells of earlier layouts of the rows go once the events have run.
    EXPECT_TRUE(waitUntil([&] { return screen.findChildren<QToolButton*>("deleteBarcodeButton").size() == 3; }));
    const QList<PillBadge*> badges = screen.findChildren<PillBadge*>("defaultBadge");
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges.first()->text(), "Default");
    // One button fewer than there are rows: the default row shows its badge instead. Its delete
    // button is still there but disabled, which is why three are found below and two are enabled.
    EXPECT_EQ(screen.findChildren<QPushButton*>("setDefaultButton").size(), 2);
    const QList<QToolButton*> deletes = screen.findChildren<QToolButton*>("deleteBarcodeButton");
    ASSERT_EQ(deletes.size(), 3);
    int enabled = 0;
    for (QToolButton* b : deletes)
        enabled += b->isEnabled() ? 1 : 0;
    EXPECT_EQ(enabled, 2);
    // No description shows "-".
    EXPECT_EQ(screen.allColumns()[1].text(screen.rows()[2]), "-");
    // Three settings make one page: no pager.
    EXPECT_EQ(screen.lastPage(), 1);
}

TEST_F(BarcodeScreensTest, SetDefaultMovesTheBadgeAndDeleteAsksFirst)
{
    BarcodesScreenDesktop& screen = openScreen();
    screen.setDefaultBarcode(screen.rows()[1]);
    // The rows may be empty while the list reloads, so that is checked before the second one is
    // looked at.
    ASSERT_TRUE(waitUntil([&] { return !screen.rows().empty() && screen.rows()[1].isDefault; }));
    EXPECT_FALSE(screen.rows()[0].isDefault);
    EXPECT_EQ(lastInfoBar(), "Barcode setting \"A4 sheet, 40 labels\" set as default successfully.");

    // Cancelled: nothing sent.
    const int deletesBefore = requests("/barcodes/1", "DELETE");
    // The first row can be deleted now only because the default has just moved to the second one.
    screen.deleteBarcode(screen.rows()[0]);
    ConfirmDialog* ask = openDialog<ConfirmDialog>();
    ASSERT_TRUE(ask);
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    // Lets the cancelled call run on, so that a request sent by mistake would be in the count
    // below.
    runDueEvents();
    EXPECT_EQ(requests("/barcodes/1", "DELETE"), deletesBefore);

    screen.deleteBarcode(screen.rows()[0]);
    ask = openDialog<ConfirmDialog>();
    ASSERT_TRUE(ask);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 2; }));
    EXPECT_EQ(lastInfoBar(), "Barcode setting \"Roll 50 x 30 mm\" deleted successfully.");
}

TEST_F(BarcodeScreensTest, DeletingTheDefaultShowsTheServersRefusal)
{
    BarcodesScreenDesktop& screen = openScreen();
    // Called directly, because the button of the default row is disabled and a click would not get
    // as far as the server's refusal.
    screen.deleteBarcode(screen.rows()[0]);
    ConfirmDialog* ask = openDialog<ConfirmDialog>();
    ASSERT_TRUE(ask);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lastInfoBar().startsWith("Exception: "); }));
    EXPECT_EQ(lastInfoBar(), "Exception: The default barcode setting cannot be deleted. Choose another default first.");
    EXPECT_EQ(screen.rows().size(), 3u);
}

TEST_F(BarcodeScreensTest, APageLeftEmptyStepsBackToTheLastPageWithRows)
{
    // With three seeded settings and 15 to a page, 13 more leave exactly one on the second page,
    // so a single delete empties it.
    addSettings(13); // 16: a second page with one setting
    BarcodesScreenDesktop& screen = openScreen();
    EXPECT_EQ(screen.lastPage(), 2);
    screen.goToPage(2);
    ASSERT_TRUE(waitUntil([&] { return screen.page() == 2 && screen.rows().size() == 1 && !screen.isLoading(); }));
    // A copy, because the rows it comes from are replaced when the list reloads.
    const Barcode last = screen.rows()[0];
    screen.deleteBarcode(last);
    ConfirmDialog* ask = openDialog<ConfirmDialog>();
    ASSERT_TRUE(ask);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.page() == 1 && screen.rows().size() == 15 && !screen.isLoading(); }));
    // The page is also kept in the filter provider, and the step back has to reach it, so that the
    // two agree on page 1.
    EXPECT_EQ(container().read(barcodeFilterProvider).state().page, 1);
    EXPECT_EQ(screen.lastPage(), 1);
}

TEST_F(BarcodeScreensTest, OfflineTheNoticeStandsInForTheList)
{
    BarcodesScreenDesktop& screen = openScreen();
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return !screen.isOnline(); }));
    EXPECT_EQ(screen.stateName(), "notice");
    EXPECT_TRUE(screen.noticeLabel()->text().contains("Offline Mode"));
    EXPECT_FALSE(screen.addButton()->isVisible());
    EXPECT_TRUE(screen.headerRefreshButton()->isVisible());
    // Opening the page has already sent list requests, so the refresh is judged by the count not
    // growing, not by zero.
    const int lists = requests("/barcodes", "GET");
    QTest::mouseClick(screen.headerRefreshButton(), Qt::LeftButton);
    runDueEvents();
    EXPECT_EQ(requests("/barcodes", "GET"), lists);
    EXPECT_EQ(screen.stateName(), "notice");
    setConnected(true);
    // Coming back online is enough to bring the rows back; nothing is clicked.
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "rows"; }));
}

// --- the form ------------------------------------------------------------

class BarcodeFormTest : public BarcodeScreensTest
{
protected:
    // Opens a fresh page and its form: empty without a setting, filled in for editing with one.
    // The page a test opened before is destroyed on the way.
    BarcodeFormScreenDesktop& openForm(std::optional<Barcode> barcode = std::nullopt)
    {
        BarcodesScreenDesktop& screen = openScreen();
        screen.showForm(std::move(barcode));
        form_ = openDialog<BarcodeFormScreenDesktop>();
        EXPECT_TRUE(form_);
        return *form_;
    }
    // Replaces the text with key presses, as a user would, so the box sees ordinary edits. An
    // empty text just clears the box.
    static void type(CustomTextFormBox* box, const QString& text)
    {
        QWidget* editor = box->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
    }
    // The body of the last `method` call to `path`: the list reloads after a
    // save, so the last request to "/barcodes" is a GET.
    QJsonObject sent(const std::string& path, const std::string& method)
    {
        std::optional<sandbox::RequestRecord> found;
        // Requests are compared both with and without the API prefix, and the last match wins.
        // Without a match the result is an empty object, in which every field is undefined.
        for (const sandbox::RequestRecord& r : server().stats().requests())
            if (r.method == method && (r.path == path || r.path == "/desktopapi/api" + path))
                found = r;
        return found ? QJsonDocument::fromJson(QByteArray::fromStdString(found->body)).object() : QJsonObject();
    }

    // Not owned: the form is a child of the page and goes with it at the latest.
    BarcodeFormScreenDesktop* form_ = nullptr;
};

TEST_F(BarcodeFormTest, SaveAtOnceNamesTheRequiredFields)
{
    BarcodeFormScreenDesktop& form = openForm();
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    runDueEvents();
    EXPECT_EQ(form.nameBox()->errorText(), "Setting Name is required");
    EXPECT_EQ(form.widthBox()->errorText(), "Sticker Width (mm) is required");
    EXPECT_EQ(form.heightBox()->errorText(), "Sticker Height (mm) is required");
    EXPECT_EQ(form.paperWidthBox()->errorText(), "Paper Width (mm) is required");
    // These may be left as the new form shows them, the paper height too, although the form is not
    // set to a continuous roll.
    for (CustomTextFormBox* box : {form.paperHeightBox(), form.topMarginBox(), form.stickersInOneRowBox(), form.stickersInOneSheetBox()})
        EXPECT_FALSE(box->errorText());
    EXPECT_EQ(requests("/barcodes", "POST"), 0);

    struct Case {
        CustomTextFormBox* box;
        QString text;
        std::optional<QString> error;
    };
    // A comma is taken as the decimal sign, so "2,5" passes. Zero is refused for a size or a count
    // but allowed for a margin; a count must be whole, so "1.5" is no valid number there; and a
    // name of blanks counts as missing.
    for (const Case& c : {Case{form.widthBox(), "0", "Sticker Width (mm) must be a positive value (greater than 0)"},
                          Case{form.widthBox(), "-2", "Sticker Width (mm) must be a positive value (greater than 0)"},
                          Case{form.widthBox(), "abc", "Sticker Width (mm) must be a valid number"},
                          Case{form.widthBox(), "2,5", std::nullopt},
                          Case{form.topMarginBox(), "0", std::nullopt},
                          Case{form.topMarginBox(), "-1", "Top Margin (mm) cannot be negative"},
                          Case{form.stickersInOneRowBox(), "0", "Stickers in One Row must be a positive value (greater than 0)"},
                          Case{form.stickersInOneRowBox(), "1.5", "Stickers in One Row must be a valid number"},
                          Case{form.nameBox(), "   ", "Setting Name is required"}}) {
        type(c.box, c.text);
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        runDueEvents();
        EXPECT_EQ(c.box->errorText(), c.error) << c.text.toStdString();
    }
    // Valid entries send nothing either: the sticker height is never filled in, so each save in
    // the loop is stopped by at least that box.
    EXPECT_EQ(requests("/barcodes", "POST"), 0);
}

TEST_F(BarcodeFormTest, AContinuousRollIsSavedWithItsEstimateAndThePageReloads)
{
    BarcodeFormScreenDesktop& form = openForm();
    EXPECT_TRUE(form.paperHeightBox()->isVisibleTo(&form));
    // The click is aimed near the left edge, at the box itself, because a check box can be wider
    // than the part that reacts to a click.
    QTest::mouseClick(form.continuousBox(), Qt::LeftButton, {}, QPoint(4, form.continuousBox()->height() / 2));
    ASSERT_TRUE(form.continuousBox()->isChecked());
    // Asks whether the box is hidden inside the form, whatever the state of the windows around it.
    EXPECT_FALSE(form.paperHeightBox()->isVisibleTo(&form));
    type(form.nameBox(), "Roll 60 x 40");
    type(form.widthBox(), "60");
    type(form.heightBox(), "40,5");
    type(form.paperWidthBox(), "62");
    type(form.paperHeightBox(), "999"); // hidden with the roll: not sent
    // An emptied count is not an error: the request below carries 30 for it.
    type(form.stickersInOneSheetBox(), "");
    const int lists = requests("/barcodes", "GET");
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton); // a second press sends nothing more
    // Three seeded settings and the new one. The fourth row can only come from a reload of the
    // list, which the growing GET count confirms.
    ASSERT_TRUE(waitUntil([&] { return screen_->rows().size() == 4; }));
    EXPECT_EQ(requests("/barcodes", "POST"), 1);
    EXPECT_GT(requests("/barcodes", "GET"), lists);
    const QJsonObject body = sent("/barcodes", "POST");
    EXPECT_EQ(body.value("name"), "Roll 60 x 40");
    EXPECT_EQ(body.value("height"), 40.5);
    EXPECT_EQ(body.value("paper_height"), 0.0);
    EXPECT_EQ(body.value("stickers_in_one_sheet"), 30);
    // True only for a field that was sent as null; a field left out would be undefined, and isNull
    // would be false.
    EXPECT_TRUE(body.value("description").isNull());
}

TEST_F(BarcodeFormTest, EditingTheDefaultKeepsItTheDefaultAndAFailureStaysOnTheForm)
{
    BarcodesScreenDesktop& screen = openScreen();
    // Must be a copy: openForm opens a new page and destroys this one together with its rows.
    const Barcode roll = screen.rows()[0];
    BarcodeFormScreenDesktop& form = openForm(roll);
    EXPECT_TRUE(form.defaultBox()->isChecked());
    // The default cannot be unticked here, yet the flag must still be sent; the body checked at
    // the end has is_default true.
    EXPECT_FALSE(form.defaultBox()->isEnabled());
    EXPECT_EQ(form.widthBox()->text(), "50.0");
    EXPECT_EQ(form.rowDistanceBox()->text(), "2.0");

    // The scripted answer holds for one call, so the first save is refused with 422 and the second
    // is handled by the sandbox as usual.
    script("PUT", "/barcodes/1", 422, R"({"message": "The width is too large."})");
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.errorText().has_value(); }));
    EXPECT_EQ(form.errorText(), "Exception: The width is too large.");
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.errorCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(form.errorText());

    type(form.descriptionBox(), "Thermal");
    // The form may be deleted once it closes. The guarded pointer turns null then, and the wait
    // accepts a deleted form as well as a hidden one.
    QPointer<BarcodeFormScreenDesktop> guard(&form);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    // Two PUTs went to this path; sent() returns the later one, which has the new description.
    const QJsonObject body = sent("/barcodes/1", "PUT");
    EXPECT_EQ(body.value("is_default"), true);
    EXPECT_EQ(body.value("description"), "Thermal");
}

// --- the label dialog ----------------------------------------------------

class LabelDialogTest : public BarcodeScreensTest
{
protected:
    // The base comes first, since the request below needs its running server and signed-in client.
    // The profile is captured by value and put in place as finished data, so the dialog finds it
    // without loading anything.
    void SetUp() override
    {
        BarcodeScreensTest::SetUp();
        // The profile the purchase details screen has loaded: the sandbox's business.
        const ApiResponse r = awaitTask(client().get(QStringLiteral("/business-details")));
        const BusinessDetails business = BusinessDetails::fromJson(r.data.toObject().value("data").toObject());
        container().overrideWithBuild(businessDetailsProvider, [business](Ref&) {
            auto n = std::make_unique<BusinessDetailsNotifier>();
            n->setData(business);
            return n;
        });
    }
    // A dialog a test leaves open is answered and its run let end (it frees
    // the dialog), so that the call waiting on it does not outlive the test.
    void TearDown() override
    {
        if (QPointer<LabelPrintSettingsDialog> open = parent_.findChild<LabelPrintSettingsDialog*>()) {
            open->reject();
            waitUntil([&] {
                // Qt holds back deferred deletes posted at an outer event loop level while an
                // inner loop runs, so they are delivered by hand here; otherwise the wait could
                // run out with the dialog still alive.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return open.isNull();
            }, 10000);
        }
        // The calls were given the container, so they have to end before the base takes it down.
        EXPECT_TRUE(waitUntil([&] { return labels_.running() == 0; }, 10000)) << "the label dialog's call ends as it closes";
        BarcodeScreensTest::TearDown();
    }
    // The sandbox's first purchase: five units of one line, two of another.
    PurchaseDetails sandboxPurchase()
    {
        const ApiResponse r = awaitTask(client().get(QStringLiteral("/purchases/1")));
        return PurchaseDetails::fromJson(r.data.toObject());
    }
    // Starts the call that shows the dialog, leaves it running in labels_ and waits until the
    // dialog is visible with its preview drawn. It takes the first label dialog found under the
    // parent, so an earlier one there must be gone before the next is opened. The result can be
    // null, which callers check.
    LabelPrintSettingsDialog* openLabels(QWidget* parent, const PurchaseDetails& purchase)
    {
        labels_.start(openPurchaseLabels(parent, container(), purchase));
        LabelPrintSettingsDialog* dialog = nullptr;
        waitUntil([&] {
            dialog = parent->findChild<LabelPrintSettingsDialog*>();
            return dialog && dialog->isVisible() && !dialog->previewPending();
        }, 10000);
        return dialog;
    }
    // Jobs go where the system print dialog's "Print to File (PDF)" puts them.
    static void printJobsInto(const QString& file)
    {
        // The path is captured by value because the runner is called long after this function has
        // returned.
        setLabelPrintRunner([file](QWidget*, QByteArray pdf, QString name) -> QCoro::Task<void> {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printPdfOnPrinter(printer, pdf, name);
            // Makes the lambda a coroutine, as its return type requires, although it has nothing
            // to await.
            co_return;
        });
    }
    // The number of pages in a PDF held in memory, 0 if it cannot be loaded. The buffer is
    // declared before the document so that it outlives the document reading from it.
    static int pages(const QByteArray& pdf)
    {
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        return doc.pageCount();
    }

    QWidget parent_;
    // The label dialogs' calls, as the purchase details screen holds them.
    TaskScope labels_;
};

TEST_F(LabelDialogTest, ThePreviewShowsTheFirstLineAndFollowsTheSwitches)
{
    const PurchaseDetails purchase = sandboxPurchase();
    ASSERT_EQ(purchase.data.purchaseLines.size(), 2);
    parent_.show();
    LabelPrintSettingsDialog* dialog = openLabels(&parent_, purchase);
    ASSERT_TRUE(dialog);
    // The preview has one page for each unit of the first line and leaves the second line out; the
    // printed job covers both.
    EXPECT_EQ(pages(dialog->previewPdf()), int(purchase.data.purchaseLines[0].quantity));
    EXPECT_EQ(dialog->switches().size(), 6u);
    EXPECT_TRUE(dialog->switches()[0]->isChecked());
    EXPECT_FALSE(dialog->switches()[3]->isChecked());

    const QByteArray before = dialog->previewPdf();
    QTest::mouseClick(dialog->switches()[3], Qt::LeftButton, {}, QPoint(4, dialog->switches()[3]->height() / 2));
    // Both conditions are needed: right after the click the new preview may not be marked as
    // pending yet, and only changed bytes show that it has been drawn.
    ASSERT_TRUE(waitUntil([&] { return !dialog->previewPending() && dialog->previewPdf() != before; }));
    EXPECT_TRUE(dialog->settings().showPrice);

    QSlider* product = dialog->sliders()[0];
    product->setValue(product->minimum());
    EXPECT_EQ(dialog->settings().productNameFontSize, 5.0);
    EXPECT_EQ(dialog->sliderCaptions()[0]->text(), "Product Name (5.0)");
    product->setValue(product->maximum());
    EXPECT_EQ(dialog->settings().productNameFontSize, 16.0);
    // A slider step is half a point, counted from the minimum of 5.0, so three steps give 5.0 + 3
    // * 0.5 = 6.5.
    product->setValue(product->minimum() + 3);
    EXPECT_EQ(dialog->settings().productNameFontSize, 6.5);
    // The last preview is drawn on a worker thread: let it finish before the test does.
    EXPECT_TRUE(waitUntil([&] { return !dialog->previewPending(); }));
}

TEST_F(LabelDialogTest, PrintHandsOneJobOverAndClosesWhenItReturns)
{
    const PurchaseDetails purchase = sandboxPurchase();
    struct Job {
        QByteArray pdf;
        QString name;
    };
    std::vector<Job> jobs;
    bool release = false;
    setLabelPrintRunner([&](QWidget*, QByteArray pdf, QString name) -> QCoro::Task<void> {
        jobs.push_back({pdf, name});
        // Keeps the job unfinished until the test releases it, which leaves time to look at the
        // dialog while it prints. Sleeping in the coroutine lets the events go on.
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    });
    parent_.show();
    LabelPrintSettingsDialog* dialog = openLabels(&parent_, purchase);
    ASSERT_TRUE(dialog);
    QPointer<LabelPrintSettingsDialog> guard(dialog);
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return jobs.size() == 1; }));
    EXPECT_FALSE(dialog->printButton()->isEnabled());
    // The button is disabled while the first job runs, so this press must not add a second one.
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    runDueEvents();
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "Purchase_1_labels.pdf");
    int units = 0;
    for (const PurchaseLine& l : purchase.data.purchaseLines)
        units += int(std::ceil(l.quantity));
    EXPECT_EQ(pages(jobs[0].pdf), units);
    release = true;
    // The dialog waits for the runner, so it closes only after the release above.
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
}

TEST_F(LabelDialogTest, TheLabelsOfASandboxPurchasePrintIntoAPdfFile)
{
    const PurchaseDetails purchase = sandboxPurchase();
    const QString file = dir_.filePath(QStringLiteral("Purchase_1_labels.pdf"));
    printJobsInto(file);
    parent_.show();
    LabelPrintSettingsDialog* dialog = openLabels(&parent_, purchase);
    ASSERT_TRUE(dialog);
    QPointer<LabelPrintSettingsDialog> guard(dialog);
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    // The runner writes the file before it returns and the dialog closes after that, so a closed
    // dialog means the file can be read.
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }, 20000));
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    int units = 0;
    for (const PurchaseLine& l : purchase.data.purchaseLines)
        units += int(std::ceil(l.quantity));
    EXPECT_EQ(pages(bytes), units);
}

TEST_F(LabelDialogTest, APurchaseWithoutUnitsSaysSoAndAFailedPrintIsShown)
{
    parent_.show();
    // A quantity of 0 gives no labels, so the dialog opens with a notice, and pressing print must
    // not reach the runner.
    LabelPrintSettingsDialog* dialog = openLabels(&parent_, purchaseWith({{"Beans", "250 g", "HB-250", 0, "10"}}));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->noticeText(), "This purchase has no units to label.");
    int jobs = 0;
    setLabelPrintRunner([&](QWidget*, QByteArray, QString) -> QCoro::Task<void> {
        ++jobs;
        throw std::runtime_error("The printer is out of paper.");
        // Never reached, but without it the lambda would be no coroutine and the exception would
        // leave the call itself instead of the awaited task.
        co_return;
    });
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    runDueEvents();
    ASSERT_TRUE(waitUntil([&] { return dialog->printButton()->isEnabled(); }));
    EXPECT_EQ(jobs, 0);
    EXPECT_EQ(dialog->noticeText(), "This purchase has no units to label.");
    EXPECT_TRUE(dialog->isVisible());

    LabelPrintSettingsDialog* other = nullptr;
    dialog->reject();
    // Lets the rejected dialog go first; openLabels would otherwise find it again instead of the
    // new one.
    runDueEvents();
    other = openLabels(&parent_, purchaseWith({{"Beans", "250 g", "HB-250", 1, "10"}}));
    ASSERT_TRUE(other);
    QTest::mouseClick(other->printButton(), Qt::LeftButton);
    // The button is also enabled before the press is handled, so the job count is needed to know
    // that the print was tried and has failed.
    ASSERT_TRUE(waitUntil([&] { return jobs == 1 && other->printButton()->isEnabled(); }));
    EXPECT_EQ(other->noticeText(), "The labels could not be printed: The printer is out of paper.");
    EXPECT_TRUE(other->isVisible());
}

// Without PDF support the preview says so, and a print fails saying why,
// with nothing printed and the dialog still open.
TEST_F(LabelDialogTest, WithoutPdfSupportThePreviewAndThePrintSaySo)
{
    // A named local, so it lasts through the preview and the print until the end of the test.
    const MissingModule missing(kPdfModule);
    const QString file = dir_.filePath(QStringLiteral("Purchase_1_labels.pdf"));
    printJobsInto(file);
    parent_.show();
    LabelPrintSettingsDialog* dialog = openLabels(&parent_, sandboxPurchase());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->noticeText(), S::of(dialog).common_pdfViewerMissing());
    // The labels are still made as a PDF; it is showing and printing them that need the missing
    // module.
    EXPECT_TRUE(dialog->previewPdf().startsWith("%PDF"));
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog->printButton()->isEnabled(); }, 20000));
    EXPECT_TRUE(dialog->noticeText().startsWith("The labels could not be printed: PDF support is not installed"))
        << dialog->noticeText().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // The failure comes before the printer has written anything, so not even an empty file is
    // left.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(LabelDialogTest, TheDialogGoesWithTheScreenThatOpenedIt)
{
    // A parent of its own instead of parent_, because the test destroys it while the dialog is
    // open.
    auto parent = std::make_unique<QWidget>();
    parent->show();
    LabelPrintSettingsDialog* dialog = openLabels(parent.get(), purchaseWith({{"Beans", "250 g", "HB-250", 2, "10"}}));
    ASSERT_TRUE(dialog);
    QPointer<LabelPrintSettingsDialog> guard(dialog);
    EXPECT_EQ(labels_.running(), 1) << "the call is held while the dialog is open";
    // Takes the child dialog with it while the call is still waiting for an answer. The call has
    // to notice and finish, or it would stay in labels_ for good.
    parent.reset();
    runDueEvents();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(waitUntil([&] { return labels_.running() == 0; }, 10000)) << "and ends with it";
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots build/tests/features/barcodes/test_feature_barcodes --gtest_filter=*Screenshots*
TEST_F(LabelDialogTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load();
    const PurchaseDetails purchase = sandboxPurchase();
    // Two themes by two languages make four rounds of four pictures: the page, the new form, the
    // filled form and the label dialog. The suffix, such as "dark_ar", keeps the rounds apart.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // Locale and direction are set before the page is built, and each round builds its own
            // page and host, so nothing is carried over from the round before.
            QLocale::setDefault(locale);
            QApplication::setLayoutDirection(locale.textDirection());
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            BarcodesScreenDesktop& screen = openScreen();
            screen.resize(1366, 640);
            // A condition that never holds makes this a pause of 300 ms in which events still run,
            // so the widgets can settle before they are grabbed.
            waitUntil([] { return false; }, 300);
            screen.grab().save(QStringLiteral("%1/barcodes_%2.png").arg(out, suffix));
            for (const bool roll : {false, true}) {
                screen.showForm(roll ? std::optional<Barcode>(screen.rows()[0]) : std::nullopt);
                auto* form = openDialog<BarcodeFormScreenDesktop>();
                ASSERT_TRUE(form);
                // The empty form is saved at once so that its picture shows the messages of the
                // required fields.
                if (!roll)
                    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
                waitUntil([] { return false; }, 300);
                form->grab().save(QStringLiteral("%1/barcode_form_%2_%3.png").arg(out, roll ? "roll" : "sheet", suffix));
                // Closed before the next form opens, so that openDialog has only one visible form
                // to find.
                form->reject();
                runDueEvents();
            }
            QWidget host;
            host.resize(1366, 768);
            host.show();
            LabelPrintSettingsDialog* dialog = openLabels(&host, purchase);
            ASSERT_TRUE(dialog);
            waitUntil([] { return false; }, 500);
            dialog->grab().save(QStringLiteral("%1/labels_dialog_%2.png").arg(out, suffix));
            // The dialog is a child of the local host, so it is answered before the host goes at
            // the end of the round.
            dialog->reject();
            runDueEvents();
        }
    }
    // Theme, locale and direction belong to the whole application, so they are put back for
    // whatever runs after this.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
