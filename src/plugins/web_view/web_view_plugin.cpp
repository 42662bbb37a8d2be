#include "plugins/web_view/web_view_plugin.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

QT_BEGIN_NAMESPACE
// Qt GUI's setter of the global share context, exported but declared only in
// its private headers: QGuiApplication calls it itself when
// AA_ShareOpenGLContexts is set before it is built.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// The web engine draws into OpenGL contexts shared with the interface's.
// Asking for that before the application is built makes every start load the
// OpenGL driver (with a software driver, a third of the time to the first
// window), although most sessions never open a page. The shared context is
// made here instead, before the first view, which is what the engine needs:
// without it the first page ends the process.
void shareOpenGLContextsOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QOpenGLContext::globalShareContext())
        return; // made by the application (the attribute was set before it)
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext;
    if (!context->create()) {
        delete context; // no OpenGL here: the engine draws in software
        return;
    }
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

WebNavigation navigationOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return WebNavigation::link;
    case QWebEnginePage::NavigationTypeTyped: return WebNavigation::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return WebNavigation::form;
    case QWebEnginePage::NavigationTypeBackForward: return WebNavigation::backForward;
    case QWebEnginePage::NavigationTypeReload: return WebNavigation::reload;
    case QWebEnginePage::NavigationTypeRedirect: return WebNavigation::redirect;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    return WebNavigation::other;
}

// Goes where the caller's rule allows and opens no windows.
class RuledPage : public QWebEnginePage
{
public:
    RuledPage(std::function<bool(const QUrl&, WebNavigation, bool)> rule, QObject* parent)
        : QWebEnginePage(parent), rule_(std::move(rule))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return !rule_ || rule_(url, navigationOf(type), isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    std::function<bool(const QUrl&, WebNavigation, bool)> rule_;
};

// Blocks every request of the page that the caller's rule refuses.
class RuledRequests : public QWebEngineUrlRequestInterceptor
{
public:
    RuledRequests(std::function<bool(const QUrl&)> rule, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), rule_(std::move(rule))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!rule_(info.requestUrl()))
            info.block(true);
    }

private:
    std::function<bool(const QUrl&)> rule_;
};

class DocumentView : public QWebEngineView, public WebDocumentView
{
public:
    DocumentView(QWidget* parent, WebViewOptions options) : QWebEngineView(parent)
    {
        auto* page = new RuledPage(std::move(options.acceptNavigation), this);
        QWebEngineSettings* settings = page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, options.javascript);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, options.javascriptCanOpenWindows);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                               options.localContentCanAccessRemoteUrls);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, options.plugins);
        if (options.acceptRequest)
            page->setUrlRequestInterceptor(new RuledRequests(std::move(options.acceptRequest), page));
        setPage(page);
        QObject* context = options.context ? options.context : this;
        if (options.loadFinished)
            connect(this, &QWebEngineView::loadFinished, context, std::move(options.loadFinished));
        if (options.urlChanged)
            connect(this, &QWebEngineView::urlChanged, context, std::move(options.urlChanged));
    }

    QWidget* widget() override { return this; }
    void setHtml(const QString& html, const QUrl& baseUrl) override { QWebEngineView::setHtml(html, baseUrl); }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void setJavascriptEnabled(bool enabled) override
    {
        page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
    }
    QString title() const override { return page()->title(); }
    void print(QPrinter* printer, QObject* context, std::function<void(bool)> done) override
    {
        connect(this, &QWebEngineView::printFinished, context ? context : this, std::move(done),
                Qt::SingleShotConnection);
        QWebEngineView::print(printer);
    }
};

} // namespace

WebDocumentView* WebViewPlugin::createView(QWidget* parent, WebViewOptions options)
{
    shareOpenGLContextsOnce();
    return new DocumentView(parent, std::move(options));
}

#include "moc_web_view_plugin.cpp"
