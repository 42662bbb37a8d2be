#pragma once

#include "core/database/statement.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class Connection;

// The new rows of a download's write, within one transaction: each table's
// insert is prepared once for many rows and every column bound by its place,
// the text of a row encoded to UTF-8 once into buffers kept from statement
// to statement and handed to SQLite without a copy. Absent columns get what
// an insert leaving them out gives: the column's default, or null. Rows
// already stored are updated elsewhere; this writes only rows the store does
// not have yet.
class CatalogueRowWriter
{
public:
    explicit CatalogueRowWriter(Connection& c);

    // Each writes the rows in their order, many to a statement, and answers
    // their local ids in the same order: the ids the engine gives, one after
    // the other, as one insert per row gives them. Throws DataException when
    // a NOT NULL column without default is absent, as the table's own insert
    // does (the rows before it in the list may be written: the caller's
    // transaction is then rolled back). The rows are the caller's, read in
    // place.
    QList<qint64> insertProducts(const QList<const ProductsTableCompanion*>& rows);
    QList<qint64> insertVariations(const QList<const VariationsCompanion*>& rows);
    // A stock row without a created_at gets the time of the write, as the
    // column's default gives it.
    QList<qint64> insertStock(const QList<const VariationLocationDetailsTableCompanion*>& rows);

    // Rows written by one statement of the inserts.
    static constexpr int kRowsPerStatement = 64;

    // The search doc of a product as the index's own SQL builds it (name,
    // SKU, then each variation's name and sub-SKU, one per line, lower-cased
    // as SQL's lower() does: ASCII letters only), for products written whole
    // in one call, bound in UTF-8 to parameter `index` of each statement:
    // encoded once for all of them, and held until the next doc is bound
    // (clear the statements' bindings before the writer goes).
    void bindSearchDoc(std::initializer_list<Statement*> statements, int index, const QString& name,
                       const std::optional<QString>& sku, const QList<const VariationsCompanion*>& variations);

private:
    // One UTF-8 buffer per text parameter of a statement: reused, so a row
    // allocates nothing once the buffers have grown to its texts.
    class Texts
    {
    public:
        void bind(Statement& s, int index, const QString& text);
        void bind(Statement& s, int index, const std::optional<QString>& text);

    private:
        std::vector<QByteArray> buffers_;
    };

    void bindProduct(Statement& s, int first, const ProductsTableCompanion& p);
    void bindVariation(Statement& s, int first, const VariationsCompanion& v);
    void bindStock(Statement& s, int first, const VariationLocationDetailsTableCompanion& r);
    template <class Row>
    QList<qint64> insertRows(const QList<const Row*>& rows, const char* head, int columns, std::optional<Statement>& full,
                             void (CatalogueRowWriter::*bindRow)(Statement&, int, const Row&));

    Connection& c_;
    std::optional<Statement> products_;
    std::optional<Statement> variations_;
    std::optional<Statement> stock_;
    Texts texts_;
    QByteArray doc_;
};

// For the span of one large write of the catalogue (a batch of a download):
// a larger page cache, so that the write's pages are not spilled to the
// journal and written again before its commit, and the journal's checkpoint
// put off, so that index pages rewritten by several such writes in a row are
// copied into the file once rather than after every commit. Durability is the
// journal's as ever: each commit is whole in the journal, and an interrupted
// download leaves the batches committed before it. Both are set back when it
// ends (the checkpoint then comes with the next commit past the usual size).
class CatalogueBulkWrite
{
public:
    explicit CatalogueBulkWrite(Connection& c);
    ~CatalogueBulkWrite();
    CatalogueBulkWrite(const CatalogueBulkWrite&) = delete;
    CatalogueBulkWrite& operator=(const CatalogueBulkWrite&) = delete;

private:
    Connection& c_;
    qint64 cacheSize_;
    qint64 checkpoint_;
};
