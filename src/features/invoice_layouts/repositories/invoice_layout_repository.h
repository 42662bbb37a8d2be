#pragma once

#include "core/http/base_service.h"
#include "core/json/paginated_response.h"
#include "features/invoice_layouts/models/invoice_layout.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// The server's invoice settings, as the screens reach them: layouts
// ("/invoice-layouts", saved as multipart forms) with their design options,
// and invoice schemes ("/invoice-schemes-list", "/invoice-schemes-action").
// They live on the server only: nothing is kept locally; while offline the
// GETs may come from the offline read cache.
class InvoiceLayoutRepository : public BaseService
{
public:
    using BaseService::BaseService;

    // One page of layouts ("page" counts from 1).
    QCoro::Task<PaginatedResponse<InvoiceLayout>> getLayouts(int page);
    // Every layout of the business, page after page until the answer's last
    // page; a failed page fails the whole list.
    QCoro::Task<QList<InvoiceLayout>> getAllLayouts();
    // `form` is a multipart body (fields and image files).
    QCoro::Task<InvoiceLayout> createLayout(ApiBody form);
    // POST, not PUT: a multipart form with files.
    QCoro::Task<InvoiceLayout> updateLayout(int id, ApiBody form);
    QCoro::Task<QList<InvoiceDesignOption>> getDesignOptions();

    // The scheme objects as the server lists them, each copied as it came.
    QCoro::Task<QList<QJsonObject>> getSchemes();
    // Posts a scheme change ("action": create, update, delete or set_default)
    // and hands back the answer's JSON as it came; a failed request throws.
    QCoro::Task<QJsonValue> schemeAction(QJsonObject body);

    // The options of a designs answer: a map, a list, or either under "data".
    // The map keeps the order of the answer's text. Throws DataFormatError
    // ("Unexpected designs response: ...") for any other shape.
    static QList<InvoiceDesignOption> designOptionsFromAnswer(const ApiResponse& answer);
};
