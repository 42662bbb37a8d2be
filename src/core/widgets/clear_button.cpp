/*
 * Filters the events of a completer's popup and passes a press that lands on one of the search
 * box's visible tool buttons on to that button. Any other press goes on to the popup's usual
 * handling.
 */
#include "core/widgets/clear_button.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {

class ClearThroughPopup : public QObject
{
public:
    ClearThroughPopup(QLineEdit* box, QObject* parent) : QObject(parent), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // box_ turns null when the box is destroyed, and an empty box has nothing to clear.
        if (event->type() != QEvent::MouseButtonPress || !box_ || box_->text().isEmpty())
            return false;
        auto* popup = qobject_cast<QWidget*>(watched);
        // Global coordinates link the popup, which receives the press, with the buttons in another
        // window.
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        if (!popup || popup->rect().contains(popup->mapFromGlobal(global).toPoint()))
            return false;
        // The clear button is the box's own tool button on the trailing side.
        for (QToolButton* button : box_->findChildren<QToolButton*>()) {
            if (!button->isVisible() || !button->rect().contains(button->mapFromGlobal(global).toPoint()))
                continue;
            popup->hide();
            button->click();
            return true;
        }
        return false;
    }

private:
    QPointer<QLineEdit> box_;
};

} // namespace

namespace clear_button {

void reachThroughCompleter(QLineEdit* box, QCompleter* completer)
{
    if (!box || !completer)
        return;
    QAbstractItemView* popup = completer->popup();
    // As the popup's child, the filter is destroyed with it.
    popup->installEventFilter(new ClearThroughPopup(box, popup));
}

} // namespace clear_button
