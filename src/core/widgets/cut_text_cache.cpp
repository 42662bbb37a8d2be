#include "core/widgets/cut_text_cache.h"

#include "core/widgets/bidi_text.h"

#include <QFontMetrics>
#include <QTextOption>
#include <QTransform>

namespace {
// elidedText hands some texts back wider than asked (Arabic digits between
// direction marks, as the language writes money): shortened from the end
// until it fits with its ellipsis, so that the cell shows it is cut instead
// of the painter clipping its beginning away.
QString cutByHand(const QString& text, int width, const QFontMetrics& metrics)
{
    const QString ellipsis(QChar(0x2026));
    QString kept = text;
    while (!kept.isEmpty()) {
        kept.chop(kept.size() > 1 && kept.back().isLowSurrogate() ? 2 : 1);
        const QString cut = kept + ellipsis;
        if (metrics.horizontalAdvance(cut) <= width)
            return cut;
    }
    return metrics.horizontalAdvance(ellipsis) <= width ? ellipsis : QString();
}
} // namespace

QString CutTextCache::cut(const QString& text, int width, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    // elidedText may hand back the text whole (it measures otherwise) or wider.
    if (cut == text || metrics.horizontalAdvance(cut) > width)
        return cutByHand(text, width, metrics);
    return cut;
}

QString CutTextCache::shownPart(const QString& text)
{
    if (text.size() <= kMostShownChars)
        return text;
    qsizetype n = kMostShownChars;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

const CutTextCache::Text& CutTextCache::text(const QString& text, int width, const QFont& font,
                                             const QFontMetrics& metrics)
{
    if (font != font_ || texts_.size() >= kMostTexts) {
        texts_.clear();
        font_ = font;
    }
    const QString part = shownPart(text);
    const bool longer = part.size() < text.size();
    // The key holds the part shown only, so a huge text is not copied for it.
    QString key = part;
    key += QChar(longer ? u'\x1E' : u'\x1F');
    key += QString::number(width);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        QString cut = CutTextCache::cut(part, width, metrics);
        // A part that fits whole still ends with the ellipsis: there is more.
        if (longer && cut == part) {
            cut += QChar(0x2026);
            if (metrics.horizontalAdvance(cut) > width)
                cut = cutByHand(part, width, metrics);
        }
        Text made;
        made.text.setText(cut);
        made.text.setTextFormat(Qt::PlainText);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(bidi::ownDirection(cut));
        made.text.setTextOption(option);
        made.text.prepare(QTransform(), font);
        made.advance = metrics.horizontalAdvance(cut);
        it = texts_.insert(key, made);
    }
    return *it;
}
