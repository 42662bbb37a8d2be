/*
 * Builds the detail page of one sale and runs the commands on it: payment, deletion, printing and
 * return. Loading ends in either a sale or an error text, and render rebuilds the whole scrollable
 * body from whichever is set, or shows a loading label while neither is. The commands are
 * coroutines started by button clicks; they work through the repository, dialogs or a print hook,
 * and a saved payment or return leads to a fresh load instead of patching the model in memory. The
 * widget can be destroyed while a coroutine waits, so they hold a QPointer to it and test that
 * before updating the screen.
 */
#include "features/sells_workflow/views/desktop/sell_details_screen_desktop.h"

#include "core/export/widgets/workflow_notices.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/views/desktop/create_sell_return_screen_desktop.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/views/desktop/add_payment_dialog.h"
#include "features/sells_workflow/views/desktop/sales_list_screen_desktop.h"
#include "generated/l10n/s.h"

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

// Accepts an amount sent either as a JSON number or as text. " 12.50 " gives 12.5, while null,
// empty or non-numeric text gives 0. The conversion uses the C locale without group separators, so
// "1,200" also counts as 0.
double amountOf(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// The parent owns the frame. The "card" dynamic property gives style sheets something to select
// on.
QFrame* card(QWidget* parent)
{
    auto* c = new QFrame(parent);
    c->setProperty("card", true);
    return c;
}

} // namespace

// Adds up the payment lines not marked as returns and subtracts them from the final total; a
// missing total counts as 0. With a total of 100, payments of 30 and 20 and a return line of 10,
// the result is 50, because the return line is skipped and not deducted from what was paid. render
// computes the remaining amount of an ordinary sale the same way, so change both together.
double SellDetailsScreenDesktop::dueOf(const SellDetailsModel& sale)
{
    double paid = 0;
    for (const PaymentLine& p : sale.paymentLines)
        if (!p.isReturn)
            paid += amountOf(p.amount);
    return sale.finalTotal.value_or(0) - paid;
}

SellDetailsScreenDesktop::SellDetailsScreenDesktop(ProviderContainer& container, qint64 saleId, QWidget* parent)
    : QWidget(parent), container_(container), saleId_(saleId)
{
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout();
    title_ = new QLabel(s.sellDetails_title(s.sellDetails_loading()), this);
    title_->setProperty("role", "title");
    // The stretch factor gives the title all spare width, which pushes the buttons to the right
    // edge.
    header->addWidget(title_, 1);
    addPayment_ = new QPushButton(s.sellDetails_addPaymentButton(), this);
    delete_ = new QPushButton(s.common_delete(), this);
    print_ = new QPushButton(s.common_print(), this);
    return_ = new QPushButton(s.sellDetails_returnButton(), this);
    close_ = new QPushButton(s.common_close(), this);
    for (QPushButton* b : {addPayment_, delete_, print_, return_, close_})
        header->addWidget(b);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    // Lets the body follow the viewport width, so word-wrapped labels reflow when the window is
    // resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(32, 24, 32, 24);
    bodyLayout_->setSpacing(24);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    connect(close_, &QPushButton::clicked, this, [this] { finish(false); });
    connect(addPayment_, &QPushButton::clicked, this, [this] { addPayment(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSale(); });
    connect(return_, &QPushButton::clicked, this, [this] { sellReturn(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    // Registered after the buttons exist, because updateCommands dereferences four of them. A
    // change of permissions then updates the commands without rebuilding the body.
    container_.listen<SalesPermissionsNotifier>(salesPermissionsProvider, this, [this](SalesPermissionsNotifier&) { updateCommands(); }, true);
    // Draws the loading state first; reload renders again once it has a result.
    render();
    reload();
}

// Emits the signal before popping, so listeners learn the outcome before navigation removes the
// screen. The flag is false from the Close button and true after a deletion. Nothing here touches
// the object after the pop, and callers should keep this call last as well.
void SellDetailsScreenDesktop::finish(bool changed)
{
    Q_EMIT closedWith(changed);
    container_.read(appNavigatorProvider).pop();
}

// Fetches the sale and replaces the stored state in one step after the wait. Until then the
// previous content stays on screen, including an earlier error card while a retry is running.
QCoro::Task<void> SellDetailsScreenDesktop::reload()
{
    QPointer<SellDetailsScreenDesktop> self(this);
    std::optional<SellDetailsModel> found;
    QString failure;
    try {
        SellRepository& repository = container_.read(sellRepositoryProvider);
        found = co_await repository.getSellDetails(saleId_);
        // An empty result without an exception is still a failure, so it gets its own message for
        // the error card.
        if (!found)
            failure = QStringLiteral("Sell details not found for ID: %1").arg(saleId_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // From here on exactly one of sale_ and error_ is set. A failed refresh therefore also drops
    // the sale shown before, and the error card takes its place.
    sale_ = found;
    error_ = found ? std::nullopt : std::optional<QString>(failure);
    render();
}

// Derives the button states from the permissions, the loaded sale and busy_. The loaded flag comes
// first in each condition, which guards the dereferences of sale_ and keeps these commands hidden
// or disabled until a sale is there.
void SellDetailsScreenDesktop::updateCommands()
{
    const SalesPermissions p = container_.read(salesPermissionsProvider).currentOrNone();
    const bool loaded = sale_.has_value();
    const bool final = loaded && sale_->status == QStringLiteral("final");
    // Edit and delete of a final sale are for admins; every command obeys the sales rights.
    const bool mayDelete = loaded && (final ? (p.isAdmin() || p.isSuperadmin())
                                            : p.any({QStringLiteral("draft.delete"), QStringLiteral("quotation.delete")}));
    // Payment and delete disappear when they are not available, while print and return stay
    // visible but disabled.
    addPayment_->setVisible(loaded && p.canPayments());
    delete_->setVisible(mayDelete);
    print_->setEnabled(loaded && !busy_ && p.canPrint());
    return_->setEnabled(loaded && sale_->status.value_or(QString()).toLower() == QLatin1String("final")
                        && sale_->type == QStringLiteral("sell") && p.canSellReturn());
}

// Rebuilds the body from scratch on each call, so no widget pointer into it may be kept between
// calls. It runs without suspending, which keeps the reference to the stored sale valid
// throughout.
void SellDetailsScreenDesktop::render()
{
    const S& s = S::of(this);
    // Deleting a widget also deletes its child labels and layouts. Stretch items have no widget,
    // and deleting the null pointer does nothing. The loop relies on the body layout holding just
    // widgets and stretches: a layout added to it directly would leave its widgets behind.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Must come before the early returns below, so that the buttons also match the error and
    // loading states.
    updateCommands();
    if (error_) {
        title_->setText(s.sellDetails_title(s.sellDetails_loading()));
        auto* c = card(body_);
        auto* v = new QVBoxLayout(c);
        auto* t = new QLabel(s.sellDetails_error_loadFailedTitle(), c);
        t->setStyleSheet(QStringLiteral("color: #DD4B39; font-weight: bold;"));
        v->addWidget(t);
        QString text = *error_;
        // Strips the prefix wherever it occurs, so the user reads just the reason.
        text.remove(QStringLiteral("Exception: "));
        auto* m = new QLabel(s.sellDetails_error_loadFailedMessage(text), c);
        m->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m->setWordWrap(true);
        v->addWidget(m);
        auto* retry = new QPushButton(s.common_retry(), c);
        connect(retry, &QPushButton::clicked, this, [this] { reload(); });
        v->addWidget(retry, 0, Qt::AlignLeft);
        bodyLayout_->addWidget(c);
        bodyLayout_->addStretch(1);
        return;
    }
    if (!sale_) {
        bodyLayout_->addWidget(new QLabel(s.sellDetails_loading(), body_), 0, Qt::AlignCenter);
        return;
    }
    const SellDetailsModel& sale = *sale_;
    const MoneyFormat money = salesMoneyFormat(container_);
    title_->setText(s.sellDetails_title(sale.invoiceNo));

    // Header.
    auto* head = card(body_);
    auto* h = new QHBoxLayout(head);
    auto* left = new QVBoxLayout();
    auto* inv = new QLabel(s.sellDetails_header_invoiceNo(sale.invoiceNo), head);
    inv->setProperty("role", "subtitle");
    left->addWidget(inv);
    // Compared in lower case, so "Paid" and "paid" match. A missing or unlisted status falls
    // through to the unknown text and grey. The text and colour chains test the same values, so a
    // new status needs an entry in both.
    const QString status = sale.paymentStatus.value_or(QString()).toLower();
    const QString statusText = status == QLatin1String("paid") ? s.sellDetails_paymentStatus_paid()
                               : status == QLatin1String("partial") ? s.sellDetails_paymentStatus_partial()
                               : status == QLatin1String("due") ? s.sellDetails_paymentStatus_due()
                               : status == QLatin1String("overdue") ? s.sellDetails_paymentStatus_overdue()
                                                                    : s.common_unknown();
    const QString color = status == QLatin1String("paid") ? "#00A65A" : status == QLatin1String("partial") ? "#F39C12"
                          : status == QLatin1String("due") ? "#DD4B39" : status == QLatin1String("overdue") ? "#C62828" : "#8A8F98";
    auto* dateRow = new QHBoxLayout();
    dateRow->addWidget(new QLabel(s.sellDetails_header_creationDate(
        sale.transactionDate.value_or(QDateTime::currentDateTime()).toString(QStringLiteral("dd/MM/yyyy hh:mm AP"))), head));
    auto* chip = new QLabel(statusText, head);
    // One arg call replaces both %1 markers, giving text and border the same colour.
    chip->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; border: 1px solid %1; border-radius: 8px; padding: 4px 8px;").arg(color));
    dateRow->addSpacing(16);
    dateRow->addWidget(chip);
    dateRow->addStretch(1);
    left->addLayout(dateRow);
    h->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(s.sellDetails_header_finalTotal(), head), 0, Qt::AlignRight);
    auto* total = new QLabel(money.format(sale.finalTotal.value_or(0)), head);
    total->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16pt;"));
    right->addWidget(total, 0, Qt::AlignRight);
    h->addLayout(right);
    bodyLayout_->addWidget(head);

    // Customer and location.
    auto* customer = card(body_);
    auto* c = new QHBoxLayout(customer);
    auto* who = new QVBoxLayout();
    // A missing contact, a missing name and a name of blanks all show as a walk-in customer.
    // Trimming is just for the test; a real name is displayed as stored.
    const QString name = sale.contact && !sale.contact->name.value_or(QString()).trimmed().isEmpty() ? *sale.contact->name : s.sellDetails_customer_walkIn();
    auto* nameLabel = new QLabel(name, customer);
    nameLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    who->addWidget(nameLabel);
    const QString mobile = sale.contact ? sale.contact->mobileText() : QString();
    who->addWidget(new QLabel(mobile.isEmpty() ? QStringLiteral("---") : mobile, customer));
    c->addLayout(who, 1);
    if (sale.location) {
        auto* where = new QVBoxLayout();
        auto* l = new QLabel(s.location(), customer);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        where->addWidget(l);
        where->addWidget(new QLabel(sale.location->name, customer));
        c->addLayout(where);
    }
    bodyLayout_->addWidget(customer);

    // Lines.
    auto* lines = card(body_);
    auto* grid = new QGridLayout(lines);
    // Row 0 holds the product count across all six columns, row 1 the headings, and the sale lines
    // start at row 2.
    grid->addWidget(new QLabel(s.sellDetails_tableHeader_products(QString::number(sale.sellLines.size())), lines), 0, 0, 1, 6);
    const QStringList headers{QStringLiteral("#"), s.sellDetails_tableHeader_productName(), s.sellDetails_tableHeader_qty(),
                              s.sellDetails_tableHeader_price(), QStringLiteral("Discount"), QStringLiteral("Total")};
    for (int i = 0; i < headers.size(); ++i) {
        auto* hl = new QLabel(headers.at(i), lines);
        hl->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // Columns from 2 on hold quantities and money and are right-aligned like the cells below
        // them.
        grid->addWidget(hl, 1, i, i >= 2 ? Qt::AlignRight : Qt::AlignLeft);
    }
    int r = 2;
    for (const SellLine& line : sale.sellLines) {
        QStringList parts;
        // Without a usable product name, the line's own productName goes into a placeholder text,
        // so the cell still identifies the line.
        parts << (line.product && !line.product->name.isEmpty() ? line.product->name
                                                                : s.sellDetails_table_productNamePlaceholder(line.productName.value_or(QString())));
        // A variation named DUMMY is treated as no variation, which keeps it out of both the
        // joined name and the extra line below.
        const QString variation = line.variation && line.variation->name && *line.variation->name != QLatin1String("DUMMY")
                                      ? *line.variation->name : QString();
        if (!variation.isEmpty())
            parts << variation;
        if (line.soldVariationDetails && line.soldVariationDetails->subSku && !line.soldVariationDetails->subSku->isEmpty())
            parts << *line.soldVariationDetails->subSku;
        // For product "Shirt", variation "Red" and sub-SKU "S-1" this gives "Shirt - Red - S-1";
        // the variation is then repeated on a second line in its translated form.
        QString product = parts.join(QStringLiteral(" - "));
        if (!variation.isEmpty())
            product += QLatin1Char('\n') + s.sellDetails_table_variationOption(variation);
        const double qty = line.quantity.value_or(0);
        const double price = line.unitPrice.value_or(0);
        // Data starts at grid row 2, so r - 1 numbers the lines from 1.
        grid->addWidget(new QLabel(QString::number(r - 1), lines), r, 0);
        grid->addWidget(new QLabel(product, lines), r, 1);
        // Whole quantities show no decimals and others show two: 3 stays "3" and 2.5 becomes
        // "2.50", with the decimal sign of the default locale.
        grid->addWidget(new QLabel(QLocale().toString(qty, 'f', std::floor(qty) == qty ? 0 : 2), lines), r, 2, Qt::AlignRight);
        grid->addWidget(new QLabel(money.format(price), lines), r, 3, Qt::AlignRight);
        grid->addWidget(new QLabel(money.format(line.lineDiscountAmount.value_or(0)), lines), r, 4, Qt::AlignRight);
        // Uses the tax-inclusive unit price and falls back to the plain one. With a price of 100,
        // a tax-inclusive price of 118 and a quantity of 2, the total is 236.
        auto* lt = new QLabel(money.format(line.unitPriceIncTax.value_or(price) * qty), lines);
        lt->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(lt, r, 5, Qt::AlignRight);
        ++r;
    }
    // With no lines r is still 2, so the message sits directly under the headings.
    if (sale.sellLines.isEmpty())
        grid->addWidget(new QLabel(s.sellDetails_table_empty(), lines), r, 0, 1, 6, Qt::AlignCenter);
    // Only the product column has a stretch factor, so it takes the spare width.
    grid->setColumnStretch(1, 4);
    bodyLayout_->addWidget(lines);

    // Summary.
    auto* sum = card(body_);
    auto* g = new QGridLayout(sum);
    int row = 0;
    // Label and value share a row because row is incremented only when the value is placed. The
    // rows therefore appear in the order of the calls, and skipped optional rows leave no gap.
    auto add = [&](const QString& label, const QString& value, const QString& style = {}) {
        g->addWidget(new QLabel(label, sum), row, 0);
        auto* v = new QLabel(value, sum);
        v->setStyleSheet(style);
        g->addWidget(v, row++, 1, Qt::AlignRight);
    };
    auto* st = new QLabel(s.sellDetails_summary_title(), sum);
    st->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(st, row++, 0);
    add(QStringLiteral("Total Before Tax:"), money.format(sale.totalBeforeTax.value_or(0)));
    // Optional amounts get a row only when above zero. That test also proves the optional holds a
    // value, so the dereference in the row is valid; the tax, shipping and packing rows work the
    // same way.
    if (sale.discountAmount.value_or(0) > 0)
        add(s.sellDetails_summary_discount(), QStringLiteral("(-) ") + money.format(*sale.discountAmount), "color: #F39C12; font-weight: bold;");
    if (sale.taxAmount.value_or(0) > 0)
        add(s.sellDetails_summary_orderTax(), QStringLiteral("(+) ") + money.format(*sale.taxAmount));
    if (sale.shippingCharges.value_or(0) > 0)
        add(s.sellDetails_summary_shipping(), QStringLiteral("(+) ") + money.format(*sale.shippingCharges));
    if (sale.packingCharge.value_or(0) > 0)
        add(s.sellDetails_summary_packing(), QStringLiteral("(+) ") + money.format(*sale.packingCharge));
    const double roundOff = sale.roundOffAmount.value_or(0);
    // Round-off can go either way, so the sign moves into the prefix and the amount is formatted
    // as positive: -0.40 shows as "(-) " followed by 0.40. Anything up to 0.01 in size gets no
    // row.
    if (std::abs(roundOff) > 0.01)
        add(s.sellDetails_summary_roundOff(), (roundOff >= 0 ? QStringLiteral("(+) ") : QStringLiteral("(-) ")) + money.format(std::abs(roundOff)));
    const double finalTotal = sale.finalTotal.value_or(0);
    add(QStringLiteral("Final Total:"), money.format(finalTotal), "font-weight: bold;");
    const bool isReturn = sale.type == QStringLiteral("sell_return");
    // Each payment line goes into one of two sums, picked by its isReturn flag.
    double paid = 0, refunded = 0;
    for (const PaymentLine& p : sale.paymentLines)
        (p.isReturn ? refunded : paid) += amountOf(p.amount);
    if (!isReturn)
        add(s.sellDetails_summary_totalPaid(), money.format(paid), "color: #00A65A; font-weight: bold;");
    // A return's total is taken by magnitude and reduced by what was refunded: -80 with 50
    // refunded leaves 30. A sale is reduced by what was paid: 100 with 60 paid leaves 40.
    const double remaining = isReturn ? std::abs(finalTotal) - refunded : finalTotal - paid;
    // The tolerance keeps tiny floating-point remainders from showing a settled document as still
    // open.
    const bool outstanding = std::abs(remaining) > 0.01;
    if (isReturn)
        add(outstanding ? s.sellDetails_summary_dueForCustomer() : s.sellDetails_summary_settled(), money.format(remaining),
            outstanding ? "color: #1E88E5; font-weight: bold;" : "color: #00A65A; font-weight: bold;");
    else
        add(outstanding ? s.sellDetails_summary_paymentDue() : QStringLiteral("Fully Paid"), money.format(remaining),
            outstanding ? "color: #DD4B39; font-weight: bold;" : "color: #00A65A; font-weight: bold;");
    bodyLayout_->addWidget(sum);

    // Notes.
    const QString sellNote = sale.sellNote.value_or(QString());
    const QString staffNote = sale.staffNote.value_or(QString());
    // Notes made up of blanks count as empty, and the card is left out when both are. The loop
    // repeats the test so that a single note appears without an empty heading for the other.
    if (!sellNote.trimmed().isEmpty() || !staffNote.trimmed().isEmpty()) {
        auto* notes = card(body_);
        auto* v = new QVBoxLayout(notes);
        auto* nt = new QLabel(s.sellDetails_notes_title(), notes);
        nt->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(nt);
        for (const auto& [label, text] : {std::pair{QStringLiteral("Sale Note"), sellNote}, std::pair{QStringLiteral("Staff Note"), staffNote}}) {
            if (text.trimmed().isEmpty())
                continue;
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
    // Takes up the leftover height so the cards stay together at the top.
    bodyLayout_->addStretch(1);
}

// Asks for a payment against the open amount, stores it and reloads the sale, so the totals shown
// come from the repository.
QCoro::Task<void> SellDetailsScreenDesktop::addPayment()
{
    if (!sale_)
        co_return;
    const double due = dueOf(*sale_);
    // Same 0.01 tolerance as in the summary: a remainder that counts as settled there opens no
    // dialog here.
    if (due <= 0.01)
        co_return;
    QPointer<SellDetailsScreenDesktop> self(this);
    const std::optional<QJsonObject> payment = co_await AddPaymentDialog::ask(this, container_, due, salesMoneyFormat(container_));
    // The dialog may outlive this screen or end without a payment; in both cases nothing is sent.
    if (!self || !payment)
        co_return;
    // Set after the dialog, so busy_ covers just the saving. Buttons do not react to the flag by
    // themselves, so each change is followed by updateCommands.
    busy_ = true;
    updateCommands();
    const S& s = S::of(this);
    try {
        SellRepository& repository = container_.read(sellRepositoryProvider);
        co_await repository.addPayment(saleId_, *payment);
        if (self) {
            AppUtils::showInfoBar(this, s.sellDetails_paymentAddedSuccess(), InfoBarSeverity::success);
            // Not awaited: a QCoro task starts at once and keeps running when its Task object is
            // discarded. busy_ may therefore be cleared before the new data arrives.
            reload();
        }
    } catch (const std::exception&) {
        if (self)
            AppUtils::showInfoBar(this, s.sellDetails_paymentAddedError(), InfoBarSeverity::error);
    }
    // Reached after both success and a caught failure, so the flag is reset either way.
    if (!self)
        co_return;
    busy_ = false;
    updateCommands();
}

// Deletes after confirmation and leaves the screen, since there is no sale left to show.
QCoro::Task<void> SellDetailsScreenDesktop::deleteSale()
{
    QPointer<SellDetailsScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool confirmed = co_await showConfirmDialog(this, s.common_confirmDeletion(), s.sellDetails_confirmDeleteMessage(),
                                                      s.common_yesDelete(), true, s.common_cancel());
    if (!self || !confirmed)
        co_return;
    try {
        SellRepository& repository = container_.read(sellRepositoryProvider);
        co_await repository.deleteSell(saleId_);
    } catch (const std::exception&) {
        if (self)
            AppUtils::showInfoBar(this, S::of(this).sellDetails_deleteErrorMessage(), InfoBarSeverity::error);
        // Returning here keeps a failed deletion on the screen, with the sale still displayed;
        // finish is reached only after the repository call succeeded.
        co_return;
    }
    if (self)
        finish(true);
}

// Hands over to the return form and reloads only if it reports a saved return; leaving it without
// saving keeps the current view.
QCoro::Task<void> SellDetailsScreenDesktop::sellReturn()
{
    QPointer<SellDetailsScreenDesktop> self(this);
    try {
        const bool saved = co_await openCreateSellReturn(this, container_, saleId_);
        if (self && saved) {
            AppUtils::showInfoBar(this, S::of(this).sellDetails_refreshingAfterReturn(), InfoBarSeverity::info,
                                  S::of(this).common_updated());
            reload();
        }
    } catch (const std::exception& e) {
        if (self)
            showWorkflowError(this, e);
    }
}

// Prints through a hook shared with the sales list, so this class has no printing code of its own.
QCoro::Task<void> SellDetailsScreenDesktop::print()
{
    // The busy_ test stops a second print while one is running or while a payment is being saved.
    // The sale_ test covers the dereferences in the printer call, as nothing suspends in between.
    if (!sale_ || busy_)
        co_return;
    QPointer<SellDetailsScreenDesktop> self(this);
    const auto& printer = salesListHooks().printSaleDocument;
    // Tested before busy_ is set, so this early exit has no flag to reset.
    if (!printer) {
        showWorkflowError(this, QStringLiteral("Printing is not available in this build."));
        co_return;
    }
    busy_ = true;
    updateCommands();
    try {
        co_await printer(this, container_, saleId_, sale_->invoiceNo, sale_->locationId, std::nullopt, false, false);
    } catch (const std::exception& e) {
        // The printer may fail after the screen is gone, in which case the message is dropped.
        if (self)
            AppUtils::showInfoBar(this, S::of(this).sellDetails_error_print(QString::fromUtf8(e.what())), InfoBarSeverity::error);
    }
    if (!self)
        co_return;
    busy_ = false;
    updateCommands();
}
