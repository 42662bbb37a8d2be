#include "core/widgets/dialog_title.h"

#include "core/widgets/font_scale.h"

#include <QLabel>

QLabel* dialogTitleLabel(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(parent);
    // A title may name a record of the server's: shown as typed, never read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setText(text);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(scaledFont(font, 1.3));
    return title;
}
