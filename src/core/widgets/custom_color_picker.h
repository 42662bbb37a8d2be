#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QColorDialog;
class QDialog;

// A labelled colour: a swatch, its "#aarrggbb" code and a "Change" button that
// opens a picker (alpha included). Every change in the picker is reported at
// once; "Done" closes it; there is no cancel.
class CustomColorPicker : public QWidget
{
    Q_OBJECT
public:
    CustomColorPicker(const QString& label, const QColor& value, QWidget* parent = nullptr);

    QColor value() const { return value_; }
    void setValue(const QColor& value);
    // "#" and alpha, red, green, blue as two lower-case hex digits each.
    static QString colorCode(const QColor& color);

    QPushButton* changeButton() const { return change_; }
    // The picker dialog while it is open.
    QDialog* pickerDialog() const { return dialog_; }

Q_SIGNALS:
    void changed(const QColor& color);

private:
    void openPicker();

    QString label_;
    QColor value_;
    QWidget* swatch_ = nullptr;
    QLabel* code_ = nullptr;
    QPushButton* change_ = nullptr;
    QDialog* dialog_ = nullptr;
};
