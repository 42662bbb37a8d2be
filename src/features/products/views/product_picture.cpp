#include "features/products/views/product_picture.h"

#include "core/pictures/product_image_cache.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr char16_t kPictureGlyph = 0xe3f4;       // image
constexpr char16_t kBrokenPictureGlyph = 0xe3ad; // broken image

// `pixmap` scaled to cover `size` and cut to it, with rounded corners.
QPixmap coverWith(const QPixmap& pixmap, QSize size, int radius, qreal ratio)
{
    const QSize device = size * ratio;
    const QPixmap scaled = pixmap.scaled(device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out(device);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(device)), radius * ratio, radius * ratio);
    p.setClipPath(clip);
    p.drawPixmap((device.width() - scaled.width()) / 2, (device.height() - scaled.height()) / 2, scaled);
    p.end();
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

bool productHasPicture(const std::optional<QString>& imageUrl)
{
    return imageUrl && !imageUrl->trimmed().isEmpty() && !imageUrl->contains(QLatin1String("default.png"));
}

ProductPictureBox::ProductPictureBox(ProductImageCache& cache, QSize size, QWidget* parent, int radius)
    : QLabel(parent), cache_(cache), radius_(radius)
{
    setObjectName(QStringLiteral("productPicture"));
    setFixedSize(size);
    setAlignment(Qt::AlignCenter);
    ring_ = new ProgressRing(this, std::max(12, std::min(size.width(), size.height()) / 3));
    ring_->hide();
    showGlyph(State::none);
}

void ProductPictureBox::setUrl(const std::optional<QString>& url)
{
    url_ = url.value_or(QString()).trimmed();
    if (url_.isEmpty()) {
        showGlyph(State::none);
        return;
    }
    if (const std::optional<QPixmap> ready = cache_.cached(url_)) {
        show(*ready);
        return;
    }
    clear();
    ring_->show();
    setState(State::loading);
    const QString asked = url_;
    QPointer<ProductPictureBox> self(this);
    cache_.request(asked, this, [self, asked](const QPixmap& pixmap) {
        if (!self || self->url_ != asked)
            return;
        if (pixmap.isNull())
            self->showGlyph(State::failed);
        else
            self->show(pixmap);
    });
}

void ProductPictureBox::setLocalFile(const QString& path)
{
    url_.clear();
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        showGlyph(State::failed);
    else
        show(pixmap);
}

void ProductPictureBox::setClickable(bool clickable)
{
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ProductPictureBox::show(const QPixmap& pixmap)
{
    ring_->hide();
    setPixmap(coverWith(pixmap, size(), radius_, devicePixelRatioF()));
    setState(State::shown);
}

void ProductPictureBox::showGlyph(State state)
{
    ring_->hide();
    const int side = std::max(16, std::min(width(), height()) * 2 / 3);
    setPixmap(WidgetIcons::glyph(kPictureGlyph, QPalette::PlaceholderText).pixmap(side, side));
    setState(state);
}

void ProductPictureBox::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void ProductPictureBox::mousePressEvent(QMouseEvent* event)
{
    if (!clickable_) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
}

void ProductPictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!clickable_) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ProductPictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
}

ProductPictureDialog::ProductPictureDialog(ProductImageCache& cache, const QString& name, const QString& url, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("productPictureDialog"));
    setWindowTitle(name);
    setMaximumSize(600, 600);
    resize(560, 560);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(name, this);
    title->setProperty("role", "title");
    column->addWidget(title);

    view_ = new QGraphicsView(new QGraphicsScene(this), this);
    view_->setObjectName(QStringLiteral("pictureView"));
    view_->setDragMode(QGraphicsView::ScrollHandDrag);
    view_->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view_->setRenderHint(QPainter::SmoothPixmapTransform);
    view_->setFrameShape(QFrame::NoFrame);
    view_->viewport()->installEventFilter(this);
    column->addWidget(view_, 1);

    ring_ = new ProgressRing(view_, 48);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("pictureError"));
    error_->setTextFormat(Qt::RichText); // the broken-picture sign over the escaped text
    error_->setAlignment(Qt::AlignCenter);
    error_->hide();
    column->addWidget(error_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    close_ = new QPushButton(S::of(this).common_close(), this);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close_);
    column->addLayout(buttons);

    // A click beside the dialog closes it, as a click on Close does.
    qApp->installEventFilter(this);

    QPointer<ProductPictureDialog> self(this);
    const auto ready = [self](const QPixmap& pixmap) {
        if (!self)
            return;
        self->loading_ = false;
        self->ring_->hide();
        if (pixmap.isNull()) {
            self->view_->hide();
            const S& s = S::of(self);
            self->error_->setText(QStringLiteral("<div align='center'><span style='font-family:\"%1\"; font-size:48px'>%2</span>"
                                                 "<br>%3</div>")
                                      .arg(WidgetIcons::fontFamily(), QString(QChar(kBrokenPictureGlyph)), s.common_error().toHtmlEscaped()));
            self->error_->show();
            emit self->pictureLoaded(false);
            return;
        }
        self->item_ = self->view_->scene()->addPixmap(pixmap);
        self->item_->setTransformationMode(Qt::SmoothTransformation);
        self->view_->scene()->setSceneRect(self->item_->boundingRect());
        self->fit();
        emit self->pictureLoaded(true);
    };
    if (const std::optional<QPixmap> cached = cache.cached(url))
        QMetaObject::invokeMethod(this, [ready, pixmap = *cached] { ready(pixmap); }, Qt::QueuedConnection);
    else
        cache.request(url, this, ready);
}

void ProductPictureDialog::zoomBy(double factor)
{
    if (!item_)
        return;
    const double next = std::clamp(zoom_ * factor, 1.0, 8.0);
    const double step = next / zoom_;
    zoom_ = next;
    view_->scale(step, step);
}

void ProductPictureDialog::fit()
{
    if (!item_)
        return;
    view_->resetTransform();
    view_->fitInView(item_, Qt::KeepAspectRatio);
    view_->scale(zoom_, zoom_);
}

bool ProductPictureDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        zoomBy(wheel->angleDelta().y() > 0 ? 1.25 : 0.8);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!geometry().contains(press->globalPosition().toPoint()) && !frameGeometry().contains(press->globalPosition().toPoint())) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ProductPictureDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ring_->move((view_->width() - ring_->width()) / 2, (view_->height() - ring_->height()) / 2);
    fit();
}

#include "moc_product_picture.cpp"
