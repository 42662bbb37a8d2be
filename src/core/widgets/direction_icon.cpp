/*
 * Keeps a button's glyph matched to its layout direction through a helper object that filters the
 * button's events and sets the icon again when the direction changes.
 */
#include "core/widgets/direction_icon.h"

#include "core/widgets/widget_icons.h"

#include <QAbstractButton>
#include <QEvent>

namespace {
class DirectionIconWatch : public QObject
{
public:
    DirectionIconWatch(QAbstractButton* button, char16_t leftToRight, char16_t rightToLeft, QColor colour)
        : QObject(button), button_(button), leftToRight_(leftToRight), rightToLeft_(rightToLeft), colour_(colour)
    {
        button->installEventFilter(this);
        // The filter sees later changes only, so the first glyph is set here.
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        const char16_t code = button_->layoutDirection() == Qt::RightToLeft ? rightToLeft_ : leftToRight_;
        // An invalid colour takes the call without one, leaving the choice to WidgetIcons.
        button_->setIcon(colour_.isValid() ? WidgetIcons::glyph(code, colour_) : WidgetIcons::glyph(code));
    }

    QAbstractButton* button_;
    char16_t leftToRight_;
    char16_t rightToLeft_;
    QColor colour_;
};
} // namespace

namespace direction_icon {

void follow(QAbstractButton* button, char16_t leftToRight, char16_t rightToLeft, const QColor& colour)
{
    // No pointer is kept: the watch is a child of the button and is deleted with it.
    new DirectionIconWatch(button, leftToRight, rightToLeft, colour);
}

} // namespace direction_icon
