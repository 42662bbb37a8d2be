/*
 * Shows the message board and sends new messages to it. Reads are started by showing the screen,
 * by a timer while it is visible, by a returning connection and after a send; their results come
 * back through the provider's listener, which draws the board again. A send whose outcome stays
 * unknown leaves its text in `unsure_`, and a later drawing of the board settles it when that text
 * appears under the user's id. Flags for a running send, a failed read and a first successful one
 * decide what the input row and the error bar show.
 */
#include "modules/essentials/messages/views/message_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/online_resource/chat_list.h"
#include "core/online_resource/online_write.h"
#include "core/session/auth_provider.h"
#include "core/theme/glyphs.h"
#include "core/utils/app_exception.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/progress_ring.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"
#include "modules/essentials/messages/views/messages.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kCreateMessage = QStringLiteral("essentials.create_message");
// Names the write both when it is run and when its unknown outcome is forgotten; the two must
// agree for the remembered entry to be found.
const QString kStoreMessageKey = QStringLiteral("storeMessage");
} // namespace

MessageScreen::MessageScreen(ProviderContainer& container, QWidget* parent)
    : OnlineScreenFrame(parent), container_(container)
{
    setObjectName(QStringLiteral("MessageScreen"));
    // Has to come first: the listeners below and the closing render calls use the widgets it
    // creates.
    build();
    refresh_.setInterval(60 * 1000);
    connect(&refresh_, &QTimer::timeout, this, [this] { fetchNewMessages(); });
    // The provider is dropped when nothing watches it, so this listener also keeps the board's
    // state alive as long as the screen.
    container_.listen<FetchNotifier<OnlineRows<Message>>>(messageListProvider, this,
                                                          [this](FetchNotifier<OnlineRows<Message>>&) { render(); });
    // The user may become known after the board was read, and which bubbles are the reader's own
    // depends on it.
    container_.listen<LoggedInUserNotifier>(loggedInUserProvider, this, [this](LoggedInUserNotifier&) { render(); });
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier&) { renderInput(); });
    readAgainWhenConnectionReturns(
        container_, [this] { return container_.read(messageListProvider).state().isLoading(); },
        [this] { fetchNewMessages(); }, [this] { return readFailed_; });
    essentialsAccess().onChange(container_, this, [this] { renderInput(); });
    online_keyboard::follow(this, container_);
    l10n::onLanguageChange(this, [this] {
        retranslate();
        render();
    });
    // The listeners report changes; these three calls draw the state as it is now.
    retranslate();
    render();
    renderInput();
}

void MessageScreen::build()
{
    list_ = new ChatList(this);
    state_ = new OnlineStateView(list_, this);
    body()->addWidget(state_, 1);
    onErrorClosed([] {});

    inputRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(inputRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    input_ = new QPlainTextEdit(inputRow_);
    input_->setObjectName(QStringLiteral("messageInput"));
    input_->setTabChangesFocus(true);
    const int line = input_->fontMetrics().lineSpacing();
    // Room for two to three lines plus 14 for the frame: with a line spacing of 16 the box is
    // between 46 and 62 high.
    input_->setMinimumHeight(line * 2 + 14);
    input_->setMaximumHeight(line * 3 + 14);
    row->addWidget(input_, 1);
    sendStack_ = new QStackedWidget(inputRow_);
    send_ = new QPushButton(glyphs::iconByName(QStringLiteral("send"), Qt::white), QString(), sendStack_);
    send_->setObjectName(QStringLiteral("messageSend"));
    send_->setProperty("accent", true);
    send_->setMinimumSize(44, 36);
    sendStack_->addWidget(send_);
    // The box lets the ring sit centred at its own size, as a stacked widget stretches its pages
    // to fill it.
    auto* ringBox = new QWidget(sendStack_);
    auto* ringRow = new QHBoxLayout(ringBox);
    ringRow->setContentsMargins(0, 0, 0, 0);
    ringRow->addWidget(new ProgressRing(ringBox, 20), 0, Qt::AlignCenter);
    sendStack_->addWidget(ringBox);
    // A fixed width keeps the text box from shifting when button and ring change places.
    sendStack_->setFixedWidth(52);
    row->addWidget(sendStack_, 0, Qt::AlignBottom);
    connect(send_, &QPushButton::clicked, this, [this] { calls_.start(sendMessage()); });
    body()->addWidget(inputRow_);
}

void MessageScreen::retranslate()
{
    const S& s = S::of(this);
    bidi::setText(titleLabel(), s.messageScreen_title());
    input_->setPlaceholderText(s.messageScreen_inputPlaceholder());
    send_->setToolTip(s.messageScreen_sendButtonTooltip());
}

bool MessageScreen::maySend() const
{
    return container_.read(isConnectedProvider).value() && essentialsAccess().holds(container_, {kCreateMessage});
}

void MessageScreen::renderInput()
{
    // Without connection or right the row is only hidden, so text already typed is still there
    // when it returns.
    inputRow_->setVisible(maySend());
    input_->setReadOnly(sending_);
    send_->setEnabled(!sending_);
    sendStack_->setCurrentIndex(sending_ ? 1 : 0);
}

std::optional<qint64> MessageScreen::ownUserId() const
{
    // The pointer is null while there is no state value, and the optional behind it can be empty
    // as well; both are tested before the id is read.
    if (const std::optional<User>* user = container_.read(loggedInUserProvider).state().valueOrNull(); user && *user)
        return (*user)->id;
    return std::nullopt;
}

// readEnded() follows the drawing, which has by then updated `readFailed_`.
void MessageScreen::render()
{
    renderBoard();
    readEnded();
}

void MessageScreen::renderBoard()
{
    const auto& value = container_.read(messageListProvider).state();
    const S& s = S::of(this);
    // Tested before the rows, so that a failed read is reported even where earlier rows are still
    // on show.
    if (value.hasError()) {
        const QString error = value.error();
        if (sayMaybeSentOnceRead_) {
            // Lowered at once so that the doubt about the send is voiced for one read only; later
            // failures get the ordinary wording.
            sayMaybeSentOnceRead_ = false;
            if (!shownOnce_)
                state_->showMessage(s.common_error() + QStringLiteral(": ") + error);
            showError(s.messageScreen_maybeSentNotRead(error), [this] { fetchNewMessages(); });
        } else if (!shownOnce_) {
            state_->showMessage(s.common_error() + QStringLiteral(": ") + error);
            showError(s.common_error() + QStringLiteral(": ") + error, [this] { fetchNewMessages(); });
        } else {
            // A background read that failed leaves the board as it was read last.
            showError(s.messageScreen_refreshFailed(error), [this] { fetchNewMessages(); });
        }
        readFailed_ = true;
        return;
    }
    const OnlineRows<Message>* rows = value.valueOrNull();
    if (!rows) {
        if (!shownOnce_)
            state_->showLoading();
        return;
    }
    // Only a bar left by a failed read is taken down. The message of a failed send stays when the
    // next timed read succeeds, since `readFailed_` is false then.
    if (readFailed_) {
        readFailed_ = false;
        clearError();
    }
    // Shown over the rows read before while the read still runs: its end speaks.
    if (sayMaybeSentOnceRead_ && !value.isLoading()) {
        sayMaybeSentOnceRead_ = false;
        showError(s.messageScreen_maybeSent());
    }
    shownOnce_ = true;
    const std::optional<qint64> own = ownUserId();
    showCopy(rows->copy);
    // A message whose send may have been booked: once the board shows it, it was.
    if (unsure_ && own) {
        for (const Message& m : rows->data) {
            if (m.userId == *own && online_write::sameText(m.message, *unsure_)) {
                // The digest must be taken over the same object that sendMessage passed as its
                // body, {"message": text}, or the entry would not match.
                calls_.start(container_.read(onlineUnknownWritesProvider)
                    .forget(kStoreMessageKey,
                            OnlineUnknownWrites::digest(QJsonObject{{QStringLiteral("message"), *unsure_}})));
                // The user may have typed something else since; only the text now found on the
                // board is removed.
                if (input_->toPlainText().trimmed() == *unsure_)
                    input_->clear();
                // Comes after the digest and the comparison, which both still read it. The bar
                // cleared next may be the one shown earlier in this same pass.
                unsure_.reset();
                clearError();
                // The loop must end here: `unsure_` is empty now, and another turn would
                // dereference it.
                break;
            }
        }
    }
    // The same messages leave the list as it is: no layout, no repaint, no jump.
    list_->setEntries(messageEntries(rows->data, own, S::of(this)));
    state_->showContent();
}

void MessageScreen::fetchNewMessages()
{
    logger().info(S::of(this).messageScreen_pollingInfo());
    calls_.start(container_.read(messageListProvider).reload());
}

void MessageScreen::showEvent(QShowEvent* event)
{
    OnlineScreenFrame::showEvent(event);
    // Each opening reads the board anew (unless the first read still runs).
    if (!container_.read(messageListProvider).state().isLoading())
        fetchNewMessages();
    // Starting the timer again counts a full interval from this opening.
    refresh_.start();
}

void MessageScreen::hideEvent(QHideEvent* event)
{
    // Ends the timed reads only; one already under way runs on and is still drawn.
    refresh_.stop();
    OnlineScreenFrame::hideEvent(event);
}

// Ends in one of three ways: stored, the box is emptied and the board read; unknown, the text
// stays and the board is read to find out; failed, the text stays and the error is shown.
QCoro::Task<void> MessageScreen::sendMessage()
{
    // One send at a time: a second press while one runs sends nothing.
    if (sending_ || !maySend())
        co_return;
    const QString text = input_->toPlainText().trimmed();
    if (text.isEmpty())
        co_return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Set before the first wait, so that a second press already finds it.
    sending_ = true;
    clearError();
    renderInput();
    QPointer<MessageScreen> self(this);
    std::optional<QString> failure;
    bool lost = false;
    try {
        const OnlineRepository* repository = &container_.read(essentialsRepositoryProvider);
        const QJsonObject body{{QStringLiteral("message"), text}};
        // The closures hold copies, not references to locals, and are moved into the run. Whoever
        // holds them must keep them until their coroutines end, since those read the captures from
        // the closure.
        std::function<QCoro::Task<void>()> send = [repository, body]() -> QCoro::Task<void> {
            co_await repository->writeRecord<Message>(message_endpoints::store(), body);
        };
        // Booked, the message stands on the board under this user.
        const std::optional<qint64> own = ownUserId();
        OnlineBooked booked = [repository, text, own]() -> QCoro::Task<bool> {
            const OnlineRows<Message> rows = co_await repository->rows<Message>(message_endpoints::list());
            online_write::live(rows.copy);
            // With no known user the text alone decides.
            for (const Message& m : rows.data)
                if ((!own || m.userId == *own) && online_write::sameText(m.message, text))
                    co_return true;
            co_return false;
        };
        QCoro::Task<OnlineWriteOutcome> running =
            online_write::run(container_, kStoreMessageKey, body, std::move(send), std::move(booked));
        const OnlineWriteOutcome outcome = co_await running;
        // Not done means that the outcome is unknown, which is handled apart from an exception:
        // `lost` leads to another read instead of a plain error.
        if (!outcome.done()) {
            lost = true;
            failure = outcome.detail;
        }
    } catch (const OnlineLookUpError& e) {
        failure = S::of(this).online_lookUpFailed(e.message());
    } catch (const std::exception& e) {
        failure = exceptionMessage(e);
    }
    // The members used below exist only while the screen does.
    if (!self)
        co_return;
    sending_ = false;
    renderInput();
    if (!failure) {
        unsure_.reset();
        // The box was read-only during the send, so nothing typed in the meantime is lost.
        input_->clear();
        fetchNewMessages();
        co_return;
    }
    if (lost) {
        // It may have been stored: the board read again tells (the bar says
        // so once that read has ended), and the next press looks for it
        // before anything is sent again.
        unsure_ = text;
        // Raised before the read starts, so that the drawing at its end finds it.
        sayMaybeSentOnceRead_ = true;
        fetchNewMessages();
        co_return;
    }
    showError(*failure);
}
