#pragma once

#include <QFont>
#include <QString>

// The bundled fonts: "Cairo" for all text (with Noto as fallback for scripts
// it lacks, Devanagari and Chinese) and an outline icon font for glyphs.
class AppFonts
{
public:
    enum class TextStyle { Display, TitleLarge, Title, Subtitle, BodyLarge, BodyStrong, Body, Caption };

    // Registers the bundled fonts once and makes Cairo the application font.
    static void load();
    static QString textFamily() { return QStringLiteral("Cairo"); }
    static QString iconFamily();
    // The bundled file of the text family's face nearest to `weight`.
    static QString textFaceFile(int weight);

    static QFont font(TextStyle style);
    // A font of the icon family at the given pixel size (glyphs are drawn by ligature name).
    static QFont iconFont(int pixelSize);
};
