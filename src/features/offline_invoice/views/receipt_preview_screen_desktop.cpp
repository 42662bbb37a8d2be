/*
 * Shows a PDF held in memory and lets the user print or save it. The constructor builds the header
 * and the page view, then starts loading; the document's status decides whether the progress ring
 * or the pages are visible. Printing and saving work from the stored bytes, not from the displayed
 * document, so they do not depend on the view's zoom or loading state. Texts and the back arrow
 * are refreshed when language or layout direction changes.
 */
#include "features/offline_invoice/views/receipt_preview_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/utils/safe_file_name.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "features/offline_invoice/service/pdf_printing.h"
#include "generated/l10n/s.h"

#include <QBuffer>
#include <QDialog>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

ReceiptPreviewScreenDesktop::ReceiptPreviewScreenDesktop(QByteArray pdf, QString fileName, QWidget* parent)
    : QWidget(parent), pdf_(std::move(pdf)), fileName_(std::move(fileName))
{
    setObjectName(QStringLiteral("receiptPreview"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("receiptPreviewBack"));
    back_->setAutoRaise(true);
    // The arrow points to where a line of text begins: left normally, right in a right-to-left
    // layout. changeEvent repeats this choice when the direction changes.
    back_->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("receiptPreviewTitle"));
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont = scaledFont(titleFont, 1.2);
    title_->setFont(titleFont);
    print_ = new QPushButton(this);
    print_->setObjectName(QStringLiteral("receiptPreviewPrint"));
    share_ = new QPushButton(this);
    share_->setObjectName(QStringLiteral("receiptPreviewShare"));
    header->addWidget(back_);
    // The title takes all spare width, which pushes the two buttons to the far end of the header.
    header->addWidget(title_, 1);
    header->addWidget(print_);
    header->addWidget(share_);
    root->addLayout(header);

    buffer_ = new QBuffer(this);
    // The data must be set before opening, as QBuffer refuses it afterwards. The document reads
    // from this device without owning it, so the buffer is a member that lives as long as the
    // screen.
    buffer_->setData(pdf_);
    buffer_->open(QIODevice::ReadOnly);
    document_ = new QPdfDocument(this);
    view_ = new QPdfView(this);
    view_->setObjectName(QStringLiteral("receiptPreviewPages"));
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    // The pages in their own sizes: a roll receipt stays narrow, a sheet wide.
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(1.0);
    view_->setPageSpacing(12);
    view_->setDocumentMargins(QMargins(16, 16, 16, 16));
    // Together with the stretches on both sides this centres the pages: in a body 1400 wide the
    // view takes at most 1000 and the rest is split left and right.
    view_->setMaximumWidth(1000);
    auto* ring = new ProgressRing(this, 32);
    auto* body = new QHBoxLayout;
    body->addStretch();
    body->addWidget(view_, 10);
    body->addWidget(ring);
    body->addStretch();
    root->addLayout(body, 1);
    view_->hide();
    // Connected before load() is called, because the status may change during that call and the
    // ring would then never give way to the pages. On an error both are hidden.
    connect(document_, &QPdfDocument::statusChanged, this, [this, ring](QPdfDocument::Status status) {
        const bool ready = status == QPdfDocument::Status::Ready;
        ring->setVisible(!ready && status != QPdfDocument::Status::Error);
        view_->setVisible(ready);
    });
    view_->setDocument(document_);
    document_->load(buffer_);

    connect(back_, &QToolButton::clicked, this, [this] {
        // The nearest dialog among the ancestors is rejected, however deep the screen sits in it.
        // Without such a dialog the screen closes itself.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* dialog = qobject_cast<QDialog*>(w)) {
                dialog->reject();
                return;
            }
        close();
    });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(share_, &QPushButton::clicked, this, [this] { share(); });
    // Must follow the creation of the title and the buttons, whose texts it sets.
    retranslate();
}

ReceiptPreviewScreenDesktop::~ReceiptPreviewScreenDesktop()
{
    // The document is a child, closed after this part of the screen is gone:
    // its last status change must not reach it.
    disconnect(document_, nullptr, this, nullptr);
    // Children are deleted in the order they were added, the document before the view, so the view
    // lets go of it first.
    view_->setDocument(nullptr);
}

void ReceiptPreviewScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.receipt_invoiceNo() + QLatin1Char(' ') + fileName_);
    print_->setText(s.common_print());
    share_->setText(s.common_save());
    back_->setToolTip(s.common_back());
}

void ReceiptPreviewScreenDesktop::changeEvent(QEvent* event)
{
    // Either event may announce a new language; running retranslate twice does no harm, as it only
    // sets texts.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::LayoutDirectionChange)
        back_->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    QWidget::changeEvent(event);
}

bool ReceiptPreviewScreenDesktop::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileName_);
    // The dialog writes the user's choices, such as printer and copies, straight into this printer
    // object, which is then used for the job.
    QPrintDialog dialog(&printer, this);
    fitToScreen(&dialog);
    dialog.setWindowTitle(fileName_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    try {
        printPdfOnPrinter(printer, pdf_, fileName_);
    } catch (const std::exception& e) {
        // A failed job returns false just like a cancelled dialog; only the log tells them apart.
        logger().error(QStringLiteral("[ReceiptPreview] Printing failed: "), e);
        return false;
    }
    return true;
}

QString ReceiptPreviewScreenDesktop::suggestedSavePath() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(safe_file_name::fileName(fileName_, QStringLiteral("receipt.pdf")));
}

QString ReceiptPreviewScreenDesktop::share()
{
    QString path;
    // An unset value opens the real dialog, while a set but empty one takes the same way as a
    // cancelled dialog.
    if (savePathForTests_)
        path = *savePathForTests_;
    else
        path = QFileDialog::getSaveFileName(this, S::of(this).common_save(), suggestedSavePath(),
                                            QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return {};
    // The test ignores case: "invoice-7" becomes "invoice-7.pdf", but "invoice-7.PDF" stays as it
    // is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QFile f(path);
    // An existing file is overwritten. A short write, or -1 for an error, differs from the size
    // and counts as failure, which callers see as an empty path, the same as cancelling.
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf_) != pdf_.size()) {
        logger().error(QStringLiteral("[ReceiptPreview] Could not save the receipt to ") + path);
        return {};
    }
    return path;
}
