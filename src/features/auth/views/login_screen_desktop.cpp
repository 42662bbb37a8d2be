#include "features/auth/views/login_screen_desktop.h"

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/plugins/app_backend.h"
#include "core/providers/provider_container.h"
#include "core/session/auth_provider.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/locale_provider.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/progress_ring.h"
#include "core/utils/first_frame_picture.h"
#include "core/widgets/widget_icons.h"
#include "features/auth/views/auth_layout.h"
#include "features/auth/views/forgot_password_screen_desktop.h"
#include "generated/l10n/s.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

constexpr char16_t kPersonGlyph = 0xe7fd;
constexpr char16_t kLoginLockGlyph = 0xe897;
constexpr char16_t kViewGlyph = 0xe8f4;
constexpr char16_t kHideGlyph = 0xe8f5;
constexpr char16_t kKeyboardGlyph = 0xe312;
constexpr char16_t kErrorGlyph = 0xe000;
constexpr char16_t kCloseGlyph = 0xe5cd;

struct LanguageEntry {
    const char* code;
    const char* flag;
    QString (S::*name)() const;
};

const LanguageEntry kLanguages[] = {
    {"en", "\U0001F1FA\U0001F1F8", &S::langEnglish},    {"ar", "\U0001F1F8\U0001F1E6", &S::langArabic},
    {"es", "\U0001F1EA\U0001F1F8", &S::langSpanish},    {"fr", "\U0001F1EB\U0001F1F7", &S::langFrench},
    {"pt", "\U0001F1E6\U0001F1F4", &S::langPortuguese}, {"hi", "\U0001F1EE\U0001F1F3", &S::langHindi},
    {"zh", "\U0001F1E8\U0001F1F3", &S::langChinese},
};

const QString kFirmName = QStringLiteral("Morquent Software");

// The card fades in under a veil of the form side's own colour that thins
// out: on that flat colour it looks the same as fading the card itself, but
// the card keeps painting straight to the window (an opacity effect renders
// it and its shadow off screen on every frame), so a key typed from the first
// frame on shows in its field at once. The veil takes no input.
//
// It starts thin enough for the card to be read through it, so that the
// card's first frame shows its user name with what was typed in it; the fade
// only clears it. `painted` runs once that first frame is on the screen.
class SignInCardVeil : public QWidget
{
public:
    SignInCardVeil(QWidget* over, double cover, std::function<void()> painted)
        : QWidget(over), cover_(cover), painted_(std::move(painted))
    {
        setObjectName(QStringLiteral("signInCardVeil"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(over->rect());
        over->installEventFilter(this);
        raise();
    }
    void setCover(double cover)
    {
        cover_ = std::clamp(cover, 0.0, 1.0);
        setAttribute(Qt::WA_OpaquePaintEvent, cover_ >= 1.0);
        update();
    }
    double cover() const { return cover_; }
    // How much of the form side's colour lies over the card in its first frame.
    static constexpr double kFirstCover = 0.35;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QColor colour(QLatin1String(authstyle::kFormSide));
        colour.setAlphaF(float(cover_));
        QPainter(this).fillRect(rect(), colour);
        if (painted_)
            QTimer::singleShot(0, this, std::exchange(painted_, {}));
    }

private:
    double cover_;
    std::function<void()> painted_;
};

// Where a line edit with a side icon (the user name's) puts its text, in its
// window's coordinates: from its empty cursor to the far end of its
// contents. (An empty field's cursor follows the keyboard's direction, not
// the layout's: it may stand at the left in a right-to-left layout.)
QRect textArea(const QLineEdit* field, const QRect& emptyCursor)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins())
                               .translated(field->mapTo(field->window(), QPoint(0, 0)));
    const int cursor = emptyCursor.center().x();
    QRect area = contents;
    if (cursor > contents.center().x())
        area.setRight(cursor + 2);
    else
        area.setLeft(cursor - 2);
    // The icon at the far end stays clear.
    for (const QWidget* side : field->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (side->isHidden())
            continue;
        const QRect at(side->mapTo(field->window(), QPoint(0, 0)), side->size());
        if (at.center().x() > area.center().x())
            area.setRight(qMin(area.right(), at.left() - 1));
        else
            area.setLeft(qMax(area.left(), at.right() + 1));
    }
    return area;
}

QLabel* errorLabel(QWidget* parent)
{
    auto* label = new WrappedLabel(parent);
    label->setProperty("role", QStringLiteral("error"));
    label->hide();
    return label;
}

QCoro::Task<void> runLogin(QPointer<LoginScreenDesktop> screen, AuthNotifier* auth, QString username,
                           QString password, bool remember)
{
    QPointer<AuthNotifier> notifier(auth);
    try {
        co_await notifier->login(username, password, remember);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[LoginScreenDesktop] Login error: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> loadCredentials(QPointer<LoginScreenDesktop> screen, QPointer<AuthNotifier> auth)
{
    if (!auth)
        co_return;
    const QVariantMap saved = co_await auth->getSavedCredentials();
    if (!screen || saved.value(QStringLiteral("rememberMe")) != QVariant(true))
        co_return;
    // What the user began to type before the saved sign-in was read stays.
    if (screen->usernameField()->isModified() || screen->passwordField()->isModified())
        co_return;
    screen->usernameField()->setText(saved.value(QStringLiteral("username")).toString());
    screen->passwordField()->setText(saved.value(QStringLiteral("password")).toString());
    screen->rememberBox()->setChecked(true);
    // Filling the fields is no edit of the user's: keep any error bar as it was.
}

} // namespace

LoginScreenDesktop::LoginScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("loginScreen"));
    authstyle::styleAsSignInPage(this);
    pages_ = new QStackedLayout(this);
    AuthNotifier& auth = container_.read(authProvider);
    previous_ = auth.state();
    // A session checked while this screen opens was kept from an earlier run:
    // it goes on to the main window, not through the initial sync.
    resuming_ = previous_.isInitial() || previous_.isLoading();
    // The program's first window names what its picture is for (the first
    // sign-in screen in it takes that name) or holds the picture itself.
    QWidget* top = window();
    firstFrameKey_ = top->property(kFirstFrameKeyProperty).toString();
    top->setProperty(kFirstFrameKeyProperty, QVariant());
    openedAtStart_ = resuming_ || !firstFrameKey_.isEmpty() || top->property(kFirstFrameStandInProperty).isValid();
    showPageFor(previous_);
    container_.listen<AuthNotifier>(authProvider, this, [this](AuthNotifier& n) { onState(n.state()); });
    container_.listen<ForceKeyboardNotifier>(forceVirtualKeyboardProvider, this, [this](ForceKeyboardNotifier&) { updateKeyboardButton(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateKeyboardForFocus(); });
    QTimer::singleShot(0, this, [this] { afterFirstShow(); });
}

LoginScreenDesktop::~LoginScreenDesktop()
{
    // QWidget's own destructor closes a top-level window; the focus leaving it
    // must not reach this screen's slot once this part of it is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Made when first shown: a start that resumes a kept session shows the
// loading view until the main window opens and never needs it, and the check
// of that session goes on sooner without it.
//
// The page and the card's user name come first; completeCard() adds the rest
// before the card is first shown, so that its first frame is the whole card.
void LoginScreenDesktop::ensureSignInPage()
{
    if (signInPage_)
        return;
    fadeHolder_ = new QWidget;
    auto* holderLayout = new QVBoxLayout(fadeHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(buildCard());
    signInPage_ = new AuthSplitLayout(fadeHolder_, buildTopBar(), this);
    pages_->addWidget(signInPage_);
    // The card is veiled from its first frame; the fade lifts the veil. Over
    // a picture of itself from the last start, it is there already: no fade.
    const bool pictured = window()->property(kFirstFrameStandInProperty).isValid();
    veil_ = new SignInCardVeil(fadeHolder_->parentWidget(), pictured ? 0.0 : SignInCardVeil::kFirstCover,
                               [this] { afterFirstFrame(); });
    retranslate();
}

void LoginScreenDesktop::completeCard()
{
    ensureSignInPage();
    if (password_)
        return;
    card_->insertChildren(usernameLabel_, buildErrorBar());
    card_->addChildren(buildRestOfCard());
    // Tab walks the form as it is filled in: name, password, sign-in; the
    // link and the options after them, the bar above last.
    QWidget* const order[] = {username_, password_, signIn_, forgot_, remember_, language_, keyboard_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    retranslate();
    signIn_->setBusy(container_.read(authProvider).state().isLoading());
}

// Made when first shown: a start without a saved session never shows it,
// and the sign-in card comes up sooner without it.
void LoginScreenDesktop::ensureLoadingPage()
{
    if (loadingPage_)
        return;
    loadingPage_ = new AuthGradientBackground(this);
    loadingPage_->setObjectName(QStringLiteral("authLoadingPage"));
    auto* column = new QVBoxLayout(loadingPage_);
    column->addStretch(1);
    column->addWidget(new DesktopAppIdentity(120, loadingPage_), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto* ring = new ProgressRing(loadingPage_, 36);
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    loadingLabel_ = new QLabel(loadingPage_);
    loadingLabel_->setObjectName(QStringLiteral("authLoadingTitle"));
    column->addWidget(loadingLabel_, 0, Qt::AlignHCenter);
    pleaseWait_ = new QLabel(loadingPage_);
    pleaseWait_->setObjectName(QStringLiteral("authLoadingHint"));
    column->addWidget(pleaseWait_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    pages_->addWidget(loadingPage_);
    const S& s = S::of(this);
    pleaseWait_->setText(s.pleaseWait());
}

QWidget* LoginScreenDesktop::buildTopBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("loginTopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 4);
    row->addStretch(1);
    language_ = new QComboBox(bar);
    language_->setObjectName(QStringLiteral("languageBox"));
    language_->setMinimumWidth(150);
    // Sized for a name, not measured over every entry: the names in their own
    // scripts and the flags would load the Arabic, Devanagari, CJK and emoji
    // fonts before the sign-in screen can show; they load when the list opens.
    language_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    language_->setMinimumContentsLength(14);
    for (const LanguageEntry& entry : kLanguages)
        language_->addItem(QString(), QString::fromLatin1(entry.code));
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const QString code = language_->itemData(index).toString();
        if (code.isEmpty())
            return;
        calls_.start(container_.read(localeProvider).setLocale(code));
    });
    row->addWidget(language_);
    row->addSpacing(8);
    keyboard_ = new QToolButton(bar);
    keyboard_->setObjectName(QStringLiteral("keyboardSwitch"));
    keyboard_->setAutoRaise(true);
    keyboard_->setIconSize(QSize(22, 22));
    connect(keyboard_, &QToolButton::clicked, this, [this] { calls_.start(container_.read(forceVirtualKeyboardProvider).toggle()); });
    row->addWidget(keyboard_);
    return bar;
}

QWidget* LoginScreenDesktop::buildCard()
{
    usernameLabel_ = authFieldLabel(QString());
    username_ = authField(QString(), kPersonGlyph);
    username_->setObjectName(QStringLiteral("usernameField"));
    connect(username_, &QLineEdit::textEdited, this, [this] {
        if (errorBar_ && !errorBar_->isHidden())
            hideError();
    });
    username_->installEventFilter(this);
    connect(username_, &QLineEdit::returnPressed, this, [this] {
        if (password_)
            password_->setFocus();
    });
    card_ = new AuthCard(QString(), QString(), {usernameLabel_, gap(6), username_});
    title_ = card_->titleLabel();
    subtitle_ = card_->subtitleLabel();
    return card_;
}

QWidget* LoginScreenDesktop::gap(int height)
{
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

QList<QWidget*> LoginScreenDesktop::buildErrorBar()
{
    errorBar_ = new QFrame;
    errorBar_->setObjectName(QStringLiteral("loginErrorBar"));
    auto* errorRow = new QHBoxLayout(errorBar_);
    errorRow->setContentsMargins(12, 10, 8, 10);
    auto* icon = new QLabel(errorBar_);
    icon->setPixmap(WidgetIcons::glyph(kErrorGlyph, QColor(0xDC, 0x26, 0x26)).pixmap(20, 20));
    errorRow->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    errorTitle_ = new WrappedLabel(errorBar_);
    errorTitle_->setObjectName(QStringLiteral("loginErrorTitle"));
    // Semi-bold glyphs reach a pixel or two past the width their line was
    // broken for; a little room on both sides keeps the first and last
    // letters whole in either direction.
    errorTitle_->setContentsMargins(3, 0, 3, 0);
    errorDetail_ = new WrappedLabel(errorBar_);
    errorDetail_->setObjectName(QStringLiteral("loginErrorDetail"));
    texts->addWidget(errorTitle_);
    texts->addWidget(errorDetail_);
    errorRow->addLayout(texts, 1);
    auto* close = new QToolButton(errorBar_);
    close->setAutoRaise(true);
    close->setIcon(WidgetIcons::glyph(kCloseGlyph, QColor(0x6B, 0x72, 0x80)));
    connect(close, &QToolButton::clicked, this, [this] { hideError(); });
    errorRow->addWidget(close, 0, Qt::AlignTop);
    errorBar_->hide();
    errorBar_->installEventFilter(this);
    errorSpacer_ = gap(16);
    errorSpacer_->hide();
    return {errorBar_, errorSpacer_};
}

QList<QWidget*> LoginScreenDesktop::buildRestOfCard()
{
    usernameError_ = errorLabel(nullptr);

    auto* passwordRow = new QWidget;
    auto* pr = new QHBoxLayout(passwordRow);
    pr->setContentsMargins(0, 0, 0, 0);
    passwordLabel_ = authFieldLabel(QString());
    pr->addWidget(passwordLabel_);
    pr->addStretch(1);
    forgot_ = new QToolButton;
    forgot_->setObjectName(QStringLiteral("forgotPasswordLink"));
    forgot_->setAutoRaise(true);
    forgot_->setCursor(Qt::PointingHandCursor);
    forgot_->setProperty("authLink", true);
    connect(forgot_, &QToolButton::clicked, this, [this] {
        AppNavigator& navigator = container_.read(appNavigatorProvider);
        if (navigator.host())
            navigator.pushWidget(new ForgotPasswordScreenDesktop(container_));
    });
    pr->addWidget(forgot_);

    password_ = authField(QString(), kLoginLockGlyph);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setEchoMode(QLineEdit::Password);
    auto* eyeAction = password_->addAction(authFieldIcon(kViewGlyph), QLineEdit::TrailingPosition);
    eye_ = password_->findChildren<QToolButton*>().isEmpty() ? nullptr : password_->findChildren<QToolButton*>().last();
    connect(eyeAction, &QAction::triggered, this, [this, eyeAction] {
        const bool visible = password_->echoMode() == QLineEdit::Password;
        password_->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
        eyeAction->setIcon(authFieldIcon(visible ? kHideGlyph : kViewGlyph));
    });
    passwordError_ = errorLabel(nullptr);

    remember_ = new QCheckBox;
    remember_->setObjectName(QStringLiteral("rememberMe"));
    // The light theme's colours, its own: a sheet's rule polishes a check
    // box with the application's palette over what it would inherit from
    // the page, and that one's square is black in the dark theme.
    remember_->setPalette(AppTheme::palette(false));
    signIn_ = new AuthPrimaryButton(QString());
    connect(signIn_, &QPushButton::clicked, this, [this] { submit(); });

    connect(password_, &QLineEdit::textEdited, this, [this] {
        if (!errorBar_->isHidden())
            hideError();
    });
    password_->installEventFilter(this);
    connect(password_, &QLineEdit::returnPressed, this, [this] {
        if (!container_.read(authProvider).state().isLoading())
            submit();
    });

    auto* footer = new AuthCardFooter(QString(), QString());
    staffAccess_ = footer->findChild<QLabel*>(QStringLiteral("authStaffAccess"));
    copyright_ = footer->findChild<QLabel*>(QStringLiteral("authCopyright"));
    return {usernameError_, gap(18), passwordRow, gap(6), password_, passwordError_, gap(18), remember_, gap(22),
            signIn_, gap(22), footer};
}

void LoginScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    if (loadingPage_) {
        loadingLabel_->setText(container_.read(authProvider).state().isInitial() ? s.verifying() : s.loggingIn());
        pleaseWait_->setText(s.pleaseWait());
    }
    if (!signInPage_) {
        updateKeyboardButton();
        return;
    }
    title_->setText(s.login_welcomeBack());
    subtitle_->setText(s.login_signInToAccount(kFirmName));
    usernameLabel_->setText(s.username());
    username_->setPlaceholderText(s.usernameEmailHint());
    if (password_) {
        passwordLabel_->setText(s.password());
        forgot_->setText(s.forgotPassword());
        password_->setPlaceholderText(s.passwordHint());
        remember_->setText(s.login_keepMeSignedIn());
        signIn_->setLabel(s.login_signIn());
        staffAccess_->setText(s.login_secureStaffAccess());
        const ConfigService& config = container_.read(configServiceProvider);
        copyright_->setText(config.state().contains(ConfigService::kCopyright) ? config.value(ConfigService::kCopyright)
                                                                               : s.copyrightNoticeDefault());
    }
    nameLanguages();
    if (errorBar_ && (errorMessage_ || !errorBar_->isHidden())) {
        const auto [title, detail] = errorTexts(this, errorMessage_.value_or(QString()));
        errorTitle_->setText(bidi::forLayout(title, errorTitle_));
        errorDetail_->setText(bidi::forLayout(detail, errorDetail_));
        fitErrorTexts();
    }
    updateKeyboardButton();
}

void LoginScreenDesktop::nameLanguages()
{
    const S& s = S::of(this);
    language_->setPlaceholderText(s.languageSelectorPlaceholder());
    const int languages = std::min<int>(language_->count(), int(std::size(kLanguages)));
    for (int i = 0; i < languages; ++i) {
        const LanguageEntry& entry = kLanguages[i];
        const auto name = entry.name;
        language_->setItemText(i, flagsShown_ ? QString::fromUtf8(entry.flag) + QStringLiteral("  ") + (s.*name)()
                                              : (s.*name)());
    }
    const int current = language_->findData(container_.read(localeProvider).state().left(2));
    language_->setCurrentIndex(current);
}

void LoginScreenDesktop::showFlags()
{
    if (flagsShown_)
        return;
    flagsShown_ = true;
    if (flagsTimer_)
        flagsTimer_->stop();
    // The typing has paused: the card as it first showed, without the flags.
    keepFirstFramePicture();
    nameLanguages();
}

void LoginScreenDesktop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool LoginScreenDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (!flagsShown_ && flagsTimer_) {
        // The box about to open, or to take the keyboard, shows its flags
        // first; a key in the card's fields puts them off again.
        const QEvent::Type type = event->type();
        if (watched == language_
            && (type == QEvent::MouseButtonPress || type == QEvent::FocusIn || type == QEvent::KeyPress))
            showFlags();
        else if ((watched == username_ || watched == password_) && type == QEvent::KeyPress && flagsTimer_->isActive())
            flagsTimer_->start();
    }
    if (errorBar_ && watched == errorBar_ && event->type() == QEvent::Resize)
        fitErrorTexts();
    return QWidget::eventFilter(watched, event);
}

void LoginScreenDesktop::fitErrorTexts()
{
    // The card's layout does not ask wrapped labels for their height at the
    // width they get, so a long message (the offline refusal) lost its last
    // lines; each label is given the height of all its lines at its width.
    for (QLabel* label : {errorTitle_, errorDetail_}) {
        const int needed = label->heightForWidth(label->width());
        if (needed > 0 && label->minimumHeight() != needed)
            label->setMinimumHeight(needed);
    }
}

void LoginScreenDesktop::updateKeyboardButton()
{
    if (!keyboard_)
        return;
    const bool forced = container_.read(forceVirtualKeyboardProvider).state();
    keyboard_->setIcon(WidgetIcons::glyph(kKeyboardGlyph, forced ? QColor(QLatin1String(authstyle::kAccent))
                                                                 : QColor(0x9C, 0xA3, 0xAF)));
    keyboard_->setToolTip(forced ? S::of(this).posHeader_keyboardForceOff() : S::of(this).posHeader_keyboardForceOn());
}

void LoginScreenDesktop::updateKeyboardForFocus()
{
    const bool fieldFocused = username_ && (username_->hasFocus() || (password_ && password_->hasFocus()));
    const bool wanted = keyboardWanted(container_.read(isTouchModeProvider).state(),
                                       container_.read(forceVirtualKeyboardProvider).state());
    if (wanted && fieldFocused)
        VirtualKeyboardService::show();
    else
        VirtualKeyboardService::hide();
}

bool LoginScreenDesktop::isTopmost() const
{
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    return !navigator.host() || navigator.current() == this;
}

bool LoginScreenDesktop::showsLoadingView() const { return loadingPage_ && pages_->currentWidget() == loadingPage_; }
QString LoginScreenDesktop::loadingText() const { return loadingLabel_ ? loadingLabel_->text() : QString(); }

void LoginScreenDesktop::showPageFor(const AuthState& state)
{
    const S& s = S::of(this);
    if (state.isInitial()) {
        ensureLoadingPage();
        loadingLabel_->setText(s.verifying());
        pages_->setCurrentWidget(loadingPage_);
    } else if (state.isLoading() && (isTopmost() || resuming_)) {
        // While this screen opens as the first page it is not the topmost
        // route yet: a kept session being checked shows no card either.
        ensureLoadingPage();
        loadingLabel_->setText(s.loggingIn());
        pages_->setCurrentWidget(loadingPage_);
    } else if (state.isAuthenticated() && resuming_) {
        // A kept session goes on to the main window: no card on the way.
        ensureLoadingPage();
        pages_->setCurrentWidget(loadingPage_);
    } else {
        // The card is whole in its first frame.
        completeCard();
        pages_->setCurrentWidget(signInPage_);
        takeFirstFocus();
    }
    if (signIn_)
        signIn_->setBusy(state.isLoading());
}

void LoginScreenDesktop::takeFirstFocus()
{
    // The user name takes what is typed from the card's first frame on. In a
    // window that is not active yet it becomes the window's focus, which the
    // window gives it once a window manager activates it.
    if (focusTaken_ || pages_->currentWidget() != signInPage_ || !isVisible())
        return;
    focusTaken_ = true;
    QWidget* focus = window()->focusWidget();
    if (!focus || !isAncestorOf(focus))
        username_->setFocus(Qt::OtherFocusReason);
    // Without a window manager no one gives the window the keyboard: the
    // keys would go to whatever lies under the pointer (the window is not
    // yet maximised, so often the bare screen). At start the program asks
    // for it itself, as a window manager would for a window that just
    // opened; a sign-in screen that comes later (a session the server ended
    // while the user works elsewhere) does not take the keyboard from them.
    if (openedAtStart_ && !window()->isActiveWindow())
        window()->activateWindow();
    if (openedAtStart_)
        takeTypedAhead();
}

void LoginScreenDesktop::takeTypedAhead()
{
    // What was typed while the window came up, before there was a field to
    // take it, is the start of the user name.
    QWidget* top = window();
    const QString typed = top->property(kTypedAheadProperty).toString();
    const QVariant cursor = top->property(kTypedAheadCursorProperty);
    top->setProperty(kTypedAheadTakenProperty, true);
    top->setProperty(kTypedAheadProperty, QVariant());
    top->setProperty(kTypedAheadCursorProperty, QVariant());
    if (typed.isEmpty() || !username_->text().isEmpty())
        return;
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(username_, &keys);
    if (cursor.isValid())
        username_->setCursorPosition(cursor.toInt());
}

void LoginScreenDesktop::keepFirstFramePicture()
{
    QWidget* top = window();
    // Only the card a start showed first and as it showed it: its user name
    // focused, no error over it, its picture no longer in its place.
    if (firstFrameKey_.isEmpty() || top->property(kFirstFrameStandInProperty).isValid()
        || pages_->currentWidget() != signInPage_ || !isVisible() || top->focusWidget() != username_
        || (errorBar_ && !errorBar_->isHidden()) || !top->screen())
        return;
    const QString key = std::exchange(firstFrameKey_, QString());
    QFile face(AppFonts::textFaceFile(username_->fontInfo().weight()));
    if (username_->fontInfo().family() != AppFonts::textFamily() || !face.open(QIODevice::ReadOnly))
        return;
    FirstFramePicture picture;
    picture.key = key;
    picture.title = top->windowTitle();
    picture.face = face.readAll();
    picture.font = username_->font().toString();
    picture.text = username_->palette().color(QPalette::Text);
    picture.placeholderColour = username_->palette().color(QPalette::PlaceholderText);
    picture.placeholder = username_->placeholderText();
    picture.rightToLeft = username_->layoutDirection() == Qt::RightToLeft;
    const qreal ratio = top->devicePixelRatioF();
    picture.image = QImage(top->size() * ratio, QImage::Format_RGB32);
    picture.image.setDevicePixelRatio(ratio);
    picture.image.fill(Qt::white);
    {
        // Drawn with both fields empty and the veil lifted; what the user
        // typed is put back as it was. No one hears of the change.
        const QString name = username_->text();
        const int cursor = username_->cursorPosition();
        const bool nameModified = username_->isModified();
        const QString secret = password_->text();
        const bool secretModified = password_->isModified();
        const QSignalBlocker nameQuiet(username_);
        const QSignalBlocker secretQuiet(password_);
        username_->setText(QString());
        password_->setText(QString());
        const bool veiled = veil_ && !veil_->isHidden();
        if (veiled)
            veil_->hide();
        {
            // The screen's paint draws on a painter in the application's
            // direction; a painter made by render() itself would not be, and a
            // right-to-left choice box would put its name beside its arrow.
            QPainter painter(&picture.image);
            painter.setLayoutDirection(QGuiApplication::layoutDirection());
            top->render(&painter);
        }
        if (veiled)
            veil_->show();
        // Drawn empty, the field has placed its cursor for no text.
        const QRect at = username_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        picture.cursor = QRect(username_->mapTo(top, at.topLeft()), at.size());
        picture.field = textArea(username_, picture.cursor);
        username_->setText(name);
        username_->setCursorPosition(cursor);
        username_->setModified(nameModified);
        password_->setText(secret);
        password_->setModified(secretModified);
    }
    // The field's own background, beside where its text ends.
    const QPoint inside = picture.rightToLeft ? QPoint(picture.field.left() + 6, picture.field.center().y())
                                              : QPoint(picture.field.right() - 6, picture.field.center().y());
    picture.base = picture.image.pixelColor(inside * ratio);
    QThreadPool::globalInstance()->start([picture, takenAt = FirstFramePicture::generation()] {
        picture.save(FirstFramePicture::defaultFile(), takenAt);
    });
}

void LoginScreenDesktop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeFirstFocus();
}

void LoginScreenDesktop::onState(const AuthState& next)
{
    const AuthState previous = previous_;
    previous_ = next;
    showPageFor(next);
    if (next.isUnauthenticated())
        resuming_ = false;
    // A session kept for the next start: that start shows no sign-in card,
    // not even a picture of it.
    if (next.isAuthenticated() && (resuming_ || (remember_ && remember_->isChecked())))
        FirstFramePicture::forget();
    if (next.isAuthenticated() && resuming_) {
        // The start-up check ended after the first frame: as when it had
        // ended before it, a kept session opens the main window.
        logger().info(QStringLiteral("[LoginScreenDesktop] Saved session resumed; opening the main window."));
        goTo(routes::kHome);
        return;
    }
    if (next.isAuthenticated()) {
        logger().info(QStringLiteral("[LoginScreenDesktop] Signed in; leaving the login screen."));
        const ConnectivityState& connectivity = container_.read(connectivityProvider).state();
        // A session that could not reach the server downloads nothing: the
        // initial sync would only fail, and the main window works on local data.
        const bool online = connectivity.isData() && connectivity.value() != ConnectivityResult::none
                            && !container_.read(authProvider).sessionIsOffline();
        goTo(online ? routes::kInitialSync : routes::kHome);
        return;
    }
    if (next.isUnauthenticated()) {
        const std::optional<QString> message = next.message();
        // Signing out is a step, not a failure: "Logging out..." and "Logged
        // out" are never shown. A session the server ended is: the start-up
        // check says "Session expired." after the sign-out it caused, so that
        // one message counts whatever state came before it.
        if (!message || message->isEmpty() || *message == AuthNotifier::kLoggingOut || *message == AuthNotifier::kLoggedOut)
            return;
        if (previous.isLoading() || *message == AuthNotifier::kSessionExpired)
            showError(*message);
    }
}

void LoginScreenDesktop::goTo(const QString& route)
{
    if (navigated_)
        return;
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    if (!navigator.host() || !navigator.hasRoute(route)) {
        logger().warning(QStringLiteral("[LoginScreenDesktop] No page for the route ") + route);
        return;
    }
    navigated_ = true;
    // Nothing typed into the window from here on is the sign-in's.
    if (openedAtStart_)
        window()->setProperty(kTypedAheadTakenProperty, true);
    // Replacing the stack deletes this screen: leave the current signal first.
    // The window holding the stack may have gone meanwhile (the program
    // closing as the sign-in ends): then there is nothing to replace.
    QTimer::singleShot(0, &navigator, [&navigator, route] {
        if (navigator.host())
            navigator.replaceAll(route);
    });
}

std::pair<QString, QString> LoginScreenDesktop::errorTexts(const QWidget* place, const QString& message)
{
    const S& s = S::of(place);
    if (message.contains(QLatin1String("database is locked")) || message.contains(QLatin1String("SqliteException(5")))
        return {s.loginFailed_databaseInUse(), s.loginFailed_databaseInUseDetail()};
    // The user did nothing wrong here: the server ended the saved session.
    if (message == AuthNotifier::kSessionExpired)
        return {l10n::tr(place, QStringLiteral("Session expired.")), l10n::tr(place, QStringLiteral("Please sign in again."))};
    if (message == s.loginFailed_serverCertificate())
        return {message, s.loginFailed_serverCertificateDetail()};
    return {message.isEmpty() ? s.loginFailed() : message, s.loginFailedMessage()};
}

void LoginScreenDesktop::showError(const QString& message)
{
    completeCard();
    errorMessage_ = message;
    const auto [title, detail] = errorTexts(this, message);
    errorTitle_->setText(bidi::forLayout(title, errorTitle_));
    errorDetail_->setText(bidi::forLayout(detail, errorDetail_));
    errorBar_->show();
    errorSpacer_->show();
    fitErrorTexts();
}

void LoginScreenDesktop::hideError()
{
    errorMessage_.reset();
    if (!errorBar_)
        return;
    errorBar_->hide();
    errorSpacer_->hide();
}

bool LoginScreenDesktop::validate()
{
    completeCard();
    const S& s = S::of(this);
    QString userError;
    if (username_->text().trimmed().isEmpty())
        userError = s.usernameRequiredError();
    QString passError;
    // Measured as typed: blanks are part of a password.
    if (password_->text().isEmpty())
        passError = s.passwordRequiredError();
    else if (password_->text().size() < 6)
        passError = s.passwordTooShort();
    usernameError_->setText(userError);
    usernameError_->setVisible(!userError.isEmpty());
    passwordError_->setText(passError);
    passwordError_->setVisible(!passError.isEmpty());
    return userError.isEmpty() && passError.isEmpty();
}

void LoginScreenDesktop::submit()
{
    if (container_.read(authProvider).state().isLoading())
        return;
    completeCard();
    username_->clearFocus();
    password_->clearFocus();
    hideError();
    if (!validate())
        return;
    // The user name is trimmed; the password goes exactly as typed, since
    // surrounding blanks may be part of it.
    calls_.start(runLogin(QPointer<LoginScreenDesktop>(this), &container_.read(authProvider), username_->text().trimmed(),
             password_->text(), remember_->isChecked()));
}

void LoginScreenDesktop::afterFirstShow()
{
    if (started_)
        return;
    started_ = true;
    const AuthState& state = container_.read(authProvider).state();
    logger().info(QStringLiteral("[LoginScreenDesktop] Initial Auth Check: State is ") + state.variantName());
    if (state.isAuthenticated())
        goTo(routes::kHome);
    // The check may have ended before this screen was built.
    else if (state.message() == AuthNotifier::kSessionExpired && !errorMessage_)
        showError(AuthNotifier::kSessionExpired);
}

void LoginScreenDesktop::startCardFade()
{
    if (!veil_)
        return;
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(600);
    auto* veil = static_cast<SignInCardVeil*>(veil_.data());
    fade->setStartValue(1.0 - veil->cover());
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QVariantAnimation::valueChanged, veil, [veil](const QVariant& v) { veil->setCover(1.0 - v.toDouble()); });
    connect(fade, &QVariantAnimation::finished, veil, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoginScreenDesktop::afterFirstFrame()
{
    completeCard();
    // The flags need the emoji font, whose look-up and loading take longer
    // than painting the whole card, and hold up the paint of the keys typed
    // meanwhile: they join the names once the typing pauses, or as soon as
    // the box is opened or reached.
    if (!flagsShown_ && !flagsTimer_) {
        flagsTimer_ = new QTimer(this);
        flagsTimer_->setSingleShot(true);
        flagsTimer_->setInterval(kFlagsAfterTypingMs);
        connect(flagsTimer_, &QTimer::timeout, this, [this] { showFlags(); });
        language_->installEventFilter(this);
        password_->installEventFilter(this);
        flagsTimer_->start();
    }
    // Its picture for the next start, before the flags join the names: when
    // the typing pauses, or a while after the first frame whatever it does.
    QTimer::singleShot(kPictureAfterFirstFrameMs, this, [this] {
        if (!flagsShown_)
            keepFirstFramePicture();
    });
    // The fade and the saved sign-in once the card is whole.
    startCardFade();
    loadSavedCredentials();
}

void LoginScreenDesktop::loadSavedCredentials()
{
    calls_.start(loadCredentials(QPointer<LoginScreenDesktop>(this), QPointer<AuthNotifier>(&container_.read(authProvider))));
}

QWidget* makeLoginScreen(ProviderContainer& container)
{
    // Made inside the page stack it goes to: moved there once made, all its
    // widgets would take their style sheets again.
    return new LoginScreenDesktop(container, container.read(appNavigatorProvider).host());
}

#include "moc_login_screen_desktop.cpp"
