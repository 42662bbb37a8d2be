/*
 * Builds the bar hidden and with empty labels, and hands back pointers through which the caller
 * sets the texts and shows it. The labels are children of the bar, and the bar belongs to the
 * given parent, so the pointers are valid only while those widgets live.
 */
#include "core/list_table/offline_copy_bar.h"

#include "core/widgets/widget_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OfflineCopyBar makeOfflineCopyBar(QWidget* parent)
{
    OfflineCopyBar out;
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("listOfflineBar"));
    // The selector names the bar itself, so its border and background are not repeated on the
    // labels inside.
    bar->setStyleSheet(QStringLiteral("#listOfflineBar { background: rgba(255, 185, 0, 0.18); border: 1px solid "
                                      "rgba(255, 185, 0, 0.55); border-radius: 4px; }"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* barIcon = new QLabel(bar);
    barIcon->setPixmap(WidgetIcons::glyph(glyphs::kWarning, QColor(0x9D, 0x5D, 0x00)).pixmap(18, 18));
    barRow->addWidget(barIcon);
    out.title = new QLabel(bar);
    QFont bold = out.title->font();
    bold.setBold(true);
    out.title->setFont(bold);
    out.title->setWordWrap(true);
    // The title above its detail, both across the bar: two wrapping labels
    // side by side squeeze the first into a narrow column.
    auto* barTexts = new QVBoxLayout;
    barTexts->setSpacing(2);
    barTexts->addWidget(out.title);
    out.detail = new QLabel(bar);
    out.detail->setWordWrap(true);
    barTexts->addWidget(out.detail);
    // The stretch gives the texts all the width the icon leaves.
    barRow->addLayout(barTexts, 1);
    bar->hide();
    out.bar = bar;
    return out;
}
