#include "features/products/service/product_page_reader.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUtf8StringView>

// Skips white space sixteen bytes at a time (SSE2 is part of every x86-64).
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string_view>
#include <vector>

namespace product_page_reader {
namespace {

using JsonValue = rapidjson::Value;

// Thrown where a record is not of the plain shape read here; the record is
// then read from the decoded page instead.
struct NotPlain {};

// Parsed in place (its texts stay in the buffer); the whole body is checked
// to be UTF-8 first, as the usual decoding checks it.
constexpr unsigned kParseFlags =
    rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;
// Deeper maps and lists are left to the usual decoding (which limits them too).
constexpr int kDeepest = 64;

QString textOf(const JsonValue& v) { return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength())); }

// The short texts of a page repeat from record to record (times, kinds,
// prices, units): each is made once and shared while it repeats, instead of
// a string of its own per field. A text that does not repeat only costs the
// look-up.
class ShortTexts
{
public:
    QString get(const char* text, size_t size)
    {
        if (size > kLongest)
            return QString::fromUtf8(text, qsizetype(size));
        std::uint32_t h = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            h = (h ^ std::uint8_t(text[i])) * 16777619u;
        Slot& slot = slots_[h % kSlots];
        if (slot.size != size || std::memcmp(slot.bytes, text, size) != 0 || slot.text.isNull()) {
            slot.size = std::uint8_t(size);
            std::memcpy(slot.bytes, text, size);
            slot.text = QString::fromUtf8(text, qsizetype(size));
        }
        return slot.text;
    }

private:
    static constexpr size_t kLongest = 32;
    static constexpr size_t kSlots = 509;
    struct Slot {
        std::uint8_t size = 0;
        char bytes[kLongest];
        QString text;
    };
    Slot slots_[kSlots];
};

// A JSON value as QJsonValue holds it once decoded; none when it nests too deep.
std::optional<QJsonValue> qtValue(const JsonValue& v, int depth = 0)
{
    if (depth > kDeepest)
        return std::nullopt;
    switch (v.GetType()) {
    case rapidjson::kNullType:
        return QJsonValue(QJsonValue::Null);
    case rapidjson::kFalseType:
        return QJsonValue(false);
    case rapidjson::kTrueType:
        return QJsonValue(true);
    case rapidjson::kStringType:
        return QJsonValue(textOf(v));
    case rapidjson::kNumberType:
        if (v.IsInt64())
            return QJsonValue(qint64(v.GetInt64()));
        return QJsonValue(v.GetDouble());
    case rapidjson::kArrayType: {
        QJsonArray a;
        for (const JsonValue& e : v.GetArray()) {
            std::optional<QJsonValue> q = qtValue(e, depth + 1);
            if (!q)
                return std::nullopt;
            a.append(*q);
        }
        return QJsonValue(a);
    }
    case rapidjson::kObjectType: {
        QJsonObject o;
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            std::optional<QJsonValue> q = qtValue(m->value, depth + 1);
            if (!q)
                return std::nullopt;
            o.insert(textOf(m->name), *q);
        }
        return QJsonValue(o);
    }
    }
    return std::nullopt;
}

// A copy that owns its texts (no deeper than qtValue takes).
JsonValue ownedCopy(const JsonValue& v, rapidjson::Document::AllocatorType& a)
{
    if (v.IsString())
        return JsonValue(v.GetString(), v.GetStringLength(), a);
    if (v.IsArray()) {
        JsonValue out(rapidjson::kArrayType);
        for (const JsonValue& e : v.GetArray())
            out.PushBack(ownedCopy(e, a), a);
        return out;
    }
    if (v.IsObject()) {
        JsonValue out(rapidjson::kObjectType);
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
            out.AddMember(JsonValue(m->name.GetString(), m->name.GetStringLength(), a), ownedCopy(m->value, a), a);
        return out;
    }
    JsonValue out;
    out.CopyFrom(v, a);
    return out;
}

// One value that is neither a map nor a list, as the parser hands it over:
// read as the parsed document would hold it (a whole number that fits 32
// bits is an int, a text points into the page's copy).
struct Scalar {
    enum Type : std::uint8_t { Null, False, True, Int, Uint, Int64, Uint64, Double, String };
    Type type = Null;
    union {
        int i;
        unsigned u;
        std::int64_t i64;
        std::uint64_t u64;
        double d;
    };
    const char* s = nullptr;
    unsigned length = 0;

    Scalar() : i64(0) {}

    bool IsNull() const { return type == Null; }
    bool IsBool() const { return type == False || type == True; }
    bool IsTrue() const { return type == True; }
    bool GetBool() const { return type == True; }
    bool IsString() const { return type == String; }
    const char* GetString() const { return s; }
    unsigned GetStringLength() const { return length; }
    bool IsNumber() const { return type >= Int && type <= Double; }
    bool IsInt() const { return type == Int || (type == Uint && u <= 2147483647u); }
    int GetInt() const { return type == Int ? i : int(u); }
    bool IsInt64() const
    {
        return type == Int || type == Uint || type == Int64
               || (type == Uint64 && u64 <= std::uint64_t(9223372036854775807ull));
    }
    std::int64_t GetInt64() const
    {
        switch (type) {
        case Int: return i;
        case Uint: return u;
        case Int64: return i64;
        default: return std::int64_t(u64);
        }
    }
    double GetDouble() const
    {
        switch (type) {
        case Int: return double(i);
        case Uint: return double(u);
        case Int64: return double(i64);
        case Uint64: return double(u64);
        default: return d;
        }
    }
};

QString textOf(const Scalar& v) { return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength())); }

QString shortText(const Scalar& v)
{
    thread_local ShortTexts texts;
    return texts.get(v.GetString(), v.GetStringLength());
}

// --- plain fields: anything else is not plain --------------------------------

// A whole number in the 32-bit range, as the strict readers take it.
int whole(const Scalar& v)
{
    if (v.IsInt())
        return v.GetInt();
    if (!v.IsNumber())
        throw NotPlain{};
    const double d = v.GetDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d > 2147483647.0 || d < -2147483648.0)
        throw NotPlain{};
    return int(d);
}

std::optional<int> wholeOrNone(const Scalar& v) { return v.IsNull() ? std::nullopt : std::optional<int>(whole(v)); }

double number(const Scalar& v)
{
    if (!v.IsNumber())
        throw NotPlain{};
    return v.GetDouble();
}

QString text(const Scalar& v)
{
    if (!v.IsString())
        throw NotPlain{};
    return shortText(v);
}

std::optional<QString> textOrNone(const Scalar& v) { return v.IsNull() ? std::nullopt : std::optional<QString>(text(v)); }

// A text that is one record's own (a name, a code): not looked up first.
QString ownText(const Scalar& v)
{
    if (!v.IsString())
        throw NotPlain{};
    return textOf(v);
}

std::optional<QString> ownTextOrNone(const Scalar& v)
{
    return v.IsNull() ? std::nullopt : std::optional<QString>(ownText(v));
}

bool flag(const Scalar& v)
{
    if (!v.IsBool())
        throw NotPlain{};
    return v.GetBool();
}

// A list in place of a scalar: null is an empty list, anything else not plain.
void noList(const Scalar& v)
{
    if (!v.IsNull())
        throw NotPlain{};
}

// The known keys of one kind of record, numbered; a key met twice in one
// record is not plain, nor is a key the record's reader knows but this one
// does not (listed with a negative number).
class Keys
{
public:
    Keys(std::initializer_list<std::pair<std::string_view, int>> keys)
    {
        for (const auto& [key, number] : keys) {
            std::size_t i = slotOf(key);
            while (!slots_[i].key.empty())
                i = (i + 1) % kSlots;
            slots_[i] = {key, number};
        }
    }

    // The key's number, or -1 for one the record's reader ignores too.
    int of(std::string_view key, std::uint64_t& seen) const
    {
        // Looked up for every field of every record: a table of its own with
        // a hash of a few bytes, instead of a hash of the whole key.
        int number = -1;
        for (std::size_t i = slotOf(key);; i = (i + 1) % kSlots) {
            const Slot& slot = slots_[i];
            if (slot.key.empty())
                return -1;
            if (slot.key == key) {
                number = slot.number;
                break;
            }
        }
        if (number < 0)
            throw NotPlain{};
        const std::uint64_t bit = std::uint64_t(1) << number;
        if (seen & bit)
            throw NotPlain{};
        seen |= bit;
        return number;
    }

private:
    // Room for the longest list of keys (a product's) at a quarter full.
    static constexpr std::size_t kSlots = 256;
    struct Slot {
        std::string_view key;
        int number = -1;
    };
    static std::size_t slotOf(std::string_view key)
    {
        if (key.empty())
            return 0;
        const auto byte = [&](std::size_t i) { return std::size_t(std::uint8_t(key[i])); };
        return (key.size() * 131 + byte(0) * 31 + byte(key.size() / 2) * 7 + byte(key.size() - 1)) % kSlots;
    }
    Slot slots_[kSlots];
};

constexpr int kIgnored = -1; // a key the record's reader ignores: its value too
constexpr int kOther = -2;   // read by Product::fromJson, never plain here

constexpr std::uint64_t bit(int key) { return std::uint64_t(1) << key; }

// --- the fields of each kind of record, one scalar at a time ----------------
// A key whose value is a list or a map is said by each kind's `list`: the
// kind of list it opens, or none (not plain) for a map or for a key that
// takes no list.

namespace price {
enum { Id, VariationId, PriceGroupId, PriceIncTax, PriceType, CreatedAt, UpdatedAt };
const Keys& keys()
{
    static const Keys k{{"id", Id},
                        {"variationId", VariationId},
                        {"priceGroupId", PriceGroupId},
                        {"priceIncTax", PriceIncTax},
                        {"priceType", PriceType},
                        {"createdAt", CreatedAt},
                        {"updatedAt", UpdatedAt}};
    return k;
}
void field(SellingPriceGroupPrice& p, int key, const Scalar& v)
{
    switch (key) {
    case Id: p.id = whole(v); break;
    case VariationId: p.variationId = whole(v); break;
    case PriceGroupId: p.priceGroupId = whole(v); break;
    case PriceIncTax: p.priceIncTax = number(v); break;
    case PriceType: p.priceType = text(v); break;
    case CreatedAt: p.createdAt = textOrNone(v); break;
    case UpdatedAt: p.updatedAt = textOrNone(v); break;
    default: break;
    }
}
void end(std::uint64_t seen)
{
    const std::uint64_t required = bit(Id) | bit(VariationId) | bit(PriceGroupId) | bit(PriceIncTax) | bit(PriceType);
    if ((seen & required) != required)
        throw NotPlain{};
}
} // namespace price

namespace stock {
enum { Id, ProductId, Name, SubSku, ProductVariationId, VariationId, LocationId, Qty, CreatedAt, UpdatedAt };
const Keys& keys()
{
    static const Keys k{{"id", Id},
                        {"productId", ProductId},
                        {"name", Name},
                        {"subSku", SubSku},
                        {"productVariationId", ProductVariationId},
                        {"variationId", VariationId},
                        {"locationId", LocationId},
                        {"qtyAvailable", Qty},
                        {"createdAt", CreatedAt},
                        {"updatedAt", UpdatedAt}};
    return k;
}
void field(VariationLocationDetail& d, int key, const Scalar& v)
{
    switch (key) {
    case Id: d.id = whole(v); break;
    case ProductId: d.productId = whole(v); break;
    case Name: d.name = textOrNone(v); break;
    case SubSku: d.subSku = textOrNone(v); break;
    case ProductVariationId: d.productVariationId = wholeOrNone(v); break;
    case VariationId: d.variationId = whole(v); break;
    case LocationId: d.locationId = whole(v); break;
    case Qty: d.qtyAvailable = number(v); break;
    case CreatedAt: d.createdAt = textOrNone(v); break;
    case UpdatedAt: d.updatedAt = textOrNone(v); break;
    default: break;
    }
}
void end(std::uint64_t seen)
{
    const std::uint64_t required = bit(Id) | bit(ProductId) | bit(VariationId) | bit(LocationId) | bit(Qty);
    if ((seen & required) != required)
        throw NotPlain{};
}
} // namespace stock

namespace variation {
enum {
    Id, Name, ProductId, SubSku, ProductVariationId, WooId, ValueId, Dpp, DppInc, Profit, Dsp, SpInc, Stock, Media,
    Discounts, Prices, CreatedAt, UpdatedAt, DeletedAt
};
const Keys& keys()
{
    static const Keys k{{"id", Id},
                        {"name", Name},
                        {"productId", ProductId},
                        {"subSku", SubSku},
                        {"productVariationId", ProductVariationId},
                        {"woocommerceVariationId", WooId},
                        {"variationValueId", ValueId},
                        {"defaultPurchasePrice", Dpp},
                        {"dppIncTax", DppInc},
                        {"profitPercent", Profit},
                        {"defaultSellPrice", Dsp},
                        {"sellPriceIncTax", SpInc},
                        {"comboVariations", kOther},
                        {"variationLocationDetails", Stock},
                        {"media", Media},
                        {"discounts", Discounts},
                        {"sellingPriceGroup", Prices},
                        {"createdAt", CreatedAt},
                        {"updatedAt", UpdatedAt},
                        {"deletedAt", DeletedAt}};
    return k;
}
void field(VariationDetail& d, int key, const Scalar& v)
{
    switch (key) {
    case Id: d.id = whole(v); break;
    case Name: d.name = textOrNone(v); break;
    case ProductId: d.productId = wholeOrNone(v); break;
    case SubSku: d.subSku = ownTextOrNone(v); break;
    case ProductVariationId: d.productVariationId = wholeOrNone(v); break;
    case WooId: d.woocommerceVariationId = wholeOrNone(v); break;
    case ValueId: d.variationValueId = wholeOrNone(v); break;
    case Dpp: d.defaultPurchasePrice = textOrNone(v); break;
    case DppInc: d.dppIncTax = textOrNone(v); break;
    case Profit: d.profitPercent = textOrNone(v); break;
    case Dsp: d.defaultSellPrice = textOrNone(v); break;
    case SpInc: d.sellPriceIncTax = textOrNone(v); break;
    case Stock:
    case Media:
    case Discounts:
    case Prices: noList(v); break;
    case CreatedAt: d.createdAt = textOrNone(v); break;
    case UpdatedAt: d.updatedAt = textOrNone(v); break;
    case DeletedAt: d.deletedAt = textOrNone(v); break;
    default: break;
    }
}
void end(std::uint64_t seen)
{
    if (!(seen & bit(Id)))
        throw NotPlain{};
}
// What a product's further copy keeps of it: its texts are left empty.
void keepStockOnly(VariationDetail& d)
{
    for (std::optional<QString>* t : {&d.name, &d.subSku, &d.defaultPurchasePrice, &d.dppIncTax, &d.profitPercent,
                                      &d.defaultSellPrice, &d.sellPriceIncTax, &d.createdAt, &d.updatedAt, &d.deletedAt})
        if (*t)
            *t = QString();
}
} // namespace variation

namespace group {
enum { Id, TemplateId, Name, ProductId, IsDummy, Variations, CreatedAt, UpdatedAt };
const Keys& keys()
{
    static const Keys k{{"id", Id},
                        {"variationTemplateId", TemplateId},
                        {"name", Name},
                        {"productId", ProductId},
                        {"isDummy", IsDummy},
                        {"variations", Variations},
                        {"createdAt", CreatedAt},
                        {"updatedAt", UpdatedAt}};
    return k;
}
void field(ProductVariation& g, int key, const Scalar& v)
{
    switch (key) {
    case Id: g.id = whole(v); break;
    case TemplateId: g.variationTemplateId = wholeOrNone(v); break;
    case Name: g.name = textOrNone(v); break;
    case ProductId: g.productId = wholeOrNone(v); break;
    case IsDummy: g.isDummy = v.IsNull() ? false : flag(v); break;
    case Variations: noList(v); break;
    case CreatedAt: g.createdAt = textOrNone(v); break;
    case UpdatedAt: g.updatedAt = textOrNone(v); break;
    default: break;
    }
}
void end(std::uint64_t seen)
{
    if (!(seen & bit(Id)))
        throw NotPlain{};
}
void keepStockOnly(ProductVariation& g)
{
    for (std::optional<QString>* t : {&g.name, &g.createdAt, &g.updatedAt})
        if (*t)
            *t = QString();
    for (VariationDetail& d : g.variations)
        variation::keepStockOnly(d);
}
} // namespace group

// The location records repeat from product to product (and from page to
// page): each distinct one is read once, by the product reader's own reading.
class Locations
{
public:
    BusinessLocation read(const JsonValue& record)
    {
        for (const Known& k : known_)
            if (*k.record == record)
                return k.location;
        const std::optional<QJsonValue> q = qtValue(record);
        if (!q || !q->isObject())
            throw NotPlain{};
        BusinessLocation location;
        try {
            location = productLocationFromJson(q->toObject());
        } catch (const std::exception&) {
            throw NotPlain{};
        }
        if (known_.size() >= 8)
            known_.erase(known_.begin());
        // Its texts copied: those of the page point into the page's buffer.
        auto copy = std::make_shared<rapidjson::Document>();
        JsonValue owned = ownedCopy(record, copy->GetAllocator());
        static_cast<JsonValue&>(*copy).Swap(owned);
        known_.push_back({std::move(copy), location});
        return location;
    }

private:
    struct Known {
        std::shared_ptr<rapidjson::Document> record;
        BusinessLocation location;
    };
    std::vector<Known> known_;
};

// The products of a page mostly share one location list, and its records
// are most of the page's bytes. Before the page is parsed, each product's
// "productLocations" list whose bytes were seen before (or that reads as a
// plain list on its own) is read once and its text in the page's copy is
// written over by a string of blanks of the same length: the parse then skips
// it at the speed of a blank string, and the product reader takes the list
// read for it, known by where that string starts. A list is written over only
// when its text is itself a whole JSON value, so the page parses as before
// (or fails as before); a list that does not read plainly is left in place.
class LocationLists
{
public:
    explicit LocationLists(Locations& locations) : locations_(locations) {}

    // Writes over the lists of the products of the body's "data" in `text`
    // (the body's copy, zero-terminated at `size`).
    void blank(char* text, qsizetype size);

    // The list read for a product whose "productLocations" is this string.
    const QList<BusinessLocation>* listAt(const char* text) const
    {
        const auto it = blanked_.constFind(text);
        return it == blanked_.constEnd() ? nullptr : &*it;
    }

private:
    const std::optional<QList<BusinessLocation>>& readList(const char* text, qsizetype size);
    // The length of a list met before whose bytes `text` begins with, or 0.
    static qsizetype knownLength(const char* text, qsizetype size);

    struct Known {
        QByteArray text;
        std::optional<QList<BusinessLocation>> list; // none: not a plain list
    };
    Locations& locations_;
    // Lists met lately, by their bytes (shared from page to page).
    static thread_local std::vector<Known> known_;
    QHash<const char*, QList<BusinessLocation>> blanked_;
};

thread_local std::vector<LocationLists::Known> LocationLists::known_;

qsizetype LocationLists::knownLength(const char* text, qsizetype size)
{
    for (const Known& k : known_)
        if (k.text.size() <= size && std::memcmp(k.text.constData(), text, size_t(k.text.size())) == 0)
            return k.text.size();
    return 0;
}

const std::optional<QList<BusinessLocation>>& LocationLists::readList(const char* text, qsizetype size)
{
    for (const Known& k : known_)
        if (k.text.size() == size && std::memcmp(k.text.constData(), text, size_t(size)) == 0)
            return k.list;
    Known k;
    k.text = QByteArray(text, size);
    QByteArray copy;
    copy.reserve(size + 16); // the parser reads up to fifteen bytes past the end
    copy.append(text, size);
    rapidjson::Document doc;
    doc.ParseInsitu<kParseFlags>(copy.data());
    if (!doc.HasParseError() && doc.IsArray()) {
        try {
            QList<BusinessLocation> list;
            list.reserve(doc.Size());
            for (const JsonValue& e : doc.GetArray()) {
                if (!e.IsObject())
                    throw NotPlain{};
                list.append(locations_.read(e));
            }
            k.list = std::move(list);
        } catch (const NotPlain&) {
        }
    }
    if (known_.size() >= 8)
        known_.erase(known_.begin());
    known_.push_back(std::move(k));
    return known_.back().list;
}

void LocationLists::blank(char* text, qsizetype size)
{
    // A walk over the structure only: strings (and their escapes) skipped,
    // containers counted. Depth 1 is the body, 2 its "data" list, 3 a product.
    constexpr int kMost = 64;
    bool isArray[kMost + 1] = {};
    bool expectKey = false;
    int depth = 0;
    bool inData = false;
    std::string_view key;
    qsizetype listBegin = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        switch (c) {
        case '"': {
            // The closing quote: the next one not escaped, i.e. not after an
            // odd number of backslashes.
            const qsizetype begin = ++i;
            for (;;) {
                const void* quote = i < size ? std::memchr(text + i, '"', size_t(size - i)) : nullptr;
                if (!quote)
                    return;
                i = static_cast<const char*>(quote) - text;
                qsizetype backslashes = 0;
                while (i - backslashes > begin && text[i - backslashes - 1] == '\\')
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
                ++i;
            }
            if (expectKey && !isArray[depth]) {
                key = std::string_view(text + begin, size_t(i - begin));
                expectKey = false;
            }
            break;
        }
        case '{':
        case '[':
            if (depth == kMost)
                return;
            ++depth;
            isArray[depth] = c == '[';
            expectKey = c == '{';
            if (c == '[' && depth == 2 && !isArray[1] && key == "data")
                inData = true;
            else if (c == '[' && depth == 4 && inData && !isArray[3] && key == "productLocations") {
                listBegin = i;
                // The same bytes as a list met before: walked, they would end
                // where that list ends, so the walk goes on at its closing
                // bracket (most of a page's bytes are such lists).
                if (const qsizetype length = knownLength(text + i, size - i); length > 1)
                    i += length - 2;
            }
            break;
        case '}':
        case ']':
            if (depth == 0)
                return;
            if (depth == 4 && listBegin >= 0 && c == ']') {
                const qsizetype end = i + 1;
                if (const auto& list = readList(text + listBegin, end - listBegin)) {
                    text[listBegin] = '"';
                    std::memset(text + listBegin + 1, ' ', size_t(end - listBegin - 2));
                    text[end - 1] = '"';
                    blanked_.insert(text + listBegin + 1, *list);
                }
            }
            if (depth == 4)
                listBegin = -1;
            if (depth == 2)
                inData = false;
            --depth;
            expectKey = false;
            break;
        case ',':
            expectKey = !isArray[depth];
            break;
        default:
            break;
        }
    }
}

namespace product {
enum {
    Id, Name, BusinessId, Type, UnitId, BrandId, CategoryId, SubCategoryId, TaxId, TaxType, EnableStock, AlertQuantity,
    Sku, BarcodeType, ExpiryPeriod, ExpiryPeriodType, EnableSerialNumber, Weight, Field1, Field2, Field3, Field4, Image,
    Description, CreatedBy, WarrantyId, IsInactive, NotForSelling, RepairModelId, ShippingClassId, ActiveInStore,
    WooProductId, WooMediaId, WooDisableSync, ImageUrl, BrandRecord, UnitRecord, CategoryRecord, SubCategoryRecord,
    TaxRecord, WarrantyRecord, Groups, ProductLocations, CreatedAt, UpdatedAt, DeletedAt
};
const Keys& keys()
{
    static const Keys k{{"id", Id},
                        {"name", Name},
                        {"businessId", BusinessId},
                        {"type", Type},
                        {"unitId", UnitId},
                        {"brandId", BrandId},
                        {"categoryId", CategoryId},
                        {"subCategoryId", SubCategoryId},
                        {"taxId", TaxId},
                        {"taxType", TaxType},
                        {"enableStock", EnableStock},
                        {"alertQuantity", AlertQuantity},
                        {"sku", Sku},
                        {"barcodeType", BarcodeType},
                        {"expiryPeriod", ExpiryPeriod},
                        {"expiryPeriodType", ExpiryPeriodType},
                        {"enableSerialNumber", EnableSerialNumber},
                        {"weight", Weight},
                        {"productCustomField1", Field1},
                        {"productCustomField2", Field2},
                        {"productCustomField3", Field3},
                        {"productCustomField4", Field4},
                        {"image", Image},
                        {"productDescription", Description},
                        {"createdBy", CreatedBy},
                        {"warrantyId", WarrantyId},
                        {"isInactive", IsInactive},
                        {"notForSelling", NotForSelling},
                        {"repairModelId", RepairModelId},
                        {"ecomShippingClassId", ShippingClassId},
                        {"ecomActiveInStore", ActiveInStore},
                        {"woocommerceProductId", WooProductId},
                        {"woocommerceMediaId", WooMediaId},
                        {"woocommerceDisableSync", WooDisableSync},
                        {"imageUrl", ImageUrl},
                        {"subUnitIds", kOther},
                        {"brand", BrandRecord},
                        {"unit", UnitRecord},
                        {"category", CategoryRecord},
                        {"subCategory", SubCategoryRecord},
                        {"productTax", TaxRecord},
                        {"warranty", WarrantyRecord},
                        {"productVariations", Groups},
                        {"productLocations", ProductLocations},
                        {"createdAt", CreatedAt},
                        {"updatedAt", UpdatedAt},
                        {"deletedAt", DeletedAt}};
    return k;
}
void field(Product& p, int key, const Scalar& v, const LocationLists& lists)
{
    switch (key) {
    case Id: p.id = whole(v); break;
    case Name: p.name = ownText(v); break;
    case BusinessId: p.businessId = whole(v); break;
    case Type: p.type = text(v); break;
    case UnitId: p.unitId = wholeOrNone(v); break;
    case BrandId: p.brandId = wholeOrNone(v); break;
    case CategoryId: p.categoryId = wholeOrNone(v); break;
    case SubCategoryId: p.subCategoryId = wholeOrNone(v); break;
    case TaxId: p.taxId = wholeOrNone(v); break;
    case TaxType: p.taxType = textOrNone(v); break;
    case EnableStock: p.enableStock = flag(v); break;
    case AlertQuantity: p.alertQuantity = textOrNone(v); break;
    case Sku: p.sku = ownText(v); break;
    case BarcodeType: p.barcodeType = textOrNone(v); break;
    case ExpiryPeriod: p.expiryPeriod = wholeOrNone(v); break;
    case ExpiryPeriodType: p.expiryPeriodType = textOrNone(v); break;
    case EnableSerialNumber: p.enableSerialNumber = v.IsNull() ? false : flag(v); break;
    case Weight: p.weight = textOrNone(v); break;
    case Field1: p.productCustomField1 = textOrNone(v); break;
    case Field2: p.productCustomField2 = textOrNone(v); break;
    case Field3: p.productCustomField3 = textOrNone(v); break;
    case Field4: p.productCustomField4 = textOrNone(v); break;
    case Image: p.image = textOrNone(v); break;
    case Description: p.productDescription = textOrNone(v); break;
    case CreatedBy: p.createdBy = wholeOrNone(v); break;
    case WarrantyId: p.warrantyId = wholeOrNone(v); break;
    case IsInactive: p.isInactive = flag(v); break;
    case NotForSelling: p.notForSelling = v.IsNull() ? false : flag(v); break;
    case RepairModelId: p.repairModelId = textOrNone(v); break;
    case ShippingClassId: p.ecomShippingClassId = textOrNone(v); break;
    case ActiveInStore: p.ecomActiveInStore = v.IsNull() ? true : flag(v); break;
    case WooProductId: p.woocommerceProductId = wholeOrNone(v); break;
    case WooMediaId: p.woocommerceMediaId = textOrNone(v); break;
    case WooDisableSync: p.woocommerceDisableSync = v.IsNull() ? false : flag(v); break;
    case ImageUrl: p.imageUrl = textOrNone(v); break;
    case BrandRecord:
    case UnitRecord:
    case CategoryRecord:
    case SubCategoryRecord:
    case TaxRecord:
    case WarrantyRecord:
        // A nested record is read by its own reader: plain only when absent.
        noList(v);
        break;
    case Groups: noList(v); break;
    case ProductLocations:
        if (v.IsNull())
            break;
        // A list read before the parse (see LocationLists); one left in
        // place is read by the product reader.
        if (const QList<BusinessLocation>* list = v.IsString() ? lists.listAt(v.GetString()) : nullptr) {
            p.productLocations = *list;
            break;
        }
        throw NotPlain{};
    case CreatedAt: p.createdAt = textOrNone(v); break;
    case UpdatedAt: p.updatedAt = textOrNone(v); break;
    case DeletedAt: p.deletedAt = textOrNone(v); break;
    default: break;
    }
}
void end(std::uint64_t seen)
{
    // What the product reader requires (an id it would read as 0 when missing).
    const std::uint64_t required = bit(Id) | bit(Name) | bit(BusinessId) | bit(Type) | bit(EnableStock) | bit(Sku)
                                   | bit(IsInactive);
    if ((seen & required) != required)
        throw NotPlain{};
}
// A further copy keeps its id, SKU, change time, locations and its
// variations' ids, stock and prices; its other texts are left empty.
void keepStockOnly(Product& p)
{
    p.name = QString();
    p.type = QString();
    for (std::optional<QString>* t :
         {&p.taxType, &p.alertQuantity, &p.barcodeType, &p.expiryPeriodType, &p.weight, &p.productCustomField1,
          &p.productCustomField2, &p.productCustomField3, &p.productCustomField4, &p.image, &p.productDescription,
          &p.repairModelId, &p.ecomShippingClassId, &p.woocommerceMediaId, &p.imageUrl, &p.createdAt, &p.deletedAt})
        if (*t)
            *t = QString();
    for (ProductVariation& g : p.productVariations)
        group::keepStockOnly(g);
}
} // namespace product

// A JSON value built as QJsonValue holds it once decoded, from the parser's
// events; fails where it nests deeper than qtValue takes.
class QtValueBuilder
{
public:
    bool open(bool isArray)
    {
        if (open_.size() > size_t(kDeepest))
            return false;
        open_.push_back({isArray, {}, {}, {}});
        return true;
    }
    void key(const char* text, unsigned size) { open_.back().key = QString::fromUtf8(text, qsizetype(size)); }
    bool value(const Scalar& v)
    {
        if (open_.size() > size_t(kDeepest))
            return false;
        add(qtScalar(v));
        return true;
    }
    // Whether the outermost value is complete.
    bool close()
    {
        Open o = std::move(open_.back());
        open_.pop_back();
        add(o.isArray ? QJsonValue(o.array) : QJsonValue(o.object));
        return open_.empty();
    }
    const QJsonValue& result() const { return result_; }

private:
    static QJsonValue qtScalar(const Scalar& v)
    {
        switch (v.type) {
        case Scalar::Null: return QJsonValue(QJsonValue::Null);
        case Scalar::False: return QJsonValue(false);
        case Scalar::True: return QJsonValue(true);
        case Scalar::String: return QJsonValue(textOf(v));
        default: return v.IsInt64() ? QJsonValue(qint64(v.GetInt64())) : QJsonValue(v.GetDouble());
        }
    }
    void add(QJsonValue v)
    {
        if (open_.empty()) {
            result_ = std::move(v);
            return;
        }
        Open& o = open_.back();
        if (o.isArray)
            o.array.append(v);
        else
            o.object.insert(o.key, v);
    }
    struct Open {
        bool isArray;
        QJsonArray array;
        QJsonObject object;
        QString key;
    };
    std::vector<Open> open_;
    QJsonValue result_;
};

// The parser's events for a page, read straight into its records. Depth 1 is
// the body, 2 its "data" list, 3 a product, 4 its groups, 5 a group, 6 its
// variations, 7 a variation, 8 a list of its stock or prices, 9 one of them.
// A record found not plain is passed over to its end and left to the usual
// reading; so is a record that is not a map.
class PageEvents
{
public:
    PageEvents(const LocationLists& lists, const QHash<QString, qint64>* held, qsizetype expectedRecords)
        : lists_(lists), held_(held)
    {
        records_.reserve(expectedRecords);
    }

    bool Null() { return scalar({}); }
    bool Bool(bool b)
    {
        Scalar v;
        v.type = b ? Scalar::True : Scalar::False;
        return scalar(v);
    }
    bool Int(int i)
    {
        Scalar v;
        v.type = Scalar::Int;
        v.i = i;
        return scalar(v);
    }
    bool Uint(unsigned u)
    {
        Scalar v;
        v.type = Scalar::Uint;
        v.u = u;
        return scalar(v);
    }
    bool Int64(std::int64_t i)
    {
        Scalar v;
        v.type = Scalar::Int64;
        v.i64 = i;
        return scalar(v);
    }
    bool Uint64(std::uint64_t u)
    {
        Scalar v;
        v.type = Scalar::Uint64;
        v.u64 = u;
        return scalar(v);
    }
    bool Double(double d)
    {
        Scalar v;
        v.type = Scalar::Double;
        v.d = d;
        return scalar(v);
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; } // numbers are parsed
    bool String(const char* s, rapidjson::SizeType length, bool)
    {
        Scalar v;
        v.type = Scalar::String;
        v.s = s;
        v.length = length;
        return scalar(v);
    }
    bool Key(const char* s, rapidjson::SizeType length, bool);
    bool StartObject() { return open(false); }
    bool StartArray() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool dataIsList() const { return dataIsList_; }
    bool hasMeta() const { return hasMeta_; }
    bool success() const { return success_; }
    const std::optional<QJsonObject>& meta() const { return meta_; }
    QList<ProductPage::Record>& records() { return records_; }
    // The records left to the usual reading, by their place in "data".
    const QList<qsizetype>& notPlain() const { return notPlain_; }

private:
    enum Kind : std::uint8_t {
        None, Body, Data, Product, Groups, Group, Variations, Variation, Stocks, Stock, Prices, Price, EmptyList
    };
    enum BodyKey : std::uint8_t { DataKey, MetaKey, SuccessKey, OtherKey };
    static constexpr int kFixedDepth = 9;

    bool scalar(const Scalar& v);
    bool open(bool isArray);
    bool close();
    void enter(bool isArray);
    void leave(Kind kind);
    // The value of the current key (a list or a map) and all in it passed over.
    void skipValue() { skipTo_ = depth_ - 1; }
    void notPlainRecord();
    void endRecord();

    const LocationLists& lists_;
    const QHash<QString, qint64>* held_;
    int depth_ = 0;
    Kind kind_[kFixedDepth + 2] = {};
    // Events are passed over until the depth is back at skipTo_ (none: -1);
    // when a record is found not plain, that ends it.
    int skipTo_ = -1;
    bool recordNotPlain_ = false;
    std::optional<QtValueBuilder> metaValue_;

    BodyKey bodyKey_ = OtherKey;
    unsigned bodySeen_ = 0;
    bool dataIsList_ = false;
    bool hasMeta_ = false;
    bool success_ = false;
    std::optional<QJsonObject> meta_;

    QList<ProductPage::Record> records_;
    QList<qsizetype> notPlain_;
    ::Product* product_ = nullptr;
    ProductVariation* group_ = nullptr;
    VariationDetail* variation_ = nullptr;
    VariationLocationDetail* stock_ = nullptr;
    SellingPriceGroupPrice* price_ = nullptr;
    bool idIsInt_ = false;
    // Of the map at each depth: the key whose value comes next, the keys seen.
    int key_[kFixedDepth + 2] = {};
    std::uint64_t seen_[kFixedDepth + 2] = {};
};

bool PageEvents::Key(const char* s, rapidjson::SizeType length, bool)
{
    if (skipTo_ >= 0)
        return true;
    if (metaValue_) {
        metaValue_->key(s, length);
        return true;
    }
    const std::string_view key(s, length);
    if (depth_ == 1) {
        bodyKey_ = key == "data" ? DataKey : key == "meta" ? MetaKey : key == "success" ? SuccessKey : OtherKey;
        if (bodyKey_ != OtherKey) {
            // A key twice in the body: no page (the usual decoding reads it).
            if (bodySeen_ & (1u << bodyKey_))
                return false;
            bodySeen_ |= 1u << bodyKey_;
        }
        return true;
    }
    try {
        int& k = key_[depth_];
        std::uint64_t& seen = seen_[depth_];
        switch (kind_[depth_]) {
        case Product: k = product::keys().of(key, seen); break;
        case Group: k = group::keys().of(key, seen); break;
        case Variation: k = variation::keys().of(key, seen); break;
        case Stock: k = stock::keys().of(key, seen); break;
        case Price: k = price::keys().of(key, seen); break;
        default: break;
        }
    } catch (const NotPlain&) {
        notPlainRecord();
    }
    return true;
}

bool PageEvents::scalar(const Scalar& v)
{
    if (skipTo_ >= 0)
        return true;
    if (metaValue_)
        return metaValue_->value(v);
    try {
        const int key = key_[depth_];
        switch (kind_[depth_]) {
        case None: return false; // the body is not a map
        case Body:
            if (bodyKey_ == MetaKey)
                hasMeta_ = true;
            else if (bodyKey_ == DataKey)
                dataIsList_ = false;
            else if (bodyKey_ == SuccessKey)
                success_ = v.IsTrue();
            break;
        case Data:
            records_.emplaceBack();
            notPlain_.append(records_.size() - 1);
            break;
        case Product:
            if (key == product::Id)
                idIsInt_ = v.IsInt();
            product::field(*product_, key, v, lists_);
            break;
        case Group: group::field(*group_, key, v); break;
        case Variation: variation::field(*variation_, key, v); break;
        case Stock: stock::field(*stock_, key, v); break;
        case Price: price::field(*price_, key, v); break;
        default: throw NotPlain{}; // a scalar in a list of records
        }
    } catch (const NotPlain&) {
        notPlainRecord();
    }
    return true;
}

bool PageEvents::open(bool isArray)
{
    ++depth_;
    if (skipTo_ >= 0)
        return true;
    if (metaValue_)
        return metaValue_->open(isArray);
    if (depth_ == 1) {
        // A body that is not a map is no page.
        if (isArray)
            return false;
        kind_[1] = Body;
        return true;
    }
    // Only a list or map passed over (of a key no reader takes, or in a
    // record that is not plain) nests deeper than a variation's stock.
    if (depth_ > kFixedDepth + 1)
        return false;
    try {
        enter(isArray);
    } catch (const NotPlain&) {
        notPlainRecord();
    }
    return true;
}

void PageEvents::enter(bool isArray)
{
    Kind& kind = kind_[depth_];
    const int parent = depth_ - 1;
    const int key = key_[parent];
    kind = None;
    seen_[depth_] = 0;
    key_[depth_] = kIgnored;
    switch (kind_[parent]) {
    case None:
        break;
    case Body:
        if (bodyKey_ == DataKey) {
            dataIsList_ = isArray;
            if (isArray) {
                kind = Data;
                return;
            }
        } else if (bodyKey_ == MetaKey) {
            hasMeta_ = true;
            if (!isArray) {
                metaValue_.emplace();
                metaValue_->open(false);
                return;
            }
        } else if (bodyKey_ == SuccessKey) {
            success_ = false;
        }
        skipValue();
        return;
    case Data:
        records_.emplaceBack();
        if (isArray) {
            notPlain_.append(records_.size() - 1);
            skipValue();
            return;
        }
        product_ = &records_.last().product.emplace();
        idIsInt_ = false;
        kind = Product;
        return;
    case Product:
        if (key == product::Groups && isArray) {
            kind = Groups;
            return;
        }
        break;
    case Groups:
        if (!isArray) {
            group_ = &product_->productVariations.emplaceBack();
            kind = Group;
            return;
        }
        throw NotPlain{};
    case Group:
        if (key == group::Variations && isArray) {
            kind = Variations;
            return;
        }
        break;
    case Variations:
        if (!isArray) {
            variation_ = &group_->variations.emplaceBack();
            kind = Variation;
            return;
        }
        throw NotPlain{};
    case Variation:
        if (isArray && key == variation::Stock) {
            kind = Stocks;
            return;
        }
        if (isArray && key == variation::Prices) {
            kind = Prices;
            return;
        }
        if (isArray && (key == variation::Media || key == variation::Discounts)) {
            kind = EmptyList;
            return;
        }
        break;
    case Stocks:
        if (!isArray) {
            stock_ = &variation_->variationLocationDetails.emplaceBack();
            kind = Stock;
            return;
        }
        throw NotPlain{};
    case Prices:
        if (!isArray) {
            price_ = &variation_->sellingPriceGroup.emplaceBack();
            kind = Price;
            return;
        }
        throw NotPlain{};
    case Stock:
    case Price:
        break;
    case EmptyList:
        throw NotPlain{};
    }
    // A map or list under a key of a record: passed over when the record's
    // reader ignores that key too, not plain otherwise.
    if (key != kIgnored)
        throw NotPlain{};
    skipValue();
}

bool PageEvents::close()
{
    --depth_;
    if (skipTo_ >= 0) {
        if (depth_ == skipTo_) {
            skipTo_ = -1;
            if (recordNotPlain_) {
                recordNotPlain_ = false;
                notPlain_.append(records_.size() - 1);
                records_.last() = ProductPage::Record();
            }
        }
        return true;
    }
    if (metaValue_) {
        if (metaValue_->close()) {
            meta_ = metaValue_->result().toObject();
            metaValue_.reset();
        }
        return true;
    }
    try {
        leave(kind_[depth_ + 1]);
    } catch (const NotPlain&) {
        notPlainRecord();
    }
    return true;
}

void PageEvents::leave(Kind kind)
{
    const std::uint64_t seen = seen_[depth_ + 1];
    switch (kind) {
    case Product:
        product::end(seen);
        endRecord();
        break;
    case Group: group::end(seen); break;
    case Variation: variation::end(seen); break;
    case Stock: stock::end(seen); break;
    case Price: price::end(seen); break;
    default: break;
    }
}

void PageEvents::notPlainRecord()
{
    // Passed over to the end of the record (which may be this very event's).
    recordNotPlain_ = true;
    skipTo_ = 2;
    if (depth_ <= 2) {
        skipTo_ = -1;
        recordNotPlain_ = false;
        notPlain_.append(records_.size() - 1);
        records_.last() = ProductPage::Record();
    }
}

void PageEvents::endRecord()
{
    ProductPage::Record& record = records_.last();
    ::Product& p = *record.product;
    // A further copy of a product the caller holds whole: its id (a whole
    // number) and SKU make a key held for that id.
    if (held_ && idIsInt_) {
        const auto it = held_->constFind(productSkuKey(p.id, p.sku));
        if (it != held_->constEnd() && *it == p.id) {
            record.heldCopy = true;
            product::keepStockOnly(p);
        }
    }
    record.key = QString::number(p.id);
}

// The memory of a page's reading, kept for the next page: the copy of its text.
class PageArena
{
public:
    // The body copied, zero-terminated and followed by `padding` bytes more.
    char* text(const QByteArray& body, qsizetype padding)
    {
        const size_t size = size_t(body.size());
        if (text_.size() < size + size_t(padding) + 1)
            text_.resize(size + size_t(padding) + 1);
        std::memcpy(text_.data(), body.constData(), size);
        std::memset(text_.data() + size, 0, size_t(padding) + 1);
        return text_.data();
    }

    // After a page: a page far larger than the rest keeps no memory the
    // others never use.
    void release()
    {
        if (text_.size() > kLargestText)
            std::vector<char>().swap(text_);
    }

private:
    static constexpr size_t kLargestText = size_t(64) << 20;
    std::vector<char> text_;
};

class ArenaHold
{
public:
    explicit ArenaHold(PageArena& arena) : arena_(arena) {}
    ~ArenaHold() { arena_.release(); }
    ArenaHold(const ArenaHold&) = delete;
    ArenaHold& operator=(const ArenaHold&) = delete;

private:
    PageArena& arena_;
};

} // namespace

std::optional<Answer> read(const QByteArray& body, const QString& where, const QHash<QString, qint64>* held)
{
    constexpr qsizetype kSimdPadding = 16;
    // (A zero byte would end the parse early: such bytes are no page anyway.)
    if (body.contains('\0') || !QUtf8StringView(body).isValidUtf8())
        return std::nullopt;
    // A copy of its own: parsing in place writes the texts' unescaped forms
    // over the bytes, and the body is read again for a record that is not plain.
    // The reader loads sixteen aligned bytes at a time and so reads up to
    // fifteen bytes past the closing zero: they must be the buffer's own.
    // Kept from page to page: a page's worth of fresh memory costs more in
    // page faults than the parse itself.
    thread_local PageArena arena;
    char* const buffer = arena.text(body, kSimdPadding);
    thread_local Locations locations;
    LocationLists lists(locations);
    lists.blank(buffer, body.size());
    const ArenaHold hold(arena);
    // Read as it is parsed, without a document of the whole page.
    // Room for as many records as the page before brought.
    thread_local qsizetype lastRecords = 0;
    PageEvents events(lists, held, lastRecords);
    {
        rapidjson::Reader reader;
        rapidjson::InsituStringStream stream(buffer);
        reader.Parse<kParseFlags>(stream, events);
        if (reader.HasParseError())
            return std::nullopt;
    }
    Answer answer;
    answer.hasMeta = events.hasMeta();
    answer.success = events.success();
    answer.meta = events.meta();
    if (!events.dataIsList())
        return answer;
    QList<ProductPage::Record> records = std::move(events.records());
    lastRecords = records.size();
    if (!events.notPlain().isEmpty()) {
        // The page as the usual decoding reads it, made only for a record that is not plain.
        QJsonParseError error{};
        const QJsonDocument full = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !full.isObject()
            || !full.object().value(QStringLiteral("data")).isArray())
            return std::nullopt;
        const QJsonArray decoded = full.object().value(QStringLiteral("data")).toArray();
        if (decoded.size() != records.size())
            return std::nullopt;
        for (qsizetype index : events.notPlain())
            records[index] = ProductService::readRecord(decoded.at(index), where);
    }
    answer.records = std::move(records);
    return answer;
}

} // namespace product_page_reader
