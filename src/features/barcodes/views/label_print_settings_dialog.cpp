/*
 * Lets the user choose what a purchase's labels show and how large their text is, previews the
 * result and prints it. A switch or slider hands its change to setSettings(), which stores the
 * settings, brings the controls in line and starts a new preview. The preview builds labels for
 * the purchase as cut down by firstLineOnly(), while print() builds them for the whole purchase.
 * Either build may end after the dialog has gone, and a preview also after a newer one was asked
 * for, so previews carry a generation number.
 */
#include "features/barcodes/views/label_print_settings_dialog.h"

#include "core/logging/logger.h"
#include "core/plugins/pdf_backend.h"
#include "core/plugins/plugin_loader.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "features/barcodes/labels/labels_pdf.h"
#include "features/barcodes/views/purchase_labels.h"
#include "features/barcodes/views/section_parts.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Sliders count half points: 5.0 to 16.0 in 22 steps.
constexpr int kSliderMin = 10;
constexpr int kSliderMax = 32;

QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

// Ties a caption to the setting it switches, by a pointer to the text method of S and one to the
// bool field. One loop can then build the switches with a single handler.
struct SwitchSpec {
    QString (S::*text)() const;
    bool LabelPrintSettings::*field;
};

struct SliderSpec {
    QString caption;
    double LabelPrintSettings::*field;
};

} // namespace

LabelPrintSettingsDialog::LabelPrintSettingsDialog(PurchaseDetails purchase, std::optional<BusinessDetails> business,
                                                   QWidget* parent)
    : QDialog(parent), purchase_(std::move(purchase)), business_(std::move(business))
{
    setObjectName(QStringLiteral("LabelPrintSettingsDialog"));
    setModal(true);
    const S& s = S::of(parent ? parent : this);
    setWindowTitle(s.purchaseDetails_labelsButton());
    setMaximumSize(800, 600);
    resize(780, 560);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 14);
    outer->setSpacing(10);
    auto* title = new QLabel(windowTitle(), this);
    title->setProperty("role", "title");
    outer->addWidget(title);

    auto* panes = new QHBoxLayout();
    panes->setSpacing(16);

    auto* settingsBody = new QWidget(this);
    auto* column = new QVBoxLayout(settingsBody);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    column->addWidget(sectionHeading(s.labelSettings_contentTitle(), settingsBody));
    column->addWidget(sectionDivider(settingsBody));
    // The order has to match flags[] in showSettings(), which pairs switches and settings by index
    // alone; a new entry goes in the same place in both.
    const SwitchSpec switchSpecs[] = {
        {&S::labelSettings_showBusinessName, &LabelPrintSettings::showBusinessName},
        {&S::labelSettings_showProductName, &LabelPrintSettings::showProductName},
        {&S::labelSettings_showVariationName, &LabelPrintSettings::showVariationName},
        {&S::labelSettings_showPrice, &LabelPrintSettings::showPrice},
        {&S::labelSettings_showSku, &LabelPrintSettings::showSku},
        {&S::invoices_layouts_visibility_showLocationName, &LabelPrintSettings::showLocationName},
    };
    for (const SwitchSpec& spec : switchSpecs) {
        auto* box = new QCheckBox((s.*spec.text)(), settingsBody);
        box->setProperty("toggleSwitch", true);
        // Copied out of spec because the handler runs long after the loop, when the array is gone.
        const auto field = spec.field;
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            setSettings(settings_.copyWith([field, on](LabelPrintSettings& x) { x.*field = on; }));
        });
        switches_.push_back(box);
        column->addWidget(box);
    }
    column->addSpacing(12);
    column->addWidget(sectionHeading(s.labelSettings_fontSizeTitle(), settingsBody));
    column->addWidget(sectionDivider(settingsBody));
    // The same rule as for the switches: this order is that of sizes[] in showSettings().
    const SliderSpec sliderSpecs[] = {
        {s.productForm_label_productName(), &LabelPrintSettings::productNameFontSize},
        {s.labelSettings_variationName(), &LabelPrintSettings::variationNameFontSize},
        {s.sellDetails_tableHeader_price(), &LabelPrintSettings::priceFontSize},
        {QStringLiteral("SKU"), &LabelPrintSettings::skuFontSize},
    };
    for (const SliderSpec& spec : sliderSpecs) {
        auto* caption = new QLabel(settingsBody);
        // The bare caption is kept as a property because showSettings() writes the label anew as
        // caption plus size. Starting from the label's own text would add one size after another.
        caption->setProperty("captionText", spec.caption);
        auto* row = new QHBoxLayout();
        auto* slider = new QSlider(Qt::Horizontal, settingsBody);
        slider->setRange(kSliderMin, kSliderMax);
        slider->setSingleStep(1);
        slider->setPageStep(2);
        auto* value = new QLabel(settingsBody);
        value->setMinimumWidth(32);
        row->addWidget(slider, 1);
        row->addWidget(value);
        const auto field = spec.field;
        connect(slider, &QSlider::valueChanged, this, [this, field](int v) {
            // Position 15 becomes 7.5; with an integer 2 as the divisor the half would be lost.
            setSettings(settings_.copyWith([field, v](LabelPrintSettings& x) { x.*field = v / 2.0; }));
        });
        sliders_.push_back(slider);
        captions_.push_back(caption);
        values_.push_back(value);
        column->addWidget(caption);
        column->addLayout(row);
    }
    column->addStretch(1);
    auto* settingsScroll = new QScrollArea(this);
    settingsScroll->setWidget(settingsBody);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    panes->addWidget(settingsScroll, 2);

    auto* card = new QFrame(this);
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("labelPreviewCard"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(8, 8, 8, 8);
    previewStack_ = new QStackedWidget(card);
    auto* ringBox = new QWidget(previewStack_);
    auto* ringLayout = new QVBoxLayout(ringBox);
    ringLayout->addStretch(1);
    ringLayout->addWidget(new ProgressRing(ringBox, 32), 0, Qt::AlignHCenter);
    ringLayout->addStretch(1);
    // Without the PDF module there is no view and none goes into the stack. The dialog still
    // works: buildPreview() shows a notice instead, and print() doesn't use the view.
    if (PdfBackend* pdfSupport = plugins::backend<PdfBackend>(kPdfModule)) {
        view_ = pdfSupport->createView(previewStack_);
        view_->widget()->setObjectName(QStringLiteral("labelPreview"));
        view_->setFitToWidth();
        view_->setPageSpacing(10);
    }
    notice_ = new QLabel(previewStack_);
    notice_->setObjectName(QStringLiteral("labelPreviewNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    // A stack shows the first widget added to it, so the ring turns until the first preview is
    // done. Later rebuilds do not bring it back.
    previewStack_->addWidget(ringBox);
    if (view_)
        previewStack_->addWidget(view_->widget());
    previewStack_->addWidget(notice_);
    cardColumn->addWidget(previewStack_);
    panes->addWidget(card, 3);
    outer->addLayout(panes, 1);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("labelPrintError"));
    error_->setWordWrap(true);
    // The theme's error colour: the light theme's red is too dark to read on the dark page.
    error_->setProperty("role", "error");
    error_->hide();
    outer->addWidget(error_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(s.purchaseForm_cancelButton(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    print_ = new QPushButton(s.purchaseDetails_printButton(), this);
    print_->setObjectName(QStringLiteral("printButton"));
    print_->setProperty("accent", true);
    print_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(print_);
    outer->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(print_, &QPushButton::clicked, this, [this] { calls_.start(print()); });

    // The controls' signals are blocked while showSettings() fills them, so the first preview has
    // to be asked for here.
    showSettings();
    rebuildPreview();
    fitToScreen(this);
}

LabelPrintSettingsDialog::~LabelPrintSettingsDialog() = default;

// The way in for new settings, from the controls or a caller. The early return keeps an unchanged
// set from costing another build of the PDF.
void LabelPrintSettingsDialog::setSettings(LabelPrintSettings settings)
{
    if (settings == settings_)
        return;
    settings_ = settings;
    showSettings();
    rebuildPreview();
}

void LabelPrintSettingsDialog::showSettings()
{
    const bool flags[] = {settings_.showBusinessName, settings_.showProductName, settings_.showVariationName,
                          settings_.showPrice,        settings_.showSku,         settings_.showLocationName};
    for (size_t i = 0; i < switches_.size(); ++i) {
        const QSignalBlocker block(switches_[i]);
        switches_[i]->setChecked(flags[i]);
    }
    const double sizes[] = {settings_.productNameFontSize, settings_.variationNameFontSize, settings_.priceFontSize,
                            settings_.skuFontSize};
    for (size_t i = 0; i < sliders_.size(); ++i) {
        // A size between two steps shows why signals are blocked: 7.3 rounds to position 15, and
        // valueChanged would then write 7.5 back into settings_. As it is, the slider stands at
        // the nearest step and the labels still say 7.3.
        const QSignalBlocker block(sliders_[i]);
        sliders_[i]->setValue(int(std::lround(sizes[i] * 2)));
        captions_[i]->setText(captions_[i]->property("captionText").toString() + QStringLiteral(" (") + oneDecimal(sizes[i])
                              + QLatin1Char(')'));
        values_[i]->setText(oneDecimal(sizes[i]));
    }
}

// Counted from the labels the preview is made of, not read from the PDF. While a build runs, or
// after one that gave no PDF, the answer is 0.
int LabelPrintSettingsDialog::previewPageCount() const
{
    if (previewPending_ || previewPdf_.isEmpty())
        return 0;
    return int(purchase_labels::labelsOf(purchase_labels::firstLineOnly(purchase_), business_ ? &*business_ : nullptr).size());
}

// A print error comes before a preview notice. isHidden() tells whether the line itself was
// hidden, so the answer doesn't depend on the dialog being on screen.
QString LabelPrintSettingsDialog::noticeText() const
{
    if (!error_->isHidden())
        return error_->text();
    return previewStack_->currentWidget() == notice_ ? notice_->text() : QString();
}

void LabelPrintSettingsDialog::showNotice(const QString& text)
{
    notice_->setText(text);
    previewStack_->setCurrentWidget(notice_);
}

// Raising generation_ makes any build still running an outdated one. What the stack showed before
// stays on view meanwhile, though previewPageCount() already gives 0.
void LabelPrintSettingsDialog::rebuildPreview()
{
    previewPending_ = true;
    calls_.start(buildPreview(++generation_, settings_));
}

// The settings come by value, so this build keeps the ones it was started with while the user goes
// on moving sliders.
QCoro::Task<void> LabelPrintSettingsDialog::buildPreview(quint64 generation, LabelPrintSettings settings)
{
    QPointer<LabelPrintSettingsDialog> self(this);
    QByteArray pdf;
    QString failure;
    try {
        QCoro::Task<QByteArray> building = buildLabelsPdf(purchase_labels::firstLineOnly(purchase_), business_, settings);
        pdf = co_await std::move(building);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // A later change asked for another preview meanwhile: that one shows.
    if (!self || generation != generation_)
        co_return;
    // Only the newest build gets here. If build 4 ends after 5 was started, it leaves without
    // touching the stack or sending previewReady(), and previewPending_ stays set until 5 is done.
    previewPending_ = false;
    previewPdf_ = pdf;
    const S& s = S::of(this);
    // A failed build leaves pdf empty too, so the failure is tested first; otherwise it would be
    // reported as a purchase with no units.
    if (!failure.isEmpty()) {
        logger().error(QStringLiteral("[LabelPrintSettings] Preview failed: ") + failure);
        showNotice(s.labelSettings_buildFailed(failure));
    } else if (pdf.isEmpty()) {
        showNotice(s.labelSettings_noUnits());
    } else if (!view_) {
        showNotice(s.common_pdfViewerMissing());
    } else if (!view_->showDocument(pdf)) {
        // The labels of the settings before must not stand for these.
        showNotice(s.labelSettings_buildFailed(s.labelSettings_notPdf()));
    } else {
        previewStack_->setCurrentWidget(view_->widget());
    }
    // Sent after a notice as well as after a shown document: it means that the preview has
    // settled, not that it succeeded.
    Q_EMIT previewReady();
}

// Waits twice, for the build and for the printing, and tests after each whether the dialog still
// exists. Failures from both are shown at one place near the end.
QCoro::Task<void> LabelPrintSettingsDialog::print()
{
    // Turns away a second call while one is running; the disabled button alone would stop only
    // clicks.
    if (printing_)
        co_return;
    printing_ = true;
    print_->setEnabled(false);
    error_->hide();
    QPointer<LabelPrintSettingsDialog> self(this);
    const QString job = purchaseLabelsJobName(purchase_.data.id);
    QByteArray pdf;
    QString failure;
    try {
        QCoro::Task<QByteArray> building = buildLabelsPdf(purchase_, business_, settings_);
        pdf = co_await std::move(building);
    } catch (const std::exception& e) {
        failure = S::of(this).labelSettings_buildFailed(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // No exception but no PDF either means that there was nothing to print. Setting failure here
    // also skips the printing below.
    if (failure.isEmpty() && pdf.isEmpty())
        failure = S::of(this).labelSettings_noUnits();
    if (failure.isEmpty()) {
        try {
            QCoro::Task<void> printing = printLabelsDocument(this, pdf, job);
            co_await std::move(printing);
        } catch (const std::exception& e) {
            if (self)
                failure = S::of(this).labelSettings_buildFailed(QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
    }
    // Reset before the failure is handled, because the dialog then stays open and Print must work
    // again, with the same settings or changed ones.
    printing_ = false;
    print_->setEnabled(true);
    if (!failure.isEmpty()) {
        logger().error(QStringLiteral("[LabelPrintSettings] Printing %1 failed: %2").arg(job, failure));
        error_->setText(failure);
        error_->show();
        co_return;
    }
    // Printed or cancelled in the print dialog: done either way.
    accept();
}

#include "moc_label_print_settings_dialog.cpp"
