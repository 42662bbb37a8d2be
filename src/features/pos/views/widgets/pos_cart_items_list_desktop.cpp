#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"

#include "generated/catalogue_texts.h"

#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/cart_table_row_desktop.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// What the rows stand on: opaque and of static contents, so that growing by
// a row or scrolling to it repaints only what comes into sight (a see-through
// surface repaints everything in sight behind each change).
class CartRowsSurface : public QWidget
{
public:
    CartRowsSurface()
    {
        setObjectName(QStringLiteral("cartRowsSurface"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_StaticContents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The viewport's own background, which the rows stood on before.
        const QWidget* under = parentWidget();
        QPainter painter(this);
        painter.fillRect(event->rect(), under ? under->palette().brush(under->backgroundRole()) : palette().base());
    }
};
} // namespace

PosCartItemsListDesktop::PosCartItemsListDesktop(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("posCartItems"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("cartHeader"));
    header->setStyleSheet(QStringLiteral("#cartHeader { border-top: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(6, 4, 6, 4);
    headerRow->setSpacing(6);
    // The titles stand over the columns of the rows below: the product and
    // the total share the free width, the other columns have the rows' fixed
    // widths. A title longer than its column wraps instead of being cut.
    auto title = [&](l10n::Message text, int weight, int width, Qt::Alignment align) {
        auto* l = new QLabel(header);
        l10n::keepText(l, text);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setWordWrap(true);
        if (width > 0)
            l->setFixedWidth(width);
        else
            l->setMinimumWidth(10);
        headerRow->addWidget(l, weight);
    };
    title(&S::posScreen_product, 5, 0, Qt::AlignLeading);
    title(&S::posScreen_qty, 0, CartTableRowDesktop::kQuantityColumnWidth, Qt::AlignHCenter);
    title(&S::posScreen_price, 0, CartTableRowDesktop::kPriceColumnWidth, Qt::AlignHCenter);
    title(&S::cart_profitMarginHeader, 0, CartTableRowDesktop::kMarginColumnWidth, Qt::AlignHCenter);
    title(&S::posScreen_subtotal, 3, 0, Qt::AlignTrailing);
    clear_ = new QToolButton(header);
    clear_->setObjectName(QStringLiteral("clearCartButton"));
    clear_->setIcon(posview::icon(u'\uE711', palette().color(QPalette::WindowText), 12));
    l10n::keepToolTip(clear_, &S::posActions_clearCartButton);
    clear_->setFixedWidth(40);
    clear_->setAutoRaise(true);
    connect(clear_, &QToolButton::clicked, this, &PosCartItemsListDesktop::clearCartRequested);
    headerRow->addWidget(clear_);
    column->addWidget(header);

    body_ = new QStackedWidget(this);
    auto* empty = new QWidget(body_);
    empty->setObjectName(QStringLiteral("cartEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* circle = new QLabel(empty);
    circle->setFixedSize(64, 64);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(QStringLiteral("background: palette(alternate-base); border-radius: 32px;"));
    circle->setPixmap(posview::icon(u'\uE7BF', palette().color(QPalette::Highlight), 24).pixmap(24, 24));
    emptyColumn->addWidget(circle, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(14);
    auto* emptyTitle = new QLabel(empty);
    l10n::keepText(emptyTitle, &S::posUi_cartEmpty);
    QFont ef = emptyTitle->font();
    ef.setPixelSize(16);
    emptyTitle->setFont(ef);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addSpacing(6);
    auto* hint = new QLabel(empty);
    l10n::keepText(hint, &S::posUi_cartEmptyHint);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch();
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("cartRows"));
    // The rows' width follows the viewport's (see eventFilter); their height is theirs.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    rowsHost_ = new CartRowsSurface;
    rowsHost_->resize(scroll_->viewport()->width(), 0);
    scroll_->setWidget(rowsHost_);
    scroll_->viewport()->installEventFilter(this);
    body_->addWidget(empty);
    body_->addWidget(scroll_);
    column->addWidget(body_, 1);
    clear_->setEnabled(false);
    spareTimer_ = new QTimer(this);
    spareTimer_->setSingleShot(true);
    spareTimer_->setInterval(kSpareDelayMs);
    connect(spareTimer_, &QTimer::timeout, this, &PosCartItemsListDesktop::makeSpareRow);
}

QList<Unit> PosCartItemsListDesktop::availableUnits(const CartItem& item, const QList<Unit>& allUnits)
{
    if (!item.product)
        return {};
    const Product& p = *item.product;
    std::optional<Unit> base = p.unit;
    if (!base && p.unitId)
        for (const Unit& u : allUnits)
            if (u.id == p.unitId) {
                base = u;
                break;
            }
    QList<Unit> candidates;
    if (p.subUnitIds && !p.subUnitIds->isEmpty()) {
        for (int id : *p.subUnitIds)
            for (const Unit& u : allUnits)
                if (u.id == id) {
                    candidates.append(u);
                    break;
                }
    } else if (base) {
        for (const Unit& u : allUnits)
            if (u.baseUnitId && base->id && *u.baseUnitId == *base->id)
                candidates.append(u);
    }
    QList<Unit> result;
    if (base)
        result.append(*base);
    for (const Unit& u : candidates)
        if (!base || u.id != base->id)
            result.append(u);
    return result;
}

CartTableRowDesktop::Inputs PosCartItemsListDesktop::rowInputs(const CartItem& item, const Inputs& inputs) const
{
    CartTableRowDesktop::Inputs r;
    r.money = inputs.money;
    r.locationId = inputs.locationId;
    r.allowOverselling = inputs.allowOverselling;
    r.canEditPrice = inputs.canEditPrice;
    r.canViewPurchasePrice = inputs.canViewPurchasePrice;
    const QList<Unit> units = availableUnits(item, inputs.allUnits);
    if (!units.isEmpty())
        r.units = units;
    r.unitChoice = units.size() >= 2;
    const int variationId = item.variationId();
    r.remove = [f = inputs.remove, variationId] {
        if (f)
            f(variationId);
    };
    r.setQuantity = [f = inputs.setQuantity, variationId](double q) {
        if (f)
            f(variationId, q);
    };
    if (r.unitChoice) {
        const int baseId = units.first().id.value_or(0);
        r.setUnit = [f = inputs.setUnit, variationId, baseId](const Unit& u) {
            if (f)
                f(variationId, u, baseId);
        };
    }
    r.setPrice = inputs.setPrice;
    r.showError = inputs.showError;
    if (inputs.maxQuantity)
        r.maxQuantity = [f = inputs.maxQuantity, variationId] { return f(variationId); };
    return r;
}

int PosCartItemsListDesktop::lineToShow(const QList<CartItem>& before, const QList<CartItem>& after)
{
    if (after.size() > before.size())
        return int(after.size()) - 1;
    // A scan of a product already in the cart raises its line.
    int raised = -1;
    for (int i = 0; i < after.size(); ++i) {
        const CartItem& now = after[i];
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const CartItem& b) { return b.variationId() == now.variationId(); });
        if (was != before.end() && now.quantity > was->quantity) {
            if (raised >= 0)
                return -1; // several lines changed at once: a restored order, not a scan
            raised = i;
        }
    }
    return raised;
}

bool PosCartItemsListDesktop::sameLine(const CartItem& before, const CartItem& after)
{
    return before.product == after.product && before.variation == after.variation && before.quantity == after.quantity
           && before.unitPrice == after.unitPrice && before.lineDiscountType == after.lineDiscountType
           && before.lineDiscountValue == after.lineDiscountValue && before.lineNote == after.lineNote
           && before.selectedSubUnitId == after.selectedSubUnitId && before.unitMultiplier == after.unitMultiplier;
}

bool PosCartItemsListDesktop::sameShownInputs(const Inputs& a, const Inputs& b)
{
    return a.money == b.money && a.locationId == b.locationId && a.allowOverselling == b.allowOverselling
           && a.canEditPrice == b.canEditPrice && a.canViewPurchasePrice == b.canViewPurchasePrice
           && a.allUnits == b.allUnits && bool(a.maxQuantity) == bool(b.maxQuantity) && bool(a.setUnit) == bool(b.setUnit);
}

namespace {
// Base units of each variation over all its lines: a line's stock limit
// counts what the variation's other lines hold.
QHash<int, double> baseQuantitiesOfCart(const QList<CartItem>& items)
{
    QHash<int, double> out;
    for (const CartItem& i : items)
        out[i.variationId()] += i.baseQuantity();
    return out;
}
} // namespace

void PosCartItemsListDesktop::setItems(const QList<CartItem>& items, const Inputs& inputs)
{
    const int show = lineToShow(shown_, items);
    const bool sameInputs = shownInputs_ && sameShownInputs(*shownInputs_, inputs);
    const QHash<int, double> baseBefore = baseQuantitiesOfCart(shown_);
    const QHash<int, double> baseAfter = baseQuantitiesOfCart(items);
    clear_->setEnabled(!items.isEmpty());
    while (rows_.size() > items.size()) {
        CartTableRowDesktop* gone = rows_.takeLast();
        heights_.removeLast();
        if (spare_) {
            delete gone;
        } else {
            gone->setAside();
            spare_ = gone;
        }
    }
    const int width = rowsHost_->width();
    int firstMoved = int(rows_.size());
    for (int i = 0; i < items.size(); ++i) {
        if (i < rows_.size()) {
            // A row whose line, inputs and stock share are as drawn stays as it is.
            const int variation = items[i].variationId();
            if (sameInputs && i < shown_.size() && sameLine(shown_[i], items[i])
                && baseBefore.value(variation) == baseAfter.value(variation))
                continue;
            rows_[i]->update(items[i], rowInputs(items[i], inputs));
            const int height = rows_[i]->heightForWidth(width);
            if (height != heights_[i]) {
                heights_[i] = height;
                firstMoved = std::min(firstMoved, i);
            }
        } else {
            CartTableRowDesktop* row = rowFor(items[i], inputs);
            rows_.append(row);
            heights_.append(row->heightForWidth(width));
        }
    }
    placeRows(firstMoved, false);
    shown_ = items;
    shownInputs_ = inputs;
    body_->setCurrentIndex(items.isEmpty() ? 0 : 1);
    if (show >= 0 && show < rows_.size())
        bringIntoView(show);
    // The next new line finds its row made, unless another change comes first.
    if (!spare_ && !rows_.isEmpty())
        spareTimer_->start();
}

CartTableRowDesktop* PosCartItemsListDesktop::rowFor(const CartItem& item, const Inputs& inputs)
{
    if (CartTableRowDesktop* row = std::exchange(spare_, nullptr)) {
        row->startOver(item, rowInputs(item, inputs));
        return row;
    }
    auto* row = new CartTableRowDesktop(item, rowInputs(item, inputs), rowsHost_);
    // Measured in the fonts and boxes the style gives it, as it will be shown.
    row->ensurePolished();
    return row;
}

void PosCartItemsListDesktop::makeSpareRow()
{
    if (spare_ || rows_.isEmpty() || !shownInputs_)
        return;
    // Made from the last line, then set aside: hidden, it shows nothing.
    CartTableRowDesktop* row = rowFor(rows_.last()->item(), *shownInputs_);
    row->setAside();
    spare_ = row;
}

void PosCartItemsListDesktop::placeRows(int first, bool measure)
{
    const int width = rowsHost_->width();
    int y = 0;
    if (first > 0 && first <= rows_.size())
        y = rows_[first - 1]->geometry().bottom() + 1;
    for (int i = std::max(0, first); i < rows_.size(); ++i) {
        CartTableRowDesktop* row = rows_[i];
        if (measure)
            heights_[i] = row->heightForWidth(width);
        const QRect place(0, y, width, heights_[i]);
        if (row->geometry() != place)
            row->setGeometry(place);
        // Shown at once (a new row): scrolling to it below finds it in place.
        // Marked for drawing now, not when the show's own request comes in
        // after the scroll: the repaint then draws it once, with the strip
        // the scroll uncovers, instead of once with that strip and once more
        // on its own.
        if (row->isHidden()) {
            row->show();
            row->QWidget::update();
        }
        y += heights_[i];
    }
    if (rowsHost_->height() != y)
        rowsHost_->resize(width, y);
}

void PosCartItemsListDesktop::bringIntoView(int line)
{
    // The rows are in place now; the scroll area's range follows the
    // surface's new height at once when it is on screen. Once more after the
    // events in the queue, in case the screen was still being laid out.
    scroll_->ensureWidgetVisible(rows_[line], 0, 0);
    QPointer<CartTableRowDesktop> row = rows_[line];
    QTimer::singleShot(0, scroll_, [this, row] {
        if (row)
            scroll_->ensureWidgetVisible(row, 0, 0);
    });
}

bool PosCartItemsListDesktop::eventFilter(QObject* watched, QEvent* event)
{
    // The rows take the viewport's width; a new width places them all again.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        const int width = scroll_->viewport()->width();
        if (width != rowsHost_->width()) {
            rowsHost_->resize(width, rowsHost_->height());
            placeRows(0, true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PosCartItemsListDesktop::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        // The rows' heights follow their fonts and boxes: measured again once
        // the change has reached them.
        if (!replacePending_) {
            replacePending_ = true;
            QTimer::singleShot(0, this, [this] {
                replacePending_ = false;
                placeRows(0, true);
            });
        }
        break;
    default:
        break;
    }
}

#include "moc_pos_cart_items_list_desktop.cpp"
