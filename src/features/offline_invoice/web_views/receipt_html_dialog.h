#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWebEngineView;

// A fragment of HTML (a sale's receipt, the register details) in an embedded
// web view, printable through the print dialog under the title as job name.
// The page runs no script: the HTML comes from the server or from a stored
// copy, and neither may run code here. Links and images resolve against the
// base URL; the view does not navigate away from the document.
class ReceiptHtmlDialog : public QDialog
{
    Q_OBJECT
public:
    ReceiptHtmlDialog(QString title, QString html, QString baseUrl, std::function<void()> afterPrint = {},
                      QWidget* parent = nullptr);
    ~ReceiptHtmlDialog() override;

    // The whole page the dialog loads (doctype, charset, base, style, the fragment).
    static QString documentFor(const QString& html, const QString& baseUrl);
    // The base URL with a final "/"; an empty one becomes "/".
    static QString baseWithSlash(const QString& baseUrl);

    bool isReady() const { return ready_; }
    QString errorText() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }
    QWebEngineView* view() const { return view_; }
    // The print dialog and the web view's print; tests replace the printing.
    void setPrintForTests(std::function<bool()> print) { printForTests_ = std::move(print); }

private:
    void printPage();

    QString title_;
    std::function<void()> afterPrint_;
    QWebEngineView* view_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    bool ready_ = false;
    std::function<bool()> printForTests_;
};
