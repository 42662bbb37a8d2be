#pragma once

#include "core/json/paginated_response.h"
#include "features/barcodes/models/barcode.h"

#include <QCoroTask>
#include <QJsonObject>

class BarcodeService;

// The label sheet settings as the screens reach them: straight to the server,
// with its failures unchanged. There is no local copy to choose from.
class BarcodeRepository
{
public:
    explicit BarcodeRepository(BarcodeService& service) : service_(service) {}

    QCoro::Task<PaginatedResponse<Barcode>> getBarcodes(int page);
    QCoro::Task<Barcode> createBarcode(QJsonObject body);
    QCoro::Task<Barcode> updateBarcode(int id, QJsonObject body);
    QCoro::Task<void> deleteBarcode(int id);
    QCoro::Task<Barcode> setDefaultBarcode(int id);

private:
    BarcodeService& service_;
};
