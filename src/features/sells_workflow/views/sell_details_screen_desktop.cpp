/*
 * Shows one sale in full, with its customer, product lines, money summary and notes, and runs the
 * commands a user may carry out on it. Data arrives through provider listeners: the sale's
 * notifier fills sale_ or error_ in onSale, and the body is then thrown away and built again from
 * that state. The commands are coroutines that await a dialog, the repository or a hook, and so
 * look at a QPointer to the screen before they touch it again. A payment or a saved return
 * invalidates the sale's provider, and the reload redraws the screen; a deletion or a finished
 * edit in the point of sale closes it through finish. Rights, the loaded sale and busy_ together
 * decide which buttons can be used.
 */
#include "features/sells_workflow/views/sell_details_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/export/widgets/workflow_notices.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/theme/glyphs.h"
#include "core/utils/formatters.h"
#include "core/utils/safe_file_name.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/progress_ring.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"
#include "features/sell/models/sale_amounts.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/views/create_sell_return_screen_desktop.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/views/add_payment_dialog.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"
#include "generated/l10n/s.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Payment amounts may come as JSON numbers or as text, so both are read: 12.5 and " 12.50 " give
// 12.5. Null, an empty text or one that is not a number counts as 0, which leaves that line out of
// the sums without failing the screen.
double amountOf(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// The parent owns the frame, and the callers make their labels children of the frame, so
// discarding one card frees its whole section. The caller still has to add it to a layout.
QFrame* card(QWidget* parent)
{
    auto* c = new QFrame(parent);
    c->setProperty("card", true);
    return c;
}

// Turns a hex colour into the rgba() form a style sheet takes: "#00A65A" with 0.15 becomes
// "rgba(0,166,90,0.15)". The status chip gets its tinted background and border this way from one
// base colour.
QString detailsRgba(const QString& hex, double opacity)
{
    const QColor c(hex);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacity);
}

// Takes a widget off the screen now and frees it later: it may be the sender
// of the signal being handled (the error card's retry button).
void discardView(QWidget* w)
{
    w->hide();
    // Until deleteLater runs, the old widget still exists. Without a parent it is no longer found
    // by a search among the screen's children, where its replacement may carry the same object
    // name, such as finalTotal.
    w->setParent(nullptr);
    w->deleteLater();
}

} // namespace

// Counts only real payments: with a final total of 100, payments of 30 and 20 and a return line of
// 10, the due is 50. A missing final total counts as 0, and an overpaid sale gives a negative due,
// which addPayment treats as nothing to pay.
double SellDetailsScreenDesktop::dueOf(const SellDetailsModel& sale)
{
    double paid = 0;
    for (const PaymentLine& p : sale.paymentLines)
        if (!p.isReturn)
            paid += amountOf(p.amount);
    return sale.finalTotal.value_or(0) - paid;
}

// Builds only the fixed frame: the header with its buttons and an empty scrolling body. What
// depends on the sale is made later by renderBody, and the title shows the loading text until
// then.
SellDetailsScreenDesktop::SellDetailsScreenDesktop(ProviderContainer& container, qint64 saleId, QWidget* parent)
    : QWidget(parent), container_(container), saleId_(saleId)
{
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout();
    title_ = new QLabel(s.sellDetails_title(s.sellDetails_loading()), this);
    title_->setProperty("role", "title");
    header->addWidget(title_, 1);
    edit_ = new QPushButton(s.common_edit(), this);
    edit_->setObjectName(QStringLiteral("sellDetailsEdit"));
    addPayment_ = new QPushButton(s.sellDetails_addPaymentButton(), this);
    delete_ = new QPushButton(s.common_delete(), this);
    print_ = new QPushButton(s.salesScreens_print(), this);
    return_ = new QPushButton(s.sellDetails_returnButton(), this);
    close_ = new QPushButton(s.salesScreens_close(), this);
    for (QPushButton* b : {edit_, addPayment_, delete_, print_, return_, close_})
        header->addWidget(b);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    // Lets the body follow the width of the view, so that the cards stretch and long notes wrap
    // instead of keeping their own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(32, 24, 32, 24);
    bodyLayout_->setSpacing(24);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    connect(close_, &QPushButton::clicked, this, [this] { finish(false); });
    // A click handler cannot await, so the commands are started through calls_ and run on after
    // the handler has returned.
    connect(edit_, &QPushButton::clicked, this, [this] { calls_.start(editInPos()); });
    connect(addPayment_, &QPushButton::clicked, this, [this] { calls_.start(addPayment()); });
    connect(delete_, &QPushButton::clicked, this, [this] { calls_.start(deleteSale()); });
    connect(return_, &QPushButton::clicked, this, [this] { calls_.start(sellReturn()); });
    connect(print_, &QPushButton::clicked, this, [this] { calls_.start(print()); });
    // The listeners come last because their callbacks use the title, the buttons and the body
    // layout; registered earlier, a callback could meet pointers not yet set. A change of rights
    // only refreshes the buttons, while a change of the business details rebuilds the body.
    container_.listen<SalesPermissionsNotifier>(salesPermissionsProvider, this, [this](SalesPermissionsNotifier&) { updateCommands(); }, true);
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](BusinessDetailsNotifier&) { render(); });
    // The sale: loaded on first watch, again when invalidated (after a return
    // reached the server, or here after a payment or a saved return).
    container_.listen<SellDetailsNotifier>(sellDetailsProvider(saleId_), this, [this](SellDetailsNotifier& n) { onSale(n); }, true);
}

// Translates the notifier's state into sale_ and error_, of which at most one is set after a
// matching branch. The order of the branches matters: a first load, or a retry without a value,
// clears both and shows the ring; an error wins over a value still held; and a reload that keeps
// its old value falls through to the last branch, so the sale stays on the screen meanwhile.
void SellDetailsScreenDesktop::onSale(SellDetailsNotifier& notifier)
{
    const AsyncValue<SellDetailsModel>& state = notifier.state();
    if (state.isLoading() && !state.hasValue()) {
        sale_.reset();
        error_.reset();
    } else if (state.hasError()) {
        sale_.reset();
        error_ = state.error();
        logger().error(QStringLiteral("Error loading Sell Details (ID: %1)").arg(saleId_), state.error());
    } else if (state.hasValue()) {
        sale_ = state.value();
        error_.reset();
    }
    render();
}

// Tells the listeners whether the caller's list is out of date, then leaves. The signal goes first
// because popping the navigator may take this screen away; nothing here may use the screen's
// members after the pop. A deletion and a finished edit in the point of sale pass true, the close
// button passes false.
void SellDetailsScreenDesktop::finish(bool changed)
{
    Q_EMIT closedWith(changed);
    container_.read(appNavigatorProvider).pop();
}

// Used by the retry button. The outcome is not returned here: the notifier changes its state, and
// the listener set up in the constructor brings the new sale or the new error to onSale.
QCoro::Task<void> SellDetailsScreenDesktop::reload()
{
    QPointer<SellDetailsNotifier> notifier(&container_.read(sellDetailsProvider(saleId_)));
    co_await notifier->reload();
}

// Works out the buttons from the rights, the loaded sale and busy_, and must run again when one of
// them changes. Edit, payment and delete disappear when not allowed, whereas print and return stay
// visible but disabled.
void SellDetailsScreenDesktop::updateCommands()
{
    const SalesPermissions p = container_.read(salesPermissionsProvider).currentOrNone();
    const bool loaded = sale_.has_value();
    // Final sales and the rest follow different rights. A user who holds draft.update but is no
    // administrator can edit a draft, yet sees no edit button on a final sale. A sale without a
    // status counts as not final for these two commands.
    const bool final = loaded && sale_->status == QStringLiteral("final");
    const bool draftEdit = p.any({QStringLiteral("draft.update"), QStringLiteral("quotation.update")});
    const bool draftDelete = p.any({QStringLiteral("draft.delete"), QStringLiteral("quotation.delete")});
    const bool admin = p.isAdmin() || p.isSuperadmin();
    // Every command obeys the sales rights; editing also needs the point of sale.
    edit_->setVisible(loaded && (final ? admin : draftEdit) && bool(container_.read(salesListHooksProvider).openSaleInPos));
    addPayment_->setVisible(loaded && p.canPayments());
    delete_->setVisible(loaded && (final ? admin : draftDelete));
    // Tests loaded first, as the expressions for print and return depend on a sale being there.
    // While busy_ is set, print is off and loses its icon, which shows that work is going on.
    print_->setEnabled(loaded && !busy_ && p.canPrint());
    print_->setIcon(busy_ ? QIcon() : glyphs::icon(u'\uE749', palette().color(QPalette::ButtonText), 16));
    return_->setEnabled(loaded && sale_->status.value_or(QString()).toLower() == QLatin1String("final")
                        && sale_->type == QStringLiteral("sell") && p.canSellReturn());
}

// Kept apart from renderBody so that rendered() is emitted after the early returns there too: the
// ring, the error card and the full page each count as one rendering.
void SellDetailsScreenDesktop::render()
{
    renderBody();
    Q_EMIT rendered();
}

// Empties the body and builds it again for the present state, checking in turn for the business
// details, an error, a sale still loading and finally the sale itself. Since nothing is updated in
// place, text selected in a note and other widget state is lost with each rebuild.
void SellDetailsScreenDesktop::renderBody()
{
    const S& s = S::of(this);
    // takeAt hands over the layout item but not the widget in it, so the two are freed separately;
    // a stretch has no widget. Add sections to bodyLayout_ as widgets: the labels of a layout
    // nested directly in it would not be found here and would stay on the screen.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            discardView(w);
        delete item;
    }
    // Done before the early returns below, so that the buttons match the state even when no sale
    // is drawn.
    updateCommands();
    title_->setText(s.sellDetails_title(sale_ ? sale_->invoiceNo : s.sellDetails_loading()));
    const auto& business = container_.read(businessDetailsProvider).state();
    // The business details come first: until they are there, neither the sale nor its own load
    // error is shown. A value already held is enough, even if a later load of them failed.
    if (!business.hasValue()) {
        if (business.hasError()) {
            auto* text = new QLabel(S::of(this).sellReturn_businessLoadError(business.error()), body_);
            text->setWordWrap(true);
            bodyLayout_->addWidget(text, 1, Qt::AlignCenter);
        } else {
            bodyLayout_->addWidget(new ProgressRing(body_, 32), 1, Qt::AlignCenter);
        }
        return;
    }
    if (error_) {
        title_->setText(s.sellDetails_title(s.sellDetails_loading()));
        auto* c = card(body_);
        auto* v = new QVBoxLayout(c);
        auto* icon = new QLabel(c);
        icon->setPixmap(glyphs::icon(u'\uE783', QColor(221, 75, 57, 178), 64).pixmap(64, 64));
        v->addWidget(icon, 0, Qt::AlignHCenter);
        auto* t = new QLabel(s.sellDetails_error_loadFailedTitle(), c);
        t->setStyleSheet(QStringLiteral("color: #DD4B39; font-weight: bold;"));
        v->addWidget(t);
        QString text = *error_;
        // Cuts the first "Exception: " out of the message, 11 characters with the colon and the
        // space, so that the user reads just the reason.
        if (const qsizetype at = text.indexOf(QStringLiteral("Exception: ")); at >= 0)
            text.remove(at, 11);
        auto* m = new QLabel(s.sellDetails_error_loadFailedMessage(text), c);
        m->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m->setWordWrap(true);
        v->addWidget(m);
        auto* retry = new QPushButton(s.common_retry(), c);
        // The reload soon leads back to this method, which discards the card holding this very
        // button; that is the case discardView defers its deletion for.
        connect(retry, &QPushButton::clicked, this, [this] { calls_.start(reload()); });
        retry->setProperty("accent", true);
        v->addWidget(retry, 0, Qt::AlignHCenter);
        bodyLayout_->addWidget(c);
        bodyLayout_->addStretch(1);
        return;
    }
    // Neither an error nor a sale means that the first load is still running.
    if (!sale_) {
        auto* loading = new QWidget(body_);
        auto* v = new QVBoxLayout(loading);
        v->addStretch(1);
        v->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignCenter);
        v->addStretch(1);
        v->addWidget(new QLabel(s.sellDetails_loading(), loading), 0, Qt::AlignCenter);
        v->addSpacing(80);
        bodyLayout_->addWidget(loading, 1);
        return;
    }
    const SellDetailsModel& sale = *sale_;
    const MoneyFormat money = salesMoneyFormat(container_);

    // Header.
    auto* head = card(body_);
    auto* h = new QHBoxLayout(head);
    auto* left = new QVBoxLayout();
    auto* inv = new QLabel(s.sellDetails_header_invoiceNo(sale.invoiceNo), head);
    inv->setProperty("role", "subtitle");
    left->addWidget(inv);
    // Lower case first, so "Paid" and "paid" are the same state. A missing or unfamiliar status is
    // shown as unknown in grey.
    const QString status = sale.paymentStatus.value_or(QString()).toLower();
    const QString statusText = status == QLatin1String("paid") ? s.sellDetails_paymentStatus_paid()
                               : status == QLatin1String("partial") ? s.sellDetails_paymentStatus_partial()
                               : status == QLatin1String("due") ? s.sellDetails_paymentStatus_due()
                               : status == QLatin1String("overdue") ? s.sellDetails_paymentStatus_overdue()
                                                                    : s.common_unknown();
    // Repeats the four states of the text above; a state added to one chain needs its entry in the
    // other, or its chip falls back to grey or to the unknown text.
    const QString color = status == QLatin1String("paid") ? "#00A65A" : status == QLatin1String("partial") ? "#F39C12"
                          : status == QLatin1String("due") ? "#DD4B39" : status == QLatin1String("overdue") ? "#C62828" : "#8A8F98";
    auto* dateRow = new QHBoxLayout();
    dateRow->addWidget(new QLabel(s.sellDetails_header_creationDate(
        l10n::interfaceLocale(QLocale()).toString(sale.transactionDate.value_or(QDateTime::currentDateTime()), QStringLiteral("dd/MM/yyyy hh:mm AP"))), head));
    auto* chip = new QLabel(statusText, head);
    chip->setObjectName(QStringLiteral("paymentStatusChip"));
    chip->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; background: %2; border: 1px solid %3; border-radius: 8px; padding: 4px 8px;")
                            .arg(color, detailsRgba(color, 0.15), detailsRgba(color, 0.40)));
    dateRow->addSpacing(16);
    dateRow->addWidget(chip);
    dateRow->addStretch(1);
    left->addLayout(dateRow);
    h->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(s.sellDetails_header_finalTotal(), head), 0, Qt::AlignRight);
    auto* total = new QLabel(money.format(sale.finalTotal.value_or(0)), head);
    total->setObjectName(QStringLiteral("finalTotal"));
    total->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16pt; color: palette(highlight);"));
    right->addWidget(total, 0, Qt::AlignRight);
    h->addLayout(right);
    bodyLayout_->addWidget(head);

    // Customer and location.
    auto* customer = card(body_);
    auto* c = new QHBoxLayout(customer);
    auto* avatar = new QLabel(customer);
    avatar->setFixedSize(64, 64);
    avatar->setAlignment(Qt::AlignCenter);
    const QColor accent = palette().color(QPalette::Highlight);
    avatar->setPixmap(glyphs::iconByName(QStringLiteral("person"), accent, 32).pixmap(32, 32));
    // A radius of 32 is half of the fixed size of 64, which makes the square label a circle.
    // Change both together.
    avatar->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,0.15); border-radius: 32px;").arg(accent.red()).arg(accent.green()).arg(accent.blue()));
    c->addWidget(avatar);
    auto* who = new QVBoxLayout();
    // A sale without a contact, or with one whose name is only blanks, is shown as a walk-in
    // customer.
    const QString name = sale.contact && !sale.contact->name.value_or(QString()).trimmed().isEmpty() ? *sale.contact->name : s.sellDetails_customer_walkIn();
    auto* nameLabel = new QLabel(name, customer);
    nameLabel->setObjectName(QStringLiteral("customerName"));
    nameLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    who->addWidget(nameLabel);
    const QString mobile = sale.contact ? sale.contact->mobileText() : QString();
    auto* phone = new QLabel(mobile.isEmpty() ? QStringLiteral("---") : mobile, customer);
    phone->setObjectName(QStringLiteral("customerMobile"));
    who->addWidget(phone);
    c->addLayout(who, 1);
    if (sale.location) {
        auto* box = new QFrame(customer);
        box->setObjectName(QStringLiteral("locationBox"));
        // The rule is tied to the object name so that the border stays on this frame. QLabel is a
        // QFrame too, and a rule without a selector would also reach the labels inside.
        box->setStyleSheet(QStringLiteral("#locationBox { border: 1px solid palette(mid); border-radius: 8px; }"));
        auto* where = new QVBoxLayout(box);
        auto* l = new QLabel(s.salesScreens_location(), box);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        where->addWidget(l);
        where->addWidget(new QLabel(sale.location->name, box));
        c->addWidget(box);
    }
    bodyLayout_->addWidget(customer);

    // Lines.
    auto* lines = card(body_);
    auto* grid = new QGridLayout(lines);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    auto* tableTitle = new QLabel(s.sellDetails_tableHeader_products(QString::number(sale.sellLines.size())), lines);
    tableTitle->setObjectName(QStringLiteral("productsTitle"));
    tableTitle->setStyleSheet(QStringLiteral("font-weight: bold; padding-bottom: 8px;"));
    // Grid row 0 holds the title across the six columns, row 1 the column headers, and the sale's
    // lines start at row 2.
    grid->addWidget(tableTitle, 0, 0, 1, 6);
    const QStringList headers{QStringLiteral("#"), s.sellDetails_tableHeader_productName(), s.sellDetails_tableHeader_qty(),
                              s.sellDetails_tableHeader_price(), s.salesScreens_discount(), s.salesScreens_total()};
    // Cells carry their row's background; a row's cells together read as one band.
    auto band = [](QLabel* cellLabel, bool shaded) {
        cellLabel->setMargin(6);
        cellLabel->setAutoFillBackground(shaded);
        cellLabel->setBackgroundRole(QPalette::AlternateBase);
    };
    // Indexed by column and used for headers and cells alike, so its order has to match both
    // headers and cells. Leading and trailing, unlike left and right, swap sides in a
    // right-to-left layout.
    const Qt::Alignment aligns[] = {Qt::AlignCenter, Qt::AlignLeading | Qt::AlignVCenter, Qt::AlignCenter,
                                    Qt::AlignTrailing | Qt::AlignVCenter, Qt::AlignTrailing | Qt::AlignVCenter,
                                    Qt::AlignTrailing | Qt::AlignVCenter};
    for (int i = 0; i < headers.size(); ++i) {
        auto* hl = new QLabel(headers.at(i), lines);
        hl->setStyleSheet(QStringLiteral("font-weight: bold;"));
        hl->setAlignment(aligns[i]);
        band(hl, true);
        grid->addWidget(hl, 1, i);
    }
    int r = 2;
    for (const SellLine& line : sale.sellLines) {
        QStringList parts;
        // The name the line was sold under when the product itself is not at hand.
        if (line.product && !line.product->name.isEmpty())
            parts << line.product->name;
        else if (line.productName && !line.productName->trimmed().isEmpty())
            parts << *line.productName;
        else
            parts << s.receipt_unknownProduct();
        // The name "DUMMY" marks a product without a real variation, so it is treated like a
        // missing one and never reaches the table.
        const QString variation = line.variation && line.variation->name && *line.variation->name != QLatin1String("DUMMY")
                                      ? *line.variation->name : QString();
        if (!variation.isEmpty())
            parts << variation;
        if (line.soldVariationDetails && line.soldVariationDetails->subSku && !line.soldVariationDetails->subSku->isEmpty())
            parts << *line.soldVariationDetails->subSku;
        // Product "Shirt" with variation "Red" and sub-SKU "S1" reads "Shirt - Red - S1", followed
        // by a second line of text naming the option Red. Without a variation or a sub-SKU that
        // part is dropped, separator included.
        QString product = parts.join(QStringLiteral(" - "));
        if (!variation.isEmpty())
            product += QLatin1Char('\n') + s.sellDetails_table_variationOption(variation);
        const double qty = line.quantity.value_or(0);
        const double price = line.unitPrice.value_or(0);
        // The row counter starts at 2, so the first line gets number 1 and (2 - 2) % 2 = 0, no
        // shade; the second, at row 3, gets number 2 and is shaded.
        const bool shaded = (r - 2) % 2 == 1;
        // The price column shows the line's stored unit price, but the total multiplies the unit
        // price including tax by the quantity. With tax on a line, price times quantity therefore
        // need not equal its total. Missing figures count as 0.
        const QString cells[] = {QString::number(r - 1), product, Formatters::formatQuantityText(qty, locale()), money.format(price),
                                 money.format(line.lineDiscountAmount.value_or(0)),
                                 money.format(sale_amounts::unitPriceIncTax(line) * qty)};
        for (int i = 0; i < 6; ++i) {
            // A label aligns by its own text's direction: a name or a figure
            // in an Arabic table is laid out right to left, as its column title is.
            auto* cl = new QLabel(lines);
            bidi::setText(cl, cells[i]);
            cl->setAlignment(aligns[i]);
            if (i == 5)
                cl->setStyleSheet(QStringLiteral("font-weight: bold;"));
            band(cl, shaded);
            grid->addWidget(cl, r, i);
        }
        ++r;
    }
    // With no lines the counter is still 2, so the message takes the place of the first line.
    if (sale.sellLines.isEmpty())
        grid->addWidget(new QLabel(s.sellDetails_table_empty(), lines), r, 0, 1, 6, Qt::AlignCenter);
    // The number column has no stretch and keeps to its minimum width. Stretch factors are whole
    // numbers, hence the doubled shares 8, 3, 4, 3 and 4, 22 in total: 880 spare pixels would be
    // split into 320, 120, 160, 120 and 160.
    grid->setColumnMinimumWidth(0, 40);
    // Shares 4, 1.5, 2, 1.5 and 2 of what the fixed first column leaves.
    for (const auto& [column, share] : {std::pair{1, 8}, std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 3}, std::pair{5, 4}})
        grid->setColumnStretch(column, share);
    bodyLayout_->addWidget(lines);

    // Summary.
    auto* sum = card(body_);
    auto* g = new QGridLayout(sum);
    // Next free row of the summary grid, shared with add through its reference capture. Rows are
    // optional, so later ones must take their place from this counter and not from a fixed number.
    int row = 0;
    auto add = [&](const QString& label, const QString& value, const QString& style = {}) {
        g->addWidget(new QLabel(label, sum), row, 0);
        auto* v = new QLabel(value, sum);
        v->setStyleSheet(style);
        // The counter moves on only here, after the label has used the same row.
        g->addWidget(v, row++, 1, Qt::AlignRight);
    };
    auto* st = new QLabel(s.sellDetails_summary_title(), sum);
    st->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(st, row++, 0);
    // The lines without their tax, then that tax: the rows add up to the final total.
    const double lineTax = sale_amounts::linesTax(sale);
    // A sale that came without its lines has nothing to sum up, so its own stored total before tax
    // is used instead.
    const double beforeTax = sale.sellLines.isEmpty() ? sale.totalBeforeTax.value_or(0) : sale_amounts::linesBeforeTax(sale);
    add(s.salesScreens_totalBeforeTaxLabel(), money.format(beforeTax));
    if (lineTax > 0)
        add(s.sellDetails_summary_tax(), QStringLiteral("(+) ") + money.format(lineTax));
    if (sale.discountAmount.value_or(0) > 0)
        add(s.sellDetails_summary_discount(), QStringLiteral("(-) ") + money.format(*sale.discountAmount), "color: #F39C12; font-weight: bold;");
    if (sale.taxAmount.value_or(0) > 0)
        add(s.sellDetails_summary_orderTax(), QStringLiteral("(+) ") + money.format(*sale.taxAmount));
    if (sale.shippingCharges.value_or(0) > 0)
        add(s.sellDetails_summary_shipping(), QStringLiteral("(+) ") + money.format(*sale.shippingCharges));
    if (sale.packingCharge.value_or(0) > 0)
        add(s.sellDetails_summary_packing(), QStringLiteral("(+) ") + money.format(*sale.packingCharge));
    // Rounding can go either way. The sign is put in front and the amount is formatted without it,
    // so -0.40 appears as "(-) " followed by 0.40. Amounts up to 0.01 are left out as having no
    // visible effect.
    const double roundOff = sale.roundOffAmount.value_or(0);
    if (std::abs(roundOff) > 0.01)
        add(s.sellDetails_summary_roundOff(), (roundOff >= 0 ? QStringLiteral("(+) ") : QStringLiteral("(-) ")) + money.format(std::abs(roundOff)));
    auto* divider = new QFrame(sum);
    divider->setFrameShape(QFrame::HLine);
    g->addWidget(divider, row++, 0, 1, 2);
    const double finalTotal = sale.finalTotal.value_or(0);
    add(s.salesScreens_finalTotalLabel(), money.format(finalTotal), "font-weight: bold;");
    const bool isReturn = sale.type == QStringLiteral("sell_return");
    // Splits the payment lines into two sums in one pass: the conditional picks the variable that
    // the amount is added to. A sale below uses paid, a return uses refunded.
    double paid = 0, refunded = 0;
    for (const PaymentLine& p : sale.paymentLines)
        (p.isReturn ? refunded : paid) += amountOf(p.amount);
    if (!isReturn)
        add(s.sellDetails_summary_totalPaid(), money.format(paid), "color: #00A65A; font-weight: bold;");
    // For a sale of 100 with 60 paid, 40 remains. For a return the total is taken without its
    // sign, so -50 with 50 refunded leaves 0 and reads as settled.
    const double remaining = isReturn ? std::abs(finalTotal) - refunded : finalTotal - paid;
    // Sums of doubles seldom hit zero exactly; a difference of up to 0.01 therefore counts as
    // nothing open.
    const bool outstanding = std::abs(remaining) > 0.01;
    // Uses up an empty row of 12 pixels as a gap before the closing line.
    g->setRowMinimumHeight(row++, 12);
    if (isReturn)
        add(outstanding ? s.sellDetails_summary_dueForCustomer() : s.sellDetails_summary_settled(), money.format(remaining),
            outstanding ? "color: #1E88E5; font-weight: bold;" : "color: #00A65A; font-weight: bold;");
    else
        add(outstanding ? s.sellDetails_summary_paymentDue() : s.salesScreens_fullyPaid(), money.format(remaining),
            outstanding ? "color: #DD4B39; font-weight: bold;" : "color: #00A65A; font-weight: bold;");
    bodyLayout_->addWidget(sum);

    // Notes.
    const QString sellNote = sale.sellNote.value_or(QString());
    const QString staffNote = sale.staffNote.value_or(QString());
    // The card appears if at least one note has more than blanks in it; the loop then skips the
    // other one if it is empty.
    if (!sellNote.trimmed().isEmpty() || !staffNote.trimmed().isEmpty()) {
        auto* notes = card(body_);
        auto* v = new QVBoxLayout(notes);
        auto* nt = new QLabel(s.sellDetails_notes_title(), notes);
        nt->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(nt);
        // Puts the gap between two notes only: a staff note standing alone starts directly under
        // the title.
        bool first = true;
        for (const auto& [label, text] : {std::pair{s.salesScreens_saleNote(), sellNote}, std::pair{s.salesScreens_staffNote(), staffNote}}) {
            if (text.trimmed().isEmpty())
                continue;
            if (!first)
                v->addSpacing(16);
            first = false;
            auto* l = new QLabel(label, notes);
            l->setStyleSheet(QStringLiteral("font-weight: bold;"));
            v->addWidget(l);
            auto* t = new QLabel(text, notes);
            t->setTextInteractionFlags(Qt::TextSelectableByMouse);
            t->setWordWrap(true);
            v->addWidget(t);
        }
        bodyLayout_->addWidget(notes);
    }
    // Takes up the spare height, so that the cards of a short sale stay together at the top.
    bodyLayout_->addStretch(1);
}

// Asks for the payment, sends it and lets the provider load the sale again. Cancelling the dialog
// changes nothing.
QCoro::Task<void> SellDetailsScreenDesktop::addPayment()
{
    if (!sale_)
        co_return;
    // The amount still open is handed to the dialog. If 100 of 100 is paid, or more, the dialog
    // does not open at all.
    const double due = dueOf(*sale_);
    if (due <= 0.01)
        co_return;
    // The screen can be closed while a co_await is pending. This pointer lives in the coroutine
    // and turns null then, so it has to be checked after each wait before a member is used.
    QPointer<SellDetailsScreenDesktop> self(this);
    const std::optional<QJsonObject> payment = co_await AddPaymentDialog::ask(this, container_, due, salesMoneyFormat(container_));
    if (!self || !payment)
        co_return;
    // Set only once there is a payment to send, not while the dialog is open. It blocks print
    // meanwhile.
    busy_ = true;
    updateCommands();
    try {
        SellRepository& repository = container_.read(sellRepositoryProvider);
        co_await repository.addPayment(saleId_, *payment);
        if (self) {
            const S& s = S::of(this);
            // Nothing is added to sale_ by hand: the reload brings the payment lines as stored,
            // and onSale redraws the due amount and the status from them.
            container_.invalidate(sellDetailsProvider(saleId_));
            AppUtils::showInfoBar(this, s.sellDetails_paymentAddedSuccess(), InfoBarSeverity::success, s.common_success());
        }
    } catch (const std::exception&) {
        // The failure's own text (the offline refusal, for one) is not shown.
        if (self)
            AppUtils::showInfoBar(this, S::of(this).sellDetails_paymentAddedError(), InfoBarSeverity::error,
                                  S::of(this).common_error());
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, since the handler above does not throw the error
    // on. Without it print would stay disabled.
    busy_ = false;
    updateCommands();
}

// Runs in a fixed order: confirmation, progress ring, deletion, then either an error message with
// the screen left open or the signal and the closing.
QCoro::Task<void> SellDetailsScreenDesktop::deleteSale()
{
    QPointer<SellDetailsScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool confirmed = co_await showConfirmDialog(this, s.salesScreens_confirmDeletion(), s.sellDetails_confirmDeleteMessage(),
                                                      s.common_yesDelete(), true, s.common_cancel());
    if (!self || !confirmed)
        co_return;
    // A modal ring while the deletion runs; a click beside it does not close it.
    QPointer<QDialog> progress(new QDialog(this, Qt::Dialog | Qt::FramelessWindowHint));
    progress->setObjectName(QStringLiteral("deleteProgress"));
    progress->setModal(true);
    auto* ringColumn = new QVBoxLayout(progress);
    ringColumn->addWidget(new ProgressRing(progress, 32), 0, Qt::AlignCenter);
    progress->open();
    // The catch only logs and leaves this false; the message to the user waits until the modal
    // ring is gone.
    bool deleted = false;
    try {
        SellRepository& repository = container_.read(sellRepositoryProvider);
        co_await repository.deleteSell(saleId_);
        deleted = true;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellDetails] Deleting sale %1 failed").arg(saleId_), e);
    }
    // The ring is a child of the screen and may already have been destroyed with it, in which case
    // the pointer is null. It is removed before the check of self, as it has to go on both
    // outcomes.
    if (progress)
        delete progress.data();
    if (!self)
        co_return;
    if (!deleted) {
        AppUtils::showInfoBar(this, S::of(this).sellDetails_deleteErrorMessage(), InfoBarSeverity::error, S::of(this).common_error());
        co_return;
    }
    // Emitted while the screen is still in place, because finish leaves it.
    Q_EMIT saleDeleted();
    finish(true);
}

// Opens the return form for this sale. Only a saved return reloads the sale; the message says that
// it is being refreshed, as the new figures arrive later through the listener.
QCoro::Task<void> SellDetailsScreenDesktop::sellReturn()
{
    QPointer<SellDetailsScreenDesktop> self(this);
    try {
        const bool saved = co_await openCreateSellReturn(this, container_, saleId_);
        if (self && saved) {
            container_.invalidate(sellDetailsProvider(saleId_));
            AppUtils::showInfoBar(this, S::of(this).sellDetails_refreshingAfterReturn(), InfoBarSeverity::info,
                                  S::of(this).common_updated());
        }
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Builds the name from the cleaned invoice number. If nothing is left of it, the sale's id takes
// its place: an empty number with id 42 gives "Invoice_42.pdf".
QString SellDetailsScreenDesktop::invoiceFileName(const QString& invoiceNo, qint64 saleId)
{
    QString name = safe_file_name::part(invoiceNo);
    if (name.isEmpty())
        name = QString::number(saleId);
    return QStringLiteral("Invoice_") + name + QStringLiteral(".pdf");
}

namespace {

// The sale's receipt PDF in the preview, in a dialog of at most 800 x 700
// with a close button; until it is closed.
QCoro::Task<void> showInvoicePreview(QWidget* parent, QByteArray pdf, QString fileName)
{
    auto* dialog = new QDialog(parent);
    fitToScreen(dialog);
    dialog->setObjectName(QStringLiteral("invoicePreviewDialog"));
    // Has to come before the preview is made, since the name is moved into it there and is no
    // longer usable afterwards.
    dialog->setWindowTitle(fileName);
    dialog->setMaximumSize(800, 700);
    dialog->resize(800, 700);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new ReceiptPreviewScreenDesktop(std::move(pdf), std::move(fileName), dialog), 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* close = new QPushButton(S::of(parent).salesScreens_close(), dialog);
    close->setObjectName(QStringLiteral("invoicePreviewClose"));
    buttons->addWidget(close);
    column->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    co_await runDialog(dialog);
}

} // namespace

// Shows the server's invoice page if it can, otherwise a PDF made by the repository. Both ways are
// awaited within one try block, so a failure in either ends in the same message.
QCoro::Task<void> SellDetailsScreenDesktop::print()
{
    if (!sale_ || busy_)
        co_return;
    QPointer<SellDetailsScreenDesktop> self(this);
    // A second click before this one is done stops at the check above.
    busy_ = true;
    updateCommands();
    // Copied before the first wait: a reload in the meantime can replace or clear sale_, and the
    // rest of the method works with these values.
    const QString invoiceNo = sale_->invoiceNo;
    const QString saleUrl = sale_->invoiceUrl.value_or(QString());
    try {
        // The local copy may know the invoice page of a sale made here.
        const std::optional<QString> stored = co_await container_.read(sellRepositoryProvider).storedInvoiceUrl(saleId_);
        if (!self)
            co_return;
        // An address from the repository wins over the one in the loaded sale, which serves only
        // when none is stored.
        const QString url = stored.value_or(saleUrl);
        const bool connected = container_.read(isConnectedProvider).value();
        const auto& page = container_.read(salesListHooksProvider).showInvoicePage;
        // The page needs a connection, an address and a registered viewer. If one of the three is
        // missing, for example when offline, the PDF is used.
        if (connected && !url.isEmpty() && page) {
            // The web view opens only pages of the configured server.
            const QString title = S::of(this).sellDetails_invoicePageTitle(invoiceNo);
            co_await page(this, container_, url, title, saleId_);
        } else {
            QByteArray pdf = co_await container_.read(sellRepositoryProvider).generateInvoiceDocument(saleId_);
            if (!self)
                co_return;
            const QString fileName = invoiceFileName(invoiceNo, saleId_);
            co_await showInvoicePreview(this, std::move(pdf), fileName);
        }
        // Comes only after the user has closed the page or the preview, as both are awaited until
        // then.
        if (self)
            AppUtils::showInfoBar(this, S::of(this).sellDetails_success_print(), InfoBarSeverity::success,
                                  S::of(this).common_success());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellDetails] Printing sale %1 failed").arg(saleId_), e);
        if (self)
            AppUtils::showInfoBar(this, S::of(this).sellDetails_error_print(QString::fromUtf8(e.what())), InfoBarSeverity::error,
                                  S::of(this).common_error());
    }
    if (!self)
        co_return;
    busy_ = false;
    updateCommands();
}

// Hands the sale to the point of sale and closes this screen once the edit there is done. If the
// hook reports false, the screen stays as it is.
QCoro::Task<void> SellDetailsScreenDesktop::editInPos()
{
    const auto& open = container_.read(salesListHooksProvider).openSaleInPos;
    if (!sale_ || !open)
        co_return;
    QPointer<SellDetailsScreenDesktop> self(this);
    // A copy, because the listener may replace or clear sale_ while the edit is still open.
    const SellDetailsModel sale = *sale_;
    try {
        const bool done = co_await open(this, container_, sale);
        if (self && done)
            finish(true);
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

#include "moc_sell_details_screen_desktop.cpp"
