#pragma once

// The pieces every add and edit dialog frames its fields with: the closable
// error bar at the top, the footer of Cancel and the primary button (its
// progress ring in place of its label while a save runs), and the accent add
// button of a list's header.

#include <QString>

class ProgressRing;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

struct FormErrorBar {
    QFrame* bar = nullptr; // hidden until a text is shown
    QLabel* text = nullptr;
    QToolButton* close = nullptr; // hides nothing by itself: the form decides
};
// The bar, added to `column`.
FormErrorBar addFormErrorBar(QWidget* form, QBoxLayout* column);

// The form's column with its title and, under it, the error bar.
struct FormTop {
    QBoxLayout* column = nullptr;
    QLabel* title = nullptr;
    FormErrorBar error;
};
FormTop addFormTop(QWidget* form);

struct FormButtons {
    QPushButton* cancel = nullptr;
    QPushButton* submit = nullptr;
    ProgressRing* ring = nullptr;
    // Disables both and shows the ring in place of the label (`label` when idle).
    void setBusy(bool busy, const QString& label) const;
};
// Cancel and the primary button, right-aligned in a row added to `column`.
FormButtons addFormButtons(QWidget* form, QBoxLayout* column);

// The accent "+" button of a list's header; the list sets its text.
QPushButton* listAddButton(QWidget* parent);
