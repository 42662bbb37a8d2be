/*
 * Follows the application's focus changes and shows or hides the on-screen keyboard for the
 * editable fields of one form. shown_ records that this object opened the keyboard, so that it
 * closes only what it opened.
 */
#include "core/widgets/virtual_keyboard_focus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

VirtualKeyboardFocus::VirtualKeyboardFocus(QWidget* form, std::function<bool()> wanted, KeyboardMode mode)
    : QObject(form), form_(form), wanted_(std::move(wanted)), mode_(mode)
{
    connect(qApp, &QApplication::focusChanged, this, &VirtualKeyboardFocus::focusChanged);
}

bool VirtualKeyboardFocus::isTextField(const QWidget* widget)
{
    if (!widget)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

bool VirtualKeyboardFocus::ownsField(const QWidget* widget) const
{
    // The form itself may be the field; form_ becomes null once the form is destroyed.
    return form_ && widget && isTextField(widget) && (widget == form_ || form_->isAncestorOf(widget));
}

void VirtualKeyboardFocus::focusChanged(QWidget*, QWidget* now)
{
    const bool inField = ownsField(now);
    // `wanted_` is asked at each entry into a field, so a changed setting takes effect at the next
    // focus change. Moving between two fields of the form shows the keyboard again without hiding
    // it in between.
    if (inField && wanted_ && wanted_()) {
        shown_ = true;
        VirtualKeyboardService::show(mode_);
    } else if (!inField && shown_) {
        shown_ = false;
        VirtualKeyboardService::hide();
    }
}

#include "moc_virtual_keyboard_focus.cpp"
