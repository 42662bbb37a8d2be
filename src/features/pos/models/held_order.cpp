#include "features/pos/models/held_order.h"

#include "core/json/json_readers.h"

HeldOrder HeldOrder::fromJson(const QJsonObject& json)
{
    HeldOrder o;
    const QJsonValue id = json.value(QStringLiteral("id"));
    o.id = id.isString() ? id.toString() : (id.isDouble() ? QString::number(qint64(id.toDouble())) : jsonValueText(id));
    o.label = json.value(QStringLiteral("label")).toString();
    o.heldAt = QDateTime::fromString(json.value(QStringLiteral("held_at")).toString(), Qt::ISODateWithMs);
    if (!o.heldAt.isValid())
        o.heldAt = QDateTime::currentDateTime();
    o.customer = json.value(QStringLiteral("customer")).toString();
    o.items = int(json.value(QStringLiteral("items")).toDouble(0));
    o.total = json.value(QStringLiteral("total")).toDouble(0);
    const QJsonValue cart = json.value(QStringLiteral("cart"));
    if (!cart.isObject())
        throw JsonReadError(QStringLiteral("cart"), QStringLiteral("expected a map"));
    o.cart = cart.toObject();
    return o;
}

QJsonObject HeldOrder::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("label"), label},
            {QStringLiteral("held_at"), heldAt.toString(Qt::ISODateWithMs)},
            {QStringLiteral("customer"), customer},
            {QStringLiteral("items"), items},
            {QStringLiteral("total"), total},
            {QStringLiteral("cart"), cart}};
}

HeldOrderTexts HeldOrderTexts::forLanguage(const QString& languageCode)
{
    if (languageCode == QLatin1String("pt"))
        return {QStringLiteral("O carrinho está vazio: não há nada para reter."),
                QStringLiteral("Uma venda em edição não pode ser retida. Guarde-a ou cancele a edição."),
                QStringLiteral("Reter pedido"),
                QStringLiteral("O pedido fica guardado e o carrinho fica livre para o próximo cliente."),
                QStringLiteral("Nome (opcional)"),
                QStringLiteral("Ex.: Sr. João – balança"),
                QStringLiteral("Cancelar"),
                QStringLiteral("Reter (Enter)"),
                QStringLiteral("Pedido retido. Pode atender o próximo cliente."),
                QStringLiteral("Termine ou cancele a edição da venda antes de retomar um pedido.")};
    return {QStringLiteral("The cart is empty: nothing to hold."),
            QStringLiteral("A sale being edited cannot be held. Save it or cancel the edit."),
            QStringLiteral("Hold order"),
            QStringLiteral("The order is put aside and the cart is cleared for the next customer."),
            QStringLiteral("Name (optional)"),
            QStringLiteral("e.g. Mr. John – scale"),
            QStringLiteral("Cancel"),
            QStringLiteral("Hold (Enter)"),
            QStringLiteral("Order held. You can serve the next customer."),
            QStringLiteral("Finish or cancel the sale being edited before resuming an order.")};
}
