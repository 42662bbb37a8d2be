/*
 * Loads one product by id from the product repository and draws it on a stack of three pages for
 * loading, error and details. The constructor builds the fixed frame and starts reload, which ends
 * either on the error page or in showProduct, where the details body is rebuilt from the product.
 * The stock rows inside that body come from variationStock and need the list of locations, so a
 * change of that list runs showProduct again with the product already held. product_ is the state
 * they share: the history button, the location listener and the low stock test read it, so it is
 * set before showProduct runs and emptied when a read fails.
 */
#include "features/products/views/product_details_screen_desktop.h"

#include "core/utils/formatters.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/product_screen_marks.h"
#include "features/products/views/product_stock_history_screen_desktop.h"
#include "features/products/views/product_page_parts.h"
#include "core/pictures/product_image_cache.h"
#include "features/products/views/product_picture.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace product_page;

namespace {

using product_marks::kBoxGlyph;
using product_marks::kHistoryGlyph;
using product_marks::kLocationGlyph;
using product_marks::kRed;

// Stands in for the alert quantity when a product has no readable one. The comparison includes the
// limit itself, so 10 is low and 10.5 is not.
constexpr double kLowStock = 10;

// The row layout has no parent until addLayout hands it to body; the labels belong to parent, so
// deleting the card removes them.
QLabel* line(QVBoxLayout* body, const QString& label, const QString& value, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(label, parent);
    l->setProperty("role", "caption");
    auto* v = new QLabel(value, parent);
    v->setWordWrap(true);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(l);
    row->addStretch();
    row->addWidget(v);
    body->addLayout(row);
    return v;
}

} // namespace

ProductDetailsScreenDesktop::ProductDetailsScreenDesktop(ProviderContainer& container, int productId, QWidget* parent)
    : QWidget(parent), container_(container), id_(productId)
{
    setObjectName(QStringLiteral("ProductDetailsScreen"));
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);
    // pageHeader fills title_, subtitle_ and back_ through its arguments; they are null before
    // this call, so the lines that use them must stay below it.
    QHBoxLayout* header = pageHeader(this, kBoxGlyph, title_, subtitle_, back_);
    history_ = new QPushButton(WidgetIcons::glyph(kHistoryGlyph), s.productDetails_stockHistoryButton(), this);
    // There is no product to show a history for yet; showProduct reveals the button.
    history_->hide();
    header->addWidget(history_);
    root->addLayout(header);
    title_->setText(s.productDetails_title());
    subtitle_->hide();
    connect(back_, &QPushButton::clicked, this, [this] {
        Q_EMIT closed();
        AppNavigator& navigator = container_.read(appNavigatorProvider);
        // Pops just when this screen is the navigator's current one. Where it is shown in some
        // other way, closed is the signal its owner acts on, and the navigator's page stays.
        if (navigator.current() == this)
            navigator.pop();
    });
    connect(history_, &QPushButton::clicked, this, [this] {
        // product_ is empty until a read has succeeded and again after a failed one, so
        // dereferencing it below depends on this test.
        if (!product_)
            return;
        container_.read(appNavigatorProvider).pushWidget(new ProductStockHistoryScreenDesktop(container_, *product_));
    });

    // The order of the pages is fixed: 0 loading, 1 error, 2 details. stateName, reload and
    // showProduct use these numbers directly.
    pages_ = new QStackedWidget(this);
    auto* loading = new QLabel(s.purchaseDetails_loading(), pages_);
    loading->setAlignment(Qt::AlignCenter);
    pages_->addWidget(loading);
    // An empty widget holds index 1 so that the details page gets index 2 from the start; reload
    // swaps it for a message when a read fails.
    pages_->addWidget(new QWidget(pages_));
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setSpacing(16);
    scroll->setWidget(content_);
    pages_->addWidget(scroll);
    root->addWidget(pages_, 1);
    // The location names of the stock rows follow the list of locations.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) {
        // Before the first product arrives there is nothing to redraw, and reload will pick up the
        // current locations itself.
        if (product_)
            showProduct(*product_);
    });
    calls_.start(reload());
}

QString ProductDetailsScreenDesktop::stateName() const
{
    switch (pages_->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("details");
    }
}

QString ProductDetailsScreenDesktop::quantityText(double quantity)
{
    // std::round takes halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
    const double rounded = std::round(quantity);
    // For -0.4 the rounded value equals 0 while the input is negative, which gives "-0". An input
    // of -0.0 fails the last test and comes out as "0".
    if (rounded == 0 && std::signbit(quantity) && quantity != 0)
        return QStringLiteral("-0");
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

QCoro::Task<void> ProductDetailsScreenDesktop::reload()
{
    // The widget can be destroyed while the read is pending, so a guarded pointer is taken before
    // the first suspension.
    QPointer<ProductDetailsScreenDesktop> self(this);
    pages_->setCurrentIndex(0);
    std::optional<Product> read;
    QString failure;
    try {
        read = co_await container_.read(productRepositoryProvider).getProductDetailsById(id_);
        // A read that succeeds but finds no product is turned into a failure text, so both cases
        // take the same error path below.
        if (!read)
            failure = QStringLiteral("Exception: Product with ID %1 not found").arg(id_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // From here on members are used again. If the widget is gone, even pages_ must not be touched.
    if (!self)
        co_return;
    if (!read) {
        error_ = failure;
        // Emptying the product keeps the history button and the location listener from working
        // with one that is no longer shown.
        product_.reset();
        history_->hide();
        title_->setText(S::of(this).productDetails_title());
        subtitle_->hide();
        QWidget* old = pages_->widget(1);
        // Inserting at 1 moves the old error page to 2 and the details to 3; removing the old page
        // brings the details back to 2. Both steps are needed for the fixed page numbers to hold.
        pages_->insertWidget(1, messageView(pages_, glyphs::kError, kRed, S::of(this).productDetails_errorTitle(), failure));
        pages_->removeWidget(old);
        // removeWidget takes the page out of the stack without deleting it, so it is released
        // here.
        old->deleteLater();
        pages_->setCurrentIndex(1);
        co_return;
    }
    // Must come before showProduct, because variationStock takes the alert quantity from product_
    // and not from an argument.
    product_ = read;
    showProduct(*read);
}

// Runs after a successful read and on each change of the locations while a product is held. The
// body is built anew each time, so variation cards the user had opened come back folded.
void ProductDetailsScreenDesktop::showProduct(const Product& p)
{
    const S& s = S::of(this);
    title_->setText(bidi::forLayout(p.name, this));
    subtitle_->setText(s.product_skuLabel(p.sku));
    subtitle_->show();
    history_->show();
    // takeAt gives up the layout item but leaves its widget a child of content_, so the two are
    // released separately. The stretch at the end is an item without a widget, hence the test.
    while (QLayoutItem* item = contentLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QString notAvailable = s.common_notAvailable();

    auto* overview = new QWidget(content_);
    auto* row = new QHBoxLayout(overview);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QVBoxLayout* imageBody = nullptr;
    QFrame* image = titledCard(overview, QString(), imageBody);
    const bool hasImage = productHasPicture(p.imageUrl);
    // Loaded through the picture cache and scaled to cover its area; a
    // picture that cannot be had says "No Image", none at all "No Image
    // Available" (nothing is fetched then).
    picture_ = new ProductPictureBox(ProductImageCache::shared(), QSize(260, 260), image, 6);
    imageBody->addWidget(picture_, 1, Qt::AlignCenter);
    auto* imageText = new QLabel(s.productDetails_noImageAvailable(), image);
    imageText->setObjectName(QStringLiteral("pictureText"));
    imageText->setAlignment(Qt::AlignCenter);
    imageBody->addWidget(imageText);
    // Decides between two uses of the text label: without a picture it stays visible with its
    // first wording, with one it is hidden until loading fails.
    if (hasImage) {
        imageText->hide();
        // Connected before setUrl, so a state change raised during that call is not missed. The
        // label is the context object, which ends the connection when a rebuild deletes it.
        connect(picture_, &ProductPictureBox::stateChanged, imageText, [imageText, this](ProductPictureBox::State state) {
            imageText->setText(S::of(this).productDetails_noImage());
            imageText->setVisible(state == ProductPictureBox::State::failed);
        });
        picture_->setUrl(p.imageUrl);
    }
    row->addWidget(image, 2);

    QVBoxLayout* infoBody = nullptr;
    QFrame* info = titledCard(overview, s.productDetails_productInformation(), infoBody);
    line(infoBody, s.products_gridHeader_brand(), p.brand && !p.brand->name.isEmpty() ? p.brand->name : notAvailable, info);
    line(infoBody, s.productForm_label_category(),
         p.category && p.category->name && !p.category->name->isEmpty() ? *p.category->name : notAvailable, info);
    line(infoBody, s.productForm_label_unit(),
         p.unit && p.unit->actualName && !p.unit->actualName->isEmpty() ? *p.unit->actualName : notAvailable, info);
    line(infoBody, s.productForm_label_warranty(), p.warranty && !p.warranty->name.isEmpty() ? p.warranty->name : notAvailable,
         info);
    // Unlike the rows above, this one is left out when there is no value; the low stock test then
    // falls back to kLowStock.
    if (p.alertQuantity)
        line(infoBody, s.productForm_label_alertQuantity(), *p.alertQuantity, info);
    infoBody->addStretch();
    row->addWidget(info, 3);

    QVBoxLayout* statsBody = nullptr;
    QFrame* stats = titledCard(overview, s.productDetails_quickStats(), statsBody);
    auto stat = [&](const QString& label, const QString& value, ChipTone tone) {
        auto* r = new QHBoxLayout;
        auto* l = new QLabel(label, stats);
        r->addWidget(l);
        r->addStretch();
        r->addWidget(chip(value, tone, stats));
        statsBody->addLayout(r);
    };
    // The stored type in the user's words; a type this program does not know is shown as stored.
    const QString type = p.type == QLatin1String("single")     ? s.productList_filter_single()
                         : p.type == QLatin1String("variable") ? s.productList_filter_variable()
                         : p.type == QLatin1String("combo")    ? s.productList_filter_combo()
                                                               : p.type;
    stat(s.productForm_label_productType(), type, ChipTone::Accent);
    stat(s.productForm_label_manageStock(), p.enableStock ? s.common_yes() : s.common_no(), p.enableStock ? ChipTone::Success : ChipTone::Danger);
    // Counts the variation groups, while the heading of the stock card counts the variations
    // inside them: one group with three values shows 1 here and 3 there.
    stat(s.productDetails_variationsLabel(), QString::number(p.productVariations.size()), ChipTone::Warning);
    stat(s.productDetails_locationsLabel(), QString::number(p.productLocations.size()), ChipTone::Accent);
    statsBody->addStretch();
    row->addWidget(stats, 2);
    contentLayout_->addWidget(overview);

    // Every sellable variation of every group.
    QList<VariationDetail> details;
    // Flattens the groups into one list in their stored order; which group a variation came from
    // is not kept.
    for (const ProductVariation& g : p.productVariations)
        details += g.variations;
    QVBoxLayout* stockBody = nullptr;
    QFrame* stock = titledCard(content_, s.productDetails_variationsAndStock(), stockBody);
    auto* count = new QLabel(s.productDetails_variationCount(int(details.size())), stock);
    count->setProperty("role", "caption");
    stockBody->addWidget(count);
    if (details.isEmpty()) {
        // A single product shows the stock of its first variation directly, with no name, total or
        // folding.
        stockBody->addWidget(messageView(stock, kBoxGlyph, QColor(0x79, 0x79, 0x79), QString(), s.productDetails_noVariations()));
    } else if (p.type == QLatin1String("single")) {
        auto* frame = new QFrame(stock);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* v = new QVBoxLayout(frame);
        v->addWidget(variationStock(details.first(), frame));
        stockBody->addWidget(frame);
    } else {
        for (const VariationDetail& d : details) {
            auto* card = new QFrame(stock);
            card->setFrameShape(QFrame::StyledPanel);
            auto* v = new QVBoxLayout(card);
            auto* head = new QHBoxLayout;
            auto* toggle = new QToolButton(card);
            // Folded, the arrow points along the reading direction.
            const Qt::ArrowType folded = layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow;
            // The closed arrow is worked out once per card and captured by the click handler, so
            // opening and closing restores the same direction.
            toggle->setArrowType(folded);
            toggle->setAutoRaise(true);
            head->addWidget(toggle);
            auto* names = new QVBoxLayout;
            auto* name = new QLabel(
                bidi::forLayout(d.name && !d.name->isEmpty() ? *d.name : s.productSearch_defaultVariationName(), this), card);
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
            names->addWidget(name);
            if (d.subSku && !d.subSku->isEmpty()) {
                auto* sku = new QLabel(s.product_skuLabel(*d.subSku), card);
                sku->setProperty("role", "caption");
                names->addWidget(sku);
            }
            head->addLayout(names, 1);
            double total = 0;
            for (const VariationLocationDetail& l : d.variationLocationDetails)
                total += l.qtyAvailable;
            // The tone follows the exact total and the text the rounded one: 5 and -2 give 3 in
            // the success tone, and 0.4 reads "0" but still counts as stock.
            head->addWidget(chip(s.productDetails_total(quantityText(total)), total > 0 ? ChipTone::Success : ChipTone::Danger, card));
            v->addLayout(head);
            QWidget* body = variationStock(d, card);
            // The stock rows are built at once and merely hidden, so a click has nothing to load.
            body->hide();
            v->addWidget(body);
            // The card is the context object and the parent of both captured widgets, so the
            // handler does not outlive them.
            connect(toggle, &QToolButton::clicked, card, [toggle, body, folded] {
                body->setVisible(!body->isVisible());
                toggle->setArrowType(body->isVisible() ? Qt::DownArrow : folded);
            });
            stockBody->addWidget(card);
        }
    }
    contentLayout_->addWidget(stock);
    contentLayout_->addStretch();
    // Switched last, so the page comes up with its content complete.
    pages_->setCurrentIndex(2);
}

// Compares the unrounded quantity. With an alert of "5", 5 is low and 5.2 is not, although both
// are shown as "5".
bool ProductDetailsScreenDesktop::isLowStock(double quantity, const std::optional<QString>& alertQuantity)
{
    const std::optional<double> alert =
        alertQuantity ? Formatters::parseDecimal(*alertQuantity) : std::optional<double>();
    return quantity <= alert.value_or(kLowStock);
}

// Returns a widget owned by parent in each case: a placeholder while the locations have no value,
// a note when the variation has no stock entries, otherwise one row per location.
QWidget* ProductDetailsScreenDesktop::variationStock(const VariationDetail& v, QWidget* parent)
{
    const S& s = S::of(this);
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    const auto& locations = container_.read(businessLocationsProvider).state();
    // The placeholder needs no update of its own, since the location listener rebuilds the whole
    // body when the list changes.
    if (!locations.hasValue()) {
        auto* text = new QLabel(locations.hasError() ? s.productDetails_errorLoadingLocations() : QStringLiteral("…"), box);
        if (locations.hasError())
            text->setStyleSheet(QStringLiteral("color: #d13438;"));
        column->addWidget(text);
        return box;
    }
    if (v.variationLocationDetails.isEmpty()) {
        auto* none = new QLabel(s.productDetails_noStockInfo(), box);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        return box;
    }
    // Maps location ids to names, so each stock row finds its name without searching the list
    // again.
    QHash<int, QString> names;
    for (const BusinessLocation& l : *locations.valueOrNull())
        names.insert(l.id, l.name.value_or(QString()));
    auto* heading = new QLabel(s.productDetails_stockByLocation(), box);
    heading->setProperty("role", "caption");
    column->addWidget(heading);
    for (const VariationLocationDetail& d : v.variationLocationDetails) {
        // Each location is measured on its own against the product's alert quantity: with an alert
        // of 5, locations holding 3 and 4 are both marked low although together they hold 7.
        const bool low = isLowStock(d.qtyAvailable, product_ ? product_->alertQuantity : std::nullopt);
        auto* frame = new QFrame(box);
        // The style below selects by this name, which keeps the border and background off the
        // labels and chips inside the frame.
        frame->setObjectName(QStringLiteral("stockRow"));
        if (low)
            frame->setStyleSheet(QStringLiteral("#stockRow { border: 1px solid rgba(202, 80, 16, 0.6); border-radius: 4px; "
                                                "background: rgba(202, 80, 16, 0.08); }"));
        auto* r = new QHBoxLayout(frame);
        auto* icon = new QLabel(frame);
        icon->setPixmap(WidgetIcons::glyph(kLocationGlyph).pixmap(16, 16));
        r->addWidget(icon);
        // An id that is not in the list is shown as unknown; a listed location without a name
        // gives an empty text instead. The stretch of 1 pushes the chips to the far edge.
        r->addWidget(
            new QLabel(bidi::forLayout(names.contains(d.locationId) ? names.value(d.locationId) : s.common_unknown(), this),
                       frame),
            1);
        if (low)
            r->addWidget(chip(s.productDetails_lowStock(), ChipTone::Warning, frame));
        r->addWidget(chip(quantityText(d.qtyAvailable), d.qtyAvailable > 0 ? ChipTone::Success : ChipTone::Danger, frame));
        column->addWidget(frame);
    }
    return box;
}

// Searches below the current page at any depth and does not test visibility, so texts in folded
// cards are included. The loading page is itself a label, not a child of one, so that state gives
// an empty list.
QStringList ProductDetailsScreenDesktop::shownTexts() const
{
    QStringList out;
    QWidget* page = pages_->currentWidget();
    for (const QLabel* l : page->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

#include "moc_product_details_screen_desktop.cpp"
