#pragma once

#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QUrl;
class WebDocumentView;

// A fragment of HTML (a sale's receipt, the register details) in an embedded
// web view, printable through the print dialog under the title as job name.
// The page runs no script: the HTML comes from the server or from a stored
// copy, and neither may run code here. Links and images resolve against the
// base URL; the view does not navigate away from the document. The page
// fetches only what the server at the base URL serves (its scheme, host and
// port) and inline data: a page of the server's that names another site
// (a picture, a style sheet, a frame) loads nothing from it, and a frame
// shows nothing from elsewhere either. Each refusal is logged.
class ReceiptHtmlDialog : public QDialog
{
    Q_OBJECT
public:
    // `afterPrint` (the server's print log) is awaited by the print that ran
    // it, so that it ends with that print's call and not on its own.
    ReceiptHtmlDialog(QString title, QString html, QString baseUrl, std::function<QCoro::Task<void>()> afterPrint = {},
                      QWidget* parent = nullptr);
    ~ReceiptHtmlDialog() override;

    // The whole page the dialog loads (doctype, charset, base, style, the fragment).
    static QString documentFor(const QString& html, const QString& baseUrl);
    // The base URL with a final "/"; an empty one becomes "/".
    static QString baseWithSlash(const QString& baseUrl);
    // Whether a page confined to the server at `baseUrl` may fetch `url`.
    static bool isServerResource(const QUrl& url, const QString& baseUrl);

    bool isReady() const { return ready_; }
    QString errorText() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }
    // None when the web view module is missing.
    WebDocumentView* view() const { return view_; }
    // Tests: the printer chosen instead of the print dialog's (none: cancelled).
    void setPrinterForTests(std::function<std::unique_ptr<QPrinter>()> choose) { printerForTests_ = std::move(choose); }
    bool isPrinting() const { return printing_; }
    // The error the last failed print showed; empty when none failed.
    QString lastPrintError() const { return lastPrintError_; }
    // What the print button does: the print dialog, then the page on the
    // chosen printer, then the after-print action once the printer took it.
    QCoro::Task<void> printPage();

private:
    std::unique_ptr<QPrinter> choosePrinter();

    QString title_;
    std::function<QCoro::Task<void>()> afterPrint_;
    WebDocumentView* view_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    bool ready_ = false;
    bool printing_ = false;
    QString lastPrintError_;
    std::function<std::unique_ptr<QPrinter>()> printerForTests_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
