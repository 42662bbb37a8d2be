/*
 * Builds the whole view in the constructor: a card with a red badge, a title, the message and, if
 * a callback was passed, a button that runs it. The labels hold the only copy of the texts, which
 * the getters read back. Nothing is rebuilt later, so a new error needs a new widget.
 */
#include "core/widgets/error_display_widget.h"

#include "generated/l10n/s.h"

#include "core/widgets/circle_badge.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/status_card.h"
#include "core/widgets/widget_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorDisplayWidget::ErrorDisplayWidget(const QString& message, std::function<void()> onRetry,
                                       const std::optional<QString>& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ErrorDisplayWidget"));
    setProperty("severity", QStringLiteral("error"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new StatusCard(450, this);
    outer->addWidget(card);
    auto* v = static_cast<QVBoxLayout*>(card->body()->layout());
    const QColor red(0xc4, 0x2b, 0x1c);
    v->addWidget(new CircleBadge(WidgetIcons::glyph(glyphs::kError, red), red, 56, card->body()), 0, Qt::AlignHCenter);
    // Only an absent title gets the default; an empty string that was passed in stays empty.
    title_ = new QLabel(title.value_or(S::of(this).home_loadingError_title()), card->body());
    title_->setObjectName(QStringLiteral("errorTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QFont f = title_->font();
    f.setWeight(QFont::DemiBold);
    // Works for fonts sized in points or pixels: 10 pt becomes 11.5 pt, 20 px becomes 23 px.
    f = scaledFont(f, 1.15);
    title_->setFont(f);
    v->addWidget(title_);
    message_ = new QLabel(message, card->body());
    message_->setObjectName(QStringLiteral("errorMessage"));
    // The server's messages are shown as they came, never read as markup.
    title_->setTextFormat(Qt::PlainText);
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setForegroundRole(QPalette::PlaceholderText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(message_);
    // An empty std::function tests false and would throw if called, so without one no button is
    // made and retry_ stays null.
    if (onRetry) {
        retry_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh, QPalette::HighlightedText), S::of(this).common_retry(), card->body());
        retry_->setObjectName(QStringLiteral("retryButton"));
        retry_->setProperty("accent", true);
        QPalette p = retry_->palette();
        // setColor without a group writes the active, inactive and disabled colours alike, so the
        // accent look stays the same in every state.
        p.setColor(QPalette::Button, p.color(QPalette::Highlight));
        p.setColor(QPalette::ButtonText, p.color(QPalette::HighlightedText));
        retry_->setPalette(p);
        retry_->setDefault(true);
        // The lambda keeps its own copy of the callback, so the caller's may go away. Whatever the
        // callback captures must still be valid when the button is clicked.
        connect(retry_, &QPushButton::clicked, this, [onRetry] { onRetry(); });
        v->addWidget(retry_, 0, Qt::AlignHCenter);
    }
}

QString ErrorDisplayWidget::titleText() const { return title_->text(); }
QString ErrorDisplayWidget::messageText() const { return message_->text(); }

#include "moc_error_display_widget.cpp"
