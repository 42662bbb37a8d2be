/*
 * Builds and runs the form for one new stock adjustment. The constructor lays out a stack of
 * loading, error and form pages, and fillLocations() picks the page from the state of the business
 * locations. chosenLocation_ and lines_ hold what is being entered: a change of location empties
 * the lines, the search box adds to them, and renderLines() rebuilds the table from them, while a
 * typed quantity updates its row in place. save() checks both, hands them to the repository, then
 * calls the on-saved callback and closes the dialog; a failure leaves the form open with its
 * entries.
 */
#include "features/stock_adjustments/views/create_adjustment_dialog_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/widgets/font_scale.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/products/models/variation_names.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_movements/views/variation_search_box.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Text for a quantity box: at most 15 significant digits, so that the noise of binary fractions
// stays out (0.1 + 0.2 gives "0.3"), and a ".0" after a whole number (1 gives "1.0").
QString shortest(double v)
{
    QString t = QString::number(v, 'g', 15);
    // A text with an exponent is left as it is: 1e20 gives "1e+20", which would not be a number
    // with ".0" behind it.
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The pages go into body_ in the order loading (0), error (1), form (2), and into linesStack_ in
// the order empty note (0), table (1). fillLocations() and renderLines() pick them by these
// numbers, so a page put in between changes what they show.
CreateAdjustmentDialogDesktop::CreateAdjustmentDialogDesktop(ProviderContainer& container, QWidget* parent)
    : QDialog(parent), container_(container)
{
    const S& s = S::of(this);
    setWindowTitle(s.stockAdjustment_dialogTitle());
    setMinimumWidth(720);
    setMaximumSize(800, 650);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(s.stockAdjustment_dialogTitle(), this);
    QFont tf = title->font();
    tf = scaledFont(tf, 1.3);
    tf.setBold(true);
    title->setFont(tf);
    root->addWidget(title);

    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    auto* ll = new QVBoxLayout(loading);
    ll->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    body_->addWidget(loading);
    bodyError_ = new QLabel(body_);
    bodyError_->setWordWrap(true);
    body_->addWidget(bodyError_);
    auto* form = new QWidget(body_);
    auto* fl = new QVBoxLayout(form);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* locCol = new QVBoxLayout;
    locCol->addWidget(fieldLabel(s.stockAdjustment_locationLabel(), form));
    location_ = new QComboBox(form);
    location_->setPlaceholderText(s.stockAdjustment_locationPlaceholder());
    locCol->addWidget(location_);
    auto* typeCol = new QVBoxLayout;
    typeCol->addWidget(fieldLabel(s.stockAdjustment_typeLabel(), form));
    type_ = new QComboBox(form);
    // The item data is what save() passes on as the type; the label is only its translated text.
    type_->addItem(s.stockAdjustment_type_normal(), QStringLiteral("normal"));
    type_->addItem(s.stockAdjustment_type_abnormal(), QStringLiteral("abnormal"));
    typeCol->addWidget(type_);
    top->addLayout(locCol, 1);
    top->addLayout(typeCol, 1);
    fl->addLayout(top);
    fl->addWidget(fieldLabel(s.stockAdjustment_search_product(), form));
    search_ = new VariationSearchBox(
        container_,
        [this](const ProductWithVariation& item) {
            // Read when a label is made, not when the box is built, so the stock shown follows a
            // location chosen later. With none chosen it is 0.
            const double stock = chosenLocation_ ? item.variation.quantityForLocation(*chosenLocation_) : 0;
            const S& now = S::of(this);
            return productWithVariationName(item.product.name, stock_line_text::variationName(item.variation, QString()))
                   + QStringLiteral(" | ")
                   + now.productSearch_variation_stockLabel(Formatters::formatQuantityText(stock, locale()));
        },
        form);
    fl->addWidget(search_);
    fl->addWidget(fieldLabel(s.stockScreens_products(), form));
    // The lines take the room the dialog has left, so that on a small screen
    // the reason box below keeps its lines rather than being squashed.
    linesStack_ = new QStackedWidget(form);
    linesStack_->setMinimumHeight(120);
    linesStack_->setMaximumHeight(220);
    auto* none = new QLabel(s.stockAdjustment_info_noProductsAdded(), linesStack_);
    none->setAlignment(Qt::AlignCenter);
    none->setFrameShape(QFrame::StyledPanel);
    linesStack_->addWidget(none);
    table_ = new QTableWidget(0, 5, linesStack_);
    // renderLines() and typeQuantity() address the columns by number: product 0, quantity 1, unit
    // price 2, subtotal 3, and 4 for the delete button, which has no heading.
    table_->setHorizontalHeaderLabels({s.stockScreens_product(), s.stockScreens_quantity(), s.stockScreens_unitPrice(),
                                       s.totals_subtotal(), QString()});
    table_->verticalHeader()->hide();
    // Turns off editing of the cells themselves. The quantity can still be typed, because it is a
    // line edit of its own set on the cell.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab walks the line's boxes and buttons, then goes on to the boxes below
    // the table; moving from cell to cell with it would wrap round forever.
    table_->setTabKeyNavigation(false);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setColumnWidth(1, 110);
    // The amounts are short; their headings are not in every language
    // ("المجموع الفرعي"): those columns take what their heading needs.
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    table_->setColumnWidth(4, 44);
    linesStack_->addWidget(table_);
    fl->addWidget(linesStack_, 1);
    total_ = new QLabel(form);
    total_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    fl->addWidget(total_);
    auto* bottom = new QHBoxLayout;
    auto* recCol = new QVBoxLayout;
    recCol->addWidget(fieldLabel(s.stockAdjustment_totalAmountRecovered(), form));
    recovered_ = new QLineEdit(QStringLiteral("0.0"), form);
    recovered_->setPlaceholderText(QStringLiteral("0.00"));
    recCol->addWidget(recovered_);
    recCol->addStretch();
    auto* reasonCol = new QVBoxLayout;
    reasonCol->addWidget(fieldLabel(s.stockAdjustment_reason_for_stock_adjustment(), form));
    reason_ = new QPlainTextEdit(form);
    reason_->setFixedHeight(72);
    reason_->setTabChangesFocus(true); // Tab goes on to the buttons
    reasonCol->addWidget(reason_);
    bottom->addLayout(recCol, 1);
    bottom->addLayout(reasonCol, 1);
    fl->addLayout(bottom);
    body_->addWidget(form);
    root->addWidget(body_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(s.common_cancel(), this);
    create_ = new QPushButton(s.stockAdjustment_createButton(), this);
    create_->setProperty("accent", true);
    // Enter pressed in the recovered amount box therefore creates the adjustment.
    create_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    root->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // A slot cannot await save(), so the started task is handed to calls_.
    connect(create_, &QPushButton::clicked, this, [this] { calls_.start(save()); });
    // activated comes only from a pick by the user. The setCurrentIndex() calls in fillLocations()
    // and chooseLocation() therefore do not lead back in here.
    connect(location_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = location_->itemData(index);
        chooseLocation(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    connect(search_, &VariationSearchBox::chosen, this, [this](const ProductWithVariation& item) { addVariation(item); });

    // The listener is for later changes; the direct call after it shows the state the locations
    // have right now, which may already be a full list.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) { fillLocations(); });
    fillLocations();
    // Nothing is chosen yet: this gives the search box its "select a location" text and shows the
    // note for an empty list of lines.
    chooseLocation(std::nullopt);
    renderLines();
    fitToScreen(this);
}

// Shows the page that fits the provider's state. A list is looked for before an error, so the form
// is shown whenever there are locations to choose from; with neither a list nor an error the ring
// of the loading page stays.
void CreateAdjustmentDialogDesktop::fillLocations()
{
    const auto& state = container_.read(businessLocationsProvider).state();
    if (const QList<BusinessLocation>* list = state.valueOrNull()) {
        location_->clear();
        for (const BusinessLocation& l : *list)
            location_->addItem(l.name.value_or(QString()), l.id);
        // clear() dropped the current item, so the chosen location is found again by its id, as
        // its position may differ in the new list. An index of -1 shows the placeholder.
        location_->setCurrentIndex(chosenLocation_ ? location_->findData(*chosenLocation_) : -1);
        body_->setCurrentIndex(2);
    } else if (state.hasError()) {
        bodyError_->setText(S::of(this).stockAdjustment_error_loadingLocations(state.error()));
        body_->setCurrentIndex(1);
    } else {
        body_->setCurrentIndex(0);
    }
}

// Picking the same location again keeps the lines; a real change empties them. An empty id is let
// through even when nothing was chosen before, because the constructor needs that first call to
// set up the search box.
void CreateAdjustmentDialogDesktop::chooseLocation(std::optional<int> id)
{
    const S& s = S::of(this);
    if (id == chosenLocation_ && id)
        return;
    chosenLocation_ = id;
    lines_.clear(); // another location's stock: start again
    search_->setLocation(id, id ? s.stockAdjustment_search_placeholder() : s.stockAdjustment_error_selectLocation());
    // After a pick in the box this changes nothing; it is for a call from elsewhere, which has to
    // bring the box in line with chosenLocation_.
    if (id)
        location_->setCurrentIndex(location_->findData(*id));
    renderLines();
}

// Lines are added nowhere else, so the check here is what keeps a variation from being listed
// twice, and removeLine() counts on that. A second pick leaves the line and its quantity as they
// are and only warns.
void CreateAdjustmentDialogDesktop::addVariation(const ProductWithVariation& item)
{
    for (const AdjustmentLineItem& l : lines_)
        if (l.variationId == item.variation.id) {
            message(S::of(this).stockAdjustment_error_productExists(), 1);
            return;
        }
    AdjustmentLineItem line;
    line.productName = item.product.name;
    line.variationName = stock_line_text::variationName(item.variation, QString());
    line.productId = item.product.id;
    line.variationId = item.variation.id;
    line.quantity = 1;
    line.unitPrice = stock_line_text::price(item.variation.defaultPurchasePrice);
    lines_.append(line);
    renderLines();
}

// Runs on each change the user types. The row is updated in place and not through renderLines(),
// which would replace the very box being typed in. Typing "0.5" passes through "0", which is
// ignored, and the line takes 0.5 once the text is complete.
void CreateAdjustmentDialogDesktop::typeQuantity(int row, const QString& text)
{
    const std::optional<double> q = Formatters::parseDecimal(text);
    if (row < 0 || row >= lines_.size() || !q || *q <= 0)
        return;
    lines_[row] = lines_[row].withQuantity(*q);
    // item() is null for a cell that was never filled; the line in lines_ has its new quantity
    // either way.
    if (QTableWidgetItem* sub = table_->item(row, 3))
        sub->setText(QString::number(lines_[row].subtotal(), 'f', 2));
    // Added up afresh from all the lines rather than corrected by the difference, so rounding
    // errors do not pile up from one keystroke to the next.
    double total = 0;
    for (const AdjustmentLineItem& l : lines_)
        total += l.subtotal();
    total_->setText(S::of(this).stockScreens_totalAmount() + QStringLiteral(": ") + QString::number(total, 'f', 2));
}

// All rows are rebuilt afterwards because their boxes and buttons capture a row number, and the
// lines below the removed one move up: with rows 0, 1 and 2, removing 1 makes the old row 2 the
// new row 1.
void CreateAdjustmentDialogDesktop::removeLine(int row)
{
    if (row < 0 || row >= lines_.size())
        return;
    // Copied out before the erase: remove_if moves elements while it runs, so a reference into the
    // list could change its value halfway.
    const qint64 variation = lines_[row].variationId;
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [variation](const AdjustmentLineItem& l) { return l.variationId == variation; }),
                 lines_.end());
    renderLines();
}

// Rebuilds the table, the total and the Tab order from lines_, and has to run after each change in
// the number of lines. Every row gets new items and widgets; the table takes ownership of them and
// disposes of those they replace.
void CreateAdjustmentDialogDesktop::renderLines()
{
    table_->setRowCount(int(lines_.size()));
    double total = 0;
    QWidget* before = table_; // the line's boxes follow the table in the Tab order, row by row
    for (int i = 0; i < lines_.size(); ++i) {
        const AdjustmentLineItem& l = lines_[i];
        total += l.subtotal();
        auto* name = new QTableWidgetItem(productWithVariationName(l.productName, l.variationName));
        name->setToolTip(name->text());
        table_->setItem(i, 0, name);
        auto* quantity = new QLineEdit(shortest(l.quantity), table_);
        quantity->setAlignment(Qt::AlignRight);
        connect(quantity, &QLineEdit::textEdited, this, [this, i](const QString& text) { typeQuantity(i, text); });
        table_->setCellWidget(i, 1, quantity);
        auto* price = new QTableWidgetItem(QString::number(l.unitPrice, 'f', 2));
        price->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        table_->setItem(i, 2, price);
        auto* sub = new QTableWidgetItem(QString::number(l.subtotal(), 'f', 2));
        sub->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        QFont f = sub->font();
        f.setBold(true);
        sub->setFont(f);
        table_->setItem(i, 3, sub);
        auto* remove = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, QColor(0xd1, 0x34, 0x38)), QString(), table_);
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, [this, i] { removeLine(i); });
        table_->setCellWidget(i, 4, remove);
        // Gives the order table, quantity 0, delete 0, quantity 1, delete 1 and so on. Without it
        // the new widgets would come last in the dialog's Tab order, after the buttons at the
        // bottom.
        setTabOrder(before, quantity);
        setTabOrder(quantity, remove);
        before = remove;
    }
    // Page 0 is the note that no products were added, page 1 the table; the total is hidden along
    // with the table.
    linesStack_->setCurrentIndex(lines_.isEmpty() ? 0 : 1);
    total_->setVisible(!lines_.isEmpty());
    total_->setText(S::of(this).stockScreens_totalAmount() + QStringLiteral(": ") + QString::number(total, 'f', 2));
}

// severity is 0 for an error, 1 for a warning, and anything else for success. Success (2) is shown
// on the parent, since save() closes this dialog right after it; without a parent, and for the
// other two, it is shown on the dialog itself.
void CreateAdjustmentDialogDesktop::message(const QString& text, int severity)
{
    lastMessage_ = text;
    const InfoBarSeverity level = severity == 0 ? InfoBarSeverity::error : severity == 1 ? InfoBarSeverity::warning : InfoBarSeverity::success;
    AppUtils::showInfoBar(severity == 2 && parentWidget() ? parentWidget() : this, text, level);
}

// Checks the entries, stores them through the repository, then tells the outcome. The dialog may
// be deleted while the repository call is awaited, so the catch block uses only locals and the
// logger, and no member is touched again before self is checked.
QCoro::Task<void> CreateAdjustmentDialogDesktop::save()
{
    const S& s = S::of(this);
    // The button is disabled during a save, but this method is public and can be called without
    // it. The flag turns away a second run, which would create the same adjustment again.
    if (saving_)
        co_return;
    if (!chosenLocation_) {
        message(s.stockAdjustment_error_selectLocation(), 0);
        co_return;
    }
    if (lines_.isEmpty()) {
        message(s.stockAdjustment_error_addOneProduct(), 0);
        co_return;
    }
    saving_ = true;
    create_->setEnabled(false);
    create_->setText(QStringLiteral("…"));
    const QString notesText = reason_->toPlainText();
    // An empty box is passed as no notes at all rather than as an empty text; a box with only
    // spaces is passed as typed.
    const std::optional<QString> notes = notesText.isEmpty() ? std::nullopt : std::optional<QString>(notesText);
    // Text that does not parse as a number counts as 0 and does not stop the save.
    const double recovered = Formatters::parseDecimal(recovered_->text()).value_or(0);
    QPointer<CreateAdjustmentDialogDesktop> self(this);
    StockAdjustmentRepository* repository = &container_.read(stockAdjustmentRepositoryProvider);
    QString failure;
    // Kept here and queued either way; sent at once only while connected.
    const bool keptForLater = !container_.read(isConnectedProvider).state();
    try {
        co_await repository->createStockAdjustment(*chosenLocation_, type_->currentData().toString(), lines_, notes, recovered);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Failed to create/update stock adjustment: ") + failure);
    }
    if (!self)
        co_return; // closed meanwhile: stored and queued all the same, nothing to tell
    // Set back before the outcome is told, so that after a failure the user can press Create again
    // with the same entries.
    saving_ = false;
    create_->setEnabled(true);
    create_->setText(s.stockAdjustment_createButton());
    if (!failure.isEmpty()) {
        message(failure, 0);
        co_return;
    }
    // The dialog closes: the success is told once, on the screen it goes back to.
    message(AppUtils::savedText(s, keptForLater, s.stockAdjustment_success_created()), 2);
    // Reached only when the repository call did not throw, and called before accept() closes the
    // dialog.
    if (onSaved_)
        onSaved_();
    accept();
}

#include "moc_create_adjustment_dialog_desktop.cpp"
