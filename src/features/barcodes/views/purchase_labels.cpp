#include "features/barcodes/views/purchase_labels.h"

#include "core/logging/logger.h"
#include "core/plugins/print_backend.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "features/barcodes/views/label_print_settings_dialog.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/printing/service/pdf_printing.h"

#include <QPointer>
#include <QDialog>
#include <QPrinter>

#include <memory>

namespace {

LabelPrintRunner& runner()
{
    static LabelPrintRunner r;
    return r;
}

QCoro::Task<void> printWithSystemDialog(QWidget* owner, QByteArray pdf, QString jobName)
{
    // The printer stays until the print dialog is freed, whoever frees it.
    PrintBackend& print = plugins::printing();
    std::shared_ptr<QPrinter> printer = print.createPrinter(jobName);
    QDialog* dialog = print.createPrintDialog(printer.get(), owner);
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    dialog->setWindowTitle(jobName);
    fitToScreen(dialog);
    const DialogRun<QDialog> run = co_await runDialog(dialog);
    if (!run.accepted())
        co_return;
    // The labels keep their own page size whatever paper the dialog chose.
    printPdfOnPrinter(*printer, pdf, jobName);
}

QCoro::Task<void> runLabelDialog(QPointer<QWidget> parent, ProviderContainer* container, PurchaseDetails purchase)
{
    // The details screen has the profile loaded already; a profile that cannot
    // be had leaves the name out and prints "$" after the price. Its caller
    // holds this call without awaiting its answer, so a failure here is
    // logged rather than lost.
    std::optional<BusinessDetails> business;
    try {
        QCoro::Task<std::optional<BusinessDetails>> profile = container->read(businessDetailsProvider).future();
        business = co_await std::move(profile);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[LabelPrintSettings] The business profile could not be read: ")
                       + QString::fromUtf8(e.what()));
    }
    if (!parent)
        co_return;
    auto* dialog = new LabelPrintSettingsDialog(std::move(purchase), business, parent);
    // Rejected, and freed with it, when the screen that opened it goes first.
    const DialogRun<LabelPrintSettingsDialog> run = co_await runDialog(dialog);
}

} // namespace

QString purchaseLabelsJobName(qint64 purchaseId) { return QStringLiteral("Purchase_%1_labels.pdf").arg(purchaseId); }

void setLabelPrintRunner(LabelPrintRunner r) { runner() = std::move(r); }

QCoro::Task<void> printLabelsDocument(QWidget* owner, QByteArray pdf, QString jobName)
{
    if (runner()) {
        const LabelPrintRunner current = runner();
        QCoro::Task<void> printing = current(owner, std::move(pdf), std::move(jobName));
        co_await std::move(printing);
        co_return;
    }
    QCoro::Task<void> printing = printWithSystemDialog(owner, std::move(pdf), std::move(jobName));
    co_await std::move(printing);
}

QCoro::Task<void> openPurchaseLabels(QWidget* parent, ProviderContainer& container, const PurchaseDetails& purchase)
{
    return runLabelDialog(QPointer<QWidget>(parent), &container, purchase);
}
