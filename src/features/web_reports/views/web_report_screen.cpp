/*
 * Loads a report's description from the server and builds the page from it: filter inputs, a
 * switcher between the views, and one view at a time, a summary of panels, a table or a button
 * that opens HTML. load() stores the description and calls redraw(), which shows the ring, the
 * error or the ready page; updateView() chooses the view. Filter inputs write to values_ and the
 * switcher to view_, and both then call updateView(). It compares a key of the view and its
 * parameters with currentKey_ and replaces current_ only when they differ. While loading_ or
 * error_ is set, no view is built.
 */
#include "features/web_reports/views/web_report_screen.h"

#include "core/widgets/bidi_text.h"

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"
#include "core/l10n/retranslate.h"
#include "core/printing/web_views/receipt_html_dialog.h"
#include "generated/phrases.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_icons.h"
#include "features/web_reports/models/web_report_text.h"
#include "features/web_reports/providers/web_report_providers.h"
#include "features/web_reports/views/report_state_pages.h"
#include "features/web_reports/views/web_report_summary.h"
#include "features/web_reports/views/web_report_table.h"
#include "generated/l10n/s.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QJsonArray listOf(const QJsonObject& report, const char* member)
{
    return report.value(QLatin1String(member)).toArray();
}

QString captionOf(const QJsonObject& filter)
{
    const QString label = web_report::textOf(filter.value(QStringLiteral("label")));
    return label.isEmpty() ? web_report::textOf(filter.value(QStringLiteral("element"))) : label;
}
} // namespace

WebReportScreen::WebReportScreen(ProviderContainer& container, WebReportDef def, QWidget* parent)
    : QWidget(parent), container_(container), def_(std::move(def))
{
    setObjectName(QStringLiteral("webReportScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    root->setSpacing(12);

    auto* header = new QHBoxLayout;
    title_ = new QLabel(def_.title, this);
    title_->setObjectName(QStringLiteral("webReportTitle"));
    title_->setProperty("role", "title");
    header->addWidget(title_);
    header->addStretch();
    offlineNote_ = new QLabel(this);
    offlineNote_->setObjectName(QStringLiteral("webReportOfflineNote"));
    offlineNote_->setStyleSheet(QStringLiteral("color: #F7630C;"));
    offlineNote_->hide();
    header->addWidget(offlineNote_);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    refresh_->setObjectName(QStringLiteral("webReportRefresh"));
    header->addWidget(refresh_);
    connect(refresh_, &QPushButton::clicked, this, [this] { calls_.start(load()); });
    root->addLayout(header);

    stack_ = new QStackedWidget(this);
    root->addWidget(stack_, 1);
    states_ = addReportStatePages(stack_, QStringLiteral("webReport"), true);
    connect(states_.retry, &QPushButton::clicked, this, [this] { calls_.start(load()); });

    readyPage_ = new QWidget(stack_);
    auto* ready = new QVBoxLayout(readyPage_);
    ready->setContentsMargins(0, 0, 0, 0);
    ready->setSpacing(10);
    filtersToggle_ = new QToolButton(readyPage_);
    filtersToggle_->setObjectName(QStringLiteral("webReportFiltersToggle"));
    filtersToggle_->setIcon(WidgetIcons::glyph(glyphs::kFilter));
    filtersToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filtersToggle_->setCheckable(true);
    filtersToggle_->setAutoRaise(true);
    ready->addWidget(filtersToggle_, 0, Qt::AlignLeading);
    filterCard_ = new QFrame(readyPage_);
    filterCard_->setObjectName(QStringLiteral("webReportFilters"));
    filterCard_->setProperty("card", true);
    filterFlow_ = new FlowLayout(filterCard_, 16, 10);
    filterFlow_->setContentsMargins(12, 10, 12, 10);
    filterCard_->hide(); // collapsed when the screen opens
    ready->addWidget(filterCard_);
    connect(filtersToggle_, &QToolButton::toggled, filterCard_, &QWidget::setVisible);
    switcher_ = new QWidget(readyPage_);
    switcher_->setObjectName(QStringLiteral("webReportSwitcher"));
    auto* switcherLayout = new QHBoxLayout(switcher_);
    switcherLayout->setContentsMargins(0, 0, 0, 0);
    switcherLayout->setSpacing(6);
    switcherGroup_ = new QButtonGroup(switcher_);
    switcherGroup_->setExclusive(true);
    ready->addWidget(switcher_);
    viewLayout_ = new QVBoxLayout;
    viewLayout_->setContentsMargins(0, 0, 0, 0);
    ready->addLayout(viewLayout_, 1);

    stack_->addWidget(readyPage_);
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // report_ is still empty, so this sets the fixed captions only; views and filters come with
    // the first load.
    retranslate();
    // Read in a flap, the report shows its offline copy or a failure: the
    // server is asked again as soon as it is back, without a press of Refresh.
    readAgainWhenConnectionReturns(
        container_, this, [this] { return showsCopyOrFailure(); }, [this] { return loading_; }, [this] { calls_.start(load()); });
    // Last, because a QCoro task runs at once up to its first suspension: load() calls redraw()
    // before the constructor returns, and that needs the widgets built above.
    calls_.start(load());
}

bool WebReportScreen::showsCopyOrFailure() const
{
    // The page's own description is judged first, then the view on show, whose data can be a copy
    // or fail on its own. With no view both casts give null and the answer is false.
    if (offlineCopy_ || error_)
        return true;
    if (const auto* summary = qobject_cast<const WebReportSummary*>(current_))
        return summary->showsCopy() || summary->error();
    if (const auto* table = dynamic_cast<const WebReportTable*>(current_))
        return table->isOffline() || table->error();
    return false;
}

WebReportScreen::~WebReportScreen() = default;

ReceiptHtmlDialog* WebReportScreen::htmlDialog() const { return htmlDialog_.data(); }

QString WebReportScreen::titleText() const
{
    const QString own = report_ ? web_report::textOf(report_->value(QStringLiteral("title"))) : QString();
    return own.isEmpty() ? def_.title : own;
}

QCoro::Task<void> WebReportScreen::load()
{
    // Set before the first suspension, so filter changes and view picks made during the request
    // are only stored, and the reconnect hook can see that a load is running.
    loading_ = true;
    error_.reset();
    redraw();
    // The screen can be deleted while the request is pending; after the wait, self is checked
    // before a member is touched.
    QPointer<WebReportScreen> self(this);
    // Fetched now because the catch block below can run after the screen is gone and must use
    // locals only.
    const QString fallback = S::of(this).webReport_loadFailed();
    std::optional<QString> failure;
    try {
        WebReportParams query;
        query.set(QStringLiteral("path"), def_.path);
        const WebReportAnswer answer = co_await container_.read(webReportRepositoryProvider).fetch(QStringLiteral("/web-report"), query);
        if (!self)
            co_return;
        const QJsonValue data = answer.body.toObject().value(QStringLiteral("data"));
        if (!data.isObject())
            throw AppException(S::of(self).webReport_badDescription());
        const QJsonObject description = data.toObject();
        // The two lists have to be arrays, though they may be empty; panels and html are optional
        // and read as empty when absent.
        if (!description.value(QStringLiteral("filters")).isArray() || !description.value(QStringLiteral("tables")).isArray())
            throw AppException(S::of(self).webReport_badLists());
        // Nothing is stored until the checks have passed, so a bad answer leaves the previous
        // description, offline mark and filters in place.
        offlineCopy_ = answer.copy.savedAt;
        // Comes before rebuildFilters(), whose inputs take their starting state from values_.
        web_report::applyDefaults(description, values_, QDate::currentDate());
        report_ = description;
        rebuildFilters();
    } catch (const std::exception& e) {
        // Kept in a local because it isn't known here whether the screen still exists; a failed
        // request skips the check inside the try block.
        failure = web_report::failureText(e, fallback);
    }
    if (!self)
        co_return;
    error_ = failure;
    loading_ = false;
    redraw();
    Q_EMIT loaded();
}

void WebReportScreen::redraw()
{
    // Disabled during a load, so a press cannot start a second one beside it.
    refresh_->setEnabled(!loading_);
    title_->setText(titleText());
    offlineNote_->setVisible(offlineCopy_.has_value() && !loading_);
    if (offlineCopy_)
        offlineNote_->setText(S::of(this).webReport_offlineCopyFrom(l10n::copyTimeText(*offlineCopy_, l10n::localeAt(this))));
    if (loading_ || error_) {
        // The view goes with the load: after it a table starts again at page 1.
        if (current_) {
            // openReport_ lives inside the view and goes with it. With current_ null and the key
            // empty, the next updateView() builds a view even if its parameters are the same as
            // before.
            delete current_;
            current_ = nullptr;
            openReport_ = nullptr;
            currentKey_.clear();
        }
        if (error_)
            states_.errorText->setText(*error_);
        stack_->setCurrentWidget(loading_ ? states_.ring : states_.error);
        return;
    }
    updateView();
    stack_->setCurrentWidget(readyPage_);
}

void WebReportScreen::rebuildFilters()
{
    // Deleting a layout item doesn't delete its widget, so the widget goes first. Immediate
    // deletion fits because load() calls this, not a signal handler of one of these inputs.
    while (QLayoutItem* item = filterFlow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QJsonArray filters = report_ ? listOf(*report_, "filters") : QJsonArray();
    for (const QJsonValue& f : filters)
        filterFlow_->addWidget(filterInput(f.toObject(), filterCard_));
    filtersToggle_->setVisible(!filters.isEmpty());
    // The toggle keeps its state across reloads, so an opened card stays open; without filters
    // both toggle and card are hidden.
    filterCard_->setVisible(!filters.isEmpty() && filtersToggle_->isChecked());
}

QWidget* WebReportScreen::filterInput(const QJsonObject& filter, QWidget* parent)
{
    // The cases are tested in order: checkbox, date range, then a drop-down for any other kind
    // that has options, and a text box for the rest. The first three read the stored value by
    // type, so a missing value or one of another type leaves the input at its default.
    const QString element = web_report::textOf(filter.value(QStringLiteral("element")));
    const QString kind = filter.value(QStringLiteral("kind")).toString();
    const QString caption = captionOf(filter);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("webReportFilter_") + element);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const WebReportFilterValue value = values_.value(element);
    if (kind == QLatin1String("checkbox")) {
        auto* check = new QCheckBox(caption, box);
        const bool* checked = std::get_if<bool>(&value);
        check->setChecked(checked && *checked);
        // Connected after setChecked(), so showing the stored value isn't taken for a change by
        // the user.
        connect(check, &QCheckBox::toggled, this, [this, element](bool on) { setFilterValue(element, on); });
        layout->addStretch();
        layout->addWidget(check);
        return box;
    }
    auto* label = new QLabel(caption, box);
    label->setProperty("role", "caption");
    layout->addWidget(label);
    if (kind == QLatin1String("daterange")) {
        auto* row = new QHBoxLayout;
        // Without a stored range both boxes show today, but nothing is written to values_ until
        // one of them is changed.
        const auto* range = std::get_if<WebReportDateRange>(&value);
        const QDate today = QDate::currentDate();
        auto* from = new QDateEdit(range ? range->start : today, box);
        auto* to = new QDateEdit(range ? range->end : today, box);
        for (QDateEdit* edit : {from, to}) {
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            edit->setMinimumWidth(130);
        }
        from->setObjectName(QStringLiteral("webReportRangeStart"));
        to->setObjectName(QStringLiteral("webReportRangeEnd"));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("~"), box));
        row->addWidget(to);
        // No order between the two is enforced: the server answers for the range it is given.
        connect(from, &QDateEdit::dateChanged, this, [this, element, to](const QDate& d) {
            setFilterValue(element, WebReportDateRange{d, to->date()});
        });
        connect(to, &QDateEdit::dateChanged, this, [this, element, from](const QDate& d) {
            setFilterValue(element, WebReportDateRange{from->date(), d});
        });
        layout->addLayout(row);
        return box;
    }
    const QJsonArray options = filter.value(QStringLiteral("options")).toArray();
    if (!options.isEmpty()) {
        auto* choice = new QComboBox(box);
        choice->setMinimumWidth(180);
        choice->setPlaceholderText(l10n::tr(this, QStringLiteral("All")));
        // The placeholder follows the language; the server's own labels stay.
        l10n::onLanguageChange(choice, [choice] { choice->setPlaceholderText(l10n::tr(choice, QStringLiteral("All"))); });
        const QString* current = std::get_if<QString>(&value);
        // -1 selects nothing and lets the placeholder show. Of several options with the same value
        // the first is chosen, as selected is set once.
        int selected = -1;
        for (const QJsonValue& o : options) {
            const QJsonObject option = o.toObject();
            const QString v = web_report::textOf(option.value(QStringLiteral("value")));
            choice->addItem(web_report::textOf(option.value(QStringLiteral("label"))), v);
            if (selected < 0 && current && *current == v)
                selected = choice->count() - 1;
        }
        choice->setCurrentIndex(selected);
        // activated is emitted for a choice by the user and not for setCurrentIndex() above, so
        // filling the box changes no filter.
        connect(choice, &QComboBox::activated, this, [this, element, choice](int index) {
            setFilterValue(element, choice->itemData(index).toString());
        });
        layout->addWidget(choice);
        return box;
    }
    // The box starts empty and stores its text only on Enter: typing alone fetches nothing.
    auto* text = new QLineEdit(box);
    text->setPlaceholderText(caption);
    text->setMinimumWidth(180);
    connect(text, &QLineEdit::returnPressed, this, [this, element, text] { setFilterValue(element, text->text()); });
    layout->addWidget(text);
    return box;
}

void WebReportScreen::setFilterValue(const QString& element, WebReportFilterValue value)
{
    // During a load or an error the value is stored and nothing else happens, as no view is on
    // show. Otherwise the view is rebuilt only if its own parameters changed.
    values_.insert(element, std::move(value));
    if (!loading_ && !error_)
        updateView();
}

void WebReportScreen::pickView(int view)
{
    // -1 is the summary and 0 or more a table index. viewPicked_ marks a pick of a table, because
    // updateView() takes view_ 0 without it as nothing chosen yet and turns it into -1 when there
    // are panels.
    view_ = view;
    if (view >= 0)
        viewPicked_ = true;
    if (!loading_ && !error_)
        updateView();
}

WebReportParams WebReportScreen::paramsFor(const QJsonObject& tableOrPanel) const
{
    return web_report::paramsFor(tableOrPanel, values_);
}

QList<QPushButton*> WebReportScreen::viewButtons() const
{
    QList<QPushButton*> out;
    // isHidden() tells whether the switcher itself was hidden, so this works even while the screen
    // isn't shown; isVisible() would be false then.
    if (switcher_->isHidden())
        return out;
    for (QAbstractButton* b : switcherGroup_->buttons())
        out.append(static_cast<QPushButton*>(b));
    return out;
}

void WebReportScreen::updateView()
{
    if (!report_)
        return;
    const QJsonArray tables = listOf(*report_, "tables");
    const QJsonArray panels = listOf(*report_, "panels");
    if (!panels.isEmpty() && view_ == 0 && !viewPicked_)
        view_ = -1;
    title_->setText(titleText());

    // The switcher: its buttons are made again only when the views change
    // (a button may be the one being clicked), else only their checks.
    QList<std::pair<QString, int>> views;
    if (!panels.isEmpty())
        views.append({S::of(this).webReport_summary(), -1});
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QString own = web_report::textOf(tables.at(i).toObject().value(QStringLiteral("title")));
        views.append({own.isEmpty() ? S::of(this).webReport_tableNumber(QString::number(i + 1)) : own, int(i)});
    }
    // There must be two views to switch between: one table without panels gives false, two tables
    // give true, and panels with one table give true.
    const bool switching = panels.isEmpty() ? tables.size() > 1 : !tables.isEmpty();
    switcher_->setVisible(switching);
    if (!switching)
        views.clear();
    if (views != shownViews_) {
        shownViews_ = views;
        auto* layout = static_cast<QHBoxLayout*>(switcher_->layout());
        // buttons() returns a list of its own, so removing from the group inside the loop is
        // allowed. deleteLater() leaves a button alive until its clicked handler, which may be
        // what led here, has returned.
        for (QAbstractButton* b : switcherGroup_->buttons()) {
            switcherGroup_->removeButton(b);
            b->hide();
            b->deleteLater();
        }
        while (QLayoutItem* item = layout->takeAt(0))
            delete item;
        for (const auto& [text, view] : views) {
            auto* b = new QPushButton(text, switcher_);
            connect(b, &QPushButton::toggled, b, [b](bool on) {
                // The view on show stands out like the current page of a pager.
                b->setProperty("accent", on);
                // A changed dynamic property doesn't restyle a widget by itself; unpolish and
                // polish make the style read it again.
                b->style()->unpolish(b);
                b->style()->polish(b);
            });
            b->setObjectName(QStringLiteral("webReportView_%1").arg(view));
            b->setCheckable(true);
            switcherGroup_->addButton(b, view + 1); // ids from 0: the group gives -1 a meaning of its own
            layout->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, view = view] { pickView(view); });
        }
        layout->addStretch();
    }
    // The id is view + 1, so summary -1 is 0 and table 2 is 3. setChecked() emits toggled on a
    // change, which sets the accent, but not clicked, so pickView() isn't called again.
    for (QAbstractButton* b : switcherGroup_->buttons())
        b->setChecked(switcherGroup_->id(b) == view_ + 1);

    // key identifies the view with its parameters and make builds it. The building waits until the
    // key is known to differ.
    QString key;
    std::function<QWidget*()> make;
    if (tables.isEmpty() && panels.isEmpty()) {
        key = QStringLiteral("html");
        make = [this]() -> QWidget* {
            auto* host = new QWidget(readyPage_);
            auto* layout = new QHBoxLayout(host);
            openReport_ = new QPushButton(S::of(this).webReport_openReport(), host);
            openReport_->setObjectName(QStringLiteral("webReportOpen"));
            openReport_->setProperty("accent", true);
            connect(openReport_, &QPushButton::clicked, this, [this] { calls_.start(openHtmlReport()); });
            layout->addStretch();
            layout->addWidget(openReport_);
            layout->addStretch();
            return host;
        };
    } else if (view_ == -1 || tables.isEmpty()) {
        QList<WebReportParams> sets;
        for (const QJsonValue& p : panels)
            sets.append(paramsFor(p.toObject()));
        key = QStringLiteral("summary") + web_report::jsonTextOf(sets);
        make = [this, panels]() -> QWidget* {
            return new WebReportSummary(container_, panels,
                                        [this](const QJsonObject& panel) { return paramsFor(panel); }, titleText(),
                                        readyPage_);
        };
    } else {
        // A description that lost tables since the view was picked shows its last one.
        const int index = std::clamp(view_, 0, int(tables.size()) - 1);
        const QJsonObject table = tables.at(index).toObject();
        const WebReportParams params = paramsFor(table);
        key = QStringLiteral("table") + web_report::textOf(table.value(QStringLiteral("id"))) + params.jsonText();
        make = [this, table, params]() -> QWidget* {
            return new WebReportTable(container_, table, params, titleText(), readyPage_);
        };
    }
    // Same view and same parameters: the widget stays, with whatever state it holds, and is not
    // made anew.
    if (key == currentKey_ && current_)
        return;
    if (current_) {
        // openReport_ is cleared before make() runs, as make() sets it again for an HTML report.
        delete current_;
        openReport_ = nullptr;
    }
    currentKey_ = key;
    current_ = make();
    viewLayout_->addWidget(current_, 1);
}

QCoro::Task<void> WebReportScreen::openHtmlReport()
{
    QPointer<WebReportScreen> self(this);
    const std::optional<QString> css = co_await container_.read(webReportRepositoryProvider).pageStyle();
    if (!self)
        co_return;
    // A missing page style leaves an empty style element. report_ is read after the wait, so the
    // HTML is that of the description held now.
    const QString html = QStringLiteral("<style>") + css.value_or(QString()) + QStringLiteral("</style>")
                         + (report_ ? web_report::textOf(report_->value(QStringLiteral("html"))) : QString());
    const QString base = container_.read(configServiceProvider).value(ConfigService::kBaseUrl);
    // The server's HTML runs no script and loads nothing but from the server.
    auto* dialog = new ReceiptHtmlDialog(def_.title, html, base, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    htmlDialog_ = dialog;
    dialog->open();
}

void WebReportScreen::retranslate()
{
    refresh_->setText(l10n::tr(this, QStringLiteral("Refresh")));
    states_.retry->setText(l10n::tr(this, QStringLiteral("Retry")));
    filtersToggle_->setText(l10n::tr(this, QStringLiteral("Filters")));
    if (openReport_)
        openReport_->setText(S::of(this).webReport_openReport());
    if (offlineCopy_)
        offlineNote_->setText(S::of(this).webReport_offlineCopyFrom(l10n::copyTimeText(*offlineCopy_, l10n::localeAt(this))));
    // The switcher's captions in the new language; the view on show stays.
    shownViews_.clear();
    // Skipped during a load or an error: redraw() calls updateView() itself once a description is
    // ready, and the cleared list makes it build the buttons.
    if (report_ && !loading_ && !error_)
        updateView();
}

#include "moc_web_report_screen.cpp"
