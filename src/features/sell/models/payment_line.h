/*
 * Describes one payment as a single field list that drives everything else: the members here, and
 * the reading, writing, comparing, hashing and printing generated in the source file. Reading
 * starts from a default record and fills it field by field in list order, and throws at the first
 * value that breaks its rule. The amount passes through untouched in both directions and becomes a
 * number only when a caller asks for it. Changed records are made by copying, so the one copied
 * from keeps its values.
 */
#pragma once

#include "features/sell/models/model_fields.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// The payment line shared by sales, purchases, contact payments, expenses and
// payroll. `amount` is kept exactly as it came (a number or a decimal text);
// `paidOn`, `createdAt` and `updatedAt` are texts the record never parses.
// Every key is written, empty ones as null.
#define PAYMENT_LINE_FIELDS(X)                                                                                         \
    X(OPT, qint64, id)                                                                                                 \
    X(OPT, qint64, transactionId)                                                                                      \
    X(OPT, qint64, businessId)                                                                                         \
    X(RAW, bool, isReturn)                                                                                             \
    X(RAW, QJsonValue, amount)                                                                                         \
    X(REQ, QString, method)                                                                                            \
    X(OPT, QString, transactionNo)                                                                                     \
    X(OPT, QString, cardTransactionNumber)                                                                             \
    X(OPT, QString, cardNumber)                                                                                        \
    X(OPT, QString, cardType)                                                                                          \
    X(OPT, QString, cardHolderName)                                                                                    \
    X(OPT, QString, cardMonth)                                                                                         \
    X(OPT, QString, cardYear)                                                                                          \
    X(OPT, QString, cardSecurity)                                                                                      \
    X(OPT, QString, chequeNumber)                                                                                      \
    X(OPT, QString, bankAccountNumber)                                                                                 \
    X(REQ, QString, paidOn)                                                                                            \
    X(OPT, qint64, createdBy)                                                                                          \
    X(OPT, qint64, paymentFor)                                                                                         \
    X(OPT, qint64, parentId)                                                                                           \
    X(OPT, QString, note)                                                                                              \
    X(OPT, QString, document)                                                                                          \
    X(OPT, QString, paymentRefNo)                                                                                      \
    X(OPT, qint64, accountId)                                                                                          \
    X(OPT, QString, createdAt)                                                                                         \
    X(OPT, QString, updatedAt)                                                                                         \
    X(OPT, qint64, isAdvance)

// A field added to the list joins the JSON, equality, hash and text together, so these can't drift
// apart. Reading fails without method and paidOn, while a missing isReturn becomes false and a
// missing amount becomes null.
struct PaymentLine {
    PAYMENT_LINE_FIELDS(SELL_MODEL_MEMBER)

    PaymentLine() : amount(QJsonValue::Null) {}
    // Members are initialised in the order of the field list, so the initialisers follow it:
    // amount, method, paidOn. Inside them the bare names mean the parameters, which are moved
    // from.
    PaymentLine(QString method, QString paidOn) : amount(QJsonValue::Null), method(std::move(method)), paidOn(std::move(paidOn)) {}

    // Equality compares the amount as JSON, not as money: the number 10 and the text "10.00" make
    // two lines unequal, though amountValue gives 10 for both.
    SELL_MODEL_DECLARE(PaymentLine)

    // A copy with the changes `change` makes: clearing an optional field is
    // assigning std::nullopt; method, paidOn and isReturn always keep a value.
    template <class F>
        requires std::invocable<F&, PaymentLine&>
    PaymentLine copyWith(F&& change) const
    {
        PaymentLine copy = *this;
        // The result of the call is ignored, so the callable has to alter the copy it is handed by
        // reference.
        std::invoke(change, copy);
        return copy;
    }

    // The amount as a number: its text read as a decimal, 0 when unreadable.
    double amountValue() const;
};

// Mixes in the fields in list order, the same ones equality compares.
size_t qHash(const PaymentLine& line, size_t seed = 0);
