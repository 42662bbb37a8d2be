/*
 * Carries the answers of product searches and label scans as plain value types. PosSearchResult
 * holds one of five outcomes in a variant: the static functions build it, when passes its contents
 * to the handler for that outcome, and toString prints it. The other structs pair a product with
 * what was found for it.
 */
#pragma once

#include "features/products/models/product.h"

#include <QString>

#include <functional>
#include <variant>

// What the point-of-sale search tells the screen to do.
class PosSearchResult
{
public:
    struct ItemAdded {
        Product product;
        VariationDetail variationDetail;
        double quantity = 1.0;
        bool operator==(const ItemAdded&) const = default;
    };
    struct VariationSelectionRequired {
        Product product;
        bool operator==(const VariationSelectionRequired&) const = default;
    };
    struct UpdateProductList {
        QString searchTerm;
        bool operator==(const UpdateProductList&) const = default;
    };
    struct NoMatch {
        bool operator==(const NoMatch&) const = default;
    };
    struct Error {
        QString message;
        bool operator==(const Error&) const = default;
    };

    // The arguments come by value and are moved on into the variant. The braces fill value
    // directly, which works because the class is an aggregate without constructors.
    static PosSearchResult itemAdded(Product p, VariationDetail v, double q) { return {ItemAdded{std::move(p), std::move(v), q}}; }
    static PosSearchResult variationSelectionRequired(Product p) { return {VariationSelectionRequired{std::move(p)}}; }
    static PosSearchResult updateProductList(QString term) { return {UpdateProductList{std::move(term)}}; }
    static PosSearchResult noMatch() { return {NoMatch{}}; }
    static PosSearchResult error(QString message) { return {Error{std::move(message)}}; }

    // Runs the one handler that fits and returns its result. R cannot be deduced from lambdas, so
    // callers name it, as in when<int>(...). The handlers for error and updateProductList have the
    // same type, so swapping them still compiles. An empty std::function throws if its outcome
    // comes up.
    template <class R>
    R when(const std::function<R(const QString&)>& error,
           const std::function<R(const Product&, const VariationDetail&, double)>& itemAdded,
           const std::function<R()>& noMatch, const std::function<R(const QString&)>& updateProductList,
           const std::function<R(const Product&)>& variationSelectionRequired) const
    {
        if (auto* e = std::get_if<Error>(&value))
            return error(e->message);
        if (auto* a = std::get_if<ItemAdded>(&value))
            return itemAdded(a->product, a->variationDetail, a->quantity);
        if (std::holds_alternative<NoMatch>(value))
            return noMatch();
        if (auto* u = std::get_if<UpdateProductList>(&value))
            return updateProductList(u->searchTerm);
        return variationSelectionRequired(std::get<VariationSelectionRequired>(value).product);
    }

    QString toString() const;
    bool operator==(const PosSearchResult&) const = default;

    // The order matters to default construction: a result made without the static functions holds
    // the first alternative, an ItemAdded with quantity 1.
    std::variant<ItemAdded, VariationSelectionRequired, UpdateProductList, NoMatch, Error> value;
};

// The outcome of a weighing-scale label.
struct ProductScanResult {
    Product product;
    int variationId = 0;
    double quantity = 0.0;
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ProductScanResult&) const = default;
};

// The outcome of the two code lookups.
struct VariationMatch {
    Product product;
    // The type lets this and vld be empty independently, so test each before use.
    std::optional<VariationDetail> variationDetail;
    std::optional<VariationLocationDetail> vld;
    bool operator==(const VariationMatch&) const = default;
};

// One hit of the stock-transfer search.
struct ProductWithVariation {
    Product product;
    VariationDetail variation;
    bool operator==(const ProductWithVariation&) const = default;
};
