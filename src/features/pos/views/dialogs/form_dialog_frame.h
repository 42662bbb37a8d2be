#pragma once

#include <QString>

class QDialog;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The frame the till's form dialogs share: the dialog's name, its title (the
// window's and the heading's), its range of widths, and a body that scrolls,
// laid out on a grid. The dialog fills the grid, then puts the body in the
// scroll area and the area in the column (scroll->setWidget(body),
// column->addWidget(scroll, 1)) before its footer.
struct FormDialogLook {
    QString objectName;
    QString title;
    int minimumWidth = 0;
    int maximumWidth = 0;
    int horizontalSpacing = 0;
    int verticalSpacing = 0;
};

struct FormDialogFrame {
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* body = nullptr;
    QGridLayout* grid = nullptr;
};

FormDialogFrame formDialogFrame(QDialog& dialog, const FormDialogLook& look);
