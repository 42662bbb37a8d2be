#pragma once

#include <QRect>
#include <QScrollArea>

class QWidget;

// Keeps `dialog` on its screen: it is never taller or wider than the screen's
// available area (less its window frame) and is moved back inside that area
// whenever it is shown, moved, or grows because its content grew (a body that
// arrives after a load). A dialog that grows keeps its centre where it was.
// Call once, in the dialog's constructor. Whatever may be taller than a small
// screen belongs in a DialogScrollBody, so the dialog can shrink while its
// buttons stay in view.
void fitToScreen(QWidget* dialog);

// The area `window` (a top-level widget) may take on its screen: the screen's
// available geometry. Falls back to the primary screen.
QRect availableAreaFor(const QWidget* window);

// The scrolling body of a dialog: asks for its content's whole size, so a
// dialog on a large screen shows everything unscrolled, yet lets the dialog
// shrink to a few lines, scrolling vertically (never sideways: the content
// keeps the width it needs).
class DialogScrollBody : public QScrollArea
{
    Q_OBJECT
public:
    explicit DialogScrollBody(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
