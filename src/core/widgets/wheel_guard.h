#pragma once

class QWidget;

// Forms that scroll under the mouse wheel. A spin box, date or time box or
// combo box the wheel passes over without having the focus lets the form
// scroll and keeps its value (a quantity, a category, a date), instead of
// changing it unseen; once clicked into, it takes the wheel as usual.
namespace wheel_guard {

// Guards every such box of the application, those made later included: the
// start-up calls it once, so that no form has to remember it.
void guardApplication();

} // namespace wheel_guard
