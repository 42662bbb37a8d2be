/*
 * Hands a cell's optional text to the eliding label and turns each elision report into a tooltip,
 * set or cleared.
 */
#include "core/widgets/cell_text.h"

CellText::CellText(const std::optional<QString>& text, QWidget* parent, Qt::Alignment textAlign)
    : ElidedLabel(shownText(text), parent)
{
    setObjectName(QStringLiteral("CellText"));
    setMaxLines(1);
    setAlignment(textAlign);
    // An ignored width lets a narrow column shrink the cell below its text's length.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString CellText::shownText(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    return *text;
}

void CellText::setCellText(const std::optional<QString>& text) { setText(shownText(text)); }

void CellText::onElisionKnown(bool elided) { setToolTip(elided ? text() : QString()); }
