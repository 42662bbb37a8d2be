#pragma once

#include <QWidget>

#include <functional>

// The main window keeps each pane screen the user opened, with what they
// chose in it (the filters, a search, the page, a half-typed field), while
// another one is on show. What such a screen read from the server is not
// kept for it: a list lets go of its rows when its screen is left and reads
// them again when the user comes back, so that a session over many screens
// holds the answers of the one on show only.
namespace pane_visit {

// The main window's calls: `screen` is no longer on show; `screen` is on
// show again after it was left. Each runs the hooks that widgets inside the
// screen gave to follow().
void leave(QWidget* screen);
void enter(QWidget* screen);

// Whether `widget` lies in a pane screen that is not on show.
bool isLeft(const QWidget* widget);

// `left` runs when the pane screen that holds `widget` is left, `back` when
// it is on show again. Both are dropped with `widget`.
void follow(QWidget* widget, std::function<void()> left, std::function<void()> back);

} // namespace pane_visit
