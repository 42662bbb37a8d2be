/*
 * Fixes the label to its measured size and, on a new figure, lets the width grow but not shrink.
 */
#include "features/pos/views/widgets/steady_label.h"

#include <QEvent>

SteadyLabel::SteadyLabel(QWidget* parent) : QLabel(parent) { fit(true); }

void SteadyLabel::setFigure(const QString& text)
{
    if (text == this->text())
        return;
    // A label of fixed size tells its layout nothing when its text changes.
    setText(text);
    fit(false);
}

void SteadyLabel::fit(bool exact)
{
    const QSize needed = sizeHint();
    const QSize now = minimumSize();
    // At a width of 80, a text needing 60 keeps 80 and one needing 95 takes 95; an exact fit would
    // take 60.
    const int width = exact ? needed.width() : std::max(needed.width(), now.width());
    if (width != now.width() || needed.height() != now.height() || maximumSize() != now)
        setFixedSize(width, needed.height());
}

void SteadyLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
        fit(true);
        break;
    default:
        break;
    }
}
