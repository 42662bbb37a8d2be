#include "app_desktop.h"
#include "app_registrations.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/retranslate.h"
#include "core/l10n/toolkit_translations.h"
#include "core/navigation/app_navigator.h"
#include "core/plugins/app_backend.h"
#include "core/utils/first_frame_picture.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"
#include "core/theme/app_fonts.h"
#include "core/theme/locale_provider.h"
#include "core/theme/theme_provider.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/progress_ring.h"
#include "core/session/auth_provider.h"
#include "core/session/business_state_registry.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/auth/views/login_screen_desktop.h"
#include "features/home/views/home_screen_desktop.h"
#include "features/sync/views/sync_screen_desktop.h"
#include "features/pos/views/screens/pos_initialization_wrapper_desktop.h"
#include "core/sync/sync_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <QTouchEvent>
#include <QVBoxLayout>

MyAppDesktop::MyAppDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), outer_(new QStackedWidget(this)), loadingPage_(new QWidget(outer_)),
      pages_(new QStackedWidget(outer_))
{
    setObjectName(QStringLiteral("appRoot"));
    pages_->setObjectName(QStringLiteral("pages"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outer_);

    // The theme is read from the settings first: until then a progress ring alone.
    // Drawn without text, so the first window waits for no font.
    auto* ring = new ProgressRing(loadingPage_, 40);
    auto* loadingLayout = new QVBoxLayout(loadingPage_);
    loadingLayout->addStretch();
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    // No text until a page has some: a label among the pages, even hidden,
    // would be measured before the window first shows, which loads the
    // system's whole font list.
    outer_->addWidget(loadingPage_);
    outer_->addWidget(pages_);

    container_.read(appNavigatorProvider).setHost(pages_);
    // An Arabic screen's values sit between direction isolates; a copy of
    // them is the value alone.
    bidi::keepClipboardPlain();
    if (parent)
        standIn_ = qobject_cast<QWidget*>(parent->property(kFirstFrameStandInProperty).value<QObject*>());
    firstWindowHeld_ = parent && (!parent->isVisible() || standIn_);
    // Beneath the picture nothing is drawn until the first page replaces it.
    if (standIn_)
        hide();
    if (firstWindowHeld_) {
        connect(pages_, &QStackedWidget::currentChanged, this, [this] { showFirstWindowWhenReady(); });
        QTimer::singleShot(kFirstWindowAtTheLatestMs, this, [this] { showFirstWindow(); });
    }
    registerRoutes();
    registerScreens(container_);
    // What belongs to one business is dropped at sign-out and reloaded at sign-in.
    BusinessStateRegistry& businessState = container_.read(businessStateRegistryProvider);
    registerBusinessState(businessState);
    registerPosBusinessState(businessState);
    registerPosSaleBusinessState(businessState);
    registerSalesWorkflowState(businessState);
    businessState.addAfterSignIn(userAuthProfileProvider);
    // The sign-in state exists before any request goes out: it owns the
    // session's tokens and hears when the server ends the session.
    container_.read(authProvider);
    if (firstWindowHeld_)
        container_.listen<AuthNotifier>(authProvider, this, [this](AuthNotifier&) {
            QTimer::singleShot(0, this, [this] { showFirstWindowWhenReady(); });
        });
    // The services that watch the network and sync start once the first page
    // (the sign-in card) has been painted, so that its first frame waits for
    // neither; a window that is not painted (started minimised) has them a
    // second after the start. Creating the sync service starts its timers; it
    // lives as long as the container.
    QTimer::singleShot(kServicesAtTheLatestMs, this, [this] { startServices(); });

    // The theme and the language are read on the next turn, after the sign-in
    // state has asked the database whether a sign-in is kept: a kept one then
    // asks the keyring for its token (slow at the first answer of a start)
    // while the first page is built.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The language first: the database answers in turn, and the
            // first page, made once the theme is there, is then made in the
            // stored language and direction (an Arabic card first laid out
            // left to right would be turned round in its next frame).
            container_.listen<LocaleNotifier>(localeProvider, this,
                                              [this](LocaleNotifier& n) { applyLocale(n.state()); }, true);
            container_.listen<ThemeNotifier>(themeProvider, this, [this](ThemeNotifier&) { applyTheme(); }, true);
            // The rights kept from the last session, after those (the
            // database answers in turn): a saved session's main window asks
            // for its first page by them while it is being made.
            container_.read(keptRightsAtStartProvider);
        },
        Qt::QueuedConnection);

    // Touch mode follows the last pointer that went down anywhere in the window.
    qApp->installEventFilter(this);
}

void MyAppDesktop::startServices()
{
    if (servicesStarted_)
        return;
    servicesStarted_ = true;
    container_.read(connectivityServiceProvider);
    container_.read(syncServiceProvider);
}

void MyAppDesktop::showFirstWindowWhenReady()
{
    if (!firstWindowHeld_ || outer_->currentWidget() != pages_)
        return;
    QWidget* page = pages_->currentWidget();
    if (!page)
        return;
    // A kept session is being checked: its first frame is the main window.
    if (auto* login = qobject_cast<LoginScreenDesktop*>(page); login && login->checksKeptSession())
        return;
    showFirstWindow();
}

void MyAppDesktop::showFirstWindow()
{
    if (!firstWindowHeld_)
        return;
    firstWindowHeld_ = false;
    QWidget* top = window();
    // Placed and maximised by the program file: shown where it stays.
    top->setWindowState(top->windowState() | Qt::WindowMaximized);
    top->show();
    // Beneath a picture of the card: the first page takes what was typed
    // into it as it shows, and replaces it in the next frame.
    show();
    // Shown, the pages learn their final size, and those that lay themselves
    // out by it (the sign-in's brand side beside the card) ask for a new
    // layout: done now, before the window's first frame is painted.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (top->property(kFirstFrameStandInProperty).isValid()) {
        top->setProperty(kFirstFrameStandInProperty, QVariant());
        // Once what showing the page asked for has been done (the widgets
        // a page makes as it first shows appear on the next turn): the frame
        // after the picture is the page whole.
        QMetaObject::invokeMethod(
            this, [standIn = standIn_] { delete standIn.data(); }, Qt::QueuedConnection);
    }
}

void MyAppDesktop::registerRoutes()
{
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    navigator.registerRoute(routes::kLogin, &makeLoginScreen);
    navigator.registerRoute(routes::kInitialSync, [](ProviderContainer& c) { return new SyncScreenDesktop(c); });
    navigator.registerRoute(routes::kHome, [](ProviderContainer& c) { return new HomeScreenDesktop(c); });
    navigator.registerRoute(routes::kPos, [](ProviderContainer& c) { return new PosInitializationWrapperDesktop(c); });
}

QWidget* MyAppDesktop::currentPage() const
{
    return outer_->currentWidget() == pages_ ? pages_->currentWidget() : outer_->currentWidget();
}

void MyAppDesktop::applyTheme()
{
    const ThemeNotifier& theme = container_.read(themeProvider);
    const auto& state = theme.state();
    if (state.isLoading() && !state.hasValue()) {
        // Until the theme is read, its colours alone: the ring needs no style
        // sheet, and reading one before the first window shows delays it.
        AppTheme::recordSystemPreference();
        qApp->setPalette(AppTheme::palette(theme.isDark()));
        // Over a picture of the sign-in card the window keeps the title it
        // was shown with.
        if (!standIn_)
            window()->setWindowTitle(QString());
        outer_->setCurrentWidget(loadingPage_);
        return;
    }
    AppTheme::apply(*qApp, theme.isDark());
    if (!startedDark_)
        startedDark_ = theme.isDark();
    else if (*startedDark_ != theme.isDark())
        FirstFramePicture::forget();
    if (state.hasError() && !state.hasValue()) {
        window()->setWindowTitle(QString());
        if (!errorPage_) {
            errorPage_ = new QLabel(outer_);
            errorPage_->setAlignment(Qt::AlignCenter);
            errorPage_->setWordWrap(true);
            outer_->addWidget(errorPage_);
        }
        errorPage_->setText(QStringLiteral("Failed to load theme: ") + state.error());
        outer_->setCurrentWidget(errorPage_);
        return;
    }
    window()->setWindowTitle(container_.read(configServiceProvider).value(ConfigService::kAppName));
    // The bundled faces before the first page: the progress ring needs none.
    AppFonts::load();
    outer_->setCurrentWidget(pages_);
    if (!started_) {
        started_ = true;
        QWidget* page = container_.read(appNavigatorProvider).replaceAll(routes::kLogin);
        showFirstWindowWhenReady();
        // scripts/run signs the demo user in against the local sandbox server.
        const QString user = qEnvironmentVariable("MORQUENT_SIGN_IN_USER");
        const QString password = qEnvironmentVariable("MORQUENT_SIGN_IN_PASSWORD");
        if (auto* login = qobject_cast<LoginScreenDesktop*>(page); login && !user.isEmpty() && !password.isEmpty()) {
            login->usernameField()->setText(user);
            login->passwordField()->setText(password);
            // MORQUENT_SIGN_IN_KEEP=1: "Keep me signed in", so that the next
            // start resumes this session (the start-up benchmark's saved session).
            if (qEnvironmentVariable("MORQUENT_SIGN_IN_KEEP") == QLatin1String("1"))
                login->rememberBox()->setChecked(true);
            // A named account signs a saved session out at start (whoever it
            // was): sign in once that has settled.
            auto submitted = std::make_shared<bool>(false);
            auto trySubmit = [this, login, submitted] {
                const AuthState& state = container_.read(authProvider).state();
                if (*submitted || state.isInitial() || state.isLoading()
                    || state == AuthState::unauthenticated(AuthNotifier::kLoggingOut))
                    return;
                *submitted = true;
                // A sign-in reads the connection as it starts.
                startServices();
                if (!state.isAuthenticated())
                    login->submit();
            };
            container_.listen<AuthNotifier>(authProvider, login, [login, trySubmit](AuthNotifier&) {
                QTimer::singleShot(0, login, trySubmit);
            });
            QTimer::singleShot(0, login, trySubmit);
        }
    }
}

void MyAppDesktop::applyLocale(const QString& code)
{
    if (!startedLocale_)
        startedLocale_ = code;
    else if (*startedLocale_ != code)
        FirstFramePicture::forget();
    const QLocale locale = l10n::interfaceLocale(code);
    QLocale::setDefault(locale);
    setLocale(locale);
    QApplication::setLayoutDirection(locale.textDirection());
    // Qt's own menus and dialogs in the same language as our screens.
    l10n::useToolkitTranslations(code);
    l10n::broadcastLanguageChange();
}

bool MyAppDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (!servicesStarted_ && !servicesScheduled_ && event->type() == QEvent::Paint && watched == pages_->currentWidget()
        && outer_->currentWidget() == pages_) {
        servicesScheduled_ = true;
        // After this frame has reached the screen. Starting them takes the
        // event loop for tens of milliseconds: on the sign-in card, whose
        // user name takes the first keys now, a little later, or at the
        // first key or click that is no typing of text (a sign-in reads the
        // connection as it starts: see below).
        auto* login = qobject_cast<LoginScreenDesktop*>(pages_->currentWidget());
        const int after = login && !login->checksKeptSession() ? kServicesAfterSignInCardMs : 0;
        QTimer::singleShot(after, this, [this] { startServices(); });
    }
    if (servicesScheduled_ && !servicesStarted_ && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window()) {
        // A click into a text field is no step towards a sign-in yet: the
        // typing that follows comes first.
        const bool press = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
                           && !qobject_cast<QLineEdit*>(watched);
        const bool command = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty();
        if (press || command)
            startServices();
    }
    std::optional<bool> touch;
    switch (event->type()) {
    case QEvent::TouchBegin: touch = true; break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt turns unhandled touches into mouse events; those still count as touch.
        touch = mouse->source() != Qt::MouseEventNotSynthesized
                || mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        break;
    }
    case QEvent::TabletPress: touch = false; break;
    default: break;
    }
    if (touch && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window()) {
        auto& mode = container_.read(isTouchModeProvider);
        if (mode.state() != *touch)
            mode.set(*touch);
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_app_desktop.cpp"
