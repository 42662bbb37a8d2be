#pragma once

#include <QString>

class QLabel;
class QWidget;

// The bold title a dialog puts above its content, 1.3 times the body size.
QLabel* dialogTitleLabel(const QString& text, QWidget* parent);
