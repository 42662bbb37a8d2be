#pragma once

class QLabel;
class QLineEdit;
class QString;

// A sign drawn at the end of a line box ("%"), inside it: the text keeps
// room for it on both sides, so it never runs under the sign in either
// direction (right to left the sign sits at the left end).
QLabel* addLineSuffix(QLineEdit* line, const QString& sign);
