#pragma once

#include "core/printing/models/invoice_template.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;

namespace invoice_designer {

class ColorSetting;

// A labelled slider whose label reads "<name>: <value with one decimal>".
// `scale` steps per unit make a continuous slider (10: tenths).
class LabeledSlider : public QWidget
{
    Q_OBJECT
public:
    LabeledSlider(double min, double max, int scale, QWidget* parent = nullptr);
    void setName(const QString& name);
    // Shows the value without reporting it.
    void setValue(double value);
    double value() const;
    QSlider* slider() const { return slider_; }
    QString labelText() const;

Q_SIGNALS:
    void moved(double value);

private:
    void relabel();
    QLabel* label_ = nullptr;
    QSlider* slider_ = nullptr;
    QString name_;
    int scale_;
    double shown_ = 0;
};

// The three controls of a text style: font size (6 to 30), font weight and
// colour, each reporting the whole new style.
class StyleControls : public QWidget
{
    Q_OBJECT
public:
    explicit StyleControls(QWidget* parent = nullptr);
    void setStyle(const TextStyleSetting& style);
    void retranslate();

    LabeledSlider* fontSize() const { return size_; }
    QComboBox* fontWeight() const { return weight_; }
    ColorSetting* color() const { return color_; }

Q_SIGNALS:
    void styleEdited(const TextStyleSetting& style);

private:
    TextStyleSetting style_;
    LabeledSlider* size_ = nullptr;
    QLabel* weightLabel_ = nullptr;
    QComboBox* weight_ = nullptr;
    ColorSetting* color_ = nullptr;
};

} // namespace invoice_designer
