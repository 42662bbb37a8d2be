/*
 * Builds a table of returns under a title and a reload button, and keeps it in step with the
 * list's notifier. The constructor sets up the columns and then listens to the provider;
 * showState() copies the notifier's loading flag, error and list into the table. Reload and the
 * table's own retry both just invalidate the provider, so fresh rows come back through that same
 * listener and nothing is awaited here.
 */
#include "features/sell_return/views/desktop/sell_return_list_screen_desktop.h"

#include "features/business_details/providers/business_details_provider.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SellReturnListScreenDesktop::SellReturnListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("sellReturnListScreen"));
    const S& s = S::of(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(s.sellMenu_listSellReturn());
    title->setProperty("role", QStringLiteral("title"));
    auto* reload = new QPushButton(s.common_retry());
    reload->setObjectName(QStringLiteral("reloadButton"));
    header->addWidget(title, 1);
    header->addWidget(reload);
    layout->addLayout(header);

    // The two amount columns capture this format by value, so they go on using the one read here
    // for as long as the table keeps its columns.
    const MoneyFormat money = currentMoneyFormat(container_);
    using Column = AppTableColumn<SellReturnListItem>;
    // An absent value becomes an empty cell instead of a read from an empty optional.
    auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    std::vector<Column> columns{
        {QStringLiteral("date"), s.sellReturnList_date(), 150, std::nullopt, false,
         [](const SellReturnListItem& r) {
             return r.transactionDate ? r.transactionDate->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
         }, {}},
        {QStringLiteral("invoice"), s.sellReturnList_invoiceNo(), 140, std::nullopt, false,
         [text](const SellReturnListItem& r) { return text(r.invoiceNo); }, {}},
        {QStringLiteral("parent"), s.sellReturnList_parentInvoice(), 140, std::nullopt, false,
         [text](const SellReturnListItem& r) { return text(r.returnParentInvoiceNo); }, {}},
        {QStringLiteral("customer"), s.sellReturnList_customer(), 180, std::nullopt, false,
         [text](const SellReturnListItem& r) { return text(r.contactName); }, {}},
        {QStringLiteral("location"), s.sellReturnList_location(), 150, std::nullopt, false,
         [text](const SellReturnListItem& r) { return text(r.locationName); }, {}},
        {QStringLiteral("status"), s.sellReturnList_paymentStatus(), 120, std::nullopt, false,
         [text](const SellReturnListItem& r) { return text(r.paymentStatus); }, {}},
        {QStringLiteral("total"), s.sellReturnList_total(), 130, std::nullopt, true,
         [money](const SellReturnListItem& r) { return money.format(r.finalTotal); }, {}},
        {QStringLiteral("paid"), s.sellReturnList_amountPaid(), 130, std::nullopt, true,
         [money](const SellReturnListItem& r) { return money.format(r.amountPaid); }, {}},
    };
    table_ = new AppDataTable<SellReturnListItem>(std::move(columns));
    table_->setEmptyText(s.sellReturnList_empty());
    table_->setOnRetry([this] { container_.invalidate(sellReturnListProvider); });
    layout->addWidget(table_, 1);
    connect(reload, &QPushButton::clicked, this, [this] { container_.invalidate(sellReturnListProvider); });

    // Has to come after table_ is created, because showState() uses it without a null check.
    subscription_ = container_.listen<SellReturnListNotifier>(
        sellReturnListProvider, [this](SellReturnListNotifier&) { showState(); }, true);
}

void SellReturnListScreenDesktop::showState()
{
    const auto& state = container_.read(sellReturnListProvider).state();
    table_->setLoading(state.isLoading());
    // Passing nullopt when there is no error, rather than skipping the call, keeps an earlier
    // error from staying set.
    table_->setError(state.hasError() ? std::optional<QString>(state.error()) : std::nullopt);
    // An empty list still counts as a value and replaces the rows. When the state holds no list,
    // setRows() is not called and the rows given earlier are left as they are.
    if (const auto* items = state.valueOrNull())
        table_->setRows(std::vector<SellReturnListItem>(items->cbegin(), items->cend()));
}
