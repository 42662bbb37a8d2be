#include "core/theme/app_fonts.h"

#include "core/logging/logger.h"

#include <cstdlib>

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>

static void initThemeResources() { Q_INIT_RESOURCE(theme); }

namespace {
QString& iconFamilyName()
{
    static QString name;
    return name;
}
} // namespace

void AppFonts::load()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    initThemeResources();
    // One face a weight, holding the Latin, extended Latin and Arabic
    // letters together: with a file a script, the toolkit took one of them as
    // the weight's face and the others' letters came from whichever font the
    // fallback found, Cairo or another, by the order things were first drawn.
    // Plain TrueType: nothing to unpack at each start.
    QDirIterator fonts(QStringLiteral(":/fonts/cairo"), {QStringLiteral("*.ttf")});
    int cairoFaces = 0;
    while (fonts.hasNext()) {
        if (QFontDatabase::addApplicationFont(fonts.next()) >= 0)
            ++cairoFaces;
    }
    const int icons = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/material/MaterialIcons-Regular.ttf"));
    if (icons >= 0)
        iconFamilyName() = QFontDatabase::applicationFontFamilies(icons).value(0);
    if (cairoFaces == 0 || icons < 0)
        qWarning("Bundled fonts could not all be loaded (Cairo faces: %d, icons: %d)", cairoFaces, icons);

    // Scripts that Cairo lacks fall back to the Noto families.
    QFont::insertSubstitutions(textFamily(), {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari"),
                                              QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans Arabic")});
    QFont base(textFamily());
    base.setPixelSize(14);
    QApplication::setFont(base);
}

QString AppFonts::iconFamily() { return iconFamilyName().isEmpty() ? QStringLiteral("Material Icons") : iconFamilyName(); }

QString AppFonts::textFaceFile(int weight)
{
    static constexpr int kWeights[] = {200, 400, 500, 600, 700};
    int nearest = kWeights[0];
    for (int w : kWeights) {
        if (std::abs(w - weight) < std::abs(nearest - weight))
            nearest = w;
    }
    return QStringLiteral(":/fonts/cairo/cairo-%1-normal.ttf").arg(nearest);
}

QFont AppFonts::font(TextStyle style)
{
    struct Metrics {
        int size;
        int weight;
    };
    Metrics m{14, 400};
    switch (style) {
    case TextStyle::Display: m = {68, 100}; break;
    case TextStyle::TitleLarge: m = {40, 700}; break;
    case TextStyle::Title: m = {28, 600}; break;
    case TextStyle::Subtitle: m = {20, 500}; break;
    case TextStyle::BodyLarge: m = {16, 400}; break;
    case TextStyle::BodyStrong: m = {14, 600}; break;
    case TextStyle::Body: m = {14, 400}; break;
    case TextStyle::Caption: m = {12, 400}; break;
    }
    QFont f(textFamily());
    f.setPixelSize(m.size);
    f.setWeight(static_cast<QFont::Weight>(m.weight));
    return f;
}

QFont AppFonts::iconFont(int pixelSize)
{
    QFont f(iconFamily());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}
