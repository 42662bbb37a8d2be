/*
 * Builds a combo box that works as a menu, handing over the picked value and returning to its
 * placeholder.
 */
#include "core/online_resource/online_row_choice.h"

#include <QComboBox>

namespace online_list {

QComboBox* rowChoiceBox(QWidget* parent, const QString& placeholder, const OnlineChoiceItems& items,
                        std::function<void(const QJsonValue&)> chosen)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("rowChoice"));
    box->setPlaceholderText(placeholder);
    for (const auto& [value, text] : items)
        box->addItem(text, value.toVariant());
    box->setCurrentIndex(-1);
    QObject::connect(box, &QComboBox::activated, box, [box, chosen](int index) {
        // The value is read before the reset loses the selection. `activated` answers to the user
        // alone, so the reset does not call this again.
        const QJsonValue value = QJsonValue::fromVariant(box->itemData(index));
        box->setCurrentIndex(-1);
        chosen(value);
    });
    return box;
}

} // namespace online_list
