#pragma once

#include "core/providers/task_scope.h"
#include "features/barcodes/models/label_print_settings.h"
#include "features/business_details/models/business_details.h"
#include "features/purchases/models/purchase_records.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>
#include <vector>

class PdfDocumentView;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

// "Labels": what the product labels of a purchase show and how large, with a
// live preview of the labels of its first line. Print builds the labels of
// every line and hands them to the system print dialog; the dialog closes
// when that returns, printed or not. Print is disabled while a job is built
// or shown, so one press makes one job.
class LabelPrintSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    LabelPrintSettingsDialog(PurchaseDetails purchase, std::optional<BusinessDetails> business, QWidget* parent = nullptr);
    ~LabelPrintSettingsDialog() override;

    const LabelPrintSettings& settings() const { return settings_; }
    void setSettings(LabelPrintSettings settings);
    QCoro::Task<void> print();

    // The preview's pages once built; 0 while it is built or for no label.
    int previewPageCount() const;
    bool previewPending() const { return previewPending_; }
    // The document the preview shows (empty for no label).
    const QByteArray& previewPdf() const { return previewPdf_; }
    // The message in place of the preview or of a failed print, if any.
    QString noticeText() const;

    // The six switches in their order, and the four sliders.
    const std::vector<QCheckBox*>& switches() const { return switches_; }
    const std::vector<QSlider*>& sliders() const { return sliders_; }
    const std::vector<QLabel*>& sliderCaptions() const { return captions_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    // A preview document was built (or failed) for the current settings.
    void previewReady();

private:
    void showSettings();
    void rebuildPreview();
    QCoro::Task<void> buildPreview(quint64 generation, LabelPrintSettings settings);
    void showNotice(const QString& text);

    PurchaseDetails purchase_;
    std::optional<BusinessDetails> business_;
    LabelPrintSettings settings_;
    quint64 generation_ = 0;
    bool previewPending_ = false;
    bool printing_ = false;
    QByteArray previewPdf_;
    std::vector<QCheckBox*> switches_;
    std::vector<QSlider*> sliders_;
    std::vector<QLabel*> captions_;
    std::vector<QLabel*> values_;
    QStackedWidget* previewStack_ = nullptr;
    // nullptr without the PDF module.
    PdfDocumentView* view_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* print_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
