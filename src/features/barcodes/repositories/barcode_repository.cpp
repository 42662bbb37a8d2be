#include "features/barcodes/repositories/barcode_repository.h"

#include "features/barcodes/service/barcode_service.h"

QCoro::Task<PaginatedResponse<Barcode>> BarcodeRepository::getBarcodes(int page) { return service_.listBarcodes(page); }

QCoro::Task<Barcode> BarcodeRepository::createBarcode(QJsonObject body) { return service_.createBarcode(std::move(body)); }

QCoro::Task<Barcode> BarcodeRepository::updateBarcode(int id, QJsonObject body)
{
    return service_.updateBarcode(id, std::move(body));
}

QCoro::Task<void> BarcodeRepository::deleteBarcode(int id) { return service_.deleteBarcode(id); }

QCoro::Task<Barcode> BarcodeRepository::setDefaultBarcode(int id) { return service_.setDefaultBarcode(id); }
