/*
 * Sets up a list shell for returns: its columns, totals footer, first sort and page requester.
 * Data moves in a loop: a page request invalidates the list provider, the notifier's new state
 * reaches followNotifier(), and that hands the shell either the whole list, an error or a loading
 * state. The requester itself delivers no rows.
 */
#include "features/sell_return/views/sell_return_list_screen_desktop.h"

#include "features/business_details/providers/business_details_provider.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "generated/l10n/s.h"

SellReturnListScreenDesktop::SellReturnListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<SellReturnListItem>(QStringLiteral("Sell Return"),
                                    {QStringLiteral("sell_returns"), QStringLiteral("sell_returns_hidden_cols")}, parent),
      container_(container)
{
    setObjectName(QStringLiteral("sellReturnListScreen"));
    const S& s = S::of(this);
    setTitle(QStringLiteral("Sell Return"));
    setSearchPlaceholder(QStringLiteral("Search ..."));
    setNewSortAscending(true);
    setSort(QStringLiteral("date"), false);

    const MoneyFormat money = currentMoneyFormat(container_);
    using Column = ListColumn<SellReturnListItem>;
    auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    // Makes an amount column from a pointer to a double member, so the cell, the export and the
    // footer read the same field. Cells show formatted money while the export gets the bare
    // number. The key, title and sort key are left unset, and the caller must fill them in.
    auto amount = [money](double SellReturnListItem::*field) {
        Column c;
        c.numeric = true;
        c.money = true;
        c.width = 130;
        c.text = [money, field](const SellReturnListItem& r) { return money.format(r.*field); };
        c.exportValue = [field](const SellReturnListItem& r) { return QVariant(r.*field); };
        // Adds the raw values and formats once at the end, so rounding in the cells does not build
        // up in the total: 10.50 and 4.50 give the format of 15. No rows give the format of 0.
        c.footer = [money, field](const std::vector<SellReturnListItem>& rows) {
            double sum = 0;
            for (const SellReturnListItem& r : rows)
                sum += r.*field;
            return money.format(sum);
        };
        return c;
    };
    Column total = amount(&SellReturnListItem::finalTotal);
    total.key = QStringLiteral("total");
    total.title = s.sellReturnList_total();
    total.sortKey = QStringLiteral("total");
    Column paid = amount(&SellReturnListItem::amountPaid);
    paid.key = QStringLiteral("paid");
    paid.title = s.sellReturnList_amountPaid();
    paid.sortKey = QStringLiteral("paid");
    using Item = SellReturnListItem;
    auto date = listColumn<Item>(
        QStringLiteral("date"), s.sellReturnList_date(), 150,
        [](const Item& r) { return r.transactionDate ? r.transactionDate->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(); },
        QStringLiteral("date"));
    // The shown text starts with the day, so sorting by it would put 02/01/2025 before 31/12/2024.
    // Sorting therefore gets its own text; a return without a date gives an empty one.
    date.sortText = [](const Item& r) { return r.transactionDate ? sortableTime(*r.transactionDate) : QString(); };
    setColumns({
        date,
        listColumn<Item>(QStringLiteral("invoice"), s.sellReturnList_invoiceNo(), 140, [text](const Item& r) { return text(r.invoiceNo); },
                         QStringLiteral("invoice")),
        listColumn<Item>(QStringLiteral("parent"), s.sellReturnList_parentInvoice(), 140,
                         [text](const Item& r) { return text(r.returnParentInvoiceNo); }, QStringLiteral("parent")),
        listColumn<Item>(QStringLiteral("customer"), s.sellReturnList_customer(), 180, [text](const Item& r) { return text(r.contactName); },
                         QStringLiteral("customer")),
        listColumn<Item>(QStringLiteral("location"), s.sellReturnList_location(), 150, [text](const Item& r) { return text(r.locationName); },
                         QStringLiteral("location")),
        listColumn<Item>(QStringLiteral("status"), s.sellReturnList_paymentStatus(), 120,
                         [text](const Item& r) { return text(r.paymentStatus); }, QStringLiteral("status")),
        total,
        paid,
    });
    setFooterLabel(s.phrase_totalColon());
    table()->setEmptyText(s.sellReturnList_empty());
    // The list comes whole from its notifier; refresh and retry read it again.
    setPageRequester([this](ListRequest) -> QCoro::Task<void> {
        // The request's contents are ignored, as the list is not fetched by page. This coroutine
        // ends right after the invalidation without waiting for the new list, which arrives
        // through the subscription below.
        container_.invalidate(sellReturnListProvider);
        co_return;
    });
    // Listening starts last, so followNotifier() finds the columns and the requester already in
    // place.
    subscription_ = container_.listen<SellReturnListNotifier>(
        sellReturnListProvider, [this](SellReturnListNotifier&) { followNotifier(); }, true);
}

QString SellReturnListScreenDesktop::titleText() const { return S::of(this).sellMenu_listSellReturn(); }

// Maps the notifier's state to one of three views, and the order matters. A list is shown if
// nothing is loading, even an empty one, and it wins over an error held beside it. A list that is
// still being reloaded falls through to the error, if there is one, or else to the loading view.
void SellReturnListScreenDesktop::followNotifier()
{
    const auto& state = container_.read(sellReturnListProvider).state();
    if (const auto* items = state.valueOrNull(); items && !state.isLoading())
        showAllRows(std::vector<SellReturnListItem>(items->cbegin(), items->cend()));
    else if (state.hasError())
        showState(AsyncValue<ListPage<SellReturnListItem>>::error(state.error()));
    else
        showState(AsyncValue<ListPage<SellReturnListItem>>::loading());
}

#include "moc_sell_return_list_screen_desktop.cpp"
