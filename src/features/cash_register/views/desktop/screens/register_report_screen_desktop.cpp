#include "features/cash_register/views/desktop/screens/register_report_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/session/auth_provider.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/views/desktop/widgets/close_register_dialog_desktop.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/users/models/user.h"
#include "features/users/providers/user_providers.h"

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
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

using namespace register_report;

namespace {

// The paging object's last page, under "last_page" or the camelCase "lastPage"; 1 when missing.
int lastPageOf(const QJsonObject& meta)
{
    QJsonValue v = meta.value(QStringLiteral("last_page"));
    if (!v.isDouble())
        v = meta.value(QStringLiteral("lastPage"));
    return v.isDouble() ? std::max(1, v.toInt()) : 1;
}

enum Column { kOpen, kClose, kLocation, kUser, kFirstMethod };
int totalColumn() { return kFirstMethod + int(methodKeys().size()); }
int actionColumn() { return totalColumn() + 1; }

QTableWidgetItem* cell(const QString& text, bool numeric = false, bool bold = false)
{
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
    openClose_ = [this](QWidget* parent) { openCloseRegisterDialog(container_, parent); };
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Register Report"), this);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    header->addWidget(title);
    header->addStretch();
    QPointer<RegisterReportScreenDesktop> self(this);
    export_ = new ExportButtons([self]() -> QCoro::Task<TableExportData> {
        if (!self)
            throw AppException(QStringLiteral("The register report is closed."));
        co_return co_await self->buildExport();
    }, true, this);
    header->addWidget(export_);
    refresh_ = new QPushButton(QStringLiteral("Refresh"), this);
    header->addWidget(refresh_);
    layout->addLayout(header);

    filtersToggle_ = new QToolButton(this);
    filtersToggle_->setText(QStringLiteral("Filters"));
    filtersToggle_->setCheckable(true);
    filtersToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filtersToggle_->setArrowType(Qt::RightArrow);
    layout->addWidget(filtersToggle_);
    filters_ = new QWidget(this);
    auto* grid = new QHBoxLayout(filters_);
    // Each filter stands with its label in one field, so that hiding the
    // field hides both.
    auto labelled = [&](const QString& text, QWidget* w, int width) {
        auto* field = new QWidget(filters_);
        auto* box = new QVBoxLayout(field);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new QLabel(text, field));
        w->setParent(field);
        w->setFixedWidth(width);
        box->addWidget(w);
        grid->addWidget(field);
        return field;
    };
    user_ = new QComboBox(filters_);
    user_->addItem(QStringLiteral("All users"));
    labelled(QStringLiteral("User"), user_, 220);
    status_ = new QComboBox(filters_);
    status_->addItem(QStringLiteral("All"));
    status_->addItem(QStringLiteral("Open"), QStringLiteral("open"));
    status_->addItem(QStringLiteral("Close"), QStringLiteral("close"));
    labelled(QStringLiteral("Status"), status_, 220);
    range_ = new QComboBox(filters_);
    for (const auto& [label, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"All time", "all"}, {"Today", "today"}, {"Yesterday", "yesterday"}, {"Last 7 Days", "last_7_days"},
             {"Last 30 Days", "last_30_days"}, {"This Month", "this_month"}, {"Last Month", "last_month"},
             {"This Year", "this_year"}, {"Custom range", "custom"}})
        range_->addItem(QString::fromLatin1(label), QString::fromLatin1(key));
    range_->setCurrentIndex(1);
    labelled(QStringLiteral("Date Range"), range_, 220);
    from_ = new QDateEdit(filters_);
    from_->setCalendarPopup(true);
    to_ = new QDateEdit(filters_);
    to_->setCalendarPopup(true);
    fromField_ = labelled(QStringLiteral("From"), from_, 260);
    toField_ = labelled(QStringLiteral("To"), to_, 260);
    grid->addStretch();
    filters_->hide();
    fromField_->setVisible(false);
    toField_->setVisible(false);
    layout->addWidget(filters_);

    table_ = new QTableWidget(this);
    QStringList headers{QStringLiteral("Open Time"), QStringLiteral("Close Time"), QStringLiteral("Location"), QStringLiteral("User")};
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    for (const QString& key : methodKeys())
        headers << methodTitle(key, business ? business->customLabels : std::nullopt);
    headers << QStringLiteral("Total") << QStringLiteral("Action");
    table_->setColumnCount(int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < table_->columnCount(); ++c) {
        int width = 140;
        if (c == kOpen || c == kClose || c == kLocation || c == totalColumn())
            width = 150;
        else if (c == kUser)
            width = 200;
        else if (c == kFirstMethod || c == kFirstMethod + 1)
            width = 160;
        else if (c == actionColumn())
            width = 170;
        table_->setColumnWidth(c, width);
    }
    layout->addWidget(table_, 1);
    error_ = new QLabel(this);
    error_->setStyleSheet(QStringLiteral("color: #c42b1c;"));
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);

    auto* pagerRow = new QHBoxLayout;
    pager_ = new QLabel(this);
    pagerRow->addWidget(pager_);
    pagerRow->addStretch();
    previous_ = new QPushButton(QStringLiteral("Previous"), this);
    pageIndicator_ = new QLabel(this);
    next_ = new QPushButton(QStringLiteral("Next"), this);
    pagerRow->addWidget(previous_);
    pagerRow->addWidget(pageIndicator_);
    pagerRow->addWidget(next_);
    layout->addLayout(pagerRow);

    connect(filtersToggle_, &QToolButton::toggled, this, [this](bool on) {
        filters_->setVisible(on);
        filtersToggle_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    connect(refresh_, &QPushButton::clicked, this, [this] { fetch(); });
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
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < rows_.size() && mayView())
            view(row);
    });

    // Users and locations for the filter and the cells.
    if (const auto* locations = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *locations)
            locationNames_.insert(l.id, l.name.value_or(QString()));
    [](QPointer<RegisterReportScreenDesktop> self) -> QCoro::Task<void> {
        QList<User> users;
        try {
            users = co_await self->container_.read(userRepositoryProvider).getAllUsers();
        } catch (const std::exception& e) {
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
        self->showRows();
    }(self);

    showRows();
    QMetaObject::invokeMethod(this, [this] { fetch(); }, Qt::QueuedConnection);
}

QString RegisterReportScreenDesktop::money(double amount) const
{
    return MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale()).format(amount);
}

bool RegisterReportScreenDesktop::mayView() const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    if (!state.isData())
        return false;
    const UserAuthProfile& p = state.value();
    return user_auth_profile::texts(p, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(p, user_auth_profile::kPermissions).contains(QStringLiteral("view_cash_register"));
}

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
    const auto range = dateRange(rangeKey_, today_(), customStart_, customEnd_);
    if (!range)
        return std::nullopt;
    return std::pair{range->first.toString(QStringLiteral("yyyy-MM-dd")), range->second.toString(QStringLiteral("yyyy-MM-dd"))};
}

void RegisterReportScreenDesktop::applyFilters()
{
    page_ = 1;
    fetch();
}

void RegisterReportScreenDesktop::goToPage(int page)
{
    if (page <= 0 || page > lastPage_ || page == page_)
        return;
    page_ = page;
    fetch();
}

QCoro::Task<void> RegisterReportScreenDesktop::fetch()
{
    QPointer<RegisterReportScreenDesktop> self(this);
    // Only the newest fetch may change the screen: answers of older ones are dropped.
    const quint64 generation = ++fetchGeneration_;
    loading_ = true;
    error_->hide();
    refresh_->setEnabled(false);
    const auto range = sentRange();
    std::optional<QList<qint64>> users;
    if (userFilter_)
        users = QList<qint64>{*userFilter_};
    const int page = page_;
    const std::optional<QString> status = statusFilter_;
    // Named before awaiting: GCC 12 destroys a ?: of owning values inside co_await twice.
    std::optional<QString> start;
    std::optional<QString> end;
    if (range) {
        start = range->first;
        end = range->second;
    }
    CashRegisterService& service = container_.read(cashRegisterServiceProvider);
    std::optional<CashRegisterPage> answer;
    QString failure;
    try {
        answer = co_await service.getCashRegisters(page, kPageSize, status, users, start, end);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || generation != fetchGeneration_)
        co_return;
    if (answer) {
        rows_.clear();
        for (const CashRegister& r : answer->data)
            rows_.append(RegisterRow::of(r));
        lastPage_ = lastPageOf(answer->meta);
        const QJsonValue total = answer->meta.value(QStringLiteral("total"));
        total_ = total.isDouble() ? total.toInt() : int(rows_.size());
    } else {
        error_->setText(failure);
        error_->show();
    }
    loading_ = false;
    refresh_->setEnabled(true);
    showRows();
}

QList<QPushButton*> RegisterReportScreenDesktop::actionButtons(int row) const
{
    QWidget* w = table_->cellWidget(row, actionColumn());
    return w ? w->findChildren<QPushButton*>() : QList<QPushButton*>();
}

void RegisterReportScreenDesktop::showRows()
{
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    const QString format = dateTimeFormat(business ? business->dateFormat : QString(), business ? business->timeFormat : 24);
    const LoggedInUser& signedIn = container_.read(loggedInUserProvider).state();
    const auto* me = signedIn.valueOrNull();
    const std::optional<qint64> myId = me && *me ? std::optional<qint64>((*me)->id) : std::nullopt;
    const bool view = mayView();
    const bool closeRight = mayClose();

    table_->clearContents();
    const int count = int(rows_.size());
    table_->setRowCount(count == 0 ? 1 : count + 1);
    if (count == 0) {
        table_->setSpan(0, 0, 1, table_->columnCount());
        table_->setItem(0, 0, cell(QStringLiteral("No data available in table")));
        table_->item(0, 0)->setTextAlignment(Qt::AlignCenter);
    } else {
        table_->clearSpans();
    }
    QList<double> footer(methodKeys().size() + 1, 0.0);
    for (int i = 0; i < count; ++i) {
        const RegisterRow& row = rows_[i];
        const CashRegister& r = row.reg;
        table_->setItem(i, kOpen, cell(timeText(r.createdAt, format, locale())));
        table_->setItem(i, kClose, cell(r.status == CashRegister::kStatusClose ? timeText(r.closedAt, format, locale()) : QString()));
        table_->setItem(i, kLocation, cell(locationNames_.value(r.locationId)));
        QString user = r.userName.value_or(userNames_.value(r.userId));
        if (userNames_.contains(r.userId) && userEmails_.contains(r.userId))
            user += QLatin1Char('\n') + userEmails_.value(r.userId);
        table_->setItem(i, kUser, cell(user));
        for (int m = 0; m < methodKeys().size(); ++m) {
            const QString& key = methodKeys()[m];
            QString text = money(row.of(key));
            if (key == QLatin1String("card"))
                text += QStringLiteral(" (%1)").arg(r.totalCardSlips.value_or(0));
            else if (key == QLatin1String("cheque"))
                text += QStringLiteral(" (%1)").arg(r.totalCheques.value_or(0));
            table_->setItem(i, kFirstMethod + m, cell(text, true));
            footer[m] += row.of(key);
        }
        footer.last() += row.total();
        table_->setItem(i, totalColumn(), cell(money(row.total()), true, true));

        auto* actions = new QWidget(table_);
        auto* h = new QHBoxLayout(actions);
        h->setContentsMargins(2, 0, 2, 0);
        h->setSpacing(6);
        if (view) {
            auto* b = new QPushButton(QStringLiteral("View"), actions);
            connect(b, &QPushButton::clicked, this, [this, i] { this->view(i); });
            h->addWidget(b);
        }
        if (closeRight && r.status != CashRegister::kStatusClose && myId && r.userId == *myId) {
            auto* b = new QPushButton(QStringLiteral("Close"), actions);
            b->setStyleSheet(QStringLiteral("color: #c42b1c;"));
            connect(b, &QPushButton::clicked, this, [this, i] { close(i); });
            h->addWidget(b);
        }
        h->addStretch();
        table_->setCellWidget(i, actionColumn(), actions);
    }
    if (count > 0) {
        table_->setItem(count, kOpen, cell(QStringLiteral("Total:"), false, true));
        for (int m = 0; m < methodKeys().size(); ++m)
            table_->setItem(count, kFirstMethod + m, cell(money(footer[m]), true, true));
        table_->setItem(count, totalColumn(), cell(money(footer.last()), true, true));
    }
    pager_->setText(pagerText(page_, count, total_));
    pageIndicator_->setText(QStringLiteral("%1 / %2").arg(page_).arg(lastPage_));
    previous_->setEnabled(page_ >= 2);
    next_->setEnabled(page_ < lastPage_);
}

QStringList RegisterReportScreenDesktop::localSummary(const RegisterRow& row, const std::function<QString(double)>& money,
                                                      const std::optional<QJsonObject>& customLabels)
{
    const CashRegister& r = row.reg;
    QStringList lines{QStringLiteral("Cash in hand: ") + money(r.initialCash)};
    for (const QString& key : methodKeys()) {
        if (row.of(key) == 0)
            continue;
        QString title = methodTitle(key, customLabels);
        if (const qsizetype at = title.indexOf(QLatin1String("Total ")); at >= 0)
            title.remove(at, 6);
        lines << title + QStringLiteral(": ") + money(row.of(key));
    }
    lines << QStringLiteral("Total sales: ") + money(row.total());
    lines << QStringLiteral("Total refund: ") + money(r.totalCashSellReturns);
    lines << QStringLiteral("Total expense: ") + money(r.totalCashExpenses);
    lines << QStringLiteral("Cash expected: ") + money(r.expectedCash);
    if (r.status == CashRegister::kStatusClose) {
        const double closing = r.closingAmount ? r.closingAmount->toDouble() : 0.0;
        lines << QStringLiteral("Closing amount: ") + money(closing);
    }
    return lines;
}

QCoro::Task<void> RegisterReportScreenDesktop::view(int index)
{
    if (index < 0 || index >= rows_.size())
        co_return;
    const RegisterRow row = rows_[index];
    QPointer<RegisterReportScreenDesktop> self(this);
    QString html;
    try {
        html = co_await container_.read(cashRegisterServiceProvider).getRegisterDetailsHtml(row.reg.id);
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[RegisterReport] The server's register page failed; showing the local summary: ")
                      + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (html.isEmpty()) {
        viewLocal(row);
        co_return;
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("RegisterDetailsHtml"));
    dialog.setWindowTitle(QStringLiteral("Register details"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* browser = new QTextBrowser(&dialog);
    // The server's page is shown as text only: no scripts, no remote content.
    browser->setOpenLinks(false);
    browser->setHtml(html);
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 560);
    dialog.exec();
}

void RegisterReportScreenDesktop::viewLocal(const RegisterRow& row)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("RegisterLocalDetails"));
    dialog.setWindowTitle(QStringLiteral("Register details"));
    dialog.setMaximumWidth(520);
    auto* layout = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    int line = 0;
    const QStringList bold{QStringLiteral("Total sales"), QStringLiteral("Cash expected"), QStringLiteral("Closing amount")};
    const BusinessDetails* business = container_.read(businessDetailsProvider).current();
    for (const QString& text : localSummary(row, [this](double a) { return money(a); }, business ? business->customLabels : std::nullopt)) {
        const QString label = text.section(QStringLiteral(": "), 0, 0);
        auto* l = new QLabel(label, body);
        auto* v = new QLabel(text.section(QStringLiteral(": "), 1), body);
        v->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (bold.contains(label))
            for (QLabel* x : {l, v}) {
                QFont f = x->font();
                f.setBold(true);
                x->setFont(f);
            }
        grid->addWidget(l, line, 0);
        grid->addWidget(v, line, 1);
        ++line;
    }
    scroll->setWidget(body);
    layout->addWidget(scroll);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), &dialog);
    connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    dialog.exec();
}

void RegisterReportScreenDesktop::close(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    QPointer<RegisterReportScreenDesktop> self(this);
    openClose_(this);
    if (self)
        fetch();
}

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
    const QHash<qint64, QString> names = userNames_;
    const QHash<qint64, QString> locations = locationNames_;
    const QLocale shown = locale();
    std::optional<QString> start;
    std::optional<QString> end;
    if (range) {
        start = range->first;
        end = range->second;
    }
    CashRegisterService& service = container_.read(cashRegisterServiceProvider);
    QList<RegisterRow> all;
    int page = 1;
    int last = 1;
    do {
        const CashRegisterPage answer = co_await service.getCashRegisters(page, 100, status, users, start, end);
        for (const CashRegister& r : answer.data)
            all.append(RegisterRow::of(r));
        last = lastPageOf(answer.meta);
        ++page;
    } while (page <= last);

    TableExportData data;
    data.title = QStringLiteral("Register Report");
    data.headers = {QStringLiteral("Open Time"), QStringLiteral("Close Time"), QStringLiteral("Location"), QStringLiteral("User")};
    for (const QString& key : methodKeys())
        data.headers << methodTitle(key, business ? business->customLabels : std::nullopt);
    data.headers << QStringLiteral("Total");
    for (const RegisterRow& row : all) {
        const CashRegister& r = row.reg;
        QVariantList values{timeText(r.createdAt, format, shown),
                            r.status == CashRegister::kStatusClose && r.closedAt && !r.closedAt->isEmpty()
                                ? timeText(r.closedAt, format, shown)
                                : QString(),
                            locations.value(r.locationId), r.userName.value_or(names.value(r.userId))};
        for (const QString& key : methodKeys())
            values << row.of(key);
        values << row.total();
        data.rows << values;
    }
    co_return data;
}
