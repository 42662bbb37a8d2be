#include "core/navigation/widgets/navigation_pane_view.h"

#include "core/navigation/navigation_item_builder.h"
#include "core/navigation/widgets/sidebar_widgets.h"
#include "core/theme/glyphs.h"

#include <QHeaderView>
#include <QHoverEvent>

#include <optional>
#include <QPainter>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {
constexpr int kPaneIndexRole = Qt::UserRole + 1;
constexpr int kActionRole = Qt::UserRole + 2;
constexpr int kTitleRole = Qt::UserRole + 3;
constexpr int kKeyRole = Qt::UserRole + 4;

QColor iconColor(bool dark) { return dark ? QColor(0xE5, 0xE7, 0xEB) : QColor(0x37, 0x41, 0x51); }

// The pane's tree: the selection and the pointer's band span the whole row,
// the indentation of a sub-entry too, and the selected entry's bar stands at
// the row's edge on the reading side (the right in a right-to-left language).
// A change of the selection or of the row under the pointer repaints every
// row, since the old row's band reaches past the part of it the view would
// repaint.
class NavigationTreeWidget : public QTreeWidget
{
public:
    static constexpr int kBarWidth = 3;
    using QTreeWidget::QTreeWidget;

    // The band of the row under the pointer, as the sheet paints its item.
    void setHoverColour(const QColor& colour)
    {
        hoverColour_ = colour;
        viewport()->update();
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        if (!selected && hovered_.isValid() && index == hovered_ && (index.flags() & Qt::ItemIsEnabled)) {
            // The sheet's band covers the item only: the indentation beside it gets the same.
            const QRect item = visualRect(index);
            const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
            const QRect indentation = isRightToLeft() ? QRect(item.right() + 1, row.top(), row.right() - item.right(), row.height())
                                                      : QRect(row.left(), row.top(), item.left() - row.left(), row.height());
            if (indentation.width() > 0)
                painter->fillRect(indentation, hoverColour_);
        }
        QTreeWidget::drawRow(painter, option, index);
        if (!selected)
            return;
        const int width = viewport()->width();
        const int x = isRightToLeft() ? width - kBarWidth : 0;
        painter->fillRect(QRect(x, option.rect.top(), kBarWidth, option.rect.height()), QColor::fromRgba(sidebar::kPosRed));
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QTreeWidget::selectionChanged(selected, deselected);
        viewport()->update();
    }
    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave: {
            if (event->type() == QEvent::HoverLeave)
                pointer_.reset();
            else
                pointer_ = static_cast<QHoverEvent*>(event)->position().toPoint();
            const QModelIndex under = pointer_ ? indexAt(*pointer_) : QModelIndex();
            if (QPersistentModelIndex(under) != hovered_) {
                hovered_ = under;
                viewport()->update();
            }
            break;
        }
        default:
            break;
        }
        return QTreeWidget::viewportEvent(event);
    }

    // A scroll moves the rows under a still pointer and copies the painted
    // rows along, the band of the row that was under the pointer with them:
    // the band goes to the row now there, and the whole viewport is painted
    // again so that no copied band stays behind.
    void scrollContentsBy(int dx, int dy) override
    {
        QTreeWidget::scrollContentsBy(dx, dy);
        hovered_ = pointer_ ? indexAt(*pointer_) : QModelIndex();
        if (pointer_) {
            // The view's own hover (the sheet's band) follows the same row.
            const QPointF at(*pointer_);
            QHoverEvent still(QEvent::HoverMove, at, QPointF(viewport()->mapToGlobal(*pointer_)), at);
            QTreeWidget::viewportEvent(&still);
        }
        viewport()->update();
    }

private:
    QColor hoverColour_;
    QPersistentModelIndex hovered_;
    // Where the pointer stands in the viewport while it is over it.
    std::optional<QPoint> pointer_;
};
} // namespace

NavigationPaneView::NavigationPaneView(QWidget* parent)
    : QFrame(parent), tree_(new NavigationTreeWidget(this)), header_(new SidebarLogoHeader(this)),
      search_(new SidebarSearchBox(this)), searchIcon_(new QToolButton(this)), card_(new SidebarUserCard(this)),
      footer_(new QWidget(this))
{
    setObjectName(QStringLiteral("navigationPane"));
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(header_);
    layout->addWidget(search_);
    searchIcon_->setObjectName(QStringLiteral("paneSearchIcon"));
    searchIcon_->setAutoRaise(true);
    layout->addWidget(searchIcon_, 0, Qt::AlignHCenter);
    tree_->setObjectName(QStringLiteral("navigationTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIndentation(16);
    tree_->setRootIsDecorated(false);
    tree_->setExpandsOnDoubleClick(false);
    tree_->setIconSize(QSize(NavigationItemBuilder::kIconSize, NavigationItemBuilder::kIconSize));
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(tree_, 1);
    auto* footerLayout = new QVBoxLayout(footer_);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addWidget(card_);
    layout->addWidget(footer_);

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { onItemClicked(item); });
    connect(searchIcon_, &QToolButton::clicked, this, &NavigationPaneView::searchIconClicked);
    applyTheme(false);
    setOpen(true);
}

void NavigationPaneView::applyTheme(bool dark)
{
    dark_ = dark;
    setStyleSheet(sidebarPaneTheme(dark));
    static_cast<NavigationTreeWidget*>(tree_)->setHoverColour(sidebarHoverColour(dark));
    header_->setDark(dark);
    card_->setDark(dark);
    searchIcon_->setIcon(glyphs::icon(u'\uE721', iconColor(dark), 20));
    // Icons are drawn in the theme's text colour.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QVariant glyph = (*it)->data(0, Qt::UserRole);
        if (glyph.isValid())
            (*it)->setIcon(0, glyphs::icon(char16_t(glyph.toUInt()), iconColor(dark), NavigationItemBuilder::kIconSize));
    }
}

void NavigationPaneView::setEntries(const PaneEntries& entries, int selectedIndex)
{
    updating_ = true;
    QSet<QString> expanded;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        if (tree_->topLevelItem(i)->isExpanded())
            expanded.insert(tree_->topLevelItem(i)->data(0, kKeyRole).toString());
    }
    tree_->clear();
    int screen = 0;
    int action = 0;
    const auto makeItem = [&](const PaneEntry& e) {
        auto* item = new QTreeWidgetItem();
        item->setData(0, Qt::UserRole, uint(e.glyph));
        item->setData(0, kTitleRole, e.title);
        item->setData(0, kKeyRole, e.key);
        item->setToolTip(0, e.title);
        item->setIcon(0, glyphs::icon(e.glyph, iconColor(dark_), NavigationItemBuilder::kIconSize));
        if (e.isAction()) {
            item->setData(0, kActionRole, action++);
            item->setData(0, kPaneIndexRole, -1);
        } else if (e.isItem() || e.isGroup()) {
            item->setData(0, kPaneIndexRole, screen++);
            item->setData(0, kActionRole, -1);
        } else {
            item->setFlags(Qt::NoItemFlags);
            item->setData(0, kPaneIndexRole, -1);
            item->setData(0, kActionRole, -1);
            item->setSizeHint(0, QSize(1, 9));
        }
        return item;
    };
    for (const PaneEntry& e : entries) {
        QTreeWidgetItem* item = makeItem(e);
        tree_->addTopLevelItem(item);
        if (e.isGroup()) {
            for (const PaneEntry& child : e.entries)
                item->addChild(makeItem(child));
            item->setExpanded(expanded.contains(e.key));
        }
    }
    relabel();
    updating_ = false;
    setSelectedIndex(selectedIndex);
}

QTreeWidgetItem* NavigationPaneView::itemForIndex(int index) const
{
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kPaneIndexRole).toInt() == index && index >= 0)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* NavigationPaneView::itemForAction(int actionIndex) const
{
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kActionRole).toInt() == actionIndex && actionIndex >= 0)
            return *it;
    }
    return nullptr;
}

void NavigationPaneView::setSelectedIndex(int index)
{
    selected_ = index;
    QTreeWidgetItem* item = itemForIndex(index);
    updating_ = true;
    tree_->clearSelection();
    if (item) {
        // A selected entry inside a closed group opens it, so the mark is visible.
        if (item->parent())
            item->parent()->setExpanded(true);
        item->setSelected(true);
        tree_->setCurrentItem(item);
    }
    updating_ = false;
}

void NavigationPaneView::onItemClicked(QTreeWidgetItem* item)
{
    if (updating_ || !item)
        return;
    const int action = item->data(0, kActionRole).toInt();
    const int index = item->data(0, kPaneIndexRole).toInt();
    if (action >= 0) {
        // An action is never selected: the mark stays where it was.
        setSelectedIndex(selected_);
        Q_EMIT actionRequested(action);
        return;
    }
    if (index < 0) {
        setSelectedIndex(selected_);
        return;
    }
    if (item->childCount() > 0)
        item->setExpanded(!item->isExpanded() || index != selected_);
    Q_EMIT selectionRequested(index);
}

void NavigationPaneView::setOpen(bool open)
{
    open_ = open;
    setFixedWidth(open ? kOpenWidth : kCompactWidth);
    header_->setVisible(open);
    search_->setVisible(open);
    searchIcon_->setVisible(!open);
    footer_->setVisible(open);
    tree_->setIndentation(open ? 16 : 0);
    tree_->setRootIsDecorated(open);
    relabel();
}

void NavigationPaneView::relabel()
{
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QString title = (*it)->data(0, kTitleRole).toString();
        (*it)->setText(0, open_ ? title : QString());
    }
}

#include "moc_navigation_pane_view.cpp"
