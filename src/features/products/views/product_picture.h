#pragma once

// A product's picture as the product pages show it: loaded from the server
// through the shared picture cache, a progress ring while it loads, a
// picture glyph when there is none or it cannot be had.

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <optional>

class ProductImageCache;
class ProgressRing;
class QGraphicsView;
class QGraphicsPixmapItem;
class QPushButton;

// Whether a product's picture address names a picture of its own: set, not
// empty, and not the server's stand-in for none ("default.png").
bool productHasPicture(const std::optional<QString>& imageUrl);

// The picture of one address in a box of a fixed size, cropped to fill it.
// Clickable when asked: a press on it is its own, not the row's below it.
class ProductPictureBox : public QLabel
{
    Q_OBJECT
public:
    enum class State { none, loading, shown, failed };

    ProductPictureBox(ProductImageCache& cache, QSize size, QWidget* parent = nullptr, int radius = 2);

    // Loads `url` (none or empty: the glyph, nothing fetched).
    void setUrl(const std::optional<QString>& url);
    // A picture chosen on this computer, shown as it is.
    void setLocalFile(const QString& path);
    State state() const { return state_; }
    void setClickable(bool clickable);

signals:
    void clicked();
    void stateChanged(ProductPictureBox::State state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show(const QPixmap& pixmap);
    void showGlyph(State state);
    void setState(State state);

    ProductImageCache& cache_;
    ProgressRing* ring_ = nullptr;
    QString url_;
    int radius_;
    bool clickable_ = false;
    State state_ = State::none;
};

// The picture dialog of the product list: the product's name as its title,
// the picture fitted inside (the wheel zooms, dragging pans), a large ring
// while it loads, a broken-picture glyph over "Error" when it fails, and
// Close. At most 600 × 600; a click beside it closes it too.
class ProductPictureDialog : public QDialog
{
    Q_OBJECT
public:
    ProductPictureDialog(ProductImageCache& cache, const QString& name, const QString& url, QWidget* parent = nullptr);

    QGraphicsView* view() const { return view_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* closeButton() const { return close_; }
    bool loading() const { return loading_; }
    // How far the picture is zoomed (1: fitted).
    double zoom() const { return zoom_; }
    void zoomBy(double factor);

signals:
    void pictureLoaded(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QGraphicsView* view_ = nullptr;
    QGraphicsPixmapItem* item_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* close_ = nullptr;
    bool loading_ = true;
    double zoom_ = 1.0;
};
