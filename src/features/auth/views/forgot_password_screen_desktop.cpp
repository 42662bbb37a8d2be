/*
 * Runs the password-reset page: a form card and a sent card share one stacked layout, and a
 * confirmed request swaps the first for the second. A click or the Return key leads to submit(),
 * which checks the address and starts the sendLink() coroutine; that hands either a message or an
 * error text to the static finish(). submitting_ spans that whole trip and keeps a second request
 * from starting. Focus changes of the whole application drive the on-screen keyboard, so the
 * destructor has to cut that connection.
 */
#include "features/auth/views/forgot_password_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/widget_icons.h"
#include "features/auth/providers/password_reset.h"
#include "features/auth/views/auth_layout.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kMailGlyph = 0xe158;
constexpr char16_t kCheckGlyph = 0xe86c;

// AuthCard takes its children as a list of widgets, so vertical spacing is passed as empty widgets
// of fixed height.
QWidget* gap(int h)
{
    auto* w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

// The notice set in the configuration wins; the translated default stands in when the key is
// absent. Read once for each card, while the page is built.
QString copyrightOf(ProviderContainer& container, const S& s)
{
    const ConfigService& config = container.read(configServiceProvider);
    return config.state().contains(ConfigService::kCopyright) ? config.value(ConfigService::kCopyright)
                                                              : s.copyrightNoticeDefault();
}

// The address is taken by value because the coroutine outlives the call that started it. The
// screen comes as a QPointer, which turns null if the page is deleted during the wait. On an
// exception `sent` stays empty, and that is how finish() tells failure from success.
QCoro::Task<void> sendLink(QPointer<ForgotPasswordScreenDesktop> screen, ProviderContainer* container, QString email)
{
    std::optional<QString> sent;
    QString error;
    try {
        sent = co_await sendPasswordResetLink(*container, email);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    ForgotPasswordScreenDesktop::finish(screen, sent, error);
}

} // namespace

bool ForgotPasswordScreenDesktop::isValidEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

ForgotPasswordScreenDesktop::ForgotPasswordScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    authstyle::styleAsSignInPage(this);
    const S& s = S::of(this);

    auto* label = authFieldLabel(s.emailAddressLabel());
    email_ = authField(s.emailAddressHint(), kMailGlyph);
    email_->setObjectName(QStringLiteral("emailField"));
    // textEdited fires for the user's own edits, not for setText(). error_ is created further
    // down, which is fine as the slot cannot run before the constructor has gone on to make it.
    connect(email_, &QLineEdit::textEdited, this, [this] {
        if (!error_->isHidden())
            setError(QString());
    });
    connect(email_, &QLineEdit::returnPressed, this, [this] {
        if (!submitting_)
            submit();
    });
    error_ = new QLabel;
    error_->setProperty("role", QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->hide();
    send_ = new AuthPrimaryButton(s.sendResetLink());
    connect(send_, &QPushButton::clicked, this, [this] { submit(); });
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backToLoginLink"));
    back->setText(QStringLiteral("\u2190 ") + s.backToLogin());
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setProperty("authLink", true);
    connect(back, &QToolButton::clicked, this, [this] { leave(); });
    auto* backRow = new QWidget;
    auto* br = new QHBoxLayout(backRow);
    br->setContentsMargins(0, 0, 0, 0);
    br->addStretch(1);
    br->addWidget(back);
    br->addStretch(1);

    auto* form = new AuthCard(s.forgotPassword(), s.resetPasswordSubtitle(),
                              {label, gap(6), email_, error_, gap(18), send_, gap(14), backRow, gap(14),
                               new AuthCardFooter(s.login_secureStaffAccess(), copyrightOf(container_, s))});

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("sentBox"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 12, 14, 12);
    auto* check = new QLabel(box);
    check->setPixmap(WidgetIcons::glyph(kCheckGlyph, QColor(0x15, 0x80, 0x3D)).pixmap(20, 20));
    boxRow->addWidget(check);
    sentAddress_ = new QLabel(box);
    sentAddress_->setObjectName(QStringLiteral("sentAddress"));
    boxRow->addWidget(sentAddress_, 1);
    auto* backButton = new AuthPrimaryButton(s.backToLogin());
    connect(backButton, &QPushButton::clicked, this, [this] { leave(); });
    auto* sent = new AuthCard(s.checkYourEmail(), QString(),
                              {box, gap(18), backButton, gap(22),
                               new AuthCardFooter(s.login_secureStaffAccess(), copyrightOf(container_, s))});
    // The sent card starts with an empty subtitle; showSent() fills it with the server's message
    // through this pointer.
    sentTitle_ = sent->titleLabel();
    sentSubtitle_ = sent->subtitleLabel();
    sentCard_ = sent;

    auto* content = new QWidget;
    // The first widget added to a stacked layout becomes the current one, so the form must go in
    // before the sent card.
    cards_ = new QStackedLayout(content);
    cards_->addWidget(form);
    cards_->addWidget(sent);
    auto* page = new AuthSplitLayout(content, nullptr, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // This screen opens the on-screen keyboard whenever the field has focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == email_)
            VirtualKeyboardService::show();
        else if (old == email_)
            VirtualKeyboardService::hide();
    });
}

// Also clears: an empty text hides the label, so it takes no room in the card.
void ForgotPasswordScreenDesktop::setError(const QString& error)
{
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
}

void ForgotPasswordScreenDesktop::submit()
{
    if (submitting_)
        return;
    const QString email = email_->text().trimmed();
    // Dropping the focus also hides the on-screen keyboard, through the focusChanged slot, before
    // any error or result shows.
    email_->clearFocus();
    const S& s = S::of(this);
    if (email.isEmpty()) {
        setError(s.emailRequiredError());
        return;
    }
    if (!isValidEmail(email)) {
        setError(s.emailInvalidError());
        return;
    }
    setError(QString());
    // The state is set before the call starts: a QCoro task runs at once up to its first real
    // wait, so finish() could already run inside the next call. Set afterwards, the page would
    // stay busy.
    submitting_ = true;
    send_->setBusy(true);
    pendingEmail_ = email;
    calls_.start(sendLink(QPointer<ForgotPasswordScreenDesktop>(this), &container_, email));
}

void ForgotPasswordScreenDesktop::finish(QPointer<ForgotPasswordScreenDesktop> screen, std::optional<QString> sent,
                                         QString error)
{
    if (!screen)
        return;
    // Shows pendingEmail_, the address that was sent, not the field's text, which may have changed
    // during the wait.
    if (sent)
        screen->showSent(*sent, screen->pendingEmail_);
    else {
        // The reason alone, without the "Exception: " of a plain failure's text.
        const qsizetype at = error.indexOf(QLatin1String("Exception: "));
        // "Exception: " is 11 characters long: "Exception: Unknown user" becomes "Unknown user".
        if (at >= 0)
            error.remove(at, 11);
        screen->setError(error);
    }
    screen->submitting_ = false;
    screen->send_->setBusy(false);
}

void ForgotPasswordScreenDesktop::showSent(const QString& message, const QString& email)
{
    sent_ = message;
    sentSubtitle_->setText(message);
    sentAddress_->setText(email);
    // The effect is in place before the card becomes current, and start() sets opacity 0 before
    // the event loop can paint, so the card does not flash at full strength.
    auto* effect = new QGraphicsOpacityEffect(sentCard_);
    sentCard_->setGraphicsEffect(effect);
    cards_->setCurrentWidget(sentCard_);
    auto* fade = new QPropertyAnimation(effect, "opacity", sentCard_);
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Removing the effect deletes it and lets the card paint directly again instead of through an
    // off-screen picture.
    connect(fade, &QPropertyAnimation::finished, sentCard_, [card = sentCard_] { card->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ForgotPasswordScreenDesktop::leave()
{
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    // Pops only while this page is on top; otherwise a late or repeated click would close some
    // other page.
    if (navigator.host() && navigator.current() == this)
        navigator.pop();
}

ForgotPasswordScreenDesktop::~ForgotPasswordScreenDesktop()
{
    // QWidget's own destructor closes a top-level window; the focus leaving it
    // must not reach this one's slot once this part of it is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

#include "moc_forgot_password_screen_desktop.cpp"
