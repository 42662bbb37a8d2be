#include "core/printing/web_views/web_page_printing.h"

#include "core/plugins/web_view_backend.h"
#include "core/utils/signal_wait.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// Hears how one print ended: the view's answer, or the view's end. It lives
// in the awaiting coroutine, so it is there whichever comes first.
class PrintEnd : public QObject
{
    Q_OBJECT
public:
    bool printed = false;
    bool done = false;

    void finish(bool ok)
    {
        if (done)
            return;
        done = true;
        printed = ok;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

} // namespace

QCoro::Task<bool> printWebPage(WebDocumentView* view, QPrinter* printer)
{
    if (!view || !printer)
        co_return false;
    auto end = std::make_unique<PrintEnd>();
    PrintEnd* listener = end.get();
    QObject::connect(view->widget(), &QObject::destroyed, listener, [listener] { listener->finish(false); });
    view->print(printer, listener, [listener](bool ok) { listener->finish(ok); });
    if (!end->done)
        co_await signal_wait::next(listener, &PrintEnd::finished);
    co_return end->printed;
}

#include "web_page_printing.moc"
