/*
 * Reads a list of panels and shows their figures as cards, with the same figures offered for
 * export. fetch() collects the cards of all panels in a local array and puts it into sections_
 * only when no panel failed; redraw() then makes widgets from sections_, and exportData() makes
 * rows from it. loading_ and error_ decide which of the three stacked pages is on show: the ring,
 * the failure or the cards. The constructor, Retry and Refresh all go through fetch(). The grid is
 * laid out again after each successful read and whenever the scroll area's viewport changes size.
 */
#include "features/web_reports/views/web_report_summary.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/utils/app_exception.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "features/web_reports/views/report_state_pages.h"
#include "features/web_reports/providers/web_report_providers.h"
#include "features/web_reports/models/web_report_text.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Whether a fill value reads as a number (and so is shown as money).
std::optional<double> summaryNumber(const std::optional<QJsonValue>& value)
{
    if (!value)
        return std::nullopt;
    if (value->isDouble())
        return value->toDouble();
    bool ok = false;
    const double n = web_report::textOf(*value).trimmed().toDouble(&ok);
    return ok && std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

// Throws when "rows" is absent or no array. A bare toArray() would give an empty array there, and
// the card would show a title with nothing under it. fetch() catches the exception, so one such
// section fails the whole summary.
QJsonArray rowsOf(const QJsonObject& section)
{
    const QJsonValue rows = section.value(QStringLiteral("rows"));
    if (!rows.isArray())
        throw AppException(S::of(nullptr).webReport_badCardRows());
    return rows.toArray();
}
} // namespace

WebReportSummary::WebReportSummary(ProviderContainer& container, QJsonArray panels, ParamsOf paramsOf,
                                   QString reportTitle, QWidget* parent)
    : QWidget(parent), container_(container), panels_(std::move(panels)), paramsOf_(std::move(paramsOf)),
      title_(std::move(reportTitle))
{
    setObjectName(QStringLiteral("webReportSummary"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    root->addWidget(stack_);

    states_ = addReportStatePages(stack_, QStringLiteral("webReportSummary"), true);
    connect(states_.retry, &QPushButton::clicked, this, [this] { calls_.start(fetch()); });

    readyPage_ = new QWidget(stack_);
    auto* readyLayout = new QVBoxLayout(readyPage_);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    // The lambda calls exportData() when an export is asked for, so the file holds the cards of
    // that moment and not those at construction.
    auto* exportButtons = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, true,
                                            readyPage_);
    bar->addWidget(exportButtons);
    bar->addStretch();
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), readyPage_);
    refresh_->setObjectName(QStringLiteral("webReportSummaryRefresh"));
    bar->addWidget(refresh_);
    connect(refresh_, &QPushButton::clicked, this, [this] { calls_.start(fetch()); });
    readyLayout->addLayout(bar);
    auto* scroll = new QScrollArea(readyPage_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    cardsHost_ = new QWidget(scroll);
    auto* hostLayout = new QVBoxLayout(cardsHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // Cards two to a line from each line's top edge (a card shorter than its
    // neighbour is not centred beside it), mirrored in a right-to-left page.
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(16);
    hostLayout->addLayout(grid_);
    hostLayout->addStretch(1);
    // setWidget() moves cardsHost_ under the scroll area's viewport. layoutCards() and
    // eventFilter() rely on this: to them cardsHost_->parentWidget() is the viewport, whose width
    // is what the cards may fill.
    scroll->setWidget(cardsHost_);
    scroll->viewport()->installEventFilter(this);
    readyLayout->addWidget(scroll, 1);

    stack_->addWidget(readyPage_);
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // The buttons were made without text and get their first captions here. fetch() comes last
    // because it redraws before its first read and so needs the stack and its pages in place.
    retranslate();
    calls_.start(fetch());
}

// The 16 is the grid's horizontal spacing, and the two must change together. At 1000 pixels a card
// gets (1000 - 16) / 2 = 492, and two cards with the gap fill the line exactly; at 900 one card
// takes the full width.
int WebReportSummary::cardWidth(int available) { return available > 900 ? (available - 16) / 2 : available; }

// Copies the text between matches and puts the value in place of each match. With x = "5", "Due
// [[x]]!" matches from 4 to 9, giving "Due " + "5" + "!". Inserted values are not scanned again,
// so a value that itself contains [[y]] is shown as it is. An empty "[[]]" is no placeholder and
// stays.
QString WebReportSummary::filled(const QString& cell, const QHash<QString, QString>& values)
{
    static const QRegularExpression placeholder(QStringLiteral("\\[\\[(.+?)\\]\\]"));
    if (!cell.contains(QLatin1String("[[")))
        return cell;
    QString out;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(cell); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(cell).mid(copied, m.capturedStart() - copied);
        out += values.value(m.captured(1));
        copied = m.capturedEnd();
    }
    out += QStringView(cell).mid(copied);
    return out;
}

// Resumes after each read, by which time the widget may be gone: calls_ covers only the fetches
// started through it, not one that a caller awaits. Hence the QPointer, tested before any member
// is touched again. loaded() is emitted after a failure as well as after a success.
QCoro::Task<void> WebReportSummary::fetch()
{
    loading_ = true;
    error_.reset();
    redraw();
    QPointer<WebReportSummary> self(this);
    QJsonArray cards;
    bool fromCopy = false;
    std::optional<QString> failure;
    // Taken before the first read, while the widget surely exists; the catch block below can then
    // word a failure without touching the widget.
    const QString fallback = S::of(this).webReport_summaryFailed();
    try {
        const MoneyFormat money = currentMoneyFormat(container_);
        for (const QJsonValue& p : panels_) {
            const QJsonObject panel = p.toObject();
            const WebReportParams query = web_report::panelQuery(panel, paramsOf_(panel));
            const WebReportAnswer answer =
                co_await container_.read(webReportRepositoryProvider).fetch(QStringLiteral("/web-report-data"), query);
            if (!self)
                co_return;
            fromCopy = fromCopy || answer.copy.offline();
            // An HTML page or a text in place of the figures is a failure, not blank cards.
            if (!answer.body.isObject())
                throw AppException(S::of(self).webReport_badPanelAnswer());
            // An "html" panel's sections go in as the server sent them: no placeholder is filled
            // and no row is checked. redraw() and exportData() therefore have to cope with rows of
            // any shape.
            if (panel.value(QStringLiteral("type")).toString() == QLatin1String("html")) {
                const QJsonValue sections = answer.body.toObject().value(QStringLiteral("sections"));
                if (!sections.isArray())
                    throw AppException(S::of(self).webReport_badPanelAnswer());
                for (const QJsonValue& section : sections.toArray())
                    cards.append(section);
                continue;
            }
            const QJsonValue fill = panel.value(QStringLiteral("fill"));
            if (!fill.isObject())
                throw AppException(S::of(self).webReport_badPanelFill());
            QHash<QString, QString> values;
            const QJsonObject fills = fill.toObject();
            // The key is the placeholder's name and the value the path to its figure. With "due"
            // mapped to "totals.due" and an answer of {"totals": {"due": 5}}, values["due"] is 5
            // in the money format. A path that leads nowhere gives an empty string, so the
            // placeholder disappears from the card.
            for (auto it = fills.begin(); it != fills.end(); ++it) {
                const std::optional<QJsonValue> v = web_report::valueAt(answer.body, web_report::textOf(it.value()));
                if (const std::optional<double> n = summaryNumber(v))
                    values.insert(it.key(), money.format(*n));
                else
                    values.insert(it.key(), v ? web_report::textOf(*v) : QString());
            }
            for (const QJsonValue& s : panel.value(QStringLiteral("sections")).toArray()) {
                const QJsonObject section = s.toObject();
                QJsonArray rows;
                for (const QJsonValue& r : rowsOf(section)) {
                    if (!r.isArray())
                        throw AppException(S::of(self).webReport_badCardRow());
                    QJsonArray cells;
                    for (const QJsonValue& cell : r.toArray())
                        cells.append(filled(web_report::textOf(cell), values));
                    rows.append(cells);
                }
                cards.append(QJsonObject{{QStringLiteral("title"), section.value(QStringLiteral("title"))},
                                         {QStringLiteral("rows"), rows}});
            }
        }
    } catch (const std::exception& e) {
        failure = web_report::failureText(e, fallback);
    }
    // Needed besides the test inside the loop: a read that throws jumps straight to the catch
    // block and skips that one.
    if (!self)
        co_return;
    // A failure leaves the earlier sections_ untouched, though the error page hides them. The next
    // fetch() clears error_ and replaces them if it succeeds.
    if (failure)
        error_ = failure;
    else
        sections_ = cards;
    // One panel from the copy is enough to mark the whole summary, since its cards are not told
    // apart. After a failure no cards are on show, so the flag is false.
    showsCopy_ = !failure && fromCopy;
    loading_ = false;
    redraw();
    Q_EMIT loaded();
}

// The order of the tests matters: a running read hides an earlier error, and an error hides
// earlier cards. The card widgets are rebuilt only when neither applies.
void WebReportSummary::redraw()
{
    if (loading_) {
        stack_->setCurrentWidget(states_.ring);
        return;
    }
    if (error_) {
        states_.errorText->setText(*error_);
        stack_->setCurrentWidget(states_.error);
        return;
    }
    // Deleting a card also takes it out of the grid and deletes its labels. The list must be
    // cleared right after, because layoutCards() uses each pointer in it.
    for (QWidget* card : std::as_const(cards_))
        delete card;
    cards_.clear();
    for (const QJsonValue& s : std::as_const(sections_)) {
        const QJsonObject section = s.toObject();
        auto* card = new QFrame(cardsHost_);
        card->setObjectName(QStringLiteral("webReportCard"));
        card->setProperty("card", true);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setSpacing(6);
        const QString title = web_report::textOf(section.value(QStringLiteral("title")));
        if (!title.isEmpty()) {
            auto* heading = new QLabel(title, card);
            heading->setProperty("role", "subtitle");
            layout->addWidget(heading);
        }
        for (const QJsonValue& r : section.value(QStringLiteral("rows")).toArray()) {
            const QJsonArray cells = r.toArray();
            auto* line = new QHBoxLayout;
            // A row that is no array or has no cells becomes a line with an empty label, as at(0)
            // must not be called on an empty array.
            auto* label = new QLabel(cells.isEmpty() ? QString() : web_report::textOf(cells.at(0)), card);
            line->addWidget(label);
            line->addStretch(1); // the values at the end of the line, in either direction
            for (qsizetype i = 1; i < cells.size(); ++i) {
                auto* value = new QLabel(web_report::textOf(cells.at(i)), card);
                value->setProperty("role", "strong");
                value->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
                line->addWidget(value);
            }
            layout->addLayout(line);
            auto* divider = new QFrame(card);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: palette(midlight);"));
            layout->addWidget(divider);
        }
        cards_.append(card);
    }
    layoutCards();
    stack_->setCurrentWidget(readyPage_);
}

void WebReportSummary::layoutCards()
{
    const int available = std::max(0, cardsHost_->parentWidget() ? cardsHost_->parentWidget()->width() : width());
    const int w = cardWidth(available);
    const int perLine = w < available ? 2 : 1;
    // Cards already placed must leave the grid first, since a change between one and two per line
    // gives them new cells. removeWidget() only detaches them; they stay children of cardsHost_.
    // With two per line the third card (i = 2) goes to row 1, column 0.
    for (QWidget* card : std::as_const(cards_))
        grid_->removeWidget(card);
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        cards_.at(i)->setFixedWidth(std::max(0, w));
        grid_->addWidget(cards_.at(i), int(i / perLine), int(i % perLine), Qt::AlignTop | Qt::AlignLeading);
    }
}

bool WebReportSummary::eventFilter(QObject* watched, QEvent* event)
{
    // The cards follow the width they have: the scroll area's, once it has it.
    if (event->type() == QEvent::Resize && watched == cardsHost_->parentWidget())
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

// Only the buttons change language here. The cards hold server text, and a failure already on show
// keeps its wording until the next fetch().
void WebReportSummary::retranslate()
{
    states_.retry->setText(l10n::tr(this, QStringLiteral("Retry")));
    refresh_->setText(l10n::tr(this, QStringLiteral("Refresh")));
}

// Every row has exactly two cells to match the two unnamed columns. A card title is a row with an
// empty second cell, and values after the first cell are joined by two spaces: ["Sales", "10",
// "4"] becomes "Sales" and "10  4".
TableExportData WebReportSummary::exportData() const
{
    TableExportData data{title_, {QString(), QString()}, {}};
    for (const QJsonValue& s : sections_) {
        const QJsonObject section = s.toObject();
        const QString title = web_report::textOf(section.value(QStringLiteral("title")));
        if (!title.isEmpty())
            data.rows.append({title, QString()});
        for (const QJsonValue& r : section.value(QStringLiteral("rows")).toArray()) {
            const QJsonArray cells = r.toArray();
            QStringList rest;
            for (qsizetype i = 1; i < cells.size(); ++i)
                rest << web_report::textOf(cells.at(i));
            data.rows.append({cells.isEmpty() ? QString() : web_report::textOf(cells.at(0)), rest.join(QStringLiteral("  "))});
        }
    }
    return data;
}

#include "moc_web_report_summary.cpp"
