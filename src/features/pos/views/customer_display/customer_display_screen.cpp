/*
 * Draws what the customer sees, a waiting page with the business name or the cart as an invoice,
 * from the last message that decoded in full. handleMethodCall() stores the cart and the profile,
 * then rebuild() makes a whole new page and drops the old one; labels are not updated in place. A
 * palette or language change and the arrival of a logo go through the same rebuild(). The builders
 * give their widgets object names, and shownState() finds the texts by them, so a name changed in
 * one place must change in the other.
 */
#include "features/pos/views/customer_display/customer_display_screen.h"

#include "core/config/tls_trust.h"
#include "core/l10n/language.h"
#include "core/logging/logger.h"
#include "core/theme/app_fonts.h"
#include "core/theme/glyphs.h"
#include "core/utils/app_exception.h"
#include "features/pos/views/customer_display/customer_display_channel.h"
#include "generated/l10n/s.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Shares of the row's width, 13 in all: of 960 free pixels the product column gets about 960 * 5 /
// 13 = 369, unless a label in another column needs more than its share.
constexpr int kProductWeight = 5;
constexpr int kQuantityWeight = 2;
constexpr int kPriceWeight = 3;
constexpr int kTotalWeight = 3;
// Limit on the bytes received for one logo; fetchLogo() aborts the download once it is passed.
constexpr qint64 kMaxLogoBytes = 5 * 1024 * 1024;

// Lightness runs from 0 to 255, so 128 is the middle: a window of #202020 has 32 and counts as
// dark.
bool isDark(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }

QString green(const QWidget* w) { return isDark(w) ? QStringLiteral("#6ccb5f") : QStringLiteral("#107c10"); }

QLabel* named(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

// The four columns of the invoice, with the same weights for titles and lines.
void addColumns(QGridLayout* grid)
{
    grid->setColumnStretch(0, kProductWeight);
    grid->setColumnStretch(1, kQuantityWeight);
    grid->setColumnStretch(2, kPriceWeight);
    grid->setColumnStretch(3, kTotalWeight);
}

// A missing label and an empty one both give an empty text. Where the difference matters, the
// caller has to look for the label itself.
QString labelText(const QWidget* parent, const char* name)
{
    const auto* label = parent->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

} // namespace

CustomerDisplayScreen::CustomerDisplayScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customerDisplayScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_);
    // There is no cart yet, so this shows the waiting page, and page_ is set from here on.
    rebuild();
}

// Decodes into local values and stores them at the end, so a message that fails a check leaves the
// shown cart, profile and theme as they were. A failure ends in the debug log; the caller gets no
// sign of it.
void CustomerDisplayScreen::handleMethodCall(const QString& method, const QJsonValue& argument)
{
    if (method != QLatin1String(customer_display::kUpdateDisplay))
        return;
    try {
        // The argument is JSON packed as text inside the JSON message, so it is parsed a second
        // time here. An object put there directly is refused.
        if (!argument.isString())
            throw AppException(QStringLiteral("the argument is not a text"));
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(argument.toString().toUtf8(), &parse);
        if (parse.error != QJsonParseError::NoError)
            throw AppException(parse.errorString());
        if (!doc.isObject())
            throw AppException(QStringLiteral("the message is not a map"));
        const QJsonObject message = doc.object();
        const QJsonValue cartValue = message.value(QStringLiteral("cart"));
        const QJsonValue detailsValue = message.value(QStringLiteral("businessDetails"));
        const QJsonValue themeValue = message.value(QStringLiteral("themeMode"));
        if (!cartValue.isObject())
            throw AppException(QStringLiteral("\"cart\" is not a map"));
        if (!detailsValue.isObject())
            throw AppException(QStringLiteral("\"businessDetails\" is not a map"));
        // A message without the key is accepted and leaves the theme alone, but an explicit null
        // is refused, as it is neither undefined nor a text.
        if (!themeValue.isUndefined() && !themeValue.isString())
            throw AppException(QStringLiteral("\"themeMode\" is not a text"));
        CustomerDisplayProfile profile = CustomerDisplayProfile::fromJson(detailsValue.toObject());
        // The lines are priced with the main window's tax rates, which come
        // with the profile.
        CartState cart = CartState::fromJson(cartValue.toObject());
        // One read-only table is shared by all the lines. The copy has to be made before `profile`
        // is moved from below.
        const auto rates = std::make_shared<const QHash<int, double>>(profile.taxRates);
        for (CartItem& item : cart.items)
            item.taxRateTable = rates;
        cart_ = std::move(cart);
        profile_ = std::move(profile);
        // Any text other than "dark" asks for the light theme. The signal goes out before
        // rebuild(), so if a receiver changes the palette at once, the new page is already built
        // with the right colours.
        if (themeValue.isString())
            Q_EMIT themeModeRequested(themeValue.toString() == QLatin1String("dark") ? ThemeMode::Dark : ThemeMode::Light);
        rebuild();
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("Error decoding cart state on customer display: ") + QString::fromUtf8(e.what()));
    }
}

// A cart without lines counts as no invoice, so emptying the cart brings the waiting page back.
bool CustomerDisplayScreen::showsInvoice() const { return cart_ && !cart_->items.isEmpty(); }

MoneyFormat CustomerDisplayScreen::money() const
{
    MoneyFormat f;
    f.locale = l10n::localeAt(this);
    // Until the first profile arrives, amounts use "$" and two decimals. With a profile that names
    // no currency the symbol is empty, not "$".
    if (!profile_) {
        f.symbol = QStringLiteral("$");
        f.precision = 2;
        return f;
    }
    f.symbol = profile_->currencySymbol.value_or(QString());
    // Holds a received precision within 0 to 10: 12 becomes 10 and -1 becomes 0. Without one, the
    // default of MoneyFormat stays.
    if (profile_->currencyPrecision)
        f.precision = std::clamp(*profile_->currencyPrecision, 0, 10);
    return f;
}

void CustomerDisplayScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours set on labels follow the theme; the texts follow the language.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

void CustomerDisplayScreen::rebuild()
{
    // pages_ is null until the constructor has made the stack; a change event before that has
    // nothing to redraw.
    if (!pages_)
        return;
    QWidget* next = showsInvoice() ? buildInvoice() : buildWaiting();
    // The new page is in place and current before the old one is taken out, so the stack does not
    // fall back to an empty view in between.
    pages_->addWidget(next);
    pages_->setCurrentWidget(next);
    if (page_) {
        pages_->removeWidget(page_);
        // removeWidget() takes the page out of the stack but does not delete it. Deletion waits
        // for the event loop, so code further up the call stack can finish with the old labels.
        page_->deleteLater();
    }
    // From now on shownState() reads the new page. It searches below page_ and not below the
    // stack, where the old page may still be a child.
    page_ = next;
}

// Gives the cached picture, or a storefront glyph while there is none. In the second case it also
// starts the download, whose end calls rebuild() and so comes back here, this time finding the
// picture in logos_.
QLabel* CustomerDisplayScreen::logoLabel(int height, int placeholderSize, QWidget* parent)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("displayLogo"));
    logo->setAlignment(Qt::AlignCenter);
    const QString url = profile_ ? profile_->logo.value_or(QString()) : QString();
    const auto it = logos_.constFind(url);
    // A null pixmap in the cache stands for an address that failed, and gets the glyph as well.
    if (!url.isEmpty() && it != logos_.constEnd() && !it->isNull()) {
        // The height is fixed and the width follows the picture's proportions: 300 x 150 at a
        // height of 60 becomes 120 x 60.
        logo->setPixmap(it->scaledToHeight(height, Qt::SmoothTransformation));
        logo->setProperty("placeholder", false);
    } else {
        logo->setPixmap(glyphs::iconByName(QStringLiteral("storefront"), palette().color(QPalette::PlaceholderText), placeholderSize)
                            .pixmap(placeholderSize, placeholderSize));
        logo->setProperty("placeholder", true);
        if (!url.isEmpty())
            fetchLogo(url);
    }
    return logo;
}

void CustomerDisplayScreen::fetchLogo(const QString& url)
{
    // Each address is tried once. The entry stays in the set after success and failure alike, so
    // the many calls from rebuild() neither start a second download nor retry a failed one.
    if (logoRequests_.contains(url))
        return;
    logoRequests_.insert(url);
    const QUrl address(url);
    // Other schemes are not requested: a file address or a bare "logo.png", which has no scheme,
    // is noted as failed right away.
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        logos_.insert(url, QPixmap());
        return;
    }
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    // Must come before get(), which works with the request as it is at that moment.
    applyConfiguredTrust(request);
    QNetworkReply* reply = network_->get(request);
    // Counts the bytes that really arrived, since the announced total may be unknown. abort()
    // makes the reply finish with an error, so the handler below still runs and records the
    // address as failed.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxLogoBytes)
            reply->abort();
    });
    // With `this` as the context, the handler is disconnected when the screen is destroyed and
    // cannot touch a dead object.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->readAll());
        if (image.isNull())
            logger().debug(QStringLiteral("Customer display: the logo could not be loaded: ") + url);
        logos_.insert(url, image);
        // After a failure the glyph is already on the page, so there is nothing to redraw. If the
        // profile names another logo by now, the picture just stays in the cache.
        if (!image.isNull())
            rebuild();
    });
}

QWidget* CustomerDisplayScreen::buildWaiting()
{
    const S& s = S::of(this);
    // Made without a parent; rebuild() adds it to the stack, which then owns it. The same goes for
    // the invoice page.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("displayWaiting"));
    auto* column = new QVBoxLayout(page);
    // This stretch and the equal one at the end keep the block in the vertical middle.
    column->addStretch(1);
    column->addWidget(logoLabel(100, 80, page), 0, Qt::AlignCenter);
    column->addSpacing(16);
    const QString name = profile_ && !profile_->name.isEmpty() ? profile_->name : QStringLiteral("Morquent POS");
    QLabel* title = named(name, "displayName", page);
    title->setFont(AppFonts::font(AppFonts::TextStyle::Display));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(8);
    QLabel* welcome = named(s.customerDisplay_welcome(), "displayWelcome", page);
    welcome->setFont(AppFonts::font(AppFonts::TextStyle::Title));
    welcome->setAlignment(Qt::AlignCenter);
    column->addWidget(welcome);
    column->addStretch(1);
    return page;
}

QWidget* CustomerDisplayScreen::buildInvoice()
{
    const S& s = S::of(this);
    const MoneyFormat format = money();
    const QLocale locale = format.locale;
    // Needs a cart: rebuild() calls this method after showsInvoice() has confirmed one with at
    // least one line.
    const CartState& cart = *cart_;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("displayInvoice"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);

    auto* header = new QHBoxLayout;
    header->addWidget(logoLabel(60, 40, page));
    header->addSpacing(12);
    QLabel* title = named(profile_ && !profile_->name.isEmpty() ? profile_->name : QStringLiteral("Morquent POS"),
                          "displayName", page);
    title->setFont(AppFonts::font(AppFonts::TextStyle::TitleLarge));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(8);
    column->addWidget(divider(page));

    auto* titles = new QWidget(page);
    titles->setObjectName(QStringLiteral("displayColumns"));
    auto* titleGrid = new QGridLayout(titles);
    titleGrid->setContentsMargins(0, 4, 0, 4);
    // The titles and every line have grids of their own. Equal weights and side margins of 0 in
    // both are what keep the columns under their titles, so a change to one grid belongs in the
    // other too.
    addColumns(titleGrid);
    const QString heads[] = {s.posScreen_product(), s.posScreen_qty(), s.posScreen_price(), s.totals_subtotal()};
    // Runs in step with `heads` and the grid columns 0 to 3. Leading and trailing swap sides in a
    // right-to-left layout, so the product stays at the start of the row.
    const Qt::Alignment aligns[] = {Qt::AlignLeading, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignTrailing};
    for (int i = 0; i < 4; ++i) {
        QLabel* head = named(heads[i], "displayColumnTitle", titles);
        head->setFont(AppFonts::font(AppFonts::TextStyle::BodyStrong));
        head->setAlignment(aligns[i] | Qt::AlignVCenter);
        titleGrid->addWidget(head, 0, i);
    }
    column->addWidget(titles);
    column->addWidget(divider(page));

    auto* scroll = new QScrollArea(page);
    // Lets the host take the width of the viewport; at its own size hint the column weights would
    // have no spare width to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setObjectName(QStringLiteral("displayLinesArea"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("displayLines"));
    host->setAutoFillBackground(false);
    auto* lines = new QVBoxLayout(host);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    const QString grey = palette().color(QPalette::PlaceholderText).name();
    bool first = true;
    for (const CartItem& item : cart.items) {
        if (!first)
            lines->addWidget(divider(host));
        first = false;
        auto* line = new QWidget(host);
        line->setObjectName(QStringLiteral("displayLine"));
        auto* grid = new QGridLayout(line);
        grid->setContentsMargins(0, 8, 0, 8);
        addColumns(grid);
        auto* product = new QVBoxLayout;
        product->setSpacing(0);
        QLabel* name = named(item.product ? item.product->name : QString(), "lineProduct", line);
        name->setFont(AppFonts::font(AppFonts::TextStyle::BodyLarge));
        name->setWordWrap(true);
        product->addWidget(name);
        const std::optional<QString> variationName = item.variation ? item.variation->name : std::nullopt;
        // These two names, matched exactly and with their case, are not shown to the customer. A
        // line with no variation at all still gets a label with an empty text, and shownState()
        // reports it as an empty "variation".
        const bool placeholder = variationName
                                 && (*variationName == QLatin1String("Default") || *variationName == QLatin1String("DUMMY"));
        if (!placeholder) {
            QLabel* variation = named(variationName.value_or(QString()), "lineVariation", line);
            variation->setStyleSheet(QStringLiteral("color: %1;").arg(grey));
            product->addWidget(variation);
        }
        const double discount = item.calculatedLineDiscountAmount();
        // Without a discount there is no label, and so no "discount" key for this line in
        // shownState().
        if (discount > 0) {
            QLabel* off = named(s.cart_header_discount() + QStringLiteral(": -") + format.format(discount), "lineDiscount", line);
            off->setStyleSheet(QStringLiteral("color: %1;").arg(green(this)));
            product->addWidget(off);
        }
        grid->addLayout(product, 0, 0);
        // Rounds to a whole number for the text alone, halves away from zero: 1.5 reads "x 2" and
        // 1.4 reads "x 1". The item keeps its exact quantity.
        QLabel* qty = named(QStringLiteral("x ") + locale.toString(std::round(item.quantity), 'f', 0), "lineQuantity", line);
        qty->setAlignment(Qt::AlignCenter);
        grid->addWidget(qty, 0, 1);
        QLabel* price = named(format.format(item.unitPriceAfterDiscount()), "linePrice", line);
        price->setAlignment(Qt::AlignCenter);
        grid->addWidget(price, 0, 2);
        QLabel* total = named(format.format(item.lineSubtotal()), "lineTotal", line);
        total->setFont(AppFonts::font(AppFonts::TextStyle::BodyStrong));
        total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(total, 0, 3);
        lines->addWidget(line);
    }
    // Takes up the spare height, so a short cart stays at the top and its lines are not spread
    // out.
    lines->addStretch(1);
    scroll->setWidget(host);
    // The line area alone has a stretch, so it takes the remaining height and scrolls, while the
    // header and the totals stay in view.
    column->addWidget(scroll, 1);

    auto* totals = new QWidget(page);
    totals->setObjectName(QStringLiteral("displayTotals"));
    auto* rows = new QVBoxLayout(totals);
    rows->setContentsMargins(0, 8, 0, 0);
    // Adds one row of the totals. `key` names the row in the same way in every language, so a
    // reader of shownState() can pick out a row whose label is translated.
    auto addRow = [&](const char* key, const QString& label, const QString& amount, bool colored, bool final) {
        auto* row = new QWidget(totals);
        row->setObjectName(QStringLiteral("displayTotalRow"));
        row->setProperty("key", QLatin1String(key));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        QLabel* l = named(label, "totalLabel", row);
        QLabel* a = named(amount, "totalAmount", row);
        a->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (colored)
            a->setStyleSheet(QStringLiteral("color: %1;").arg(green(this)));
        if (final) {
            l->setFont(AppFonts::font(AppFonts::TextStyle::TitleLarge));
            a->setFont(AppFonts::font(AppFonts::TextStyle::TitleLarge));
        } else {
            l->setFont(AppFonts::font(AppFonts::TextStyle::BodyLarge));
            a->setFont(AppFonts::font(AppFonts::TextStyle::BodyLarge));
        }
        h->addWidget(l);
        h->addStretch(1);
        h->addWidget(a);
        rows->addWidget(row);
    };
    addRow("subtotal", s.totals_subtotal(), format.format(cart.subtotalAfterLineDiscounts()), false, false);
    // The rows from here to the divider appear just for amounts above zero, so the totals have
    // between two and six rows, with "subtotal" first and "finalTotal" last.
    if (cart.totalLineDiscount() > 0)
        addRow("lineDiscounts", s.totals_lineItemsDiscount(), format.withSign(QStringLiteral("- "), cart.totalLineDiscount()),
               true, false);
    if (cart.overallDiscountAmount() > 0)
        addRow("overallDiscount", s.totals_additionalDiscountValue(),
               format.withSign(QStringLiteral("- "), cart.overallDiscountAmount()), true, false);
    if (cart.totalItemTax() + cart.overallTaxAmount() > 0)
        addRow("tax", s.posScreen_tax(), format.withSign(QStringLiteral("+ "), cart.totalTax()), false, false);
    if (cart.shippingCharges > 0)
        addRow("shipping", s.totals_shippingCostLabel(), QStringLiteral("+ ") + format.format(cart.shippingCharges), false,
               false);
    rows->addWidget(divider(totals));
    addRow("finalTotal", s.totals_finalTotal(), format.format(cart.finalTotal()), false, true);
    column->addWidget(totals);
    return page;
}

// Reads the texts back from the widgets and not from the cart, so the answer is what the page
// holds, already formatted and translated.
QJsonObject CustomerDisplayScreen::shownState() const
{
    QJsonObject out;
    if (!page_)
        return out;
    // The page's object name, set by its builder, tells which of the two is shown.
    const bool invoice = page_->objectName() == QLatin1String("displayInvoice");
    out.insert(QStringLiteral("view"), invoice ? QStringLiteral("invoice") : QStringLiteral("waiting"));
    out.insert(QStringLiteral("name"), labelText(page_, "displayName"));
    // True while the logo is loading as well as when there is none or it failed.
    if (const auto* logo = page_->findChild<QLabel*>(QStringLiteral("displayLogo")))
        out.insert(QStringLiteral("logoPlaceholder"), logo->property("placeholder").toBool());
    if (!invoice) {
        out.insert(QStringLiteral("welcome"), labelText(page_, "displayWelcome"));
        return out;
    }
    QJsonArray columns;
    // findChildren() goes through children in the order they were added, so the titles come out as
    // columns 0 to 3, and the lines and totals below from top to bottom.
    for (const QLabel* head : page_->findChildren<QLabel*>(QStringLiteral("displayColumnTitle")))
        columns.append(head->text());
    out.insert(QStringLiteral("columns"), columns);
    QJsonArray lines;
    for (const QWidget* line : page_->findChildren<QWidget*>(QStringLiteral("displayLine"))) {
        QJsonObject l;
        l.insert(QStringLiteral("product"), labelText(line, "lineProduct"));
        // Looks for the label first, so that a hidden variation leaves the key out, which
        // labelText() alone would turn into an empty text.
        if (line->findChild<QLabel*>(QStringLiteral("lineVariation")))
            l.insert(QStringLiteral("variation"), labelText(line, "lineVariation"));
        if (line->findChild<QLabel*>(QStringLiteral("lineDiscount")))
            l.insert(QStringLiteral("discount"), labelText(line, "lineDiscount"));
        l.insert(QStringLiteral("quantity"), labelText(line, "lineQuantity"));
        l.insert(QStringLiteral("price"), labelText(line, "linePrice"));
        l.insert(QStringLiteral("total"), labelText(line, "lineTotal"));
        lines.append(l);
    }
    out.insert(QStringLiteral("lines"), lines);
    QJsonArray totals;
    for (const QWidget* row : page_->findChildren<QWidget*>(QStringLiteral("displayTotalRow"))) {
        QJsonObject t;
        t.insert(QStringLiteral("key"), row->property("key").toString());
        t.insert(QStringLiteral("label"), labelText(row, "totalLabel"));
        t.insert(QStringLiteral("amount"), labelText(row, "totalAmount"));
        totals.append(t);
    }
    out.insert(QStringLiteral("totals"), totals);
    return out;
}

#include "moc_customer_display_screen.cpp"
