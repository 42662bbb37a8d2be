#include "core/widgets/cut_text_cache.h"

#include "core/widgets/bidi_text.h"

#include <QFontMetrics>
#include <QTextOption>
#include <QTransform>

const CutTextCache::Text& CutTextCache::text(const QString& text, int width, const QFont& font,
                                             const QFontMetrics& metrics)
{
    if (font != font_ || texts_.size() >= kMostTexts) {
        texts_.clear();
        font_ = font;
    }
    QString key = text;
    key += QChar(0x1F);
    key += QString::number(width);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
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
