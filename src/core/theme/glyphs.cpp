#include "core/theme/glyphs.h"

#include "core/theme/app_fonts.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {
const QHash<char16_t, QString>& table()
{
    static const QHash<char16_t, QString> t{
        // Theme button
        {u'\uE713', QStringLiteral("settings_brightness")},
        {u'\uE9BD', QStringLiteral("light_mode")},
        {u'\uE9C2', QStringLiteral("dark_mode")},
    };
    return t;
}
} // namespace

QString glyphs::nameFor(char16_t code) { return table().value(code, QStringLiteral("help")); }

bool glyphs::isKnown(char16_t code) { return table().contains(code); }

QIcon glyphs::iconByName(const QString& name, const QColor& color, int size)
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(color);
        painter.setFont(AppFonts::iconFont(size));
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon glyphs::icon(char16_t code, const QColor& color, int size) { return iconByName(nameFor(code), color, size); }
