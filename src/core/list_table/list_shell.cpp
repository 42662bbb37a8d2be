/*
 * Builds and runs a paged list screen: title, filters, toolbar, table, pager, and the reading and
 * exporting behind them. Search, sort, page and refresh all go through reload to loadPage, which
 * shows rows already held, hands over to a requester, or awaits a page of the source. A read ends
 * in finishWithPage or finishWithError, which settle the shared state before loaded is emitted. A
 * generation number lets a late answer be dropped. setTable must come before the first read, since
 * the loading and finishing steps use the table unchecked. The Actions button of the rows is made
 * here too.
 */
#include "core/list_table/list_shell.h"

#include "generated/l10n/s.h"
#include "core/list_table/list_actions_menu.h"
#include "core/list_table/offline_copy_bar.h"
#include "core/connectivity/connectivity_service.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "core/navigation/pane_visit.h"
#include "generated/phrases.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"
#include "core/utils/app_exception.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPixmapCache>
#include <QPushButton>
#include <QSettings>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr char16_t kColumnsGlyph = 0xe8ec;

// The exception's class name some messages carry ("AppException: ...") is not for the user.
QString userMessage(QString text)
{
    // The marker is 11 characters long, and everything up to its end goes: in "AppException: No
    // network" it starts at 3, so 14 characters are cut and "No network" is left. Text without the
    // marker is kept whole.
    const int at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(0, at + 11);
    return text;
}

} // namespace

namespace {

// The entries are asked for anew each time the menu opens, so it shows the row's state and
// language of that moment. The menu holds its own copy of the function; replacing the one in
// ActionsMenuOnFirstPress does not reach a menu already made.
QMenu* makeActionsMenu(QToolButton* button, const std::function<std::vector<ListMenuEntry>()>& entries)
{
    auto* menu = new QMenu(button);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, button, entries = std::move(entries)] {
        // Also deletes the actions of the last opening, which the menu owns, and with them their
        // connections to run.
        menu->clear();
        for (const ListMenuEntry& e : entries()) {
            // An entry without text stands for a separator.
            if (e.text.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            // A zero glyph means no icon, and an invalid colour means the glyph's default one.
            const QIcon icon = e.glyph ? (e.color.isValid() ? WidgetIcons::glyph(e.glyph, e.color) : WidgetIcons::glyph(e.glyph))
                                       : QIcon();
            // In the button's language: a popup menu does not take its parent's locale.
            const QString text = l10n::tr(button, e.text);
            if (e.danger) {
                // A menu paints its items alike: a destructive one is a flat
                // button in the row that the theme draws red, as other delete actions.
                auto* item = new QWidgetAction(menu);
                item->setText(text);
                item->setIcon(icon);
                auto* press = new QPushButton(icon, text, menu);
                press->setObjectName(QStringLiteral("dangerMenuItem"));
                press->setProperty("danger", true);
                press->setFlat(true);
                press->setCursor(Qt::PointingHandCursor);
                press->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 24px 6px 12px; }"));
                item->setDefaultWidget(press);
                // A button inside a menu neither closes it nor triggers its action by itself, so
                // both are done here. The menu closes first, so that what run opens does not come
                // up under an open popup.
                QObject::connect(press, &QPushButton::clicked, item, [item, menu] {
                    menu->close();
                    item->trigger();
                });
                QObject::connect(item, &QAction::triggered, menu, e.run);
                menu->addAction(item);
                continue;
            }
            QAction* a = menu->addAction(icon, text);
            QObject::connect(a, &QAction::triggered, menu, e.run);
        }
    });
    button->setMenu(menu);
    return menu;
}

// Makes a row's menu when its button is first pressed: a page shows dozens
// of rows, and a menu made per row at once is most of the cost of a keystroke
// in a search.
class ActionsMenuOnFirstPress : public QObject
{
public:
    // A child of the button, so it goes when the button goes. The class has no Q_OBJECT, which is
    // why the functions below look for it with dynamic_cast.
    ActionsMenuOnFirstPress(QToolButton* button, std::function<std::vector<ListMenuEntry>()> entries)
        : QObject(button), button_(button), entries_(std::move(entries))
    {
        button->installEventFilter(this);
    }
    // Can be called repeatedly: the menu is made once, and again only after setEntries has taken
    // it away.
    QMenu* menu()
    {
        if (!button_->menu())
            makeActionsMenu(button_, entries_);
        return button_->menu();
    }
    void setEntries(std::function<std::vector<ListMenuEntry>()> entries)
    {
        entries_ = std::move(entries);
        // The old menu is unhooked at once, so the next press makes one from the new entries. It
        // is deleted later because this call may come from one of its own actions.
        if (QMenu* made = button_->menu()) {
            button_->setMenu(nullptr);
            made->deleteLater();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        // The second of two quick presses arrives as a double click, not as a press, so both
        // count. Any key makes the menu, since a key may open it.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress)
            menu();
        // The event goes on to the button, which gets it after this filter and so finds its menu
        // in place.
        return false;
    }

private:
    QToolButton* button_;
    std::function<std::vector<ListMenuEntry>()> entries_;
};

// The Actions button of a row, drawn from a picture of it shared by every
// row's button: a page shows dozens of them, alike but for the row, and each
// draws its frame and lays its text out again at each repaint of the table.
// The picture is the style's own drawing of the same button, made again for
// another size, state (hover, pressed, focus), text, palette, font or style.
// Each button keeps the picture it last drew and what it was drawn for, so a
// repaint in the same look names no picture (a key of a dozen texts).
class ListActionsToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    // The counter is shared, so a style change reported to one button makes the others draw anew
    // at their next repaint too.
    bool event(QEvent* event) override
    {
        // A new style sheet changes what the style draws, not the key.
        if (event->type() == QEvent::StyleChange)
            ++styleGeneration();
        return QToolButton::event(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The values are matched to the fields of Look by position. A field added or moved there
        // must be added or moved here as well.
        Look look{styleGeneration(),
                  size(),
                  devicePixelRatioF(),
                  quint64(option.state),
                  palette().cacheKey(),
                  font(),
                  option.text,
                  layoutDirection(),
                  int(option.features),
                  int(option.subControls),
                  int(option.activeSubControls),
                  int(option.arrowType),
                  int(option.toolButtonStyle),
                  option.icon.cacheKey(),
                  style()};
        // The comparison is with what this button drew last; only a different look goes on to the
        // shared cache. Moving the mouse over the button changes state, for example, and so asks
        // for another picture.
        if (picture_.isNull() || !(look == drawn_)) {
            picture_ = pictureFor(look, option);
            drawn_ = std::move(look);
        }
        QPainter(this).drawPixmap(0, 0, picture_);
    }

private:
    // What the picture depends on.
    struct Look {
        // Stands for the style sheet, whose changes none of the other fields need show.
        int generation = 0;
        QSize size;
        qreal ratio = 1;
        quint64 state = 0;
        qint64 palette = 0;
        QFont font;
        QString text;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int features = 0;
        int subControls = 0;
        int activeSubControls = 0;
        int arrowType = 0;
        int toolButtonStyle = 0;
        qint64 icon = 0;
        const QStyle* style = nullptr;
        // Compares all fields, so a new one counts here by itself. The cache key in pictureFor is
        // written out by hand and needs it too, or two looks would share one picture.
        bool operator==(const Look&) const = default;
    };

    // Finds the picture in the application's pixmap cache or draws it there. The cache may drop a
    // picture whenever it needs room; a button still has its own in picture_.
    QPixmap pictureFor(const Look& look, const QStyleOptionToolButton& option)
    {
        // The first word keeps these keys apart from those of other users of the same cache.
        const QString key = QStringList{QStringLiteral("listActions"), QString::number(look.generation),
                                        QString::number(look.size.width()), QString::number(look.size.height()),
                                        QString::number(look.ratio), QString::number(look.state),
                                        QString::number(look.palette), look.font.key(), look.text,
                                        QString::number(int(look.direction)), QString::number(look.features),
                                        QString::number(look.subControls), QString::number(look.activeSubControls),
                                        QString::number(look.arrowType), QString::number(look.toolButtonStyle),
                                        QString::number(look.icon), QString::number(quintptr(look.style))}
                                .join(QLatin1Char('/'));
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            // The pixmap is sized in device pixels: a button of 80 by 28 at ratio 1.5 needs 120 by
            // 42. Setting the ratio afterwards lets the painter go on in the button's own units.
            picture = QPixmap(look.size * look.ratio);
            picture.setDevicePixelRatio(look.ratio);
            // A new pixmap has undefined content, which would show wherever the style paints
            // nothing, such as outside rounded corners.
            picture.fill(Qt::transparent);
            QStylePainter p(&picture, this);
            // What a painter on the widget starts with.
            p.setPen(palette().color(foregroundRole()));
            p.setBrush(palette().brush(backgroundRole()));
            p.setFont(font());
            p.drawComplexControl(QStyle::CC_ToolButton, option);
            // Painting must be over before the cache takes the picture, as copying a pixmap still
            // being painted makes a full copy.
            p.end();
            QPixmapCache::insert(key, picture);
        }
        return picture;
    }

    // Returns a reference so that event can raise the number that paintEvent reads.
    static int& styleGeneration()
    {
        static int generation = 0;
        return generation;
    }

    // Means something only while picture_ is not null; paintEvent sets the two together.
    Look drawn_;
    QPixmap picture_;
};

} // namespace

QWidget* listActionsButton(std::function<std::vector<ListMenuEntry>()> entries, QWidget* parent)
{
    auto* button = new ListActionsToolButton(parent);
    button->setText(l10n::tr(parent, QStringLiteral("Actions")));
    // The button is the context of the callback as well as its subject, and the phrase is
    // translated afresh from English.
    l10n::onLanguageChange(button, [button] { button->setText(l10n::tr(button, QStringLiteral("Actions"))); });
    button->setPopupMode(QToolButton::InstantPopup);
    // Not kept in a variable, as the button owns it and finds it again among its children.
    new ActionsMenuOnFirstPress(button, std::move(entries));
    return button;
}

// Gives a row's existing button to another row without making a widget. False means that nothing
// was changed: the widget is null, is no tool button, or was not made by listActionsButton.
bool rebindListActionsButton(QWidget* button, std::function<std::vector<ListMenuEntry>()> entries)
{
    if (!qobject_cast<QToolButton*>(button))
        return false;
    for (QObject* child : button->children())
        if (auto* lazy = dynamic_cast<ActionsMenuOnFirstPress*>(child)) {
            lazy->setEntries(std::move(entries));
            return true;
        }
    return false;
}

QMenu* listActionsMenu(QToolButton* button)
{
    if (!button)
        return nullptr;
    for (QObject* child : button->children())
        if (auto* lazy = dynamic_cast<ActionsMenuOnFirstPress*>(child))
            return lazy->menu();
    // A tool button made elsewhere gives the menu it has, which may be none.
    return button->menu();
}

ListShellBase::ListShellBase(QString title, ListPrefsKeys prefs, QWidget* parent)
    : QWidget(parent), titlePhrase_(std::move(title)), prefs_(std::move(prefs))
{
    // Read before build, which hands the number to the page size box.
    perPage_ = TablePrefs::pageSize(prefs_.pageSize, prefs_.defaultPageSize);
    loadPrefs();
    searchTimer_.setSingleShot(true);
    // Milliseconds of quiet after the last change in the search box before the list is read, so
    // that fast typing costs one read and not one per letter.
    searchTimer_.setInterval(400);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { restart(); });
    build();
    // build leaves most labels without text; this gives them theirs and must come after it, since
    // it uses the widgets unchecked.
    retranslate();
    l10n::onLanguageChange(this, [this] {
        retranslate();
        // Cells that are widgets (status badges) hold the text of the language
        // they were made in: the rows on show are drawn again, not read again.
        rebuildRows();
    });
    pane_visit::follow(this, [this] { leaveScreen(); }, [this] { returnToScreen(); });
}

ListShellBase::~ListShellBase() = default;

void ListShellBase::readAgainWhenConnectionReturns(ProviderContainer& container)
{
    // One hook is enough for the life of the list, so a second call does nothing.
    if (readAgainOnReconnect_)
        return;
    // The leading colons pick the free function, as the member of the same name would hide it.
    readAgainOnReconnect_ = ::readAgainWhenConnectionReturns(
        container, this,
        // A list whose screen was left reads when it is on show again.
        [this] { return started_ && !rowsLetGo_ && (error_.has_value() || offline_); }, [this] { return loading_; },
        [this] { reload(true); });
    // loaded is emitted after a failure too, so the hook hears of the end of a read whichever way
    // it went.
    connect(this, &ListShellBase::loaded, readAgainOnReconnect_, [hook = readAgainOnReconnect_] { hook->readEnded(); });
}

// Lets the rows go while the screen is away, if the list was set up for that. A list that has not
// started yet has nothing to give up, and a second call changes nothing.
void ListShellBase::leaveScreen()
{
    if (!readAgainOnReturn_ || !started_ || rowsLetGo_)
        return;
    rowsLetGo_ = true;
    // A page still on its way is not shown.
    nextGeneration();
    dropRows();
}

void ListShellBase::returnToScreen()
{
    if (!rowsLetGo_)
        return;
    rowsLetGo_ = false;
    // Page, sort and search were not touched on leaving, so the same page is asked for again.
    reload();
}

void ListShellBase::dropRows()
{
    // Without this the next ordinary read would be answered from the held rows, which are about to
    // go.
    local_ = false;
    forgetHeldTexts();
    letGoOfRows();
    table_->forgetLaidOutTexts();
}

void ListShellBase::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    header_ = new QHBoxLayout();
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    header_->addWidget(title_, 1);
    filtersToggle_ = new QPushButton(WidgetIcons::glyph(glyphs::kFilter), QString(), this);
    filtersToggle_->setCheckable(true);
    filtersToggle_->hide();
    header_->addWidget(filtersToggle_);
    column->addLayout(header_);

    filterCard_ = new QFrame(this);
    filterCard_->setProperty("card", true);
    filterFlow_ = new FlowLayout(filterCard_, 16, 12);
    filterFlow_->setContentsMargins(16, 12, 16, 12);
    filterCard_->hide();
    column->addWidget(filterCard_);
    // The button's checked state alone opens and closes the card; clearNotice reads it to put the
    // card back as it was.
    connect(filtersToggle_, &QPushButton::toggled, filterCard_, &QWidget::setVisible);

    const OfflineCopyBar bar = makeOfflineCopyBar(this);
    offlineTitleLabel_ = bar.title;
    offlineDetailLabel_ = bar.detail;
    offlineBar_ = bar.bar;
    column->addWidget(bar.bar);
    offlineTitle_ = QStringLiteral("Offline: showing the copy saved on this computer.");
    offlineDetail_ = QStringLiteral("Changes are sent automatically when the internet is back.");

    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(12, 12, 12, 12);
    // The toolbar wraps on a narrow window instead of widening the page.
    auto* toolbar = new FlowLayout(nullptr, 6, 6);
    showLabel_ = new QLabel(card);
    toolbar->addWidget(showLabel_);
    pageSize_ = new PageSizeBox(perPage_, card);
    showLabel_->setBuddy(pageSize_);
    toolbar->addWidget(pageSize_);
    entriesLabel_ = new QLabel(card);
    toolbar->addWidget(entriesLabel_);
    exportButtons_ = new ExportButtons([this] { return buildExport(); }, true, card);
    toolbar->addWidget(exportButtons_);
    columns_ = new QToolButton(card);
    columns_->setObjectName(QStringLiteral("listColumns"));
    columns_->setIcon(WidgetIcons::glyph(kColumnsGlyph));
    columns_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    columns_->setPopupMode(QToolButton::InstantPopup);
    auto* columnsMenu = new QMenu(columns_);
    // Filled at each opening, so it follows the columns, the hidden ones and the language without
    // being told of changes.
    connect(columnsMenu, &QMenu::aboutToShow, this, [this] { fillChooser(); });
    columns_->setMenu(columnsMenu);
    toolbar->addWidget(columns_);
    toolbar->addStretch();
    search_ = new QLineEdit(card);
    search_->setObjectName(QStringLiteral("listSearch"));
    search_->setFixedWidth(240);
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    toolbar->addWidget(search_);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), card);
    toolbar->addWidget(refresh_);
    updated_ = new QLabel(card);
    updated_->setProperty("role", "caption");
    toolbar->addWidget(updated_);
    cardColumn->addLayout(toolbar);

    // Keeps the table's place in the card until setTable brings it.
    tableSlot_ = new QWidget(card);
    auto* slotLayout = new QVBoxLayout(tableSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(tableSlot_, 1);

    auto* pager = new QHBoxLayout();
    pagerText_ = new QLabel(card);
    pagerText_->setProperty("role", "caption");
    pager->addWidget(pagerText_);
    pager->addStretch(1);
    previous_ = new QPushButton(card);
    previous_->setObjectName(QStringLiteral("listPrevious"));
    pageStrip_ = new QWidget(card);
    pageButtons_ = new QHBoxLayout(pageStrip_);
    pageButtons_->setContentsMargins(0, 0, 0, 0);
    next_ = new QPushButton(card);
    next_->setObjectName(QStringLiteral("listNext"));
    pager->addWidget(previous_);
    pager->addWidget(pageStrip_);
    pageCount_ = new QLabel(card);
    pageCount_->hide();
    pager->addWidget(pageCount_);
    pager->addWidget(next_);
    cardColumn->addLayout(pager);
    column->addWidget(card, 1);
    card_ = card;
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("listNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    notice_->hide();
    column->addWidget(notice_, 1);

    connect(previous_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    // Every change of the box (text, cursor, selection) restarts the wait.
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // An interval of zero means search at once, with no timer in between.
        if (searchTimer_.interval() == 0)
            restart();
        else
            searchTimer_.start();
    });
    connect(search_, &QLineEdit::cursorPositionChanged, this, [this] {
        // With a zero interval the text change has already read the list, and moving the cursor
        // alone starts nothing.
        if (searchTimer_.interval() > 0)
            searchTimer_.start();
    });
    connect(refresh_, &QPushButton::clicked, this, [this] { reload(true); });
    connect(pageSize_, &PageSizeBox::changed, this, [this](int size) { choosePageSize(size); });
    // There is no table yet, so this counts no rows and sets up the pager for a single page.
    updatePager();
}

// Sets each text again from its stored English phrase, not from what the label shows, so it can
// run any number of times and in any language. A new fixed text of the screen belongs here, or it
// stays in the old language.
void ListShellBase::retranslate()
{
    bidi::setText(title_, titleText());
    filtersToggle_->setText(l10n::tr(this, QStringLiteral("Filters")));
    offlineTitleLabel_->setText(l10n::tr(this, offlineTitle_));
    offlineDetailLabel_->setText(offlineDetail_.isEmpty() ? QString() : l10n::tr(this, offlineDetail_));
    offlineDetailLabel_->setVisible(!offlineDetail_.isEmpty());
    showLabel_->setText(l10n::tr(this, QStringLiteral("Show")));
    entriesLabel_->setText(l10n::tr(this, QStringLiteral("entries")));
    columns_->setText(l10n::tr(this, QStringLiteral("Columns")));
    if (!searchPhrase_.isEmpty())
        bidi::setPlaceholder(search_, l10n::tr(this, searchPhrase_));
    refresh_->setText(l10n::tr(this, QStringLiteral("Refresh")));
    // The moment is kept as a value so that the label can be written again in another language
    // without a read.
    if (updatedAt_)
        updated_->setText(l10n::tr(this, QStringLiteral("Updated")) + QLatin1Char(' ') + updatedAt_->toString(QStringLiteral("HH:mm:ss")));
    previous_->setText(l10n::tr(this, QStringLiteral("Previous")));
    next_->setText(l10n::tr(this, QStringLiteral("Next")));
    for (const auto& [label, phrase] : filterLabels_)
        label->setText(l10n::tr(this, phrase));
    for (const auto& [label, text] : ownFilterLabels_)
        label->setText(text());
    updatePager();
}

void ListShellBase::setTitle(const QString& phrase)
{
    titlePhrase_ = phrase;
    bidi::setText(title_, titleText());
}

QString ListShellBase::titleText() const { return l10n::tr(this, titlePhrase_); }

void ListShellBase::setPrefsKeys(ListPrefsKeys prefs)
{
    prefs_ = std::move(prefs);
    perPage_ = TablePrefs::pageSize(prefs_.pageSize, prefs_.defaultPageSize);
    pageSize_->setValue(perPage_);
    // loadPrefs changes nothing when the new key has no stored value, so the old list's hidden
    // columns would otherwise carry over.
    hidden_.clear();
    loadPrefs();
}

void ListShellBase::setSearchPlaceholder(const QString& phrase, int width)
{
    searchPhrase_ = phrase;
    search_->setFixedWidth(width);
    bidi::setPlaceholder(search_, l10n::tr(this, phrase));
}

void ListShellBase::setOfflineText(const QString& title, const QString& detail)
{
    offlineTitle_ = title;
    offlineDetail_ = detail;
    retranslate();
}

// For a list inside another screen: outer margins, title, refresh button and time go. Reading,
// searching and paging work as before.
void ListShellBase::setEmbedded()
{
    layout()->setContentsMargins(0, 0, 0, 0);
    title_->hide();
    refresh_->hide();
    updated_->hide();
}

void ListShellBase::addHeaderWidget(QWidget* widget)
{
    widget->setParent(this);
    header_->addWidget(widget);
}

QWidget* ListShellBase::addFilter(const QString& label, QWidget* input)
{
    auto* box = new QWidget(filterCard_);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(l10n::tr(this, label), box);
    // Pairs the caption with its phrase, which is what lets retranslate set it again.
    filterLabels_.append({caption, label});
    v->addWidget(caption);
    input->setParent(box);
    input->setMinimumWidth(180);
    v->addWidget(input);
    addFilterWidget(box);
    return box;
}

// For captions that are not plain dictionary phrases: the function is called now and at each
// language change, and must return text ready to show.
QWidget* ListShellBase::addFilter(std::function<QString()> label, QWidget* input)
{
    QWidget* box = addFilter(QString(), input);
    auto* caption = box->findChild<QLabel*>();
    // The other overload has just listed this caption with a phrase. Taking it out leaves the
    // function as its only source of text.
    filterLabels_.removeIf([caption](const auto& entry) { return entry.first == caption; });
    caption->setText(label());
    ownFilterLabels_.append({caption, std::move(label)});
    return box;
}

void ListShellBase::addFilterWidget(QWidget* widget)
{
    widget->setParent(filterCard_);
    filterFlow_->addWidget(widget);
    filtersOffered_ = true;
    // isVisibleTo asks whether the notice would show if this screen did; isVisible would say no
    // for a screen not yet on show. While a notice stands the button stays hidden, and
    // filtersOffered_ lets clearNotice bring it back.
    filtersToggle_->setVisible(!notice_->isVisibleTo(this));
}

void ListShellBase::showNotice(const QString& text, Qt::TextFormat format)
{
    notice_->setTextFormat(format);
    notice_->setText(text);
    notice_->show();
    card_->hide();
    filterCard_->hide();
    filtersToggle_->hide();
}

void ListShellBase::clearNotice()
{
    // Called before each normal display, mostly with no notice up; the cards are then left alone.
    if (!notice_->isVisibleTo(this))
        return;
    notice_->hide();
    card_->show();
    filtersToggle_->setVisible(filtersOffered_);
    filterCard_->setVisible(filtersOffered_ && filtersToggle_->isChecked());
}

void ListShellBase::setShowPageCount(bool show)
{
    pageCount_->setVisible(show);
}

// Settles what comes before rows, in the order notice, loading, failure. True tells the caller
// that none of them applies and the rows can be shown.
bool ListShellBase::showBeforeRows(const ListBeforeRows& before)
{
    if (before.notice) {
        showNotice(*before.notice);
        return false;
    }
    // Loading and failure are drawn in the table, whose card a notice hides, so the notice must go
    // first.
    clearNotice();
    if (before.loading) {
        beginLoading();
        return false;
    }
    if (before.failure) {
        finishWithError(*before.failure);
        return false;
    }
    return true;
}

void ListShellBase::start()
{
    // Waits for the event loop, so a derived constructor that calls start can finish before the
    // virtual functions of a read run. If reload came first, started_ is already set and the list
    // is not read twice.
    QTimer::singleShot(0, this, [this] {
        if (!started_) {
            started_ = true;
            reload();
        }
    });
}

void ListShellBase::setTable(AppDataTableWidget* table)
{
    table_ = table;
    table_->setParent(tableSlot_);
    tableSlot_->layout()->addWidget(table_);
    table_->setEmptyText(QStringLiteral("No data available in table"));
}

// One word for what the screen shows. The order decides where several hold: an error wins over
// rows left from the last good read, and a running read over both.
QString ListShellBase::stateName() const
{
    if (notice_->isVisibleTo(this))
        return QStringLiteral("notice");
    if (loading_)
        return QStringLiteral("loading");
    if (error_)
        return QStringLiteral("error");
    return rowsOnPage() == 0 ? QStringLiteral("empty") : QStringLiteral("rows");
}

// Gathers the list's current state into one request. An export passes its own page and size, which
// leaves page_ and the pager untouched.
ListRequest ListShellBase::request(bool fresh, std::optional<int> page, std::optional<int> perPage) const
{
    ListRequest r;
    r.page = page.value_or(page_);
    r.perPage = perPage.value_or(rowsPerPage());
    r.sortKey = sortKey_;
    r.ascending = ascending_;
    r.search = search_->text().trimmed();
    r.fresh = fresh;
    return r;
}

void ListShellBase::reload(bool fresh)
{
    started_ = true;
    // The request takes the search text as it is now; a wait still running would read the same
    // text again.
    searchTimer_.stop();
    calls_.start(loadPage(request(fresh)));
}

void ListShellBase::restart()
{
    // Another search, order or page size can leave fewer pages or put other rows on this one, so
    // the list starts from the front.
    page_ = 1;
    reload();
}

void ListShellBase::goToPage(int page)
{
    // Takes care of the arrows at either end, which ask for page 0 or one past the last, and of a
    // click on the current page.
    if (page <= 0 || page > lastPage_ || page == page_)
        return;
    page_ = page;
    // The pager moves at once, before the rows have come.
    updatePager();
    reload();
}

void ListShellBase::sortBy(const QString& key)
{
    // The same column again turns the order round. Another column starts in the direction this
    // list sets for new sorts.
    if (key == sortKey_)
        ascending_ = !ascending_;
    else {
        sortKey_ = key;
        ascending_ = newSortAscending_;
    }
    table_->setSort(sortKey_, ascending_);
    restart();
}

// Sets the order without reading, unlike sortBy. It may be called before there is a table.
void ListShellBase::setSort(const QString& key, bool ascending)
{
    sortKey_ = key;
    ascending_ = ascending;
    if (table_)
        table_->setSort(sortKey_, ascending_);
}

// Takes the choice of size away from the user, and so leaves the stored preference alone.
void ListShellBase::setFixedPageSize(int rows)
{
    perPage_ = rows;
    pageSize_->setValue(rows);
    for (QWidget* w : std::initializer_list<QWidget*>{showLabel_, pageSize_, entriesLabel_})
        w->hide();
    updatePager();
}

void ListShellBase::choosePageSize(int size)
{
    perPage_ = size;
    pageSize_->setValue(size);
    TablePrefs::setPageSize(prefs_.pageSize, size);
    restart();
}

DensityToggle* ListShellBase::exportDensityToggle() const { return exportButtons_->densityToggle(); }

void ListShellBase::setHiddenColumn(const QString& key, bool hide)
{
    // The key is added once only, so the stored list does not grow with repeated calls.
    if (hide && !hidden_.contains(key))
        hidden_ << key;
    if (!hide)
        hidden_.removeAll(key);
    rebuildColumns();
    savePrefs();
}

// Replaces the whole set without saving it, whereas setHiddenColumn stores the user's choice.
void ListShellBase::setHiddenColumns(QStringList keys)
{
    hidden_ = std::move(keys);
    rebuildColumns();
}

// Withholding is kept apart from hiding: it is not saved, the user cannot undo it in the chooser,
// and it applies also to columns that cannot be hidden.
void ListShellBase::setWithheldColumn(const QString& key, bool withheld)
{
    if (withheld_.contains(key) == withheld)
        return;
    if (withheld)
        withheld_ << key;
    else
        withheld_.removeAll(key);
    rebuildColumns();
}

void ListShellBase::loadPrefs()
{
    const QVariant stored = QSettings().value(prefs_.hiddenColumns);
    // With nothing stored, hidden_ stays as it is.
    if (stored.isValid())
        hidden_ = stored.toStringList();
}

void ListShellBase::savePrefs() const
{
    QSettings().setValue(prefs_.hiddenColumns, hidden_);
}

void ListShellBase::fillChooser()
{
    QMenu* menu = columns_->menu();
    menu->clear();
    for (const auto& [key, title] : chooserColumns()) {
        QAction* a = menu->addAction(l10n::tr(this, title));
        a->setCheckable(true);
        a->setChecked(!hidden_.contains(key));
        // The action is toggled after the loop's own list is gone, so the lambda needs a copy of
        // the key.
        const QString k = key;
        // Connected after setChecked; the other way round, filling the menu would rebuild and save
        // the columns for each one shown.
        connect(a, &QAction::toggled, this, [this, k](bool shown) { setHiddenColumn(k, !shown); });
    }
}

void ListShellBase::beginLoading()
{
    loading_ = true;
    error_.reset();
    table_->setLoading(true);
    table_->setError(std::nullopt);
    // Stays off until one of the two finishing functions turns it on again, so each beginLoading
    // needs one of them.
    refresh_->setEnabled(false);
}

// The rows must already be in the table, since the pager counts them here. All state is set before
// loaded goes out, so its listeners see the finished read.
void ListShellBase::finishWithPage(int total, int lastPage, bool offline)
{
    loading_ = false;
    error_.reset();
    table_->setLoading(false);
    table_->setError(std::nullopt);
    refresh_->setEnabled(true);
    total_ = std::max(0, total);
    // An empty list still has one page, which keeps the pager's arithmetic and its buttons valid.
    lastPage_ = std::max(1, lastPage);
    offline_ = offline;
    updatedAt_ = QDateTime::currentDateTime();
    offlineBar_->setVisible(offline_);
    updated_->setText(l10n::tr(this, QStringLiteral("Updated")) + QLatin1Char(' ') + updatedAt_->toString(QStringLiteral("HH:mm:ss")));
    updatePager();
    ++loads_;
    Q_EMIT loaded();
    if (reveal_)
        QTimer::singleShot(0, this, [this] { revealIfShown(); });
    // Rows that reached a list whose screen was left meanwhile go too.
    if (rowsLetGo_) {
        // Put off until the caller is done with the rows it has just set. The flag is asked again
        // because the user may have come back in between.
        QTimer::singleShot(0, this, [this] {
            if (rowsLetGo_)
                dropRows();
        });
    }
}

void ListShellBase::finishWithError(const QString& message)
{
    loading_ = false;
    error_ = userMessage(message);
    table_->setLoading(false);
    table_->setError(error_);
    refresh_->setEnabled(true);
    // The rows of the last good load stay on show, and the table draws its
    // error only over an empty body: say the failure here, or it goes unseen.
    if (rowsOnPage() > 0) {
        AppUtils::showInfoBar(this, *error_, InfoBarSeverity::error);
    } else {
        // No row of an offline copy is on show: its bar would stand over the error alone.
        offline_ = false;
        offlineBar_->setVisible(false);
    }
    // A failed read ends the search for a row; a later read must not jump to it unexpectedly.
    reveal_ = {};
    ++loads_;
    Q_EMIT loaded();
}

// Asks for a row to be selected once it has been read. find gives its index among the rows on
// show, or a negative number; pages is how many further pages may be turned. It acts at the next
// page that finishes, so it is called before the read.
void ListShellBase::revealAfterRead(std::function<int()> find, int pages)
{
    reveal_ = std::move(find);
    revealPagesLeft_ = pages;
    revealed_ = -1;
}

void ListShellBase::revealIfShown()
{
    // If another read has begun since, its own end calls this again.
    if (!reveal_ || loading_)
        return;
    const int at = reveal_();
    if (at >= 0) {
        reveal_ = {};
        revealed_ = at;
        QTableView* view = table_->view();
        view->selectRow(at);
        view->scrollTo(view->model()->index(at, 0), QAbstractItemView::PositionAtCenter);
        return;
    }
    if (page_ < lastPage_ && revealPagesLeft_ > 0) {
        // With 2 pages allowed, starting on page 1 of 5, pages 1, 2 and 3 are looked through and
        // the list then stays on page 3.
        --revealPagesLeft_;
        goToPage(page_ + 1);
        return;
    }
    // Not among the rows read: the list stays where it is.
    reveal_ = {};
}

std::vector<std::pair<QString, QString>> ListShellBase::chooserColumns() const
{
    std::vector<std::pair<QString, QString>> out;
    for (const ListColumnShape& c : shapes_)
        if (c.hideable && c.inTable)
            out.emplace_back(c.key, c.title);
    return out;
}

// Gives positions in shapes_, in column order, not keys: with three columns and the middle one
// hidden, 0 and 2. Withheld wins over everything, and the hidden list counts only for columns that
// may be hidden.
std::vector<size_t> ListShellBase::visibleColumnIndexes() const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < shapes_.size(); ++i)
        if (!withheld_.contains(shapes_[i].key) && (!shapes_[i].hideable || !hidden_.contains(shapes_[i].key)))
            out.push_back(i);
    return out;
}

TableExportData ListShellBase::exportOfRows(int rows, const std::function<QVariant(int row, size_t column)>& cell) const
{
    TableExportData data{exportTitle(), {}, {}};
    std::vector<size_t> shown;
    for (size_t i : visibleColumnIndexes())
        if (shapes_[i].inExport && shapes_[i].exported) {
            // cell gets the column's position in shapes_, not its place among the exported ones.
            // Headers and cells both follow this list, which keeps them in step.
            shown.push_back(i);
            data.headers << shapes_[i].title;
        }
    for (int r = 0; r < rows; ++r) {
        QVariantList cells;
        for (size_t c : shown)
            cells << cell(r, c);
        data.rows.append(cells);
    }
    return data;
}

// The request is taken by value, because the function is suspended while it reads and a reference
// could outlive its object.
QCoro::Task<void> ListShellBase::loadPage(ListRequest request)
{
    // A list held whole pages here; only a fresh read asks its source again.
    if (local_ && !request.fresh) {
        showLocalPage(request);
        co_return;
    }
    // A requester takes over the whole read, including the loading state and the result; nothing
    // below runs.
    if (requester_) {
        co_await requester_(std::move(request));
        co_return;
    }
    if (!hasSourcePages(false))
        co_return;
    // Marks this read as the newest. If a second one starts while the first is waiting,
    // generation_ has moved on when the first answers, and its rows are dropped instead of
    // covering the newer ones.
    const quint64 generation = nextGeneration();
    QPointer<ListShellBase> self(this);
    beginLoading();
    std::optional<ListSourcePage> page;
    QString failure;
    noteReadStarted();
    // The failure is only noted in the handler, because the checks for a closed or overtaken list
    // must come before anything is shown.
    try {
        page = co_await readSourcePage(std::move(request), false);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The list may have been destroyed during the wait, so this must come before any use of a
    // member.
    if (!self)
        co_return;
    // Runs for an overtaken read too, so starts and ends stay in balance while the list lives.
    noteReadEnded();
    if (generation != generation_)
        co_return;
    if (!page) {
        finishWithError(failure);
        co_return;
    }
    showSourcePage(std::move(*page));
}

// Collects the rows to export in one of three ways: all held rows, just those on show when the
// source cannot be paged or is offline, or the source read again page by page. The screen's own
// rows and page do not change.
QCoro::Task<TableExportData> ListShellBase::buildExport()
{
    if (local_)
        co_return heldRowsExport();
    QPointer<ListShellBase> self(this);
    if (!hasSourcePages(true) || (exportPolicy_.shownRowsWhenOffline && isOffline()))
        co_return shownRowsExport();
    // A copy, so that size and limit stay the same through all the waits of the loop.
    const ListExportPolicy policy = exportPolicy_;
    std::vector<ListSourcePage> pages;
    bool truncated = false;
    for (int p = 1;; ++p) {
        const ListRequest r = request(false, p, policy.pageSize);
        ListSourcePage page = co_await readSourcePage(r, true);
        // An export must return data or throw, so a list closed meanwhile cannot simply stop as
        // loadPage does.
        if (!self)
            throw AppException(S::of(nullptr).dataTable_listClosed());
        const int lastPage = page.lastPage;
        pages.push_back(std::move(page));
        // Asked before the limit: a list that ends exactly on the last allowed page is complete
        // and gets no note. The last page is taken from each answer, so a list that shrinks or
        // grows meanwhile is followed.
        if (p >= lastPage)
            break;
        if (p >= policy.maxPages) {
            truncated = true;
            break;
        }
    }
    TableExportData data = sourcePagesExport(std::move(pages));
    // Never cut short without saying so.
    if (truncated)
        data.note = QStringLiteral("The export stops at %1 rows: narrow the filters to export the rest.")
                        .arg(policy.pageSize * policy.maxPages);
    co_return data;
}

// Switches the list to paging, sorting and searching in memory. The rows must be in place before
// the call, as the current page is shown from them at once.
void ListShellBase::holdWhole(bool offline)
{
    forgetHeldTexts();
    local_ = true;
    allOffline_ = offline;
    showLocalPage(request());
}

TableExportData ListShellBase::heldRowsExport() const
{
    // Page size -1 stands for no paging, and ordered holds the rows that match the search in the
    // order shown. Its numbers are positions among the held rows, so export row 0 may be held row
    // 17.
    const std::vector<int> ordered = localView(request(false, 1, -1)).ordered;
    return exportOfRows(int(ordered.size()),
                        [this, &ordered](int row, size_t column) { return heldExportCell(ordered[size_t(row)], column); });
}

// Works out which held rows the request shows and in what order. Cell texts, the search text and
// the sort ranks are kept in held_ between calls, so a keystroke does not make them again.
LocalListView ListShellBase::localView(const ListRequest& r) const
{
    const std::vector<size_t> shown = visibleColumnIndexes();
    std::vector<bool> numeric;
    int sortColumn = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
        const ListColumnShape& c = shapes_[shown[i]];
        numeric.push_back(c.numeric);
        if (c.sortKey && *c.sortKey == r.sortKey)
            sortColumn = int(i);
    }
    // A chosen size of -1 is passed on as it is, unless the request asks for a size of its own.
    const int per = perPage() == -1 && r.perPage == rowsPerPage() ? -1 : r.perPage;
    QStringList keys;
    for (size_t i : shown)
        keys << shapes_[i].key;
    const size_t width = shown.size();
    const int rowCount = heldRowCount();
    // Everything kept depends on the visible columns and the number of rows. Rows replaced by
    // equally many others are not noticed here, which is why holdWhole forgets the texts first.
    if (held_.keys != keys || held_.cells.size() != size_t(rowCount) * width) {
        held_.keys = keys;
        held_.cells.assign(size_t(rowCount) * width, std::nullopt);
        held_.search.reset();
        held_.rankedColumn = -1;
    }
    const std::function<QString(int, int)> text = [this, &shown, width](int row, int column) {
        // The cells lie row by row in one vector: with 4 visible columns, row 2 and column 1 are
        // at 9. Each text is made when first asked for.
        std::optional<QString>& cell = held_.cells[size_t(row) * width + size_t(column)];
        if (!cell)
            cell = heldText(row, shown[size_t(column)]);
        return *cell;
    };
    const QStringList terms = localListSearchTerms(r.search);
    if (!terms.isEmpty() && !held_.search) {
        // One line per row, joined from its visible columns, so a hidden column is not searched.
        held_.search = LocalListSearchText(rowCount, [&text, width](int row) {
            QStringList texts;
            for (size_t c = 0; c < width; ++c)
                texts << text(row, int(c));
            return localListSearchLine(texts);
        });
    }
    std::vector<int> kept;
    if (terms.isEmpty())
        for (int i = 0; i < rowCount; ++i)
            kept.push_back(i);
    else
        kept = held_.search->matching(terms);
    // Two numberings meet here: sortColumn counts visible columns and sortAt is the place in
    // shapes_. The 0 is only a filler, as each use below first checks that sortColumn is not
    // negative.
    const size_t sortAt = sortColumn >= 0 ? shown[size_t(sortColumn)] : 0;
    std::function<QString(int)> sortText;
    if (sortColumn >= 0 && shapes_[sortAt].sortText)
        sortText = [this, sortAt](int row) { return heldSortText(row, sortAt); };
    std::function<double(int)> sortNumber;
    if (sortColumn >= 0 && shapes_[sortAt].sortNumber)
        sortNumber = [this, sortAt](int row) { return heldSortNumber(row, sortAt); };
    // A text sort ranks every row once; a keystroke then orders its rows by rank.
    if (sortColumn >= 0 && !sortNumber && !shapes_[sortAt].numeric) {
        // The ranks hold for one column in either direction, so turning the order round makes
        // none. A column's visible position is enough to know them by, because a change of columns
        // resets it above.
        if (held_.rankedColumn != sortColumn) {
            held_.ranks = localListSortRanks(rowCount, [&](int row) { return sortText ? sortText(row) : text(row, sortColumn); });
            held_.rankedColumn = sortColumn;
        }
        sortNumber = [this](int row) { return double(held_.ranks[size_t(row)]); };
    }
    return computeLocalListView(std::move(kept), int(width), text, numeric, sortColumn, r.ascending, per, r.page, sortText,
                                sortNumber);
}

void ListShellBase::showLocalPage(const ListRequest& r)
{
    const LocalListView view = localView(r);
    // The page comes from the view, which may have settled on another than the one asked for.
    setCurrentPage(view.page);
    showHeldRows(view.pageRows, int(view.ordered.size()), view.pageCount, allOffline_);
}

QList<QPushButton*> ListShellBase::pageButtons() const
{
    QList<QPushButton*> out;
    // isHidden tells a button put aside from one in use even while the window is not on show, when
    // isVisible would be false for all of them.
    for (const PagerSlot& slot : pagerSlots_)
        if (!slot.button->isHidden())
            out << slot.button;
    return out;
}

void ListShellBase::updatePager()
{
    const int per = rowsPerPage();
    const int shown = table_ ? rowsOnPage() : 0;
    // Page 3 at 25 rows a page with 10 rows on it gives 51 to 60. Without rows both ends are 0.
    const int from = total_ == 0 || shown == 0 ? 0 : (page_ - 1) * per + 1;
    const int to = shown == 0 ? 0 : (page_ - 1) * per + shown;
    pagerText_->setText(l10n::trShowing(this, from, to, total_));
    previous_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < lastPage_);
    pageCount_->setText(QStringLiteral("%1 / %2").arg(page_).arg(lastPage_));
    // The first and last pages and two either side of the current one.
    QList<int> pages{1, lastPage_};
    for (int p = page_ - 2; p <= page_ + 2; ++p)
        if (p >= 1 && p <= lastPage_)
            pages.append(p);
    // unique removes only neighbours that are equal, so the list is sorted first. Page 7 of 20
    // gives 1, 5, 6, 7, 8, 9 and 20.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // The texts and arrows above are already up to date; the buttons are left alone when neither
    // their pages nor the current page changed.
    if (!pagerSlots_.empty() && shownPageButtons_ == std::pair(pages, page_))
        return;
    shownPageButtons_ = {pages, page_};
    // The buttons are kept and given other pages: a search keystroke that
    // changes the number of pages makes no widget, and the strip is hidden
    // while its buttons come and go, so that the page is laid out once
    // rather than once for each button shown.
    const bool strip = pageStrip_->isVisibleTo(this);
    if (strip)
        pageStrip_->hide();
    // Slots are only ever added. Those not needed now are hidden further down and used again
    // later.
    while (pagerSlots_.size() < size_t(pages.size())) {
        PagerSlot slot;
        slot.gap = new QLabel(QStringLiteral("…"), pageStrip_);
        slot.button = new QPushButton(pageStrip_);
        slot.button->setMinimumWidth(36);
        // The page is read from the button at the click, since the same button stands for
        // different pages over time.
        connect(slot.button, &QPushButton::clicked, this, [this, b = slot.button] { goToPage(b->property("page").toInt()); });
        pageButtons_->addWidget(slot.gap);
        pageButtons_->addWidget(slot.button);
        pagerSlots_.push_back(slot);
    }
    int previous = 0;
    for (size_t i = 0; i < pagerSlots_.size(); ++i) {
        const PagerSlot& slot = pagerSlots_[i];
        const bool used = i < size_t(pages.size());
        const int p = used ? pages[qsizetype(i)] : 0;
        // Dots stand before a button when pages are left out: between 1 and 5, but not between 5
        // and 6. The first button has no previous page and so no dots.
        slot.gap->setVisible(used && previous && p - previous > 1);
        slot.button->setVisible(used);
        if (!used)
            continue;
        slot.button->setText(QString::number(p));
        slot.button->setProperty("page", p);
        // Setting the style again is costly, so it is done only for buttons that become or stop
        // being the current page.
        if (slot.button->property("accent").toBool() != (p == page_)) {
            slot.button->setProperty("accent", p == page_);
            // The theme's rule of the current page takes the new value.
            slot.button->style()->unpolish(slot.button);
            slot.button->style()->polish(slot.button);
        }
        previous = p;
    }
    if (strip) {
        // A widget shown in a shown window lays out at once every layout
        // around it, up to the window, that a change has marked (here the
        // pager's texts and the rows marked them): the whole screen again,
        // before the pass that the events of this change bring anyway. With
        // those layouts off meanwhile only the strip's own is done now; their
        // marks stay, and that pass does them once.
        std::vector<QLayout*> held;
        // Goes up to the window and no further. Only layouts found enabled are noted, so one
        // switched off elsewhere is not switched on here.
        for (QWidget* w = pageStrip_->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (QLayout* l = w->layout(); l && l->isEnabled()) {
                l->setEnabled(false);
                held.push_back(l);
            }
        pageStrip_->show();
        for (QLayout* l : held)
            l->setEnabled(true);
    }
}

#include "moc_list_shell.cpp"
