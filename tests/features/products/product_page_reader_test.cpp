// The catalogue page reader reads straight from the answer's bytes; whatever
// a page holds, it must give the very records (products, keys, named
// problems) that decoding the page and reading each record gives.
#include "core/database/core_dao_providers.h"
#include "core/http/api_client.h"
#include "features/products/database/product_dao.h"
#include "features/products/products_test_support.h"
#include "features/products/repositories/product_repository.h"
#include "features/products/service/product_page_reader.h"
#include "sandbox_server/fault_switches.h"

#include <cstring>
#include <functional>

using namespace producttest;

namespace {

// The product id and the group id are fixed at 7 and 70, so the stock of products 8 and 9 names
// product 7 as well. The tests compare two readings of the same bytes, for which this makes no
// difference.
QJsonObject stockRecord(int id, int variation, int locationId)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("productId"), 7},
            {QStringLiteral("productVariationId"), 70},
            {QStringLiteral("variationId"), variation},
            {QStringLiteral("locationId"), locationId},
            {QStringLiteral("qtyAvailable"), 12.5},
            {QStringLiteral("createdAt"), QStringLiteral("2026-01-02 10:00:00")},
            {QStringLiteral("updatedAt"), QJsonValue::Null}};
}

// The same id gives the same record, down to its bytes once written. Products built from it
// therefore repeat their location list exactly, which the tests of repeated lists build on.
QJsonObject locationRecord(int id)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("businessId"), 1},
            {QStringLiteral("name"), QStringLiteral("Shop %1").arg(id)},
            {QStringLiteral("city"), QStringLiteral("Town")},
            {QStringLiteral("isActive"), true}};
}

// A product as the catalogue pages carry it: two variations, stock at two
// locations, a group price, both location records.
QJsonObject plainProduct(int id = 7)
{
    QJsonObject variation{{QStringLiteral("id"), 700},
                          {QStringLiteral("name"), QStringLiteral("Large")},
                          {QStringLiteral("productId"), id},
                          {QStringLiteral("subSku"), QStringLiteral("T-1-L")},
                          {QStringLiteral("productVariationId"), 70},
                          {QStringLiteral("defaultPurchasePrice"), QStringLiteral("2.5000")},
                          {QStringLiteral("dppIncTax"), QStringLiteral("2.7500")},
                          {QStringLiteral("profitPercent"), QStringLiteral("25.0000")},
                          {QStringLiteral("defaultSellPrice"), QStringLiteral("3.1250")},
                          {QStringLiteral("sellPriceIncTax"), QStringLiteral("3.4375")},
                          {QStringLiteral("variationLocationDetails"), QJsonArray{stockRecord(1, 700, 1), stockRecord(2, 700, 2)}},
                          {QStringLiteral("media"), QJsonArray()},
                          {QStringLiteral("discounts"), QJsonArray()},
                          {QStringLiteral("sellingPriceGroup"),
                           QJsonArray{QJsonObject{{QStringLiteral("id"), 5},
                                                  {QStringLiteral("variationId"), 700},
                                                  {QStringLiteral("priceGroupId"), 2},
                                                  {QStringLiteral("priceIncTax"), 3.0},
                                                  {QStringLiteral("priceType"), QStringLiteral("fixed")}}}},
                          {QStringLiteral("createdAt"), QStringLiteral("2026-01-02 10:00:00")}};
    // The copy takes over every field of the first variation, then gets its own id, name, stock
    // and prices. Its sub-SKU is null and its price list empty, so even the plain product covers a
    // null and an empty list.
    QJsonObject second = variation;
    second.insert(QStringLiteral("id"), 701);
    second.insert(QStringLiteral("name"), QStringLiteral("Small"));
    second.insert(QStringLiteral("subSku"), QJsonValue::Null);
    second.insert(QStringLiteral("variationLocationDetails"), QJsonArray{stockRecord(3, 701, 1)});
    second.insert(QStringLiteral("sellingPriceGroup"), QJsonArray());
    QJsonObject group{{QStringLiteral("id"), 70},
                      {QStringLiteral("variationTemplateId"), QJsonValue::Null},
                      {QStringLiteral("name"), QStringLiteral("Size")},
                      {QStringLiteral("productId"), id},
                      {QStringLiteral("isDummy"), false},
                      {QStringLiteral("variations"), QJsonArray{variation, second}}};
    // Name and SKU follow from the id: product 8 is "Tea 8" with SKU "T-8". The maps of held
    // products further down are keyed by these SKUs, and the byte replacements look for "Tea 7"
    // and "T-7", so a change here must be carried over there.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), QStringLiteral("Tea %1").arg(id)},
            {QStringLiteral("businessId"), 1},
            {QStringLiteral("type"), QStringLiteral("variable")},
            {QStringLiteral("unitId"), 3},
            {QStringLiteral("categoryId"), QJsonValue::Null},
            {QStringLiteral("taxType"), QStringLiteral("exclusive")},
            {QStringLiteral("enableStock"), true},
            {QStringLiteral("alertQuantity"), QStringLiteral("4")},
            {QStringLiteral("sku"), QStringLiteral("T-%1").arg(id)},
            {QStringLiteral("barcodeType"), QStringLiteral("C128")},
            {QStringLiteral("enableSerialNumber"), false},
            {QStringLiteral("isInactive"), false},
            {QStringLiteral("notForSelling"), false},
            {QStringLiteral("woocommerceDisableSync"), false},
            {QStringLiteral("productVariations"), QJsonArray{group}},
            {QStringLiteral("productLocations"), QJsonArray{locationRecord(1), locationRecord(2)}},
            {QStringLiteral("createdAt"), QStringLiteral("2026-01-02 10:00:00")},
            {QStringLiteral("updatedAt"), QStringLiteral("2026-01-03T10:00:00.000Z")}};
}

QByteArray pageOf(const QJsonArray& data)
{
    // Written compactly, without spaces, because the cases that replace bytes search for exact
    // pieces such as "subSku":"T-1-L". QJsonObject also writes its keys in sorted order, whatever
    // order they were inserted in.
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data},
                                     {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), 1},
                                                                          {QStringLiteral("total"), data.size()}}}})
        .toJson(QJsonDocument::Compact);
}

// Works on a fresh plain product 7, so a case cannot see what another one changed. With no id
// change of its own, each such product also has the id and SKU that the maps of held products
// know.
QJsonObject changed(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject p = plainProduct();
    change(p);
    return p;
}

QJsonObject withVariation(const std::function<void(QJsonObject&)>& change)
{
    // Qt's JSON arrays and objects are values, and at() with toObject() hands out copies. The
    // changed variation must be put back into its list, the list into its group, the group into
    // the groups and those into the product; with one step left out, the case would test an
    // unchanged record.
    return changed([&](QJsonObject& p) {
        QJsonArray groups = p.value(QStringLiteral("productVariations")).toArray();
        QJsonObject group = groups.at(0).toObject();
        QJsonArray variations = group.value(QStringLiteral("variations")).toArray();
        QJsonObject v = variations.at(0).toObject();
        change(v);
        variations.replace(0, v);
        group.insert(QStringLiteral("variations"), variations);
        groups.replace(0, group);
        p.insert(QStringLiteral("productVariations"), groups);
    });
}

// A list holding a list ... `depth` deep.
QJsonValue nested(int depth)
{
    // nested(1) is [1] and nested(3) is [[[1]]]: the loop starts at 1 because the innermost list
    // is already there.
    QJsonValue v = QJsonArray{1};
    for (int i = 1; i < depth; ++i)
        v = QJsonArray{v};
    return v;
}

// A page of one record: `record` with its first `from` written as `to`.
QByteArray rawPage(const QByteArray& record, const char* from, const QByteArray& to)
{
    // Works on the written bytes, since a QJsonValue would not keep how a number was spelled: 7e0,
    // 7.0 and -0 could not reach the reader in that form.
    QByteArray changed = record;
    // The first place found is the one replaced. Keys are written sorted, so the product's own id
    // comes before the ids of its locations, groups and variations, and the first stock figure is
    // that of the first variation at location 1. Text that is not found fails the test, as the
    // page would otherwise go through unchanged and prove nothing.
    const qsizetype at = changed.indexOf(from);
    if (at < 0)
        ADD_FAILURE() << "the record holds no " << from;
    else
        changed.replace(at, qsizetype(std::strlen(from)), to);
    return "{\"data\":[" + changed + "]}";
}

// A page and the name it goes by in failure messages. The name is more than a label: the tests
// look for "plain products" to demand more of that page, so renaming that case would silently drop
// those checks.
struct PageCase {
    const char* what;
    QByteArray page;
};

// Records of every shape: plain ones, and ones read by the product reader
// itself (text ids, nested records, fields of the wrong kind, keys twice).
QList<PageCase> pageCases()
{
    // The written form of plain product 7, from which the cases below are cut and pasted when they
    // need something a QJsonObject cannot hold, such as the same key twice.
    const QByteArray plain = QJsonDocument(plainProduct()).toJson(QJsonDocument::Compact);
    QByteArray twice = plain;
    // Position 1 is right behind the opening brace, so "First" stands before the product's real
    // name. Whichever of the two the usual decoding keeps, the page reader has to keep as well.
    twice.insert(1, "\"name\":\"First\",");
    // Each page here must be one the reader accepts as a page, however odd its records: the tests
    // stop at the first one that yields no record list. Bodies that are to be turned down as a
    // whole belong in the test of bytes that are not a page.
    QList<PageCase> cases{
        {"plain products", pageOf({plainProduct(7), plainProduct(8), plainProduct(9)})},
        {"an id as text", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("id"), QStringLiteral(" 7 ")); })})},
        {"an id with a fraction", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("id"), 7.5); })})},
        {"no id", pageOf({changed([](QJsonObject& p) { p.remove(QStringLiteral("id")); })})},
        {"a name that is null", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("name"), QJsonValue::Null); })})},
        {"no SKU", pageOf({changed([](QJsonObject& p) { p.remove(QStringLiteral("sku")); })})},
        {"a stock switch as a number", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("enableStock"), 1); })})},
        {"a unit id as text", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("unitId"), QStringLiteral("3")); })})},
        {"a nested brand", pageOf({changed([](QJsonObject& p) {
             p.insert(QStringLiteral("brand"), QJsonObject{{QStringLiteral("id"), 4}, {QStringLiteral("name"), QStringLiteral("B")}});
         })})},
        {"sub-units as text", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("subUnitIds"), QStringLiteral("[1,2]")); })})},
        {"a key the reader does not know", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("colour"), QJsonArray{1}); })})},
        {"a stock figure as text", pageOf({withVariation([](QJsonObject& v) {
             // The lists taken out here are copies too, so the changed stock row goes back into
             // its list and the list into the variation. The second row keeps its number, which
             // puts a good row next to a bad one.
             QJsonArray stock = v.value(QStringLiteral("variationLocationDetails")).toArray();
             QJsonObject s = stock.at(0).toObject();
             s.insert(QStringLiteral("qtyAvailable"), QStringLiteral("5"));
             stock.replace(0, s);
             v.insert(QStringLiteral("variationLocationDetails"), stock);
         })})},
        {"a price as a number", pageOf({withVariation([](QJsonObject& v) { v.insert(QStringLiteral("sellPriceIncTax"), 3.5); })})},
        {"combo variations", pageOf({withVariation([](QJsonObject& v) { v.insert(QStringLiteral("comboVariations"), QJsonValue::Null); })})},
        {"a picture", pageOf({withVariation([](QJsonObject& v) {
             v.insert(QStringLiteral("media"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("fileName"), QStringLiteral("a.png")}}});
         })})},
        {"variations that are not a list", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("productVariations"), 3); })})},
        {"a location with a text id", pageOf({changed([](QJsonObject& p) {
             // The first location stays as it is and the second has its id as text, so the odd
             // record is met after a plain one in the same list.
             QJsonObject l = locationRecord(2);
             l.insert(QStringLiteral("id"), QStringLiteral("2"));
             p.insert(QStringLiteral("productLocations"), QJsonArray{locationRecord(1), l});
         })})},
        {"a location that is not a map", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("productLocations"), QJsonArray{2}); })})},
        {"a record that is not a map", pageOf({plainProduct(7), 12, QStringLiteral("x"), plainProduct(8)})},
        {"a key twice", "{\"data\":[" + twice + "]}"},
        // The location lists, read once for every product that repeats one.
        {"names that hold quotes, backslashes and a location list's text",
         pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("name"), QStringLiteral("Tea \\")); }),
                 changed([](QJsonObject& p) {
                     // Once written, the quotes in this name are escaped, yet its text still looks
                     // like the start of a location list. The product before it ends its name in a
                     // backslash, written as two, so the quote that follows does close the text. A
                     // search for lists that lost track of either would take the wrong bytes.
                     p.insert(QStringLiteral("name"), QStringLiteral("\"productLocations\":[{\"id\":9}] \\\""));
                 }),
                 plainProduct(8)})},
        {"an empty location list", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("productLocations"), QJsonArray()); }),
                                           plainProduct(8)})},
        {"a location list twice", "{\"data\":[" + plain + "," + plain.chopped(1) + ",\"productLocations\":[]}]}"},
        {"location lists outside the products",
         "{\"meta\":{\"productLocations\":[" + QJsonDocument(locationRecord(1)).toJson(QJsonDocument::Compact)
             + "]},\"data\":[" + plain + "," + plain + "],\"extra\":[{\"productLocations\":[{\"id\":3}]}]}"},
        {"an empty page", pageOf({})},
        // Missing keys, nulls and fields of the wrong kind at every level.
        {"a variation without id", pageOf({withVariation([](QJsonObject& v) { v.remove(QStringLiteral("id")); })})},
        {"a stock row without its figure", pageOf({withVariation([](QJsonObject& v) {
             // Here the second row loses its figure, so the reader has already taken a complete
             // row when it meets the incomplete one.
             QJsonArray stock = v.value(QStringLiteral("variationLocationDetails")).toArray();
             QJsonObject s = stock.at(1).toObject();
             s.remove(QStringLiteral("qtyAvailable"));
             stock.replace(1, s);
             v.insert(QStringLiteral("variationLocationDetails"), stock);
         })})},
        {"a group price without its group", pageOf({withVariation([](QJsonObject& v) {
             v.insert(QStringLiteral("sellingPriceGroup"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("variationId"), 700},
                                             {QStringLiteral("priceIncTax"), 3.0}, {QStringLiteral("priceType"), QStringLiteral("fixed")}}});
         })})},
        {"nulls wherever a field may be null", pageOf({changed([](QJsonObject& p) {
             // Three products share this page: one with nulls in the product's own fields, one
             // with nulls inside a variation, and one whose groups are null as a whole.
             for (const char* key : {"unitId", "taxType", "alertQuantity", "barcodeType", "enableSerialNumber", "notForSelling",
                                     "woocommerceDisableSync", "ecomActiveInStore", "brand", "productDescription", "deletedAt"})
                 p.insert(QLatin1String(key), QJsonValue::Null);
         }),
                                                       withVariation([](QJsonObject& v) {
                                                           for (const char* key : {"name", "productId", "subSku", "dppIncTax", "media",
                                                                                   "discounts", "sellingPriceGroup", "variationLocationDetails"})
                                                               v.insert(QLatin1String(key), QJsonValue::Null);
                                                       }),
                                                       changed([](QJsonObject& p) { p.insert(QStringLiteral("productVariations"), QJsonValue::Null); })})},
        {"a null where a field may not be null", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("isInactive"), QJsonValue::Null); }),
                                                         withVariation([](QJsonObject& v) { v.insert(QStringLiteral("id"), QJsonValue::Null); })})},
        {"a flag as text", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("isInactive"), QStringLiteral("false")); })})},
        {"a name that is a map", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QStringLiteral("Tea")}}); })})},
        {"an id that is a list", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("id"), QJsonArray{7}); })})},
        {"groups that hold a number", pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("productVariations"), QJsonArray{3}); })})},
        {"variations that are a map", pageOf({changed([](QJsonObject& p) {
             // The list of variations becomes a single object, though one with a good id, so the
             // kind of the value is what sets this record apart and not its content.
             QJsonArray groups = p.value(QStringLiteral("productVariations")).toArray();
             QJsonObject group = groups.at(0).toObject();
             group.insert(QStringLiteral("variations"), QJsonObject{{QStringLiteral("id"), 700}});
             groups.replace(0, group);
             p.insert(QStringLiteral("productVariations"), groups);
         })})},
        {"stock that holds a list", pageOf({withVariation([](QJsonObject& v) { v.insert(QStringLiteral("variationLocationDetails"), QJsonArray{QJsonArray{}}); })})},
        {"discounts that are a map", pageOf({withVariation([](QJsonObject& v) { v.insert(QStringLiteral("discounts"), QJsonObject()); })})},
        {"a sub-SKU that is a number", pageOf({withVariation([](QJsonObject& v) { v.insert(QStringLiteral("subSku"), 12); })})},
        // Keys twice below the product, and keys no reader takes, deep or not.
        {"a sub-SKU twice", "{\"data\":[" + QByteArray(plain).replace("\"subSku\":\"T-1-L\"", "\"subSku\":\"A\",\"subSku\":\"B\"") + "]}"},
        {"a stock figure twice", "{\"data\":[" + QByteArray(plain).replace("\"qtyAvailable\":12.5", "\"qtyAvailable\":1,\"qtyAvailable\":2") + "]}"},
        {"deep values under keys no reader takes",
         pageOf({changed([](QJsonObject& p) { p.insert(QStringLiteral("extra"), nested(40)); }), withVariation([](QJsonObject& v) {
             // Unknown keys stand at three levels: in the product, in a stock row and in the
             // variation. The first two hold lists 40 deep and the third a shallow one within an
             // object. All have to be passed over without losing the place in the bytes behind
             // them.
             QJsonArray stock = v.value(QStringLiteral("variationLocationDetails")).toArray();
             QJsonObject s = stock.at(0).toObject();
             s.insert(QStringLiteral("extra"), nested(40));
             stock.replace(0, s);
             v.insert(QStringLiteral("variationLocationDetails"), stock);
             v.insert(QStringLiteral("more"), QJsonObject{{QStringLiteral("a"), nested(3)}});
         })})},
        {"a deep value under a key the reader takes", pageOf({withVariation([](QJsonObject& v) { v.insert(QStringLiteral("media"), QJsonArray{nested(40)}); }),
                                                             plainProduct(8)})},
        // Texts beyond ASCII, written out and escaped.
        {"texts beyond ASCII", pageOf({changed([](QJsonObject& p) {
             // The characters take different lengths in UTF-8: two bytes for é, three for 東 and
             // four for the cup, which is also a pair of units in a QString. The case after this
             // one brings the same kind of text in as escapes, the cup as two of them.
             p.insert(QStringLiteral("name"), QStringLiteral("Caf\u00e9 \u2013 \u6771\u4eac \U0001F375"));
             p.insert(QStringLiteral("sku"), QStringLiteral("\u00c4-7"));
             p.insert(QStringLiteral("taxType"), QStringLiteral("\u00e9\u00e9"));
         })})},
        {"escaped texts", "{\"data\":[" + QByteArray(plain).replace("\"name\":\"Tea 7\"", "\"name\":\"T\\u00e9a \\ud83c\\udf75 \\\"7\\\"\\n\"").replace("\"sku\":\"T-7\"", "\"sku\":\"T\\/7\"") + "]}"},
        {"a meta of every kind",
         "{\"data\":[" + plain + "],\"meta\":{\"total\":9007199254740993,\"big\":18446744073709551615,\"neg\":-9223372036854775808,"
                                   "\"f\":1.5e300,\"list\":[1,[2,[3]],{\"a\":null}],\"t\":\"\\u00e9\",\"b\":false,\"k\":1,\"k\":2}}"},
    };
    // Numbers at the edges of what a whole number or a figure takes, written
    // in place of the product's id and of a stock figure.
    for (const char* id : {"2147483647", "2147483648", "-2147483648", "-2147483649", "4294967296", "18446744073709551616",
                           "7e0", "7.0", "-0"})
        cases.append({id, rawPage(plain, "\"id\":7,", "\"id\":" + QByteArray(id) + ",")});
    // The first is the largest finite double and the second lies at the smallest step away from
    // zero. The last two have more digits than a double holds, so they must be rounded just as the
    // usual decoding rounds them; the last one comes out as 0.1.
    for (const char* figure : {"1.7976931348623157e308", "-4.9e-324", "123456789012345678901234567890",
                               "0.1000000000000000055511151231257827"})
        cases.append({figure, rawPage(plain, "\"qtyAvailable\":12.5", "\"qtyAvailable\":" + QByteArray(figure))});
    return cases;
}

void expectSameRecords(const QList<ProductPage::Record>& got, const QList<ProductPage::Record>& want, const char* what)
{
    // The sizes must agree before the loop, which takes its count from the wanted list and reads
    // both by index. An ASSERT in a helper leaves the helper alone; the test that called it goes
    // on with its next case.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got.at(i).key, want.at(i).key) << what << " record " << i;
        EXPECT_EQ(got.at(i).problem, want.at(i).problem) << what << " record " << i;
        // A record without a product is a fine result as long as both readings agree on it. This
        // check has to stop the comparison, since the product is taken out of both records below.
        ASSERT_EQ(got.at(i).product.has_value(), want.at(i).product.has_value()) << what << " record " << i;
        if (want.at(i).product) {
            // Compares with the product's own operator, under which two readings of a warranty are
            // unequal. A page case that carried a warranty would therefore fail here even when it
            // was read properly.
            EXPECT_TRUE(*got.at(i).product == *want.at(i).product)
                << what << " record " << i << ": " << got.at(i).product->toString().toStdString() << " vs "
                << want.at(i).product->toString().toStdString();
        }
    }
}

TEST(ProductPageReaderTest, ReadsEveryRecordAsTheDecodedPageReadsIt)
{
    ensureLogging();
    for (const PageCase& c : pageCases()) {
        const std::optional<product_page_reader::Answer> read = product_page_reader::read(c.page, QStringLiteral("p"));
        // Both layers must be there: an answer at all, and a record list within it.
        ASSERT_TRUE(read && read->records) << c.what;
        const QJsonObject decoded = QJsonDocument::fromJson(c.page).object();
        // Agreement alone would also hold if both readings refused every record. The plain page
        // must therefore really give products, without a problem named.
        if (QByteArray(c.what) == "plain products") {
            for (const ProductPage::Record& r : *read->records)
                EXPECT_TRUE(r.product && r.problem.isEmpty()) << r.problem.toStdString();
        }
        // The expected side is built from the same bytes by the slower way: decode the whole page,
        // then read each record. No expected values are written out by hand, so a new page case
        // needs nothing but its bytes.
        expectSameRecords(*read->records,
                          ProductService::readRecords(decoded.value(QStringLiteral("data")).toArray(), QStringLiteral("p")),
                          c.what);
        // A page without a meta becomes an empty object on both sides, so it compares equal to one
        // whose meta is empty.
        EXPECT_EQ(read->meta.value_or(QJsonObject()), decoded.value(QStringLiteral("meta")).toObject()) << c.what;
    }
}

// A page is read in memory kept from the page before: a short page after a
// long one reads its own bytes only, its repeated location lists included.
TEST(ProductPageReaderTest, AShortPageAfterALongOneReadsOnlyItsOwnBytes)
{
    ensureLogging();
    QJsonArray many;
    for (int id = 1; id <= 40; ++id)
        many.append(plainProduct(id));
    // Keys are written in sorted order, so "productLocations" comes before "productVariations".
    // The cut at the end of this test relies on it: the bytes then end right behind the first
    // product's location list.
    const QByteArray shortPage = pageOf(QJsonArray{plainProduct(3), plainProduct(4)});
    // The long page comes round again between the two short ones, so each short page is read right
    // after 40 products, and the second time after memory has already been used for both lengths.
    for (const QByteArray& page : {pageOf(many), shortPage, pageOf(many), shortPage}) {
        const std::optional<product_page_reader::Answer> read = product_page_reader::read(page, QStringLiteral("p"));
        ASSERT_TRUE(read && read->records);
        const QJsonArray decoded = QJsonDocument::fromJson(page).object().value(QStringLiteral("data")).toArray();
        ASSERT_EQ(read->records->size(), decoded.size());
        // Each product must have exactly its two locations, which would show a repeated list that
        // was lost, or one that ran on into what the long page left behind.
        for (const ProductPage::Record& r : *read->records)
            ASSERT_TRUE(r.product && r.product->productLocations.size() == 2) << r.problem.toStdString();
        expectSameRecords(*read->records, ProductService::readRecords(decoded, QStringLiteral("p")), "short after long");
    }
    // Cut off right after a location list met before: no page, however the
    // bytes before it read.
    EXPECT_FALSE(product_page_reader::read(shortPage.left(shortPage.indexOf("\"productVariations\"")),
                                           QStringLiteral("p")));
}

TEST(ProductPageReaderTest, BytesThatAreNotAPageAreLeftToTheUsualDecoding)
{
    // The body is good JSON, but its data is text. Reading it still gives an answer, with the
    // success flag and the meta noted and the record list left without a value; no answer at all
    // is kept for bytes that cannot be taken as a page.
    const std::optional<product_page_reader::Answer> noList =
        product_page_reader::read(R"({"success": true, "data": "none", "meta": {"total": 0}})", QStringLiteral("p"));
    ASSERT_TRUE(noList);
    EXPECT_FALSE(noList->records);
    EXPECT_TRUE(noList->success);
    EXPECT_TRUE(noList->hasMeta);
    for (const char* body : {"", "{\"data\": [", "<html>busy</html>", "[1, 2]", "{\"data\": [1,]}", "{\"data\": []} x",
                             "{\"data\": [\"\xff\"]}", "{\"data\": [], \"data\": []}",
                             "{\"data\": [{\"id\": 1, \"productLocations\": [{\"id\": 1},]}]}",
                             "{\"data\": [{\"id\": 1, \"productLocations\": [{\"id\": 1}]}, {\"id\": 2, \"productLocations\": [{\"id\": 1}]]}",
                             "{\"data\": [], \"meta\": {}, \"meta\": {}}", "{\"success\": true, \"data\": [], \"success\": true}",
                             "3", "null", "\"data\"", "[{\"data\": []}]"})
        EXPECT_FALSE(product_page_reader::read(QByteArray(body), QStringLiteral("p"))) << body;
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // What remained would be the 12 bytes of an empty page, which reads well; with all 16, the
    // bytes behind the zero count and the page is turned down.
    EXPECT_FALSE(product_page_reader::read(QByteArray("{\"data\": []}\0 []", 16), QStringLiteral("p")));
    // A meta nested deeper than the reader takes is left to the usual decoding.
    const QByteArray deep = QByteArray(70, '[') + QByteArray(70, ']');
    EXPECT_FALSE(product_page_reader::read("{\"data\": [], \"meta\": {\"a\": " + deep + "}}", QStringLiteral("p")));
    // The same 70 levels under another key do not stop the page from being read: the limit on
    // depth holds for the meta, not for what is passed over.
    EXPECT_TRUE(product_page_reader::read("{\"data\": [], \"other\": {\"a\": " + deep + "}}", QStringLiteral("p")));
}

// The location records are read once while they repeat, also from page to
// page, and read again as soon as one differs.
TEST(ProductPageReaderTest, ALocationRecordThatChangesIsReadAgain)
{
    ensureLogging();
    // Lists the names product by product, in page order. It takes records and products out without
    // checking them, so it must be given pages whose every record reads.
    auto locationNames = [](const QByteArray& page) {
        QStringList names;
        const std::optional<product_page_reader::Answer> read = product_page_reader::read(page, QStringLiteral("p"));
        for (const ProductPage::Record& r : *read->records)
            for (const BusinessLocation& l : r.product->productLocations)
                names.append(l.name.value_or(QString()));
        return names;
    };
    const QByteArray first = pageOf({plainProduct(7), plainProduct(8)});
    // The id stays 2 and just the name changes, so a location remembered by its id alone would
    // still come out as "Shop 2".
    QJsonObject renamed = locationRecord(2);
    renamed.insert(QStringLiteral("name"), QStringLiteral("Harbour"));
    // Product 9 repeats the list of the page before byte for byte, and the next product carries
    // the changed one. One page thus has both a list that may be reused from the earlier page and
    // one that may not.
    const QByteArray second = pageOf({plainProduct(9), changed([&](QJsonObject& p) {
                                          p.insert(QStringLiteral("productLocations"), QJsonArray{locationRecord(1), renamed});
                                      })});
    EXPECT_EQ(locationNames(first), QStringList({QStringLiteral("Shop 1"), QStringLiteral("Shop 2"), QStringLiteral("Shop 1"),
                                                 QStringLiteral("Shop 2")}));
    EXPECT_EQ(locationNames(second), QStringList({QStringLiteral("Shop 1"), QStringLiteral("Shop 2"), QStringLiteral("Shop 1"),
                                                  QStringLiteral("Harbour")}));
    // Going back to the first page must bring "Shop 2" back: what was read last, with "Harbour" in
    // it, may not stay in place of it.
    EXPECT_EQ(locationNames(first), QStringList({QStringLiteral("Shop 1"), QStringLiteral("Shop 2"), QStringLiteral("Shop 1"),
                                                 QStringLiteral("Shop 2")}));
}

// Adds nothing to the fixture it extends; the name of its own keeps this reader's download test in
// a suite apart.
class PageReaderDownloadTest : public CatalogueSandboxTest
{
};

// A broken page fails the download with the error it always gave, and the
// catalogue stored before stays whole.
TEST_F(PageReaderDownloadTest, ABrokenPageFailsTheDownloadAndKeepsTheStoredCatalogue)
{
    sandbox::generateProductCatalogue(server().database(), 1, 20, {1, 2});
    // Small pages spread the catalogue over several requests. The broken answer then comes on page
    // 3, when two pages of the new download have already been read and there is something that
    // could wrongly have been stored.
    context_.cataloguePageSize = 5;
    // A first download that goes through gives the stored catalogue, and the count after it is
    // what the failed one is measured against.
    await(repository().forceFullProductSync());
    const qint64 stored = scalar(QStringLiteral("SELECT COUNT(*) FROM products_table"));
    ASSERT_GT(stored, 20);
    // The server's catalogue now differs from the stored one, so the equal count at the end cannot
    // come from the same products having been stored once more.
    server().database().exec("DELETE FROM products WHERE id = (SELECT MAX(id) FROM products WHERE business_id = 1)");
    // Twice: a failed page is asked for once more.
    server().addFault(sandbox::FaultRule::malformed(2, "/new_product").after(2));
    const QString failure = failureOf(repository().forceFullProductSync());
    // The message must name the page and the location it failed at: the rule lets two requests
    // pass, so the third page is the first to be broken.
    EXPECT_TRUE(failure.contains(QStringLiteral("Failed to fetch page 3 for location 1: Error processing product data "
                                                "received from server.")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("the stored catalogue was kept"))) << failure.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), stored);
}

// What a download keeps of a product's further copy: its key and change
// time, its locations and each variation's stock and prices.
QString furtherCopyParts(const Product& p)
{
    // Joins into one text just the parts a further copy has to share with the whole reading. Names
    // and the other product fields are left out on purpose, as a held copy comes without them. A
    // missing change time is written as "-", so it differs from an empty one.
    QStringList parts{QString::number(p.id), productSkuKey(p.id, p.sku), p.updatedAt.value_or(QStringLiteral("-"))};
    for (const BusinessLocation& l : p.productLocations)
        parts.append(QStringLiteral("location %1").arg(l.id));
    for (const ProductVariation& g : p.productVariations)
        for (const VariationDetail& v : g.variations) {
            // The group's id goes in beside the variation's, so stock that ended up under the
            // wrong group gives a different text even when its rows are right.
            parts.append(QStringLiteral("variation %1 of %2").arg(v.id).arg(g.id));
            // Rows are compared by their compact JSON, whose keys are sorted, so equal rows give
            // equal text. Their order counts as well: the same rows in another order would differ.
            for (const VariationLocationDetail& d : v.variationLocationDetails)
                parts.append(QString::fromUtf8(QJsonDocument(d.toJson()).toJson(QJsonDocument::Compact)));
            for (const SellingPriceGroupPrice& s : v.sellingPriceGroup)
                parts.append(QString::fromUtf8(QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact)));
        }
    return parts.join(QLatin1Char('|'));
}

// A product the download holds whole already is read for its stock alone:
// it gives what the whole reading gives of it, is plain or not alike (a
// record that is not plain is read whole, as before), and is read whole
// when its id or SKU differ from the held one's.
TEST(ProductPageReaderTest, AFurtherCopyOfAHeldProductGivesItsStockAsTheWholeReading)
{
    ensureLogging();
    // Maps a product's key to the id of the product held under it. T-7 and T-8 belong to products
    // 7 and 8, while T-9 is held by product 99, so product 9 on a page has a known SKU and still
    // is not the held one.
    const QHash<QString, qint64> held{{QStringLiteral("T-7"), 7}, {QStringLiteral("T-8"), 8}, {QStringLiteral("T-9"), 99}};
    for (const PageCase& c : pageCases()) {
        const std::optional<product_page_reader::Answer> whole = product_page_reader::read(c.page, QStringLiteral("p"));
        // The same bytes are read a second time, now with the map of held products. Its address is
        // passed, and leaving it out, as in the line before, reads every record whole.
        const std::optional<product_page_reader::Answer> copies = product_page_reader::read(c.page, QStringLiteral("p"), &held);
        ASSERT_TRUE(whole && whole->records && copies && copies->records) << c.what;
        ASSERT_EQ(copies->records->size(), whole->records->size()) << c.what;
        for (qsizetype i = 0; i < whole->records->size(); ++i) {
            const ProductPage::Record& w = whole->records->at(i);
            const ProductPage::Record& r = copies->records->at(i);
            EXPECT_EQ(r.key, w.key) << c.what;
            EXPECT_EQ(r.problem, w.problem) << c.what;
            ASSERT_EQ(r.product.has_value(), w.product.has_value()) << c.what;
            // Without a map there is nothing a record could be a further copy of, so the whole
            // reading must not mark any.
            EXPECT_FALSE(w.heldCopy) << c.what;
            if (!w.product)
                continue;
            // The key has to be in the map and stand for this very id. Product 9 finds 99 under
            // T-9 and counts as not held; a key that is not there gives -1.
            const bool isHeld = held.value(productSkuKey(w.product->id, w.product->sku), -1) == w.product->id;
            if (!isHeld) {
                EXPECT_FALSE(r.heldCopy) << c.what;
                EXPECT_TRUE(*r.product == *w.product) << c.what;
                continue;
            }
            // Holds for each record of a held product, whether it was marked as a copy or read
            // whole. The check below then tells the two apart: a marked copy has no name, while an
            // unmarked one must equal the whole product.
            EXPECT_EQ(furtherCopyParts(*r.product), furtherCopyParts(*w.product)) << c.what;
            // Plain ones only: the others were read whole, as before.
            if (r.heldCopy)
                EXPECT_TRUE(r.product->name.isEmpty()) << c.what;
            else
                EXPECT_TRUE(*r.product == *w.product) << c.what;
        }
    }
    // The plain products 7 and 8 are held; 9's SKU is held by another product.
    const std::optional<product_page_reader::Answer> plain =
        product_page_reader::read(pageOf({plainProduct(7), plainProduct(8), plainProduct(9)}), QStringLiteral("p"), &held);
    // Fixes the marks themselves. The loop above accepts a held product that was read whole, so it
    // would also pass if the shorter reading were not used at all.
    EXPECT_EQ(QList<bool>({plain->records->at(0).heldCopy, plain->records->at(1).heldCopy, plain->records->at(2).heldCopy}),
              QList<bool>({true, true, false}));
}

// An entry read straight from the page against the one the repository makes
// of the Product. Stamped at the reading, and so left out: the time of the
// product's write, and a stock row's time when the row sends none.
void expectSameEntry(ProductCacheEntry got, ProductCacheEntry want, const std::string& what)
{
    // Both entries came in as copies, so their times can be cleared or evened out here without
    // touching the caller's records.
    got.product.lastModifiedOffline = {};
    want.product.lastModifiedOffline = {};
    ASSERT_EQ(got.stock.size(), want.stock.size()) << what;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < got.stock.size(); ++i)
        if (std::abs(got.stock.at(i).createdAt->secsTo(now)) < 600 && std::abs(want.stock.at(i).createdAt->secsTo(now)) < 600)
            got.stock[i].createdAt = want.stock.at(i).createdAt;
    EXPECT_EQ(got.serverId, want.serverId) << what;
    EXPECT_EQ(got.writeProductRow, want.writeProductRow) << what;
    EXPECT_EQ(got.writeVariations, want.writeVariations) << what;
    EXPECT_TRUE(got.product == want.product) << what << ": the product row";
    EXPECT_TRUE(got.variations == want.variations) << what << ": the variations";
    EXPECT_TRUE(got.stock == want.stock) << what << ": the stock";
    EXPECT_EQ(got.locationIds, want.locationIds) << what;
    ASSERT_EQ(got.prices.size(), want.prices.size()) << what;
    for (qsizetype i = 0; i < got.prices.size(); ++i) {
        // Prices are compared by these five fields, unlike the rows above, which use their own
        // operator. A field added to the price row has to be added here too, or a difference in it
        // goes unseen.
        const SellingPriceGroupRow& g = got.prices.at(i);
        const SellingPriceGroupRow& w = want.prices.at(i);
        EXPECT_TRUE(g.serverId == w.serverId && g.variationServerId == w.variationServerId && g.priceGroupId == w.priceGroupId
                    && g.priceIncTax == w.priceIncTax && g.priceType == w.priceType)
            << what << ": price " << i;
    }
}

// Read for the store, a plain record gives the very rows the repository
// makes of its Product (a further copy: its stock, prices and locations
// alone); a record that is not plain comes as its Product, read as before.
TEST(ProductPageReaderTest, RecordsReadForTheStoreGiveTheRowsOfTheirProducts)
{
    ensureLogging();
    const QHash<QString, qint64> held{{QStringLiteral("T-7"), 7}, {QStringLiteral("T-8"), 8}, {QStringLiteral("T-9"), 99}};
    for (const PageCase& c : pageCases()) {
        const std::optional<product_page_reader::Answer> whole = product_page_reader::read(c.page, QStringLiteral("p"));
        ASSERT_TRUE(whole && whole->records) << c.what;
        // Each page is read once with no map and once with the held products. The cast gives both
        // entries of the list the same pointer type, without which the loop could not deduce one.
        for (const QHash<QString, qint64>* heldNow : {static_cast<const QHash<QString, qint64>*>(nullptr), &held}) {
            const std::string what = std::string(c.what) + (heldNow ? " (held)" : "");
            // The last argument asks for rows ready to be stored: a record may then come back as
            // an entry in place of a Product.
            const std::optional<product_page_reader::Answer> read =
                product_page_reader::read(c.page, QStringLiteral("p"), heldNow, true);
            ASSERT_TRUE(read && read->records) << what;
            ASSERT_EQ(read->records->size(), whole->records->size()) << what;
            EXPECT_EQ(read->meta, whole->meta) << what;
            for (qsizetype i = 0; i < whole->records->size(); ++i) {
                const ProductPage::Record& w = whole->records->at(i);
                const ProductPage::Record& r = read->records->at(i);
                EXPECT_EQ(r.key, w.key) << what;
                EXPECT_EQ(r.problem, w.problem) << what;
                if (!w.product) {
                    // A record with a problem must carry neither form, so that nothing of it can
                    // reach the store.
                    EXPECT_FALSE(r.entry || r.product) << what;
                    continue;
                }
                if (std::string(c.what) == "plain products") {
                    // The plain page must really take the direct way. A record may otherwise fall
                    // back to its Product, and if all did, the comparison of rows below would not
                    // run once.
                    EXPECT_TRUE(r.entry) << what;
                }
                if (!r.entry) {
                    ASSERT_TRUE(r.product) << what;
                    EXPECT_TRUE(*r.product == *w.product) << what;
                    continue;
                }
                // Entry and Product exclude each other. The change time is therefore carried by
                // the record itself, where it can be read without a Product.
                EXPECT_FALSE(r.product) << what;
                EXPECT_EQ(r.updatedAt, w.product->updatedAt) << what;
                // The wanted rows are made by the repository from the wholly read product, so a
                // change in how it builds them is demanded of the page reader too.
                ProductCacheEntry want = ProductRepository::cacheEntriesFor({*w.product}).first();
                if (r.heldCopy) {
                    // A further copy brings no product row and no variations, so these are emptied
                    // on the wanted side. The two write flags stay as the repository set them and
                    // are still compared, as are stock, prices and locations.
                    want.product = {};
                    want.variations.clear();
                }
                expectSameEntry(*r.entry, want, what);
            }
        }
    }
}

} // namespace
