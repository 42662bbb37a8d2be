/*
 * Builds a stock transfer in a modal form and hands it to the repository as a create or, when a
 * transfer was passed in, an update. The chosen location ids and the product lines live in
 * members, and the combo boxes and the list are redrawn from them, so a refill of the locations or
 * a changed line loses nothing. A product picked in the search box goes through the quantity
 * question, the stock check and the redraw before it is a line. Changing the sending location
 * empties the lines. Saving checks the members, waits for the repository and closes the dialog
 * only on success.
 */
#include "features/stock_transfers/views/create_stock_transfer_dialog_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/widgets/font_scale.h"
#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/widget_icons.h"
#include "features/products/models/variation_names.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/stock_movements/views/variation_search_box.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Puts a bold caption above an input and returns the pair as one widget for a row layout. Adding
// the input to the layout moves it from the dialog to the new box, so the box owns it from then
// on; the dialog's member pointers still reach it.
QWidget* field(const QString& label, QWidget* input, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, box);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    l->addWidget(caption);
    l->addWidget(input);
    return box;
}

} // namespace

CreateStockTransferDialogDesktop::CreateStockTransferDialogDesktop(ProviderContainer& container, std::optional<StockTransfer> transfer,
                                                                   QWidget* parent)
    : QDialog(parent), container_(container), transfer_(std::move(transfer))
{
    // The widgets are made first, then the members are filled from the transfer being edited, and
    // last the boxes and the list are drawn from those members. The last calls must stay behind
    // the prefill, or an edit would open with no locations and no lines.
    const S& s = S::of(this);
    setWindowTitle(transfer_ ? s.stockTransfer_dialogTitle_edit() : s.stockTransfer_dialogTitle_create());
    setMinimumWidth(720);
    setMaximumSize(800, 700);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    QFont tf = title->font();
    tf = scaledFont(tf, 1.3);
    tf.setBold(true);
    title->setFont(tf);
    root->addWidget(title);
    from_ = new QComboBox(this);
    from_->setPlaceholderText(s.stockTransfer_fromLocationPlaceholder());
    to_ = new QComboBox(this);
    to_->setPlaceholderText(s.stockTransfer_toLocationPlaceholder());
    status_ = new QComboBox(this);
    // The item data is the status that save() sends, and the translated text is for display alone.
    status_->addItem(s.stockScreens_pending(), QStringLiteral("pending"));
    status_->addItem(s.stockTransfer_status_inTransit(), QStringLiteral("in_transit"));
    status_->addItem(s.stockTransfer_status_completed(), QStringLiteral("completed"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(field(s.stockTransfer_fromLocationLabel(), from_, this), 1);
    row1->addWidget(field(s.stockTransfer_toLocationLabel(), to_, this), 1);
    row1->addWidget(field(s.stockScreens_statusRequired(), status_, this), 1);
    root->addLayout(row1);
    shipping_ = new QLineEdit(this);
    shipping_->setPlaceholderText(QStringLiteral("0.00"));
    notes_ = new QLineEdit(this);
    notes_->setPlaceholderText(s.purchase_additional_notes());
    auto* row2 = new QHBoxLayout;
    row2->addWidget(field(s.lang_v1_shipping_charges(), shipping_, this), 1);
    row2->addWidget(field(s.stockTransfer_notesLabel(), notes_, this), 2);
    root->addLayout(row2);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    root->addWidget(line);
    // The label names the SKU of the variation, and falls back to the product's own SKU when the
    // variation has none or an empty one.
    search_ = new VariationSearchBox(
        container_,
        [](const ProductWithVariation& item) {
            return productWithVariationName(item.product.name, stock_line_text::variationName(item.variation, QString())) + QStringLiteral(" - SKU: ")
                   + (item.variation.subSku && !item.variation.subSku->isEmpty() ? *item.variation.subSku : item.product.sku);
        },
        this);
    root->addWidget(field(s.stockTransfer_productsLabel(), search_, this));
    empty_ = new QLabel(s.stockTransfer_info_noProductsAdded(), this);
    empty_->setAlignment(Qt::AlignCenter);
    list_ = new QListWidget(this);
    list_->setMinimumHeight(200);
    // The hint and the list take the same stretch because renderLines() shows one of them at a
    // time.
    root->addWidget(empty_, 1);
    root->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    // The dialog's messages ("Product … added successfully.", a refusal) show
    // here, beside the buttons: a bar over the dialog lay across its boxes.
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("dialogNotice"));
    notice_->setWordWrap(true);
    notice_->hide();
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(InfoBar::kDurationMs);
    connect(&noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
    buttons->addWidget(notice_, 1);
    cancel_ = new QPushButton(s.common_cancel(), this);
    save_ = new QPushButton(transfer_ ? s.common_update() : s.stockTransfer_createButton(), this);
    save_->setProperty("accent", true);
    // Return in a box saves (and is checked), as in the other dialogs: as the
    // first button, Cancel would otherwise take it and throw away what was typed.
    cancel_->setAutoDefault(false);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    root->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(save()); });
    // The activated signal answers a choice by the user, not setCurrentIndex(). That is why
    // chooseFrom(), chooseTo() and fillLocations() can set the boxes from code without calling
    // themselves again.
    connect(from_, &QComboBox::activated, this, [this](int i) { chooseFrom(from_->itemData(i).toInt()); });
    connect(to_, &QComboBox::activated, this, [this](int i) { chooseTo(to_->itemData(i).toInt()); });
    connect(search_, &VariationSearchBox::chosen, this, [this](const ProductWithVariation& item) { askQuantity(item); });
    // The locations may arrive or change while the dialog is open, and each such change refills
    // both boxes.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) { fillLocations(); });
    if (transfer_) {
        fromId_ = int(transfer_->locationId);
        if (transfer_->transferLocation)
            toId_ = int(transfer_->transferLocation->id);
        // findData() gives -1 for a status that has no entry here, such as "cancelled", and max(0,
        // -1) then selects the first entry, pending. The lower case lets "Pending" find "pending".
        status_->setCurrentIndex(std::max(0, status_->findData(transfer_->status.toLower())));
        notes_->setText(transfer_->additionalNotes.value_or(QString()));
        // A charge of 0 leaves the box empty, so its 0.00 placeholder shows; 12.5 is written as
        // 12.50.
        if (transfer_->shippingCharges > 0)
            shipping_->setText(QString::number(transfer_->shippingCharges, 'f', 2));
        // The saved lines are taken over as they are, without the stock check that
        // addWithQuantity() makes for a new quantity.
        for (const TransferSellLine& l : transfer_->sellLines)
            lines_.append({l.productName, l.variationName, l.productId, l.variationId, l.quantity, l.unitPrice});
    }
    search_->setLocation(fromId_, fromId_ ? s.productSearch_placeholder() : s.stockTransfer_error_selectSender());
    fillLocations();
    renderLines();
    fitToScreen(this);
}

// Rebuilds both boxes from the loaded locations and picks the chosen ids again, since clear()
// drops the selection. Until the locations are loaded it leaves the boxes alone, and the listener
// in the constructor calls it again later.
void CreateStockTransferDialogDesktop::fillLocations()
{
    const QList<BusinessLocation>* list = container_.read(businessLocationsProvider).state().valueOrNull();
    if (!list)
        return;
    for (QComboBox* box : {from_, to_}) {
        box->clear();
        for (const BusinessLocation& l : *list)
            box->addItem(l.name.value_or(QString()), l.id);
    }
    // Index -1 selects nothing and shows the placeholder. It is used when no id is chosen, and
    // findData() gives it too for an id that the list does not hold.
    from_->setCurrentIndex(fromId_ ? from_->findData(*fromId_) : -1);
    to_->setCurrentIndex(toId_ ? to_->findData(*toId_) : -1);
}

// Sets the sending location and everything that hangs on it: the lines, the stock the search box
// works with and the selected entry. Choosing the location that is already set returns at once, so
// the lines survive picking the same entry again.
void CreateStockTransferDialogDesktop::chooseFrom(std::optional<int> id)
{
    if (id == fromId_)
        return;
    const S& s = S::of(this);
    fromId_ = id;
    // The lines counted the stock of another location; an empty list has
    // nothing to clear and nothing to say.
    if (!lines_.isEmpty()) {
        lines_.clear();
        message(s.stockTransfer_info_clearedProducts(), 3);
    }
    search_->setLocation(id, id ? s.productSearch_placeholder() : s.stockTransfer_error_selectSender());
    if (id)
        from_->setCurrentIndex(from_->findData(*id));
    renderLines();
}

void CreateStockTransferDialogDesktop::chooseTo(std::optional<int> id)
{
    toId_ = id;
    if (id)
        to_->setCurrentIndex(to_->findData(*id));
}

double CreateStockTransferDialogDesktop::availableOf(const ProductWithVariation& item) const
{
    if (!fromId_)
        return 0;
    // With 3 left at the location and 5 of the variation in the transfer being edited, the result
    // is 8. If the edit now sends from another location, the 5 are not added and that location's
    // own stock is the limit.
    double available = item.variation.quantityForLocation(*fromId_);
    // The transfer being edited has taken its own lines out of the sending
    // location already (the stock stored here counts them, and the server
    // puts them back before it checks the edit): the edit may send them again.
    if (transfer_ && transfer_->locationId == *fromId_)
        for (const TransferSellLine& l : transfer_->sellLines)
            if (l.variationId == item.variation.id)
                available += l.quantity;
    return available;
}

// Turns the typed text into a line priced from the variation and adds it if the stock allows. The
// answer is the refusal to show, or an empty string once the line is in the list; askQuantity()
// decides by that whether to close.
QString CreateStockTransferDialogDesktop::addWithQuantity(const ProductWithVariation& item, const QString& quantityText)
{
    const S& s = S::of(this);
    const std::optional<double> q = Formatters::parseDecimal(quantityText);
    // Text that is no number, zero and negative quantities get the same refusal, so a line added
    // here has a quantity above 0.
    if (!q || *q <= 0)
        return s.quantityDialog_error_invalid();
    const double available = availableOf(item);
    StockTransferLineItem line;
    line.productName = item.product.name;
    line.variationName = stock_line_text::variationName(item.variation, QString());
    line.productId = item.product.id;
    line.variationId = item.variation.id;
    line.quantity = *q;
    line.unitPrice = stock_line_text::price(item.variation.defaultPurchasePrice);
    // A purchase price of 0 counts as not given, and the selling price including tax takes its
    // place.
    if (line.unitPrice == 0)
        line.unitPrice = stock_line_text::price(item.variation.sellPriceIncTax);
    // A false result means the quantity does not fit the available stock, and the list is then not
    // redrawn. The limit is written with up to 15 digits, so 2.125 is told as 2.125 and not
    // rounded to two decimals.
    if (!stock_transfer_text::addQuantity(lines_, line, available))
        return s.quantityDialog_error_exceedsStock(QString::number(available, 'g', 15));
    renderLines();
    message(s.stockTransfer_info_productAdded(item.product.name), 2);
    return {};
}

// Asks for the quantity in a small dialog of its own, starting at 1. It lives on the stack and
// exec() returns only after it closes, so the handlers can refer to its local widgets.
void CreateStockTransferDialogDesktop::askQuantity(const ProductWithVariation& item)
{
    const S& s = S::of(this);
    QDialog ask(this);
    ask.setWindowTitle(s.quantityDialog_title(item.product.name));
    // The window's frame cuts a long product name short: the title is said in
    // the dialog too, wrapped. A product without variations names none.
    ask.setMinimumWidth(380);
    auto* layout = new QVBoxLayout(&ask);
    QLabel* title = dialogTitleLabel(ask.windowTitle(), &ask);
    title->setWordWrap(true);
    layout->addWidget(title);
    const QString variation = stock_line_text::variationName(item.variation, QString());
    if (!variation.isEmpty())
        layout->addWidget(new QLabel(s.quantityDialog_variation(variation), &ask));
    const double available = availableOf(item);
    layout->addWidget(new QLabel(s.quantityDialog_availableStock(QString::number(available, 'f', 2)), &ask));
    auto* box = new QLineEdit(QStringLiteral("1"), &ask);
    layout->addWidget(new QLabel(s.quantityDialog_requiredQuantityLabel(), &ask));
    layout->addWidget(box);
    auto* error = new QLabel(&ask);
    error->setStyleSheet(QStringLiteral("color: #d13438;"));
    layout->addWidget(error);
    auto* buttons = new QDialogButtonBox(&ask);
    buttons->addButton(s.common_cancel(), QDialogButtonBox::RejectRole);
    buttons->addButton(s.common_confirm(), QDialogButtonBox::AcceptRole)->setProperty("accent", true);
    layout->addWidget(buttons);
    // textEdited fires for typing, so an old refusal goes away as soon as the user corrects the
    // quantity.
    connect(box, &QLineEdit::textEdited, error, [error] { error->clear(); });
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    // Confirm is not tied straight to accept(): a refused quantity must leave the question open,
    // with the reason under the box and the typed text still there.
    connect(buttons, &QDialogButtonBox::accepted, &ask, [&] {
        const QString refused = addWithQuantity(item, box->text());
        if (refused.isEmpty())
            ask.accept();
        else
            error->setText(refused);
    });
    box->setFocus();
    ask.exec();
}

// Takes out every line of the variation found at that row, so if rows 0 and 2 held the same
// variation, removing row 0 would drop both. A row outside the list does nothing.
void CreateStockTransferDialogDesktop::removeLine(int row)
{
    if (row < 0 || row >= lines_.size())
        return;
    // The id is copied out first because remove_if moves the elements about while it still
    // compares against it.
    const qint64 variation = lines_[row].variationId;
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [variation](const StockTransferLineItem& l) { return l.variationId == variation; }),
                 lines_.end());
    renderLines();
}

// Draws the whole list anew from lines_. The delete buttons keep their row number by value, so
// this must run after every change to lines_; otherwise a button would point at the wrong line.
void CreateStockTransferDialogDesktop::renderLines()
{
    const S& s = S::of(this);
    list_->clear();
    QWidget* before = list_; // each line's delete button follows the list in the Tab order
    for (int i = 0; i < lines_.size(); ++i) {
        const StockTransferLineItem& l = lines_[i];
        auto* item = new QListWidgetItem(list_);
        auto* row = new QWidget(list_);
        auto* layout = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        texts->addWidget(new QLabel(productWithVariationName(l.productName, l.variationName), row));
        texts->addWidget(new QLabel(s.stockTransfer_item_subtitle(QString::number(l.quantity, 'f', 2), QString::number(l.unitPrice, 'f', 2)), row));
        layout->addLayout(texts, 1);
        auto* total = new QLabel(s.stockScreens_total() + QStringLiteral(": ") + QString::number(l.quantity * l.unitPrice, 'f', 2), row);
        QFont f = total->font();
        f.setBold(true);
        total->setFont(f);
        layout->addWidget(total);
        auto* remove = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, QColor(0xd1, 0x34, 0x38)), QString(), row);
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, [this, i] { removeLine(i); });
        layout->addWidget(remove);
        // A list item does not take its height from the widget set on it, so the row's size is
        // passed on by hand, once its labels and button are in the layout.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
        setTabOrder(before, remove);
        before = remove;
    }
    empty_->setVisible(lines_.isEmpty());
    list_->setVisible(!lines_.isEmpty());
}

// Shows a text beside the buttons until the timer hides it. Severity 0 is an error and 2 a
// success; other numbers, such as the 3 used for cleared products, are plain information.
void CreateStockTransferDialogDesktop::message(const QString& text, int severity)
{
    lastMessage_ = text;
    const InfoBarSeverity level = severity == 0 ? InfoBarSeverity::error : severity == 2 ? InfoBarSeverity::success : InfoBarSeverity::info;
    notice_->setText(text);
    notice_->setProperty("severity", severityName(level));
    notice_->setStyleSheet(level == InfoBarSeverity::error     ? QStringLiteral("color: #d13438;")
                           : level == InfoBarSeverity::success ? QStringLiteral("color: palette(text); font-weight: bold;")
                                                               : QString());
    notice_->show();
    // Starting a running timer begins its interval again, so a second message gets its full time
    // on show.
    noticeTimer_.start();
}

// Checks the form, sends it and closes the dialog, or shows why it could not. The checks come
// before saving_ is set, so a refused form can be corrected and saved again at once.
QCoro::Task<void> CreateStockTransferDialogDesktop::save()
{
    const S& s = S::of(this);
    // Return and a click can both start a save; while one is waiting for the repository, another
    // must not book the transfer a second time.
    if (saving_)
        co_return;
    if (!fromId_ || !toId_) {
        message(s.stockTransfer_error_selectBothLocations(), 0);
        co_return;
    }
    if (lines_.isEmpty()) {
        message(s.stockTransfer_error_addOneProduct(), 0);
        co_return;
    }
    // Both ids are known to be set here, because the check above has already returned when one is
    // missing.
    if (*fromId_ == *toId_) {
        message(s.stockTransfer_error_locationsSame(), 0);
        co_return;
    }
    StockTransferRepository::Input input;
    input.fromLocationId = *fromId_;
    input.toLocationId = *toId_;
    input.status = status_->currentData().toString();
    // A text that cannot be read as a number is sent as a charge of 0.
    input.shippingCharges = Formatters::parseDecimal(shipping_->text()).value_or(0);
    input.additionalNotes = notes_->text();
    input.products = lines_;
    // An edit passes on the reference number the transfer already has; for a new one none is set
    // here.
    if (transfer_)
        input.refNo = transfer_->refNo;
    saving_ = true;
    save_->setEnabled(false);
    cancel_->setEnabled(false);
    // The dialog can be destroyed while the call below is awaited. The guarded pointer then turns
    // null, and no member may be touched before it has been checked.
    QPointer<CreateStockTransferDialogDesktop> self(this);
    StockTransferRepository* repository = &container_.read(stockTransferRepositoryProvider);
    QString failure;
    const bool editing = transfer_.has_value();
    // Kept here and queued either way; sent at once only while connected.
    const bool keptForLater = !container_.read(isConnectedProvider).state();
    try {
        if (editing)
            co_await repository->updateStockTransfer(*transfer_, input);
        else
            co_await repository->createStockTransfer(input);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Failed to save transfer: ") + failure);
    }
    if (!self)
        co_return;
    // Reached after a failure too, so the form is usable again with everything the user typed
    // still in it.
    saving_ = false;
    save_->setEnabled(true);
    cancel_->setEnabled(true);
    if (!failure.isEmpty()) {
        message(failure, 0);
        co_return;
    }
    const QString done = AppUtils::savedText(s, keptForLater,
                                             editing ? s.stockTransfer_updateSuccess() : s.stockTransfer_createSuccess());
    // Set directly rather than through message(), whose label would vanish together with the
    // dialog.
    lastMessage_ = done;
    // The dialog closes: the success is told on the screen it goes back to.
    AppUtils::showInfoBar(parentWidget() ? parentWidget() : this, done, InfoBarSeverity::success);
    // The screens that open this dialog reload on its accepted signal, so it must be sent only
    // after the repository call has succeeded.
    accept();
}

#include "moc_create_stock_transfer_dialog_desktop.cpp"
