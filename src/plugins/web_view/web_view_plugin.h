/*
 * Declares the web view plugin; a view belongs to its parent widget, or to the caller without one.
 */
#pragma once

#include "core/plugins/web_view_backend.h"

#include <QObject>

// Web views on Qt WebEngine.
class WebViewPlugin : public QObject, public WebViewBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosWebViewBackend_iid)
    Q_INTERFACES(WebViewBackend)
public:
    WebDocumentView* createView(QWidget* parent, WebViewOptions options) override;
};
