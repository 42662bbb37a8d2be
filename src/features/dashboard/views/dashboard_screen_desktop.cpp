/*
 * Turns the state of the providers into the desktop dashboard: a progress ring, an error view or a
 * scrollable body. Changes of data, profile, user, business, theme or language all end in
 * DashboardScreenDesktop::render(), which picks the page and, when there is data, replaces the
 * body by a new DashboardBody. A body is never refilled; it only turns two box layouts as its
 * width changes. Input goes the other way: the filter controls change the filters provider, and
 * quick actions open pages, a route or a dialog. The location and clear controls queue their
 * change, since the rebuild may delete the very widget that sent the signal.
 */
#include "features/dashboard/views/dashboard_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/navigation_screens.h"
#include "core/online_resource/online_list_screen.h"
#include "core/session/auth_provider.h"
#include "core/theme/glyphs.h"
#include "core/theme/theme_provider.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/placeholder_screen.h"
#include "core/widgets/progress_ring.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/views/product_add_dialog_desktop.h"
#include "generated/l10n/s.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/views/dashboard_rules.h"
#include "features/dashboard/views/dashboard_hero_parts.h"
#include "features/dashboard/views/date_range_dialog.h"
#include "features/dashboard/views/sales_chart_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The banner's colours, also those of the pages the quick actions open.
QString bannerGradient(bool dark)
{
    // DashboardBanner::paintEvent() holds the same two pairs of colours as a QLinearGradient, so a
    // change here has to be made there too, or the pushed pages no longer match the banner.
    return dark ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0B3A5B, stop:1 #1E3A8A)")
                : QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0369A1, stop:1 #2563EB)");
}

// The banner, with a faint decorative cross near its top end corner: in the
// free space between the filter controls and the stat cards, drawn whole or
// not at all. Behind the controls, or cut at the banner's edge, it showed
// only as a stray light bar.
class DashboardBanner : public QFrame
{
public:
    // Its gradient is painted: a style sheet of its own would be cascaded
    // into every widget of the hero, the stat cards among them.
    explicit DashboardBanner(QWidget* parent) : QFrame(parent), dark_(dashboard_rules::darkPalette(parent->palette()))
    {
        // The palette's theme is read once, here. A theme change needs no handling in the banner,
        // because the screen then builds a new body and a new banner with it.
        setObjectName(QStringLiteral("dashboardHero"));
    }
    // The widgets the cross keeps clear of: above it and below it.
    void keepClear(QWidget* above, QWidget* below)
    {
        // Kept in QPointers, which turn null when a widget is destroyed; crossRect() then answers
        // with an empty rectangle instead of reading a dead widget.
        above_ = above;
        below_ = below;
    }
    // Where the cross is drawn; empty when it does not fit.
    QRect crossRect() const
    {
        if (!above_ || !below_)
            return {};
        // QRect::bottom() is the last row inside the rectangle, hence the 1; the 10 is the gap
        // kept on both sides. With controls ending at row 61 and stat cards starting at 200, top
        // is 72, bottom is 190 and the side is 118.
        const int top = above_->geometry().bottom() + 1 + 10;
        const int bottom = below_->geometry().top() - 10;
        const int side = std::min(bottom - top, 120);
        // This also catches a negative side. When the controls are stacked right above the stat
        // cards with the layout's spacing of 18, the two gaps of 10 leave -2 and no cross is
        // drawn.
        if (side < 56)
            return {};
        // The cross sits 28 from the end edge, which is the left one in a right-to-left layout.
        // For a banner 1000 wide and a side of 118, x is 854 in a left-to-right layout.
        const int x = layoutDirection() == Qt::RightToLeft ? 28 : width() - 28 - side;
        return QRect(x, top, side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, dark_ ? QColor(0x0B3A5B) : QColor(0x0369A1));
        gradient.setColorAt(1, dark_ ? QColor(0x1E3A8A) : QColor(0x2563EB));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        // Asked anew at each paint, so the cross follows the positions the layout has given the
        // controls and the stat cards.
        const QRect box = crossRect();
        if (box.isEmpty())
            return;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        // A bar is a quarter of the side thick. For a side of 120 that is 30, each bar starts 45
        // in from the edge to be centred, and its corners have a radius of 10.
        const int w = box.width(), t = w / 4;
        // One shape, filled once: two bars drawn one over the other lit their
        // crossing twice as bright.
        QPainterPath upright, arms;
        upright.addRoundedRect(QRectF(box.x() + (w - t) / 2, box.y(), t, w), t / 3.0, t / 3.0);
        arms.addRoundedRect(QRectF(box.x(), box.y() + (w - t) / 2, w, t), t / 3.0, t / 3.0);
        p.drawPath(upright.united(arms));
    }

private:
    bool dark_ = false;
    QPointer<QWidget> above_, below_;
};

// A page the quick actions open above the main window: a bar in the banner's
// colours with Back and the title, and the screen under it.
QWidget* pushedPage(AppNavigator& navigator, const QString& title, QWidget* child, bool dark)
{
    // Made without a parent, so its layout direction is the application's; the arrow below is
    // chosen from that once and does not turn later.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dashboardPushedPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("pushedPageBar"));
    // The selector names the bar's object. A QLabel is a QFrame too, so a plain QFrame rule would
    // also give the title a gradient of its own.
    bar->setStyleSheet(QStringLiteral("QFrame#pushedPageBar { background: %1; }").arg(bannerGradient(dark)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 16, 8);
    auto* back = new QPushButton(bar);
    back->setObjectName(QStringLiteral("pushedPageBack"));
    back->setIcon(glyphs::iconByName(page->layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), Qt::white, 18));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    // The bar shows through: the theme's button face would put the white
    // arrow on white in the light look.
    back->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 6px; }"
                                       " QPushButton:hover { background: rgba(255,255,255,40); border-radius: 6px; }"));
    // The page is the context object, so the connection ends with it. The navigator is captured by
    // reference and must outlive the page.
    QObject::connect(back, &QPushButton::clicked, page, [&navigator] { navigator.pop(); });
    row->addWidget(back);
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("pushedPageTitle"));
    QFont f = label->font();
    f.setBold(true);
    f = scaledFont(f, 1.2);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(label, 1);
    layout->addWidget(bar);
    // From here the page owns the screen and deletes it along with itself.
    child->setParent(page);
    layout->addWidget(child, 1);
    return page;
}

// The name for the greeting: the first name, else the username, else empty. An empty first name
// counts as missing, so "" with the username "sara" gives "sara"; with nobody signed in the result
// is empty.
QString nameOfUser(ProviderContainer& c)
{
    const User* user = c.read(authProvider).state().user();
    if (!user)
        return {};
    const QString first = user->firstName.value_or(QString());
    return first.isEmpty() ? user->username.value_or(QString()) : first;
}

} // namespace

// ---- DashboardBody ------------------------------------------------------------

DashboardBody::DashboardBody(ProviderContainer& container, const DashboardAnswer& answer, QWidget* parent)
    : QWidget(parent), container_(container)
{
    // `parent` must not be null: its palette is read here, and hero() and addActions() read it
    // again through parentWidget(). Texts, colours and figures are fixed during construction.
    setObjectName(QStringLiteral("dashboardBody"));
    const DashboardData& data = answer.data;
    const S& s = S::of(parent);
    const MoneyFormat format = dashboard_rules::money(data, dashboard_rules::localeOf(s));
    // A missing amount is shown as zero money. The format is captured by value because the
    // function is handed to charts and cards that are used after this constructor has returned.
    money_ = [format](std::optional<double> v) { return format.format(v.value_or(0)); };
    const bool dark = dashboard_rules::darkPalette(parent->palette());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(16);

    PaintedText::Look notice;
    notice.ink = dark ? QColor(0xFCD34D) : QColor(0x92400E);
    notice.fill = dark ? QColor(0x3A2E0B) : QColor(0xFEF3C7);
    notice.radius = 8;
    notice.padding = QMargins(12, 8, 12, 8);
    notice.wrap = true;
    // Made in both cases, so offline_ is never null; with live data it is merely hidden, and a
    // hidden widget takes no room in the layout.
    offline_ = new PaintedText(QString(), notice, this);
    offline_->setObjectName(QStringLiteral("dashboardOfflineCopy"));
    if (answer.copy.offline()) {
        const auto [title, detail] = online_list::offlineTexts(parent, answer.copy);
        offline_->setText(detail.isEmpty() ? title : title + QLatin1Char('\n') + detail);
    } else {
        offline_->hide();
    }
    layout->addWidget(offline_);

    // hero() passes money_ to the stat cards and creates heroLine_, so it has to run after money_
    // is set and before arrangeFor() is called below.
    layout->addWidget(hero(data));

    // An answer without a currency gives both charts an empty code.
    const QString code = data.currency ? data.currency->code : QString();
    auto* last30 = new SalesChartCard(s.dashboard_salesLast30Days(), data.sellsLast30Days, code, money_,
                                      s.dashboard_allLocationsSeries(), true, this);
    auto* fy = new SalesChartCard(s.dashboard_salesCurrentFy(), data.sellsCurrentFy, code, money_,
                                  s.dashboard_allLocationsSeries(), false, this);
    charts_ = {last30, fy};
    layout->addWidget(last30);
    layout->addWidget(fy);

    const QColor blue(0x2563EB);
    const QColor dueIcon(0xF59E0B), stockIcon(0xEF4444), shipIcon(0x8B5CF6);
    using Col = DashboardTableColumn;
    std::vector<DashboardTableRow> salesRows, purchaseRows, stockRows, orderRows, shipmentRows;
    // A blank customer becomes "-" through cellText(), while the invoice number becomes "-" only
    // when it is absent. The purchase rows below follow the same rule with supplier and reference
    // number.
    for (const PaymentDue& d : data.salesPaymentDues)
        salesRows.push_back({{dashboard_rules::cellText(d.customer)},
                             {d.invoiceNo.value_or(QStringLiteral("-")), blue},
                             {money_(d.dueAmount)}});
    for (const PaymentDue& d : data.purchasePaymentDues)
        purchaseRows.push_back({{dashboard_rules::cellText(d.supplier)},
                                {d.refNo.value_or(QStringLiteral("-")), blue},
                                {money_(d.dueAmount)}});
    const QLocale locale = dashboard_rules::localeOf(s);
    for (const StockAlert& a : data.stockAlerts)
        stockRows.push_back({{a.productDisplayName}, {a.location}, {dashboard_rules::stockText(a.currentStock, a.unit, locale)}});
    for (const SalesOrder& o : data.salesOrders)
        orderRows.push_back({{o.invoiceNo.value_or(QStringLiteral("-"))},
                             {dashboard_rules::cellText(o.customerName)},
                             {o.status.value_or(QStringLiteral("-"))}});
    // An absent status stays an empty string here instead of "-". The std::nullopt stands where
    // the due tables give their numbers a colour, so this cell asks for none.
    for (const PendingShipment& p : data.pendingShipments)
        shipmentRows.push_back({{p.invoiceNo.value_or(QStringLiteral("-"))},
                                {dashboard_rules::cellText(p.customerName)},
                                {p.shippingStatus.value_or(QString()), std::nullopt, true}});

    // The rows are moved into the card, so the local vectors must not be read after their table is
    // made.
    auto* salesDue = new DashboardDataTableCardDesktop(
        s.dashboard_salesPaymentDue(), QStringLiteral("pending_actions"), dueIcon,
        {Col{s.home_table_customer()}, Col{s.home_table_invoiceNo()}, Col{s.home_table_dueAmount(), true}},
        std::move(salesRows), 10, this);
    auto* purchaseDue = new DashboardDataTableCardDesktop(
        s.dashboard_purchasePaymentDue(), QStringLiteral("pending_actions"), dueIcon,
        {Col{s.home_table_supplier()}, Col{s.home_table_refNo()}, Col{s.home_table_dueAmount(), true}},
        std::move(purchaseRows), 10, this);
    tables_ = {salesDue, purchaseDue};
    // The direction here is only a start; arrangeFor() sets the one that suits the width. The
    // equal stretch of 1 gives both cards the same share when they stand side by side.
    dues_ = new QBoxLayout(QBoxLayout::TopToBottom);
    dues_->setSpacing(16);
    dues_->addWidget(salesDue, 1);
    dues_->addWidget(purchaseDue, 1);
    layout->addLayout(dues_);

    auto* stock = new DashboardDataTableCardDesktop(
        s.dashboard_productStockAlert(), QStringLiteral("inventory_2"), stockIcon,
        {Col{s.home_table_product()}, Col{s.home_table_location()}, Col{s.home_table_currentStock(), true}},
        std::move(stockRows), 10, this);
    tables_.push_back(stock);
    layout->addWidget(stock);
    // The two due tables and the stock table are there even without rows, but orders and shipments
    // appear only when they have some. tables_ therefore holds 3 to 5 cards, and shipments are at
    // index 3 without orders and at 4 with them.
    if (!data.salesOrders.isEmpty()) {
        auto* orders = new DashboardDataTableCardDesktop(
            s.dashboard_salesOrder(), QStringLiteral("inventory_2"), stockIcon,
            {Col{s.home_table_orderNo()}, Col{s.home_table_customer()}, Col{s.home_table_status()}}, std::move(orderRows), 10,
            this);
        tables_.push_back(orders);
        layout->addWidget(orders);
    }
    if (!data.pendingShipments.isEmpty()) {
        auto* shipments = new DashboardDataTableCardDesktop(
            s.dashboard_pendingShipments(), QStringLiteral("local_shipping"), shipIcon,
            {Col{s.home_table_invoiceNo()}, Col{s.home_table_customer()}, Col{s.home_table_shippingStatus()}},
            std::move(shipmentRows), 10, this);
        tables_.push_back(shipments);
        layout->addWidget(shipments);
    }
    // Takes up spare height, so that on a tall window the cards stay at the top instead of being
    // spread apart.
    layout->addStretch(1);
    // Needs both dues_ and heroLine_, which is why it comes after everything has been built.
    arrangeFor(width());
    // The arrangement follows a new width before the layout places anything.
    installEventFilter(this);
}

void DashboardBody::arrangeFor(int width)
{
    // Turns a box only when its direction really changes, so a resize that crosses no threshold
    // leaves the layouts alone. For the hero, 900 is still stacked and 901 is side by side.
    const auto set = [](QBoxLayout* box, bool sideBySide) {
        const QBoxLayout::Direction wanted = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (box->direction() != wanted)
            box->setDirection(wanted);
    };
    set(dues_, dashboard_rules::duesSideBySide(width));
    // The greeting and the filters share a line while both fit.
    set(heroLine_, width > 900);
}

// A const question with a side effect: both boxes are turned for `width` before the layout is
// measured. Otherwise a body going from 1200 to 800 would answer with the height of the
// side-by-side hero, too small for the stacked one. The arrangement stays as asked until the next
// question or resize.
int DashboardBody::heightForWidth(int width) const
{
    // The scroll area asks for the height at a new width before it resizes the body.
    const_cast<DashboardBody*>(this)->arrangeFor(width);
    return QWidget::heightForWidth(width);
}

bool DashboardBody::eventFilter(QObject* watched, QEvent* event)
{
    // The width is taken from the event, and the event is not consumed: the base class's answer
    // lets it go on to the normal handling.
    if (watched == this && event->type() == QEvent::Resize)
        arrangeFor(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

QWidget* DashboardBody::hero(const DashboardData& data)
{
    const S& s = S::of(parentWidget());
    const bool dark = dashboard_rules::darkPalette(parentWidget()->palette());
    auto* banner = new DashboardBanner(this);
    auto* layout = new QVBoxLayout(banner);
    layout->setContentsMargins(24, 22, 24, 22);
    layout->setSpacing(18);

    heroLine_ = new QBoxLayout(QBoxLayout::LeftToRight);
    heroLine_->setSpacing(16);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    // Read once for the date line, the greeting and the applied filters, so that they agree even
    // when the body is built around midnight. They then stay as they are until the next rebuild.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = dashboard_rules::localeOf(s);
    PaintedText::Look line;
    line.ink = QColor(255, 255, 255, 200);
    date_ = new PaintedText(locale.toString(now.date(), QStringLiteral("dddd, d MMMM yyyy")), line, banner);
    date_->setObjectName(QStringLiteral("heroDate"));
    PaintedText::Look wrapped = line;
    wrapped.ink = Qt::white;
    wrapped.wrap = true;
    greeting_ = new PaintedText(dashboard_rules::greeting(s, now.time().hour(), nameOfUser(container_)), wrapped, banner);
    greeting_->setObjectName(QStringLiteral("heroGreeting"));
    QFont big = greeting_->font();
    big.setPointSizeF(20);
    big.setBold(true);
    greeting_->setFont(big);
    // The business may not be loaded yet; the sentence is then made with an empty name, and the
    // screen's listener rebuilds the body when the details change.
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    wrapped.ink = QColor(255, 255, 255, 220);
    business_ = new PaintedText(s.dashboard_howBusinessIsDoing(business ? business->name : QString()), wrapped, banner);
    business_->setObjectName(QStringLiteral("heroBusiness"));
    // The range and the location the figures are for, so that an older range
    // kept from before never reads as today's.
    PaintedText::Look applied;
    applied.ink = Qt::white;
    applied.fill = QColor(255, 255, 255, 38);
    applied.radius = 8;
    applied.padding = QMargins(10, 4, 10, 4);
    applied_ = new PaintedText(dashboard_rules::appliedFilters(s, container_.read(dashboardFiltersProvider).state(),
                                                               data.locations, now.date()),
                               applied, banner);
    applied_->setObjectName(QStringLiteral("heroAppliedFilters"));
    column->addWidget(date_);
    column->addWidget(greeting_);
    column->addWidget(business_);
    // The alignment keeps the tinted box as wide as its text needs; without it the fill would
    // stretch over the whole column. Leading is the right side in a right-to-left layout.
    column->addWidget(applied_, 0, Qt::AlignLeading);
    auto* actions = new QWidget(banner);
    actions->setObjectName(QStringLiteral("quickActions"));
    addActions(actions);
    column->addSpacing(6);
    column->addWidget(actions);
    heroLine_->addLayout(column, 1);

    // The filter controls.
    auto* controls = new QWidget(banner);
    controls->setObjectName(QStringLiteral("heroFilters"));
    auto* flow = new FlowLayout(controls, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    location_ = new LocationBox(controls);
    location_->setObjectName(QStringLiteral("locationPicker"));
    location_->setPlaceholderText(s.dashboard_selectLocation());
    // Entry 0 carries an invalid QVariant, which stands for no chosen location; the other entries
    // carry their location's id.
    location_->addItem(s.dashboard_selectLocation(), QVariant());
    // A location without a name is listed by a text made from its id, so it can still be told
    // apart and chosen.
    for (const BusinessLocation& l : data.locations)
        location_->addItem(l.name ? *l.name : S::of(this).holidayList_locationId(QString::number(l.id)), l.id);
    location_->setMinimumWidth(180);
    // White on the banner in both themes: a rule of the program's sheet for
    // this box (one of its own would rebuild the box's list on every polish).
    const std::optional<int> chosen = container_.read(dashboardFiltersProvider).state().locationId;
    // findData() gives -1 for a location the answer does not list, and the maximum turns that into
    // entry 0. Only the box falls back; the filter itself is not changed.
    location_->setCurrentIndex(chosen ? std::max(0, location_->findData(*chosen)) : 0);
    ProviderContainer* c = &container_;
    // activated comes from the user's choice and not from setCurrentIndex(), so filling the box
    // while building a body cannot change the filters and start another rebuild.
    connect(location_, &QComboBox::activated, this, [this, c](int index) {
        const QVariant id = location_->itemData(index);
        // An entry with id 7 sets the filter to 7, while entry 0 has no valid data and so removes
        // the location filter.
        const std::optional<int> locationId = id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
        // The body goes with the new filters: the change is made once this signal is over.
        QMetaObject::invokeMethod(this, [c, locationId] {
            c->read(dashboardFiltersProvider).setLocation(locationId);
        }, Qt::QueuedConnection);
    });
    flow->addWidget(location_);
    dateButton_ = new HeroButton(HeroButton::Kind::filter, QStringLiteral("calendar_today"), s.dashboard_filterByDate(), dark,
                                 controls);
    dateButton_->setObjectName(QStringLiteral("heroDateFilter"));
    connect(dateButton_, &QAbstractButton::clicked, this, [this, c] {
        // The window is the host, not the body, because the body is replaced as soon as another
        // answer arrives.
        QWidget* host = window();
        showDateRangeFilter(host, c->read(dashboardFiltersProvider));
    });
    flow->addWidget(dateButton_);
    clearButton_ = new HeroButton(HeroButton::Kind::filter, QStringLiteral("filter_alt_off"), s.home_clearFilters(), dark,
                                  controls);
    clearButton_->setObjectName(QStringLiteral("heroClearFilters"));
    connect(clearButton_, &QAbstractButton::clicked, this, [this, c] {
        // Queued for the same reason as the location change: the button belongs to the body that
        // the reset may replace.
        QMetaObject::invokeMethod(this, [c] { c->read(dashboardFiltersProvider).resetFilters(); }, Qt::QueuedConnection);
    });
    flow->addWidget(clearButton_);
    controls->setMinimumWidth(220);
    // Top alignment keeps the controls at their own height. Stretched over the whole line, they
    // would reach down to the stat cards and leave crossRect() no free space.
    heroLine_->addWidget(controls, 0, Qt::AlignTop);
    layout->addLayout(heroLine_);

    stats_ = new DashboardStatsGrid(data.totals, money_, banner);
    layout->addWidget(stats_);
    // Both are direct children of the banner, so their geometry() is in the banner's coordinates,
    // as crossRect() requires.
    banner->keepClear(controls, stats_);
    banner_ = banner;
    return banner;
}

void DashboardBody::addActions(QWidget* host)
{
    auto* flow = new FlowLayout(host, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const S& s = S::of(parentWidget());
    const bool dark = dashboard_rules::darkPalette(parentWidget()->palette());
    // Without a profile quickActions() gives nothing and the row stays empty; the screen listens
    // to this provider and rebuilds the body when the profile comes.
    const AsyncValue<UserAuthProfile>& profile = container_.read(userAuthProfileProvider).state();
    using K = dashboard_rules::QuickAction::Kind;
    for (const dashboard_rules::QuickAction& a : dashboard_rules::quickActions(profile.valueOrNull())) {
        // The last branch serves profitLoss and would also catch any kind added later, so a new
        // kind needs its own icon here.
        const char* icon = a.kind == K::newSale       ? "add"
                           : a.kind == K::sales       ? "receipt_long"
                           : a.kind == K::addProduct  ? "add_box"
                           : a.kind == K::newPurchase ? "add_shopping_cart"
                                                      : "assessment";
        // `label` is a pointer to a member function of S; calling it on `s` gives the text in the
        // current language.
        auto* chip = new HeroButton(a.primary ? HeroButton::Kind::primaryChip : HeroButton::Kind::chip,
                                    QString::fromLatin1(icon), (s.*a.label)(), dark, host);
        chip->setObjectName(QStringLiteral("quickAction"));
        chip->setProperty("action", int(a.kind));
        // The action is captured by value: the vector it comes from is a temporary that is gone
        // once the loop ends.
        connect(chip, &QAbstractButton::clicked, this, [this, a] { openAction(a); });
        flow->addWidget(chip);
        chips_.push_back(chip);
    }
}

void DashboardBody::openAction(const dashboard_rules::QuickAction& action)
{
    using K = dashboard_rules::QuickAction::Kind;
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    const S& s = S::of(this);
    const bool dark = dashboard_rules::darkPalette(palette());
    // Shared by the actions that show a screen. A null screen is logged and replaced by a
    // placeholder, so the click still opens a page with the right title and a way back.
    const auto open = [&](const QString& title, QWidget* screen) {
        if (!screen) {
            // A screen still to come in this build: its page says so.
            logger().warning(QStringLiteral("[Dashboard] No screen behind the quick action ") + title);
            screen = new PlaceholderScreen(title, glyphs::iconByName(QStringLiteral("assessment"), palette().color(QPalette::Highlight), 64),
                                           QString());
        }
        navigator.pushWidget(pushedPage(navigator, title, screen, dark));
    };
    const NavigationScreens& screens = container_.read(navigationScreensProvider);
    switch (action.kind) {
    case K::newSale:
        // The route is checked first; when it is not registered, the click does nothing.
        if (navigator.hasRoute(routes::kPos))
            navigator.push(routes::kPos);
        break;
    case K::sales:
        open(s.dashboard_sales(), screens.create(QStringLiteral("sells"), container_));
        break;
    case K::addProduct: {
        // The window is the parent, so a rebuild of the dashboard does not take the open form with
        // it. open() returns at once, and WA_DeleteOnClose frees the dialog when it is closed.
        auto* dialog = new ProductFormDialogDesktop(container_, std::nullopt, window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        break;
    }
    case K::newPurchase:
        open(s.dashboard_newPurchase(), screens.create(QStringLiteral("add_purchase"), container_));
        break;
    case K::profitLoss: {
        open(s.dashboard_profitLoss(), screens.create(QStringLiteral("profit_loss_report"), container_));
        break;
    }
    }
}

// Found by its object name, so the name given in hero() must stay the same as the one here.
QWidget* DashboardBody::heroFilters() const { return banner_->findChild<QWidget*>(QStringLiteral("heroFilters")); }

// The cast holds because hero() stores a DashboardBanner in banner_. That class has no Q_OBJECT,
// so qobject_cast is not an option.
QRect DashboardBody::heroCross() const { return static_cast<const DashboardBanner*>(banner_)->crossRect(); }

// Reads the layout's present direction, so it also reflects a width that heightForWidth() was
// asked about before any resize.
bool DashboardBody::duesSideBySide() const { return dues_->direction() == QBoxLayout::LeftToRight; }

// ---- DashboardScreenDesktop -------------------------------------------------------

DashboardScreenDesktop::DashboardScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    auto* ringPage = new QWidget(pages_);
    auto* ringLayout = new QVBoxLayout(ringPage);
    ring_ = new ProgressRing(ringPage, 36);
    ringLayout->addWidget(ring_, 0, Qt::AlignCenter);
    // Must be added first: showState() reaches this page by index 0, the other two by their
    // widgets.
    pages_->addWidget(ringPage);

    errorView_ = new QWidget(pages_);
    errorView_->setObjectName(QStringLiteral("dashboardErrorView"));
    auto* errorLayout = new QVBoxLayout(errorView_);
    errorLayout->setSpacing(10);
    errorLayout->addStretch(1);
    auto* icon = new QLabel(errorView_);
    icon->setPixmap(glyphs::iconByName(QStringLiteral("error"), QColor(0xDC2626), 48).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(icon);
    errorTitle_ = new QLabel(errorView_);
    QFont tf = errorTitle_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.4);
    errorTitle_->setFont(tf);
    errorTitle_->setAlignment(Qt::AlignCenter);
    errorMessage_ = new QLabel(errorView_);
    errorMessage_->setAlignment(Qt::AlignCenter);
    errorMessage_->setWordWrap(true);
    errorDetail_ = new QLabel(errorView_);
    errorDetail_->setObjectName(QStringLiteral("dashboardErrorText"));
    errorDetail_->setAlignment(Qt::AlignCenter);
    errorDetail_->setWordWrap(true);
    // Lets the user select the error text with the mouse and copy it.
    errorDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont df = errorDetail_->font();
    df = scaledFont(df, 0.9);
    errorDetail_->setFont(df);
    retry_ = new QPushButton(errorView_);
    retry_->setObjectName(QStringLiteral("dashboardRetry"));
    connect(retry_, &QPushButton::clicked, this, [this] { retry(); });
    errorLayout->addWidget(errorTitle_);
    errorLayout->addWidget(errorMessage_);
    errorLayout->addWidget(errorDetail_);
    errorLayout->addWidget(retry_, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    errorView_->setMaximumWidth(16777215);
    pages_->addWidget(errorView_);

    scroll_ = new QScrollArea(pages_);
    scroll_->setObjectName(QStringLiteral("dashboardScroll"));
    // The scroll area then keeps the body at the width of its viewport, which is what drives
    // arrangeFor(). With the horizontal bar off, the body has to fit by rearranging itself.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pages_->addWidget(scroll_);

    container_.listen<DashboardDataNotifier>(dashboardDataProvider, this, [this](DashboardDataNotifier&) { render(); });
    // One generic lambda serves four notifier types, as the notifier itself is not used; render()
    // reads the state it needs from the container.
    const auto again = [this](auto&) { render(); };
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, again);
    container_.listen<AuthNotifier>(authProvider, this, again);
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, again);
    container_.listen<ThemeNotifier>(themeProvider, this, again);
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier& n) {
        // Back online: the live dashboard replaces the offline copy at once.
        const AsyncValue<DashboardAnswer>& state = container_.read(dashboardDataProvider).state();
        // isData() is checked before value() is read. Going offline, or coming back while live
        // data is shown, does nothing; the reloaded answer reaches the screen through the data
        // listener above.
        if (n.value() && state.isData() && state.value().copy.offline())
            calls_.start(container_.read(dashboardDataProvider).reload());
    });
    // The body's texts are fixed when it is built, so another language needs a whole render().
    l10n::onLanguageChange(this, [this] { render(); });
    // Shows the state the providers already have; it comes last because it uses all three pages.
    render();
}

DashboardScreenDesktop::Shown DashboardScreenDesktop::shown() const { return shown_; }

// The text of the last failure. A later success does not clear it, so it describes the present
// state only while shown() is the error.
QString DashboardScreenDesktop::errorText() const { return errorDetail_->text(); }

void DashboardScreenDesktop::retry()
{
    // Set before the reload starts: if the loading state is reported at once, render() must
    // already know that the error view is to stay.
    retrying_ = true;
    calls_.start(container_.read(dashboardDataProvider).reload());
}

void DashboardScreenDesktop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored, and does not refresh the data.
    if (event->spontaneous())
        return;
    // The first showing uses the data already asked for. Each later one, such as a return from
    // another screen, invalidates the provider, unless an answer is still on its way.
    if (shownBefore_ && !container_.read(dashboardDataProvider).state().isLoading())
        container_.invalidate(dashboardDataProvider);
    shownBefore_ = true;
}

void DashboardScreenDesktop::showState(Shown shown)
{
    // Switches the page and records it, but sends no signal; render() emits shownChanged() once
    // the new content is in place.
    switch (shown) {
    case Shown::loading: pages_->setCurrentIndex(0); break;
    case Shown::error: pages_->setCurrentWidget(errorView_); break;
    case Shown::body: pages_->setCurrentWidget(scroll_); break;
    }
    shown_ = shown;
}

// Runs for every listened change, so it must be repeatable from any state. The error view's texts
// are set each time, even while it is hidden, so that they follow the language.
void DashboardScreenDesktop::render()
{
    const AsyncValue<DashboardAnswer>& state = container_.read(dashboardDataProvider).state();
    const S& s = S::of(this);
    errorTitle_->setText(s.home_loadingError_title());
    errorMessage_->setText(s.home_loadingError_message());
    retry_->setText(s.common_retry());
    // Three cases: a retry on the error view changes nothing, a ring already shown stays without a
    // signal, and anything else switches to the ring. The previous body stays in the scroll area,
    // out of sight, until the next data arrives.
    if (state.isLoading()) {
        // A retry keeps the error view until its answer; anything else shows the ring.
        if (!(retrying_ && shown_ == Shown::error) && shown_ != Shown::loading) {
            showState(Shown::loading);
            Q_EMIT shownChanged();
        }
        return;
    }
    // Any answer ends the retry, good or bad; a later load that was not started by the button
    // shows the ring again.
    retrying_ = false;
    // With loading and error both handled by an early return, the code below may read
    // state.value().
    if (state.hasError()) {
        logger().error(state.error());
        errorDetail_->setText(QStringLiteral("Exception: ") + state.error());
        showState(Shown::error);
        Q_EMIT shownChanged();
        return;
    }
    // The old body may be where the change came from: it goes once that is over.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Made where it is shown: moving a page of widgets under another parent
    // styles each of them again (and rebuilds the location box's list).
    body_ = new DashboardBody(container_, state.value(), scroll_->viewport());
    // The scroll area becomes the owner. QScrollArea wants the widget's layout to be in place
    // before this call, which the body's constructor has seen to.
    scroll_->setWidget(body_);
    // The signal that follows is sent for every new body, even if a body was shown before, so it
    // also tells that the widgets were replaced.
    showState(Shown::body);
    Q_EMIT shownChanged();
}

#include "moc_dashboard_screen_desktop.cpp"
