/*
 * Hands layout and scheme calls on to service_ and returns its answers unchanged; its one addition
 * is joining the pages of layouts into a single list. It keeps no copy of what it fetched, so each
 * call asks the service again.
 */
#include "features/invoices_layout/repositories/invoice_layout_repository.h"

QCoro::Task<PaginatedResponse<InvoiceLayout>> InvoiceLayoutRepository::getLayouts(int page)
{
    co_return co_await service_.listLayouts(page);
}

// Pages are fetched one after another, which keeps their order. The last page is read anew from
// each answer, and a missing one counts as 1: with 3 pages the loop goes on at page 2 and 3 and
// stops at 4.
QCoro::Task<QList<InvoiceLayout>> InvoiceLayoutRepository::getAllLayouts()
{
    QList<InvoiceLayout> all;
    int page = 1;
    while (true) {
        const PaginatedResponse<InvoiceLayout> answer = co_await service_.listLayouts(page);
        all.append(answer.data);
        const int lastPage = answer.meta.lastPage.value_or(1);
        ++page;
        if (lastPage < page)
            break;
    }
    co_return all;
}

QCoro::Task<InvoiceLayout> InvoiceLayoutRepository::createLayout(ApiBody form)
{
    co_return co_await service_.createLayout(std::move(form));
}

QCoro::Task<InvoiceLayout> InvoiceLayoutRepository::updateLayout(int id, ApiBody form)
{
    co_return co_await service_.updateLayout(id, std::move(form));
}

QCoro::Task<QList<InvoiceDesignOption>> InvoiceLayoutRepository::getDesignOptions()
{
    co_return co_await service_.getDesignOptions();
}

QCoro::Task<QList<QJsonObject>> InvoiceLayoutRepository::getSchemes()
{
    co_return co_await service_.listSchemes();
}

QCoro::Task<QJsonValue> InvoiceLayoutRepository::schemeAction(QJsonObject body)
{
    co_return co_await service_.schemeAction(std::move(body));
}
