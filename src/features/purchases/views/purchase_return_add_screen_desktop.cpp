/*
 * Lets the user send goods of one stored purchase back to its supplier. Two provider reads feed
 * the page, the purchase with its returnable lines and the purchase's details; onState() shows a
 * message page until both have arrived and then hands them to take(), which fills lines_ and
 * builds a card per returnable line. A typed quantity passes through setReturnQuantity() into
 * lines_, from which the totals and the request are made. submit() sends that request through the
 * repository and closes the page on success, or leaves it open with a message.
 */
#include "features/purchases/views/purchase_return_add_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/widgets/font_scale.h"
#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/purchases/views/purchase_glyphs.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/providers/purchase_return_providers.h"
#include "features/purchases/repositories/purchase_return_repository.h"
#include "generated/l10n/s.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

PurchaseReturnAddScreenDesktop::PurchaseReturnAddScreenDesktop(ProviderContainer& container, qint64 purchaseId, QWidget* parent)
    : QWidget(parent), container_(container), purchaseId_(purchaseId)
{
    setObjectName(QStringLiteral("purchaseReturnAddScreen"));
    // The page's own reference for a return typed without one: the server
    // keeps it, and a return whose answer was lost is found by it.
    ownReference_ = QStringLiteral("PR%1-%2")
                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")))
                        .arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'))
                        .toUpper();
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout();
    auto* back = new QPushButton(this);
    back->setIcon(WidgetIcons::glyph(purchase_glyphs::kBack));
    back->setFixedWidth(36);
    header->addWidget(back);
    auto* title = new QLabel(s.purchaseReturns_form_addTitle(), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.3);
    title->setFont(tf);
    header->addWidget(title, 1);
    column->addLayout(header);
    // Page 0 of the stack is the message page with ring, text and retry button, and the form comes
    // second; onState() goes back to the message page by that index, so the order of the addWidget
    // calls matters.
    stack_ = new QStackedWidget(this);
    auto* messagePage = new QWidget(stack_);
    auto* mc = new QVBoxLayout(messagePage);
    message_ = new QLabel(messagePage);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    retry_ = new QPushButton(s.purchaseScreens_retry(), messagePage);
    ring_ = new ProgressRing(messagePage, 32);
    mc->addStretch();
    mc->addWidget(ring_, 0, Qt::AlignCenter);
    mc->addWidget(message_);
    mc->addWidget(retry_, 0, Qt::AlignCenter);
    mc->addStretch();
    stack_->addWidget(messagePage);
    // Must run before the form is added to the stack and before the listeners below are
    // registered, because it creates form_ and the widgets that take() fills.
    buildForm();
    stack_->addWidget(form_);
    column->addWidget(stack_, 1);
    connect(back, &QPushButton::clicked, this, [this] { finish(false); });
    // The read of the returnable lines is always repeated, but the details are reloaded only when
    // they failed, so details that have already arrived are not fetched again.
    connect(retry_, &QPushButton::clicked, this, [this] {
        calls_.start(container_.read(originalPurchaseForReturnProvider(purchaseId_)).reload());
        if (container_.read(purchaseDetailsProvider(purchaseId_)).state().hasError())
            calls_.start(container_.read(purchaseDetailsProvider(purchaseId_)).reload());
    });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    // Both listeners lead to onState(), which looks at the two reads together; it therefore does
    // not matter which of them answers first.
    container_.listen<OriginalPurchaseForReturnNotifier>(originalPurchaseForReturnProvider(purchaseId_), this,
                                                         [this](OriginalPurchaseForReturnNotifier&) { onState(); }, true);
    // The purchase's own totals: what its order discount and tax made of a unit's price.
    container_.listen<PurchaseDetailsNotifier>(purchaseDetailsProvider(purchaseId_), this,
                                               [this](PurchaseDetailsNotifier&) { onState(); }, true);
}

void PurchaseReturnAddScreenDesktop::buildForm()
{
    const S& s = S::of(this);
    form_ = new QWidget(stack_);
    auto* column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setSpacing(24);
    // Items.
    auto* itemsScroll = new QScrollArea(form_);
    itemsScroll->setWidgetResizable(true);
    itemsScroll->setFrameShape(QFrame::NoFrame);
    auto* itemsWidget = new QWidget(itemsScroll);
    // take() counts on the order in this layout: heading at 0, rule at 1, the empty message at 2,
    // then the cards from 3 on, with the stretch last to push them upwards. A widget added above
    // the cards means changing the start index there.
    items_ = new QVBoxLayout(itemsWidget);
    auto* heading = new QLabel(s.purchaseReturns_form_returnItemsSection(), itemsWidget);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    items_->addWidget(heading);
    auto* line = new QFrame(itemsWidget);
    line->setFrameShape(QFrame::HLine);
    items_->addWidget(line);
    noItems_ = new QLabel(s.purchaseReturns_form_error_noItems(), itemsWidget);
    noItems_->setAlignment(Qt::AlignCenter);
    items_->addWidget(noItems_);
    items_->addStretch();
    itemsScroll->setWidget(itemsWidget);
    row->addWidget(itemsScroll, 7);
    // Information and summary.
    auto* side = new QScrollArea(form_);
    side->setWidgetResizable(true);
    side->setFrameShape(QFrame::NoFrame);
    auto* sideWidget = new QWidget(side);
    auto* sc = new QVBoxLayout(sideWidget);
    auto* info = new QFrame(sideWidget);
    info->setProperty("card", true);
    info->setFrameShape(QFrame::StyledPanel);
    auto* ic = new QVBoxLayout(info);
    auto* infoTitle = new QLabel(s.purchaseReturns_form_returnDetails(), info);
    infoTitle->setFont(bold);
    ic->addWidget(infoTitle);
    ic->addWidget(new QLabel(s.purchaseReturns_form_originalPurchaseLabel(), info));
    original_ = new QLabel(info);
    original_->setWordWrap(true);
    ic->addWidget(original_);
    ic->addWidget(new QLabel(s.purchaseReturns_form_returnDateLabel(), info));
    date_ = new QDateEdit(QDate::currentDate(), info);
    date_->setObjectName(QStringLiteral("returnDate"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ic->addWidget(date_);
    ic->addWidget(new QLabel(s.purchaseReturns_form_refNoLabel(), info));
    ref_ = new QLineEdit(info);
    ref_->setObjectName(QStringLiteral("returnRef"));
    ref_->setPlaceholderText(s.purchaseReturns_form_refNoPlaceholder());
    ic->addWidget(ref_);
    sc->addWidget(info);
    auto* summary = new QFrame(sideWidget);
    summary->setProperty("card", true);
    summary->setFrameShape(QFrame::StyledPanel);
    auto* sm = new QVBoxLayout(summary);
    auto* st = new QLabel(s.purchaseReturns_form_summaryTitle(), summary);
    st->setFont(bold);
    sm->addWidget(st);
    // Creates the row and stores its value label in the member passed by reference, so the three
    // calls below must have run before updateTotals() writes to subtotal_, tax_ and total_.
    auto amountRow = [&](const QString& label, QLabel*& value, bool big) {
        auto* r = new QHBoxLayout();
        auto* l = new QLabel(label, summary);
        value = new QLabel(summary);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (big) {
            QFont f = bold;
            f = scaledFont(f, 1.2);
            l->setFont(f);
            value->setFont(f);
            value->setStyleSheet(QStringLiteral("color: #2563EB;"));
        }
        r->addWidget(l, 1);
        r->addWidget(value);
        sm->addLayout(r);
    };
    amountRow(s.purchaseReturns_form_subtotal(), subtotal_, false);
    amountRow(s.purchaseReturns_form_taxLabel(), tax_, false);
    amountRow(s.purchaseReturns_form_finalTotal(), total_, true);
    sc->addWidget(summary);
    sc->addStretch();
    side->setWidget(sideWidget);
    row->addWidget(side, 3);
    column->addLayout(row, 1);
    notice_ = new QLabel(form_);
    notice_->setObjectName(QStringLiteral("returnNotice"));
    notice_->setWordWrap(true);
    notice_->setProperty("warning", true);
    notice_->hide();
    column->addWidget(notice_);
    submit_ = new QPushButton(s.leaveForm_submitButton(), form_);
    submit_->setObjectName(QStringLiteral("returnSubmit"));
    submit_->setProperty("accent", true);
    column->addWidget(submit_, 0, Qt::AlignRight);
    // submit() is a coroutine, so the click only starts it; the task is held by calls_ while the
    // request is under way.
    connect(submit_, &QPushButton::clicked, this, [this] { calls_.start(submit()); });
}

QString PurchaseReturnAddScreenDesktop::money(double amount) const
{
    // The business's currency in the user's language (not a fixed "$ " in en_US).
    return MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale()).format(amount);
}

// Runs for a change in either read and decides afresh from both states: the form when both have a
// value, an error with the retry button when one failed, otherwise the loading ring.
void PurchaseReturnAddScreenDesktop::onState()
{
    const S& s = S::of(this);
    const AsyncValue<PurchaseReturn>& state = container_.read(originalPurchaseForReturnProvider(purchaseId_)).state();
    const AsyncValue<PurchaseDetails>& details = container_.read(purchaseDetailsProvider(purchaseId_)).state();
    // A value that is being reloaded does not count as arrived, so the form is never filled from
    // one fresh and one outdated read.
    if (state.hasValue() && !state.isLoading() && details.hasValue() && !details.isLoading()) {
        // take() sets the return quantities back to 0 and rebuilds the cards, so another
        // notification for the same purchase must not run it while the user is typing.
        if (!taken_ || taken_->id != state.value().id)
            take(state.value(), details.value().data);
        stack_->setCurrentWidget(form_);
        return;
    }
    if (state.hasError() || (details.hasError() && !details.isLoading())) {
        message_->setText(s.purchaseReturns_errorLoadingOriginal(QStringLiteral("Exception: ")
                                                                 + (state.hasError() ? state.error() : details.error())));
        retry_->show();
        ring_->hide();
    } else {
        message_->setText(s.purchaseReturns_loadingOriginal());
        retry_->hide();
        ring_->show();
    }
    // Once a purchase has been taken the page in view stays: a later reload or failure changes the
    // message page's texts out of sight and does not pull the form away.
    if (!taken_)
        stack_->setCurrentIndex(0);
}

// The text typed by the user wins, and one of spaces alone counts as empty. ownReference_ is made
// once in the constructor, so a second press of the submit button sends the same reference as the
// first, which is what allows an earlier attempt to be recognised.
QString PurchaseReturnAddScreenDesktop::reference() const
{
    const QString typed = ref_->text().trimmed();
    return typed.isEmpty() ? ownReference_ : typed;
}

// An empty text hides the notice, so the same call both sets and clears it.
void PurchaseReturnAddScreenDesktop::showNotice(const QString& text)
{
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

// Deals with earlier returns of this purchase whose answer never came. The pending references are
// shown first, then the repository tries to settle them, and a second read tells which remain. If
// "A, B" were pending and only B is left, the notice shrinks to B; with none left it disappears.
QCoro::Task<void> PurchaseReturnAddScreenDesktop::checkUnconfirmed()
{
    // The page may be closed during any of the awaits below. What is needed later is therefore
    // copied into locals here, and self is tested after each await before a member is touched.
    QPointer<PurchaseReturnAddScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    const qint64 purchaseId = purchaseId_;
    PurchaseReturnRepository& repository = container->read(purchaseReturnRepositoryProvider);
    const QStringList pending = co_await repository.unconfirmedReferences(purchaseId);
    if (pending.isEmpty() || !self)
        co_return;
    showNotice(S::of(this).purchaseReturns_form_mayHaveBeenMade(pending.join(QStringLiteral(", "))));
    const QList<PurchaseReturnOutcome> found = co_await repository.resolveUnconfirmed(purchaseId);
    if (!self)
        co_return;
    const QStringList still = co_await repository.unconfirmedReferences(purchaseId);
    if (!self)
        co_return;
    showNotice(still.isEmpty() ? QString() : S::of(this).purchaseReturns_form_mayHaveBeenMade(still.join(QStringLiteral(", "))));
    for (const PurchaseReturnOutcome& o : found)
        AppUtils::showInfoBar(this, S::of(this).purchaseReturns_form_foundBooked(o.refNo), InfoBarSeverity::success);
    // What is left to return has changed.
    if (!found.isEmpty())
        calls_.start(container->read(originalPurchaseForReturnProvider(purchaseId)).reload());
}

// Turns the two loaded reads into the page's working state: lines_ with quantities at 0 and prices
// by the order's terms, then the header texts, then the cards. lines_ must be complete before the
// cards are built, since they are made from it.
void PurchaseReturnAddScreenDesktop::take(const PurchaseReturn& purchase, const PurchaseData& details)
{
    const S& s = S::of(this);
    const bool first = !taken_;
    taken_ = purchase;
    taxId_ = purchase.taxId;
    // The reference from the returnable purchase is preferred, and the one from the details fills
    // in when it is missing.
    purchaseRefNo_ = purchase.refNo ? purchase.refNo : details.refNo;
    QList<PurchaseReturnLine> copies;
    // The page edits its own copies, so typed quantities stay out of the purchase it was given. A
    // missing list is treated as an empty one and leads to the message that there is nothing to
    // return.
    for (const PurchaseReturnLine& l : purchase.originalPurchaseLinesForReturn.value_or(QList<PurchaseReturnLine>{})) {
        PurchaseReturnLine copy = PurchaseReturnLine::fromJson(l.toJson());
        copy.returnQuantity = 0.0;
        copies.append(copy);
    }
    // A unit goes back at what was paid for it, not at its list price.
    lines_ = withOrderTerms(copies, purchaseOrderTerms(details));
    // Asked once per page, on the first purchase taken; a later take() does not repeat the check.
    if (first)
        calls_.start(checkUnconfirmed());
    // Reference and date each in their own order, also between Arabic texts.
    original_->setText(bidi::embed(purchase.refNo.value_or(S::of(nullptr).common_notApplicable()), this) + QStringLiteral("  -  ")
                       + bidi::embed(l10n::interfaceLocale(locale()).toString(purchase.transactionDate.toLocalTime().date(), QStringLiteral("dd/MM/yyyy")), this));
    // Each box is a child of its card, so removing the parent removes the whole card. The deletion
    // is deferred to the event loop, and boxes_ is cleared straight away so that no id leads to an
    // old box.
    for (QDoubleSpinBox* b : std::as_const(boxes_))
        b->parentWidget()->deleteLater();
    boxes_.clear();
    noItems_->setVisible(lines_.isEmpty());
    // The first position after the heading, the rule and the empty message; at++ below then keeps
    // the cards in the order of lines_.
    int at = 3;
    for (const PurchaseReturnLine& l : std::as_const(lines_)) {
        // A line with nothing left to return, or without an id to find it by, gets no card. It
        // stays in lines_ with a quantity of 0, as no box can change it.
        const double returnable = l.calculatedQuantityReturnable();
        if (returnable <= 0.0 || !l.id)
            continue;
        auto* card = new QFrame(form_);
        card->setProperty("card", true);
        card->setFrameShape(QFrame::StyledPanel);
        auto* r = new QHBoxLayout(card);
        auto* text = new QVBoxLayout();
        auto* name = new QLabel(l.productName.value_or(s.receipt_unknownProduct()), card);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        text->addWidget(name);
        text->addWidget(new QLabel(bidi::embed(s.product_skuLabel(l.productSku.value_or(s.common_notApplicable())), card), card));
        auto* figures = new QLabel(card);
        figures->setTextFormat(Qt::RichText);
        figures->setText(s.purchaseReturn_item_returnable() + QStringLiteral(": <b style='color:#2563EB'>")
                         + Formatters::formatQuantityText(returnable, locale()) + QStringLiteral("</b>  |  ")
                         + s.purchaseReturn_item_inStock() + QStringLiteral(": <b>")
                         + (l.stockAvailable ? Formatters::formatQuantityText(*l.stockAvailable, locale()) : S::of(nullptr).common_notApplicable())
                         + QStringLiteral("</b>"));
        text->addWidget(figures);
        r->addLayout(text, 1);
        auto* box = new QDoubleSpinBox(card);
        box->setObjectName(QStringLiteral("returnQuantity_%1").arg(*l.id));
        box->setFixedWidth(150);
        // A wide range: a box limited to what may go back refuses a larger
        // number as it is typed, leaving 0; the handler clamps it instead.
        box->setRange(0.0, 1e9);
        box->setDecimals(2);
        box->setSingleStep(1.0);
        // With tracking on, valueChanged comes with each keystroke, so the totals follow the
        // typing instead of waiting for Enter or a change of focus.
        box->setKeyboardTracking(true);
        // The handler keeps the id by value and looks the line up anew, because lines_ is replaced
        // as a whole by another take() and a reference to l would then dangle.
        const qint64 id = *l.id;
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, id](double v) { setReturnQuantity(id, v); });
        r->addWidget(box);
        boxes_.insert(id, box);
        items_->insertWidget(at++, card);
    }
    updateTotals();
}

// Limits the quantity to what may still go back, writes it to the line and corrects the box if
// needed. With 5 returnable, a typed 8 becomes 5 in both line and box, while a typed 3 stays. No
// value counts as 0, and an id that matches no line changes nothing but still refreshes the
// totals.
void PurchaseReturnAddScreenDesktop::setReturnQuantity(qint64 lineId, std::optional<double> value)
{
    for (PurchaseReturnLine& l : lines_) {
        if (l.id != lineId)
            continue;
        // The upper limit is raised to at least 0 because std::clamp requires that it is not below
        // the lower one; a negative returnable quantity thus gives 0.
        const double v = std::clamp(value.value_or(0.0), 0.0, std::max(0.0, l.calculatedQuantityReturnable()));
        l.returnQuantity = v;
        if (QDoubleSpinBox* box = boxes_.value(lineId); box && box->value() != v) {
            // Without the blocker, setValue() would emit valueChanged and enter this method again
            // from within its own loop.
            const QSignalBlocker block(box);
            box->setValue(v);
        }
    }
    updateTotals();
}

// The subtotal row includes the tax and the tax row names the tax amount on its own: 100 before
// tax with 5 tax shows as 105 and 5. The final total is displayed as totals() gives it.
void PurchaseReturnAddScreenDesktop::updateTotals()
{
    const PurchaseReturnTotals t = totals();
    subtotal_->setText(money(t.totalBeforeTax + t.taxAmount));
    tax_->setText(money(t.taxAmount));
    total_->setText(money(t.finalTotal));
}

// First come the checks that may end it early, then the request is built from the form, and after
// the await one of three results is handled: booked, unconfirmed or failed. The early exits lie
// before submitting_ is set, so they leave the button usable.
QCoro::Task<void> PurchaseReturnAddScreenDesktop::submit()
{
    // While the first run waits for its answer, a second one ends here and cannot send the same
    // return twice.
    if (submitting_)
        co_return;
    const S& s = S::of(this);
    bool any = false;
    for (const PurchaseReturnLine& l : lines_)
        any = any || l.returnQuantity > 0.0;
    if (!any) {
        AppUtils::showInfoBar(this, s.purchaseReturns_form_error_noItems(), InfoBarSeverity::warning);
        co_return;
    }
    // A return changes the purchase: it needs the right to edit purchases,
    // checked here and not only by the server.
    if (!purchaseRightGranted(container_, QStringLiteral("purchase.update"))) {
        AppUtils::showInfoBar(this, s.purchaseReturns_form_error_submitting(s.purchaseReturns_permissionDenied()),
                              InfoBarSeverity::error, s.common_error());
        co_return;
    }
    // The page may go away while the request is under way, so the container and the id are kept in
    // locals that are usable without it.
    QPointer<PurchaseReturnAddScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    const qint64 purchaseId = purchaseId_;
    submitting_ = true;
    submit_->setEnabled(false);
    // The form has only a date, so the time of day is taken from the moment of submitting.
    const QDateTime when(date_->date(), QTime::currentTime());
    const QJsonObject request = purchaseReturnRequest(purchaseId_, when, reference(), lines_, taxId_);
    logger().info(QStringLiteral("Submitting Purchase Return Form Data: ")
                  + QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    // Where the goods were received and what goes back: they leave the local stock once booked.
    const std::optional<qint64> location = taken_ ? taken_->locationId : std::nullopt;
    // The reference and the lines are copied before the await, so an edit made in the form
    // meanwhile does not alter what is recorded for this request.
    const std::optional<QString> purchaseRef = purchaseRefNo_;
    const QList<PurchaseReturnLine> returned = lines_;
    std::optional<PurchaseReturnOutcome> outcome;
    std::optional<QString> unconfirmed;
    QString failure;
    // The handlers only log and store the result in locals. The page's widgets are touched further
    // down, after self has been tested.
    try {
        outcome = co_await container_.read(purchaseReturnRepositoryProvider).createPurchaseReturn(request, purchaseRef, location, returned);
    } catch (const PurchaseReturnUnconfirmed& e) {
        logger().error(QStringLiteral("Error submitting purchase return form: ") + e.message());
        unconfirmed = e.refNo();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Error submitting purchase return form: ") + QString::fromUtf8(e.what()));
        failure = QString::fromUtf8(e.what());
    }
    // The invalidation comes before the test of self on purpose: the return is booked even if the
    // page has been closed meanwhile, and the old quantities must not be reused.
    if (outcome) {
        // What is left to return has changed: whoever shows this purchase next
        // reads it again from the server.
        container->invalidate(originalPurchaseForReturnProvider(purchaseId));
        if (!self)
            co_return;
        // A return found from an earlier attempt is announced with its reference, one booked just
        // now with the plain success text.
        const QString text = outcome->foundAfterLostAnswer ? s.purchaseReturns_form_foundBooked(outcome->refNo)
                                                           : s.purchaseReturns_form_success_add();
        // Shown on the window and not on the page, because finish() may take the page off the
        // screen right afterwards and the message with it.
        AppUtils::showInfoBar(window(), text, InfoBarSeverity::success);
        submitting_ = false;
        finish(true);
        co_return;
    }
    if (!self)
        co_return;
    if (unconfirmed) {
        // Submit stays open: pressed again, it looks the return up before sending anything.
        const QString text = s.purchaseReturns_form_mayHaveBeenMade(*unconfirmed);
        showNotice(text);
        AppUtils::showInfoBar(this, text, InfoBarSeverity::warning);
    } else {
        // Reached when neither an outcome nor an unconfirmed reference was stored, so it also
        // covers an exception whose text is empty.
        AppUtils::showInfoBar(this, s.purchaseReturns_form_error_submitting(failure), InfoBarSeverity::error);
    }
    // Opens the way for another attempt with the quantities still in place; after a success the
    // page closes instead and the button is not enabled again.
    submitting_ = false;
    submit_->setEnabled(true);
}

// The signal goes out first, with true after a booked return and false from the back button. The
// page must still exist once it has been emitted, as container_ is read next.
void PurchaseReturnAddScreenDesktop::finish(bool done)
{
    Q_EMIT closedWith(done);
    AppNavigator& nav = container_.read(appNavigatorProvider);
    // Pops only when this page is on top and something lies beneath it. A page shown without being
    // pushed, or one already covered by another, leaves the navigator alone and relies on the
    // signal.
    if (nav.depth() > 1 && nav.current() == this)
        nav.pop();
}

#include "moc_purchase_return_add_screen_desktop.cpp"
