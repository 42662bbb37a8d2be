#include "plugins/pdf/pdf_plugin.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>

namespace {

// A document read from bytes it holds itself (Qt PDF reads the device as it
// needs pages, so the bytes live as long as the document).
class LoadedDocument
{
public:
    explicit LoadedDocument(const QByteArray& pdf)
    {
        buffer_.setData(pdf);
        buffer_.open(QIODevice::ReadOnly);
        // Read at once from a buffer: the status is final when this returns.
        document_.load(&buffer_);
    }
    bool isReady() const { return document_.status() == QPdfDocument::Status::Ready; }
    QPdfDocument& document() { return document_; }
    const QPdfDocument& document() const { return document_; }

private:
    QBuffer buffer_;
    QPdfDocument document_;
};

class Pages : public PdfPages
{
public:
    explicit Pages(const QByteArray& pdf) : loaded_(pdf) {}
    bool isUsable() const { return loaded_.isReady() && loaded_.document().pageCount() > 0; }
    int pageCount() const override { return loaded_.document().pageCount(); }
    QSizeF pagePointSize(int page) const override { return loaded_.document().pagePointSize(page); }
    QImage render(int page, QSize pixels) override { return loaded_.document().render(page, pixels); }

private:
    LoadedDocument loaded_;
};

class DocumentView : public QPdfView, public PdfDocumentView
{
public:
    explicit DocumentView(QWidget* parent) : QPdfView(parent)
    {
        setPageMode(QPdfView::PageMode::MultiPage);
    }
    ~DocumentView() override
    {
        // The view lets go of the document before the document goes.
        setDocument(nullptr);
    }

    QWidget* widget() override { return this; }

    bool showDocument(const QByteArray& pdf) override
    {
        // The new document replaces the shown one only once it is read.
        auto next = std::make_unique<LoadedDocument>(pdf);
        if (!next->isReady())
            return false;
        setDocument(&next->document());
        shown_ = std::move(next);
        return true;
    }
    int pageCount() const override { return shown_ ? shown_->document().pageCount() : 0; }
    QSizeF pagePointSize(int page) const override { return shown_ ? shown_->document().pagePointSize(page) : QSizeF(); }
    int currentPage() const override { return pageNavigator() ? pageNavigator()->currentPage() : 0; }
    void jumpToPage(int page) override
    {
        if (pageNavigator() && page >= 0 && page < pageCount())
            pageNavigator()->jump(page, {});
    }
    void setZoomFactor(double factor) override
    {
        setZoomMode(QPdfView::ZoomMode::Custom);
        QPdfView::setZoomFactor(factor);
    }
    void setFitToWidth() override { setZoomMode(QPdfView::ZoomMode::FitToWidth); }
    void setPageSpacing(int pixels) override { QPdfView::setPageSpacing(pixels); }
    void setDocumentMargins(QMargins margins) override { QPdfView::setDocumentMargins(margins); }

private:
    std::unique_ptr<LoadedDocument> shown_;
};

} // namespace

std::unique_ptr<PdfPages> PdfPlugin::open(const QByteArray& pdf)
{
    auto pages = std::make_unique<Pages>(pdf);
    if (!pages->isUsable())
        return nullptr;
    return pages;
}

PdfDocumentView* PdfPlugin::createView(QWidget* parent) { return new DocumentView(parent); }

#include "moc_pdf_plugin.cpp"
