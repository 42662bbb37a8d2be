#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The sign-in card as a start of the program first showed it, kept for the
// next start: the program file puts it on the screen in its first frame,
// with a plain line edit laid over the user field to take the first keys,
// while the module that draws the real card loads underneath; the real card
// then takes over the typed text and replaces the picture. Taken with the
// fields empty, the field's look (font face, colours, placeholder) kept with
// it so that the line edit draws what the real field would.
//
// A picture is for one build of the program on one screen, placed one way
// (firstFrameKey()): load() refuses one taken for another, or a file that
// cannot be read whole.
struct FirstFramePicture {
    // What it was taken with (firstFrameKey()).
    QString key;
    QString title;
    // The window's content, device pixels (Format_RGB32, pixelRatio).
    QImage image;
    // Where the user field puts its text, and where its cursor stands while
    // it is empty, in the window's coordinates.
    QRect field;
    QRect cursor;
    // The font file the field draws with, and the font (QFont::toString()).
    QByteArray face;
    QString font;
    QColor text;
    QColor base;
    QColor placeholderColour;
    QString placeholder;
    bool rightToLeft = false;

    // This user's cache of it.
    static QString defaultFile();
    // Written whole or not at all, for this user only. With `takenAt` (a
    // generation()), not at all when a forget() came since: a picture
    // written on a thread never outlives the reason to drop it.
    bool save(const QString& file = defaultFile(), std::optional<quint64> takenAt = std::nullopt) const;
    // Counts the forget() calls of the process.
    static quint64 generation();
    static std::optional<FirstFramePicture> load(const QString& file, const QString& key);
    // The next start shows no picture (the look changed, a session is kept).
    static void forget(const QString& file = defaultFile());
};

// Names one build of the module (its path, size and time) on a screen of that
// available size and pixel ratio, with or without a window manager: what the
// window's first frame follows from. Empty when the module is missing.
QString firstFrameKey(const QString& moduleFile, QSize screen, double pixelRatio, bool windowManager);
