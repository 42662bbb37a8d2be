#include "auth_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/navigation/app_navigator.h"
#include "core/plugins/app_backend.h"
#include "core/session/auth_provider.h"
#include "features/auth/views/auth_layout.h"
#include "features/auth/views/forgot_password_screen_desktop.h"
#include "features/auth/views/login_screen_desktop.h"
#include "features/auth/service/password_reset_service.h"
#include "sandbox_server/fault_switches.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/utils/first_frame_picture.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

using authtest::AuthTest;
using authtest::waitUntil;

namespace {

class FakeReset : public PasswordResetService
{
public:
    FakeReset() : PasswordResetService(QString()) {}
    QCoro::Task<QString> sendResetLink(QString email) override
    {
        sentTo.append(email);
        if (!failure.isEmpty())
            throw AppException(failure);
        co_return QStringLiteral("We have emailed your password reset link.");
    }
    QStringList sentTo;
    QString failure;
};

} // namespace

class LoginScreenTest : public AuthTest
{
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        startSandbox();
        host_ = std::make_unique<QStackedWidget>();
        host_->resize(1200, 800);
        AppNavigator& nav = container().read(appNavigatorProvider);
        nav.setHost(host_.get());
        nav.registerRoute(routes::kLogin, &makeLoginScreen);
        for (const QString& route : {routes::kHome, routes::kInitialSync})
            nav.registerRoute(route, [route](ProviderContainer&) {
                auto* page = new QLabel(route);
                page->setObjectName(route);
                return page;
            });
        nav.replaceAll(routes::kLogin);
        host_->show();
        waitUntil([&] { return !auth().state().isInitial() && !auth().state().isLoading(); });
    }
    // The screens go before the container they read, as in the program: the
    // focus leaving a closing window reaches the login screen's listener.
    void TearDown() override
    {
        host_.reset();
        AuthTest::TearDown();
    }
    AuthNotifier& auth() { return container().read(authProvider); }
    LoginScreenDesktop* screen() { return qobject_cast<LoginScreenDesktop*>(container().read(appNavigatorProvider).current()); }
    QString currentName() { return container().read(appNavigatorProvider).current()->objectName(); }
    // Replaces what the field holds by typing, as a user would.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    void type(const QString& user, const QString& password)
    {
        retype(screen()->usernameField(), user);
        retype(screen()->passwordField(), password);
    }
    // A click on the button once it takes one.
    static void press(QAbstractButton* button)
    {
        ASSERT_TRUE(waitUntil([&] { return button->isVisible() && button->isEnabled(); })) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void pressSignIn() { press(screen()->signInButton()); }
    // Keys as the window system hands them over: to the window, which gives
    // them to its focus.
    void typeIntoWindow(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(host_->windowHandle(), c.toLatin1());
    }

    std::unique_ptr<QStackedWidget> host_;
};

TEST_F(LoginScreenTest, ValidationRunsBeforeAnySignIn)
{
    struct Case {
        const char* user;
        const char* password;
        const char* userError;
        const char* passwordError;
    } cases[] = {
        {"   ", "cashier-demo", "Please enter a username or email", ""},
        {"cashier", "", "", "Please enter a password"},
        {"cashier", "12345", "", "Password Is too short"},
        {"cashier", "  12  ", "", ""},
    };
    for (const Case& c : cases) {
        type(c.user, c.password);
        pressSignIn();
        EXPECT_EQ(screen()->usernameError()->isHidden() ? QString() : screen()->usernameError()->text(), c.userError);
        EXPECT_EQ(screen()->passwordError()->isHidden() ? QString() : screen()->passwordError()->text(), c.passwordError);
        waitUntil([&] { return !auth().state().isLoading(); });
    }
}

TEST_F(LoginScreenTest, FailedSignInShowsTheErrorBarUntilTheNextEdit)
{
    type("cashier", "wrong-password");
    QTest::keyClick(screen()->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !screen()->errorBar()->isHidden(); }));
    EXPECT_EQ(screen()->errorTitle()->text(), "Failed to login: The user credentials were incorrect.");
    EXPECT_EQ(screen()->errorDetail()->text(), "Please check your credentials and try again");
    EXPECT_EQ(screen()->usernameField()->text(), "cashier");
    QTest::keyClick(screen()->usernameField(), Qt::Key_X);
    EXPECT_TRUE(screen()->errorBar()->isHidden());
}

// A session ended by the server while the start-up check runs signs out on
// the way: the login screen must not greet the user with "Logging out..." as
// a failure.
TEST_F(LoginScreenTest, SigningOutDuringTheSessionCheckShowsNoError)
{
    auto check = auth().checkAuthStatus();
    ASSERT_TRUE(auth().state().isLoading());
    auto out = auth().logout();
    ASSERT_TRUE(waitUntil([&] { return check.isReady() && out.isReady(); }));
    EXPECT_TRUE(auth().state().isUnauthenticated());
    EXPECT_TRUE(screen()->errorBar()->isHidden()) << screen()->errorTitle()->text().toStdString();
}

// A saved session the server no longer accepts: the start-up check signs it
// out on the way and the sign-in screen says why, instead of a blank form.
// Only a session kept with "Keep me signed in" is resumed and so checked.
TEST_F(LoginScreenTest, ASessionTheServerEndedAtStartUpSaysSo)
{
    authtest::sync(auth().login(QStringLiteral("cashier"), QStringLiteral("cashier-demo"), true));
    ASSERT_TRUE(auth().state().isAuthenticated()) << auth().state().toString();
    ASSERT_TRUE(waitUntil([&] { return currentName() == routes::kInitialSync; }));
    sandbox::FaultRule refuse;
    refuse.kind = sandbox::FaultRule::Kind::Unauthorized;
    refuse.remaining = -1;
    server().addFault(refuse);

    // As after a restart: the saved session is checked while the sign-in screen opens.
    container().invalidate(authProvider);
    container().read(appNavigatorProvider).replaceAll(routes::kLogin);
    // The refused token signs the session out on the way ("Logging out...",
    // "Logged out"); the check ends after that with its own word.
    ASSERT_TRUE(waitUntil(
        [&] { return screen() && auth().state() == AuthState::unauthenticated(AuthNotifier::kSessionExpired); }, 15000))
        << auth().state().toString();
    ASSERT_TRUE(waitUntil([&] { return !screen()->errorBar()->isHidden(); }));
    EXPECT_EQ(screen()->errorTitle()->text(), "Session expired.");
    EXPECT_EQ(screen()->errorDetail()->text(), "Please sign in again.");
    EXPECT_EQ(currentName(), QStringLiteral("loginScreen")) << "stays on the sign-in screen";
}

// Typed the way people type: name, Tab, password, Tab lands on the sign-in
// button; the "Forgot password?" link comes after it.
TEST_F(LoginScreenTest, TabWalksNamePasswordSignInThenForgotPassword)
{
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    screen()->usernameField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == screen()->usernameField(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cashier"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen()->passwordField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cashier-demo"));
    EXPECT_EQ(screen()->usernameField()->text(), "cashier");
    EXPECT_EQ(screen()->passwordField()->text(), "cashier-demo");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen()->signInButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("forgotPasswordLink"));
    // Back again with Shift+Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), screen()->signInButton());

    // Space on the focused button signs in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return currentName() == routes::kInitialSync; }));
}

TEST_F(LoginScreenTest, PasswordWithBlanksIsSentAsTyped)
{
    // The sandbox knows no password " cashier-demo ": sending it trimmed would
    // sign in with a different credential than the one typed.
    type("  cashier  ", " cashier-demo ");
    pressSignIn();
    ASSERT_TRUE(waitUntil([&] { return !screen()->errorBar()->isHidden(); }));
    EXPECT_TRUE(auth().state().isUnauthenticated());
}

TEST_F(LoginScreenTest, OnlineSignInOpensTheInitialSyncAndRemembers)
{
    type("  cashier ", "cashier-demo");
    QTest::keyClick(screen()->rememberBox(), Qt::Key_Space);
    ASSERT_TRUE(screen()->rememberBox()->isChecked());
    pressSignIn();
    ASSERT_TRUE(waitUntil([&] { return currentName() == routes::kInitialSync; }));
    EXPECT_EQ(setting("auth_saved_username"), std::optional<QString>("cashier"));

    // Back at the login screen after a sign-out: the saved name is filled in,
    // no error bar. The password went with the sign-out: kept in the
    // keyring it would open everything sealed under the user's key to the
    // next user of the computer.
    authtest::sync(auth().logout());
    container().read(appNavigatorProvider).replaceAll(routes::kLogin);
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->rememberBox()->isChecked(); }));
    EXPECT_EQ(screen()->usernameField()->text(), "cashier");
    EXPECT_EQ(screen()->passwordField()->text(), "");
    EXPECT_FALSE(secret(SecureStorageService::kSavedPasswordKey).has_value());
    EXPECT_TRUE(screen()->errorBar()->isHidden());

    // A name typed before the saved sign-in is read is kept, not overwritten.
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    container().read(appNavigatorProvider).replaceAll(routes::kLogin);
    typeIntoWindow(QStringLiteral("ana"));
    ASSERT_EQ(screen()->usernameField()->text(), "ana");
    // Read after the screen's own read, which ends first.
    authtest::sync(auth().getSavedCredentials());
    QCoreApplication::processEvents();
    EXPECT_EQ(screen()->usernameField()->text(), "ana");
    EXPECT_EQ(screen()->passwordField()->text(), "");
    EXPECT_FALSE(screen()->rememberBox()->isChecked());
}

// The card takes typing from its first frame: the user name has the
// window's focus before any event is handled, while the card is still under
// the veil of its fade, and a window activated later (a window manager's
// turn) hands the keys to it without a click.
TEST_F(LoginScreenTest, TheUserNameTakesTypingFromTheCardsFirstFrame)
{
    for (const bool activeFirst : {true, false}) {
        SCOPED_TRACE(activeFirst ? "window active before the card" : "window activated after the card");
        QWidget other;
        other.show();
        if (activeFirst) {
            host_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        } else {
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        container().read(appNavigatorProvider).replaceAll(routes::kLogin);
        LoginScreenDesktop* card = screen();
        ASSERT_NE(card->cardVeil(), nullptr);
        EXPECT_EQ(host_->focusWidget(), card->usernameField());
        if (!activeFirst) {
            host_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        }
        typeIntoWindow(QStringLiteral("cashier"));
        EXPECT_EQ(card->usernameField()->text(), "cashier");
        // The veil lifts and goes; the field keeps what was typed.
        ASSERT_TRUE(waitUntil([&] { return card->cardVeil() == nullptr; }));
        EXPECT_EQ(QApplication::focusWidget(), card->usernameField());
        EXPECT_EQ(card->usernameField()->text(), "cashier");
    }
}

// The card's first frame is the whole card with its user name readable
// through the veil of its fade: what was typed shows from that frame on.
TEST_F(LoginScreenTest, TheCardsFirstFrameIsWholeWithTheUserNameReadable)
{
    container().read(appNavigatorProvider).replaceAll(routes::kLogin);
    auto* login = qobject_cast<LoginScreenDesktop*>(container().read(appNavigatorProvider).current());
    ASSERT_NE(login, nullptr);
    host_->show();
    QWidget* veil = login->cardVeil();
    ASSERT_NE(veil, nullptr);
    EXPECT_NE(login->findChild<QLineEdit*>(QStringLiteral("passwordField")), nullptr) << "the card is not whole";
    QLineEdit* field = login->usernameField();
    const QRect box(field->mapTo(login, QPoint(0, 0)), field->size());
    const QImage empty = login->grab().toImage();
    field->setText(QStringLiteral("WWWW"));
    const QImage typed = login->grab().toImage();
    // The glyphs' ink: pixels of the field that the text made darker by far.
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += qGray(empty.pixel(x, y)) - qGray(typed.pixel(x, y)) > 50;
    EXPECT_NE(login->cardVeil(), nullptr);
    EXPECT_GE(ink, 20) << "the typed name is not readable under the veil";
    // The fade clears the veil; the card stays as it is.
    QPointer<QWidget> fading(veil);
    ASSERT_TRUE(waitUntil([&] { return !fading; }));
    EXPECT_EQ(login->usernameField()->nextInFocusChain(), login->passwordField());
    EXPECT_FALSE(login->signInButton()->text().isEmpty());
}

// What the first window kept of the keys typed before the card could take
// them is the start of the user name, taken once, with the cursor where it
// stood, and an edit of the user's (a saved sign-in read later does not
// replace it).
TEST_F(LoginScreenTest, WhatWasTypedBeforeTheCardIsTheStartOfTheUserName)
{
    struct Case {
        const char* typed;
        int cursor; // -1: none kept, at the end
        int expectedCursor;
    };
    for (const Case& c : {Case{"cash", -1, 4}, Case{"cash", 1, 1}, Case{"", -1, 0}}) {
        const char* typed = c.typed;
        SCOPED_TRACE(testing::Message() << typed << " " << c.cursor);
        // A start: the session check still runs when the screen is made.
        auth().checkAuthStatus();
        ASSERT_TRUE(auth().state().isLoading());
        QWidget window;
        window.setProperty(kTypedAheadProperty, QString::fromLatin1(typed));
        if (c.cursor >= 0)
            window.setProperty(kTypedAheadCursorProperty, c.cursor);
        window.resize(1200, 800);
        auto* layout = new QVBoxLayout(&window);
        auto* login = new LoginScreenDesktop(container(), &window);
        layout->addWidget(login);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.property(kTypedAheadTakenProperty).toBool(); }));
        EXPECT_FALSE(window.property(kTypedAheadProperty).isValid());
        QLineEdit* name = login->usernameField();
        EXPECT_EQ(name->text(), QString::fromLatin1(typed));
        EXPECT_EQ(name->cursorPosition(), c.expectedCursor);
        EXPECT_FALSE(window.property(kTypedAheadCursorProperty).isValid());
        EXPECT_EQ(name->isModified(), *typed != 0);
        EXPECT_EQ(window.focusWidget(), name);
        ASSERT_TRUE(waitUntil([&] { return !auth().state().isLoading(); }));
    }
}

namespace {
// The card of a start's first window, as the program file hands it over: the
// window says which start's picture the card may keep.
LoginScreenDesktop* showFirstCard(QWidget& window, ProviderContainer& container)
{
    window.setProperty(kFirstFrameKeyProperty, QStringLiteral("this start"));
    window.resize(1200, 800);
    auto* layout = new QVBoxLayout(&window);
    auto* login = new LoginScreenDesktop(container, &window);
    layout->addWidget(login);
    window.show();
    return login;
}

// The picture the card kept for the next start, once it is written.
std::optional<FirstFramePicture> pictureOfThisStart(const QString& file)
{
    if (!waitUntil([&] { return QFile::exists(file); }, 20000))
        return std::nullopt;
    return FirstFramePicture::load(file, QStringLiteral("this start"));
}
} // namespace

// A start's card keeps a picture of itself as it first showed, for the next
// start's first frame: its fields empty whatever was typed, the user name's
// place and look with it. A session kept for the next start drops it.
TEST_F(LoginScreenTest, TheCardKeepsAPictureOfItselfForTheNextStartUntilASessionIsKept)
{
    // The picture keeps the field's face: the bundled one.
    AppFonts::load();
    const QString file = FirstFramePicture::defaultFile();
    FirstFramePicture::forget();
    auth().checkAuthStatus();
    ASSERT_TRUE(auth().state().isLoading());
    QWidget window;
    window.setProperty(kTypedAheadProperty, QStringLiteral("cashier"));
    LoginScreenDesktop* login = showFirstCard(window, container());
    const std::optional<FirstFramePicture> picture = pictureOfThisStart(file);
    ASSERT_TRUE(picture);
    QLineEdit* name = login->usernameField();
    EXPECT_EQ(name->text(), QStringLiteral("cashier")) << "what was typed stays";
    EXPECT_TRUE(name->isModified());
    EXPECT_EQ(window.focusWidget(), name);
    const QRect nameBox(name->mapTo(&window, QPoint(0, 0)), name->size());
    EXPECT_TRUE(nameBox.contains(picture->field)) << "its text area is the field's";
    EXPECT_GT(picture->field.width(), name->width() * 3 / 4);
    EXPECT_TRUE(picture->field.contains(picture->cursor.center()));
    EXPECT_EQ(picture->placeholder, name->placeholderText());
    EXPECT_FALSE(picture->face.isEmpty());
    EXPECT_EQ(picture->title, window.windowTitle());
    // The field as the window draws it empty once the card has faded in,
    // but for the cursor's place.
    ASSERT_TRUE(waitUntil([&] { return !login->cardVeil(); }));
    const QImage shot = picture->image.copy(picture->field);
    const auto drawn = [&] {
        QImage image(window.size(), QImage::Format_RGB32);
        window.render(&image);
        return image.copy(picture->field);
    };
    name->setText(QString());
    const QImage empty = drawn();
    name->setText(QStringLiteral("cashier"));
    const QImage typed = drawn();
    const QRect cursor = picture->cursor.translated(-picture->field.topLeft());
    const auto differing = [&](const QImage& other) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += (x < cursor.left() || x > cursor.right()) && shot.pixel(x, y) != other.pixel(x, y);
        return n;
    };
    EXPECT_EQ(differing(empty), 0);
    EXPECT_GT(differing(typed), 20) << "the typed name is in the picture";

    login->passwordField()->setText(QStringLiteral("cashier-demo"));
    login->rememberBox()->setChecked(true);
    login->submit();
    ASSERT_TRUE(waitUntil([&] { return auth().state().isAuthenticated(); }, 15000));
    EXPECT_FALSE(QFile::exists(file));
}

// The next start shows the picture, then the card: the language box's name
// must stand where the screen puts it, in either direction (a right-to-left
// box drawn into a picture put its name beside its arrow).
TEST_F(LoginScreenTest, ThePictureDrawsTheLanguageBoxAsTheScreenDoes)
{
    AppFonts::load();
    const QString file = FirstFramePicture::defaultFile();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        FirstFramePicture::forget();
        QApplication::setLayoutDirection(direction);
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        auth().checkAuthStatus();
        QWidget window;
        LoginScreenDesktop* login = showFirstCard(window, container());
        const std::optional<FirstFramePicture> picture = pictureOfThisStart(file);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(waitUntil([&] { return !login->cardVeil(); }));
        QCoreApplication::processEvents();
        QComboBox* box = login->languageBox();
        ASSERT_EQ(box->layoutDirection(), direction);
        const QImage screen =
            window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // Inside the box's frame: where its first ink stands from the side
        // its text starts on (the flags may have joined the name since the
        // picture, at that same side).
        const QRect inside = QRect(box->mapTo(&window, QPoint(0, 0)), box->size()).adjusted(3, 3, -3, -4);
        const auto start = [&](const QImage& image) {
            for (int i = 0; i < inside.width(); ++i) {
                const int x = direction == Qt::LeftToRight ? inside.left() + i : inside.right() - i;
                for (int y = inside.top(); y <= inside.bottom(); ++y)
                    if (qGray(image.pixel(x, y)) < 128)
                        return i;
            }
            return -1;
        };
        const int pictured = start(picture->image);
        ASSERT_GE(pictured, 0) << "the picture holds the box's name";
        EXPECT_NEAR(pictured, start(screen), 3);
        EXPECT_LT(pictured, inside.width() / 4) << "the name stands at the side it starts on";
    }
    FirstFramePicture::forget();
}

TEST_F(LoginScreenTest, AResumedSessionOpensTheMainWindowWithoutTheInitialSync)
{
    authtest::sync(auth().login(QStringLiteral("cashier"), QStringLiteral("cashier-demo"), true));
    ASSERT_TRUE(waitUntil([&] { return currentName() == routes::kInitialSync; }));
    container().invalidate(authProvider);
    container().read(appNavigatorProvider).replaceAll(routes::kLogin);
    ASSERT_TRUE(auth().state().isInitial() || auth().state().isLoading()) << auth().state().toString();
    ASSERT_TRUE(waitUntil([&] { return currentName() != QStringLiteral("loginScreen"); }, 15000));
    EXPECT_EQ(currentName(), routes::kHome);
}

TEST_F(LoginScreenTest, OfflineSignInOpensTheMainWindow)
{
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    authtest::sync(auth().logout());
    container().read(appNavigatorProvider).replaceAll(routes::kLogin);
    server_->stop();
    setConnected(false);
    type("cashier", "cashier-demo");
    pressSignIn();
    ASSERT_TRUE(waitUntil([&] { return currentName() == routes::kHome; }));
}

TEST_F(LoginScreenTest, LockedDatabaseIsExplained)
{
    const auto [title, detail] = LoginScreenDesktop::errorTexts(nullptr, "Exception: SqliteException(5): database is locked");
    EXPECT_EQ(title, "The app's local data is in use by another copy of the app.");
    EXPECT_TRUE(detail.startsWith("Close every Morquent POS window"));
    EXPECT_EQ(LoginScreenDesktop::errorTexts(nullptr, QString()).first, "Login Failed");
    // In the interface language, the program's name kept as it is.
    QLocale::setDefault(l10n::interfaceLocale(u"ar"));
    const auto [arabicTitle, arabicDetail] = LoginScreenDesktop::errorTexts(nullptr, "database is locked");
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    EXPECT_EQ(arabicTitle, QStringLiteral("البيانات المحلية للتطبيق قيد الاستخدام من نسخة أخرى من التطبيق."));
    EXPECT_TRUE(arabicDetail.contains(QLatin1String("Morquent POS"))) << arabicDetail.toStdString();
}

TEST_F(LoginScreenTest, SplitLayoutShowsTheBrandPanelFrom900Pixels)
{
    AuthSplitLayout layout(new QLabel("content"));
    layout.resize(900, 600);
    layout.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(layout.brandPanelVisible());
    layout.resize(899, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(layout.brandPanelVisible());

    AuthPrimaryButton button("Go");
    int pressed = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++pressed; });
    button.setBusy(true);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(button.text().isEmpty());
    button.setBusy(false);
    EXPECT_EQ(button.text(), "Go");
}

// The sign-in pages are styled from one sheet on the page and draw their
// shadows from pictures beneath the widgets: no widget inside carries a sheet
// of its own (each is styled again, with all it holds, whenever it or a widget
// around it changes parent) nor a graphics effect (which renders the card off
// screen at each typed key). What the first frame leaves out comes after it.
TEST_F(LoginScreenTest, TheSignInPagesAreStyledOnceAndShadowedFromPictures)
{
    LoginScreenDesktop* login = screen();
    ASSERT_NE(login, nullptr);
    auto* brand = login->findChild<AuthBrandPanel*>();
    ASSERT_NE(brand, nullptr);
    EXPECT_TRUE(waitUntil([&] { return brand->isFilled(); }));
    // The flags of the language box come after the first frame.
    EXPECT_TRUE(waitUntil([&] {
        return login->languageBox()->currentText().startsWith(QString::fromUtf8("\U0001F1FA\U0001F1F8"));
    })) << login->languageBox()->currentText().toStdString();

    ForgotPasswordScreenDesktop forgot(container());
    forgot.resize(1000, 700);
    forgot.show();
    for (QWidget* page : {static_cast<QWidget*>(login), static_cast<QWidget*>(&forgot)}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_FALSE(page->styleSheet().isEmpty());
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // The logo's stand-in word has its size from the logo's height.
            const std::string name = std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
            if (w->objectName() != QLatin1String("brandLogoText")) {
                EXPECT_TRUE(w->styleSheet().isEmpty()) << name;
            }
            EXPECT_EQ(w->graphicsEffect(), nullptr) << name;
        }
    }

    // The card's shadow lies beneath it, reaches beyond it on the screen (the
    // card's holder is laid tight around it) and follows it when it grows.
    auto* card = login->findChild<QWidget*>(QStringLiteral("authCard"));
    ASSERT_NE(card, nullptr);
    // The shadow of `target` and the widget of its host that holds the target.
    const auto shadowOf = [](QWidget* target) -> std::pair<QWidget*, QWidget*> {
        for (QWidget* holder = target; holder->parentWidget(); holder = holder->parentWidget()) {
            QWidget* host = holder->parentWidget();
            const QRect at(target->mapTo(host, QPoint(0, 0)), target->size());
            for (QWidget* w : host->findChildren<QWidget*>(QStringLiteral("dropShadow"), Qt::FindDirectChildrenOnly))
                if (w->geometry().contains(at))
                    return {w, holder};
        }
        return {nullptr, nullptr};
    };
    const auto [shadow, cardHolder] = shadowOf(card);
    ASSERT_NE(shadow, nullptr);
    const QList<QObject*> siblings = shadow->parentWidget()->children();
    EXPECT_LT(siblings.indexOf(shadow), siblings.indexOf(cardHolder)) << "beneath the card";
    const auto inHost = [&] { return QRect(card->mapTo(shadow->parentWidget(), QPoint(0, 0)), card->size()); };
    // Its picture comes after the first frame: on the page, darker just
    // below the card than the form side's flat colour.
    const auto belowTheCard = [&] {
        const QPoint at = card->mapTo(login, QPoint(card->width() / 2, card->height() + 6));
        return login->grab().toImage().pixelColor(at);
    };
    ASSERT_TRUE(waitUntil([&] { return shadow->isVisible() && belowTheCard() != QColor(authstyle::kFormSide); }))
        << belowTheCard().name().toStdString();
    EXPECT_LT(belowTheCard().lightness(), QColor(authstyle::kFormSide).lightness());
    const int before = card->height();
    login->usernameField()->clear();
    login->submit();
    ASSERT_TRUE(waitUntil([&] { return card->height() > before; }));
    EXPECT_EQ(shadow->geometry().adjusted(40, 40, -40, -50), inHost());

    // Busy, the button is grey and flat; then it has its shadow again.
    AuthPrimaryButton* button = login->signInButton();
    QWidget* buttonShadow = shadowOf(button).first;
    ASSERT_NE(buttonShadow, nullptr);
    EXPECT_TRUE(buttonShadow->isVisible());
    const QColor idle = button->grab().toImage().pixelColor(8, button->height() / 2);
    button->setBusy(true);
    EXPECT_FALSE(buttonShadow->isVisible());
    EXPECT_EQ(button->grab().toImage().pixelColor(8, button->height() / 2), QColor(0x9C, 0xA3, 0xAF));
    button->setBusy(false);
    EXPECT_TRUE(buttonShadow->isVisible());
    EXPECT_EQ(button->grab().toImage().pixelColor(8, button->height() / 2), idle);
}

// A wrapped label keeps its measures only while what they were taken of
// stays: after each change it measures as a plain wrapped label does.
TEST(WrappedLabelTest, MeasuresAsAPlainWrappedLabelAfterEachChange)
{
    WrappedLabel label;
    QLabel plain;
    plain.setWordWrap(true);
    const auto both = [&](const std::function<void(QLabel&)>& change) {
        change(label);
        change(plain);
    };
    const auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const int width : {60, 140, 260, 600}) {
            EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << width;
        }
        EXPECT_EQ(label.sizeHint(), plain.sizeHint());
        EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint());
    };
    const struct {
        const char* step;
        std::function<void(QLabel&)> change;
    } steps[] = {
        {"text", [](QLabel& l) { l.setText(QStringLiteral("Sign in to your account to open the register and sell")); }},
        {"longer text", [](QLabel& l) { l.setText(l.text() + QStringLiteral(", offline or online, at every location")); }},
        {"font", [](QLabel& l) {
             QFont font = l.font();
             font.setPixelSize(26);
             font.setWeight(QFont::ExtraBold);
             l.setFont(font);
         }},
        {"margins", [](QLabel& l) { l.setContentsMargins(12, 4, 12, 4); }},
        {"indent", [](QLabel& l) { l.setIndent(20); }},
        {"shorter text", [](QLabel& l) { l.setText(QStringLiteral("Welcome back")); }},
    };
    for (const auto& step : steps) {
        both(step.change);
        expectSame(step.step);
        // Asked again, from what it keeps.
        expectSame(step.step);
    }
}

// The form side and its card are light in either theme: the language box and
// the "keep me signed in" box are drawn as on the light theme's page, not in
// the dark theme's black on the light card.
TEST_F(LoginScreenTest, TheCardsChoicesAreDrawnLightInBothThemes)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const auto lightness = [](const QImage& image, QPoint at) { return image.pixelColor(at).lightness(); };
    QImage boxIn[2];
    QImage tickIn[2];
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*app, dark);
        LoginScreenDesktop login(container());
        login.resize(1280, 800);
        login.show();
        ASSERT_TRUE(waitUntil([&] { return login.rememberBox() && login.rememberBox()->isVisible(); }));
        QComboBox* box = login.languageBox();
        QCheckBox* tick = login.rememberBox();
        boxIn[dark] = box->grab().toImage();
        tickIn[dark] = tick->grab().toImage();
        // The box's fill beside its text, and the inside of the tick's square.
        EXPECT_GT(lightness(boxIn[dark], QPoint(3, box->height() / 2)), 230);
        QStyleOptionButton option;
        option.initFrom(tick);
        const QRect square = tick->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, tick);
        ASSERT_FALSE(square.isEmpty());
        EXPECT_GT(lightness(tickIn[dark], square.center()), 230);
    }
    AppTheme::apply(*app, false);
    EXPECT_EQ(boxIn[true], boxIn[false]);
    EXPECT_EQ(tickIn[true], tickIn[false]);
}

TEST_F(LoginScreenTest, ForgotPasswordChecksSendsTrimmedAndConfirms)
{
    auto fake = std::make_unique<FakeReset>();
    FakeReset* reset = fake.get();
    container().overrideWith(passwordResetServiceProvider, std::unique_ptr<PasswordResetService>(std::move(fake)));
    ForgotPasswordScreenDesktop page(container());
    page.resize(1000, 700);
    page.show();

    struct Case {
        const char* email;
        const char* error;
    } refused[] = {
        {"   ", "Email is required."},
        {"name@example", "Please enter a valid email address."},
        {"na me@example.com", "Please enter a valid email address."},
        {"a@b@example.com", "Please enter a valid email address."},
    };
    for (const Case& c : refused) {
        retype(page.emailField(), c.email);
        press(page.sendButton());
        EXPECT_EQ(page.errorLabel()->text(), c.error) << c.email;
    }
    EXPECT_TRUE(reset->sentTo.isEmpty());

    reset->failure = "Exception: We can't find a user with that email address.";
    retype(page.emailField(), "nobody@example.com");
    press(page.sendButton());
    ASSERT_TRUE(waitUntil([&] { return !page.isSubmitting(); }));
    EXPECT_EQ(page.errorLabel()->text(), "We can't find a user with that email address.");

    reset->failure.clear();
    retype(page.emailField(), "  cashier@harbour-store.test ");
    press(page.sendButton());
    ASSERT_TRUE(waitUntil([&] { return page.sentMessage().has_value(); }));
    EXPECT_EQ(reset->sentTo.last(), "cashier@harbour-store.test");
    EXPECT_EQ(page.sentAddressLabel()->text(), "cashier@harbour-store.test");
}

// Renders the sign-in pages to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_auth --gtest_filter=*Screenshots*
TEST_F(LoginScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar", "es", "fr", "hi", "pt", "zh"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            LoginScreenDesktop login(container());
            login.setLocale(locale);
            login.setLayoutDirection(locale.textDirection());
            login.resize(1280, 800);
            login.show();
            waitUntil([] { return false; }, 700);
            login.usernameField()->setText("cashier");
            login.submit();
            waitUntil([&] { return !login.usernameError()->isHidden() || !login.passwordError()->isHidden(); }, 300);
            const QString name = QStringLiteral("%1/login_%2_%3.png").arg(out, dark ? "dark" : "light", lang);
            login.grab().save(name);

            ForgotPasswordScreenDesktop forgot(container());
            forgot.setLocale(locale);
            forgot.setLayoutDirection(locale.textDirection());
            forgot.resize(860, 700);
            forgot.show();
            forgot.emailField()->setText("not-an-address");
            forgot.submit();
            waitUntil([] { return false; }, 100);
            forgot.grab().save(QStringLiteral("%1/forgot_%2_%3.png").arg(out, dark ? "dark" : "light", lang));
        }
    }
    AppTheme::apply(*app, false);
}
