/*
 * Shows a finished PDF with buttons to go back, print and save. The constructor takes over the
 * bytes, and the viewer, the print job and the saved file all use that one copy. The viewer comes
 * from a plugin that may be missing; a notice then takes its place, while the buttons stay. A
 * failed print is reported to the user and the log, a failed save to the log.
 */
#include "core/printing/views/receipt_preview_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/plugins/pdf_backend.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/print_backend.h"
#include "core/utils/safe_file_name.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"
#include "core/printing/service/pdf_printing.h"
#include "generated/l10n/s.h"

#include <QDialog>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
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
    // The arrow is mirrored in right-to-left layouts; changeEvent does the same when the direction
    // changes later.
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
    header->addWidget(title_, 1);
    header->addWidget(print_);
    header->addWidget(share_);
    root->addLayout(header);

    auto* body = new QHBoxLayout;
    body->addStretch();
    // Without the module view_ stays null and shown_ false, and the notice below becomes visible.
    if (PdfBackend* pdfSupport = plugins::backend<PdfBackend>(kPdfModule)) {
        view_ = pdfSupport->createView(this);
        QWidget* pages = view_->widget();
        pages->setObjectName(QStringLiteral("receiptPreviewPages"));
        // The pages in their own sizes: a roll receipt stays narrow, a sheet wide.
        view_->setZoomFactor(1.0);
        view_->setPageSpacing(12);
        view_->setDocumentMargins(QMargins(16, 16, 16, 16));
        pages->setMaximumWidth(1000);
        shown_ = view_->showDocument(pdf_);
        pages->setVisible(shown_);
        body->addWidget(pages, 10);
    }
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("receiptPreviewNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    // Only a missing viewer is explained; a document it cannot read leaves the page empty.
    notice_->setVisible(!view_);
    body->addWidget(notice_, 10);
    body->addStretch();
    root->addLayout(body, 1);

    connect(back_, &QToolButton::clicked, this, [this] {
        // The widget is not told which dialog holds it, so it walks up its parents to the nearest
        // one and rejects that. With no dialog above, it closes itself.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* dialog = qobject_cast<QDialog*>(w)) {
                dialog->reject();
                return;
            }
        close();
    });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(share_, &QPushButton::clicked, this, [this] { share(); });
    retranslate();
}

ReceiptPreviewScreenDesktop::~ReceiptPreviewScreenDesktop() = default;

// isHidden tells whether the label itself was hidden, not whether it is on screen, so the answer
// is right even before the window is first shown.
QString ReceiptPreviewScreenDesktop::noticeText() const { return notice_->isHidden() ? QString() : notice_->text(); }

void ReceiptPreviewScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.receipt_invoiceNo() + QLatin1Char(' ') + fileName_);
    print_->setText(s.common_print());
    share_->setText(s.common_save());
    back_->setToolTip(s.common_back());
    notice_->setText(s.common_pdfViewerMissing());
}

void ReceiptPreviewScreenDesktop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::LayoutDirectionChange)
        back_->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    QWidget::changeEvent(event);
}

bool ReceiptPreviewScreenDesktop::print()
{
    try {
        // The callback fits the print dialog to the screen and titles it with the file name. A
        // null printer is a cancel, not an error: no message is shown.
        const std::unique_ptr<QPrinter> printer = plugins::choosePrinter(this, fileName_, [this](QDialog& dialog) {
            fitToScreen(&dialog);
            dialog.setWindowTitle(fileName_);
        });
        if (!printer)
            return false;
        printPdfOnPrinter(*printer, pdf_, fileName_);
    } catch (const std::exception& e) {
        // Exceptions from choosing the printer and from printing both end here, so callers get
        // false instead of an exception.
        logger().error(QStringLiteral("[ReceiptPreview] Printing failed: "), e);
        const S& s = S::of(this);
        AppUtils::showInfoBar(this, s.sellDetails_error_print(QString::fromUtf8(e.what())), InfoBarSeverity::error,
                              s.common_error());
        return false;
    }
    return true;
}

QString ReceiptPreviewScreenDesktop::suggestedSavePath() const
{
    // The name is cleaned before it is joined to the folder, because a slash in an invoice number
    // would otherwise read as a further folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(safe_file_name::fileName(fileName_, QStringLiteral("receipt.pdf")));
}

QString ReceiptPreviewScreenDesktop::share()
{
    QString path;
    // Set by tests: an empty path in it stands for a cancelled dialog, while nullopt lets the real
    // dialog ask.
    if (savePathForTests_)
        path = *savePathForTests_;
    else
        path = QFileDialog::getSaveFileName(this, S::of(this).common_save(), suggestedSavePath(),
                                            QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return {};
    // "A12" becomes "A12.pdf"; "A12.PDF" stays as it is, since case is ignored.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QFile f(path);
    // Opening for writing empties an existing file. A write that takes fewer bytes than the PDF
    // holds counts as failed, and the caller then gets the same empty path as after a cancel.
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf_) != pdf_.size()) {
        logger().error(QStringLiteral("[ReceiptPreview] Could not save the receipt to ") + path);
        return {};
    }
    return path;
}

#include "moc_receipt_preview_screen_desktop.cpp"
