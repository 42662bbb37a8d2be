#include "features/products/views/product_page_parts.h"

#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/widgets/widget_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace product_page {

QFrame* titledCard(QWidget* parent, const QString& title, QVBoxLayout*& body)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    body = new QVBoxLayout(frame);
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(8);
    auto* heading = new QLabel(title, frame);
    heading->setProperty("role", "strong");
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    body->addWidget(heading);
    return frame;
}

namespace {
// The style sheet's name of a tone, and the token of its text colour.
QString toneName(ChipTone tone)
{
    switch (tone) {
    case ChipTone::Accent: break;
    case ChipTone::Success: return QStringLiteral("success");
    case ChipTone::Warning: return QStringLiteral("warning");
    case ChipTone::Danger: return QStringLiteral("danger");
    }
    return QStringLiteral("accent");
}
} // namespace

QLabel* chip(const QString& text, ChipTone tone, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The application's style sheet colours it from the theme's tokens.
    label->setProperty("chip", toneName(tone));
    // As tall as its text: in a taller row it sits centred instead of stretching into a box.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

namespace {
bool drawnDark(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }
} // namespace

QColor readableText(const QColor& colour, const QWidget* w)
{
    if (!drawnDark(w))
        return colour;
    // Lighter in steps of the same hue until it reads on the card.
    const QColor card = AppTheme::colors(true).card;
    QColor out = colour;
    for (float lightness = float(out.lightnessF()); contrastRatio(out, card) < 4.5 && lightness < 1.0f;) {
        lightness = std::min(1.0f, lightness + 0.05f);
        out = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), lightness);
    }
    return out;
}

QColor toneColour(ChipTone tone, const QWidget* w)
{
    const bool dark = drawnDark(w);
    const QString token = tone == ChipTone::Accent ? QStringLiteral("accentText") : toneName(tone);
    return QColor(AppTheme::tokens(dark).value(token));
}

QHBoxLayout* pageHeader(QWidget* page, char16_t glyph, QLabel*& title, QLabel*& subtitle, QPushButton*& back)
{
    auto* row = new QHBoxLayout;
    back = new QPushButton(WidgetIcons::glyph(page->layoutDirection() == Qt::RightToLeft ? glyphs::kChevronRight
                                                                                        : glyphs::kChevronLeft),
                           QString(), page);
    back->setFlat(true);
    back->setAutoDefault(false);
    row->addWidget(back);
    auto* icon = new QLabel(page);
    icon->setPixmap(WidgetIcons::glyph(glyph, page->palette().color(QPalette::Highlight)).pixmap(28, 28));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    title = new QLabel(page);
    title->setProperty("role", "title");
    subtitle = new QLabel(page);
    subtitle->setProperty("role", "caption");
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return row;
}

QWidget* messageView(QWidget* parent, char16_t glyph, const QColor& colour, const QString& title, const QString& text)
{
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->addStretch();
    auto* icon = new QLabel(view);
    icon->setPixmap(WidgetIcons::glyph(glyph, colour).pixmap(48, 48));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title, view);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* message = new QLabel(text, view);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    column->addStretch();
    return view;
}

} // namespace product_page
