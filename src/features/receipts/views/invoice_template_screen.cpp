/*
 * Shows the controls of one invoice template beside a live PDF of a sample receipt and keeps both
 * in step with the stored templates. An edit goes from the panel to the template notifier, and the
 * notifier's change comes back through onSettingsChanged, which brings the panel up to date and
 * then starts a render on a worker thread. Renders are numbered by generation_, and a finished one
 * reaches the preview card only while its number is still the newest. loaded_ holds everything
 * back until the stored templates are read, and closing_ ends it before the screen or the
 * application goes away.
 */
#include "features/receipts/views/invoice_template_screen.h"

#include "core/logging/logger.h"
#include "core/plugins/pdf_backend.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/print_backend.h"
#include "core/providers/provider_container.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/providers/printing_providers.h"
#include "core/printing/service/pdf_printing.h"
#include "features/receipts/views/controls_panel.h"
#include "features/receipts/views/designer_model.h"
#include "generated/l10n/s.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using invoice_designer::ControlsPanel;

namespace {

constexpr char16_t kDesignGlyph = 0xe8b0;  // receipt
constexpr char16_t kResetGlyph = 0xe5d5;   // refresh
constexpr char16_t kPreviewGlyph = 0xe8f4; // visibility
constexpr char16_t kPageGlyph = 0xe24d;    // description
constexpr char16_t kRollGlyph = 0xe8b0;    // receipt
constexpr char16_t kWarningGlyph = 0xe002;
const QColor kWarningOrange(0xF7, 0x63, 0x0C);

// The position in this array is also the index into pageButtons_, and retranslate sets the two
// labels by that index, so a reordering here has to be repeated there.
const PdfPageType kPageButtons[] = {PdfPageType::a4, PdfPageType::roll80};

// Lightness runs from 0 to 255 and the middle splits the themes: a window colour of #1c1c1c has
// lightness 28 and counts as dark, #ededed has 237 and counts as light.
bool isDarkScreen(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }

} // namespace

// --------------------------------------------------------------------------- preview

DesignerPreview::DesignerPreview(QWidget* parent) : QFrame(parent)
{
    // The style sheet below selects the card by this name. A rule for plain QFrame would also give
    // the labels inside the card the white background and rounded corners, because QLabel is a
    // QFrame too.
    setObjectName(QStringLiteral("designerPreviewCard"));
    // The paper is white in both themes.
    setStyleSheet(QStringLiteral("QFrame#designerPreviewCard { background: #ffffff; border-radius: 8px; }"
                                 "QFrame#designerPreviewCard QLabel { color: #1b1b1b; background: transparent; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 40));
    setGraphicsEffect(shadow);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(4);
    auto* toolbar = new QHBoxLayout;
    busy_ = new QWidget(this);
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->addWidget(new ProgressRing(busy_, 14));
    busyText_ = new QLabel(busy_);
    busyRow->addWidget(busyText_);
    busy_->hide();
    print_ = new QPushButton(this);
    print_->setObjectName(QStringLiteral("previewPrint"));
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("previewSave"));
    toolbar->addWidget(busy_);
    toolbar->addStretch();
    toolbar->addWidget(print_);
    toolbar->addWidget(save_);
    root->addLayout(toolbar);

    pages_ = new QStackedWidget(this);
    auto* waiting = new QWidget(pages_);
    auto* waitingLayout = new QHBoxLayout(waiting);
    waitingLayout->addStretch();
    waitingLayout->addWidget(new ProgressRing(waiting, 16));
    waitingText_ = new QLabel(waiting);
    waitingLayout->addWidget(waitingText_);
    waitingLayout->addStretch();
    errorPage_ = new QWidget(pages_);
    // The layout attaches itself to the page, so no pointer is kept; showFailure reaches it
    // through errorPage_->layout().
    new QVBoxLayout(errorPage_);
    auto* docPage = new QWidget(pages_);
    auto* docLayout = new QVBoxLayout(docPage);
    docLayout->setContentsMargins(0, 0, 0, 0);
    // One of the two branches runs, so of view_ and missingViewer_ exactly one is set for the life
    // of the card. The other methods test these pointers to learn whether pages can be shown.
    if (PdfBackend* pdfSupport = plugins::backend<PdfBackend>(kPdfModule)) {
        view_ = pdfSupport->createView(docPage);
        QWidget* pages = view_->widget();
        pages->setObjectName(QStringLiteral("designerPdfView"));
        view_->setPageSpacing(12);
        view_->setDocumentMargins(QMargins(12, 12, 12, 12));
        if (auto* frame = qobject_cast<QFrame*>(pages))
            frame->setFrameShape(QFrame::NoFrame);
        QPalette paper = pages->palette();
        paper.setColor(QPalette::Dark, QColor(0xF3, 0xF3, 0xF3));
        paper.setColor(QPalette::Window, QColor(0xF3, 0xF3, 0xF3));
        pages->setPalette(paper);
        docLayout->addWidget(pages);
    } else {
        missingViewer_ = new QLabel(docPage);
        missingViewer_->setObjectName(QStringLiteral("designerPdfMissing"));
        missingViewer_->setAlignment(Qt::AlignCenter);
        missingViewer_->setWordWrap(true);
        docLayout->addWidget(missingViewer_);
    }
    emptyText_ = new QLabel(pages_);
    emptyText_->setAlignment(Qt::AlignCenter);
    // The pages are added in the order of the State enum (Waiting 0, Failed 1, Document 2, Empty
    // 3), because setState uses the enum value as the page index. A new state needs its page at
    // the same position.
    pages_->addWidget(waiting);
    pages_->addWidget(errorPage_);
    pages_->addWidget(docPage);
    pages_->addWidget(emptyText_);
    root->addWidget(pages_, 1);

    connect(print_, &QPushButton::clicked, this, [this] {
        // The buttons are shown only in the Document state, which is entered with a non-empty
        // pdf_; the test also covers a click triggered from code at another time.
        if (pdf_.isEmpty())
            return;
        try {
            const std::unique_ptr<QPrinter> printer = plugins::choosePrinter(
                this, QStringLiteral("invoice_template_preview"), [](QDialog& dialog) { fitToScreen(&dialog); });
            // No printer comes back when there is nothing to print on, for example after the
            // dialog was cancelled; that is no error and shows no message.
            if (!printer)
                return;
            printPdfOnPrinter(*printer, pdf_, QStringLiteral("invoice_template_preview"));
        } catch (const std::exception& e) {
            // The exception is handled here because it must not leave a slot and travel through
            // Qt's event loop.
            logger().error(QStringLiteral("[InvoiceTemplate] Printing the preview failed: "), e);
            const S& s = S::of(this);
            AppUtils::showInfoBar(this, s.sellDetails_error_print(QString::fromUtf8(e.what())), InfoBarSeverity::error,
                                  s.common_error());
        }
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (pdf_.isEmpty())
            return;
        QString path = QFileDialog::getSaveFileName(
            this, S::of(this).common_save(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/invoice_preview.pdf"),
            QStringLiteral("PDF (*.pdf)"));
        // A cancelled file dialog returns an empty path.
        if (path.isEmpty())
            return;
        QFile f(path);
        // A write that stores fewer bytes than the document has counts as a failure, just like a
        // file that cannot be opened.
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf_) != pdf_.size())
            logger().error(QStringLiteral("[InvoiceTemplate] Could not save the preview to ") + path);
    });
    // This has to come after all the widgets are built: setState uses pages_, print_, save_ and
    // busy_ without testing them, and retranslate writes to every label.
    setState(State::Waiting);
    retranslate();
}

DesignerPreview::~DesignerPreview() = default;

QString DesignerPreview::noticeText() const
{
    // The text is empty in every state but Document, and also in Document when a viewer exists.
    return state_ == State::Document && missingViewer_ ? missingViewer_->text() : QString();
}

void DesignerPreview::setState(State state)
{
    state_ = state;
    pages_->setCurrentIndex(int(state));
    const bool document = state == State::Document;
    print_->setVisible(document);
    save_->setVisible(document);
    // The small ring belongs to a document that stays on screen, so a failure or an empty result
    // takes it away. showDocument hides it itself before it changes the state.
    if (state != State::Waiting && state != State::Document)
        busy_->hide();
}

void DesignerPreview::showRendering()
{
    // With a document on screen only the small ring appears and the state stays Document, so the
    // pages, print and save remain usable during the render. From Failed or Empty the card goes
    // back to the full waiting page.
    if (state_ == State::Document)
        busy_->show();
    else
        setState(State::Waiting);
}

// True as well before the first render has been started, since the card begins in Waiting.
bool DesignerPreview::isRendering() const { return state_ == State::Waiting || busy_->isVisible(); }

void DesignerPreview::showFailure(const QString& message)
{
    // Only one error widget exists at a time: the previous one is deleted, which also takes it out
    // of the layout, before the new one is added. Deleting the initial null pointer does nothing.
    // pdf_ keeps the last document, while print and save are hidden by the state.
    delete error_;
    error_ = new ErrorDisplayWidget(message, {}, std::nullopt, errorPage_);
    errorPage_->layout()->addWidget(error_);
    setState(State::Failed);
}

QString DesignerPreview::errorText() const { return state_ == State::Failed && error_ ? error_->messageText() : QString(); }

void DesignerPreview::showDocument(const QByteArray& pdf, PdfPageType pageType)
{
    busy_->hide();
    // An empty result also clears pdf_, so pdf() does not go on returning a document that is no
    // longer shown.
    if (pdf.isEmpty()) {
        pdf_.clear();
        setState(State::Empty);
        return;
    }
    if (view_) {
        // The page is read before the new document is loaded, so that an edit made while looking
        // at page 3 redraws the preview and returns to page 3 instead of the start. Page 0 needs
        // no jump.
        const int page = view_->currentPage();
        // The new document replaces the old one only once it is read.
        if (!view_->showDocument(pdf)) {
            pdf_.clear();
            setState(State::Empty);
            return;
        }
        // The zoom is set before the jump to the page. A roll gets a fixed factor of 1.6, and the
        // other page types follow the width of the view.
        if (pageType == PdfPageType::roll80)
            view_->setZoomFactor(1.6);
        else
            view_->setFitToWidth();
        if (page > 0)
            view_->jumpToPage(page);
    }
    // Reached without a viewer too: the document is kept, so print and save work while the notice
    // stands in place of the pages.
    pdf_ = pdf;
    setState(State::Document);
}

void DesignerPreview::retranslate()
{
    const S& s = S::of(this);
    waitingText_->setText(s.invoiceTemplate_generatingPreview());
    busyText_->setText(s.invoiceTemplate_generatingPreview());
    emptyText_->setText(s.invoiceTemplate_couldNotGeneratePreview());
    print_->setText(s.common_print());
    save_->setText(s.common_save());
    if (missingViewer_)
        missingViewer_->setText(s.common_pdfViewerMissing());
}

// --------------------------------------------------------------------------- screen

InvoiceTemplateScreen::InvoiceTemplateScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("invoiceTemplateScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("designerHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 14);
    headerRow->setSpacing(12);
    titleIcon_ = new QLabel(header);
    title_ = new QLabel(header);
    title_->setObjectName(QStringLiteral("designerTitle"));
    QFont tf = title_->font();
    tf.setWeight(QFont::DemiBold);
    tf = scaledFont(tf, 1.35);
    title_->setFont(tf);
    reset_ = new QPushButton(header);
    reset_->setObjectName(QStringLiteral("designerReset"));
    reset_->setProperty("subtle", true);
    headerRow->addWidget(titleIcon_);
    headerRow->addWidget(title_, 1);
    headerRow->addWidget(reset_);
    root->addWidget(header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    panelHost_ = new QFrame(this);
    panelHost_->setObjectName(QStringLiteral("designerPanelHost"));
    panelHost_->setFixedWidth(450);
    auto* hostLayout = new QVBoxLayout(panelHost_);
    // The right margin of 1 leaves room for the one-pixel border that applyLook draws on that side
    // of the panel host.
    hostLayout->setContentsMargins(0, 0, 1, 0);
    loading_ = new QWidget(panelHost_);
    auto* loading = new QHBoxLayout(loading_);
    loading->addStretch();
    loading->addWidget(new ProgressRing(loading_, 20));
    loading->addStretch();
    hostLayout->addWidget(loading_);
    body->addWidget(panelHost_);

    auto* previewArea = new QFrame(this);
    previewArea->setObjectName(QStringLiteral("designerPreviewArea"));
    auto* previewLayout = new QVBoxLayout(previewArea);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    auto* selector = new QFrame(previewArea);
    selector->setObjectName(QStringLiteral("designerSelector"));
    auto* selectorRow = new QHBoxLayout(selector);
    selectorRow->setContentsMargins(20, 10, 20, 10);
    selectorRow->setSpacing(12);
    auto* eye = new QLabel(selector);
    eye->setPixmap(WidgetIcons::glyph(kPreviewGlyph).pixmap(18, 18));
    previewTypeLabel_ = new QLabel(selector);
    selectorRow->addWidget(eye);
    selectorRow->addWidget(previewTypeLabel_);
    selectorRow->addSpacing(4);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(selector);
        b->setObjectName(QStringLiteral("pageType_%1").arg(pdfPageTypeName(kPageButtons[i])));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(36);
        selectorRow->addWidget(b, 1);
        // The type is copied for the lambda, which runs long after the loop variable is gone.
        const PdfPageType type = kPageButtons[i];
        connect(b, &QPushButton::clicked, this, [this, type] { setPreviewPageType(type); });
        pageButtons_[i] = b;
    }
    previewLayout->addWidget(selector);
    auto* cardHolder = new QVBoxLayout;
    cardHolder->setContentsMargins(20, 20, 20, 20);
    preview_ = new DesignerPreview(previewArea);
    cardHolder->addWidget(preview_);
    previewLayout->addLayout(cardHolder, 1);
    body->addWidget(previewArea, 1);
    root->addLayout(body, 1);

    connect(reset_, &QPushButton::clicked, this, &InvoiceTemplateScreen::showResetConfirmation);
    // The application may quit with this screen still open and not yet
    // destroyed: the fonts and the paint engine go with the application, so
    // no render may still be drawing by then.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // Set before the wait, so that nothing arriving afterwards, be it a changed setting or a
        // finished render, can start another one or touch the preview.
        closing_ = true;
        stopRenders(true);
    });

    // Both calls need the header, the page buttons and the preview card, so they follow the whole
    // construction. They come before the listeners, whose callbacks may already work on these
    // widgets.
    retranslate();
    applyLook();
    // A change reported while the templates are still being read has no effect, because
    // onSettingsChanged returns as long as loaded_ is false.
    container_.listen(invoiceTemplateProvider, this,
                      std::function<void(InvoiceTemplateNotifier&)>([this](InvoiceTemplateNotifier&) { onSettingsChanged(); }));
    // Once the business profile arrives the preview can be drawn.
    container_.listen(businessDetailsProvider, this, std::function<void(BusinessDetailsNotifier&)>([this](BusinessDetailsNotifier& n) {
                          // Only a preview in the Failed state is drawn again here. A profile
                          // change that arrives while a document is on screen starts no render.
                          if (n.current() && preview_->state() == DesignerPreview::State::Failed)
                              generatePreview();
                      }));

    // The panel edits the stored templates: it waits until they are read, or
    // its first edit would write the built-in ones over them.
    InvoiceTemplateNotifier& notifier = container_.read(invoiceTemplateProvider);
    if (notifier.isLoaded()) {
        loaded_ = true;
        onSettingsChanged();
    } else {
        QPointer<InvoiceTemplateScreen> self(this);
        // The coroutine takes what it needs as parameters and captures nothing: parameters are
        // kept in the coroutine's frame, while captures live in the lambda object, which is gone
        // when the wait ends.
        calls_.start([](QPointer<InvoiceTemplateScreen> self, InvoiceTemplateNotifier* n) -> QCoro::Task<void> {
            co_await n->whenLoaded();
            // The screen may have been destroyed during the wait, so the guarded pointer is tested
            // before any member is used.
            if (!self)
                co_return;
            self->loaded_ = true;
            self->onSettingsChanged();
        }(self, &notifier));
    }
}

InvoiceTemplateScreen::~InvoiceTemplateScreen()
{
    // The panel hands on what still waits while this screen is whole; the
    // store's answer to that write must not start another render.
    closing_ = true;
    // panel_ is already null while the panel's destructor runs, so a call that comes back in the
    // meantime finds no half-destroyed panel.
    delete std::exchange(panel_, nullptr);
    // A render still drawing on its worker would outlive the screen, and at
    // the application's exit the fonts and the paint engine it uses: stop it
    // and wait until the worker has let go.
    stopRenders(true);
}

QPushButton* InvoiceTemplateScreen::pageTypeButton(PdfPageType type) const
{
    for (int i = 0; i < 2; ++i)
        if (kPageButtons[i] == type)
            return pageButtons_[i];
    // Null for a page type that has no button in the selector.
    return nullptr;
}

void InvoiceTemplateScreen::setPreviewPageType(PdfPageType type)
{
    // Stored first, because applyLook marks the button of pageType_ and onSettingsChanged picks
    // the template and the paper by it. Before the templates are read only the buttons change, and
    // the first panel then uses the type chosen here.
    pageType_ = type;
    applyLook();
    onSettingsChanged();
    // The same page type again still draws anew.
}

void InvoiceTemplateScreen::onSettingsChanged()
{
    if (!loaded_ || closing_)
        return;
    // The panel goes first: replacing it can write a waiting edit to the store, and the render
    // started afterwards then reads the settings with that edit in them.
    showPanel();
    generatePreview();
}

void InvoiceTemplateScreen::showPanel()
{
    const InvoiceTemplateSettings& settings = container_.read(invoiceTemplateProvider).state();
    const SingleInvoiceTemplate* edited = settings.templateFor(pageType_);
    if (!edited) {
        logger().warning(QStringLiteral("[InvoiceTemplate] No template is active for ") + pdfPageTypeName(pageType_));
        // Without a template there is nothing to edit, so the panel goes and the id is cleared.
        // The next template found gets a new panel. The caller still starts a render.
        delete std::exchange(panel_, nullptr);
        templateId_.clear();
        return;
    }
    // The same template keeps its panel and only receives the new values, which is the usual path
    // after each edit. A new panel is built only when the id differs, as after a switch from A4 to
    // the roll.
    if (panel_ && edited->id == templateId_) {
        panel_->setTemplate(*edited);
        return;
    }
    templateId_ = edited->id;
    // The callback holds its own copy of the id, since templateId_ moves on to the next template
    // while the old panel may still have an edit to hand over; that edit must reach the old
    // template.
    const QString id = templateId_;
    // Captured in place of the screen, so the write does not depend on the screen's own members.
    ProviderContainer* container = &container_;
    auto* next = new ControlsPanel(
        *edited,
        [container, id](const SingleInvoiceTemplate& t) { container->read(invoiceTemplateProvider).updateTemplate(id, t); },
        panelHost_);
    // The loading row is removed with the first panel; on later calls the pointer is null and
    // nothing happens.
    delete std::exchange(loading_, nullptr);
    // panel_ and templateId_ already describe the new panel when the old one is deleted below. A
    // nested call caused by that deletion therefore takes the short path through setTemplate and
    // builds no second panel.
    ControlsPanel* old = std::exchange(panel_, next);
    if (old)
        panelHost_->layout()->removeWidget(old);
    panelHost_->layout()->addWidget(panel_);
    panel_->show();
    // The old panel hands on what waited for its own template; that write
    // comes back here and is drawn with the new panel in place.
    delete old;
}

void InvoiceTemplateScreen::generatePreview()
{
    if (closing_)
        return;
    // The number is raised before the profile is checked, so a failure shown here also outdates
    // what is still running: if render 4 is drawing and this call becomes 5, the result of 4 is
    // dropped when it arrives.
    const quint64 generation = ++generation_;
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    if (!business) {
        shownGeneration_ = generation;
        preview_->showFailure(S::of(this).invoiceTemplate_businessDetailsNotLoaded());
        return;
    }
    preview_->showRendering();
    const S& s = S::of(this);
    // A copy, not a reference, because the worker draws from it while the user may go on editing
    // the stored settings.
    InvoiceTemplateSettings settings = container_.read(invoiceTemplateProvider).state();
    ReceiptData data = invoice_designer::getDummyReceiptData(s);
    QString language = s.localeName();
    const PdfPageType type = pageType_;
    // Drawn on a worker thread; an edit made meanwhile starts a newer render
    // and stops the older one, and only the newest one's result is shown.
    stopRenders(false);
    // Each render has its own flag, created after the older ones were told to stop, so stopping
    // those cannot stop this one.
    auto stop = std::make_shared<std::atomic_bool>(false);
    QFuture<ReceiptRenderResult> future =
        PdfReceiptService().startReceiptRender(std::move(settings), std::move(data), language, type, s, stop);
    // The screen is the watcher's parent, so a watcher that has not announced its result is
    // deleted with the screen.
    auto* watcher = new QFutureWatcher<ReceiptRenderResult>(this);
    renders_.append({watcher, stop});
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, type] {
        // The entry is removed before the result is judged, so a dropped render also leaves the
        // list and runningRenders counts correctly.
        renders_.removeIf([watcher](const Render& r) { return r.watcher == watcher; });
        // Deleted later rather than at once, because this code runs inside the watcher's own
        // signal.
        watcher->deleteLater();
        const ReceiptRenderResult result = watcher->result();
        // The number decides which result is shown, even if an older render ignores its stop flag
        // and finishes after the newer one.
        if (closing_ || generation != generation_ || result.stopped)
            return;
        shownGeneration_ = generation;
        if (!result.failure.isEmpty())
            preview_->showFailure(result.failure);
        else
            preview_->showDocument(result.pdf, type);
    });
    // The future is set after the signal is connected, so that a render that finishes very quickly
    // is not missed.
    watcher->setFuture(future);
}

void InvoiceTemplateScreen::stopRenders(bool wait)
{
    // Without `wait` the entries stay in the list until their finished handler removes them, so
    // several renders can be listed at once after quick edits. With `wait` the calling thread
    // blocks until the workers are done.
    for (const Render& r : std::as_const(renders_)) {
        r.stop->store(true);
        if (wait)
            r.watcher->waitForFinished();
    }
    // Their results, still to be announced, are dropped on arrival.
    if (wait)
        renders_.clear();
}

void InvoiceTemplateScreen::showResetConfirmation()
{
    // The dialog deletes itself on closing, which sets the guarded pointer to null. A second click
    // while it is open does nothing, and a click after it is gone opens a new one.
    if (resetDialog_)
        return;
    const S& s = S::of(this);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel(content);
    icon->setPixmap(WidgetIcons::glyph(kWarningGlyph, kWarningOrange).pixmap(24, 24));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(s.invoiceTemplate_resetConfirmContent(), content);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(text, 1);
    resetDialog_ = new ConfirmDialog(s.invoiceTemplate_resetConfirmTitle(), content, s.invoiceTemplate_resetButton(),
                                     s.common_cancel(), window());
    resetDialog_->setObjectName(QStringLiteral("designerResetDialog"));
    resetDialog_->setDestructive(true);
    resetDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(resetDialog_, &QDialog::accepted, this, [this] {
        InvoiceTemplateNotifier& notifier = container_.read(invoiceTemplateProvider);
        const InvoiceTemplateSettings builtIn = InvoiceTemplateSettings::initial();
        // Compared before the reset, since afterwards the state would equal the built-in settings
        // in every case.
        const bool unchanged = notifier.state() == builtIn;
        // The panel is given only the built-in template of the page type on screen, while the
        // store resets the settings as a whole. With no panel or no such template, only the store
        // is reset.
        if (panel_)
            if (const SingleInvoiceTemplate* t = builtIn.templateFor(pageType_))
                panel_->resetTo(*t);
        notifier.resetToDefaults();
        // Drawn anew even when the stored value already was the built-in one.
        if (unchanged)
            onSettingsChanged();
    });
    // Returns at once; the reset itself happens in the accepted handler above, and cancelling
    // changes nothing.
    resetDialog_->open();
}

void InvoiceTemplateScreen::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.invoiceTemplate_title());
    reset_->setText(s.invoiceTemplate_resetToDefault());
    previewTypeLabel_->setText(s.invoiceTemplate_previewType());
    // Index 0 is the A4 button and index 1 the roll, in the order of kPageButtons.
    pageButtons_[0]->setText(s.invoiceTemplate_pageTypeA4A5());
    pageButtons_[1]->setText(s.invoiceTemplate_pageTypeRoll80());
    preview_->retranslate();
}

void InvoiceTemplateScreen::applyLook()
{
    // Setting the sheet sends a palette change of its own back here.
    if (styling_)
        return;
    // The flag returns to its old value on every way out of the function, so a later palette
    // change is handled again.
    const QScopedValueRollback<bool> styling(styling_, true);
    const bool dark = isDarkScreen(this);
    const QColor accent = palette().color(QPalette::Highlight);
    const QString card = dark ? QStringLiteral("#2b2b2b") : QStringLiteral("#fbfbfb");
    const QString page = dark ? QStringLiteral("#1c1c1c") : QStringLiteral("#ededed");
    const QString border = dark ? QStringLiteral("rgba(128,128,128,0.35)") : QStringLiteral("rgba(0,0,0,0.10)");
    QColor tint = accent;
    // A tenth of full opacity. HexArgb writes the alpha first, so an accent of #0078d4 becomes
    // #190078d4 in the sheet.
    tint.setAlphaF(0.10);
    const QString sheet = (QStringLiteral("QFrame#designerHeader { background: %1; border-bottom: 1px solid %3; }"
                                 "QFrame#designerPanelHost { background: %1; border-right: 1px solid %3; }"
                                 "QFrame#designerSelector { background: %1; border-bottom: 1px solid %3; }"
                                 "QFrame#designerPreviewArea { background: %2; }"
                                 "QPushButton[pageSelected=\"true\"] { color: %4; font-weight: bold; border: 2px solid %4;"
                                 " background: %5; border-radius: 6px; }"
                                 "QPushButton[pageSelected=\"false\"] { border: 1px solid %3; border-radius: 6px; }")
                      .arg(card, page, border, accent.name(), tint.name(QColor::HexArgb)));
    // A new sheet announces a palette change of its own: set it only when it differs.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    titleIcon_->setPixmap(WidgetIcons::glyph(kDesignGlyph, accent).pixmap(24, 24));
    reset_->setIcon(WidgetIcons::glyph(kResetGlyph));
    for (int i = 0; i < 2; ++i) {
        const bool selected = kPageButtons[i] == pageType_;
        // The sheet's pageSelected rules read this property, so it has to be set before the button
        // is polished again below.
        pageButtons_[i]->setProperty("pageSelected", selected);
        pageButtons_[i]->setIcon(WidgetIcons::glyph(kPageButtons[i] == PdfPageType::roll80 ? kRollGlyph : kPageGlyph,
                                                    selected ? accent : palette().color(QPalette::ButtonText)));
        // Qt does not match a style sheet anew when a dynamic property changes; without unpolish
        // and polish the old button would keep its selected frame after a switch.
        pageButtons_[i]->style()->unpolish(pageButtons_[i]);
        pageButtons_[i]->style()->polish(pageButtons_[i]);
    }
}

void InvoiceTemplateScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) {
        // Runs even before the templates are read, so the labels are right at once; the first
        // render then picks up the new language by itself.
        retranslate();
        // The sample receipt is drawn in the screen's language.
        if (loaded_)
            generatePreview();
    }
    // A theme or accent change arrives here, and the colours and tinted icons have to be built
    // again because they were made from the old palette.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}

#include "moc_invoice_template_screen.cpp"
