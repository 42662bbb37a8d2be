/*
 * Builds the form on which a cashier picks a location, enters a starting amount and opens the
 * register. Two providers drive what is shown: the locations fill the combo box, and the register
 * state locks the form, lists refused openings and hands over once a register is current. Starting
 * validates the input and then awaits the notifier; success is not handled there but arrives
 * through the register listener. The selected id lives in selected_, apart from the combo box, so
 * it survives each refill of the list.
 */
#include "features/cash_register/views/open_register_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The icon font's arrows (arrow_back, arrow_forward).
constexpr char16_t kArrowBack = 0xe5c4;
constexpr char16_t kArrowForward = 0xe5c8;

QLabel* redLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: #c42b1c;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// No value clears and hides the label, so a message takes up no room in the layout until there is
// one.
void showError(QLabel* label, const std::optional<QString>& text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

} // namespace

// Keeps the longest leading part that looks like an amount: digits, one optional dot or comma,
// then at most two decimals. "12,345" becomes "12,34" and "12a3" becomes "12". Every part of the
// pattern is optional, so it matches any text, and "abc" gives an empty string. A lone "." passes
// here and is caught by validateInput().
QString OpenRegisterScreenDesktop::filterAmount(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d*[\\.,]?\\d{0,2}"));
    return pattern.match(text).captured(0);
}

OpenRegisterScreenDesktop::OpenRegisterScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("OpenRegisterScreenDesktop"));
    auto* outer = new QVBoxLayout(this);
    // The way back to the screen the till was opened from (Esc does the same),
    // there only while there is one.
    auto* header = new QHBoxLayout;
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("openRegisterBack"));
    back_->setAutoRaise(true);
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->hide();
    header->addWidget(back_);
    header->addStretch();
    outer->addLayout(header);
    connect(back_, &QToolButton::clicked, this, [this] { goBack(); });
    // Works while the focus is on this screen or one of its children. goBack() checks the depth
    // itself, so Esc does nothing when there is no page to return to.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { goBack(); }, Qt::WidgetWithChildrenShortcut);
    Q_UNUSED(escape);
    auto* scroll = new QScrollArea(this);
    // The page grows with the viewport, which lets the stretches around the column centre it, and
    // scrolls when the window is too small.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* centre = new QHBoxLayout(page);
    auto* column = new QWidget(page);
    column->setMaximumWidth(400);
    centre->addStretch();
    centre->addWidget(column, 1);
    centre->addStretch();
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    layout->addStretch();

    title_ = new QLabel(column);
    QFont big = title_->font();
    big = scaledFont(big, 1.6);
    big.setBold(true);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);
    instruction_ = new QLabel(column);
    instruction_->setAlignment(Qt::AlignCenter);
    instruction_->setWordWrap(true);
    layout->addWidget(instruction_);
    refused_ = new QLabel(column);
    refused_->setObjectName(QStringLiteral("refusedOpening"));
    refused_->setWordWrap(true);
    // Plain text, so that characters in a failure reason are never read as markup.
    refused_->setTextFormat(Qt::PlainText);
    // The selector matches the object name set above; the two must change together or the box
    // loses its style.
    refused_->setStyleSheet(QStringLiteral("QLabel#refusedOpening { color: #9d5d00; border: 1px solid #9d5d00; "
                                           "border-radius: 4px; padding: 8px; }"));
    refused_->hide();
    layout->addWidget(refused_);

    locationsRing_ = new ProgressRing(column);
    layout->addWidget(locationsRing_, 0, Qt::AlignHCenter);
    locationMessage_ = redLabel(column);
    locationMessage_->setAlignment(Qt::AlignCenter);
    layout->addWidget(locationMessage_);
    locations_ = new QComboBox(column);
    layout->addWidget(locations_);
    locationError_ = redLabel(column);
    layout->addWidget(locationError_);

    amount_ = new QLineEdit(column);
    amount_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(amount_);
    amountError_ = redLabel(column);
    layout->addWidget(amountError_);

    start_ = new QPushButton(column);
    start_->setDefault(true);
    start_->setMinimumHeight(36);
    // The ring sits inside the button, over the place of its text, so the text is blanked whenever
    // the ring shows.
    auto* startLayout = new QHBoxLayout(start_);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startRing_ = new ProgressRing(start_, 16);
    startLayout->addWidget(startRing_, 0, Qt::AlignCenter);
    startRing_->hide();
    layout->addWidget(start_);
    layout->addStretch();

    // activated fires for the cashier's choice only, not for setCurrentIndex(), so refilling the
    // list cannot overwrite selected_.
    connect(locations_, &QComboBox::activated, this, [this](int index) {
        selected_ = locations_->itemData(index).toInt();
        showError(locationError_, std::nullopt);
    });
    // textEdited is not emitted by setText(), so writing the filtered text back does not run this
    // again. The text is set only when it differs, because setText() moves the cursor to the end.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = filterAmount(text);
        if (kept != text)
            amount_->setText(kept);
        if (amountError_->isVisible())
            showError(amountError_, std::nullopt);
    });
    // Enter goes through the button, so it is ignored while the button is disabled.
    connect(amount_, &QLineEdit::returnPressed, start_, &QPushButton::click);
    connect(start_, &QPushButton::clicked, this, [this] { calls_.start(openRegister()); });

    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this,
                                                 [this](BusinessLocationsNotifier&) { showLocations(); });
    container_.listen<CashRegisterNotifier>(cashRegisterProvider, this, [this](CashRegisterNotifier&) { showRegisterState(); });
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    connect(&navigator, &AppNavigator::currentChanged, this, [this] { showBack(); });
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // Gives the widgets their first texts and state, so it must come after all of them have been
    // created.
    retranslate();
}

// A depth of 1 means this page is the only one on the stack.
bool OpenRegisterScreenDesktop::canGoBack() const { return container_.read(appNavigatorProvider).depth() > 1; }

void OpenRegisterScreenDesktop::goBack()
{
    if (!canGoBack())
        return;
    // The page that holds this screen goes, and this screen with it.
    container_.read(appNavigatorProvider).pop();
}

// The arrow points towards the leading edge, so it is mirrored in right-to-left layouts. Runs on
// each navigation change, language change and show, as any of these can make the icon or the
// visibility stale.
void OpenRegisterScreenDesktop::showBack()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    back_->setIcon(WidgetIcons::glyph(rtl ? kArrowForward : kArrowBack));
    back_->setVisible(canGoBack());
}

void OpenRegisterScreenDesktop::showEvent(QShowEvent* event)
{
    showBack();
    QWidget::showEvent(event);
}

// Also reruns both show functions, since the location messages, the names of unnamed locations and
// the refusals are translated text built there.
void OpenRegisterScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    back_->setText(s.common_back());
    back_->setToolTip(s.common_back());
    showBack();
    title_->setText(s.openRegister_title());
    instruction_->setText(s.openRegister_instruction());
    amount_->setPlaceholderText(s.openRegister_initialAmountPlaceholder());
    start_->setText(container_.read(cashRegisterProvider).state().isLoading() ? QString() : s.openRegister_startButton());
    showLocations();
    showRegisterState();
}

// Starts from a hidden combo box and no message, then reveals what the state calls for: an error,
// nothing while there is no value, a message for an empty list, or the filled box.
void OpenRegisterScreenDesktop::showLocations()
{
    const S& s = S::of(this);
    const auto& state = container_.read(businessLocationsProvider).state();
    locationsRing_->setVisible(state.isLoading());
    locations_->setVisible(false);
    showError(locationMessage_, std::nullopt);
    if (state.hasError()) {
        showError(locationMessage_, s.openRegister_errorLoadingLocations(state.error()));
        return;
    }
    const QList<BusinessLocation>* list = state.valueOrNull();
    if (!list)
        return;
    if (list->isEmpty()) {
        showError(locationMessage_, s.openRegister_noLocationsAvailable());
        return;
    }
    locations_->clear();
    locations_->setPlaceholderText(s.openRegister_selectLocationPlaceholder());
    for (const BusinessLocation& l : *list) {
        const QString name = l.name && !l.name->isEmpty() ? *l.name : s.openRegister_unknownLocation(QString::number(l.id));
        locations_->addItem(name, l.id);
    }
    locations_->setVisible(true);
    if (!defaultApplied_) {
        // Once, after this frame: a later choice of the cashier is kept.
        const int first = list->first().id;
        QPointer<OpenRegisterScreenDesktop> self(this);
        QTimer::singleShot(0, this, [self, first] {
            // Several refreshes can queue this before the first one runs; the flag lets only that
            // first one act.
            if (!self || self->defaultApplied_)
                return;
            self->defaultApplied_ = true;
            // A location picked before this ran takes precedence over the first in the list.
            if (!self->selected_)
                self->selected_ = first;
            self->locations_->setCurrentIndex(self->locations_->findData(*self->selected_));
        });
    }
    // Clearing the box lost its index, so it is found again by id. With ids 4 and 7 and 7
    // selected, the index is 1. With nothing selected, -1 shows the placeholder.
    locations_->setCurrentIndex(selected_ ? locations_->findData(*selected_) : -1);
}

// Runs on every change of the register notifier and on a language change, so it has to give the
// same result when repeated.
void OpenRegisterScreenDesktop::showRegisterState()
{
    CashRegisterNotifier& notifier = container_.read(cashRegisterProvider);
    // The exchange empties opened_ before the call is queued, so a further notification cannot
    // queue it again. The zero timer lets the current notification finish first, and having this
    // screen as its context drops the call if the screen is destroyed before then.
    if (opened_ && notifier.current()) {
        // Handed over once: the point of sale replaces this screen.
        const auto opened = std::exchange(opened_, {});
        QTimer::singleShot(0, this, opened);
    }
    const S& s = S::of(this);
    QStringList refusals;
    for (const RefusedRegisterOpening& r : notifier.refusedOpenings())
        refusals << s.openRegister_refusedOpening(l10n::interfaceLocale(s.localeName()).toString(r.openedAt, QLocale::ShortFormat),
                                                  failureReasonText(s, r.reason));
    refused_->setText(refusals.join(QLatin1Char('\n')));
    refused_->setVisible(!refusals.isEmpty());
    // The form is locked while the notifier is loading, which keeps a second opening from being
    // started from here.
    const bool loading = notifier.state().isLoading();
    locations_->setEnabled(!loading);
    amount_->setEnabled(!loading);
    start_->setEnabled(!loading);
    startRing_->setVisible(loading);
    start_->setText(loading ? QString() : S::of(this).openRegister_startButton());
}

// Both fields are checked before returning, so a missing location and a bad amount are reported
// together. Earlier messages are cleared first.
bool OpenRegisterScreenDesktop::validateInput()
{
    showError(locationError_, std::nullopt);
    showError(amountError_, std::nullopt);
    if (!selected_)
        showError(locationError_, S::of(this).openRegister_validation_location());
    const QString text = amount_->text().replace(QLatin1Char(','), QLatin1Char('.'));
    bool number = false;
    if (text.isEmpty())
        showError(amountError_, S::of(this).openRegister_validation_amount());
    else {
        text.toDouble(&number);
        if (!number)
            showError(amountError_, S::of(this).common_validation_invalidValue());
    }
    return selected_ && number;
}

// Runs as a coroutine: at the co_await control returns to the event loop, and the screen may be
// gone when it resumes. The amount and location are therefore copied into locals beforehand, and
// self is tested before the screen is used again.
QCoro::Task<void> OpenRegisterScreenDesktop::openRegister()
{
    if (!validateInput())
        co_return;
    QPointer<OpenRegisterScreenDesktop> self(this);
    bool ok = false;
    const double amount = amount_->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    const qint64 location = *selected_;
    CashRegisterNotifier& notifier = container_.read(cashRegisterProvider);
    QPointer<CashRegisterNotifier> guard(&notifier);
    std::optional<QString> failure;
    try {
        co_await notifier.openRegister(location, ok ? amount : 0.0);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // After success there is nothing to do here, as showRegisterState() reacts to the new
    // register. After a failure the form keeps its input, so the cashier can try again.
    if (!failure || !self)
        co_return;
    showInfoBar(self, S::of(self).openRegister_failedTitle(), *failure, InfoBarSeverity::error);
}

#include "moc_open_register_screen_desktop.cpp"
