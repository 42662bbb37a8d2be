/*
 * Detects Arabic script, picks or marks the text direction, and converts digits, working on single
 * UTF-16 units.
 */
#include "core/printing/pdf/pdf_text_utils.h"

#include "core/printing/pdf/pdf_font_service.h"

namespace pdf_text_utils {

bool containsArabic(const QString& text)
{
    for (QChar c : text) {
        // The tested ranges all lie below the surrogates, so half of a surrogate pair cannot
        // match.
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF)
            || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            return true;
    }
    return false;
}

Qt::LayoutDirection getTextDirection(const QString& text, const FontConfig& config)
{
    return containsArabic(text) ? Qt::RightToLeft : config.textDirection;
}

QString formatMixedText(const QString& text, bool documentIsRtl)
{
    // The closing U+202C ends the embedding, so text appended later keeps its own direction.
    if (containsArabic(text) && !documentIsRtl)
        return QChar(0x202B) + text + QChar(0x202C);
    return text;
}

QString toEnglishDigits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The offset in the block is the digit's value: U+0663 gives 3, hence '3'.
        if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u != 0x200E && u != 0x200F)
            out += c;
    }
    return out;
}

} // namespace pdf_text_utils
