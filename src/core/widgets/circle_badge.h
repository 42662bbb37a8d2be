#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <optional>

// A round badge holding an icon, on a light tint of the icon's colour (the
// palette's highlight when no colour is given).
class CircleBadge : public QWidget
{
    Q_OBJECT
public:
    CircleBadge(QIcon icon, std::optional<QColor> color, int diameter, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    std::optional<QColor> color_;
    int diameter_;
};
