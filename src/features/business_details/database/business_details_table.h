#pragma once

#include "core/database/table.h"
#include "features/business_details/models/business_details.h"

#include <QDateTime>
#include <QString>

#include <optional>

#define BUSINESS_DETAILS_ROW_KEY(member, sql, T) T member{};
#define BUSINESS_DETAILS_ROW_BOTH(member, sql, RowT, ModelT, kind) RowT member{};
#define BUSINESS_DETAILS_ROW_ONLY(member, sql, RowT) RowT member{};
#define BUSINESS_DETAILS_COMP_KEY(member, sql, T) Value<T> member;
#define BUSINESS_DETAILS_COMP_BOTH(member, sql, RowT, ModelT, kind) Value<RowT> member;
#define BUSINESS_DETAILS_COMP_ONLY(member, sql, RowT) Value<RowT> member;

// The last business profile received from the server, one row per business
// id, so that the program can start and sell without a connection. Map and
// list fields hold compact JSON text; date-times are whole seconds. Its
// columns are the field list's (BUSINESS_DETAILS_FIELDS).
struct BusinessDetailsDbEntity {
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_ROW_KEY, BUSINESS_DETAILS_ROW_BOTH, BUSINESS_DETAILS_ROW_ONLY)

    bool operator==(const BusinessDetailsDbEntity&) const = default;
};

// A partial row: only the present values are written.
struct BusinessDetailsTableCompanion {
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_COMP_KEY, BUSINESS_DETAILS_COMP_BOTH, BUSINESS_DETAILS_COMP_ONLY)

    bool operator==(const BusinessDetailsTableCompanion&) const = default;
};

extern const Table<BusinessDetailsDbEntity, BusinessDetailsTableCompanion> businessDetailsTable;
