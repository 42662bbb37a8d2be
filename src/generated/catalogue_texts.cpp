#include "generated/catalogue_texts.h"

#include "core/l10n/retranslate.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

namespace {
// Each kept text follows the language through a filter of its own, so a
// widget may keep its text and its tool tip apart.
template <class W, class Set>
void keepCatalogueText(W* widget, l10n::Message message, Set set)
{
    const auto apply = [widget, message, set] { set(widget, (S::of(widget).*message)()); };
    apply();
    l10n::onLanguageChange(widget, apply);
}
} // namespace

void l10n::keepText(QLabel* label, Message message)
{
    keepCatalogueText(label, message, [](QLabel* w, const QString& t) { w->setText(t); });
}

void l10n::keepText(QAbstractButton* button, Message message)
{
    keepCatalogueText(button, message, [](QAbstractButton* w, const QString& t) { w->setText(t); });
}

void l10n::keepToolTip(QWidget* widget, Message message)
{
    keepCatalogueText(widget, message, [](QWidget* w, const QString& t) { w->setToolTip(t); });
}

void l10n::keepPlaceholder(QLineEdit* edit, Message message)
{
    keepCatalogueText(edit, message, [](QLineEdit* w, const QString& t) { w->setPlaceholderText(t); });
}
