#include "features/home/views/app_bar_style.h"

#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/theme/theme_provider.h"

#include <QLabel>

namespace app_bar {

QLabel* glyphLabel(char16_t glyph, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(glyphs::icon(glyph, color, size).pixmap(size, size));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

QLabel* textLabel(const QString& text, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

bool themeIsDark(ProviderContainer& container) { return container.read(themeProvider).isDark(); }

} // namespace app_bar
