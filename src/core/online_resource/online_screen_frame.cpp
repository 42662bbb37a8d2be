#include "core/online_resource/online_screen_frame.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/online_resource/online_list_screen.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace online_keyboard {
void follow(QWidget* form, ProviderContainer& container)
{
    ProviderContainer* c = &container;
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

    copyBar_ = new QFrame(this);
    copyBar_->setObjectName(QStringLiteral("onlineCopyBar"));
    copyBar_->setStyleSheet(QStringLiteral("#onlineCopyBar { background: rgba(255, 185, 0, 0.18); border: 1px solid "
                                           "rgba(255, 185, 0, 0.55); border-radius: 4px; }"));
    auto* barRow = new QHBoxLayout(copyBar_);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel(copyBar_);
    icon->setPixmap(WidgetIcons::glyph(glyphs::kWarning, QColor(0x9D, 0x5D, 0x00)).pixmap(18, 18));
    barRow->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    copyTitle_ = new QLabel(copyBar_);
    QFont bold = copyTitle_->font();
    bold.setBold(true);
    copyTitle_->setFont(bold);
    copyTitle_->setWordWrap(true);
    texts->addWidget(copyTitle_);
    copyDetail_ = new QLabel(copyBar_);
    copyDetail_->setWordWrap(true);
    texts->addWidget(copyDetail_);
    barRow->addLayout(texts, 1);
    copyBar_->hide();
    column->addWidget(copyBar_);

    const FormErrorBar bar = addFormErrorBar(this, column);
    errorBar_ = bar.bar;
    error_ = bar.text;
    errorClose_ = bar.close;
    connect(errorClose_, &QToolButton::clicked, this, [this] {
        clearError();
        if (errorClosed_)
            errorClosed_();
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

bool OnlineScreenFrame::showsCopy() const { return !copyBar_->isHidden(); }

void OnlineScreenFrame::showError(const QString& text)
{
    error_->setText(text);
    errorBar_->show();
}

void OnlineScreenFrame::clearError()
{
    error_->clear();
    errorBar_->hide();
}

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

QString OnlineStateView::message() const { return message_->text(); }
