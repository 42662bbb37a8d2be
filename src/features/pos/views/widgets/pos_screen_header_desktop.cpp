/*
 * Builds the dark bar across the top of the selling screen and keeps its contents in step with the
 * app's state. The constructor creates the widgets once and subscribes to the providers; later
 * changes go through a few refresh methods that read the current state afresh instead of being
 * passed it. rebuild() is the broad one and ends by calling rebuildMenu() and updateSync(), while
 * the location box and the clock are refreshed separately. What the user does leaves through the
 * callbacks in actions_ or goes straight to a provider, whose change then returns through the
 * listeners. The screen supplies its own state through setFlags().
 */
#include "features/pos/views/widgets/pos_screen_header_desktop.h"

#include "core/l10n/retranslate.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/providers/provider_container.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_status.h"
#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "core/widgets/font_scale.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "core/widgets/platform_helper.h"
#include "core/widgets/progress_ring.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Bare declarations without a selector, so each caller wraps them in its own "#name { }" rule;
// that keeps the pill's background from spreading to the labels inside it.
QString pillStyle() { return QStringLiteral("background: rgba(255,255,255,31); border-radius: 8px;"); }

// Makes a flat, square button for the bar. The 38 px side and 18 px icon are relied on elsewhere:
// the sync ring is placed by hand to cover exactly the icon's area.
QToolButton* iconButton(QWidget* parent, const QString& name, char16_t glyph, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFixedSize(38, 38);
    b->setIcon(posview::icon(glyph, Qt::white, 18));
    b->setToolTip(tip);
    // The checked rule matters for the keyboard toggle, and the menu-indicator rule removes the
    // small arrow Qt would draw on the buttons that carry a popup menu.
    b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,31); border: none; border-radius: 8px; }"
                                    " QToolButton:hover { background: rgba(255,255,255,56); }"
                                    " QToolButton:checked { background: rgba(255,255,255,77); }"
                                    " QToolButton:disabled { background: rgba(255,255,255,15); }"
                                    " QToolButton::menu-indicator { image: none; }"));
    return b;
}

// Reads a list of names in which an element may be a plain string or an object with a "name"
// field. A missing key or a value that is not an array gives an empty list, so lookups in the
// result simply fail.
QStringList listOf(const QJsonObject& profile, const QString& key)
{
    QStringList out;
    for (const QJsonValue& v : profile.value(key).toArray())
        out.append(v.isString() ? v.toString() : v.toObject().value(QStringLiteral("name")).toString());
    return out;
}
} // namespace

// The order matters: all widgets, the fade animation and the menu must exist before the first
// rebuild() at the end, because the refresh methods use these pointers without checking them.
PosScreenHeaderDesktop::PosScreenHeaderDesktop(ProviderContainer& container, Actions actions, QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("posHeader"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the gradient would not appear. The plain pill widgets below set it too.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(64);
    setStyleSheet(QStringLiteral("#posHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0f2747,"
                                 " stop:1 #1d4f91); } #posHeader QLabel { color: white; background: transparent; }"
                                 " #posHeader QComboBox { color: white; background: transparent; border: none; }"));
    const S& s = S::of(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    logo_ = new QLabel(this);
    logo_->setFixedHeight(34);
    logo_->setStyleSheet(QStringLiteral("background: white; border-radius: 6px; color: #0f2747; font-weight: 900; padding: 0 8px;"));
    row->addWidget(logo_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    title_ = new QLabel(s.posHeader_title(), this);
    QFont tf = title_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.2);
    title_->setFont(tf);
    user_ = new QLabel(this);
    user_->setObjectName(QStringLiteral("headerUser"));
    user_->setTextFormat(Qt::RichText); // the green dot before the escaped name
    titles->addStretch();
    titles->addWidget(title_);
    titles->addWidget(user_);
    titles->addStretch();
    row->addLayout(titles);

    auto* locationPill = new QWidget(this);
    locationPill->setObjectName(QStringLiteral("locationPill"));
    locationPill->setAttribute(Qt::WA_StyledBackground);
    locationPill->setStyleSheet(QStringLiteral("#locationPill {") + pillStyle() + QStringLiteral("}"));
    locationPill->setFixedHeight(38);
    auto* locationRow = new QHBoxLayout(locationPill);
    locationRow->setContentsMargins(8, 0, 8, 0);
    auto* locationIcon = new QLabel(locationPill);
    locationIcon->setPixmap(posview::icon(u'\uE81D', Qt::white, 16).pixmap(16, 16));
    locationRow->addWidget(locationIcon);
    location_ = new QComboBox(locationPill);
    location_->setObjectName(QStringLiteral("headerLocation"));
    location_->setFixedWidth(190);
    locationRow->addWidget(location_);
    locationMessage_ = new QLabel(locationPill);
    locationRow->addWidget(locationMessage_);
    row->addWidget(locationPill);
    // activated fires only when the user picks an entry, not when code changes the index, so
    // rebuildLocations() can refill the box without reporting a change. The index is looked up in
    // locationIds_, which must stay parallel to the box's items.
    connect(location_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < locationIds_.size() && actions_.locationChanged)
            actions_.locationChanged(locationIds_[index]);
    });

    clockPill_ = new QWidget(this);
    clockPill_->setObjectName(QStringLiteral("clockPill"));
    clockPill_->setAttribute(Qt::WA_StyledBackground);
    clockPill_->setStyleSheet(QStringLiteral("#clockPill {") + pillStyle() + QStringLiteral("}"));
    clockPill_->setFixedHeight(38);
    auto* clockRow = new QHBoxLayout(clockPill_);
    clockRow->setContentsMargins(8, 0, 8, 0);
    auto* clockIcon = new QLabel(clockPill_);
    clockIcon->setPixmap(posview::icon(u'\uE917', Qt::white, 16).pixmap(16, 16));
    clockRow->addWidget(clockIcon);
    clock_ = new QLabel(clockPill_);
    clock_->setObjectName(QStringLiteral("headerClock"));
    clockRow->addWidget(clock_);
    row->addWidget(clockPill_);
    row->addStretch(1);

    printing_ = new QWidget(this);
    printing_->setObjectName(QStringLiteral("printingIndicator"));
    auto* printingRow = new QHBoxLayout(printing_);
    printingRow->setContentsMargins(0, 0, 0, 0);
    printingRow->setSpacing(6);
    printingRing_ = new ProgressRing(printing_, 14);
    QPalette white = printingRing_->palette();
    white.setColor(QPalette::Highlight, Qt::white);
    printingRing_->setPalette(white);
    // Faded out, the indicator keeps its place in the bar; the ring stops turning.
    QSizePolicy keep = printingRing_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    printingRing_->setSizePolicy(keep);
    printingRing_->hide();
    printingRow->addWidget(printingRing_);
    auto* printingText = new QLabel(s.posHeader_processing(), printing_);
    printingRow->addWidget(printingText);
    printing_->setToolTip(s.posHeader_processingReceipt());
    printingFade_ = new QGraphicsOpacityEffect(printing_);
    // Starts fully transparent, matching the hidden ring; rebuild() fades it in once the printing
    // flag is set.
    printingFade_->setOpacity(0.0);
    printing_->setGraphicsEffect(printingFade_);
    printingAnimation_ = new QPropertyAnimation(printingFade_, "opacity", this);
    printingAnimation_->setDuration(kFadeMs);
    // Runs after a fade in either direction, so the flag decides: the ring stays after fading in
    // and is hidden only once a fade-out has ended, not while it can still be seen.
    connect(printingAnimation_, &QPropertyAnimation::finished, this, [this] {
        if (!flags_.printing)
            printingRing_->hide();
    });
    row->addWidget(printing_);

    // No tooltip or final icon is given here, since updateSync() sets both from the current
    // status.
    sync_ = iconButton(this, QStringLiteral("headerSync"), u'\uE917', QString());
    syncBadge_ = new QLabel(sync_);
    syncBadge_->setObjectName(QStringLiteral("syncBadge"));
    syncBadge_->setStyleSheet(QStringLiteral("background: #ff8c00; color: white; border-radius: 7px; font-size: 9px; padding: 0 3px;"));
    syncBadge_->hide();
    syncRing_ = new ProgressRing(sync_, 18);
    QPalette blue = syncRing_->palette();
    blue.setColor(QPalette::Highlight, QColor(0x4c, 0xc2, 0xff));
    syncRing_->setPalette(blue);
    // The ring is not in a layout, so it is centred by hand: (38 - 18) / 2 = 10 on both axes.
    syncRing_->setGeometry(10, 10, 18, 18);
    // The ring lies on top of the button; this passes mouse events through to the button beneath.
    syncRing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    syncRing_->hide();
    row->addWidget(sync_);
    // The started sync is handed to calls_ rather than awaited, so the click returns at once and
    // progress shows up through the sync status listener.
    connect(sync_, &QToolButton::clicked, this, [this] { calls_.start(container_.read(syncServiceProvider).startSync(true)); });

    printFormat_ = iconButton(this, QStringLiteral("headerPrintFormat"), u'\uE749', s.posHeader_tooltip_printFormat());
    printFormat_->setPopupMode(QToolButton::InstantPopup);
    auto* formats = new QMenu(printFormat_);
    // The order is relied on by the language handler below, which relabels the first and last
    // actions by position. Adding, removing or moving a format means changing that handler as
    // well.
    const QList<QPair<PdfPageType, QString>> pageTypes = {
        {PdfPageType::roll80, s.printFormat_roll80()}, {PdfPageType::a4, QStringLiteral("A4")},
        {PdfPageType::a5, QStringLiteral("A5")}, {PdfPageType::letter, S::of(this).printFormat_letter()}};
    for (const auto& [type, text] : pageTypes) {
        QAction* a = formats->addAction(posview::icon(type == PdfPageType::roll80 ? u'\uE749' : u'\uE7C3',
                                                     palette().color(QPalette::WindowText), 16),
                                        text);
        // Only the provider is written; the button's own icon follows when the provider's listener
        // runs rebuild().
        connect(a, &QAction::triggered, this, [this, type] { container_.read(selectedPrintFormatProvider).set(type); });
    }
    printFormat_->setMenu(formats);
    row->addWidget(printFormat_);

    keyboard_ = iconButton(this, QStringLiteral("headerKeyboard"), u'\uE765', QString());
    // Being checkable, the button flips its own mark on a click; rebuild() then sets the mark from
    // the provider, which holds the real state.
    keyboard_->setCheckable(true);
    connect(keyboard_, &QToolButton::clicked, this, [this] { calls_.start(container_.read(forceVirtualKeyboardProvider).toggle()); });
    row->addWidget(keyboard_);
    calculator_ = iconButton(this, QStringLiteral("headerCalculator"), u'\uE8EF', s.posHeader_action_calculator());
    connect(calculator_, &QToolButton::clicked, this, [this] {
        if (actions_.calculator)
            actions_.calculator();
    });
    row->addWidget(calculator_);
    fullScreen_ = iconButton(this, QStringLiteral("headerFullScreen"), u'\uE740', S::of(this).posHeader_fullScreen());
    connect(fullScreen_, &QToolButton::clicked, this, [] { toggleMaximizeWindow(); });
    row->addWidget(fullScreen_);
    more_ = iconButton(this, QStringLiteral("headerMenu"), u'\uE712', QString());
    more_->setPopupMode(QToolButton::InstantPopup);
    // Left empty here; rebuildMenu() fills it and replaces its actions on every refresh.
    menu_ = new QMenu(more_);
    menu_->setObjectName(QStringLiteral("headerMainMenu"));
    more_->setMenu(menu_);
    row->addWidget(more_);
    back_ = new QPushButton(posview::icon(u'\uE76B', QColor(0x0f, 0x27, 0x47), 12), S::of(this).posHeader_goBack(), this);
    back_->setObjectName(QStringLiteral("headerBack"));
    back_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #0f2747; border-radius: 8px; padding: 8px 14px;"
                                        " font-weight: 600; } QPushButton:disabled { background: rgba(255,255,255,120); }"));
    connect(back_, &QPushButton::clicked, this, [this] {
        if (actions_.goBack)
            actions_.goBack();
    });
    row->addWidget(back_);

    clockTimer_ = new QTimer(this);
    // The clock shows minutes but no seconds, so a tick every 30 seconds keeps the display at most
    // about half a minute behind.
    clockTimer_->setInterval(30'000);
    connect(clockTimer_, &QTimer::timeout, this, &PosScreenHeaderDesktop::updateClock);
    clockTimer_->start();

    // The generic parameter lets one handler serve notifiers of different types; the argument is
    // ignored because rebuild() reads the providers itself.
    auto rebuildAll = [this](auto&) { rebuild(); };
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, rebuildAll);
    // The sign-in state exists from start-up on; a screen shown without it names no user.
    if (container_.exists(authProvider))
        container_.listen<AuthNotifier>(authProvider, this, rebuildAll);
    container_.listen<ForceKeyboardNotifier>(forceVirtualKeyboardProvider, this, rebuildAll);
    container_.listen<SoundNotifier>(soundMutedProvider, this, rebuildAll);
    container_.listen<ValueNotifier<PdfPageType>>(selectedPrintFormatProvider, this, rebuildAll);
    // Locations have their own handler, so a change of sound, keyboard or print format does not
    // clear and refill the box.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this,
                                                 [this](BusinessLocationsNotifier&) { rebuildLocations(); });
    container_.listen<SyncStatusNotifier>(syncStatusProvider, this, [this](SyncStatusNotifier&) { updateSync(); });
    container_.listen<UnsyncedSellsNotifier>(unsyncedSellsProvider, this, [this](UnsyncedSellsNotifier&) { updateSync(); });
    rebuild();
    rebuildLocations();
    updateClock();
    // Texts set once in the constructor must be renewed here by hand, while the rest is renewed by
    // the three refresh calls at the end. The captured label and menu belong to children of the
    // header, so they live as long as it does.
    l10n::onLanguageChange(this, [this, printingText, formats] {
        const S& s = S::of(this);
        title_->setText(s.posHeader_title());
        printingText->setText(s.posHeader_processing());
        printing_->setToolTip(s.posHeader_processingReceipt());
        printFormat_->setToolTip(s.posHeader_tooltip_printFormat());
        calculator_->setToolTip(s.posHeader_action_calculator());
        fullScreen_->setToolTip(s.posHeader_fullScreen());
        back_->setText(s.posHeader_goBack());
        const QList<QAction*> formatActions = formats->actions();
        // Guards the fixed positions: 0 is the roll format and 3 is letter. The A4 and A5 labels
        // between them are the same in every language.
        if (formatActions.size() == 4) {
            formatActions[0]->setText(s.printFormat_roll80());
            formatActions[3]->setText(s.printFormat_letter());
        }
        rebuild();
        rebuildLocations();
        updateClock();
    });
}

// Takes over the screen's state as a whole. The location must be compared before flags_ is
// overwritten, or the change could not be seen; the box is refilled only when the selected id
// differs.
void PosScreenHeaderDesktop::setFlags(const Flags& flags)
{
    const bool locationChanged = flags.selectedLocationId != flags_.selectedLocationId;
    flags_ = flags;
    rebuild();
    if (locationChanged)
        rebuildLocations();
}

void PosScreenHeaderDesktop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of exactly kWideFrom still counts as narrow. rebuild() runs only when the limit is
    // crossed, as doing it on each resize step would keep clearing and refilling the menu.
    const bool wide = width() > kWideFrom;
    if (wide != wide_) {
        wide_ = wide;
        rebuild();
    }
}

void PosScreenHeaderDesktop::updateClock()
{
    // With the AP marker, hh counts in twelve hours: 15:07 shows as 03:07 PM in an English locale.
    clock_->setText(l10n::interfaceLocale(QLocale()).toString(QDateTime::currentDateTime(), QStringLiteral("dd-MM-yyyy hh:mm AP")));
}

// Safe to repeat at any time in the sense that it derives everything from flags_, wide_ and the
// providers, and leaves a fade already heading for the right value alone.
void PosScreenHeaderDesktop::rebuild()
{
    logo_->setText(wide_ ? QStringLiteral("MORQUENT") : QStringLiteral("M"));
    clockPill_->setVisible(wide_);
    location_->setFixedWidth(wide_ ? 190 : 140);
    QString name;
    // Without a sign-in state or a user the name stays empty and the label is hidden. Trimming
    // drops the joining space when one part is missing: "Ana" with no last name gives "Ana", not
    // "Ana ".
    if (const User* user = container_.exists(authProvider) ? container_.read(authProvider).state().user() : nullptr)
        name = (user->firstName.value_or(QString()) + QLatin1Char(' ') + user->lastName.value_or(QString())).trimmed();
    user_->setVisible(!name.isEmpty());
    // The label renders rich text, so the name must be escaped; otherwise a "<" in it would be
    // read as markup.
    user_->setText(QStringLiteral("<span style=\"color:#6ccb5f\">●</span> ") + name.toHtmlEscaped());
    const qreal shown = flags_.printing ? 1.0 : 0.0;
    if (flags_.printing)
        printingRing_->show();
    // rebuild() runs for many unrelated reasons, so a fade already running towards the wanted
    // value is left to finish; restarting it each time would draw it out.
    const bool underway = printingAnimation_->state() == QAbstractAnimation::Running
                          && printingAnimation_->endValue().toReal() == shown;
    if (!underway && printingFade_->opacity() != shown) {
        printingAnimation_->stop();
        // Starting from the present opacity avoids a jump when the direction turns: if printing
        // ends at 0.4 during the fade-in, the new fade runs from 0.4 down to 0.0.
        printingAnimation_->setStartValue(printingFade_->opacity());
        printingAnimation_->setEndValue(shown);
        printingAnimation_->start();
    }
    const bool forced = container_.read(forceVirtualKeyboardProvider).state();
    // setChecked does not emit clicked, so showing the state here does not toggle the provider
    // again.
    keyboard_->setChecked(forced);
    keyboard_->setToolTip(forced ? S::of(this).posHeader_keyboardForceOff() : S::of(this).posHeader_keyboardForceOn());
    const PdfPageType page = container_.read(selectedPrintFormatProvider).state();
    printFormat_->setIcon(posview::icon(page == PdfPageType::roll80 ? u'\uE749' : u'\uE7C3', Qt::white, 18));
    calculator_->setEnabled(!busy());
    location_->setEnabled(!busy());
    back_->setEnabled(!busy());
    rebuildMenu();
    updateSync();
}

// Recreates the menu from scratch, since labels, icons and even which entries exist depend on
// permissions and flags. Entries are collected first, then sorted, then turned into actions.
void PosScreenHeaderDesktop::rebuildMenu()
{
    const S& s = S::of(this);
    menu_->clear();
    // Until the profile has a value an empty object stands in, which yields no roles or
    // permissions, so the guarded entries are left out. The profile listener rebuilds the menu
    // once it arrives.
    const QJsonObject profile = container_.read(userAuthProfileProvider).state().hasValue()
                                    ? container_.read(userAuthProfileProvider).state().value()
                                    : QJsonObject();
    const QStringList roles = listOf(profile, QStringLiteral("roles"));
    const QStringList permissions = listOf(profile, QStringLiteral("permissions"));
    // This role grants all three guarded entries regardless of the permissions list; the match is
    // exact, including case.
    const bool admin = roles.contains(QStringLiteral("Admin"));
    const bool mayExpense = admin || permissions.contains(QStringLiteral("expense.add"));
    const bool mayClose = admin || permissions.contains(QStringLiteral("close_cash_register"));
    const bool mayView = admin || permissions.contains(QStringLiteral("view_cash_register"));
    const bool directPrint = actions_.directPrintEnabled && actions_.directPrintEnabled();
    const bool muted = container_.read(soundMutedProvider).state();
    // An empty action marks an entry that is shown but disabled; a missing color means the
    // palette's normal text color.
    struct Entry {
        QString label;
        char16_t glyph;
        std::function<void()> action;
        int priority;
        std::optional<QColor> color;
    };
    // Returns the callback itself rather than wrapping it in a lambda, so an unset callback stays
    // empty and the enabled test below can detect it.
    auto call = [](const std::function<void()>& f) { return f; };
    QList<Entry> entries;
    entries.append({s.pos_swapPanelsTooltip(), u'\uE8AB', call(actions_.swapPanels), 7, {}});
    entries.append({s.customerDisplay_tooltip(), u'\uE8A7', call(actions_.customerDisplay), 6, {}});
    entries.append({s.settings_printer_title(), u'\uE713', call(actions_.printerSettings), 5, {}});
    std::function<void()> toggleDirectPrint;
    // Captures the state read for this rebuild, so the entry sets the opposite of what its label
    // shows. Without a setter the function stays empty and the entry is disabled.
    if (actions_.setDirectPrint)
        toggleDirectPrint = [set = actions_.setDirectPrint, directPrint] { set(!directPrint); };
    entries.append({directPrint ? s.posHeader_tooltip_directPrintEnabled() : s.posHeader_tooltip_directPrintDisabled(),
                    directPrint ? u'\uE749' : u'\uE956', toggleDirectPrint, 4,
                    directPrint ? std::optional<QColor>(AppTheme::colors(palette().color(QPalette::Window).lightness() < 128).accent)
                                : std::nullopt});
    entries.append({muted ? s.posHeaderActionUnmute() : s.posHeaderActionMute(), muted ? u'\uEA85' : u'\uE995',
                    [this] { container_.read(soundMutedProvider).toggleMute(); }, 3, {}});
    // The stock filter is offered only while overselling is not allowed. The action writes to the
    // provider and does not touch flags_, which changes only through setFlags().
    if (!flags_.allowOverselling)
        entries.append({flags_.inStockOnly ? s.posHeader_tooltip_showAllProducts() : s.posHeader_tooltip_showInStockOnly(),
                        flags_.inStockOnly ? u'\uF412' : u'\uE71C',
                        [this] { container_.read(showInStockOnlyProvider).set(!flags_.inStockOnly); }, 2, {}});
    if (mayClose)
        entries.append({s.posHeader_action_closeShift(), u'\uE7E8', call(actions_.closeRegister), 9, {}});
    if (mayView)
        entries.append({s.posHeader_action_shiftDetails(), u'\uF246', call(actions_.registerDetails), 1, {}});
    entries.append({s.suspendedSales_title(), u'\uF792', call(actions_.suspendedSales), 8, {}});
    entries.append({s.posHeader_action_calculator(), u'\uE8EF', call(actions_.calculator), 0, {}});
    if (mayExpense)
        entries.append({s.posHeader_action_addExpense(), u'\uEA9A', call(actions_.addExpense), 0, {}});
    // While a refresh is running the entry gets an empty action, so it stays visible but cannot
    // start a second one.
    entries.append({s.posHeader_action_refreshData(), u'\uE895',
                    flags_.refreshing ? std::function<void()>() : call(actions_.refreshData), 10, {}});
    entries.append({s.drafts_title(), u'\uEFB6', call(actions_.drafts), 7, {}});
    entries.append({s.quotations_title(), u'\uF067', call(actions_.quotations), 7, {}});
    // Higher priority comes first, and the stable sort keeps the order of appending for equal
    // values. So refresh (10) leads, and the three entries with 7 stay as swap panels, drafts,
    // quotations; calculator and add expense, both 0, come last.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    for (const Entry& e : entries) {
        QAction* a = menu_->addAction(posview::icon(e.glyph, e.color.value_or(palette().color(QPalette::WindowText)), 16),
                                      e.label);
        a->setEnabled(bool(e.action) && !busy());
        // The callback is copied into the connection because entries is gone once this method
        // returns; the lambda also drops the checked argument that triggered passes.
        if (e.action)
            connect(a, &QAction::triggered, this, [f = e.action] { f(); });
    }
}

qreal PosScreenHeaderDesktop::printingOpacity() const { return printingFade_->opacity(); }

QWidget* PosScreenHeaderDesktop::syncRing() const { return syncRing_; }

// Lists label and enabled state in the order shown, that is, after sorting by priority.
QList<QPair<QString, bool>> PosScreenHeaderDesktop::menuEntries() const
{
    QList<QPair<QString, bool>> out;
    for (QAction* a : menu_->actions())
        out.append({a->text(), a->isEnabled()});
    return out;
}

// Refills the box and ends in one of four states: still loading (an empty box), failed (box
// hidden, error text), no locations (box hidden, notice), or a filled box with one entry selected.
void PosScreenHeaderDesktop::rebuildLocations()
{
    const auto& state = container_.read(businessLocationsProvider).state();
    location_->clear();
    locationIds_.clear();
    locationMessage_->clear();
    if (!state.hasValue()) {
        location_->setVisible(!state.hasError());
        if (state.hasError()) {
            locationMessage_->setText(S::of(this).posScreen_error());
            locationMessage_->setStyleSheet(QStringLiteral("color: #ff99a4;"));
        }
        return;
    }
    const QList<BusinessLocation>& list = state.value();
    if (list.isEmpty()) {
        location_->hide();
        locationMessage_->setText(S::of(this).posHeader_noLocations());
        return;
    }
    location_->show();
    int current = -1;
    for (const BusinessLocation& l : list) {
        // A missing name and an empty one both fall back to the "unknown" text, so no entry is
        // blank.
        const QString name = l.name.value_or(QString()).isEmpty() ? S::of(this).common_unknown() : *l.name;
        location_->addItem(name);
        // The box has a fixed width that can cut off long names, so the full name is also given as
        // a tooltip.
        location_->setItemData(location_->count() - 1, name, Qt::ToolTipRole);
        // Appended once per item, in the same order, so that an item's index also finds its id.
        locationIds_.append(int(l.id));
        if (int(l.id) == flags_.selectedLocationId)
            current = location_->count() - 1;
    }
    // With no match the first entry is shown, and the screen must then be told of it. With ids 4
    // and 9 and a selected id of 7, index 0 is shown and 4 is reported.
    location_->setCurrentIndex(current >= 0 ? current : 0);
    if (current < 0) {
        const int first = locationIds_.first();
        // Deferred to the event loop because this method can run inside the constructor or
        // setFlags(), where calling back into the screen would re-enter unfinished work. The id is
        // copied since the list may be refilled by then, and using this as context drops the call
        // if the header is destroyed first.
        QTimer::singleShot(0, this, [this, first] {
            if (actions_.locationChanged)
                actions_.locationChanged(first);
        });
    }
}

// Merges the overall sync status with the statuses of single unsynced sales into one icon,
// tooltip, badge and enabled state.
void PosScreenHeaderDesktop::updateSync()
{
    const S& s = S::of(this);
    const SyncStatus global = container_.read(syncStatusProvider).value();
    const UnsyncedSellsState& unsynced = container_.read(unsyncedSellsProvider).state();
    SyncStatus effective = global;
    // Single sales count only when the overall status is idle or success; syncing, failed and
    // offline stand as they are. Among the sales, one still syncing outweighs one that failed, so
    // an idle status with one of each shows as syncing.
    if (global == SyncStatus::idle || global == SyncStatus::success) {
        bool syncing = false, failed = false;
        for (auto it = unsynced.syncStatuses.cbegin(); it != unsynced.syncStatuses.cend(); ++it) {
            syncing = syncing || it.value() == SyncStatus::syncing;
            failed = failed || it.value() == SyncStatus::failed;
        }
        effective = syncing ? SyncStatus::syncing : failed ? SyncStatus::failed : global;
    }
    // Sales count as waiting only when the merged status is idle or failed, so the badge stays
    // hidden during a sync, after success and while offline.
    const bool pending = !unsynced.sells.isEmpty() && (effective == SyncStatus::idle || effective == SyncStatus::failed);
    struct Look {
        char16_t glyph;
        QColor color;
        QString tip;
    };
    // Starts with the idle look, which is why the idle case below only breaks.
    Look look{u'\uE917', QColor(0xd0, 0xd0, 0xd0), s.posHeader_sync_idle()};
    switch (effective) {
    case SyncStatus::syncing: look = {u'\uE895', QColor(0x4c, 0xc2, 0xff), s.posHeader_sync_syncing()}; break;
    case SyncStatus::success: look = {u'\uE73E', QColor(0x6c, 0xcb, 0x5f), s.posHeader_sync_success()}; break;
    case SyncStatus::failed: look = {u'\uEA6A', QColor(0xff, 0x99, 0xa4), s.posHeader_sync_failed()}; break;
    case SyncStatus::offline: look = {u'\uEB5E', QColor(0xff, 0xb9, 0x00), s.posHeader_sync_offline()}; break;
    case SyncStatus::idle: break;
    }
    // Syncing turns a ring in place of the icon.
    const bool syncing = effective == SyncStatus::syncing;
    sync_->setIcon(syncing ? QIcon() : posview::icon(look.glyph, look.color, 18));
    syncRing_->setVisible(syncing);
    sync_->setToolTip(look.tip);
    // With three unsynced sales and an idle status the button is enabled and the badge shows 3;
    // with the same sales while offline it is disabled and has no badge.
    sync_->setEnabled((effective == SyncStatus::failed || pending) && !busy());
    syncBadge_->setVisible(pending);
    syncBadge_->setText(QString::number(unsynced.sells.size()));
    // The badge is outside any layout, so it must be resized to its new text before its width is
    // used to align it with the button's right edge: a badge 14 px wide lands at 38 - 14 = 24.
    syncBadge_->adjustSize();
    syncBadge_->move(sync_->width() - syncBadge_->width(), 0);
}

#include "moc_pos_screen_header_desktop.cpp"
