#pragma once

#include <QLabel>

// A label for a figure that changes with every scan (a total, a count): it
// keeps the size it has while the new text fits in it, so that a new figure
// repaints the label alone and lays out nothing around it. A text that needs
// more room widens it once; a change of font or style measures it again.
class SteadyLabel : public QLabel
{
public:
    explicit SteadyLabel(QWidget* parent = nullptr);

    void setFigure(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Grows to the text's size (or takes it exactly when `exact`).
    void fit(bool exact);
};
