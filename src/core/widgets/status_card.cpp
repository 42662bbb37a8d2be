/*
 * Lays out a framed card in the single, centred cell of a grid, and gives its body the vertical
 * layout that callers fill.
 */
#include "core/widgets/status_card.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

StatusCard::StatusCard(int maxWidth, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusCard"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    body_ = new QFrame(this);
    body_->setObjectName(QStringLiteral("statusCardBody"));
    static_cast<QFrame*>(body_)->setFrameShape(QFrame::StyledPanel);
    body_->setAutoFillBackground(true);
    body_->setBackgroundRole(QPalette::AlternateBase);
    body_->setMaximumWidth(maxWidth);
    // The minimum never exceeds the maximum: a maxWidth of 300 fixes the card at 300, while 520
    // lets it range from 340 to 520.
    body_->setMinimumWidth(qMin(maxWidth, 340));
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* v = new QVBoxLayout(body_);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(12);
    grid->addWidget(body_, 0, 0, Qt::AlignCenter);
}

#include "moc_status_card.cpp"
