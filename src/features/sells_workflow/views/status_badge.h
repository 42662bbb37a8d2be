#pragma once

#include <QColor>
#include <QFrame>

class ElidedLabel;

// A small label for a status: white bold text (and an optional white icon) on
// a rounded box of the status colour; the text is cut with an ellipsis when
// the room runs out.
class StatusBadge : public QFrame
{
    Q_OBJECT
public:
    StatusBadge(const QString& text, const QColor& color, char16_t icon = 0, QWidget* parent = nullptr);

    QString text() const;
    QColor color() const { return color_; }
    // The box's colour: the status colour, deep enough for its white text.
    QColor fill() const;

private:
    QColor color_;
    ElidedLabel* text_ = nullptr;
};
