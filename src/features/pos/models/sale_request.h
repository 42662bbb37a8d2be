#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A sale as the till sends it: the body the server takes and the queue keeps,
// and what this computer stores and decides of it, read once from that body
// into typed values. Ids are the server's, or minus the local id of a row made
// here. Numbers may come as numbers or as their text; a value that cannot be
// read is absent. Change the body only through the setters below, which keep
// the two in step.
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
    // "commission_agent": minus the local id of an agent made here and not
    // sent yet, whose replay the sale has to wait for.
    std::optional<qint64> commissionAgent;
    // The body names "sale_note", null included: an update sets the note
    // (to none when null); without it the note stays as it is.
    bool namesSaleNote = false;
    QList<Line> lines;
    QList<Payment> payments;
    // The body itself, sent as it is.
    QJsonObject payload;

    static SaleRequest fromPayload(const QJsonObject& payload);

    // The client reference, in the body as "terminal_invoice_no" too.
    void setReference(const QString& reference);
    // A new sale takes its number from the server or from this computer, not
    // from the body.
    void dropInvoiceNumber();

    // A final sale lowers the stock; drafts and quotations reserve nothing.
    bool lowersStock() const { return status == QLatin1String("final") && !isQuotation; }
    double paid() const;
    // From the total and the payments, with a tolerance of 0.001.
    QString paymentStatus() const;
};
