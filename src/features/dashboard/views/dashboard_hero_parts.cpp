/*
 * Measures and paints the hero's texts and buttons without child widgets, and puts off the
 * building of a combo box's list. The text and the button keep the sizes they work out in mutable
 * caches, which the size hints fill on demand. A new font, and for the text a new string, empties
 * the cache first and then calls updateGeometry(), so the layout asks again and gets fresh
 * numbers. Colours and icon are fixed at construction, while the layout direction is read at every
 * paint. The combo box holds back style, font and palette changes until its popup first opens.
 */
#include "features/dashboard/views/dashboard_hero_parts.h"

#include "features/dashboard/views/dashboard_cards.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <climits>

namespace {
constexpr int kHeroIcon = 16;
constexpr int kHeroIconGap = 4;
} // namespace

// ---- PaintedText ---------------------------------------------------------------

PaintedText::PaintedText(const QString& text, const Look& look, QWidget* parent) : QWidget(parent), text_(text), look_(look)
{
    // On one line the height is fixed to the hint. Wrapped, the height follows the width, and the
    // policy's flag says the same as hasHeightForWidth().
    QSizePolicy policy(QSizePolicy::Preferred, look.wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(look.wrap);
    setSizePolicy(policy);
}

void PaintedText::setText(const QString& text)
{
    // The same text again costs neither a new layout nor a repaint.
    if (text == text_)
        return;
    text_ = text;
    // Has to come before updateGeometry(): sizeHint() and heightForWidth() would otherwise answer
    // with the sizes of the old text.
    forgetSizes();
    updateGeometry();
    update();
}

void PaintedText::forgetSizes()
{
    // Both values mean "not measured": heightForWidth() compares its width with the first,
    // sizeHint() tests the second with isValid().
    measuredWidth_ = -1;
    natural_ = QSize();
}

int PaintedText::flags() const
{
    // Used for measuring only; paintEvent() sets the same alignment and wrapping through a
    // QTextOption, so the two have to change together.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
    return int(align) | (look_.wrap ? int(Qt::TextWordWrap) : 0);
}

QSize PaintedText::sizeHint() const
{
    if (!natural_.isValid()) {
        const QFontMetrics m = fontMetrics();
        const QMargins pad = look_.padding;
        // A text 80 px wide in a 16 px high font, with padding 10, 4, 10, 4, gives 100 x 24. An
        // empty text still keeps the height of one line.
        natural_ = QSize(m.horizontalAdvance(text_) + pad.left() + pad.right(), m.height() + pad.top() + pad.bottom());
    }
    return natural_;
}

QSize PaintedText::minimumSizeHint() const
{
    if (!look_.wrap)
        return sizeHint();
    // Wrapped, it gives way down to a few letters.
    const QMargins pad = look_.padding;
    return {fontMetrics().averageCharWidth() * 6 + pad.left() + pad.right(), fontMetrics().height() + pad.top() + pad.bottom()};
}

int PaintedText::heightForWidth(int width) const
{
    if (!look_.wrap)
        return sizeHint().height();
    // Only the last width is remembered, which is enough when a layout repeats its question.
    if (width != measuredWidth_) {
        const QMargins pad = look_.padding;
        // Padding wider than the widget would leave a negative width to wrap in, so at least 1 px
        // stays.
        const int inner = std::max(1, width - pad.left() - pad.right());
        // The box is as good as endless downwards; half of INT_MAX leaves room for sums on its
        // edges without overflow.
        const QRect box = fontMetrics().boundingRect(QRect(0, 0, inner, INT_MAX / 2), flags(), text_);
        measuredWidth_ = width;
        // At least one line, also for an empty text. Three lines of 16 px with 4 px of padding
        // above and below give 56.
        measuredHeight_ = std::max(box.height(), fontMetrics().height()) + pad.top() + pad.bottom();
    }
    return measuredHeight_;
}

void PaintedText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        forgetSizes();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void PaintedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The default fill is transparent, and then the text is drawn straight on what lies behind.
    if (look_.fill.alpha() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(look_.fill);
        p.drawRoundedRect(QRectF(rect()), look_.radius, look_.radius);
    }
    p.setPen(look_.ink);
    // Written in the widget's direction, as a label is: a greeting in Arabic
    // with a Latin name still reads from the right.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter));
    option.setTextDirection(layoutDirection());
    option.setWrapMode(look_.wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    p.drawText(QRectF(rect().marginsRemoved(look_.padding)), text_, option);
}

// ---- HeroButton ----------------------------------------------------------------

HeroButton::HeroButton(Kind kind, const QString& icon, const QString& label, bool dark, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), label_(label)
{
    const QColor banner = dark ? QColor(0x1E40AF) : QColor(0x0369A1);
    // The icon is drawn in this ink once, here, so another ink or a change of `dark` takes a new
    // button.
    ink_ = kind == Kind::chip ? QColor(Qt::white) : banner;
    icon_ = dashboard_paint::glyph(icon, ink_, kHeroIcon);
    // A label's "&" is text, not a shortcut mark.
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves; paintEvent() picks its fill
    // by underMouse().
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont f = font();
    f.setWeight(kind == Kind::filter ? QFont::DemiBold : QFont::Bold);
    setFont(f);
}

QMargins HeroButton::padding() const { return kind_ == Kind::filter ? QMargins(14, 8, 14, 8) : QMargins(16, 8, 16, 8); }

QSize HeroButton::sizeHint() const
{
    if (!hint_.isValid()) {
        const QFontMetrics m = fontMetrics();
        const QMargins pad = padding();
        const int border = kind_ == Kind::chip ? 1 : 0;
        // Measured from label_, since text() holds each "&" doubled. For a chip with a 60 px label
        // and a 15 px high font: 16 + 16 + 4 + 60 + 16 + 2 = 114 wide, and 8 + 16 + 8 + 2 = 34
        // high.
        hint_ = QSize(pad.left() + kHeroIcon + kHeroIconGap + m.horizontalAdvance(label_) + pad.right() + 2 * border,
                      pad.top() + std::max(kHeroIcon, m.height()) + pad.bottom() + 2 * border);
    }
    return hint_;
}

void HeroButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        hint_ = QSize();
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

void HeroButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // isDown() also covers a press by keyboard, when the pointer may be elsewhere.
    const bool hover = underMouse() || isDown();
    const double radius = kind_ == Kind::filter ? 8 : 16;
    QRectF frame = QRectF(rect());
    QColor fill;
    switch (kind_) {
    case Kind::filter: fill = hover ? QColor(0xE5EEF8) : QColor(Qt::white); break;
    case Kind::primaryChip: fill = hover ? QColor(0xEEF4FB) : QColor(Qt::white); break;
    case Kind::chip: fill = QColor(255, 255, 255, hover ? 64 : 38); break;
    }
    if (kind_ == Kind::chip) {
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        // A 1 px pen is centred on its path: half a pixel inwards keeps the whole border inside
        // the widget and on full pixels.
        frame.adjust(0.5, 0.5, -0.5, -0.5);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(fill);
    p.drawRoundedRect(frame, radius, radius);

    // The icon and the label, centred together, in the order of reading.
    const QFontMetrics m = fontMetrics();
    const int content = kHeroIcon + kHeroIconGap + m.horizontalAdvance(label_);
    const int start = (width() - content) / 2;
    QRect iconBox(start, (height() - kHeroIcon) / 2, kHeroIcon, kHeroIcon);
    QRect textBox(start + kHeroIcon + kHeroIconGap, 0, content - kHeroIcon - kHeroIconGap, height());
    // Both boxes are laid out from left to right and mirrored here for right-to-left. In a button
    // 114 wide with 80 of content, the icon starts at 17, or at 81 when mirrored.
    iconBox = QStyle::visualRect(layoutDirection(), rect(), iconBox);
    textBox = QStyle::visualRect(layoutDirection(), rect(), textBox);
    p.drawPixmap(iconBox.topLeft(), icon_);
    p.setPen(ink_);
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    p.drawText(QRectF(textBox), label_, option);
}

// ---- LocationBox ---------------------------------------------------------------

void LocationBox::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    // Until the first opening these three types go past QComboBox to QWidget. Other types, and all
    // types after the opening, take the usual way below.
    if (!listBuilt_ && (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange)) {
        // The box itself is measured and painted again; its list waits.
        QWidget::changeEvent(event);
        updateGeometry();
        update();
        return;
    }
    QComboBox::changeEvent(event);
}

void LocationBox::showPopup()
{
    if (!listBuilt_) {
        // Set before the loop, so that a change reaching the box while the list is being built is
        // no longer held back.
        listBuilt_ = true;
        // What was held back, handed on once: the list takes the box's look.
        for (const QEvent::Type type : {QEvent::StyleChange, QEvent::FontChange, QEvent::PaletteChange}) {
            // The events carry only their type; the handler reads the current style, font and
            // palette from the box, so several held-back changes need just one of each.
            QEvent change(type);
            QComboBox::changeEvent(&change);
        }
    }
    QComboBox::showPopup();
}
