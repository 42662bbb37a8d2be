#include "core/widgets/text_lines.h"

#include <QPlainTextEdit>
#include <QTextDocument>

void setTextLines(QPlainTextEdit* box, int lines)
{
    if (!box)
        return;
    // A sheet's heights are of the text area, inside the padding and border.
    const int text = box->fontMetrics().lineSpacing() * lines + 2 * int(box->document()->documentMargin());
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { min-height: %1px; max-height: %1px; }").arg(text));
}
