/*
 * Declares the PDF plugin; open() returns null for unusable bytes, and a view belongs to its
 * parent widget.
 */
#pragma once

#include "core/plugins/pdf_backend.h"

#include <QObject>

// PDF documents on Qt PDF.
class PdfPlugin : public QObject, public PdfBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosPdfBackend_iid)
    Q_INTERFACES(PdfBackend)
public:
    std::unique_ptr<PdfPages> open(const QByteArray& pdf) override;
    PdfDocumentView* createView(QWidget* parent) override;
};
