#pragma once

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ProviderContainer;
class QWidget;

// What printing a sale document uses of the running program; built from the
// provider container, replaced piecewise by tests.
struct SaleDocumentPrinting {
    std::function<bool()> isConnected;
    std::function<QCoro::Task<QJsonObject>(qint64 saleId, bool deliveryNote, std::optional<qint64> layoutId,
                                           bool packageSlip)>
        getPrintHtml;
    std::function<QCoro::Task<QJsonObject>(qint64 saleId, QString documentType)> logPrint;
    std::function<QString()> baseUrl;
    std::function<std::optional<qint64>()> selectedLocationId;
    // The stored offline receipt of a sale; none when there is no copy.
    std::function<QCoro::Task<std::optional<QString>>(QString invoiceNo, qint64 locationId)> storedReceipt;
    // The receipt PDF drawn here, in the chosen print format.
    std::function<QCoro::Task<QByteArray>(qint64 saleId)> localPdf;
    // The same on the 80 mm roll, whatever format is chosen.
    std::function<QCoro::Task<QByteArray>(qint64 saleId)> localRollPdf;
    // Whether the interface language is Portuguese.
    std::function<bool(QWidget*)> portuguese;

    // The dialogs (real ones unless a test replaces them).
    std::function<void(QWidget*)> showProgress;
    std::function<void()> hideProgress;
    std::function<void(QWidget*, const QString& text)> showLocked;
    std::function<bool(QWidget*, const QString& question)> confirmReprint;
    // `afterPrint` is awaited by the print that ran it.
    std::function<void(QWidget*, const QString& title, const QString& html, const QString& baseUrl,
                       std::function<QCoro::Task<void>()> afterPrint)>
        showHtml;
    std::function<void(QWidget*, const QByteArray& pdf, const QString& fileName, const QString& closeText)> showPdf;
    std::function<void(QWidget*, const QString& error)> showError;
};

// What printing needs of the sales themselves: the server's print page and
// print log of a sale, and its receipt PDF drawn here (in the chosen print
// format, or on the 80 mm roll). Printing serves the sales screens and knows
// none of them: the sales' features register these (FeatureRegistry::addHooks).
struct SaleDocumentSources {
    std::function<QCoro::Task<QJsonObject>(qint64 saleId, bool deliveryNote, std::optional<qint64> layoutId,
                                           bool packageSlip)>
        getPrintHtml;
    std::function<QCoro::Task<QJsonObject>(qint64 saleId, QString documentType)> logPrint;
    std::function<QCoro::Task<QByteArray>(qint64 saleId)> localPdf;
    std::function<QCoro::Task<QByteArray>(qint64 saleId)> localRollPdf;
    // The location chosen in the program (the stored receipt is looked up
    // there when the sale names none); none until one is chosen.
    std::function<std::optional<qint64>()> selectedLocationId;

    // The members no feature has set.
    QStringList missing() const;
    bool installed() const { return missing().isEmpty(); }
};
extern const Provider<SaleDocumentSources> saleDocumentSourcesProvider;

// The running program's printing; a source the start-up did not fill in
// fails its call with a message.
SaleDocumentPrinting saleDocumentPrintingFor(ProviderContainer& container);

// Prints an invoice (or a delivery note or a package slip) from the server's
// print page, with the reprint guard of its print history; a plain invoice
// falls back to the stored copy or the local PDF when the server cannot be
// reached.
QCoro::Task<void> printSaleDocument(QWidget* context, SaleDocumentPrinting printing, qint64 saleId, QString invoiceNo,
                                    std::optional<qint64> invoiceLayoutId, bool packageSlip, bool deliveryNote = false,
                                    std::optional<qint64> locationId = std::nullopt);

QCoro::Task<void> showOfflineReceipt(QWidget* context, SaleDocumentPrinting printing, QString invoiceNo,
                                     std::optional<qint64> locationId, qint64 saleId);
