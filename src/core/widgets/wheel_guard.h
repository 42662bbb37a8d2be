#pragma once

class QWidget;

// Forms that scroll under the mouse wheel. A spin box, date box or combo box
// the wheel passes over without having the focus lets the form scroll and
// keeps its value (a quantity, a location), instead of changing it unseen;
// once clicked into, it takes the wheel as usual.
namespace wheel_guard {

// Guards one box.
void guard(QWidget* box);
// Guards every spin box, date or time box and combo box under `root`.
void guardAllIn(QWidget* root);

} // namespace wheel_guard
