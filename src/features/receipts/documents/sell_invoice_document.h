#pragma once

#include "core/printing/models/pdf_page_type.h"
#include "features/sell/models/sell_details_model.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <optional>

class ProviderContainer;
class SellRepository;

// The sale a receipt is drawn for: `id` is a sale's server id, or minus its
// local id as the lists show a sale not yet on the server; a positive id that
// no server copy has is tried as a local id too.
using LocalSaleLookup = std::function<QCoro::Task<std::optional<SellDetailsModel>>(qint64 modelId)>;
QCoro::Task<std::optional<SellDetailsModel>> findLocalSale(LocalSaleLookup lookup, qint64 id);

// The receipt PDF of a sale stored on this computer, drawn with the template
// active for the page type, in the user-interface language. Fails with
// "Sell with ID <id> not found locally." or "Business details could not be
// loaded."; every failure is logged and passed on.
QCoro::Task<QByteArray> generateSellInvoiceDocument(ProviderContainer& container, SellRepository& sales, qint64 id,
                                                    PdfPageType pageType);

// Lets SellRepository::generateInvoiceDocument draw receipts with this container.
void installSellInvoiceDocument(ProviderContainer& container);
