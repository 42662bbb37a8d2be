#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One word of a search as the index knows it: the word's rarest piece and
// about how many docs hold that piece.
struct ProductSearchTerm {
    QString word;
    QString term;
    qint64 docs = 0;
};

// How a search's page is found once the index has told about its words.
struct ProductSearchRoute {
    // A walk in the page's order meets the page sooner than the index does.
    bool walk = false;
    // The pieces the index is asked for together, rarest first: the docs
    // holding all of them are the candidates checked one by one.
    QStringList terms;
};

// Chooses between the walk in the page's order and the index's candidates,
// and which words' pieces the index intersects before any doc is read:
// a further piece is asked for while reading its entries inside the index
// costs less than the candidates it turns away would (each of those is a doc
// read from wherever it lies, a page of its own when the cache does not hold
// it, whereas the index's entries lie packed together).
// `terms`: one entry per word asked of the index; `products`: the highest
// doc id; `wanted`: the rows the page needs (limit and offset); `share`: the
// share of products the page's other conditions keep, about.
ProductSearchRoute chooseProductSearchRoute(std::vector<ProductSearchTerm> terms, qint64 products, qint64 wanted,
                                            double share);
