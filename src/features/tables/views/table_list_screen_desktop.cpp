/*
 * Shows the restaurant tables as a grid of tiles, with a location filter, a count and a button
 * that scrolls back up. The chosen location lives in a provider: the combo box and
 * setLocationFilter() write it there, the listener calls watchFilter(), and that subscribes to the
 * list for the new location. A change in that list leads to rebuildGrid(), which shows a loading,
 * error or empty message or makes new tiles, and layoutTiles() then sizes them to the viewport.
 * Subscriptions start after the widgets exist, because their callbacks touch them.
 */
#include "features/tables/views/table_list_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/tables/providers/table_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char16_t kTableGlyph = 0xe56c; // restaurant
constexpr char16_t kAddGlyph = 0xe145;   // add
constexpr int kMaxTileWidth = 260;
constexpr int kSpacing = 16;
constexpr int kScrollTopThreshold = 400;
const QColor kDanger(0xC4, 0x2B, 0x1C);

// Draws the glyph into a square pixmap in the given colour. The parent owns the label, so callers
// need not keep the pointer.
QLabel* iconLabel(char16_t glyph, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(WidgetIcons::glyph(glyph, color).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// --- TableListItemDesktop ----------------------------------------------------------

TableListItemDesktop::TableListItemDesktop(const TableModel& table, std::function<void()> onEdit,
                                           std::function<void()> onDelete, QWidget* parent)
    : QFrame(parent)
{
    setProperty("card", true);
    setObjectName(QStringLiteral("tableTile"));
    const S& s = S::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* upper = new QWidget(this);
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(12, 12, 12, 8);
    row->setSpacing(12);
    row->addWidget(iconLabel(kTableGlyph, 24, palette().color(QPalette::Highlight), upper), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // The "not available" text stands in for an absent name only; a name that is present but empty
    // stays blank.
    name_ = new QLabel(table.name.value_or(s.tables_listItem_notAvailable()), upper);
    QFont nameFont = name_->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    name_->setFont(nameFont);
    texts->addWidget(name_);
    // An absent and an empty description are treated alike: neither gets a label.
    if (table.description && !table.description->isEmpty()) {
        auto* description = new QLabel(upper);
        description->setProperty("role", "caption");
        // The text is cut to 180 pixels with an ellipsis at its end, and the tooltip holds the
        // full description.
        description->setText(description->fontMetrics().elidedText(*table.description, Qt::ElideRight, 180));
        description->setToolTip(*table.description);
        texts->addWidget(description);
    }
    texts->addStretch(1);
    row->addLayout(texts, 1);
    column->addWidget(upper, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.25);"));
    column->addWidget(line);

    auto* strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.06);"));
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->addStretch(1);
    edit_ = new QToolButton(strip);
    edit_->setIcon(WidgetIcons::glyph(glyphs::kEdit));
    edit_->setToolTip(s.tables_listItem_editTooltip());
    delete_ = new QToolButton(strip);
    delete_->setIcon(WidgetIcons::glyph(glyphs::kDelete, kDanger));
    delete_->setToolTip(s.tables_listItem_deleteTooltip());
    buttons->addWidget(edit_);
    buttons->addWidget(delete_);
    column->addWidget(strip);

    // The tile keeps its own copies of both callbacks. The test matters because calling an empty
    // std::function throws.
    connect(edit_, &QToolButton::clicked, this, [onEdit] {
        if (onEdit)
            onEdit();
    });
    connect(delete_, &QToolButton::clicked, this, [onDelete] {
        if (onDelete)
            onDelete();
    });
}

QString TableListItemDesktop::nameText() const { return name_->text(); }

// --- TableListScreenDesktop --------------------------------------------------------

TableListScreenDesktop::TableListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setProperty("page", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(20);

    // Header.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* tile = iconLabel(kTableGlyph, 28, palette().color(QPalette::Highlight), this);
    tile->setFixedSize(48, 48);
    tile->setStyleSheet(QStringLiteral("background: rgba(0,120,212,0.12); border-radius: 8px;"));
    header->addWidget(tile);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    // The labels and the header buttons are made without text; retranslate() fills them at the end
    // of the constructor and on each language change.
    title_ = new QLabel(this);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    subtitle_ = new QLabel(this);
    subtitle_->setProperty("role", "caption");
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph, Qt::white), QString(), this);
    add_->setProperty("accent", true);
    header->addWidget(refresh_);
    header->addSpacing(8);
    header->addWidget(add_);
    outer->addLayout(header);

    // Statistics and filter.
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 16, 16, 16);
    cardRow->setSpacing(16);
    auto* filterColumn = new QVBoxLayout();
    filterColumn->setSpacing(8);
    filterLabel_ = new QLabel(card);
    locationBox_ = new QComboBox(card);
    filterColumn->addWidget(filterLabel_);
    filterColumn->addWidget(locationBox_);
    cardRow->addLayout(filterColumn, 2);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.3);"));
    cardRow->addWidget(divider);
    auto* countColumn = new QVBoxLayout();
    countColumn->setSpacing(8);
    countLabel_ = new QLabel(card);
    countStack_ = new QStackedWidget(card);
    count_ = new QLabel(countStack_);
    QFont countFont = count_->font();
    countFont.setPixelSize(24);
    countFont.setBold(true);
    count_->setFont(countFont);
    count_->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    // The order of these three pages is a contract with rebuildGrid() and countText(): 0 is the
    // number, 1 the progress ring, 2 the error icon.
    countStack_->addWidget(count_);
    countStack_->addWidget(new ProgressRing(countStack_, 20));
    countStack_->addWidget(iconLabel(glyphs::kError, 24, kDanger, countStack_));
    countStack_->setFixedHeight(36);
    countColumn->addWidget(countLabel_);
    countColumn->addWidget(countStack_, 0, Qt::AlignLeft);
    cardRow->addLayout(countColumn, 1);
    outer->addWidget(card);

    // Grid area.
    gridStack_ = new QStackedWidget(this);
    messagePage_ = new QWidget(gridStack_);
    // The layout installs itself on the page, so no pointer is kept; rebuildGrid() gets it back
    // through messagePage_->layout().
    new QVBoxLayout(messagePage_);
    scroll_ = new QScrollArea(gridStack_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    gridHost_ = new QFrame(scroll_);
    gridHost_->setProperty("card", true);
    grid_ = new QGridLayout(gridHost_);
    grid_->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    grid_->setSpacing(kSpacing);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    scroll_->setWidget(gridHost_);
    // The viewport is watched and not this screen, because its width also changes when the scroll
    // bar appears or goes, and the column count depends on that width.
    scroll_->viewport()->installEventFilter(this);
    gridStack_->addWidget(messagePage_);
    gridStack_->addWidget(scroll_);
    outer->addWidget(gridStack_, 1);

    // Scroll to top: floats 24 px from the right and bottom edges, faded in and out.
    scrollTop_ = new QPushButton(WidgetIcons::glyph(glyphs::kArrowUp, Qt::white), QString(), this);
    scrollTop_->setProperty("accent", true);
    scrollTop_->setFixedSize(44, 44);
    // The button starts fully transparent and hidden. It belongs to no layout, so its position is
    // set by hand on viewport resizes and when it is shown.
    fade_ = new QGraphicsOpacityEffect(scrollTop_);
    fade_->setOpacity(0);
    scrollTop_->setGraphicsEffect(fade_);
    scrollTop_->hide();
    fadeAnimation_ = new QPropertyAnimation(fade_, "opacity", this);
    fadeAnimation_->setDuration(200);
    fadeAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    // A transparent button would still take clicks, so it is hidden once a fade-out ends. After a
    // fade-in the flag is true and the button stays.
    connect(fadeAnimation_, &QPropertyAnimation::finished, this, [this] {
        if (!scrollTopShown_)
            scrollTop_->hide();
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TableListScreenDesktop::onScroll);
    connect(scrollTop_, &QPushButton::clicked, this, &TableListScreenDesktop::scrollToTop);
    // A click handler cannot await, so the task is handed to calls_.
    connect(refresh_, &QPushButton::clicked, this, [this] { calls_.start(refresh()); });
    connect(add_, &QPushButton::clicked, this, &TableListScreenDesktop::navigateToForm);
    connect(locationBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Ignores the index changes that rebuildLocations() causes while it refills the box, and
        // the -1 that means no row is selected.
        if (updatingBox_ || index < 0)
            return;
        const QVariant id = locationBox_->itemData(index);
        // The "all locations" row carries an invalid QVariant and becomes no filter; a row with id
        // 7 becomes a filter of 7. filter_ is not touched here, since the provider's listener
        // updates it.
        container_.read(selectedTableLocationFilterProvider).set(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });

    filterSub_ = container_.listen<ValueNotifier<std::optional<int>>>(
        selectedTableLocationFilterProvider, [this](ValueNotifier<std::optional<int>>&) { watchFilter(); });
    locationsSub_ = container_.listen<BusinessLocationsNotifier>(
        businessLocationsProvider, [this](BusinessLocationsNotifier&) { rebuildLocations(); }, true);
    // Makes the first subscription by hand. It must come before retranslate(), whose rebuildGrid()
    // reads the list entry that listSub_ keeps in use.
    watchFilter();

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
}

TableListScreenDesktop::~TableListScreenDesktop()
{
    // The list entries this screen watched go with it.
    listSub_.reset();
}

void TableListScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.tables_manageTitle());
    subtitle_->setText(s.tables_manageSubtitle());
    refresh_->setText(s.common_refresh());
    add_->setText(s.tables_addTableButton());
    filterLabel_->setText(s.tables_filterByLocation());
    countLabel_->setText(s.tables_totalCount());
    rebuildLocations();
    rebuildGrid();
}

// The one place that assigns filter_, which keeps it in step with the list that listSub_ watches.
void TableListScreenDesktop::watchFilter()
{
    const std::optional<int> next = container_.read(selectedTableLocationFilterProvider).state();
    // On the first call filter_ already equals an unset filter, so equality alone would skip the
    // first subscription; the active() test prevents that.
    if (listSub_.active() && next == filter_)
        return;
    filter_ = next;
    // Subscribe to the new entry first, so the previous one is the only one dropped.
    ProviderSubscription sub = container_.listen<TableListNotifier>(
        tableListProvider(filter_), [this](TableListNotifier&) { rebuildGrid(); }, false);
    listSub_ = std::move(sub);
    // The box has to show the new filter even when the change came from setLocationFilter() and
    // not from the box.
    rebuildLocations();
    rebuildGrid();
}

// Refills the box from the locations provider and selects the row for filter_. It runs when the
// locations, the filter or the language change.
void TableListScreenDesktop::rebuildLocations()
{
    const S& s = S::of(this);
    const auto& state = container_.read(businessLocationsProvider).state();
    // clear(), the first addItem() and setCurrentIndex() can all emit currentIndexChanged. Without
    // this flag, the automatic selection of row 0 would be taken for a user's choice and would
    // wipe the filter.
    updatingBox_ = true;
    locationBox_->clear();
    if (state.isData()) {
        locationBox_->setEnabled(true);
        locationBox_->setPlaceholderText(s.locationScreens_allLocations());
        locationBox_->addItem(s.locationScreens_allLocations(), QVariant());
        for (const BusinessLocation& l : state.value())
            locationBox_->addItem(l.name.value_or(s.tables_listItem_notAvailable()), l.id);
        // Row 0 is "all locations", so no filter selects it directly; otherwise the row is looked
        // up by the id stored with it.
        const int index = filter_ ? locationBox_->findData(*filter_) : 0;
        locationBox_->setCurrentIndex(index);
    } else {
        locationBox_->setEnabled(false);
        locationBox_->setPlaceholderText(state.hasError() ? s.tables_errorLoadingLocations() : s.tables_loadingLocations());
        locationBox_->setCurrentIndex(-1);
    }
    updatingBox_ = false;
}

// Discards the tiles and the message and builds them again from the current state. Exactly one of
// the four grid states results, and each branch sets the count page, the grid page and gridState_
// together.
void TableListScreenDesktop::rebuildGrid()
{
    const S& s = S::of(this);
    const AsyncValue<QList<TableModel>>& state = container_.read(tableListProvider(filter_)).state();

    // deleteLater() frees a tile only once control is back in the event loop, so the old tiles are
    // hidden to keep them from showing until then.
    for (TableListItemDesktop* t : tiles_) {
        t->hide();
        t->deleteLater();
    }
    tiles_.clear();
    // This button is a child of the message box about to be deleted, so the pointer is cleared
    // first and set again only in the unfiltered empty state.
    emptyAdd_ = nullptr;
    QLayout* message = messagePage_->layout();
    // takeAt() hands over the layout item but not its widget, so each is released separately. The
    // widget goes through deleteLater() because it may hold the retry button whose click is still
    // being handled.
    while (QLayoutItem* item = message->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    auto* box = new QWidget(messagePage_);
    auto* column = new QVBoxLayout(box);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(0);
    message->addWidget(box);

    auto addText = [&](const QString& text, bool caption = false) {
        auto* label = new QLabel(text, box);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setMinimumWidth(360);
        if (caption)
            label->setProperty("role", "caption");
        column->addWidget(label, 0, Qt::AlignHCenter);
    };

    if (state.isLoading()) {
        gridState_ = GridState::Loading;
        gridMessage_ = s.tables_loading();
        column->addWidget(new ProgressRing(box, 32), 0, Qt::AlignHCenter);
        column->addSpacing(16);
        addText(gridMessage_);
        countStack_->setCurrentIndex(1);
        gridStack_->setCurrentWidget(messagePage_);
        return;
    }
    if (state.hasError()) {
        gridState_ = GridState::Error;
        gridMessage_ = s.tables_errorLoadingTables(state.error());
        column->addWidget(iconLabel(glyphs::kError, 48, kDanger, box), 0, Qt::AlignHCenter);
        column->addSpacing(16);
        addText(gridMessage_);
        column->addSpacing(24);
        auto* retry = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh, Qt::white), s.locationScreens_retry(), box);
        retry->setProperty("accent", true);
        retry->setObjectName(QStringLiteral("retryButton"));
        connect(retry, &QPushButton::clicked, this, [this] { calls_.start(refresh()); });
        column->addWidget(retry, 0, Qt::AlignHCenter);
        countStack_->setCurrentIndex(2);
        gridStack_->setCurrentWidget(messagePage_);
        return;
    }

    // Loading and error have returned above, so the value is read only when there is one.
    const QList<TableModel>& tables = state.value();
    count_->setText(QString::number(tables.size()));
    countStack_->setCurrentIndex(0);
    if (tables.isEmpty()) {
        gridState_ = GridState::Empty;
        column->addWidget(iconLabel(kTableGlyph, 48, palette().color(QPalette::Highlight), box), 0, Qt::AlignHCenter);
        column->addSpacing(12);
        gridMessage_ = filter_ ? s.tables_noTablesInLocation() : s.tables_noTablesToShow();
        addText(gridMessage_);
        column->addSpacing(8);
        addText(s.tables_emptyHint(), true);
        // With a location selected, the empty page shows its text and hint without this button.
        if (!filter_) {
            column->addSpacing(24);
            emptyAdd_ = new QPushButton(WidgetIcons::glyph(kAddGlyph, Qt::white), s.tables_addTableButton(), box);
            emptyAdd_->setProperty("accent", true);
            connect(emptyAdd_, &QPushButton::clicked, this, &TableListScreenDesktop::navigateToForm);
            column->addWidget(emptyAdd_, 0, Qt::AlignHCenter);
        }
        gridStack_->setCurrentWidget(messagePage_);
        return;
    }

    gridState_ = GridState::Tiles;
    gridMessage_.clear();
    for (const TableModel& t : tables) {
        // The callbacks hold a guarded pointer, which turns null when the screen is destroyed. The
        // delete callback also copies the table, so it does not depend on the list that is being
        // walked here.
        QPointer<TableListScreenDesktop> self(this);
        tiles_.append(new TableListItemDesktop(
            t, [self] { if (self) self->navigateToForm(); },
            [self, t] { if (self) self->deleteTable(t); }, gridHost_));
    }
    layoutTiles();
    gridStack_->setCurrentWidget(scroll_);
}

// Fits as many equal columns as keep a tile at or below 260 pixels. A viewport 1000 wide leaves
// 968 inside the margins; 984 / 276 rounds up to 4 columns, and (968 - 48) / 4 gives tiles 230
// wide. The ratio then asks for a height of 99, which grows if some tile's content needs more.
void TableListScreenDesktop::layoutTiles()
{
    // Deletes the layout items only; the tiles belong to gridHost_ and are placed again below.
    // This also runs with no tiles, so that no old items remain.
    while (grid_->count() > 0)
        delete grid_->takeAt(0);
    if (tiles_.isEmpty())
        return;
    // The lower bound of 260 gives one full-width column in a very narrow viewport, and in a
    // viewport that has no real size yet.
    const int available = std::max(kMaxTileWidth, scroll_->viewport()->width() - 2 * kSpacing);
    const int columns = std::max(1, int(std::ceil(double(available + kSpacing) / (kMaxTileWidth + kSpacing))));
    const int width = std::min(kMaxTileWidth, (available - (columns - 1) * kSpacing) / columns);
    // One height for every tile: the grid's ratio, or what the tallest content needs.
    int height = width * 13 / 30;
    for (TableListItemDesktop* t : tiles_)
        height = std::max(height, t->minimumSizeHint().height());
    for (int i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setFixedSize(width, height);
        // Fills row by row: with 4 columns, the tile at index 5 goes to row 1, column 1.
        grid_->addWidget(tiles_[i], i / columns, i % columns);
    }
}

bool TableListScreenDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        layoutTiles();
        // Keeps the floating button 24 pixels from the corner, as no layout moves it.
        scrollTop_->move(width() - scrollTop_->width() - 24, height() - scrollTop_->height() - 24);
    }
    // The event is passed on, not swallowed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// count_ keeps its last number while the ring or the error icon is in front, so the text is given
// out only when the number is the visible page.
QString TableListScreenDesktop::countText() const { return countStack_->currentIndex() == 0 ? count_->text() : QString(); }

QString TableListScreenDesktop::gridMessage() const { return gridMessage_; }

// The pointers are good until the next rebuildGrid(), which discards these tiles.
QList<TableListItemDesktop*> TableListScreenDesktop::tiles() const { return tiles_; }

// Reloads the list for the filter in force at the time of the call and completes when that load
// does. The new state reaches the grid through listSub_, not from here.
QCoro::Task<void> TableListScreenDesktop::refresh()
{
    co_await container_.read(tableListProvider(filter_)).reload();
}

void TableListScreenDesktop::setLocationFilter(std::optional<int> locationId)
{
    container_.read(selectedTableLocationFilterProvider).set(locationId);
}

void TableListScreenDesktop::notify(const QString& title, const QString& text)
{
    // Kept in the form "title: text", so the last notice can still be read after the bar is gone.
    lastNotice_ = title + QStringLiteral(": ") + text;
    showInfoBar(this, title, text, InfoBarSeverity::warning);
}

void TableListScreenDesktop::navigateToForm()
{
    const S& s = S::of(this);
    notify(s.tables_formNotImplementedTitle(), s.tables_formNotImplementedContent());
}

void TableListScreenDesktop::deleteTable(const TableModel& table)
{
    logger().info(QStringLiteral("WARN: Table deletion not implemented yet (Table ID: %1)").arg(table.id));
    const S& s = S::of(this);
    notify(s.tables_deleteNotAvailableTitle(), s.tables_deleteNotAvailableContent());
}

// Runs on every scroll step but acts only when the threshold is crossed: offset 400 still counts
// as the top, 401 brings the button in.
void TableListScreenDesktop::onScroll(int offset)
{
    const bool show = offset > kScrollTopThreshold;
    if (show == scrollTopShown_)
        return;
    scrollTopShown_ = show;
    fadeAnimation_->stop();
    if (show) {
        // The position is computed again before showing, and raise() puts the button above the
        // sibling widgets it overlaps.
        scrollTop_->move(width() - scrollTop_->width() - 24, height() - scrollTop_->height() - 24);
        scrollTop_->show();
        scrollTop_->raise();
    }
    // Starting from the present opacity lets a reversed fade go on without a jump: stopped at 0.4
    // on the way in, it fades out from 0.4.
    fadeAnimation_->setStartValue(fade_->opacity());
    fadeAnimation_->setEndValue(show ? 1.0 : 0.0);
    fadeAnimation_->start();
}

void TableListScreenDesktop::scrollToTop()
{
    // No start value is set, so the animation begins at the current scroll position. Each step
    // goes through onScroll(), which fades the button out on the way up, and the animation deletes
    // itself when it stops.
    auto* animation = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_table_list_screen_desktop.cpp"
