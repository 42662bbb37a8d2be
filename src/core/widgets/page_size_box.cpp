/*
 * Fills a combo box with page sizes, keeping the number as item data so that lookups do not depend
 * on the translated text.
 */
#include "core/widgets/page_size_box.h"

#include "generated/phrases.h"
#include "core/widgets/table_prefs.h"

#include <QEvent>

PageSizeBox::PageSizeBox(int value, QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("PageSizeBox"));
    for (int size : TablePrefs::kPageSizes)
        addItem(size < 0 ? l10n::tr(this, QStringLiteral("All")) : QString::number(size), size);
    setValue(value);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes from the user's choice and not from setCurrentIndex, so setValue never emits
    // changed.
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT changed(itemData(index).toInt()); });
}

int PageSizeBox::value() const { return currentData().toInt(); }

void PageSizeBox::setValue(int value)
{
    // An unknown size, such as 30, selects the default instead of leaving the box blank.
    int index = findData(value);
    if (index < 0)
        index = findData(TablePrefs::kDefaultPageSize);
    setCurrentIndex(index);
}

void PageSizeBox::retranslate()
{
    const int all = findData(-1);
    // Replacing the text in place keeps the selection and the item's data.
    if (all >= 0)
        setItemText(all, l10n::tr(this, QStringLiteral("All")));
}

void PageSizeBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
}

#include "moc_page_size_box.cpp"
