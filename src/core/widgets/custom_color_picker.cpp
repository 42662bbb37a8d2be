/*
 * Shows a colour as a swatch and a hex code, and edits it in a modal dialog with Qt's colour
 * dialog embedded in it. The constructor and the picker both go through setValue(), which keeps
 * the stored value, the swatch and the code in step. setValue() emits nothing itself; changed()
 * comes only from the picker's changes. However the dialog is closed, the last colour stays.
 */
#include "core/widgets/custom_color_picker.h"

#include "generated/l10n/s.h"

#include <QColorDialog>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Whoever writes `color` must also call update(), as setValue() does.
class Swatch : public QWidget
{
public:
    explicit Swatch(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inward puts the one-pixel outline on pixel centres, so antialiasing does
        // not smear it.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A checkerboard under translucent colours.
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p.setClipPath(path);
        // At (8, 0) the sum gives 8 / 8 = 1, a grey square; at (8, 8) it gives 2, a white one.
        for (int y = 0; y < height(); y += 8)
            for (int x = 0; x < width(); x += 8)
                p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xcc, 0xcc, 0xcc) : QColor(Qt::white));
        p.fillRect(rect(), color);
        // The clip path runs along the middle of the outline and would cut off its outer half.
        p.setClipping(false);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 6, 6);
    }
};

QString hex2(double component)
{
    // 0.5 becomes 127.5, rounds to 128 and is written "80"; a value of 5 is padded to "05".
    const int v = int(std::lround(component * 255.0)) & 0xff;
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}
} // namespace

CustomColorPicker::CustomColorPicker(const QString& label, const QColor& value, QWidget* parent)
    : QWidget(parent), label_(label)
{
    setObjectName(QStringLiteral("CustomColorPicker"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    v->addWidget(caption);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    swatch_ = new Swatch(this);
    swatch_->setObjectName(QStringLiteral("colorSwatch"));
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("colorCode"));
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    change_ = new QPushButton(S::of(this).invoiceTemplate_colorChange(), this);
    change_->setObjectName(QStringLiteral("changeColor"));
    caption->setBuddy(change_);
    row->addWidget(swatch_);
    row->addWidget(code_, 1);
    row->addWidget(change_);
    v->addLayout(row);
    connect(change_, &QPushButton::clicked, this, &CustomColorPicker::openPicker);
    setValue(value);
}

QString CustomColorPicker::colorCode(const QColor& color)
{
    // Alpha comes first: opaque red gives "#ffff0000".
    return QLatin1Char('#') + hex2(color.alphaF()) + hex2(color.redF()) + hex2(color.greenF()) + hex2(color.blueF());
}

void CustomColorPicker::setValue(const QColor& value)
{
    value_ = value;
    // The cast holds because the constructor puts a Swatch, and nothing else, in swatch_.
    static_cast<Swatch*>(swatch_)->color = value;
    swatch_->update();
    code_->setText(colorCode(value));
}

void CustomColorPicker::openPicker()
{
    QDialog dialog(this);
    // Points to a local variable, so it must be cleared before this method returns.
    dialog_ = &dialog;
    dialog.setObjectName(QStringLiteral("colorPickerDialog"));
    dialog.setWindowTitle(label_);
    dialog.setMaximumWidth(368);
    auto* v = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(label_, &dialog);
    QFont hf = heading->font();
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    v->addWidget(heading);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* picker = new QColorDialog(value_);
    picker->setObjectName(QStringLiteral("colorPicker"));
    picker->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    // A QColorDialog is a window by default; as a plain widget it can sit inside the scroll area,
    // which takes ownership of it.
    picker->setWindowFlags(Qt::Widget);
    scroll->setWidget(picker);
    v->addWidget(scroll, 1);
    auto* done = new QPushButton(S::of(&dialog).invoiceTemplate_colorDone(), &dialog);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    done->setProperty("accent", true);
    v->addWidget(done, 0, Qt::AlignTrailing);
    connect(picker, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
        // Stored before the signal, so a slot that reads value() gets the new colour.
        setValue(c);
        Q_EMIT changed(c);
    });
    connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
    dialog_ = nullptr;
}

#include "moc_custom_color_picker.cpp"
