/*
 * Slides a notice strip open and shut as the connection state changes. setConnected animates
 * maximumHeight between 0 and fullHeight_, and since the vertical size policy is Fixed, the layout
 * follows that cap up to the height sizeHint gives.
 */
#include "core/widgets/offline_strip.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>

OfflineStrip::OfflineStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OfflineStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(WidgetIcons::glyph(glyphs::kCloudOff, QColor(Qt::white)).pixmap(18, 18));
    text_ = new ElidedLabel(S::of(this).connection_offlineStrip(), this);
    text_->setObjectName(QStringLiteral("offlineText"));
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = text_->font();
    f.setWeight(QFont::DemiBold);
    text_->setFont(f);
    QPalette p = text_->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    text_->setPalette(p);
    row->addWidget(icon);
    row->addWidget(text_, 1);
    // Room for the text and some padding, but at least 32: a font 16 high gives 30, raised to 32,
    // and one 20 high gives 34.
    fullHeight_ = qMax(32, QFontMetrics(f).height() + 14);
    animation_ = new QPropertyAnimation(this, "maximumHeight", this);
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // Hidden only once the closing animation has run to its end, so the strip is seen shrinking.
    // stop() does not emit finished, so a reversal midway does not hide it.
    connect(animation_, &QPropertyAnimation::finished, this, [this] { setVisible(!connected_); });
    // Matches the initial connected_ = true, for which setConnected(true) returns early and
    // changes nothing.
    setMaximumHeight(0);
    hide();
    l10n::onLanguageChange(this, [this] { text_->setText(S::of(this).connection_offlineStrip()); });
}

void OfflineStrip::setConnected(bool connected)
{
    if (connected == connected_)
        return;
    connected_ = connected;
    setProperty("offline", !connected);
    animation_->stop();
    // Starts from the present height, so a change midway turns back from there, say from 20,
    // without a jump.
    animation_->setStartValue(maximumHeight());
    animation_->setEndValue(connected ? 0 : fullHeight_);
    if (!connected)
        show();
    animation_->start();
}

QSize OfflineStrip::sizeHint() const { return QSize(400, fullHeight_); }

void OfflineStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().topRight());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The stops swap in right-to-left layouts, so amber stays at the side where the text starts.
    g.setColorAt(rtl ? 1 : 0, QColor(0xf5, 0x9e, 0x0b));
    g.setColorAt(rtl ? 0 : 1, QColor(0xea, 0x58, 0x0c));
    p.fillRect(rect(), g);
}

#include "moc_offline_strip.cpp"
