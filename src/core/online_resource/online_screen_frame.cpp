/*
 * Builds the two widgets a server page that is not a list is made of. OnlineScreenFrame stacks the
 * header, the offline copy bar, the error bar and the body; OnlineStateView swaps a ring, a
 * message and the content in one place. The frame keeps no separate state for its bars:
 * showsCopy() and errorText() ask whether a bar is hidden, and the check for reading again after a
 * reconnect relies on both.
 */
#include "core/online_resource/online_screen_frame.h"

#include "core/connectivity/connectivity_service.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/list_table/offline_copy_bar.h"
#include "core/online_resource/online_list_screen.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace online_keyboard {
void follow(QWidget* form, ProviderContainer& container)
{
    ProviderContainer* c = &container;
    // Both providers are read on each call, so a change of touch mode counts without building this
    // again. The lambda holds a bare pointer, so the container must outlive its use.
    new VirtualKeyboardFocus(form, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
}
} // namespace online_keyboard

OnlineScreenFrame::OnlineScreenFrame(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    header_ = new QHBoxLayout();
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    header_->addWidget(title_, 1);
    column->addLayout(header_);

    const OfflineCopyBar copy = makeOfflineCopyBar(this);
    copyBar_ = copy.bar;
    copyTitle_ = copy.title;
    copyDetail_ = copy.detail;
    column->addWidget(copyBar_);

    const FormErrorBar bar = addFormErrorBar(this, column);
    errorBar_ = bar.bar;
    error_ = bar.text;
    errorClose_ = bar.close;
    // `errorClosed_` is looked up at the click, so it can be set after construction. The bar is
    // cleared first, so an error the callback shows stays on screen.
    connect(errorClose_, &QToolButton::clicked, this, [this] {
        clearError();
        if (errorClosed_)
            errorClosed_();
    });
    errorRetry_ = new QPushButton(errorBar_);
    errorRetry_->setObjectName(QStringLiteral("errorRetry"));
    errorRetry_->hide();
    // Index 1 puts the button right after the bar's first item.
    if (auto* row = qobject_cast<QBoxLayout*>(errorBar_->layout()))
        row->insertWidget(1, errorRetry_, 0, Qt::AlignTop);
    connect(errorRetry_, &QPushButton::clicked, this, [this] {
        // Copied first because clearError() empties `retry_`. Clearing before the call also keeps
        // an error that the retry raises at once from being wiped.
        const std::function<void()> retry = retry_;
        clearError();
        if (retry)
            retry();
    });

    body_ = new QVBoxLayout();
    body_->setSpacing(12);
    column->addLayout(body_, 1);
}

void OnlineScreenFrame::addHeaderWidget(QWidget* widget) { header_->addWidget(widget); }

void OnlineScreenFrame::addLeadingHeaderWidget(QWidget* widget) { header_->insertWidget(0, widget); }

QPushButton* OnlineScreenFrame::addRefreshButton()
{
    auto* button = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    addHeaderWidget(button);
    return button;
}

void OnlineScreenFrame::showCopy(const OnlineCopy& copy)
{
    if (!copy.offline()) {
        copyBar_->hide();
        return;
    }
    const auto [title, detail] = online_list::offlineTexts(this, copy);
    bidi::setText(copyTitle_, title);
    copyDetail_->setText(detail);
    copyDetail_->setVisible(!detail.isEmpty());
    copyBar_->show();
}

// isHidden() tells whether the bar itself was hidden; isVisible() would also be false while the
// page is off screen, and a copy on a background page would be missed.
bool OnlineScreenFrame::showsCopy() const { return !copyBar_->isHidden(); }

void OnlineScreenFrame::showError(const QString& text)
{
    showError(text, {});
}

void OnlineScreenFrame::showError(const QString& text, std::function<void()> retry)
{
    // An empty `retry` replaces the one of an earlier error, so a plain message never offers an
    // outdated Retry.
    retry_ = std::move(retry);
    errorRetry_->setText(S::of(this).common_retry());
    errorRetry_->setVisible(bool(retry_));
    error_->setText(text);
    errorBar_->show();
}

void OnlineScreenFrame::clearError()
{
    retry_ = {};
    errorRetry_->hide();
    error_->clear();
    errorBar_->hide();
}

// A bar shown with an empty text reads as no error, also for the reconnect check.
QString OnlineScreenFrame::errorText() const { return errorBar_->isHidden() ? QString() : error_->text(); }

OnlineStateView::OnlineStateView(QWidget* content, QWidget* parent) : QStackedWidget(parent), content_(content)
{
    ring_ = new QWidget(this);
    auto* ringBox = new QVBoxLayout(ring_);
    ringBox->addStretch();
    ringBox->addWidget(new ProgressRing(ring_, 32), 0, Qt::AlignHCenter);
    ringBox->addStretch();
    message_ = new QLabel(this);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // The stack shows the first widget added, so a new view starts on the ring. addWidget() also
    // makes the stack the parent of `content`.
    addWidget(ring_);
    addWidget(message_);
    addWidget(content_);
}

void OnlineStateView::showLoading() { setCurrentWidget(ring_); }

void OnlineStateView::showMessage(const QString& text)
{
    bidi::setText(message_, text);
    setCurrentWidget(message_);
}

void OnlineStateView::showContent() { setCurrentWidget(content_); }

bool OnlineStateView::showsContent() const { return currentWidget() == content_; }

// The label keeps its text when another state is shown, so this is the last message, not proof
// that one is on screen.
QString OnlineStateView::message() const { return message_->text(); }

void OnlineScreenFrame::readAgainWhenConnectionReturns(ProviderContainer& container, std::function<bool()> busy,
                                                       std::function<void()> read, std::function<bool()> failed)
{
    // The leading :: is needed because the member of the same name hides the free function.
    // `failed` is tested before its call, as calling an empty std::function throws.
    readAgain_ = ::readAgainWhenConnectionReturns(
        container, this,
        [this, failed = std::move(failed)] { return showsCopy() || !errorText().isEmpty() || (failed && failed()); },
        std::move(busy), std::move(read));
}

void OnlineScreenFrame::readEnded()
{
    // Null until readAgainWhenConnectionReturns() has run, so a page that never asked for it may
    // still call this.
    if (readAgain_)
        readAgain_->readEnded();
}
