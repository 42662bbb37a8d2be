#pragma once

// Where the selling screen puts its panels.
struct PosLayoutConfig {
    bool isCartOnLeft = true;
    bool isProductPanelVisible = false;
    bool operator==(const PosLayoutConfig&) const = default;
};

// The receipt page types of the print-format menu.
#include "core/printing/models/pdf_page_type.h"

// How the sale details show an invoice.
enum class InvoiceLayoutType { web, local };
