#pragma once

class QCompleter;
class QLineEdit;

// A search box with a clear (×) button and a completer's list of suggestions.
// While the list is open it takes every press, and a press outside it only
// closes it: the first press on × closed the list and left the text. With
// this, a press on × while the list is open also clears the box, as it does
// when the list is closed.
namespace clear_button {

void reachThroughCompleter(QLineEdit* box, QCompleter* completer);

} // namespace clear_button
