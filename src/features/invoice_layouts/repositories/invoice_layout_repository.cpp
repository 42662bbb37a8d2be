#include "features/invoice_layouts/repositories/invoice_layout_repository.h"

#include "core/json/paged_download.h"
#include "core/logging/logger.h"

QCoro::Task<PaginatedResponse<InvoiceLayout>> InvoiceLayoutRepository::getLayouts(int page)
{
    co_return co_await service_.listLayouts(page);
}

QCoro::Task<QList<InvoiceLayout>> InvoiceLayoutRepository::getAllLayouts()
{
    QList<InvoiceLayout> all;
    // To the last page the meta names; a server that repeats its pages stops
    // it, and so does the bound.
    PagedDownload walk(QStringLiteral("the invoice layouts"), {0, 100});
    for (int page = 1; !walk.finished(); ++page) {
        const PaginatedResponse<InvoiceLayout> answer = co_await service_.listLayouts(page);
        QStringList keys;
        for (const InvoiceLayout& layout : answer.data)
            keys.append(QString::number(layout.id));
        for (qsizetype i : walk.take(page, keys, answer.meta.toJson()))
            all.append(answer.data.at(i));
    }
    if (!walk.complete())
        logger().warning(QStringLiteral("[InvoiceLayouts] ") + walk.reason());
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
