#pragma once

#include <functional>

class QWidget;

namespace l10n {
// Calls `fn` whenever the language at `widget` changes (a locale change that
// reaches it, or a language-change broadcast), so a screen re-labels itself
// in place, keeping what the user typed. Call fn once yourself after building.
void onLanguageChange(QWidget* widget, std::function<void()> fn);

// True when onLanguageChange was called for `widget` itself: a screen that
// relabels itself. A screen that does not has to be built again to change
// its language.
bool followsLanguage(const QWidget* widget);

// Lets `frame`, a widget that only holds `content` (a scroll area, a page
// around a screen), count as relabelling itself exactly when `content` does.
void followLanguageOf(QWidget* frame, const QWidget* content);

// Tells every widget of the application that the language changed; windows
// without a locale of their own take the default locale first.
void broadcastLanguageChange();
} // namespace l10n
