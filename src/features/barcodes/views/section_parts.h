#pragma once

class QFrame;
class QLabel;
class QString;
class QWidget;

// The section heading and the divider line of the barcode form and the label dialog.
QLabel* sectionHeading(const QString& text, QWidget* parent);
QFrame* sectionDivider(QWidget* parent);
