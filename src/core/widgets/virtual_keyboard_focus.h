#pragma once

#include "core/keyboard/virtual_keyboard_util.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Opens the on-screen keyboard while a text field of `form` has focus and
// closes it when focus leaves the form's text fields, whenever `wanted`
// (touch mode or the forced option, see keyboardWanted) says so. Lives as a
// child of `form`. Use it in a form's constructor:
//   new VirtualKeyboardFocus(this, [&] { return keyboardWanted(touch(), forced()); });
class VirtualKeyboardFocus : public QObject
{
    Q_OBJECT
public:
    VirtualKeyboardFocus(QWidget* form, std::function<bool()> wanted, KeyboardMode mode = KeyboardMode::full);

    // Whether `widget` takes typed text (line edits, text areas, spin boxes, editable combo boxes).
    static bool isTextField(const QWidget* widget);

private:
    void focusChanged(QWidget* old, QWidget* now);
    bool ownsField(const QWidget* widget) const;

    QPointer<QWidget> form_;
    std::function<bool()> wanted_;
    KeyboardMode mode_;
    bool shown_ = false;
};
