#pragma once

#include <QColor>
#include <QFrame>

#include <functional>
#include <optional>

class QEnterEvent;
class QHBoxLayout;

inline constexpr QRgb kBrandColor = 0xFF5A49B8;

// A small rounded box with a thin border and content in the middle; a
// translucent white box on the brand-coloured bar unless a fill is given.
// Without a tap action it is inert.
class AppBarButtonDesktop : public QFrame
{
    Q_OBJECT
public:
    AppBarButtonDesktop(std::function<void()> onTap, const QString& tooltip, std::optional<QColor> fill = std::nullopt,
                        std::optional<QColor> border = std::nullopt, QWidget* parent = nullptr);

    QHBoxLayout* content() const { return content_; }
    bool isInert() const { return !onTap_; }
    void click();
    // The theme the box is drawn for; on the light bar its texts turn white.
    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> onTap_;
    std::optional<QColor> fill_;
    std::optional<QColor> border_;
    QHBoxLayout* content_ = nullptr;
    bool hover_ = false;
    bool dark_ = false;
};
