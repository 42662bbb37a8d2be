#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QLineEdit;
class QWidget;

// Mixed-direction text in right-to-left layouts. Qt lays a text out in the
// direction of the widget it is drawn on, so in an Arabic screen an English
// or numeric text ("Total:", "30 Days", "@admin", "jamie@example.test",
// "Calculation Percentage (%)") has its neutral characters moved to the
// wrong end; and a label aligns by its text's direction, so an English title
// sits at the left of an Arabic screen. These helpers keep each text in its
// own order and at the start side of the layout.
namespace bidi {

inline constexpr char16_t kFirstStrongIsolate = u'\u2068';
inline constexpr char16_t kLeftToRightIsolate = u'\u2066';
inline constexpr char16_t kPopDirectionalIsolate = u'\u2069';
inline constexpr char16_t kRightToLeftMark = u'\u200F';

// The direction of the text's first strong letter; left to right when it has none.
Qt::LayoutDirection ownDirection(const QString& text);

// `text` between directional isolates: placed inside a sentence of the other
// direction (a name in an Arabic message) it keeps its own order and leaves
// the order of the sentence around it alone.
QString isolate(const QString& text);
// isolate() in a right-to-left widget, the text unchanged elsewhere.
QString embed(const QString& text, const QWidget* widget);

// For a label or a placeholder in a layout of `direction`: in a right-to-left
// layout a text without right-to-left letters keeps its own order and starts
// at the right, as the Arabic around it does. Any other text is unchanged.
QString forLayout(const QString& text, Qt::LayoutDirection direction);
QString forLayout(const QString& text, const QWidget* widget);

// The text without the marks the functions above add.
QString plain(const QString& text);

// Keeps those marks out of what the program puts on the clipboard (a label's
// or a field's selection copied): pasted elsewhere they would be characters
// of the value. Once for the application; later calls do nothing.
void keepClipboardPlain();

// Shows `text` on the label (or as the box's placeholder) as forLayout() has
// it, and again whenever the widget's layout direction changes (a switch of
// language), so that texts set once follow the language too.
void setText(QLabel* label, const QString& text);
void setPlaceholder(QLineEdit* edit, const QString& text);

} // namespace bidi
