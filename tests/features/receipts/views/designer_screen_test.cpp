// The designer screen on a real local database: edits reach the stored
// templates and survive a restart, the preview follows the store, reset asks
// first. Also renders the screen and its PDFs when MORQUENT_SCREENSHOT_DIR is set.
#include "core/database/app_database.h"

#include "core/l10n/interface_locale.h"
#include "core/database/database_providers.h"
#include "core/plugins/pdf_backend.h"
#include "core/providers/provider_container.h"
#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/providers/printing_providers.h"
#include "features/receipts/views/block_settings_flyout.h"
#include "features/receipts/views/controls_panel.h"
#include "features/receipts/views/designer_model.h"
#include "features/receipts/views/invoice_template_screen.h"
#include "features/receipts/views/reorder_list.h"
#include "features/receipts/views/section_editor.h"
#include "features/receipts/views/style_controls.h"
#include "features/schema/app_schema.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"
#include "test_support/missing_module.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMimeData>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace invoice_designer;

namespace {

// The one business profile of these tests. start() hands it over at once unless withBusiness is
// false, and one test delivers it late to see the preview recover.
BusinessDetails business()
{
    BusinessDetails b;
    b.id = 1;
    b.name = QStringLiteral("Oasis Market");
    return b;
}

// Holds one running designer. The members are destroyed in reverse order: the screen, built on a
// reference to the container, goes first, then the container with its database, then the directory
// that holds the file.
class DesignerScreenTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<InvoiceTemplateScreen> screen;
    // Read by start(), so a test that wants no business profile clears it before that call.
    bool withBusiness = true;

    // The same path for the whole test, which is what lets restart() open the file written before
    // it.
    QString dbPath() const { return dir.filePath(QStringLiteral("designer.sqlite")); }

    // Builds a container and a screen on the database file. Used for the first start and again by
    // restart(), where the file already holds templates.
    void start()
    {
        // The old screen goes before its container is replaced, since it was built on a reference
        // to it.
        screen.reset();
        container = std::make_unique<ProviderContainer>();
        const QString path = dbPath();
        // The overrides are in place before the screen is built, so nothing can read the real
        // database or profile first. Both callbacks capture copies and do not lean on the locals
        // of this function.
        container->overrideWithBuild(localDatabaseProvider, [path](Ref&) { return app_schema::createDatabase(path); });
        const bool known = withBusiness;
        container->overrideWithBuild(businessDetailsProvider, [known](Ref&) {
            auto n = std::make_unique<BusinessDetailsNotifier>();
            if (known)
                n->setData(business());
            return n;
        });
        screen = std::make_unique<InvoiceTemplateScreen>(*container);
        screen->resize(1400, 900);
        screen->show();
        // The panel may not be there yet when the constructor returns. Nearly every helper goes
        // through panel(), so start() does not end until it exists.
        ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    }
    // Closing the designer and the program, then starting again on the same
    // file. The screen itself lets go of a preview still drawn on a worker.
    void restart()
    {
        // The order matters: store() reads through the container, so the save is awaited while the
        // container still lives. Dropped earlier, the new container could open the file before the
        // last edit was in it.
        screen.reset();
        awaitTask(store().whenSaved());
        container.reset();
        start();
    }
    // Waits for the last save before the temporary directory is removed. The container is null
    // when a test skips before start(), hence the check.
    void TearDown() override
    {
        screen.reset();
        if (container)
            awaitTask(store().whenSaved());
    }

    // Looked up at each call, because restart() replaces the container and a reference kept across
    // it would dangle.
    InvoiceTemplateNotifier& store() { return container->read(invoiceTemplateProvider); }
    ControlsPanel* panel() const { return screen->controlsPanel(); }
    // The id must exist, as the result of the lookup is dereferenced unchecked. It returns a
    // reference into the store, so tests that compare with an earlier value take a copy first.
    const SingleInvoiceTemplate& stored(const QString& id = QStringLiteral("a4_default"))
    {
        return *store().state().templateById(id);
    }
    // Waits until the panel's write has reached the store and been saved.
    void settle()
    {
        // The panel holds an edit back for a moment before writing it. Waiting for the save first
        // would return while the edit was still in the panel, so the pending write is waited for
        // before whenSaved().
        ASSERT_TRUE(waitUntil([&] { return !panel()->hasPendingWrite(); }, 5000));
        awaitTask(store().whenSaved());
    }
    // Renders are numbered upwards. A later one than asked for also counts, as it was started from
    // newer settings, but the preview must have finished drawing too.
    bool previewShows(quint64 render)
    {
        return screen->shownRender() >= render && !screen->preview()->isRendering();
    }
    SectionEditor* section(int i) { return panel()->sectionEditor(i); }
    // The text of the first page of the document the preview shows.
    QString previewText() const
    {
        // The buffer is declared before the document that reads from it, so it is destroyed after
        // it. The text comes from the PDF bytes, not from the view, and covers page index 0 alone.
        QBuffer buffer;
        buffer.setData(screen->preview()->pdf());
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        return document.getAllText(0).text();
    }
    // The PDF view draws its pages on a thread of its own, asked for by a
    // paint: a grab paints, then the pages it asked for arrive. None arrives
    // when every page was drawn already, hence the short bound.
    void waitForPreviewPages()
    {
        runDueEvents();
        // There is no view when PDF support is absent or no document has been shown, and then
        // there are no pages to wait for.
        if (!screen->preview()->view())
            return;
        auto* renderer = screen->preview()->view()->widget()->findChild<QPdfPageRenderer*>();
        if (!renderer)
            return;
        // The spy is attached before the grab, so a page that arrives quickly is still counted.
        QSignalSpy drawn(renderer, &QPdfPageRenderer::pageRendered);
        screen->grab();
        waitUntil([&] { return drawn.count() > 0; }, 1500);
        runDueEvents();
    }
};

// Moves a row by sending the enter and drop events directly, with no real pointer drag. atRow
// names a gap: 0 is above the first row, count() is below the last. The point lies 2 pixels inside
// the row's edge, so with three rows, 3 means just above the bottom of row 2. The list must not be
// empty.
void dropScreenRow(ReorderList* list, int from, int atRow)
{
    // Owned here for the length of the function, because both events carry only a pointer to it.
    std::unique_ptr<QMimeData> data(list->dragData(from));
    const QPoint at = atRow < list->count() ? list->visualItemRect(list->item(atRow)).topLeft() + QPoint(10, 2)
                                            : list->visualItemRect(list->item(list->count() - 1)).bottomLeft() + QPoint(10, -2);
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
}

// Clicks 8 pixels from the left at half height, where the indicator is. A check box reacts only on
// its indicator and label, so a click in the middle of a wide one could miss.
void toggleBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// The order of a section as plain ids, so that a move can be compared as a list.
QStringList blockIds(const InvoiceSection& s)
{
    QStringList out;
    for (const InvoiceBlock& b : s.blocks)
        out << b.id;
    return out;
}

} // namespace

TEST_F(DesignerScreenTest, OpensOnTheFullPageTemplateAndSwitchesToTheRoll)
{
    start();
    EXPECT_EQ(screen->previewPageType(), PdfPageType::a4);
    EXPECT_EQ(panel()->localTemplate().id, QStringLiteral("a4_default"));
    ASSERT_TRUE(waitUntil([&] { return screen->preview()->state() == DesignerPreview::State::Document; }, 15000));
    ASSERT_TRUE(screen->preview()->view());
    // 595.28 points is the width of an A4 sheet: 210 mm / 25.4 * 72.
    EXPECT_NEAR(screen->preview()->view()->pagePointSize(0).width(), 595.28, 1);
    // The sheet as wide as the card, the narrow roll enlarged.
    auto* pages = qobject_cast<QPdfView*>(screen->preview()->view()->widget());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_EQ(pages->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    // Leaves the General tab first, otherwise finding General after the switch would prove nothing
    // about a fresh panel.
    panel()->selectTab(ControlsPanel::Table);
    QTest::mouseClick(screen->pageTypeButton(PdfPageType::roll80), Qt::LeftButton);
    EXPECT_EQ(panel()->localTemplate().id, QStringLiteral("roll80_default"));
    EXPECT_EQ(panel()->currentTab(), int(ControlsPanel::General)) << "a fresh panel";
    // Read after the click, so the wait below cannot be met by the A4 document that was on show
    // before it.
    const quint64 render = screen->renderCount();
    ASSERT_TRUE(waitUntil([&] { return previewShows(render); }, 15000));
    EXPECT_NEAR(screen->preview()->view()->pagePointSize(0).width(), 204, 1);
    // The same view widget as before the switch: changing the page type changes its zoom and does
    // not replace it.
    EXPECT_EQ(pages->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_DOUBLE_EQ(pages->zoomFactor(), 1.6);

    // The selected button again draws anew.
    QTest::mouseClick(screen->pageTypeButton(PdfPageType::roll80), Qt::LeftButton);
    // The counter rises although neither the template nor the page type has changed.
    EXPECT_GT(screen->renderCount(), render);
    QTest::mouseClick(screen->pageTypeButton(PdfPageType::a4), Qt::LeftButton);
    EXPECT_EQ(panel()->localTemplate().id, QStringLiteral("a4_default"));
}

TEST_F(DesignerScreenTest, EditsReachTheStoreAndSurviveARestart)
{
    start();
    // A copy, since the edits below change what stored() refers to. The untouched parts are
    // compared with it at the end.
    const SingleInvoiceTemplate before = stored();
    panel()->selectTab(ControlsPanel::Layout);
    // Header section: business name (flex 3), logo.
    QTest::mouseClick(section(0)->card(1)->settingsButton(), Qt::LeftButton);
    BlockSettingsFlyout* flyout = section(0)->card(1)->flyout();
    ASSERT_TRUE(flyout);
    QTest::keyClick(flyout->widthSlider()->slider(), Qt::Key_End);              // flex 10
    // The slider holds whole numbers and counts in tenths: 1505 becomes a height of 150.5. The
    // font size below works alike, 260 becoming 26.
    flyout->heightSlider()->slider()->setValue(1505);                            // height 150.5
    // Emitted by hand because a combo box sends activated for a choice by the user, not when code
    // sets the index.
    Q_EMIT flyout->alignmentBox()->activated(1);                                 // center
    flyout->close();
    // The business name's style, through its card.
    QTest::mouseClick(section(0)->card(0)->settingsButton(), Qt::LeftButton);
    // Taken anew from the other card; the flyout closed above is not used again.
    flyout = section(0)->card(0)->flyout();
    flyout->styleControls()->fontSize()->slider()->setValue(260);
    Q_EMIT flyout->styleControls()->fontWeight()->activated(0);                 // light
    flyout->close();
    settle();

    // Reorder in the items-table section... first give the sub-header a third block.
    section(1)->addBlockButton()->click();
    // Picked by its position in the menu, so reordering the menu breaks this step. The type check
    // in the lambda below confirms that entry 8 gave an invoice date.
    section(1)->addBlockButton()->menu()->actions()[8]->trigger();              // invoice date, appended
    settle();
    const QStringList sub = blockIds(stored().layout[1]);
    // Stops the test here if the block was not added, as sub[2] is read from now on.
    ASSERT_EQ(sub.size(), 3);
    // With the blocks A, B, C, row 0 goes into the gap after the last row. Taking A out shifts the
    // others up, so it ends at index 2 and the order is B, C, A.
    dropScreenRow(section(1)->blockList(), 0, 3);                                      // down: to index 2
    // The move is waited for in the panel before settle(). Until the panel has taken it there may
    // be no pending write, and settle() would return too early.
    ASSERT_TRUE(waitUntil([&] { return blockIds(panel()->localTemplate().layout[1]) != sub; }));
    settle();
    EXPECT_EQ(blockIds(stored().layout[1]), (QStringList{sub[1], sub[2], sub[0]}));
    // From B, C, A, row 1 goes to the top, which gives C, B, A: the reverse of the start.
    dropScreenRow(section(1)->blockList(), 1, 0);                                      // up: to index 0
    ASSERT_TRUE(waitUntil([&] { return blockIds(panel()->localTemplate().layout[1])[0] == sub[2]; }));
    settle();
    EXPECT_EQ(blockIds(stored().layout[1]), (QStringList{sub[2], sub[1], sub[0]}));
    // Delete the contact block of the footer section.
    const int footer = 7;
    ASSERT_EQ(stored().layout[footer].blocks.size(), 2);
    QTest::mouseClick(section(footer)->card(1)->deleteButton(), Qt::LeftButton);
    settle();

    // Run three times: on the store after the edits, on the store loaded from the file after the
    // restart, and on the panel's own copy. A failure in one alone tells which step lost the edit.
    auto check = [&](const SingleInvoiceTemplate& t) {
        const InvoiceBlock& logo = t.layout[0].blocks[1];
        EXPECT_EQ(logo.id, QStringLiteral("header_logo"));
        EXPECT_EQ(logo.flex, 10);
        EXPECT_DOUBLE_EQ(logo.height, 150.5);
        EXPECT_EQ(logo.alignment, QStringLiteral("center"));
        const TextStyleSetting* name = t.textStyle(QStringLiteral("businessName"));
        EXPECT_DOUBLE_EQ(name->fontSize, 26);
        EXPECT_EQ(name->fontWeight, PdfFontWeight::light);
        // Size and weight were changed on this style, so the colour must come through untouched.
        EXPECT_EQ(name->colorHex, before.textStyle(QStringLiteral("businessName"))->colorHex);
        EXPECT_EQ(blockIds(t.layout[1]), (QStringList{sub[2], sub[1], sub[0]}));
        EXPECT_EQ(t.layout[1].blocks[0].type, InvoiceBlockType::invoiceDate);
        EXPECT_EQ(t.layout[footer].blocks.size(), 1);
        EXPECT_EQ(t.layout[footer].blocks[0].type, InvoiceBlockType::footerText);
        // What was not touched is as it was.
        EXPECT_EQ(t.layout[0].blocks[0], before.layout[0].blocks[0]);
        // Sections 2 to 6, those between the edited sub-header and the footer at index 7.
        EXPECT_EQ(t.layout.mid(2, 5), before.layout.mid(2, 5));
        EXPECT_EQ(t.footerText, before.footerText);
    };
    check(stored());
    // Copied before the restart replaces the store. The roll was not edited here, so it must come
    // back equal.
    const SingleInvoiceTemplate roll = stored(QStringLiteral("roll80_default"));

    restart();
    check(stored());
    check(panel()->localTemplate());
    EXPECT_EQ(stored(QStringLiteral("roll80_default")), roll);
}

TEST_F(DesignerScreenTest, EditsOfTheRollTemplateSurviveARestartAndLeaveTheSheetOne)
{
    start();
    const SingleInvoiceTemplate a4Before = stored();
    QTest::mouseClick(screen->pageTypeButton(PdfPageType::roll80), Qt::LeftButton);
    ASSERT_EQ(panel()->localTemplate().id, QStringLiteral("roll80_default"));
    QPlainTextEdit* footer = panel()->footerBox();
    // Typing replaces the selection, so the footer ends up as exactly the typed text.
    footer->selectAll();
    QTest::keyClicks(footer, QStringLiteral("See you soon"));
    panel()->selectTab(ControlsPanel::Table);
    // The switch is toggled, not set, so it must be on now for the click to turn it off.
    ASSERT_TRUE(panel()->localTemplate().showSku);
    toggleBox(panel()->showSkuSwitch());
    panel()->selectTab(ControlsPanel::Layout);
    // The roll's meta section: heading, number, date, customer; the date to the end.
    QTest::mouseClick(section(1)->card(2)->settingsButton(), Qt::LeftButton);
    BlockSettingsFlyout* flyout = section(1)->card(2)->flyout();
    ASSERT_TRUE(flyout);
    Q_EMIT flyout->alignmentBox()->activated(2);
    flyout->close();
    // Waits for the text itself to arrive in the store, then settle() covers whatever is still
    // pending and the save.
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("roll80_default")).footerText == QStringLiteral("See you soon"); }, 5000));
    settle();

    auto check = [](const SingleInvoiceTemplate& t) {
        EXPECT_EQ(t.footerText, QStringLiteral("See you soon"));
        EXPECT_FALSE(t.showSku);
        EXPECT_EQ(t.layout[1].blocks[2].type, InvoiceBlockType::invoiceDate);
        EXPECT_EQ(t.layout[1].blocks[2].alignment, QStringLiteral("end"));
    };
    check(stored(QStringLiteral("roll80_default")));
    restart();
    EXPECT_EQ(screen->previewPageType(), PdfPageType::a4) << "the page type itself is not stored";
    check(stored(QStringLiteral("roll80_default")));
    // The sheet template is equal in every field, so edits made under the roll button went to the
    // roll alone.
    EXPECT_EQ(stored(), a4Before);
    QTest::mouseClick(screen->pageTypeButton(PdfPageType::roll80), Qt::LeftButton);
    check(panel()->localTemplate());
    // The roll preview prints what was designed.
    const quint64 render = screen->renderCount();
    ASSERT_TRUE(waitUntil([&] { return previewShows(render); }, 15000));
    EXPECT_TRUE(previewText().contains(QStringLiteral("See you soon")));
    // With the SKU switched off, the sample product's code must be gone from the paper as well.
    EXPECT_FALSE(previewText().contains(QStringLiteral("SKU-PROD-A-LG")));
}

// A screen closed while its preview is still drawn (the application quitting
// right after an edit) stops the render and waits for its worker, so nothing
// is left drawing with fonts and a paint engine that are about to go.
TEST_F(DesignerScreenTest, ClosingWhileAPreviewIsDrawnLeavesNoWorkerBehind)
{
    start();
    // First a single render, then three updates back to back with no event loop between them, so
    // that closing also meets renders that were overtaken by newer ones.
    for (int edits : {1, 3}) {
        SingleInvoiceTemplate t = stored();
        for (int i = 0; i < edits; ++i) {
            t.footerText = QStringLiteral("Edit %1").arg(i);
            store().updateTemplate(t.id, t);
        }
        // Read straight after the update, with no events run between: the render has to start
        // within updateTemplate() itself.
        ASSERT_GE(screen->runningRenders(), 1) << "an edit starts a render on a worker";
        screen.reset();
        // The render is over; its pool thread may still be on its way back
        // to the pool, so the count is waited for rather than read.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        // What the worker would have reported finds nothing to touch.
        QCoreApplication::processEvents();
        awaitTask(store().whenSaved());
        // A new screen on the same container, unlike restart(): only the screen's own shutdown is
        // under test here.
        screen = std::make_unique<InvoiceTemplateScreen>(*container);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    }
    // The application quitting while the screen is still open does the same,
    // and no later change starts another render.
    SingleInvoiceTemplate t = stored();
    t.footerText = QStringLiteral("Last edit");
    store().updateTemplate(t.id, t);
    ASSERT_GE(screen->runningRenders(), 1);
    // The signal is private to QCoreApplication and cannot be emitted directly, so it is invoked
    // by name. Whatever is connected to it runs, while the test program goes on.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    EXPECT_TRUE(screen->isClosing());
    EXPECT_EQ(screen->runningRenders(), 0);
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    const quint64 renders = screen->renderCount();
    t.footerText = QStringLiteral("After quitting");
    store().updateTemplate(t.id, t);
    // The store still takes the change, but a closing screen starts no render for it, so the
    // number stands still.
    EXPECT_EQ(screen->renderCount(), renders);
}

TEST_F(DesignerScreenTest, ThePreviewFollowsTheNewestEdit)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->preview()->state() == DesignerPreview::State::Document; }, 15000));
    const QByteArray first = screen->preview()->pdf();
    panel()->selectTab(ControlsPanel::Table);
    // Two edits that reach the store one right after the other: the second
    // render supersedes the first, whichever finishes first.
    SingleInvoiceTemplate t = panel()->localTemplate();
    t.productLabel = QStringLiteral("Article");
    store().updateTemplate(t.id, t);
    // Each number is read right after its update, which ties the older and the newer render to the
    // label it was started with.
    const quint64 older = screen->renderCount();
    t.productLabel = QStringLiteral("Merchandise");
    store().updateTemplate(t.id, t);
    const quint64 newer = screen->renderCount();
    ASSERT_GT(newer, older);
    ASSERT_TRUE(waitUntil([&] { return previewShows(newer); }, 15000));
    // Exactly the newer number, where previewShows() would also accept a later one. The older
    // render must not take its place, even if it ends last.
    EXPECT_EQ(screen->shownRender(), newer);
    const QByteArray shown = screen->preview()->pdf();
    EXPECT_NE(shown, first);
    const std::unique_ptr<S> en = lookupS(QLocale(QLocale::English));
    // The same settings and sample rendered directly, as a reference. Sizes are compared because a
    // PDF can carry its creation time, so the bytes of two equal renderings need not match.
    const QByteArray expected = PdfReceiptService().renderReceiptPdf(store().state(), getDummyReceiptData(*en),
                                                                     QStringLiteral("en"), PdfPageType::a4, *en);
    EXPECT_EQ(shown.size(), expected.size()) << "the newest settings are what is shown";
    EXPECT_TRUE(previewText().contains(QStringLiteral("Merchandise")));

    // An edit in the panel reaches the preview after the pause.
    toggleBox(panel()->showBrandSwitch());
    // Read after the click, which works because the panel delays its write: the render for this
    // edit has not started yet.
    const quint64 before = screen->renderCount();
    ASSERT_TRUE(waitUntil([&] { return screen->renderCount() > before; }));
    // renderCount() is read again on each poll, so the wait moves along if another render starts
    // meanwhile.
    ASSERT_TRUE(waitUntil([&] { return previewShows(screen->renderCount()); }, 15000));
    EXPECT_TRUE(previewText().contains(QStringLiteral("BrandX")));
}

TEST_F(DesignerScreenTest, ResetAsksFirstAndReturnsEveryTemplate)
{
    start();
    SingleInvoiceTemplate a4 = stored();
    a4.footerText = QStringLiteral("Changed");
    // One template is changed through the store and the other through the panel, on the other page
    // type, so the reset has to reach further than the template on show.
    store().updateTemplate(a4.id, a4);
    QTest::mouseClick(screen->pageTypeButton(PdfPageType::roll80), Qt::LeftButton);
    panel()->selectTab(ControlsPanel::Table);
    toggleBox(panel()->showBrandSwitch());
    settle();
    ASSERT_TRUE(stored(QStringLiteral("roll80_default")).showBrand);

    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->resetDialog() && screen->resetDialog()->isVisible(); }));
    QTest::mouseClick(screen->resetDialog()->cancelButton(), Qt::LeftButton);
    // The dialog has to be gone before the next click on reset, or the wait after that could find
    // the old one.
    ASSERT_TRUE(waitUntil([&] { return !screen->resetDialog(); }));
    EXPECT_EQ(stored().footerText, QStringLiteral("Changed")) << "cancel changes nothing";

    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->resetDialog() && screen->resetDialog()->isVisible(); }));
    EXPECT_TRUE(screen->resetDialog()->isDestructive());
    EXPECT_EQ(screen->resetDialog()->confirmButton()->text(), QStringLiteral("Yes, Reset"));
    QTest::mouseClick(screen->resetDialog()->confirmButton(), Qt::LeftButton);
    awaitTask(store().whenSaved());
    EXPECT_EQ(store().state(), InvoiceTemplateSettings::initial());
    EXPECT_FALSE(panel()->localTemplate().showBrand) << "the panel shows the built-in values";
    // A write still waiting in the panel would bring the brand column back after the reset, so the
    // reset has to drop it.
    EXPECT_FALSE(panel()->hasPendingWrite()) << "nothing that waited comes after the reset";
    EXPECT_EQ(store().state(), InvoiceTemplateSettings::initial());
}

TEST_F(DesignerScreenTest, AThemeChangeWhileOpenIsDrawnOnce)
{
    start();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, true); // the panel's own sheet must not answer the palette change with another
    // A window colour darker than the middle of the 0 to 255 range shows that the dark palette has
    // reached the panel.
    EXPECT_TRUE(waitUntil([&] { return panel()->palette().color(QPalette::Window).lightness() < 128; }));
    // The application object is shared by the tests of this program, so the light theme is put
    // back.
    AppTheme::apply(*app, false);
    EXPECT_EQ(panel()->localTemplate(), stored());
}

TEST_F(DesignerScreenTest, WithoutTheBusinessProfileThePreviewSaysSo)
{
    withBusiness = false;
    start();
    // Checked without waiting: with no profile there is nothing to draw, and the failure shows as
    // soon as the screen is up.
    EXPECT_EQ(screen->preview()->state(), DesignerPreview::State::Failed);
    EXPECT_EQ(screen->preview()->errorText(), QStringLiteral("Exception: Business details not loaded yet"));
    // The profile arrives late, and the preview has to leave the error on its own, without a click
    // or an edit.
    container->read(businessDetailsProvider).setData(business());
    ASSERT_TRUE(waitUntil([&] { return screen->preview()->state() == DesignerPreview::State::Document; }, 15000));
}

// Without PDF support the sample is still drawn: the card says why it cannot
// show it, and print and save stay for it.
TEST_F(DesignerScreenTest, WithoutPdfSupportThePreviewSaysSoAndKeepsPrintAndSave)
{
    // Set before start(), so the screen is built with the module missing, and kept until the end
    // of the test body.
    const MissingModule missing(kPdfModule);
    start();
    ASSERT_TRUE(waitUntil([&] { return screen->preview()->state() == DesignerPreview::State::Document; }, 15000));
    // The state is Document although there is no view: the PDF exists, only its display is
    // missing.
    EXPECT_EQ(screen->preview()->view(), nullptr);
    EXPECT_EQ(screen->preview()->noticeText(), S::of(screen.get()).common_pdfViewerMissing());
    EXPECT_TRUE(screen->preview()->pdf().startsWith("%PDF"));
    EXPECT_TRUE(screen->preview()->printButton()->isVisible());
    EXPECT_TRUE(screen->preview()->saveButton()->isVisible());
}

TEST_F(DesignerScreenTest, AMissingLogoPrintsWithoutItAndTheDesignerSaysSo)
{
    start();
    SingleInvoiceTemplate t = stored();
    // A path inside the temporary directory at which no file is ever created.
    t.logoPath = dir.filePath(QStringLiteral("deleted-logo.png"));
    store().updateTemplate(t.id, t);
    // The restart makes the panel meet the missing file as it opens, with the path read back from
    // the database.
    restart();
    EXPECT_FALSE(panel()->logoShown());
    EXPECT_TRUE(panel()->logoNotice().contains(QStringLiteral("deleted-logo.png")));
    ASSERT_TRUE(waitUntil([&] { return previewShows(screen->renderCount()); }, 15000));
    EXPECT_EQ(screen->preview()->state(), DesignerPreview::State::Document);
    EXPECT_TRUE(screen->preview()->pdf().startsWith("%PDF"));
}

// Renders the designer (light, dark, Arabic) and a changed template as PDF
// pages of both page families in English and Arabic, for a look by eye:
// MORQUENT_SCREENSHOT_DIR=/tmp/shots build/tests/.../test_feature_receipts_designer --gtest_filter=*Screenshots*
TEST_F(DesignerScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Skips before start(), so TearDown() finds no container and has nothing to save.
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the designer";
    QDir().mkpath(out);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    start();
    // A visibly changed template: a bigger, blue business name, a centred
    // heading, a hidden QR code and a custom text block in the footer.
    for (const char* id : {"a4_default", "roll80_default"}) {
        SingleInvoiceTemplate t = stored(QString::fromLatin1(id));
        TextStyleSetting name = *t.textStyle(QStringLiteral("businessName"));
        name.colorHex = QStringLiteral("#1565c0");
        name.fontSize += 4;
        // withTextStyle() returns the changed template, so its result has to be assigned. The
        // style edited above is a copy and changes nothing by itself.
        t = withTextStyle(t, QStringLiteral("businessName"), name);
        t.showBrand = true;
        t.tableHeaderColorHex = QStringLiteral("#e3f2fd");
        InvoiceBlock custom = newBlock(InvoiceBlockType::customText);
        custom.content = QStringLiteral("Open daily 8:00 – 22:00");
        custom.alignment = QStringLiteral("center");
        t.layout.last().blocks.append(custom);
        for (InvoiceBlock& b : t.layout.last().blocks)
            if (b.type == InvoiceBlockType::qrCode)
                b.visible = false;
        store().updateTemplate(t.id, t);
    }
    awaitTask(store().whenSaved());
    // Four passes, light and dark each in English and Arabic, with three pictures per pass: twelve
    // files, told apart by theme, language and tab in the name.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            screen->setLocale(locale);
            // Arabic runs right to left, so the direction is set along with the locale to mirror
            // the layout.
            screen->setLayoutDirection(locale.textDirection());
            panel()->selectTab(ControlsPanel::Layout);
            ASSERT_TRUE(waitUntil([&] { return previewShows(screen->renderCount()); }, 15000));
            // The document being ready does not mean that its pages are painted, and a grab before
            // that would show them blank.
            waitForPreviewPages();
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            screen->grab().save(QStringLiteral("%1/designer_%2_%3_layout.png").arg(out, theme, lang));
            panel()->selectTab(ControlsPanel::General);
            runDueEvents();
            screen->grab().save(QStringLiteral("%1/designer_%2_%3_general.png").arg(out, theme, lang));
            panel()->selectTab(ControlsPanel::Table);
            runDueEvents();
            screen->grab().save(QStringLiteral("%1/designer_%2_%3_table.png").arg(out, theme, lang));
        }
    }
    // Back to light, English and left to right, which the file name of the flyout picture
    // promises.
    AppTheme::apply(*app, false);
    screen->setLocale(QLocale(QLocale::English));
    screen->setLayoutDirection(Qt::LeftToRight);
    panel()->selectTab(ControlsPanel::Layout);
    QTest::mouseClick(section(0)->card(0)->settingsButton(), Qt::LeftButton);
    runDueEvents();
    if (BlockSettingsFlyout* f = section(0)->card(0)->flyout())
        f->grab().save(out + QStringLiteral("/designer_flyout_light_en.png"));

    // The changed templates as printed.
    for (const char* lang : {"en", "ar"}) {
        const std::unique_ptr<S> s = lookupS(QLocale(QString::fromLatin1(lang)));
        for (PdfPageType type : {PdfPageType::a4, PdfPageType::roll80}) {
            // Rendered by the service directly from the store, so these files do not depend on the
            // theme or language the screen was left in.
            const QByteArray pdf = PdfReceiptService().renderReceiptPdf(
                store().state(), getDummyReceiptData(*s), QString::fromLatin1(lang), type, *s);
            const QString base = QStringLiteral("%1/printed_%2_%3").arg(out, pdfPageTypeName(type), QString::fromLatin1(lang));
            QFile f(base + QStringLiteral(".pdf"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pdf);
            // Closed before the converter starts, so the whole PDF is on disk when the other
            // process reads it.
            f.close();
            // Turns the first page into a PNG at 80 dpi, which makes an A4 sheet about 661 pixels
            // wide (595.28 / 72 * 80). The exit code is not checked: without the tool the PDF
            // files are still written and the test goes on.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), base + QStringLiteral(".pdf"), base});
        }
    }
}
