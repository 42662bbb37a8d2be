#pragma once

#include "core/providers/task_scope.h"
#include "core/session/auth_state.h"

#include <QPointer>
#include <QWidget>

class AuthCard;
class AuthPrimaryButton;
class ProviderContainer;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QTimer;
class QToolButton;

// The first page: checks the sign-in state, offers the sign-in card with the
// language box and the keyboard switch, signs in through AuthNotifier and,
// once authenticated, moves to the initial sync (online) or the main window.
class LoginScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~LoginScreenDesktop() override;

    // Runs the sign-in as the button does (validation first).
    void submit();

    // The card's parts; the card is made first if it is not yet.
    QLineEdit* usernameField() const { return card().username_; }
    QLineEdit* passwordField() const { return card().password_; }
    QCheckBox* rememberBox() const { return card().remember_; }
    AuthPrimaryButton* signInButton() const { return card().signIn_; }
    QComboBox* languageBox() const { return card().language_; }
    QToolButton* keyboardButton() const { return card().keyboard_; }
    QToolButton* passwordToggle() const { return card().eye_; }
    QLabel* usernameError() const { return card().usernameError_; }
    QLabel* passwordError() const { return card().passwordError_; }
    QFrame* errorBar() const { return card().errorBar_; }
    QLabel* errorTitle() const { return card().errorTitle_; }
    QLabel* errorDetail() const { return card().errorDetail_; }
    // True while the loading view covers the card.
    bool showsLoadingView() const;
    // True while a session kept from an earlier run is being checked at
    // start: it goes on to the main window, and the card is not shown.
    bool checksKeptSession() const { return resuming_; }
    QString loadingText() const;
    // The veil over the card while it fades in; nullptr once it has.
    QWidget* cardVeil() const { return veil_; }

    // The error bar's title and detail for a failure text.
    static std::pair<QString, QString> errorTexts(const QWidget* place, const QString& message);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const LoginScreenDesktop& card() const
    {
        const_cast<LoginScreenDesktop*>(this)->completeCard();
        return *this;
    }
    // The page with the card's title and user name.
    void ensureSignInPage();
    // The rest of the card: the error bar, the password, the options, the
    // button and the footer (made after the card's first frame, else when a
    // part of it is asked for).
    void completeCard();
    void ensureLoadingPage();
    QWidget* buildTopBar();
    QWidget* buildCard();
    QList<QWidget*> buildErrorBar();
    QList<QWidget*> buildRestOfCard();
    static QWidget* gap(int height);
    void retranslate();
    void onState(const AuthState& next);
    void showPageFor(const AuthState& state);
    void showError(const QString& message);
    void hideError();
    // Gives the wrapped error texts the height their lines need.
    void fitErrorTexts();
    bool validate();
    void afterFirstShow();
    void startCardFade();
    // What the card's first frame did not wait for: the rest of the card,
    // the flags of the languages, the fade and the saved sign-in.
    void afterFirstFrame();
    // The language box's entries in the screen's language, with their flags
    // once those are shown.
    void nameLanguages();
    void showFlags();
    void takeFirstFocus();
    void takeTypedAhead();
    // A picture of the card as this start first showed it, for the next
    // start's first frame (core/utils/first_frame_picture.h).
    void keepFirstFramePicture();
    void loadSavedCredentials();
    void goTo(const QString& route);
    void updateKeyboardButton();
    void updateKeyboardForFocus();
    bool isTopmost() const;

    ProviderContainer& container_;
    AuthState previous_;
    bool navigated_ = false;
    bool started_ = false;
    bool resuming_ = false;
    bool openedAtStart_ = false;
    // What this start's picture of the card is for (firstFrameKey()); empty
    // once it is taken, or when this is no start's first card.
    QString firstFrameKey_;
    bool focusTaken_ = false;
    bool flagsShown_ = false;
    // How long the typing in the card pauses before the flags join the names.
    static constexpr int kFlagsAfterTypingMs = 500;
    static constexpr int kPictureAfterFirstFrameMs = 300;
    QTimer* flagsTimer_ = nullptr;
    QPointer<QWidget> veil_;

    QStackedLayout* pages_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QLabel* loadingLabel_ = nullptr;
    QLabel* pleaseWait_ = nullptr;
    QWidget* signInPage_ = nullptr;
    QWidget* fadeHolder_ = nullptr;
    AuthCard* card_ = nullptr;

    QComboBox* language_ = nullptr;
    QToolButton* keyboard_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* usernameLabel_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QToolButton* forgot_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QToolButton* eye_ = nullptr;
    QLabel* usernameError_ = nullptr;
    QLabel* passwordError_ = nullptr;
    QCheckBox* remember_ = nullptr;
    AuthPrimaryButton* signIn_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorDetail_ = nullptr;
    QLabel* staffAccess_ = nullptr;
    QLabel* copyright_ = nullptr;
    QWidget* errorSpacer_ = nullptr;
    std::optional<QString> errorMessage_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// The root view's factory for routes::kLogin.
QWidget* makeLoginScreen(ProviderContainer& container);
