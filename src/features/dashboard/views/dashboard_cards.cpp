#include "features/dashboard/views/dashboard_cards.h"

#include "core/theme/glyphs.h"
#include "core/widgets/elided_label.h"
#include "generated/l10n/s.h"
#include "features/dashboard/views/dashboard_rules.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// A bold line shrunk as a whole when wider than its space, never grown.
class FittedValue : public QWidget
{
public:
    FittedValue(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
    {
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.45);
        setFont(f);
        setObjectName(QStringLiteral("statValue"));
        setMinimumWidth(20);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height() + 2);
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height() + 2}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const int natural = fontMetrics().horizontalAdvance(text_);
        const double scale = natural > width() && natural > 0 ? double(width()) / natural : 1.0;
        p.setPen(palette().color(QPalette::WindowText));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.translate(rtl ? width() : 0, height() / 2.0);
        p.scale(scale, scale);
        const QRectF box(rtl ? -natural : 0, -height() / 2.0 / scale, natural, height() / scale);
        p.drawText(box, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text_);
    }

private:
    QString text_;
};

QString cardStyle(const QWidget* w, const char* name)
{
    const bool dark = dashboard_rules::darkPalette(w->palette());
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
        .arg(QLatin1String(name), dark ? QStringLiteral("#1F2937") : QStringLiteral("#FFFFFF"),
             dark ? QStringLiteral("#374151") : QStringLiteral("#E5E7EB"));
}

QLabel* iconTile(const QString& icon, const QColor& accent, int size, QWidget* parent)
{
    auto* tile = new QLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(glyphs::iconByName(icon, accent, size * 11 / 20).pixmap(size * 11 / 20, size * 11 / 20));
    QColor tint = accent;
    tint.setAlpha(38);
    tile->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: %5px;")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alpha())
                            .arg(size / 4));
    return tile;
}

} // namespace

// ---- StatsCardDesktop -----------------------------------------------------

StatsCardDesktop::StatsCardDesktop(const QString& title, const QString& value, const QString& icon, const QColor& accent,
                                   std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("statsCard"));
    setStyleSheet(cardStyle(this, "statsCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(iconTile(icon, accent, 40, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    const QString upper = title.toUpper();
    title_ = new ElidedLabel(upper, this);
    title_->setObjectName(QStringLiteral("statTitle"));
    title_->setMaxLines(1);
    QFont tf = title_->font();
    tf.setPointSizeF(tf.pointSizeF() * 0.85);
    tf.setWeight(QFont::DemiBold);
    title_->setFont(tf);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(dashboard_rules::darkPalette(palette()) ? QStringLiteral("#9CA3AF") : QStringLiteral("#6B7280")));
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setToolTip(upper);
    column->addWidget(title_);
    value_ = new FittedValue(value, this);
    column->addWidget(value_);
    row->addLayout(column, 1);

    shadow_ = new QGraphicsDropShadowEffect(this);
    shadow_->setOffset(0, 2);
    shadow_->setBlurRadius(8);
    shadow_->setColor(QColor(0, 0, 0, dashboard_rules::darkPalette(palette()) ? 90 : 28));
    setGraphicsEffect(shadow_);
    lift_ = new QPropertyAnimation(shadow_, "blurRadius", this);
    lift_->setDuration(180);
}

QString StatsCardDesktop::title() const { return title_->text(); }
QString StatsCardDesktop::value() const { return static_cast<FittedValue*>(value_)->text(); }

void StatsCardDesktop::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    lift_->stop();
    lift_->setStartValue(shadow_->blurRadius());
    lift_->setEndValue(hovered ? 22.0 : 8.0);
    lift_->start();
    shadow_->setOffset(0, hovered ? 5 : 2);
    update();
}

void StatsCardDesktop::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    setHovered(true);
}

void StatsCardDesktop::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setHovered(false);
}

void StatsCardDesktop::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

// ---- DashboardStatsGrid ----------------------------------------------------

DashboardStatsGrid::DashboardStatsGrid(const TotalsData& totals, const MoneyFormatter& money, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardStatsGrid"));
    const S& s = S::of(parent);
    struct Stat {
        QString (S::*title)() const;
        std::optional<double> value;
        QRgb accent;
        const char* icon;
    };
    const Stat stats[] = {
        {&S::dashboard_stat_totalSales, totals.totalSell, 0x0EA5E9, "point_of_sale"},
        {&S::dashboard_stat_net, totals.netIncome, 0x16A34A, "trending_up"},
        {&S::dashboard_stat_invoiceDue, totals.invoiceDue, 0xF59E0B, "receipt_long"},
        {&S::dashboard_stat_totalSellReturn, totals.totalSellReturn, 0xEF4444, "assignment_return"},
        {&S::dashboard_stat_totalPurchase, totals.totalPurchase, 0x0EA5E9, "shopping_cart"},
        {&S::dashboard_stat_purchaseDue, totals.purchaseDue, 0xF59E0B, "pending_actions"},
        {&S::dashboard_stat_totalPurchaseReturn, totals.totalPurchaseReturn, 0xEF4444, "keyboard_return"},
        {&S::dashboard_stat_expense, totals.totalExpense, 0xEF4444, "money_off"},
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Figures the server could not work out are no zeros: its words stand
    // over the cards, and what it left out shows as a dash.
    const QString failure = totals.error ? totals.error->trimmed() : QString();
    if (!failure.isEmpty()) {
        error_ = new QLabel(failure, this);
        error_->setObjectName(QStringLiteral("totalsError"));
        error_->setWordWrap(true);
        error_->setStyleSheet(QStringLiteral("QLabel { background: #FEE2E2; color: #991B1B; border-radius: 8px; "
                                             "padding: 8px 12px; font-weight: 600; }"));
        column->addWidget(error_);
    }
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(12);
    column->addLayout(grid_);
    for (const Stat& st : stats) {
        const QString value = !failure.isEmpty() && !st.value ? QStringLiteral("\u2014") : money(st.value);
        // A tap on a figure opens nothing.
        cards_.push_back(new StatsCardDesktop((s.*st.title)(), value, QString::fromLatin1(st.icon), QColor::fromRgb(st.accent), [] {}, this));
    }
    arrange(4);
}

void DashboardStatsGrid::arrange(int columns)
{
    if (columns == columns_)
        return;
    columns_ = columns;
    for (StatsCardDesktop* card : cards_)
        grid_->removeWidget(card);
    for (int c = 0; c < 4; ++c)
        grid_->setColumnStretch(c, c < columns ? 1 : 0);
    for (int i = 0; i < int(cards_.size()); ++i)
        grid_->addWidget(cards_[i], i / columns, i % columns);
}

void DashboardStatsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(dashboard_rules::statColumns(width()));
}

// ---- DashboardStatusPill -----------------------------------------------------

DashboardStatusPill::DashboardStatusPill(const std::optional<QString>& status, QWidget* parent) : QLabel(parent)
{
    const QString text = dashboard_rules::statusText(status);
    setText(text);
    setObjectName(QStringLiteral("statusPill"));
    if (text != QLatin1String("-"))
        setStyleSheet(QStringLiteral("QLabel { background: #C41E2E; color: white; font-weight: bold; border-radius: 9px; "
                                     "padding: 2px 10px; }"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// ---- DashboardDataTableCardDesktop ---------------------------------------------

DashboardDataTableCardDesktop::DashboardDataTableCardDesktop(const QString& title, const QString& icon, const QColor& iconColor,
                                                             std::vector<DashboardTableColumn> columns,
                                                             std::vector<DashboardTableRow> rows, int rowLimit,
                                                             QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboardTableCard"));
    setStyleSheet(cardStyle(this, "dashboardTableCard"));
    const bool dark = dashboard_rules::darkPalette(palette());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(iconTile(icon, iconColor, 32, this));
    title_ = new ElidedLabel(title, this);
    title_->setObjectName(QStringLiteral("tableCardTitle"));
    title_->setMaxLines(1);
    QFont hf = title_->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.1);
    title_->setFont(hf);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setToolTip(title);
    header->addWidget(title_, 1);
    layout->addLayout(header);

    if (rows.empty()) {
        auto* empty = new QLabel(S::of(parent).dataTable_noData(), this);
        empty->setObjectName(QStringLiteral("tableCardEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(72);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(dark ? QStringLiteral("#9CA3AF") : QStringLiteral("#6B7280")));
        layout->addWidget(empty);
        return;
    }

    auto* table = new QWidget(this);
    table->setObjectName(QStringLiteral("tableCardTable"));
    table_ = new QGridLayout(table);
    table_->setContentsMargins(0, 0, 0, 0);
    table_->setHorizontalSpacing(0);
    table_->setVerticalSpacing(0);
    for (int c = 0; c < int(columns.size()); ++c)
        table_->setColumnStretch(c, dashboard_rules::columnFlex(columns[c].label));
    shownRows_ = std::min(int(rows.size()), rowLimit);
    const QString line = dark ? QStringLiteral("#374151") : QStringLiteral("#E5E7EB");
    for (int r = 0; r <= shownRows_; ++r) {
        // A band behind the row's cells: its shade and the line under it.
        auto* band = new QWidget(table);
        const bool shade = r > 0 && !dark && r % 2 == 0;
        band->setObjectName(shade ? QStringLiteral("shadedRow") : QStringLiteral("plainRow"));
        band->setAttribute(Qt::WA_StyledBackground);
        band->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-bottom: 1px solid %3; }")
                                .arg(band->objectName(), shade ? QStringLiteral("#F9FAFB") : QStringLiteral("transparent"), line));
        table_->addWidget(band, r, 0, 1, int(columns.size()));
        rowBands_.push_back(band);
        for (int c = 0; c < int(columns.size()); ++c) {
            QWidget* cellWidget = nullptr;
            if (r == 0) {
                auto* label = new QLabel(columns[c].label, table);
                QFont f = label->font();
                f.setBold(true);
                label->setFont(f);
                cellWidget = label;
            } else {
                const DashboardTableCell& cellData = rows[r - 1][c];
                if (cellData.pill) {
                    cellWidget = new DashboardStatusPill(cellData.text.isEmpty() ? std::nullopt
                                                                                 : std::optional<QString>(cellData.text),
                                                         table);
                } else {
                    auto* label = new QLabel(cellData.text, table);
                    if (cellData.color)
                        label->setStyleSheet(QStringLiteral("color: %1;").arg(cellData.color->name()));
                    cellWidget = label;
                }
            }
            cellWidget->setProperty("numeric", columns[c].numeric);
            if (auto* label = qobject_cast<QLabel*>(cellWidget); label && !label->inherits("DashboardStatusPill"))
                label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto* holder = new QWidget(table);
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(8, 8, 8, 8);
            const bool pill = cellWidget->inherits("DashboardStatusPill");
            if (auto* label = qobject_cast<QLabel*>(cellWidget); label && columns[c].numeric)
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->addWidget(cellWidget, pill ? 0 : 1);
            if (pill)
                h->addStretch(1);
            holder->setProperty("cell", QVariant::fromValue<QObject*>(cellWidget));
            table_->addWidget(holder, r, c);
        }
    }
    layout->addWidget(table);
}

QString DashboardDataTableCardDesktop::title() const { return title_->text(); }

QWidget* DashboardDataTableCardDesktop::cell(int row, int column) const
{
    if (!table_)
        return nullptr;
    QLayoutItem* item = table_->itemAtPosition(row, column);
    // The band spans the row; the holder of the cell lies over it.
    for (int i = 0; i < table_->count(); ++i) {
        int r, c, rs, cs;
        table_->getItemPosition(i, &r, &c, &rs, &cs);
        if (r == row && c == column && cs == 1)
            if (QWidget* holder = table_->itemAt(i)->widget())
                return qobject_cast<QWidget*>(holder->property("cell").value<QObject*>());
    }
    return item ? item->widget() : nullptr;
}

bool DashboardDataTableCardDesktop::shaded(int row) const
{
    return row + 1 < int(rowBands_.size()) && rowBands_[row + 1]->objectName() == QLatin1String("shadedRow");
}

#include "moc_dashboard_cards.cpp"
