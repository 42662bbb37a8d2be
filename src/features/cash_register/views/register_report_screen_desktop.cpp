/*
 * Shows the list of registers with filters for user, status and date range, and opens, prints or
 * closes single registers. A changed filter is stored in a member and restarts the list; the base
 * class then asks fetchPage() for rows or fetchAll() for an export, and both read the same stored
 * filters through currentFilter(). Columns are built again when the language changes and when the
 * user names arrive. A row's details come from the server as a page, with a locally drawn summary
 * when that yields nothing. Background calls run in calls_ and test a QPointer where the screen
 * may have gone during a wait.
 */
#include "features/cash_register/views/register_report_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/config/config_service.h"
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
#include "features/cash_register/views/close_register_dialog_desktop.h"
#include "features/cash_register/views/register_figures_view.h"
#include "features/cash_register/views/register_print.h"
#include "core/printing/web_views/receipt_html_dialog.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "core/session/user.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace register_report;

namespace {

constexpr char16_t kViewGlyph = 0xe8f4;   // visibility
constexpr char16_t kCancelGlyph = 0xe5c9; // cancel

// The width a column starts with.
double methodWidth(int index) { return index < 2 ? 160 : 140; }

} // namespace

// Builds filters, connections and sources first, then the texts and columns, and calls start()
// last. The current date is kept as a function and not as a value, so a screen left open past
// midnight works with the new day.
RegisterReportScreenDesktop::RegisterReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<RegisterRow>(QStringLiteral("Register Report"),
                             {QStringLiteral("register_report"), QStringLiteral("register_report_hidden_cols"), kPageSize},
                             parent),
      container_(container), today_([] { return QDate::currentDate(); })
{
    setObjectName(QStringLiteral("RegisterReportScreenDesktop"));
    // Opening the close dialog and showing a page go through stored functions, so either can be
    // exchanged without touching closeRegister() or view().
    openClose_ = [this](QWidget* parent) { openCloseRegisterDialog(container_, parent); };
    showHtml_ = [](QWidget* parent, const QString& title, const QString& html, const QString& baseUrl) {
        ReceiptHtmlDialog dialog(title, html, baseUrl, {}, parent);
        dialog.exec();
    };
    refreshButton()->setObjectName(QStringLiteral("registerReportRefresh"));
    setShowPageCount(true);
    // The server's register list has no text search.
    searchBox()->hide();

    // Each filter stands with its label in one field, so that hiding the
    // field hides both; the labels follow the language with the screen.
    auto labelled = [&](QWidget* w, int width, std::function<QString(const S&)> label) {
        w->setFixedWidth(width);
        // The caption is left empty here; retranslate() finds the label inside the field and fills
        // it through the function stored in filterFields_.
        QWidget* field = addFilter(QString(), w);
        filterFields_.append({field, std::move(label)});
        return field;
    };
    user_ = new QComboBox(this);
    // The first entry carries no data. The handler below reads that as "no filter", so this entry
    // has to stay at index 0, where retranslate() also writes its text.
    user_->addItem(QString());
    labelled(user_, 220, [](const S& s) { return s.registerReport_user(); });
    status_ = new QComboBox(this);
    status_->addItem(QString());
    status_->addItem(QString(), QStringLiteral("open"));
    status_->addItem(QString(), QStringLiteral("close"));
    labelled(status_, 220, [](const S& s) { return s.registerReport_status(); });
    range_ = new QComboBox(this);
    // The order matters: retranslate() sets the shown texts by index, so its list must name the
    // ranges in this same order. The key stored as item data is what goes into rangeKey_.
    for (const char* key : {"all", "today", "yesterday", "last_7_days", "last_30_days", "this_month", "last_month",
                            "this_year", "custom"})
        range_->addItem(QString(), QString::fromLatin1(key));
    // Selects "today" in the box only. The request uses rangeKey_, which must start with the same
    // key for the box and the list to agree.
    range_->setCurrentIndex(1);
    labelled(range_, 220, [](const S& s) { return s.registerReport_dateRange(); });
    from_ = new QDateEdit(this);
    from_->setCalendarPopup(true);
    to_ = new QDateEdit(this);
    to_->setCalendarPopup(true);
    fromField_ = labelled(from_, 260, [](const S& s) { return s.registerReport_from(); });
    toField_ = labelled(to_, 260, [](const S& s) { return s.registerReport_to(); });
    fromField_->setVisible(false);
    toField_->setVisible(false);

    // The activated signal comes from a choice by the user and not from code, so filling the box
    // or changing its texts does not restart the list.
    connect(user_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = user_->itemData(i);
        userFilter_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        restart();
    });
    connect(status_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = status_->itemData(i);
        statusFilter_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        restart();
    });
    connect(range_, &QComboBox::activated, this, [this](int i) {
        rangeKey_ = range_->itemData(i).toString();
        // The two date fields matter only for the custom range; with "last_7_days", for example,
        // both are hidden.
        const bool custom = rangeKey_ == QLatin1String("custom");
        fromField_->setVisible(custom);
        toField_->setVisible(custom);
        restart();
    });
    connect(from_, &QDateEdit::dateChanged, this, [this](QDate d) {
        customStart_ = d;
        restart();
    });
    connect(to_, &QDateEdit::dateChanged, this, [this](QDate d) {
        customEnd_ = d;
        restart();
    });
    // A double click follows the same permission as the View button, so it does nothing for a user
    // who does not see that button.
    setOnRowDoubleTap([this](const RegisterRow& row) {
        if (mayView())
            calls_.start(view(row));
    });
    setPageSource([this](ListRequest request) { return fetchPage(std::move(request)); });
    // An export ignores the page asked for and takes all registers that match the current filters.
    setExportSource([this](ListRequest) { return fetchAll(); });

    // Users and locations for the filter and the cells.
    if (const auto* locations = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *locations)
            locationNames_.insert(l.id, l.name.value_or(QString()));
    QPointer<RegisterReportScreenDesktop> self(this);
    // The lambda captures nothing and takes the pointer as a parameter. Parameters are copied into
    // the coroutine's frame, while captures would vanish with the temporary lambda at the end of
    // this statement and leave the coroutine reading freed memory after its first wait.
    calls_.start([](QPointer<RegisterReportScreenDesktop> self) -> QCoro::Task<void> {
        QList<User> users;
        try {
            users = co_await self->container_.read(userRepositoryProvider).getBusinessUsers();
        } catch (const std::exception& e) {
            // The report works without the user list: the filter then offers only its first entry,
            // and rows show the names the registers carry themselves.
            logger().warning(QStringLiteral("[RegisterReport] Users could not be read: ") + QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
        for (const User& u : users) {
            self->userNames_.insert(u.id, u.fullName());
            if (u.email && !u.email->isEmpty())
                self->userEmails_.insert(u.id, *u.email);
            // The id is stored as item data, which the filter handler reads back as a number; the
            // shown name takes no part in filtering.
            self->user_->addItem(u.fullName(), u.id);
        }
        // The user column looks names up in userNames_, so the columns are set again now that the
        // names are there.
        self->buildColumns();
    }(self));

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    start();
}

QString RegisterReportScreenDesktop::titleText() const { return S::of(this).registerReport(); }

std::optional<QJsonObject> RegisterReportScreenDesktop::customLabels() const
{
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    return business ? business->customLabels : std::nullopt;
}

QString RegisterReportScreenDesktop::dateFormat() const
{
    // Without a loaded business the format is built from an empty date format and 24 as the time
    // format, so the time columns still have one to use.
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    return dateTimeFormat(business ? business->dateFormat : QString(), business ? business->timeFormat : 24);
}

QString RegisterReportScreenDesktop::userText(const CashRegister& r) const
{
    // The name in the register itself comes first, then the one from the user list. An id in
    // neither gives an empty text.
    return r.userName.value_or(userNames_.value(r.userId));
}

// Replaces all columns at once. Titles change with the language, but the keys stay the same in
// every language and identify the columns. The action column must stay the last one, because
// actionButtons() looks for it there.
void RegisterReportScreenDesktop::buildColumns()
{
    const S& s = S::of(this);
    using Row = RegisterRow;
    auto column = [](QString key, QString title, double width, std::function<QString(const Row&)> text) {
        return listColumn<Row>(std::move(key), std::move(title), width, std::move(text));
    };
    std::vector<ListColumn<Row>> columns{
        column(QStringLiteral("open_time"), s.registerReport_openTime(), 150,
               [this](const Row& row) { return timeText(row.reg.createdAt, dateFormat(), l10n::interfaceLocale(locale())); }),
        column(QStringLiteral("close_time"), s.registerReport_closeTime(), 150,
               [this](const Row& row) {
                   // The status decides, not the presence of a time: a register that is not closed
                   // gets an empty cell even if it carries a closing time.
                   return row.reg.status == CashRegister::kStatusClose ? timeText(row.reg.closedAt, dateFormat(), l10n::interfaceLocale(locale()))
                                                                       : QString();
               }),
        column(QStringLiteral("location"), s.registerReport_location(), 150,
               [this](const Row& row) { return locationNames_.value(row.reg.locationId); }),
        column(QStringLiteral("user"), s.registerReport_user(), 200, [this](const Row& row) { return userText(row.reg); }),
    };
    // A money column: its page sum below it, the number itself in an export.
    auto money = [this](ListColumn<Row> c, std::function<double(const Row&)> amount) {
        c.numeric = true;
        c.money = true;
        // The export gets the bare number, without the currency and without the counts that card
        // and cheque cells add.
        c.exportValue = [amount](const Row& row) { return QVariant(amount(row)); };
        // Adds up the rows it is handed: amounts of 100, 50 and 25.5 give a footer of 175.5 in the
        // business's money format.
        c.footer = [this, amount](const std::vector<Row>& rows) {
            double sum = 0;
            for (const Row& row : rows)
                sum += amount(row);
            // The explicit "this" is needed, because the local function of the same name hides the
            // member that formats an amount.
            return this->money(sum);
        };
        return c;
    };
    const QStringList keys = methodKeys();
    for (int m = 0; m < keys.size(); ++m) {
        const QString key = keys[m];
        // The title is measured for the width as well: one of 180 pixels asks for 220, which wins
        // over the 140 or 160 of methodWidth(), while one of 90 asks for 130 and leaves that width
        // as it is.
        const QString title = shownMethodTitle(s, key, customLabels(), true);
        // A title never wider than its column ("Total advance payment" lost its end).
        const double width = std::max(methodWidth(m), double(fontMetrics().horizontalAdvance(title) + 40));
        ListColumn<Row> c = column(key, title, width, [this, key](const Row& row) {
            QString text = this->money(row.of(key));
            // Card and cheque cells add how many slips or cheques there were, so 120 on three
            // slips ends in "(3)". A missing count is shown as 0.
            if (key == QLatin1String("card"))
                text += QStringLiteral(" (%1)").arg(l10n::interfaceLocale(locale()).toString(row.reg.totalCardSlips.value_or(0)));
            else if (key == QLatin1String("cheque"))
                text += QStringLiteral(" (%1)").arg(l10n::interfaceLocale(locale()).toString(row.reg.totalCheques.value_or(0)));
            return text;
        });
        columns.push_back(money(std::move(c), [key](const Row& row) { return row.of(key); }));
    }
    columns.push_back(money(column(QStringLiteral("total"), s.registerReport_total(), 150,
                                   [this](const Row& row) { return this->money(row.total()); }),
                            [](const Row& row) { return row.total(); }));
    ListColumn<Row> action;
    action.key = QStringLiteral("action");
    action.title = s.registerReport_action();
    action.width = 170;
    // The user cannot hide this column, since it holds the buttons for the row.
    action.hideable = false;
    action.cell = [this](const Row& row, QWidget* parent) { return actionsOf(row, parent); };
    columns.push_back(std::move(action));
    setColumns(std::move(columns));
    setFooterLabel(s.registerReport_totalFooter());
}

// Makes the buttons of one row. Permissions and the signed-in user are read at the moment the cell
// is made, so a later change shows only in cells made after it.
QWidget* RegisterReportScreenDesktop::actionsOf(const RegisterRow& row, QWidget* parent)
{
    const S& s = S::of(this);
    const LoggedInUser& signedIn = container_.read(loggedInUserProvider).state();
    // No signed-in user, whether the state has no value or an empty one, means that no row counts
    // as the user's own.
    const auto* me = signedIn.valueOrNull();
    // The signed-in user's own register, which only they may close.
    const bool mine = me && *me && row.reg.userId == (*me)->id;
    auto* actions = new QWidget(parent);
    auto* h = new QHBoxLayout(actions);
    h->setContentsMargins(2, 0, 2, 0);
    h->setSpacing(6);
    QPointer<RegisterReportScreenDesktop> self(this);
    if (mayView()) {
        auto* b = new QPushButton(s.registerReport_view(), actions);
        b->setObjectName(QStringLiteral("registerView"));
        b->setIcon(WidgetIcons::glyph(kViewGlyph, QPalette::ButtonText));
        // The row is copied into the handler because the reference given to this method need not
        // live until the click. With the button container as context, the connection ends together
        // with the cell.
        connect(b, &QPushButton::clicked, actions, [self, row] {
            if (self)
                self->calls_.start(self->view(row));
        });
        h->addWidget(b);
    }
    // Needs the permission, a register not yet closed, and ownership. An Admin therefore gets no
    // Close button on another user's register.
    if (mayClose() && row.reg.status != CashRegister::kStatusClose && mine) {
        auto* b = new QPushButton(s.registerReport_close(), actions);
        b->setObjectName(QStringLiteral("registerClose"));
        b->setIcon(WidgetIcons::glyph(kCancelGlyph, QColor(0xc4, 0x2b, 0x1c)));
        b->setStyleSheet(QStringLiteral("color: #c42b1c;"));
        // No row is passed on: the close dialog is opened with a parent only. The ownership test
        // above is what ties this button to the signed-in user.
        connect(b, &QPushButton::clicked, actions, [self] {
            if (self)
                self->closeRegister();
        });
        h->addWidget(b);
    }
    h->addStretch();
    return actions;
}

// Names a payment method, either with the longer wording of the columns or, without withTotal, the
// shorter one of the detail lines. Custom methods and the final "other" have one wording for both
// uses.
QString RegisterReportScreenDesktop::shownMethodTitle(const S& s, const QString& key, const std::optional<QJsonObject>& customLabels,
                                                      bool withTotal)
{
    if (key.startsWith(QLatin1String("custom_pay_"))) {
        // The business's own label stays as it is written.
        if (const auto label = customMethodLabel(key, customLabels))
            return *label;
        // The prefix is 11 characters long, so "custom_pay_3" leaves "3" to be put into the
        // general title.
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
    // Also catches any key not handled above, so a new method key needs a branch of its own to get
    // its own title.
    return s.registerReport_methodOther();
}

// Sets all texts that depend on the language. It also runs once from the constructor, where it
// gives the filters their first texts and the table its first columns.
void RegisterReportScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTitle(QStringLiteral("Register Report"));
    for (const auto& [field, label] : filterFields_)
        if (auto* caption = field->findChild<QLabel*>())
            caption->setText(label(s));
    // Only the first entry is translated; the entries after it are people's names and stay as they
    // are.
    user_->setItemText(0, s.registerReport_allUsers());
    user_->setPlaceholderText(s.registerReport_allUsers());
    status_->setItemText(0, s.common_all());
    status_->setItemText(1, s.registerReport_statusOpen());
    status_->setItemText(2, s.registerReport_statusClose());
    status_->setPlaceholderText(s.common_all());
    // Same order as the keys in the constructor, from "all" to "custom". An entry added in one
    // list alone would put every later text beside the wrong range.
    const QStringList ranges{s.registerReport_allTime(),    s.registerReport_today(),      s.registerReport_yesterday(),
                             s.registerReport_last7Days(),  s.registerReport_last30Days(), s.registerReport_thisMonth(),
                             s.registerReport_lastMonth(),  s.registerReport_thisYear(),   s.registerReport_customRange()};
    for (int i = 0; i < ranges.size(); ++i)
        range_->setItemText(i, ranges[i]);
    // Column titles are fixed when a column is built, so a new language needs new columns.
    buildColumns();
}

QString RegisterReportScreenDesktop::money(double amount) const
{
    // The business is read on each call, so amounts formatted after the profile changes use its
    // new settings. Before it is loaded, the format is made from a null business.
    return MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale()).format(amount);
}

bool RegisterReportScreenDesktop::mayView() const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    // While the profile is loading, or after it failed to load, the answer is no, and the View
    // buttons stay out of cells made in that time.
    if (!state.isData())
        return false;
    const UserAuthProfile& p = state.value();
    return user_auth_profile::texts(p, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(p, user_auth_profile::kPermissions).contains(QStringLiteral("view_cash_register"));
}

// Works like mayView() with a permission of its own, so a user can be allowed to view registers
// without closing them, or the reverse. The Admin role covers both.
bool RegisterReportScreenDesktop::mayClose() const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    if (!state.isData())
        return false;
    const UserAuthProfile& p = state.value();
    return user_auth_profile::texts(p, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(p, user_auth_profile::kPermissions).contains(QStringLiteral("close_cash_register"));
}

std::optional<std::pair<QString, QString>> RegisterReportScreenDesktop::sentRange() const
{
    // The range is worked out anew for each request from the key and today's date; the two custom
    // dates are handed along with every key.
    const auto range = dateRange(rangeKey_, today_(), customStart_, customEnd_);
    if (!range)
        return std::nullopt;
    // Dates are sent in a fixed form that does not follow the interface language: 5 March 2024
    // becomes "2024-03-05".
    return std::pair{range->first.toString(QStringLiteral("yyyy-MM-dd")), range->second.toString(QStringLiteral("yyyy-MM-dd"))};
}

// Collects the filters for one request. A value left unset means no restriction on that point,
// which is different from an empty text or an empty list.
RegisterReportRepository::Filter RegisterReportScreenDesktop::currentFilter() const
{
    const auto range = sentRange();
    std::optional<QList<qint64>> users;
    // The repository takes a list of users, while the screen offers one at a time, so the list
    // holds a single id.
    if (userFilter_)
        users = QList<qint64>{*userFilter_};
    std::optional<QString> start;
    std::optional<QString> end;
    if (range) {
        start = range->first;
        end = range->second;
    }
    return {statusFilter_, users, start, end};
}

// Loads one page of the list. The filters are taken when the request starts, so a change made
// during the wait counts only for the next request.
QCoro::Task<ListPage<RegisterRow>> RegisterReportScreenDesktop::fetchPage(ListRequest request)
{
    // Named before awaiting: GCC 12 destroys a braced aggregate inside co_await twice.
    const RegisterReportRepository::Filter filter = currentFilter();
    RegisterReportRepository& repository = container_.read(registerReportRepositoryProvider);
    const CashRegisterPage answer = co_await repository.getRegisterPage(request.page, request.perPage, filter);
    ListPage<RegisterRow> page;
    for (const CashRegister& r : answer.data)
        page.rows.push_back(RegisterRow::of(r));
    page.lastPage = RegisterReportRepository::lastPageOf(answer.meta);
    // When the answer carries no numeric total, the rows of this page are counted instead: 20 rows
    // with a total of 57 give 57, and without one give 20.
    const QJsonValue total = answer.meta.value(QStringLiteral("total"));
    page.total = total.isDouble() ? total.toInt() : int(page.rows.size());
    co_return page;
}

// Loads the rows for an export with the same filters as the list, and takes the total from what
// actually arrived.
QCoro::Task<ListPage<RegisterRow>> RegisterReportScreenDesktop::fetchAll()
{
    const RegisterReportRepository::Filter filter = currentFilter();
    const QList<CashRegister> registers = co_await container_.read(registerReportRepositoryProvider).getAllRegisters(filter);
    ListPage<RegisterRow> page;
    for (const CashRegister& r : registers)
        page.rows.push_back(RegisterRow::of(r));
    page.total = int(page.rows.size());
    co_return page;
}

QList<QPushButton*> RegisterReportScreenDesktop::actionButtons(int row) const
{
    // The action column is the last one. Its cell may sit in the main view or in the pinned one,
    // so both are searched, and the pinned view may not exist.
    const int last = table()->model()->columnCount() - 1;
    for (QTableView* view : {table()->view(), table()->pinnedView()})
        if (view)
            if (QWidget* cell = view->indexWidget(table()->model()->index(row, last)))
                return cell->findChildren<QPushButton*>();
    // Reached when neither view has a widget for the row, for example for a row outside the table.
    return {};
}

// Lists the payment methods that have an amount, in the order of the report's columns. Only exact
// zeros are left out: cash 120, card 0 and cheque -5 give two lines, and the negative one is kept.
QList<std::pair<QString, double>> RegisterReportScreenDesktop::methodLines(const S& s, const RegisterRow& row,
                                                                        const std::optional<QJsonObject>& customLabels)
{
    QList<std::pair<QString, double>> lines;
    for (const QString& key : methodKeys())
        if (row.of(key) != 0)
            lines.append({shownMethodTitle(s, key, customLabels, false), row.of(key)});
    return lines;
}

// Takes the row by value, because the coroutine still needs it after the wait, when the caller's
// row may be gone.
QCoro::Task<void> RegisterReportScreenDesktop::view(RegisterRow row)
{
    QPointer<RegisterReportScreenDesktop> self(this);
    QString html;
    try {
        html = co_await container_.read(registerReportRepositoryProvider).getRegisterDetailsHtml(row.reg.id);
    } catch (const std::exception& e) {
        // A failed request is only logged. The text stays empty, which leads to the local summary
        // below, just as an empty answer from the server does.
        logger().info(QStringLiteral("[RegisterReport] The server's register page failed; showing the local summary: ")
                      + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (html.isEmpty()) {
        viewLocal(row);
        co_return;
    }
    const QString baseUrl = container_.read(configServiceProvider).value(QStringLiteral("OAUTH_BASE_URL"));
    showHtml_(this, S::of(this).registerReport_detailsTitle(), html, baseUrl);
}

// Draws the details from the data already in the row, without asking the server for the register
// again. The dialog lives on the stack and runs modally, so this method returns only once it is
// closed.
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
    // Used when the register carries no name itself; an id missing from the user list leaves the
    // value empty.
    options.userFallback = userNames_.value(r.userId);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* figures = new RegisterFiguresView(r, options, scroll);
    // The view has added its own rows by now, so everything from here on lands below the expected
    // cash.
    figures->setObjectName(QStringLiteral("registerLocalFigures"));
    // The sales by payment method, as the report's columns count them.
    figures->divider();
    figures->section(s.registerReport_salesByMethod());
    for (const auto& [title, amount] : methodLines(s, row, business ? business->customLabels : std::nullopt))
        figures->detail(title, amount);
    // The total comes from the row and not from adding the lines above; it is shown even when no
    // method had an amount.
    figures->detail(s.registerReport_totalSales(), row.total(), 1);
    if (r.status == CashRegister::kStatusClose) {
        figures->divider();
        // The closing amount has to be converted to a number first. One that is missing or cannot
        // be read is shown as 0.
        figures->detail(s.registerReport_closingAmount(), r.closingAmount ? doubleFromString(QJsonValue(*r.closingAmount)).value_or(0.0) : 0.0, 2);
    }
    scroll->setWidget(figures);
    // Must follow the last added row, since the size hint covers only the rows present. A hint of
    // 400 gives a minimum height of 404, and one of 700 is held at 520, where the rest scrolls.
    scroll->setMinimumHeight(std::min(figures->sizeHint().height() + 4, 520));
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* print = new QPushButton(s.common_print(), &dialog);
    print->setObjectName(QStringLiteral("registerLocalPrint"));
    auto* closeButton = new QPushButton(s.common_close(), &dialog);
    // Enter closes the dialog and does not print.
    closeButton->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Printing can outlast the dialog, which is destroyed when this method returns, so the print
    // call gets a guarded pointer and not the address.
    QPointer<QDialog> shown(&dialog);
    // The register is captured by value for the same reason. Without a loaded business the click
    // does nothing, because the report needs one.
    connect(print, &QPushButton::clicked, &dialog, [this, shown, print, closeButton, r] {
        if (const BusinessDetails* b = container_.read(businessDetailsProvider).current())
            calls_.start(printFrom(shown, print, closeButton, r, *b));
    });
    // Has to come before exec(), which blocks until the dialog is closed; the function receives
    // the finished dialog.
    if (localViewShown_)
        localViewShown_(&dialog);
    dialog.exec();
}

// Prints from the local summary and reports a failure inside that dialog. The two buttons belong
// to the dialog, so they may be used only as long as the guarded pointer is set.
QCoro::Task<void> RegisterReportScreenDesktop::printFrom(QPointer<QDialog> dialog, QPushButton* print, QPushButton* closeButton,
                                                         CashRegister reg, BusinessDetails business)
{
    // Locks both buttons during the print: one against a second job, the other against closing
    // halfway. The dialog can still go by other means, such as Esc, hence the test after the wait.
    print->setEnabled(false);
    closeButton->setEnabled(false);
    // The message is stored first and shown after that test, because the info bar needs a living
    // dialog to appear in.
    std::optional<QString> failure;
    try {
        co_await printRegisterReport(dialog, container_.read(cashRegisterPrinterProvider), S::of(dialog), reg, business);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!dialog)
        co_return;
    // Both buttons come back after a failure too, so the user can try again or leave.
    print->setEnabled(true);
    closeButton->setEnabled(true);
    if (failure) {
        const S& s = S::of(dialog);
        showInfoBar(dialog, s.common_error(), s.common_error() + QStringLiteral(": ") + *failure, InfoBarSeverity::error);
    }
}

// The dialog reports no result, so the list is loaded again whether or not the register was
// closed. The screen itself may be destroyed while the dialog is open, so the pointer is tested
// before the reload.
void RegisterReportScreenDesktop::closeRegister()
{
    QPointer<RegisterReportScreenDesktop> self(this);
    openClose_(this);
    if (self)
        fetch();
}

#include "moc_register_report_screen_desktop.cpp"
