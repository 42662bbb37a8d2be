#pragma once

#include "core/printing/web_views/sale_document_printing.h"

#include <QDialog>
#include <QUrl>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class WebDocumentView;
class ReceiptPreviewScreenDesktop;

// One sale's invoice: the server's invoice page while connected, else (or
// when the page cannot load) the stored offline receipt, else the receipt
// PDF drawn here. The web view follows no link away from the configured
// server, and the stored receipt runs no script.
class InvoiceWebViewDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    InvoiceWebViewDialogDesktop(SaleDocumentPrinting printing, QString invoiceUrl, QString title, qint64 saleId,
                                QWidget* parent = nullptr);
    ~InvoiceWebViewDialogDesktop() override;

    // The invoice number of a title "Invoice INV/1" or "Fatura INV/1".
    static QString invoiceNumberOf(const QString& title);
    // Whether `url` is on the configured server (scheme, host and port).
    static bool isOnServer(const QUrl& url, const QUrl& server);

    bool isLoading() const { return loading_; }
    bool showsPdf() const { return !pdf_.isEmpty(); }
    bool offlineShown() const { return offlineShown_; }
    QString errorText() const;
    QPushButton* printButton() const { return print_; }
    // None when the web view module is missing.
    WebDocumentView* view() const { return view_; }
    ReceiptPreviewScreenDesktop* preview() const { return preview_; }
    // Reported by the web view; public so that a failed load can be simulated.
    void loadFailed();
    // Tests: replace the system print dialog (true: printed).
    void setPrintForTests(std::function<bool(const QByteArray& pdf)> pdfPrint, std::function<bool()> pagePrint)
    {
        pdfPrintForTests_ = std::move(pdfPrint);
        pagePrintForTests_ = std::move(pagePrint);
    }
    QCoro::Task<void> printInvoice();

private:
    QCoro::Task<void> showOffline();
    void setError(const QString& text);
    void showPreview(const QByteArray& pdf);
    bool printPdf(const QByteArray& pdf);

    SaleDocumentPrinting printing_;
    QString title_;
    qint64 saleId_;
    WebDocumentView* view_ = nullptr;
    // Set while the stored receipt is shown: it is a local document.
    std::shared_ptr<bool> allowLocalDocument_ = std::make_shared<bool>(false);
    QStackedWidget* stack_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* ring_ = nullptr;
    ReceiptPreviewScreenDesktop* preview_ = nullptr;
    QPushButton* print_ = nullptr;
    bool loading_ = true;
    bool busy_ = false;
    bool offlineShown_ = false;
    QByteArray pdf_;
    std::function<bool(const QByteArray&)> pdfPrintForTests_;
    std::function<bool()> pagePrintForTests_;
    std::optional<QCoro::Task<void>> running_;
};
