/*
 * Shows cash registers page by page in a table with filters, a totals row, per-row actions and an
 * export. A changed filter or page goes through fetch(), which asks the repository for one page,
 * stores it in rows_ and has showRows() rebuild the table from it; retranslate() ends in the same
 * rebuild. Viewing a row tries the server's HTML page first and falls back to a local dialog that
 * can print. Coroutines hold a guarded pointer to the screen and test it after an await before
 * touching its members.
 */
#include "features/cash_register/views/desktop/screens/register_report_screen_desktop.h"

#include "core/config/config_service.h"
#include "core/export/widgets/export_buttons.h"
#include "core/json/json_readers.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/widget_icons.h"
#include "core/providers/provider_container.h"
#include "core/session/auth_provider.h"
#include "core/widgets/font_scale.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/repositories/register_report_repository.h"
#include "features/cash_register/views/desktop/widgets/close_register_dialog_desktop.h"
#include "features/cash_register/views/desktop/widgets/register_figures_view.h"
#include "features/cash_register/views/desktop/widgets/register_print.h"
#include "features/offline_invoice/web_views/receipt_html_dialog.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "core/session/user.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace register_report;

namespace {

// The paging object's last page, under "last_page" or the camelCase "lastPage"; 1 when missing.
enum Column { kOpen, kClose, kLocation, kUser, kFirstMethod };
// The method columns follow the four fixed ones, so later positions depend on the number of keys.
// With six keys the methods take columns 4 to 9, the total column 10 and the actions column 11.
int totalColumn() { return kFirstMethod + int(methodKeys().size()); }
int actionColumn() { return totalColumn() + 1; }
// The width a column starts with; a wider title widens it.
int baseColumnWidth(int column)
{
    if (column == kOpen || column == kClose || column == kLocation || column == totalColumn())
        return 150;
    if (column == kUser)
        return 200;
    if (column == kFirstMethod || column == kFirstMethod + 1)
        return 160;
    if (column == actionColumn())
        return 170;
    return 140;
}

// The item has no owner until it is handed to the table with setItem(), which takes it over.
QTableWidgetItem* cell(const QString& text, bool numeric = false, bool bold = false)
{
    // Only the first line is shown in the cell; the tooltip holds the full text. showRows() uses
    // this to put a user's email behind the name.
    auto* item = new QTableWidgetItem(text.section(QLatin1Char('\n'), 0, 0));
    item->setToolTip(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (numeric)
        item->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    return item;
}

} // namespace

RegisterReportScreenDesktop::RegisterReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), today_([] { return QDate::currentDate(); })
{
    setObjectName(QStringLiteral("RegisterReportScreenDesktop"));
    // close() and view() reach their dialogs through these two callables, so what they open can be
    // exchanged without touching either method.
    openClose_ = [this](QWidget* parent) { openCloseRegisterDialog(container_, parent); };
    showHtml_ = [](QWidget* parent, const QString& title, const QString& html, const QString& baseUrl) {
        ReceiptHtmlDialog dialog(title, html, baseUrl, {}, parent);
        dialog.exec();
    };
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    title_ = new QLabel(this);
    QFont tf = title_->font();
    tf = scaledFont(tf, 1.5);
    tf.setBold(true);
    title_->setFont(tf);
    header->addWidget(title_);
    header->addStretch();
    QPointer<RegisterReportScreenDesktop> self(this);
    // The export buttons may call this at any later time, so it holds the guarded pointer and
    // throws when the screen is gone.
    export_ = new ExportButtons([self]() -> QCoro::Task<TableExportData> {
        if (!self)
            throw AppException(QStringLiteral("The register report is closed."));
        co_return co_await self->buildExport();
    }, true, this);
    header->addWidget(export_);
    refresh_ = new QPushButton(this);
    refresh_->setObjectName(QStringLiteral("registerReportRefresh"));
    refresh_->setIcon(WidgetIcons::glyph(glyphs::kRefresh, QPalette::ButtonText));
    header->addWidget(refresh_);
    layout->addLayout(header);

    filtersToggle_ = new QToolButton(this);
    filtersToggle_->setCheckable(true);
    filtersToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filtersToggle_->setArrowType(Qt::RightArrow);
    layout->addWidget(filtersToggle_);
    filters_ = new QWidget(this);
    auto* grid = new QHBoxLayout(filters_);
    // Each filter stands with its label in one field, so that hiding the
    // field hides both.
    auto labelled = [&](QWidget* w, int width) {
        auto* field = new QWidget(filters_);
        auto* box = new QVBoxLayout(field);
        box->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(field);
        // Labels are collected in the order of the calls below: user, status, range, from, to.
        // retranslate() assigns the texts by that index, so a new filter needs its text at the
        // same place there.
        filterLabels_.append(label);
        box->addWidget(label);
        w->setParent(field);
        w->setFixedWidth(width);
        box->addWidget(w);
        grid->addWidget(field);
        return field;
    };
    user_ = new QComboBox(filters_);
    // The first entry carries no item data. The handlers below read the resulting invalid QVariant
    // as "no filter". Its text, like that of the other fixed entries, is filled in by
    // retranslate().
    user_->addItem(QString());
    labelled(user_, 220);
    status_ = new QComboBox(filters_);
    status_->addItem(QString());
    status_->addItem(QString(), QStringLiteral("open"));
    status_->addItem(QString(), QStringLiteral("close"));
    labelled(status_, 220);
    range_ = new QComboBox(filters_);
    // retranslate() names these entries by index, so the keys here and the texts there must keep
    // the same order.
    for (const char* key : {"all", "today", "yesterday", "last_7_days", "last_30_days", "this_month", "last_month",
                            "this_year", "custom"})
        range_->addItem(QString(), QString::fromLatin1(key));
    // Preselects "today". The handler listens to activated, which is not sent for a change made in
    // code, so rangeKey_ is not set from here and has to start out with the matching key.
    range_->setCurrentIndex(1);
    labelled(range_, 220);
    from_ = new QDateEdit(filters_);
    from_->setCalendarPopup(true);
    to_ = new QDateEdit(filters_);
    to_->setCalendarPopup(true);
    fromField_ = labelled(from_, 260);
    toField_ = labelled(to_, 260);
    grid->addStretch();
    filters_->hide();
    // The two date fields appear only while the "custom" range is chosen.
    fromField_->setVisible(false);
    toField_->setVisible(false);
    layout->addWidget(filters_);

    table_ = new QTableWidget(this);
    table_->setColumnCount(actionColumn() + 1);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < table_->columnCount(); ++c)
        table_->setColumnWidth(c, baseColumnWidth(c));
    layout->addWidget(table_, 1);
    error_ = new QLabel(this);
    error_->setStyleSheet(QStringLiteral("color: #c42b1c;"));
    error_->setWordWrap(true);
    error_->hide();
    retry_ = new QPushButton(this);
    retry_->hide();
    auto* errorRow = new QHBoxLayout;
    errorRow->addWidget(error_, 1);
    errorRow->addWidget(retry_);
    layout->addLayout(errorRow);

    auto* pagerRow = new QHBoxLayout;
    pager_ = new QLabel(this);
    pagerRow->addWidget(pager_);
    pagerRow->addStretch();
    previous_ = new QPushButton(this);
    pageIndicator_ = new QLabel(this);
    next_ = new QPushButton(this);
    pagerRow->addWidget(previous_);
    pagerRow->addWidget(pageIndicator_);
    pagerRow->addWidget(next_);
    layout->addLayout(pagerRow);

    connect(filtersToggle_, &QToolButton::toggled, this, [this](bool on) {
        filters_->setVisible(on);
        filtersToggle_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    connect(refresh_, &QPushButton::clicked, this, [this] { fetch(); });
    connect(retry_, &QPushButton::clicked, this, [this] { fetch(); });
    // activated is sent for a choice by the user only, so adding users to the box later does not
    // start a fetch.
    connect(user_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = user_->itemData(i);
        userFilter_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        applyFilters();
    });
    connect(status_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = status_->itemData(i);
        statusFilter_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        applyFilters();
    });
    connect(range_, &QComboBox::activated, this, [this](int i) {
        rangeKey_ = range_->itemData(i).toString();
        const bool custom = rangeKey_ == QLatin1String("custom");
        fromField_->setVisible(custom);
        toField_->setVisible(custom);
        applyFilters();
    });
    connect(from_, &QDateEdit::dateChanged, this, [this](QDate d) {
        customStart_ = d;
        applyFilters();
    });
    connect(to_, &QDateEdit::dateChanged, this, [this](QDate d) {
        customEnd_ = d;
        applyFilters();
    });
    connect(previous_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    // The last table row holds the totals, or the "no data" text when there are no registers.
    // Neither has an entry in rows_, so the bound keeps a double click there without effect.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < rows_.size() && mayView())
            view(row);
    });

    // Users and locations for the filter and the cells.
    if (const auto* locations = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *locations)
            locationNames_.insert(l.id, l.name.value_or(QString()));
    // The pointer is passed as an argument and not captured: arguments are moved into the
    // coroutine frame, whereas captures live in the lambda object, which is destroyed at the end
    // of this statement while the coroutine may still be waiting.
    [](QPointer<RegisterReportScreenDesktop> self) -> QCoro::Task<void> {
        QList<User> users;
        try {
            users = co_await self->container_.read(userRepositoryProvider).getBusinessUsers();
        } catch (const std::exception& e) {
            // The screen works without the list: the filter keeps just its first entry, and cells
            // fall back to the name that comes with the register.
            logger().warning(QStringLiteral("[RegisterReport] Users could not be read: ") + QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
        for (const User& u : users) {
            self->userNames_.insert(u.id, u.fullName());
            if (u.email && !u.email->isEmpty())
                self->userEmails_.insert(u.id, *u.email);
            self->user_->addItem(u.fullName(), u.id);
        }
        // The first page may already be on screen by now; drawing it again fills in the names and
        // emails.
        self->showRows();
    }(self);

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    // Queued, so the first fetch starts when the event loop next runs and not inside the
    // constructor.
    QMetaObject::invokeMethod(this, [this] { fetch(); }, Qt::QueuedConnection);
}

// Gives the translated title of a payment method. withTotal selects the wording of the table's
// headers; without it comes the shorter one used for the lines of the local details. Keys that
// match none of the cases share the title for other payments.
QString RegisterReportScreenDesktop::shownMethodTitle(const S& s, const QString& key, const std::optional<QJsonObject>& customLabels,
                                                      bool withTotal)
{
    if (key.startsWith(QLatin1String("custom_pay_"))) {
        // The prefix is 11 characters long, so "custom_pay_3" leaves "3". If methodTitle() answers
        // with its generic "Custom Payment 3", the business has set no label of its own and the
        // translated text is used instead.
        const QString title = methodTitle(key, customLabels);
        // The business's own label stays as it is written.
        if (title != QStringLiteral("Custom Payment ") + key.mid(11))
            return title;
        return s.registerReport_methodCustom(key.mid(11));
    }
    if (key == QLatin1String("card"))
        return withTotal ? s.registerReport_methodCard() : s.registerReport_lineCard();
    if (key == QLatin1String("cheque"))
        return withTotal ? s.registerReport_methodCheque() : s.registerReport_lineCheque();
    if (key == QLatin1String("cash"))
        return withTotal ? s.registerReport_methodCash() : s.registerReport_lineCash();
    if (key == QLatin1String("bank_transfer"))
        return withTotal ? s.registerReport_methodBankTransfer() : s.registerReport_lineBankTransfer();
    if (key == QLatin1String("advance"))
        return withTotal ? s.registerReport_methodAdvance() : s.registerReport_lineAdvance();
    return s.registerReport_methodOther();
}

// Sets the texts once at the end of construction and again on each language change. Combo box
// entries are renamed in place, which keeps their data and the current selection.
void RegisterReportScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.registerReport());
    refresh_->setText(s.common_refresh());
    filtersToggle_->setText(s.registerReport_filters());
    const QStringList labels{s.registerReport_user(), s.registerReport_status(), s.registerReport_dateRange(),
                             s.registerReport_from(), s.registerReport_to()};
    // Pairs labels and texts by position and stops at the shorter of the two lists.
    for (int i = 0; i < filterLabels_.size() && i < labels.size(); ++i)
        filterLabels_[i]->setText(labels[i]);
    user_->setItemText(0, s.registerReport_allUsers());
    user_->setPlaceholderText(s.registerReport_allUsers());
    status_->setItemText(0, s.common_all());
    status_->setItemText(1, s.registerReport_statusOpen());
    status_->setItemText(2, s.registerReport_statusClose());
    status_->setPlaceholderText(s.common_all());
    const QStringList ranges{s.registerReport_allTime(),    s.registerReport_today(),      s.registerReport_yesterday(),
                             s.registerReport_last7Days(),  s.registerReport_last30Days(), s.registerReport_thisMonth(),
                             s.registerReport_lastMonth(),  s.registerReport_thisYear(),   s.registerReport_customRange()};
    for (int i = 0; i < ranges.size(); ++i)
        range_->setItemText(i, ranges[i]);
    QStringList headers{s.registerReport_openTime(), s.registerReport_closeTime(), s.registerReport_location(),
                        s.registerReport_user()};
    // Null while no business details are there; the custom methods then get their titles without
    // labels.
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    for (const QString& key : methodKeys())
        headers << shownMethodTitle(s, key, business ? business->customLabels : std::nullopt, true);
    headers << s.registerReport_total() << s.registerReport_action();
    // The titles must be set before the widths are worked out, as sectionSizeHint() measures the
    // current header text. A 150 pixel column whose title needs 180 becomes 180 wide.
    table_->setHorizontalHeaderLabels(headers);
    // A title never wider than its column ("Total advance payment" lost both ends).
    for (int c = 0; c < table_->columnCount(); ++c)
        table_->setColumnWidth(c, std::max(baseColumnWidth(c), table_->horizontalHeader()->sectionSizeHint(c)));
    retry_->setText(s.common_retry());
    previous_->setText(s.registerReport_previous());
    next_->setText(s.registerReport_next());
    // The cells hold translated and locale-dependent text too, so the rows are built anew.
    showRows();
}

QString RegisterReportScreenDesktop::money(double amount) const
{
    return MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale()).format(amount);
}

// Needs the Admin role or the view permission. Until the profile has loaded the answer is no;
// showRows() asks again at each rebuild, and the double click asks at that moment.
bool RegisterReportScreenDesktop::mayView() const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    if (!state.isData())
        return false;
    const UserAuthProfile& p = state.value();
    return user_auth_profile::texts(p, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(p, user_auth_profile::kPermissions).contains(QStringLiteral("view_cash_register"));
}

// The same test with the close permission. It is necessary but not sufficient for the button:
// showRows() also looks at the status and the owner of the row.
bool RegisterReportScreenDesktop::mayClose() const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    if (!state.isData())
        return false;
    const UserAuthProfile& p = state.value();
    return user_auth_profile::texts(p, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(p, user_auth_profile::kPermissions).contains(QStringLiteral("close_cash_register"));
}

// Turns the chosen range into the two date texts sent to the repository. Without a range it
// returns nothing, and both ends of the filter stay unset. fetch() and buildExport() share it, so
// table and export cover the same days.
std::optional<std::pair<QString, QString>> RegisterReportScreenDesktop::sentRange() const
{
    const auto range = dateRange(rangeKey_, today_(), customStart_, customEnd_);
    if (!range)
        return std::nullopt;
    return std::pair{range->first.toString(QStringLiteral("yyyy-MM-dd")), range->second.toString(QStringLiteral("yyyy-MM-dd"))};
}

// A new filter can have fewer pages than the old one, so the page number would lose its meaning;
// the listing starts again at page 1.
void RegisterReportScreenDesktop::applyFilters()
{
    page_ = 1;
    fetch();
}

// Ignores pages outside 1 to lastPage_, as known from the last answer, and the page already
// chosen. page_ moves before the request, so after a failure the retry button asks for that same
// page.
void RegisterReportScreenDesktop::goToPage(int page)
{
    if (page <= 0 || page > lastPage_ || page == page_)
        return;
    page_ = page;
    fetch();
}

// Loads the current page with the current filters. Calls may overlap, for example when a filter
// changes while a page is still loading.
QCoro::Task<void> RegisterReportScreenDesktop::fetch()
{
    QPointer<RegisterReportScreenDesktop> self(this);
    // Only the newest fetch may change the screen: answers of older ones are dropped.
    const quint64 generation = ++fetchGeneration_;
    loading_ = true;
    error_->hide();
    retry_->hide();
    refresh_->setEnabled(false);
    const auto range = sentRange();
    std::optional<QList<qint64>> users;
    if (userFilter_)
        users = QList<qint64>{*userFilter_};
    // Page and filters are fixed before the await; a change made meanwhile starts a fetch of its
    // own.
    const int page = page_;
    const std::optional<QString> status = statusFilter_;
    // Named before awaiting: GCC 12 destroys a ?: of owning values inside co_await twice.
    std::optional<QString> start;
    std::optional<QString> end;
    if (range) {
        start = range->first;
        end = range->second;
    }
    RegisterReportRepository& repository = container_.read(registerReportRepositoryProvider);
    RegisterReportRepository::Filter filter{status, users, start, end};
    std::optional<CashRegisterPage> answer;
    QString failure;
    try {
        answer = co_await repository.getRegisterPage(page, kPageSize, filter);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // If fetch 5 starts while fetch 4 is waiting, the counter stands at 5 and the answer to 4 is
    // dropped whenever it comes. It also leaves the loading flag and the refresh button alone, as
    // those now belong to fetch 5. The pointer is tested first because the counter is a member.
    if (!self || generation != fetchGeneration_)
        co_return;
    // Rows are replaced only by a successful answer; after a failure the previous ones stay
    // visible beneath the message.
    if (answer) {
        rows_.clear();
        for (const CashRegister& r : answer->data)
            rows_.append(RegisterRow::of(r));
        lastPage_ = RegisterReportRepository::lastPageOf(answer->meta);
        const QJsonValue total = answer->meta.value(QStringLiteral("total"));
        // Without a numeric total in the paging data, the number of rows on this page stands in
        // for it.
        total_ = total.isDouble() ? total.toInt() : int(rows_.size());
    } else {
        error_->setText(failure);
        error_->show();
        retry_->show();
    }
    loading_ = false;
    refresh_->setEnabled(true);
    showRows();
}

// Returns an empty list for a row without a widget in the action column, such as the totals row.
QList<QPushButton*> RegisterReportScreenDesktop::actionButtons(int row) const
{
    QWidget* w = table_->cellWidget(row, actionColumn());
    return w ? w->findChildren<QPushButton*>() : QList<QPushButton*>();
}

// Rebuilds the whole table from rows_ and makes no request, so it can be called whenever names,
// language or rows have changed.
void RegisterReportScreenDesktop::showRows()
{
    const S& s = S::of(this);
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    const QString format = dateTimeFormat(business ? business->dateFormat : QString(), business ? business->timeFormat : 24);
    const LoggedInUser& signedIn = container_.read(loggedInUserProvider).state();
    const auto* me = signedIn.valueOrNull();
    // Empty both while the sign-in state has no value and when nobody is signed in; no row then
    // gets a close button.
    const std::optional<qint64> myId = me && *me ? std::optional<qint64>((*me)->id) : std::nullopt;
    const bool view = mayView();
    const bool closeRight = mayClose();

    table_->clearContents();
    const int count = int(rows_.size());
    // One row more than there are registers, for the totals: 3 registers give 4 rows. An empty
    // result still needs one row for its message.
    table_->setRowCount(count == 0 ? 1 : count + 1);
    if (count == 0) {
        table_->setSpan(0, 0, 1, table_->columnCount());
        table_->setItem(0, 0, cell(s.registerReport_noData()));
        table_->item(0, 0)->setTextAlignment(Qt::AlignCenter);
    } else {
        // Undoes the span set for an empty result, which would otherwise leave the first row
        // merged into a single cell.
        table_->clearSpans();
    }
    // One sum per payment method, and the grand total in the last slot.
    QList<double> footer(methodKeys().size() + 1, 0.0);
    for (int i = 0; i < count; ++i) {
        const RegisterRow& row = rows_[i];
        const CashRegister& r = row.reg;
        table_->setItem(i, kOpen, cell(timeText(r.createdAt, format, locale())));
        // The closing time is shown only for a register whose status is closed.
        table_->setItem(i, kClose, cell(r.status == CashRegister::kStatusClose ? timeText(r.closedAt, format, locale()) : QString()));
        table_->setItem(i, kLocation, cell(locationNames_.value(r.locationId)));
        // The name sent with the register wins, then the one from the user list; if neither is
        // there the cell stays empty.
        QString user = r.userName.value_or(userNames_.value(r.userId));
        if (userNames_.contains(r.userId) && userEmails_.contains(r.userId))
            user += QLatin1Char('\n') + userEmails_.value(r.userId);
        table_->setItem(i, kUser, cell(user));
        for (int m = 0; m < methodKeys().size(); ++m) {
            const QString& key = methodKeys()[m];
            QString text = money(row.of(key));
            // Card and cheque amounts carry the number of slips or cheques in brackets, with 0
            // when no count was recorded.
            if (key == QLatin1String("card"))
                text += QStringLiteral(" (%1)").arg(locale().toString(r.totalCardSlips.value_or(0)));
            else if (key == QLatin1String("cheque"))
                text += QStringLiteral(" (%1)").arg(locale().toString(r.totalCheques.value_or(0)));
            table_->setItem(i, kFirstMethod + m, cell(text, true));
            // Sums the plain amounts, not the formatted texts, so formatting does not affect the
            // totals. They cover the rows of this page, not the whole result.
            footer[m] += row.of(key);
        }
        footer.last() += row.total();
        table_->setItem(i, totalColumn(), cell(money(row.total()), true, true));

        auto* actions = new QWidget(table_);
        auto* h = new QHBoxLayout(actions);
        h->setContentsMargins(2, 0, 2, 0);
        h->setSpacing(6);
        if (view) {
            auto* b = new QPushButton(s.registerReport_view(), actions);
            b->setObjectName(QStringLiteral("registerView"));
            b->setIcon(WidgetIcons::glyph(0xe8f4, QPalette::ButtonText)); // visibility
            // The button remembers the row's index, which fits rows_ because each new page
            // rebuilds the buttons; view() checks the bounds again. "this->" is needed since the
            // local flag named view hides the method.
            connect(b, &QPushButton::clicked, this, [this, i] { this->view(i); });
            h->addWidget(b);
        }
        // The close dialog works on the signed-in user's current register and is not told which
        // row was pressed, so the button may appear only on an open register belonging to that
        // user.
        if (closeRight && r.status != CashRegister::kStatusClose && myId && r.userId == *myId) {
            auto* b = new QPushButton(s.registerReport_close(), actions);
            b->setObjectName(QStringLiteral("registerClose"));
            b->setIcon(WidgetIcons::glyph(0xe5c9, QColor(0xc4, 0x2b, 0x1c))); // cancel
            b->setStyleSheet(QStringLiteral("color: #c42b1c;"));
            connect(b, &QPushButton::clicked, this, [this, i] { close(i); });
            h->addWidget(b);
        }
        h->addStretch();
        table_->setCellWidget(i, actionColumn(), actions);
    }
    if (count > 0) {
        table_->setItem(count, kOpen, cell(s.registerReport_totalFooter(), false, true));
        for (int m = 0; m < methodKeys().size(); ++m)
            table_->setItem(count, kFirstMethod + m, cell(money(footer[m]), true, true));
        table_->setItem(count, totalColumn(), cell(money(footer.last()), true, true));
    }
    const auto [first, last] = pagerBounds(page_, count, total_);
    pager_->setText(s.registerReport_showing(QString::number(first), QString::number(last), QString::number(total_)));
    pageIndicator_->setText(QStringLiteral("%1 / %2").arg(page_).arg(lastPage_));
    // Page 1 has nothing before it and the last page nothing after it; goToPage() enforces the
    // same limits.
    previous_->setEnabled(page_ >= 2);
    next_->setEnabled(page_ < lastPage_);
}

// Lists only methods with an amount other than zero, in the order of the columns. Negative amounts
// are kept.
QList<std::pair<QString, double>> RegisterReportScreenDesktop::methodLines(const S& s, const RegisterRow& row,
                                                                        const std::optional<QJsonObject>& customLabels)
{
    QList<std::pair<QString, double>> lines;
    for (const QString& key : methodKeys())
        if (row.of(key) != 0)
            lines.append({shownMethodTitle(s, key, customLabels, false), row.of(key)});
    return lines;
}

// Asks the server for the register's page and shows it as HTML. If that cannot be had, the local
// summary is built from the row already loaded.
QCoro::Task<void> RegisterReportScreenDesktop::view(int index)
{
    if (index < 0 || index >= rows_.size())
        co_return;
    // A copy, because a fetch finishing during the await replaces the contents of rows_ and the
    // index could then mean another register.
    const RegisterRow row = rows_[index];
    QPointer<RegisterReportScreenDesktop> self(this);
    QString html;
    try {
        html = co_await container_.read(registerReportRepositoryProvider).getRegisterDetailsHtml(row.reg.id);
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[RegisterReport] The server's register page failed; showing the local summary: ")
                      + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // An empty text stands for a failed request as well as for an empty answer; both lead to the
    // local summary.
    if (html.isEmpty()) {
        viewLocal(row);
        co_return;
    }
    const QString baseUrl = container_.read(configServiceProvider).value(QStringLiteral("OAUTH_BASE_URL"));
    showHtml_(this, S::of(this).registerReport_detailsTitle(), html, baseUrl);
}

// Builds the summary from the given row and what the providers hold, without a request of its own,
// and blocks in exec() until the dialog is closed.
void RegisterReportScreenDesktop::viewLocal(const RegisterRow& row)
{
    const S& s = S::of(this);
    QDialog dialog(this);
    fitToScreen(&dialog);
    dialog.setObjectName(QStringLiteral("RegisterLocalDetails"));
    dialog.setWindowTitle(s.registerReport_detailsTitle());
    dialog.setMaximumWidth(520);
    dialog.setMinimumWidth(440);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(s.registerReport_detailsTitle(), &dialog);
    QFont hf = heading->font();
    hf = scaledFont(hf, 1.3);
    hf.setBold(true);
    heading->setFont(hf);
    layout->addWidget(heading);

    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    const CashRegister& r = row.reg;
    RegisterFiguresView::Options options;
    options.money = MoneyFormat::of(business, locale());
    options.showClosingTime = true;
    // Offers the name from the user list in case the register carries none.
    options.userFallback = userNames_.value(r.userId);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* figures = new RegisterFiguresView(r, options, scroll);
    figures->setObjectName(QStringLiteral("registerLocalFigures"));
    // The sales by payment method, as the report's columns count them.
    figures->divider();
    figures->section(s.registerReport_salesByMethod());
    for (const auto& [title, amount] : methodLines(s, row, business ? business->customLabels : std::nullopt))
        figures->detail(title, amount);
    figures->detail(s.registerReport_totalSales(), row.total(), 1);
    if (r.status == CashRegister::kStatusClose) {
        figures->divider();
        // The closing amount is stored as text. A missing one, or one that cannot be read as a
        // number, is shown as 0.
        figures->detail(s.registerReport_closingAmount(), r.closingAmount ? doubleFromString(QJsonValue(*r.closingAmount)).value_or(0.0) : 0.0, 2);
    }
    scroll->setWidget(figures);
    // Makes room for the whole content up to 520 pixels: figures 300 high give 304, figures 700
    // high give 520 and a scroll bar.
    scroll->setMinimumHeight(std::min(figures->sizeHint().height() + 4, 520));
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* print = new QPushButton(s.common_print(), &dialog);
    print->setObjectName(QStringLiteral("registerLocalPrint"));
    auto* closeButton = new QPushButton(s.common_close(), &dialog);
    closeButton->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    // printFrom() goes on after the click handler has returned, while this dialog lives on the
    // stack of viewLocal(). The guarded pointer tells it whether the dialog still exists.
    QPointer<QDialog> shown(&dialog);
    // The register is captured by value, and the business details are read at the click, so they
    // are those in force at that moment.
    connect(print, &QPushButton::clicked, &dialog, [this, shown, print, closeButton, r] {
        if (const BusinessDetails* b = container_.read(businessDetailsProvider).current())
            printFrom(shown, print, closeButton, r, *b);
    });
    // Called before exec(), since nothing after that line runs until the dialog has been closed.
    if (localViewShown_)
        localViewShown_(&dialog);
    dialog.exec();
}

// Prints one register and reports a failure in the dialog. Register and business come by value, so
// the coroutine keeps its own copies. The two buttons are plain pointers to children of the dialog
// and may be used only as long as the dialog exists.
QCoro::Task<void> RegisterReportScreenDesktop::printFrom(QPointer<QDialog> dialog, QPushButton* print, QPushButton* closeButton,
                                                         CashRegister reg, BusinessDetails business)
{
    // Both buttons are off during printing, which prevents a second print job and closing through
    // the Close button.
    print->setEnabled(false);
    closeButton->setEnabled(false);
    std::optional<QString> failure;
    try {
        co_await printRegisterReport(dialog, container_.read(cashRegisterPrinterProvider), S::of(dialog), reg, business);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // If the dialog went away during printing its buttons went with it, and a failure has no place
    // left to be shown.
    if (!dialog)
        co_return;
    print->setEnabled(true);
    closeButton->setEnabled(true);
    if (failure) {
        const S& s = S::of(dialog);
        showInfoBar(dialog, s.common_error(), s.common_error() + QStringLiteral(": ") + *failure, InfoBarSeverity::error);
    }
}

// The index only confirms that the row still exists; it is not handed to the dialog. The list is
// loaded again afterwards whether the register was closed or the dialog cancelled.
void RegisterReportScreenDesktop::close(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    // The dialog runs its own event loop, in which this screen can be destroyed.
    QPointer<RegisterReportScreenDesktop> self(this);
    openClose_(this);
    if (self)
        fetch();
}

// Collects the registers that match the current filters, not just the page on screen, and turns
// them into a table for export. Titles are fixed English texts, whatever language the screen
// shows.
QCoro::Task<TableExportData> RegisterReportScreenDesktop::buildExport()
{
    QPointer<RegisterReportScreenDesktop> self(this);
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    const QString format = dateTimeFormat(business ? business->dateFormat : QString(), business ? business->timeFormat : 24);
    const auto range = sentRange();
    std::optional<QList<qint64>> users;
    if (userFilter_)
        users = QList<qint64>{*userFilter_};
    const std::optional<QString> status = statusFilter_;
    // Names, locations and locale are copied before the await, so the rows below are built from
    // the values at the time of the request and not from the screen's members.
    const QHash<qint64, QString> names = userNames_;
    const QHash<qint64, QString> locations = locationNames_;
    const QLocale shown = locale();
    std::optional<QString> start;
    std::optional<QString> end;
    if (range) {
        start = range->first;
        end = range->second;
    }
    RegisterReportRepository::Filter filter{status, users, start, end};
    const QList<CashRegister> registers = co_await container_.read(registerReportRepositoryProvider).getAllRegisters(filter);
    QList<RegisterRow> all;
    for (const CashRegister& r : registers)
        all.append(RegisterRow::of(r));

    TableExportData data;
    data.title = QStringLiteral("Register Report");
    data.headers = {QStringLiteral("Open Time"), QStringLiteral("Close Time"), QStringLiteral("Location"), QStringLiteral("User")};
    for (const QString& key : methodKeys())
        data.headers << methodTitle(key, business ? business->customLabels : std::nullopt);
    data.headers << QStringLiteral("Total");
    for (const RegisterRow& row : all) {
        const CashRegister& r = row.reg;
        // The values must follow the order of the headers above: four fixed columns, one per
        // method key, then the total.
        QVariantList values{timeText(r.createdAt, format, shown),
                            r.status == CashRegister::kStatusClose && r.closedAt && !r.closedAt->isEmpty()
                                ? timeText(r.closedAt, format, shown)
                                : QString(),
                            locations.value(r.locationId), r.userName.value_or(names.value(r.userId))};
        // Amounts go out as plain numbers, without the currency format or the slip and cheque
        // counts that showRows() adds.
        for (const QString& key : methodKeys())
            values << row.of(key);
        values << row.total();
        data.rows << values;
    }
    co_return data;
}
