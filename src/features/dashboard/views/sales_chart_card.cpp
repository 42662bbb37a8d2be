/*
 * Builds a dashboard card whose legend, plot and tooltips all come from one ChartData held by the
 * card. The constructor does all the assembly: header, legend, then either a "no data" label or a
 * SalesChartPlot that receives its own copy of the values. The plot calls back into the card for
 * tooltip text, which pointLines composes from the data, the labels and the money formatter. The
 * index of a dataset ties everything together, since it selects the colour in the legend, the plot
 * and the tooltip alike.
 */
#include "features/dashboard/views/sales_chart_card.h"

#include "core/theme/glyphs.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/flow_layout.h"
#include "generated/l10n/s.h"
#include "features/dashboard/views/dashboard_cards.h"
#include "features/dashboard/views/dashboard_rules.h"
#include "features/dashboard/views/sales_chart_plot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kChartHeight = 320;

// A legend entry: a dot in the series' colour and its label.
class LegendEntry : public QWidget
{
public:
    LegendEntry(const QColor& color, const QString& text, QWidget* parent) : QWidget(parent), color_(color), text_(text)
    {
        setObjectName(QStringLiteral("legendEntry"));
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        // The width is dot, 6 pixel gap and text, the same measures paintEvent uses, so the two
        // must change together. With a font height of 16 the dot is 12, and a 50 pixel label asks
        // for 68 by 16.
        const QFontMetrics m = fontMetrics();
        return {dot() + 6 + m.horizontalAdvance(text_), std::max(dot(), m.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int d = dot();
        // Right-to-left mirrors the entry: at width 68 with a 12 pixel dot, the circle starts at
        // 56 and the text keeps 0 to 50, leaving the same gap.
        const QRectF circle(rtl ? width() - d : 0, (height() - d) / 2.0, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(circle);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect text = rtl ? QRect(0, 0, width() - d - 6, height()) : QRect(d + 6, 0, width() - d - 6, height());
        p.drawText(text, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)), text_);
    }

private:
    int dot() const { return fontMetrics().height() * 3 / 4; }
    QColor color_;
    QString text_;
};

} // namespace

SalesChartCard::SalesChartCard(const QString& title, ChartData chart, const QString& currencyCode, MoneyFormatter money,
                               const QString& allLocations, bool rotateLabels, QWidget* parent)
    : QFrame(parent), data_(std::move(chart)), money_(std::move(money)), allLocations_(allLocations)
{
    setObjectName(QStringLiteral("salesChartCard"));
    const bool dark = dashboard_rules::darkPalette(palette());
    const QColor faint = dashboard_paint::faintText(dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(dashboard_paint::glyph(QStringLiteral("show_chart"), QColor(0x0EA5E9), 20));
    header->addWidget(icon);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("chartTitle"));
    QFont tf = scaledFont(title_->font(), 1.1);
    tf.setBold(true);
    title_->setFont(tf);
    header->addWidget(title_, 1);
    layout->addLayout(header);

    // The legend, at the end of the line, wrapping.
    legend_ = new QWidget(this);
    legend_->setObjectName(QStringLiteral("chartLegend"));
    auto* flow = new FlowLayout(legend_, 14, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < int(data_.datasets.size()); ++i)
        flow->addWidget(new LegendEntry(dashboard_rules::seriesColor(i),
                                        dashboard_rules::seriesLabel(data_.datasets[i], allLocations_), legend_));
    auto* legendRow = new QHBoxLayout;
    // The stretch takes the spare width and so pushes the legend to the trailing edge.
    legendRow->addStretch(1);
    legendRow->addWidget(legend_, 0);
    layout->addLayout(legendRow);

    if (data_.datasets.isEmpty()) {
        auto* empty = new QLabel(S::of(parent).dataTable_noData(), this);
        empty->setObjectName(QStringLiteral("chartEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        // Same height as the plot, so a card without series lines up with its neighbours.
        empty->setFixedHeight(kChartHeight);
        QPalette faintPalette = empty->palette();
        faintPalette.setColor(QPalette::WindowText, faint);
        empty->setPalette(faintPalette);
        layout->addWidget(empty);
        // Leaves plot_ null and top_ at its initial 1; callers of plot() have to allow for that.
        return;
    }

    const QLocale locale = dashboard_rules::localeOf(S::of(this));
    sales_chart::Axes axes = sales_chart::axesOf(data_, locale);
    // Read before axes is moved into the plot below.
    top_ = axes.top;
    std::vector<sales_chart::Series> series;
    for (int i = 0; i < int(data_.datasets.size()); ++i) {
        const RequiredList<double>& values = data_.datasets[i].data;
        series.push_back({dashboard_rules::seriesColor(i), std::vector<double>(values.begin(), values.end())});
    }
    const sales_chart::Look look{faint, dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22), rotateLabels};
    // The callback reads data_ and money_ at the time of the call, while the plot keeps the values
    // given here; changing data_ later would make tooltips and drawing disagree.
    plot_ = new SalesChartPlot(std::move(axes), std::move(series), S::of(this).dashboard_chartValueTitle(currencyCode), look,
                               [this](int k) { return tooltipHtml(k); }, this);
    plot_->setFixedHeight(kChartHeight);
    layout->addWidget(plot_);
}

void SalesChartCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The palette is read at each paint, unlike the faint colour, which is picked once during
    // construction.
    dashboard_paint::cardFrame(p, QRectF(rect()), dashboard_rules::darkPalette(palette()));
}

QString SalesChartCard::title() const { return title_->text(); }

QStringList SalesChartCard::legendTexts() const
{
    QStringList out;
    // The children also include the flow layout, which the cast skips. LegendEntry has no
    // Q_OBJECT, so qobject_cast could not be used here.
    for (const QObject* child : legend_->children())
        if (const auto* entry = dynamic_cast<const LegendEntry*>(child))
            out.append(entry->text());
    return out;
}

std::vector<std::pair<int, QString>> SalesChartCard::pointLines(int k) const
{
    std::vector<std::pair<int, QString>> lines;
    for (int i = 0; i < int(data_.datasets.size()); ++i) {
        const RequiredList<double>& values = data_.datasets[i].data;
        // Series may differ in length: with 3 and 2 values, k = 2 yields a line for series 0 only,
        // and k = 3 or -1 yields none.
        if (k < 0 || k >= values.size())
            continue;
        lines.emplace_back(i, dashboard_rules::seriesLabel(data_.datasets[i], allLocations_) + QStringLiteral(": ")
                                  + money_(values[k]));
    }
    return lines;
}

QStringList SalesChartCard::tooltipLines(double x) const
{
    QStringList out;
    // Halves round away from zero: 1.4 gives point 1, 1.5 gives point 2, and -0.5 gives -1, which
    // has no lines.
    for (const auto& [series, line] : pointLines(int(std::lround(x))))
        out.append(line);
    return out;
}

QString SalesChartCard::tooltipHtml(int k) const
{
    QString html;
    // Labels are escaped because they land in rich text. Passing both strings to one arg call
    // keeps a "%1" inside a label from being replaced.
    for (const auto& [series, line] : pointLines(k))
        html += QStringLiteral("<div align=\"center\" style=\"color:%1\">%2</div>")
                    .arg(dashboard_rules::seriesColor(series).name(), line.toHtmlEscaped());
    // With no lines the result stays empty instead of becoming an empty wrapper.
    return html.isEmpty() ? html : QStringLiteral("<div style=\"max-width:120px\">") + html + QStringLiteral("</div>");
}

#include "moc_sales_chart_card.cpp"
