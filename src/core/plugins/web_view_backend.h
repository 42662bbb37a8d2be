#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QPrinter;
class QWidget;

// Embedded web pages, from the module "pos_web_view" (it links the web
// engine, which only these pages need).

// How a page is being left, for the navigation rule.
enum class WebNavigation { link, typed, form, backForward, reload, redirect, other };

struct WebViewOptions {
    // A page of the server's runs no script unless its caller needs one: a
    // page that names a script of another site would otherwise run it here.
    bool javascript = false;
    bool javascriptCanOpenWindows = false;
    bool localContentCanAccessRemoteUrls = false;
    bool plugins = false;
    // Whether the page may go to `url`; unset: anywhere. A page never opens
    // new windows.
    std::function<bool(const QUrl& url, WebNavigation how, bool mainFrame)> acceptNavigation;
    // Whether the page may fetch `url` (an image, a style sheet, a frame, the
    // document itself); unset: anything.
    std::function<bool(const QUrl& url)> acceptRequest;
    // Called on `context`'s thread while `context` lives.
    QObject* context = nullptr;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QUrl& url)> urlChanged;
};

// One web view; widget() is owned by the parent it was made with, and this
// object lives exactly as long as it.
class WebDocumentView
{
public:
    virtual ~WebDocumentView() = default;
    virtual QWidget* widget() = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void setJavascriptEnabled(bool enabled) = 0;
    virtual QString title() const = 0;
    // Prints the page on `printer` (kept alive by the caller until `done`);
    // `done` runs once, with whether the printer took the page, while `context` lives.
    virtual void print(QPrinter* printer, QObject* context, std::function<void(bool printed)> done) = 0;
};

class WebViewBackend
{
public:
    virtual ~WebViewBackend() = default;
    virtual WebDocumentView* createView(QWidget* parent, WebViewOptions options) = 0;
};

#define PosWebViewBackend_iid "com.morquent.pos.WebViewBackend/1.0"
Q_DECLARE_INTERFACE(WebViewBackend, PosWebViewBackend_iid)

inline const QString kWebViewModule = QStringLiteral("pos_web_view");
