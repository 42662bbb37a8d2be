/*
 * Draws each icon as text: GlyphIconEngine paints one character of the icon font into the
 * rectangle or pixmap Qt asks for. Both glyph() overloads wrap such an engine in a QIcon, so
 * colour and font are looked up at each paint, not when the icon is made.
 */
#include "core/widgets/widget_icons.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(char16_t code, QPalette::ColorRole role, std::optional<QColor> color)
        : code_(code), role_(role), color_(color)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette pal = QApplication::palette();
        // A fixed colour wins over the role, but the disabled mode below replaces both.
        QColor c = color_ ? *color_ : pal.color(role_);
        if (mode == QIcon::Disabled)
            c = pal.color(QPalette::Disabled, QPalette::WindowText);
        QFont font(WidgetIcons::fontFamily());
        // The shorter side sets the size: 24 by 16 gives 16 pixels. An empty rectangle gives 1, as
        // Qt rejects pixel sizes of zero or less.
        font.setPixelSize(qMax(1, qMin(rect.width(), rect.height())));
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(font);
        painter->setPen(c);
        painter->drawText(rect, Qt::AlignCenter, QString(QChar(code_)));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(code_, role_, color_); }

private:
    char16_t code_;
    QPalette::ColorRole role_;
    std::optional<QColor> color_;
};
} // namespace

QString WidgetIcons::fontFamily() { return QStringLiteral("Material Icons"); }

QIcon WidgetIcons::glyph(char16_t code, QPalette::ColorRole role)
{
    return QIcon(new GlyphIconEngine(code, role, std::nullopt));
}

QIcon WidgetIcons::glyph(char16_t code, const QColor& color)
{
    // The role is only a filler here: paint() does not use it once a colour is set.
    return QIcon(new GlyphIconEngine(code, QPalette::WindowText, color));
}
