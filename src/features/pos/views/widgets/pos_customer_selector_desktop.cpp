/*
 * Lets the cashier search, browse, pick, clear, reload and add the customer of a sale from one
 * field with a drop-down list. Typed text passes a debounce timer, becomes the committed query,
 * and together with the location selects the search provider whose state fills the list. The list
 * is a frame placed in the window, while the field keeps the keyboard and an event filter steers
 * both. Choices go out through the action callbacks, and the current customer comes back in
 * through setSelectedCustomer. The query, the location and the subscription must change together,
 * or the list would show another search's rows.
 */
#include "features/pos/views/widgets/pos_customer_selector_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/logging/logger.h"
#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "core/widgets/progress_ring.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Makes a flat icon button of 28 by 28 pixels. The icon colour is read from the parent's palette
// once, so a button whose colour has to change later needs a new icon, as refreshButtons gives the
// default-customer button.
QToolButton* smallButton(QWidget* parent, const QString& name, const QString& glyph, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 28);
    b->setIcon(glyphs::iconByName(glyph, parent->palette().color(QPalette::WindowText), 16));
    return b;
}

// An absent value and one made of spaces count the same, so callers may dereference the optional
// whenever this returns false.
bool isBlank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

} // namespace

// Never returns an empty string: a contact without a display name gets a fixed word, so its row
// and the field still show something that can be chosen.
QString PosCustomerSelectorDesktop::resolveName(const Contact& contact)
{
    const QString name = contact.displayName();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

// Builds the smaller line under a contact's name from the personal name, the mobile number and the
// contact id, leaving out empty and repeated parts. A display name "Lee Shop" with the name "Ann
// Lee", mobile "555" and id "C7" gives "Ann Lee  ·  555  ·  C7"; were the display name "Ann Lee"
// too, the line would start at "555".
QString PosCustomerSelectorDesktop::secondLine(const Contact& contact)
{
    const QString resolved = resolveName(contact);
    QStringList parts;
    auto add = [&](const QString& part, bool mayEqualName) {
        if (part.isEmpty() || (!mayEqualName && part == resolved) || parts.contains(part))
            return;
        parts.append(part);
    };
    // A blank full name falls back to first and last name joined by a space. The outer trim
    // removes that space when one of them is missing, and leaves an empty string, which add skips,
    // when both are.
    const QString personal = !isBlank(contact.name)
                                 ? contact.name->trimmed()
                                 : (contact.firstName.value_or(QString()) + QLatin1Char(' ')
                                    + contact.lastName.value_or(QString()))
                                       .trimmed();
    add(personal, false);
    add(contact.mobileText().trimmed(), false);
    // The id may equal the name shown above it, so a contact displayed by its id still has the id
    // on the second line. It is dropped only when an earlier part already says the same.
    add(contact.contactId.value_or(QString()).trimmed(), true);
    return parts.join(QStringLiteral("  ·  "));
}

// Builds the row, then the timers, then the connections, and subscribes to the search last,
// because results arriving call back into these widgets. The popup is not made here but at the
// first showList.
PosCustomerSelectorDesktop::PosCustomerSelectorDesktop(ProviderContainer& container, Actions actions, QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("posCustomerSelector"));
    const S& s = S::of(parent ? parent : this);
    const QColor accent = AppTheme::colors(palette().color(QPalette::Window).lightness() < 128).accent;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(this);
    icon->setPixmap(glyphs::iconByName(QStringLiteral("person"), accent, 18).pixmap(18, 18));
    row->addWidget(icon);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("posCustomerField"));
    field_->setPlaceholderText(s.posCustomerSelectorSearchPlaceholder());
    field_->addAction(posview::icon(u'\uE721', palette().color(QPalette::PlaceholderText), 14), QLineEdit::LeadingPosition);
    // The field's built-in clear button stays off because clear_ does that job and also resets the
    // query and the customer.
    field_->setClearButtonEnabled(false);
    field_->setMinimumHeight(32);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    clear_ = new QToolButton(field_);
    clear_->setObjectName(QStringLiteral("posCustomerClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::ArrowCursor);
    // Pressing the button must not take the focus from the field, since that would start the delay
    // that closes the list.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setIcon(posview::icon(u'\uE711', palette().color(QPalette::WindowText), 12));
    clear_->setIconSize(QSize(12, 12));
    // The theme's tool-button padding would leave no room for the icon in 22 pixels.
    clear_->setStyleSheet(QStringLiteral("QToolButton { padding: 0; }"));
    clear_->setFixedSize(22, 22);
    clear_->hide();
    connect(clear_, &QToolButton::clicked, this, &PosCustomerSelectorDesktop::clearSelection);

    refresh_ = smallButton(this, QStringLiteral("posCustomerRefresh"), QStringLiteral("refresh"), S::of(this).posCustomerSelectorRefreshTooltip());
    connect(refresh_, &QToolButton::clicked, this, [this] { calls_.start(manualRefresh()); });
    row->addWidget(refresh_);
    // The ring has the same fixed size as the refresh button it replaces, so the row does not
    // shift when refreshButtons swaps the two.
    refreshRing_ = new ProgressRing(this, 16);
    refreshRing_->setFixedSize(28, 28);
    refreshRing_->hide();
    row->addWidget(refreshRing_);
    default_ = smallButton(this, QStringLiteral("posCustomerDefault"), QStringLiteral("person_pin"), s.posCustomerSelectorSetDefaultTooltip());
    connect(default_, &QToolButton::clicked, this, [this] {
        calls_.start(container_.read(cartProvider).resetToDefaultCustomer()); // the field follows the cart
    });
    row->addWidget(default_);
    add_ = smallButton(this, QStringLiteral("posCustomerAdd"), QStringLiteral("person_add"), s.posCustomerSelectorAddTooltip());
    connect(add_, &QToolButton::clicked, this, [this] { calls_.start(showAddCustomerDialog()); });
    row->addWidget(add_);

    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { commitSearch(field_->text()); });
    closeDelay_.setSingleShot(true);
    closeDelay_.setInterval(kCloseDelayMs);
    // Runs some time after the field lost the focus. If the focus has come back meanwhile nothing
    // happens; otherwise the list closes and text typed without choosing a row gives way to the
    // selected customer's name.
    connect(&closeDelay_, &QTimer::timeout, this, [this] {
        if (field_->hasFocus())
            return;
        isOpen_ = false;
        hideList();
        syncFieldToCustomer();
    });
    refreshSafety_.setSingleShot(true);
    refreshSafety_.setInterval(kRefreshSafetyMs);
    // Ends the spinning state when no result or error has arrived in time; otherwise the refresh
    // button would stay hidden and manualRefresh would keep returning early.
    connect(&refreshSafety_, &QTimer::timeout, this, [this] {
        refreshing_ = false;
        refreshButtons();
    });
    // textEdited fires for the user's typing only, not for setText, so writing a customer's name
    // into the field does not start a search for it. textChanged below fires for both, which the
    // clear button and the field's width need.
    connect(field_, &QLineEdit::textEdited, this, &PosCustomerSelectorDesktop::onTextChanged);
    // The order matters: placeClearButton reads whether the button is hidden to set the text
    // margins, and fitFieldToText then reads those margins.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) {
        clear_->setVisible(!t.isEmpty());
        placeClearButton();
        fitFieldToText();
    });
    container_.listen<ValueNotifier<PosPermissions>>(posPermissionsProvider, this,
                                                     [this](ValueNotifier<PosPermissions>&) { refreshButtons(); });
    refreshButtons();
    watchSearch();
}

// The flag goes down first: manualRefresh and showAddCustomerDialog hold their own share of it and
// test it after waiting, so they stop before touching a member of the destroyed widget.
PosCustomerSelectorDesktop::~PosCustomerSelectorDesktop()
{
    *alive_ = false;
    search_ = ProviderSubscription();
    delete popup_.data(); // lives in the window, not in this widget
}

// The field is rewritten only when the customer really differs, so being handed the same customer
// again does not wipe out text being typed. An open list is refilled to move the mark to the new
// customer's row.
void PosCustomerSelectorDesktop::setSelectedCustomer(const std::optional<Contact>& customer)
{
    const bool changed = selected_ != customer;
    selected_ = customer;
    refreshButtons();
    if (changed) {
        syncFieldToCustomer();
        if (isListShown())
            fillList();
    }
}

void PosCustomerSelectorDesktop::setLocationId(int locationId)
{
    if (locationId_ == locationId)
        return;
    locationId_ = locationId;
    watchSearch();
}

// Brings the buttons in line with the permissions, the selected customer and the refresh state. It
// can be called at any time and as often as needed; whoever changes refreshing_ has to call it for
// the ring to follow.
void PosCustomerSelectorDesktop::refreshButtons()
{
    const PosPermissions permissions = container_.read(posPermissionsProvider).state();
    add_->setEnabled(permissions.canAddCustomer());
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor color = selected_ && selected_->isDefault ? AppTheme::colors(dark).accent
                                                           : palette().color(QPalette::WindowText);
    // Called often, so the icon is drawn again only when its colour differs from the last one
    // used.
    if (color != defaultIconColour_) {
        defaultIconColour_ = color;
        default_->setIcon(glyphs::iconByName(QStringLiteral("person_pin"), color, 16));
    }
    default_->setProperty("accented", selected_ && selected_->isDefault);
    refresh_->setVisible(!refreshing_);
    refreshRing_->setVisible(refreshing_);
}

// Puts the selected customer's name, or nothing, back into the field. When that replaces a
// searched text, the query is emptied too, so the next opening browses the customers instead of
// repeating the old search.
void PosCustomerSelectorDesktop::syncFieldToCustomer()
{
    const QString wanted = selected_ ? resolveName(*selected_) : QString();
    if (field_->text() != wanted) {
        showNameFromItsStart(wanted);
        if (!query_.isEmpty()) {
            query_.clear();
            watchSearch();
        }
    }
}

// A name wider than the box shows its beginning, not its last letters.
void PosCustomerSelectorDesktop::showNameFromItsStart(const QString& name)
{
    field_->setText(name);
    field_->setCursorPosition(0);
}

// Each keystroke restarts the timer, so only the text left after a pause is searched. The timer
// starts before showList because fillList takes a running timer as the sign to show the ring.
void PosCustomerSelectorDesktop::onTextChanged(const QString&)
{
    debounce_.start();
    if (popup_ && state_) {
        // The list shows a ring until the search for the new text has answered.
        loading_->show();
        state_->hide();
    }
    // isOpen_ stays true after Escape hides the list, so typing on brings it back.
    if (!isListShown() && isOpen_)
        showList();
}

// Spaces around the text do not make a new query.
void PosCustomerSelectorDesktop::commitSearch(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == query_) {
        // With "an" committed, typing "ann" and going back to "an" before the timer ends lands
        // here. No new search will report, so the list has to be filled again to take away the
        // ring that onTextChanged put up.
        onResults(); // the same query: its current results again
        return;
    }
    query_ = trimmed;
    watchSearch();
}

// Has to be called after every change of locationId_ or query_: the subscription stays tied to the
// pair it was made with, while onResults, isSearching and fillList read with the current pair.
// Without it the list would read one search and be woken by another.
void PosCustomerSelectorDesktop::watchSearch()
{
    const CustomerSearchParams params{locationId_, query_};
    search_ = container_.listen<ContactListNotifier>(customerSearchProvider(params),
                                                     [this](ContactListNotifier&) { onResults(); });
    // The provider may already hold an answer for this pair, so its present state is shown at once
    // instead of waiting for a change.
    onResults();
}

// An error ends a manual refresh just as a result does. The safety timer is stopped with it, so
// that it cannot cut short a later refresh.
void PosCustomerSelectorDesktop::onResults()
{
    const auto& value = container_.read(customerSearchProvider(CustomerSearchParams{locationId_, query_})).state();
    if (refreshing_ && (value.hasValue() || value.hasError())) {
        refreshing_ = false;
        refreshSafety_.stop();
        refreshButtons();
    }
    if (isListShown())
        fillList();
}

// Counts the debounce pause as searching, since the results at hand still belong to the earlier
// text. Unlike the ring in fillList, this also reports a reload that still has old rows to show.
bool PosCustomerSelectorDesktop::isSearching() const
{
    if (debounce_.isActive())
        return true;
    const auto& value = container_.read(customerSearchProvider(CustomerSearchParams{locationId_, query_})).state();
    return value.isLoading() || (!value.hasValue() && !value.hasError());
}

bool PosCustomerSelectorDesktop::isListShown() const { return popup_ && popup_->isVisible(); }

// Makes the popup once, at first use, and afterwards only refills, places and raises it. Its
// parent is the window, so it can reach beyond this narrow row and cover the widgets below.
void PosCustomerSelectorDesktop::showList()
{
    QWidget* host = window();
    if (!popup_) {
        popup_ = new QFrame(host);
        popup_->setObjectName(QStringLiteral("posCustomerList"));
        popup_->setFrameShape(QFrame::StyledPanel);
        popup_->setAutoFillBackground(true);
        popup_->setStyleSheet(QStringLiteral("#posCustomerList { background: palette(base); border: 1px solid palette(mid); "
                                             "border-radius: 6px; }"));
        auto* shadow = new QGraphicsDropShadowEffect(popup_);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 4);
        shadow->setColor(QColor(0, 0, 0, 70));
        popup_->setGraphicsEffect(shadow);
        auto* column = new QVBoxLayout(popup_);
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
        header_ = new QLabel(popup_);
        header_->setObjectName(QStringLiteral("posCustomerListHeader"));
        const QColor accent = AppTheme::colors(palette().color(QPalette::Window).lightness() < 128).accent;
        header_->setStyleSheet(QStringLiteral("padding: 6px 10px; background: rgba(%1,%2,%3,25);")
                                   .arg(accent.red())
                                   .arg(accent.green())
                                   .arg(accent.blue()));
        column->addWidget(header_);
        rows_ = new QListWidget(popup_);
        rows_->setObjectName(QStringLiteral("posCustomerRows"));
        rows_->setFocusPolicy(Qt::NoFocus); // the field keeps the keyboard
        rows_->setFrameShape(QFrame::NoFrame);
        rows_->setMouseTracking(true);
        rows_->viewport()->setCursor(Qt::PointingHandCursor);
        rows_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 6px 10px; border-bottom: 1px solid palette(midlight); }"
                                            "QListWidget::item:hover { background: rgba(%1,%2,%3,18); }"
                                            "QListWidget::item:selected { background: rgba(%1,%2,%3,35); color: palette(text); }")
                                 .arg(accent.red())
                                 .arg(accent.green())
                                 .arg(accent.blue()));
        // Chosen when the button goes down, before the field can lose the focus.
        connect(rows_, &QListWidget::pressed, this, [this](const QModelIndex& index) {
            // A row's index is also its index in shown_, because fillList rebuilds both together;
            // the check covers an index outside that list.
            if (index.row() >= 0 && index.row() < shown_.size())
                selectCustomer(shown_[index.row()]);
        });
        column->addWidget(rows_, 1);
        state_ = new QLabel(popup_);
        state_->setObjectName(QStringLiteral("posCustomerListState"));
        state_->setAlignment(Qt::AlignCenter);
        state_->setWordWrap(true);
        state_->setMinimumHeight(40);
        column->addWidget(state_);
        loading_ = new ProgressRing(popup_, 18);
        column->addWidget(loading_, 0, Qt::AlignCenter);
    }
    fillList();
    placeList();
    popup_->show();
    popup_->raise();
}

// Places the popup in window coordinates, 36 pixels below the top of the field. It is at least 320
// wide: a field of 250 gets a list of 320, one of 400 a list of 400.
void PosCustomerSelectorDesktop::placeList()
{
    if (!popup_)
        return;
    const int width = std::max(320, field_->width() > 0 ? field_->width() : 260);
    QPoint at = field_->mapTo(window(), QPoint(0, 36));
    if (layoutDirection() == Qt::RightToLeft)
        at.setX(at.x() + field_->width() - width);
    // Keeps the popup inside the window's sides. The inner max matters when the window is narrower
    // than the list: the upper bound would be negative, and std::clamp is undefined when the
    // bounds are reversed.
    at.setX(std::clamp(at.x(), 0, std::max(0, window()->width() - width)));
    int height = header_->sizeHint().height() + 2;
    if (rows_->isVisible())
        height += std::min(300, rows_->count() * (rows_->sizeHintForRow(0) > 0 ? rows_->sizeHintForRow(0) : 44) + 4);
    else
        height += 48;
    popup_->setGeometry(at.x(), at.y(), width, std::min(340, height));
}

// Shows one of four things: the ring, an error, a line saying there is nobody, or the rows under a
// count. Does nothing until showList has made the popup.
void PosCustomerSelectorDesktop::fillList()
{
    if (!popup_)
        return;
    const S& s = S::of(this);
    const auto& value = container_.read(customerSearchProvider(CustomerSearchParams{locationId_, query_})).state();
    // A reload that still has its earlier value does not count as waiting, so those rows stay in
    // place instead of flashing to a ring.
    const bool waiting = debounce_.isActive() || (value.isLoading() && !value.hasValue());
    loading_->setVisible(waiting);
    // Clearing also drops the current row, so after each refill Enter chooses nothing until an
    // arrow key has marked a row.
    rows_->clear();
    shown_.clear();
    if (waiting) {
        header_->hide();
        rows_->hide();
        // An error is shown only when there is nothing else to show; with an earlier value present
        // the rows win.
        state_->hide();
    } else if (value.hasError() && !value.hasValue()) {
        header_->hide();
        rows_->hide();
        state_->setText(S::of(this).common_error());
        state_->setStyleSheet(QStringLiteral("color: #C42B1C;"));
        state_->show();
    } else {
        shown_ = value.hasValue() ? value.value() : QList<Contact>();
        state_->setStyleSheet(QString());
        if (shown_.isEmpty()) {
            header_->hide();
            rows_->hide();
            state_->setText(query_.isEmpty() ? s.posCustomerSelectorNoCustomers()
                                             : s.posCustomerSelector_resultCount(0));
            state_->show();
        } else {
            state_->hide();
            header_->setText(query_.isEmpty() ? s.posCustomerSelector_browseCount(int(shown_.size()))
                                              : s.posCustomerSelector_resultCount(int(shown_.size())));
            header_->show();
            const QColor accent = AppTheme::colors(palette().color(QPalette::Window).lightness() < 128).accent;
            for (const Contact& c : shown_) {
                const QString second = secondLine(c);
                auto* item = new QListWidgetItem(second.isEmpty() ? resolveName(c)
                                                                  : resolveName(c) + QLatin1Char('\n') + second);
                QFont f = item->font();
                f.setWeight(QFont::DemiBold);
                item->setFont(f);
                // Compared by id, so the mark stays on the customer even if other fields of the
                // record changed since it was selected.
                const bool isSelected = selected_ && selected_->id == c.id;
                if (isSelected) {
                    item->setIcon(posview::icon(u'\uE73E', accent, 14));
                    item->setBackground(QColor(accent.red(), accent.green(), accent.blue(), 35));
                }
                rows_->addItem(item);
            }
            rows_->show();
        }
    }
    placeList();
}

void PosCustomerSelectorDesktop::hideList()
{
    if (popup_)
        popup_->hide();
}

void PosCustomerSelectorDesktop::selectCustomer(Contact contact) // a copy: the list it came from is rebuilt below
{
    showNameFromItsStart(resolveName(contact));
    // A search still pending would otherwise run on the field's text, which is now the chosen
    // name.
    debounce_.stop();
    if (!query_.isEmpty()) {
        query_.clear();
        watchSearch();
    }
    hideList();
    // Stored before the callback, so if the callback leads back to setSelectedCustomer with the
    // same contact, that finds no change and leaves the field alone.
    selected_ = contact;
    if (actions_.customerSelected)
        actions_.customerSelected(contact);
}

// Asks for a minimum width only, so the layout may still give the field more. An empty field is
// measured by its placeholder; a need of 300 pixels is cut to 280.
void PosCustomerSelectorDesktop::fitFieldToText()
{
    // The chosen customer's name whole ("Walk-In Customer" on a 1366 screen):
    // the field asks for its width, the search box beside it gives way. A
    // longer name than kMaxFittedWidth still scrolls in the field.
    constexpr int kMaxFittedWidth = 280;
    const QString text = field_->text().isEmpty() ? field_->placeholderText() : field_->text();
    const QMargins margins = field_->textMargins();
    const int leading = 14 + 12; // the search glyph and its gap
    const int frame = 2 * field_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field_) + 8;
    const int needed = field_->fontMetrics().horizontalAdvance(text) + leading + frame + margins.left() + margins.right()
                       + clear_->width() + 4;
    field_->setMinimumWidth(qMin(needed, kMaxFittedWidth));
}

// In a field 200 wide and 32 high the 22-pixel button goes to x 174 and y 5, and the text keeps 26
// pixels free on that side. In right-to-left layouts it sits at x 4 and the margin changes sides.
void PosCustomerSelectorDesktop::placeClearButton()
{
    // On the trailing side, with the text kept clear of it.
    const bool rtl = field_->isRightToLeft();
    clear_->move(rtl ? 4 : field_->width() - clear_->width() - 4, (field_->height() - clear_->height()) / 2);
    // isHidden tells whether the button itself was hidden, so the margin is right even before the
    // window is on screen, when isVisible would still be false.
    const int room = clear_->isHidden() ? 0 : clear_->width() + 4;
    field_->setTextMargins(rtl ? room : 0, 0, rtl ? 0 : room, 0);
}

// Empties field and query at once, without the debounce, and reports that no customer is chosen.
// selected_ is not touched here: it changes when setSelectedCustomer is called.
void PosCustomerSelectorDesktop::clearSelection()
{
    field_->clear();
    debounce_.stop();
    query_.clear();
    watchSearch();
    if (actions_.customerSelected)
        actions_.customerSelected(std::nullopt);
    if (isOpen_)
        showList();
}

// Synchronises the customers when connected, then has the current search run again. Offline, or
// when the synchronising fails, the search is still renewed. A second call during a refresh
// returns at once.
QCoro::Task<void> PosCustomerSelectorDesktop::manualRefresh()
{
    if (refreshing_)
        co_return;
    refreshing_ = true;
    refreshButtons();
    // Held by the coroutine itself, so the flag can still be read after the wait even if the
    // widget is gone by then.
    std::shared_ptr<bool> alive = alive_;
    ProviderContainer* c = &container_;
    if (c->read(isConnectedProvider).value()) {
        try {
            co_await c->read(customerRepositoryProvider).syncCustomersIfChanged();
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("Customer refresh failed: ") + QString::fromUtf8(e.what()));
        }
    }
    if (!*alive)
        co_return;
    if (actions_.customersChanged)
        actions_.customersChanged();
    c->invalidate(customerSearchProvider(CustomerSearchParams{locationId_, query_}));
    // Started before onResults, which stops it again if the provider already has an answer; the
    // other way round the timer would be left running with no refresh to guard.
    refreshSafety_.start();
    onResults();
}

// Opens the dialog through the callback and waits for it; without a callback, or when no contact
// comes back, nothing changes.
QCoro::Task<void> PosCustomerSelectorDesktop::showAddCustomerDialog()
{
    if (!actions_.addCustomer)
        co_return;
    std::shared_ptr<bool> alive = alive_;
    // A copy kept by the coroutine, because the widget and its actions_ may be destroyed while the
    // dialog is open.
    auto open = actions_.addCustomer;
    const std::optional<Contact> created = co_await open();
    if (!*alive || !created)
        co_return;
    container_.invalidate(customerSearchProvider(CustomerSearchParams{locationId_, query_}));
    if (actions_.customersChanged)
        actions_.customersChanged();
    if (actions_.showSuccess)
        actions_.showSuccess(S::of(this).posCustomerSelectorSuccessCreated(resolveName(*created)));
    // The new customer goes to the cart rather than into selected_ or the field directly.
    container_.read(cartProvider).setCustomer(*created);
}

// Gaining the focus cancels a pending close and opens the list; losing it only starts the delay.
// The on-screen keyboard follows the focus when touch mode and the forced-keyboard setting call
// for it.
void PosCustomerSelectorDesktop::onFocusChanged(bool focused)
{
    if (keyboardWanted(container_.read(isTouchModeProvider).state(), container_.read(forceVirtualKeyboardProvider).state())) {
        if (focused)
            VirtualKeyboardService::show(KeyboardMode::full);
        else
            VirtualKeyboardService::hide();
    }
    if (focused) {
        closeDelay_.stop();
        isOpen_ = true;
        showList();
    } else {
        // Kept a moment so that a press on a row is still taken.
        closeDelay_.start();
    }
}

// Watches the field only. Apart from the handled keys, which return true, events pass on, so the
// field keeps its normal editing.
bool PosCustomerSelectorDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            onFocusChanged(true);
            break;
        case QEvent::FocusOut:
            onFocusChanged(false);
            break;
        case QEvent::MouseButtonPress:
            // After a choice or Escape the field still has the focus, so clicking it brings no
            // FocusIn; this press opens the list again.
            if (field_->hasFocus() && !isListShown()) {
                isOpen_ = true;
                showList();
            }
            break;
        case QEvent::Resize:
            placeClearButton();
            if (isListShown())
                placeList();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys are taken only while rows are showing; otherwise they go to the field as usual.
            if (!isListShown() || !rows_ || !rows_->isVisible() || rows_->count() == 0)
                break;
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                // With no current row the index is -1: Down gives 0, and Up gives -2, which is
                // held at 0. At either end the mark stays put instead of wrapping round.
                rows_->setCurrentRow(std::clamp(rows_->currentRow() + step, 0, rows_->count() - 1));
                return true;
            }
            // Enter is not taken during the debounce, because the rows still belong to the text
            // before the last keystroke and the wrong customer could be chosen.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && rows_->currentRow() >= 0
                && !debounce_.isActive()) {
                selectCustomer(shown_[rows_->currentRow()]);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                hideList();
                syncFieldToCustomer();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_pos_customer_selector_desktop.cpp"
