#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A sale as the till sends it (the payload the server takes and the queue
// keeps), read once into typed values for what this computer stores of it.
// Ids are the server's, or minus the local id of a row made here. Numbers
// may come as numbers or as their text; a value that cannot be read is absent.
struct SaleRequest {
    struct Line {
        std::optional<qint64> productId;
        qint64 variationId = 0;
        double quantity = 0;
        std::optional<double> unitPrice;
        std::optional<double> unitPriceBeforeDiscount;
        std::optional<double> unitPriceIncTax;
        std::optional<double> lineDiscountAmount;
        std::optional<QString> lineDiscountType;
        std::optional<double> itemTax;
        std::optional<qint64> taxId;
        std::optional<QString> sellLineNote;
        std::optional<qint64> subUnitId;
    };
    struct Payment {
        double amount = 0;
        // "unknown" when the payload names none.
        QString method;
        std::optional<QDateTime> paidOn;
    };

    std::optional<qint64> contactId;
    qint64 locationId = 0;
    QString status = QStringLiteral("final");
    bool isQuotation = false;
    // The client reference ("terminal_invoice_no"); empty when there is none.
    QString reference;
    std::optional<QDateTime> transactionDate;
    std::optional<double> totalBeforeTax;
    std::optional<double> discountAmount;
    std::optional<QString> discountType;
    std::optional<double> taxAmount;
    std::optional<qint64> taxId;
    std::optional<double> shippingCharges;
    std::optional<double> packingCharge;
    double finalTotal = 0;
    std::optional<QString> saleNote;
    std::optional<QString> staffNote;
    std::optional<QString> shippingDetails;
    std::optional<QString> shippingAddress;
    std::optional<QString> shippingStatus;
    std::optional<QString> deliveredTo;
    std::optional<qint64> createdBy;
    QList<Line> lines;
    QList<Payment> payments;

    static SaleRequest fromPayload(const QJsonObject& payload);

    // A final sale lowers the stock; drafts and quotations reserve nothing.
    bool lowersStock() const { return status == QLatin1String("final") && !isQuotation; }
    double paid() const;
    // From the total and the payments, with a tolerance of 0.001.
    QString paymentStatus() const;
};
