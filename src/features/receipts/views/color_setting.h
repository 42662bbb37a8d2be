#pragma once

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QWidget>

class QColorDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace invoice_designer {

// Qt's colour picker (saturation and value area with a hue strip, RGB, HSV
// and HSL figures, no alpha) as a plain widget inside our own popups.
QColorDialog* makeEmbeddedColorPicker(QWidget* parent, const QColor& start);

// A popup beside its anchor holding the colour picker; every change of the
// picked colour, also while dragging, is reported at once.
class ColorPickerFlyout : public QFrame
{
    Q_OBJECT
public:
    ColorPickerFlyout(const QColor& start, QWidget* anchor);
    QColorDialog* picker() const { return picker_; }

Q_SIGNALS:
    void colorPicked(const QColor& color);

private:
    QColorDialog* picker_ = nullptr;
};

// The colour row of a text style: a 24 × 24 swatch of the stored text (black
// when it is not a colour) that opens the picker, and the stored text beside
// it. Typing in the text box changes nothing: the box shows the stored text
// again at the next setText.
class ColorSetting : public QWidget
{
    Q_OBJECT
public:
    ColorSetting(const QString& label, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setColorText(const QString& text);
    QString colorText() const { return text_; }
    // The colour the swatch shows.
    QColor swatchColor() const;

    QPushButton* swatchButton() const { return swatch_; }
    QLineEdit* hexBox() const { return hex_; }
    // The open picker, if any.
    ColorPickerFlyout* flyout() const { return flyout_; }

Q_SIGNALS:
    void colorPicked(const QColor& color);

private:
    void openPicker();

    QLabel* label_ = nullptr;
    QPushButton* swatch_ = nullptr;
    QLineEdit* hex_ = nullptr;
    QString text_;
    QPointer<ColorPickerFlyout> flyout_;
};

// The modal "Select Color" dialog of the table colours: the picker, always
// opened at the same blue, and "Done"; every change is reported at once.
class SelectColorDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QColor kStartColor{33, 150, 243};
    explicit SelectColorDialog(QWidget* parent);
    QColorDialog* picker() const { return picker_; }
    QPushButton* doneButton() const { return done_; }

Q_SIGNALS:
    void colorPicked(const QColor& color);

private:
    QColorDialog* picker_ = nullptr;
    QPushButton* done_ = nullptr;
};

// Fills a small square with a colour, or leaves it empty with a thin frame.
class Swatch : public QWidget
{
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent = nullptr);
    void setColor(std::optional<QColor> color);
    std::optional<QColor> color() const { return color_; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QColor> color_;
};

} // namespace invoice_designer
