/*
 * Builds the row of export buttons and carries one export from the press to the notice that ends
 * it. A click starts run() inside calls_, which takes the table from the screen's builder, hands
 * it to a TableExport and reports a saved path or an error text. The busy flag, the enabled state
 * of the buttons and the ring change together in setBusy(), so run() has to pass through it at
 * both ends.
 */
#include "core/export/widgets/export_buttons.h"

#include "core/widgets/bidi_text.h"

#include "generated/l10n/s.h"

#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/widgets/density_toggle.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "core/export/widgets/table_export.h"
#include "core/export/widgets/workflow_notices.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace {
// Material icon glyphs of the four commands.
constexpr char16_t kCsvGlyph = 0xe873;   // description
constexpr char16_t kExcelGlyph = 0xe3ec; // grid_on
constexpr char16_t kPrintGlyph = 0xe8ad; // print
constexpr char16_t kPdfGlyph = 0xe415;   // picture_as_pdf

// The button starts without text; retranslate() fills it in. The object name stays the same in
// every language, so it can be used to find the button.
QPushButton* commandButton(char16_t glyph, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(WidgetIcons::glyph(glyph, QPalette::ButtonText), QString(), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

ExportButtons::ExportButtons(TableExportBuilder buildExport, bool showDensityToggle, QWidget* parent)
    : QWidget(parent), buildExport_(std::move(buildExport))
{
    setObjectName(QStringLiteral("ExportButtons"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    csv_ = commandButton(kCsvGlyph, "exportCsv", this);
    excel_ = commandButton(kExcelGlyph, "exportExcel", this);
    print_ = commandButton(kPrintGlyph, "exportPrint", this);
    pdf_ = commandButton(kPdfGlyph, "exportPdf", this);
    for (QPushButton* b : {csv_, excel_, print_, pdf_})
        row->addWidget(b);
    if (showDensityToggle) {
        // Created only on request, so densityToggle() returns null for a row built without it.
        density_ = new DensityToggle(this);
        row->addWidget(density_);
    }
    ring_ = new ProgressRing(this, 16);
    ring_->setObjectName(QStringLiteral("exportBusy"));
    // Hidden explicitly, otherwise the ring would appear together with its parent. A hidden widget
    // takes no room in the layout.
    ring_->hide();
    row->addWidget(ring_);

    connect(csv_, &QPushButton::clicked, this, [this] { calls_.start(run(QStringLiteral("csv"))); });
    connect(excel_, &QPushButton::clicked, this, [this] { calls_.start(run(QStringLiteral("excel"))); });
    connect(print_, &QPushButton::clicked, this, [this] { calls_.start(run(QStringLiteral("print"))); });
    connect(pdf_, &QPushButton::clicked, this, [this] { calls_.start(run(QStringLiteral("pdf"))); });

    // Has to come after the four buttons are created, since retranslate() uses them without a null
    // check.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void ExportButtons::retranslate()
{
    csv_->setText(l10n::tr(this, QStringLiteral("Export CSV")));
    excel_->setText(l10n::tr(this, QStringLiteral("Export Excel")));
    print_->setText(l10n::tr(this, QStringLiteral("Print")));
    pdf_->setText(l10n::tr(this, QStringLiteral("Export PDF")));
}

// The density toggle stays usable during an export; only the four commands are locked.
void ExportButtons::setBusy(bool busy)
{
    busy_ = busy;
    for (QPushButton* b : {csv_, excel_, print_, pdf_})
        b->setEnabled(!busy);
    ring_->setVisible(busy);
}

QCoro::Task<void> ExportButtons::run(QString kind)
{
    // Disabled buttons stop clicks, but run() is public and can be called directly, so the flag is
    // tested too. Nothing suspends between this test and setBusy(true), so two runs cannot both
    // get through.
    if (busy_ || !buildExport_)
        co_return;
    // The widget may be destroyed during any co_await below, so members are touched only after
    // this pointer has been tested again.
    QPointer<ExportButtons> self(this);
    // Our own copy: the builder must outlive this run even if the control goes.
    const TableExportBuilder build = buildExport_;
    setBusy(true);
    std::optional<QString> error;
    try {
        TableExportData data = co_await build();
        if (!self)
            co_return;
        const TableExport exportRecord(data);
        const qsizetype rowCount = exportRecord.rows().size();
        std::optional<QString> path;
        if (kind == QLatin1String("csv"))
            path = co_await exportRecord.toCsv();
        else if (kind == QLatin1String("excel"))
            path = co_await exportRecord.toExcel();
        else if (kind == QLatin1String("pdf"))
            path = co_await exportRecord.toPdf();
        else
            co_await exportRecord.printTable();
        // Printing leaves the path empty, as does a cancelled save dialog, so neither shows a
        // success notice.
        if (path && self) {
            QString message = S::of(self).printing_savedRows(int(rowCount), bidi::embed(*path, self));
            if (!data.note.isEmpty())
                message += QStringLiteral(". ") + data.note;
            showWorkflowSuccess(self, message);
        }
    } catch (const AppException& e) {
        // The text is only kept here; it is logged and shown below, once the widget is known to
        // exist still.
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (error) {
        logger().warning(QStringLiteral("[ExportButtons] Export %1 failed").arg(kind), *error);
        showWorkflowError(self, *error);
    }
    // Success, cancellation and failure all arrive here, so the buttons come back in each case.
    self->setBusy(false);
}

#include "moc_export_buttons.cpp"
