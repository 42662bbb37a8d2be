#include "features/receipts/views/style_controls.h"

#include "features/receipts/views/color_setting.h"
#include "features/receipts/views/designer_model.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace invoice_designer {

LabeledSlider::LabeledSlider(double min, double max, int scale, QWidget* parent) : QWidget(parent), scale_(scale)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    label_ = new QLabel(this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(int(std::lround(min * scale)), int(std::lround(max * scale)));
    slider_->setSingleStep(1);
    slider_->setPageStep(scale);
    layout->addWidget(label_);
    layout->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        shown_ = double(v) / scale_;
        relabel();
        Q_EMIT moved(shown_);
    });
}

void LabeledSlider::setName(const QString& name)
{
    name_ = name;
    relabel();
}

void LabeledSlider::setValue(double value)
{
    shown_ = value;
    const QSignalBlocker block(slider_);
    slider_->setValue(int(std::lround(value * scale_)));
    relabel();
}

double LabeledSlider::value() const { return shown_; }

QString LabeledSlider::labelText() const { return label_->text(); }

void LabeledSlider::relabel() { label_->setText(name_ + QStringLiteral(": ") + QString::number(shown_, 'f', 1)); }

StyleControls::StyleControls(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    size_ = new LabeledSlider(6, 30, 10, this);
    size_->setObjectName(QStringLiteral("styleFontSize"));
    weightLabel_ = new QLabel(this);
    weight_ = new QComboBox(this);
    weight_->setObjectName(QStringLiteral("styleFontWeight"));
    for (PdfFontWeight w : kAllFontWeights)
        weight_->addItem(QString(), int(w));
    color_ = new ColorSetting(QString(), this);
    color_->setObjectName(QStringLiteral("styleColor"));
    layout->addWidget(size_);
    layout->addWidget(weightLabel_);
    layout->addWidget(weight_);
    layout->addWidget(color_);

    connect(size_, &LabeledSlider::moved, this, [this](double v) {
        TextStyleSetting next = style_;
        next.fontSize = v;
        Q_EMIT styleEdited(next);
    });
    connect(weight_, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        TextStyleSetting next = style_;
        next.fontWeight = PdfFontWeight(weight_->itemData(index).toInt());
        Q_EMIT styleEdited(next);
    });
    connect(color_, &ColorSetting::colorPicked, this, [this](const QColor& c) {
        TextStyleSetting next = style_;
        next.colorHex = colorHex(c);
        Q_EMIT styleEdited(next);
    });
    retranslate();
}

void StyleControls::setStyle(const TextStyleSetting& style)
{
    style_ = style;
    size_->setValue(style.fontSize);
    const QSignalBlocker block(weight_);
    weight_->setCurrentIndex(weight_->findData(int(style.fontWeight)));
    color_->setColorText(style.colorHex);
}

void StyleControls::retranslate()
{
    const S& s = S::of(this);
    size_->setName(s.invoiceTemplate_fontSize());
    weightLabel_->setText(s.invoiceTemplate_fontWeight());
    for (int i = 0; i < weight_->count(); ++i)
        weight_->setItemText(i, fontWeightName(PdfFontWeight(weight_->itemData(i).toInt()), s));
    color_->setLabel(s.common_color());
}

} // namespace invoice_designer

#include "moc_style_controls.cpp"
