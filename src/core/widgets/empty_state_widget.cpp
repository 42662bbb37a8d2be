/*
 * Stacks a badge, a message and an optional action in the body of one card, all in the
 * constructor. Only the label is kept afterwards, and it is also where the message text is read
 * back from.
 */
#include "core/widgets/empty_state_widget.h"

#include "core/widgets/circle_badge.h"
#include "core/widgets/status_card.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyStateWidget::EmptyStateWidget(const QString& message, const QIcon& icon, QWidget* action, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EmptyStateWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new StatusCard(400, this);
    outer->addWidget(card);
    // The cast is unchecked: it relies on StatusCard giving its body a QVBoxLayout.
    auto* v = static_cast<QVBoxLayout*>(card->body()->layout());
    v->addWidget(new CircleBadge(icon, std::nullopt, 56, card->body()), 0, Qt::AlignHCenter);
    message_ = new QLabel(card->body());
    message_->setObjectName(QStringLiteral("emptyMessage"));
    // It may quote a search the user typed: shown as typed, never read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setText(message);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    QFont f = message_->font();
    f.setWeight(QFont::DemiBold);
    message_->setFont(f);
    v->addWidget(message_);
    if (action) {
        // From here the card's body owns the action and deletes it with itself, so the caller must
        // not delete it.
        action->setParent(card->body());
        v->addWidget(action, 0, Qt::AlignHCenter);
    }
}

QString EmptyStateWidget::messageText() const { return message_->text(); }

#include "moc_empty_state_widget.cpp"
