#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QFontMetrics;

// One-line texts cut to a width (with an ellipsis) and laid out once, for
// widgets that draw many short texts again and again: a table's cells, whose
// rows come back keystroke after keystroke as a search narrows and widens.
// Each text is laid out in its own direction (an e-mail address reads left to
// right in an Arabic table). A change of font starts the cache afresh.
class CutTextCache
{
public:
    struct Text {
        QStaticText text; // drawn with QPainter::drawStaticText at its top left
        int advance = 0;  // its width in pixels
    };
    const Text& text(const QString& text, int width, const QFont& font, const QFontMetrics& metrics);
    void clear() { texts_.clear(); }

    // No cell is this many characters wide: a longer text (a note pasted
    // whole, megabytes of it) is cut to this before it is measured or laid
    // out, since laying out its whole length costs dozens of times its size.
    static constexpr qsizetype kMostShownChars = 1000;
    // The start of `text` that a cell (or its tooltip) can show, whole
    // characters only; `text` itself when it is no longer.
    static QString shownPart(const QString& text);
    // `text` as a one-line cell `width` pixels wide shows it: whole when its
    // advance fits (the measure the columns are sized by; elidedText alone
    // cuts some texts that fit to the pixel), else cut with an ellipsis to
    // an advance that fits.
    static QString cut(const QString& text, int width, const QFontMetrics& metrics);

private:
    static constexpr int kMostTexts = 4096;
    QHash<QString, Text> texts_;
    QFont font_;
};
