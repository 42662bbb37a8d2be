#include "features/home/views/app_bar_button_desktop.h"

#include "core/theme/app_theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

AppBarButtonDesktop::AppBarButtonDesktop(std::function<void()> onTap, const QString& tooltip,
                                         std::optional<QColor> fill, std::optional<QColor> border, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)), fill_(fill), border_(border), content_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("appBarButton"));
    setToolTip(tooltip);
    content_->setContentsMargins(10, 4, 10, 4);
    content_->setSpacing(6);
    content_->setAlignment(Qt::AlignCenter);
    setFixedHeight(36);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
}

void AppBarButtonDesktop::click()
{
    if (onTap_) {
        // The action may rebuild the bar: run a copy.
        const auto tap = onTap_;
        tap();
    }
}

void AppBarButtonDesktop::setDark(bool dark)
{
    dark_ = dark;
    const bool onBrand = !dark && !fill_;
    setStyleSheet(onBrand ? QStringLiteral("QLabel { color: #FFFFFF; background: transparent; }")
                          : QStringLiteral("QLabel { background: transparent; }"));
    update();
}

void AppBarButtonDesktop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QMap<QString, QString> tokens = AppTheme::tokens(dark_);
    QColor fill;
    QColor border;
    if (!dark_ && !fill_) {
        fill = QColor(255, 255, 255, hover_ && onTap_ ? 64 : 38);
        border = QColor(255, 255, 255, 80);
    } else {
        fill = fill_.value_or(QColor(tokens.value(QStringLiteral("card"))));
        border = border_.value_or(QColor(tokens.value(QStringLiteral("cardStroke"), QStringLiteral("#CCCCCC"))));
        if (hover_ && onTap_)
            fill = dark_ ? fill.lighter(125) : fill.darker(106);
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

void AppBarButtonDesktop::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QFrame::mouseReleaseEvent(event);
}

void AppBarButtonDesktop::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QFrame::enterEvent(event);
}

void AppBarButtonDesktop::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QFrame::leaveEvent(event);
}

#include "moc_app_bar_button_desktop.cpp"
