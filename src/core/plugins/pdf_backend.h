#pragma once

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <memory>

class QWidget;

// Reading and showing PDF documents, from the module "pos_pdf" (it links the
// PDF engine, which only a preview or a print of a finished document needs).

// A PDF read into memory, for printing.
class PdfPages
{
public:
    virtual ~PdfPages() = default;
    virtual int pageCount() const = 0;
    // The size of page `page` in points (1/72 inch).
    virtual QSizeF pagePointSize(int page) const = 0;
    // Page `page` drawn at `pixels`; where the page has no paint it is transparent.
    virtual QImage render(int page, QSize pixels) = 0;
};

// A viewer showing one document at a time, its pages one below the other.
// widget() is owned by the parent it was made with, and this object lives
// exactly as long as it.
class PdfDocumentView
{
public:
    virtual ~PdfDocumentView() = default;
    virtual QWidget* widget() = 0;
    // Shows `pdf` in place of what was shown; false when it cannot be read,
    // and then what was shown stays.
    virtual bool showDocument(const QByteArray& pdf) = 0;
    // The pages of the document shown (0 for none) and their sizes in points.
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page at the top of the view, and a jump to the top of another.
    virtual int currentPage() const = 0;
    virtual void jumpToPage(int page) = 0;
    // Zoom: pages at `factor` of their own size (1: a point a pixel), or as
    // wide as the view.
    virtual void setZoomFactor(double factor) = 0;
    virtual void setFitToWidth() = 0;
    virtual void setPageSpacing(int pixels) = 0;
    virtual void setDocumentMargins(QMargins margins) = 0;
};

class PdfBackend
{
public:
    virtual ~PdfBackend() = default;
    // nullptr when `pdf` cannot be read as a PDF or has no page.
    virtual std::unique_ptr<PdfPages> open(const QByteArray& pdf) = 0;
    virtual PdfDocumentView* createView(QWidget* parent) = 0;
};

#define PosPdfBackend_iid "com.morquent.pos.PdfBackend/1.0"
Q_DECLARE_INTERFACE(PdfBackend, PosPdfBackend_iid)

inline const QString kPdfModule = QStringLiteral("pos_pdf");
