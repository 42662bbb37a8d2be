/*
 * Lets the user pick a colour with Qt's colour dialog embedded in either a popup or a modal
 * dialog, and shows stored colours as small squares. Picks travel outwards only as colorPicked
 * signals: ColorSetting passes on those of its popup without changing its own text. The owner has
 * to store the colour and call setColorText before the swatch and the text box show it.
 */
#include "features/receipts/views/color_setting.h"

#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"
#include "features/receipts/views/designer_model.h"
#include "generated/l10n/s.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace invoice_designer {

// Turns the dialog into an ordinary child widget. The native dialog is switched off because a
// platform window cannot be placed in a layout, and without buttons the picked colour is read from
// currentColorChanged. The start colour is set here, before callers connect to that signal, so
// opening a picker does not report a pick.
QColorDialog* makeEmbeddedColorPicker(QWidget* parent, const QColor& start)
{
    auto* picker = new QColorDialog(parent);
    picker->setWindowFlags(Qt::Widget);
    picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    picker->setCurrentColor(start);
    picker->setSizeGripEnabled(false);
    return picker;
}

ColorPickerFlyout::ColorPickerFlyout(const QColor& start, QWidget* anchor) : QFrame(anchor, Qt::Popup)
{
    setObjectName(QStringLiteral("colorPickerFlyout"));
    // Closing deletes the popup, so ColorSetting keeps it in a QPointer, which then turns null by
    // itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    picker_ = makeEmbeddedColorPicker(scroll, start);
    scroll->setWidget(picker_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(scroll);
    connect(picker_, &QColorDialog::currentColorChanged, this, &ColorPickerFlyout::colorPicked);
    // Qt's picker is wider than our 300; the flyout scrolls sideways rather
    // than squeezing its colour area.
    setFixedWidth(300);
    // A picker hint of 400 gives a height of 430, while one of 500 is held at 460 and scrolls. The
    // size must be set before the position below is worked out from width() and height().
    resize(300, std::min(picker_->sizeHint().height() + 30, 460));
    if (anchor) {
        QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
        if (const QScreen* screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            // Keeps the popup on the anchor's screen. With an area from 0 to 1919 and a width of
            // 300, an anchor at 1800 moves the popup to 1619. The inner max covers an area smaller
            // than the popup, because std::clamp needs an upper bound that is not below the lower
            // one.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        move(at);
    }
}

Swatch::Swatch(QWidget* parent) : QWidget(parent)
{
    setFixedSize(24, 24);
    // Clicks pass through to the button the swatch lies on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Swatch::setColor(std::optional<QColor> color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one pixel wide frame on pixel centres, so its straight sides
    // stay sharp under antialiasing.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.3);
    p.setPen(border);
    p.setBrush(color_ ? QBrush(*color_) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, 4, 4);
}

ColorSetting::ColorSetting(const QString& label, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_ = new QLabel(label, this);
    layout->addWidget(label_);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    swatch_ = new QPushButton(this);
    swatch_->setObjectName(QStringLiteral("colorSwatch"));
    swatch_->setFixedSize(32, 32);
    swatch_->setProperty("subtle", true);
    auto* inner = new Swatch(swatch_);
    // Centres the 24 pixel swatch in the 32 pixel button: (32 - 24) / 2 = 4.
    inner->move(4, 4);
    hex_ = new QLineEdit(this);
    hex_->setObjectName(QStringLiteral("colorHex"));
    // Keeps the colour text reading from left to right in right-to-left languages too.
    hex_->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(swatch_);
    row->addWidget(hex_, 1);
    layout->addLayout(row);
    connect(swatch_, &QPushButton::clicked, this, &ColorSetting::openPicker);
}

void ColorSetting::setLabel(const QString& label) { label_->setText(label); }

QColor ColorSetting::swatchColor() const { return parseColorHex(text_).value_or(QColor(Qt::black)); }

void ColorSetting::setColorText(const QString& text)
{
    text_ = text;
    // Setting equal text again would move the cursor to the end of the box.
    if (hex_->text() != text)
        hex_->setText(text);
    swatch_->findChild<Swatch*>()->setColor(swatchColor());
}

void ColorSetting::openPicker()
{
    // At most one popup stays open: the old one is closed before flyout_ points to its successor.
    if (flyout_)
        flyout_->close();
    flyout_ = new ColorPickerFlyout(swatchColor(), swatch_);
    connect(flyout_, &ColorPickerFlyout::colorPicked, this, &ColorSetting::colorPicked);
    flyout_->show();
}

SelectColorDialog::SelectColorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("selectColorDialog"));
    const S& s = S::of(parent);
    setWindowTitle(s.invoiceTemplate_selectColor());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(s.invoiceTemplate_selectColor(), this);
    QFont f = title->font();
    f.setBold(true);
    f = scaledFont(f, 1.2);
    title->setFont(f);
    layout->addWidget(title);
    picker_ = makeEmbeddedColorPicker(this, kStartColor);
    layout->addWidget(picker_);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    done_ = new QPushButton(s.invoiceTemplate_colorDone(), this);
    done_->setProperty("accent", true);
    actions->addWidget(done_);
    layout->addLayout(actions);
    connect(picker_, &QColorDialog::currentColorChanged, this, &SelectColorDialog::colorPicked);
    // Done only closes the dialog. The colours were reported while they were being picked, and
    // closing does not take them back.
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    fitToScreen(this);
}

} // namespace invoice_designer

#include "moc_color_setting.cpp"
