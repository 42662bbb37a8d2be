#pragma once

class QMenu;
class QToolButton;

// The menu of a row's Actions button (listActionsButton), made now if the
// button was never pressed: the menu is made on the first press only.
QMenu* listActionsMenu(QToolButton* button);
