#pragma once

#include "generated/l10n/s.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// A widget whose text is one catalogue message: shown now in the language at
// the widget, and again whenever that language changes, so that a screen
// built once follows a switch of language without being rebuilt.
namespace l10n {
using Message = QString (S::*)() const;

void keepText(QLabel* label, Message message);
void keepText(QAbstractButton* button, Message message);
void keepToolTip(QWidget* widget, Message message);
void keepPlaceholder(QLineEdit* edit, Message message);
} // namespace l10n
