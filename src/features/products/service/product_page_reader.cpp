#include "features/products/service/product_page_reader.h"

#include "features/products/database/product_dao.h"
#include "features/products/models/price_text.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUtf8StringView>

// Skips white space sixteen bytes at a time (SSE2 is part of every x86-64).
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>

#include <algorithm>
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

std::string_view keyOf(const JsonValue::ConstMemberIterator& m)
{
    return {m->name.GetString(), m->name.GetStringLength()};
}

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

QString shortText(const JsonValue& v)
{
    thread_local ShortTexts texts;
    return texts.get(v.GetString(), v.GetStringLength());
}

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

// --- plain fields: anything else is not plain --------------------------------

// A whole number in the 32-bit range, as the strict readers take it.
int whole(const JsonValue& v)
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

std::optional<int> wholeOrNone(const JsonValue& v) { return v.IsNull() ? std::nullopt : std::optional<int>(whole(v)); }

double number(const JsonValue& v)
{
    if (!v.IsNumber())
        throw NotPlain{};
    return v.GetDouble();
}

QString text(const JsonValue& v)
{
    if (!v.IsString())
        throw NotPlain{};
    return shortText(v);
}

std::optional<QString> textOrNone(const JsonValue& v) { return v.IsNull() ? std::nullopt : std::optional<QString>(text(v)); }

// A text that is one record's own (a name, a code): not looked up first.
QString ownText(const JsonValue& v)
{
    if (!v.IsString())
        throw NotPlain{};
    return textOf(v);
}

std::optional<QString> ownTextOrNone(const JsonValue& v)
{
    return v.IsNull() ? std::nullopt : std::optional<QString>(ownText(v));
}

bool flag(const JsonValue& v)
{
    if (!v.IsBool())
        throw NotPlain{};
    return v.GetBool();
}

// How the texts of a record are read: made (Made), or only checked to be of
// the kind the full reading takes (Checked), for a product's further copy,
// whose texts the caller never looks at. Both throw NotPlain alike, so a
// record is plain or not whichever way it is read.
struct Made {
    static constexpr bool makes = true;
    static QString text(const JsonValue& v) { return product_page_reader::text(v); }
    static std::optional<QString> textOrNone(const JsonValue& v) { return product_page_reader::textOrNone(v); }
    static QString ownText(const JsonValue& v) { return product_page_reader::ownText(v); }
    static std::optional<QString> ownTextOrNone(const JsonValue& v) { return product_page_reader::ownTextOrNone(v); }
};

struct Checked {
    static constexpr bool makes = false;
    static QString text(const JsonValue& v)
    {
        if (!v.IsString())
            throw NotPlain{};
        return {};
    }
    static std::optional<QString> textOrNone(const JsonValue& v)
    {
        return v.IsNull() ? std::nullopt : std::optional<QString>(text(v));
    }
    static QString ownText(const JsonValue& v) { return text(v); }
    static std::optional<QString> ownTextOrNone(const JsonValue& v) { return textOrNone(v); }
};

// A list of maps, each read by `read`; null is an empty list.
template <class T, class Read>
QList<T> listOf(const JsonValue& v, Read read)
{
    QList<T> out;
    if (v.IsNull())
        return out;
    if (!v.IsArray())
        throw NotPlain{};
    out.reserve(v.Size());
    for (const JsonValue& e : v.GetArray()) {
        if (!e.IsObject())
            throw NotPlain{};
        out.append(read(e));
    }
    return out;
}

// A list that must be empty (or null) to be plain.
void emptyList(const JsonValue& v)
{
    if (!v.IsNull() && !(v.IsArray() && v.Empty()))
        throw NotPlain{};
}

// One field of a kind of record: its key, the number its readers switch on,
// and whether a plain record must hold it.
struct FieldDecl {
    std::string_view key;
    int number;
    bool required;
};

// The known keys of one kind of record, numbered; a key met twice in one
// record is not plain, nor is a key the record's reader knows but this one
// does not (listed with a negative number).
class Keys
{
public:
    Keys(std::initializer_list<FieldDecl> fields)
    {
        for (const FieldDecl& f : fields) {
            std::size_t i = slotOf(f.key);
            while (!slots_[i].key.empty())
                i = (i + 1) % kSlots;
            slots_[i] = {f.key, f.number};
            if (f.required)
                required_ |= std::uint64_t(1) << f.number;
        }
    }
    // The fields a plain record holds, as bits of their numbers.
    std::uint64_t required() const { return required_; }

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
    std::uint64_t required_ = 0;
};

constexpr int kOther = -2; // read by Product::fromJson, never plain here

// Each kind of record declares its fields once, as a list of
//   F(Name, "key", required)  a field its readers read, numbered Name;
//   O("key")                  a key only Product::fromJson reads: a record
//                             holding it is never plain here;
// which makes the numbers (an enum in the kind's namespace) and the Keys its
// readers look each key up in (<kind>Keys()).
#define PAGE_FIELD_NUMBER(name, key, required) name,
#define PAGE_FIELD_DECL(name, key, required) FieldDecl{key, name, required},
#define PAGE_OTHER_DECL(key) FieldDecl{key, kOther, false},
#define PAGE_OTHER_NONE(key)
#define PAGE_RECORD_FIELDS(kind, FIELDS)                                                                               \
    namespace kind##_key {                                                                                             \
    enum { FIELDS(PAGE_FIELD_NUMBER, PAGE_OTHER_NONE) };                                                               \
    }                                                                                                                  \
    const Keys& kind##Keys()                                                                                           \
    {                                                                                                                  \
        using namespace kind##_key;                                                                                    \
        static const Keys keys{FIELDS(PAGE_FIELD_DECL, PAGE_OTHER_DECL)};                                              \
        return keys;                                                                                                   \
    }

// The one reading loop of every record: each member's number and value to
// `read` (which switches on the number); a record that holds a key twice, a
// key only Product::fromJson reads, or lacks a required field is not plain.
template <class Read>
void readFields(const JsonValue& o, const Keys& keys, Read&& read)
{
    std::uint64_t seen = 0;
    for (auto m = o.MemberBegin(); m != o.MemberEnd(); ++m)
        read(keys.of(keyOf(m), seen), m->value);
    if ((seen & keys.required()) != keys.required())
        throw NotPlain{};
}

#define PRICE_FIELDS(F, O)                                                                                             \
    F(Id, "id", true)                                                                                                  \
    F(VariationId, "variationId", true)                                                                                \
    F(PriceGroupId, "priceGroupId", true)                                                                              \
    F(PriceIncTax, "priceIncTax", true)                                                                                \
    F(PriceType, "priceType", true)                                                                                    \
    F(CreatedAt, "createdAt", false)                                                                                   \
    F(UpdatedAt, "updatedAt", false)
PAGE_RECORD_FIELDS(price, PRICE_FIELDS)

SellingPriceGroupPrice readPrice(const JsonValue& o)
{
    using namespace price_key;
    const Keys& keys = priceKeys();
    SellingPriceGroupPrice p;
    readFields(o, keys, [&](int key, const JsonValue& v) {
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
    });
    return p;
}

#define STOCK_FIELDS(F, O)                                                                                             \
    F(Id, "id", true)                                                                                                  \
    F(ProductId, "productId", true)                                                                                    \
    F(Name, "name", false)                                                                                             \
    F(SubSku, "subSku", false)                                                                                         \
    F(ProductVariationId, "productVariationId", false)                                                                 \
    F(VariationId, "variationId", true)                                                                                \
    F(LocationId, "locationId", true)                                                                                  \
    F(Qty, "qtyAvailable", true)                                                                                       \
    F(CreatedAt, "createdAt", false)                                                                                   \
    F(UpdatedAt, "updatedAt", false)
PAGE_RECORD_FIELDS(stock, STOCK_FIELDS)

VariationLocationDetail readStock(const JsonValue& o)
{
    using namespace stock_key;
    const Keys& keys = stockKeys();
    VariationLocationDetail d;
    readFields(o, keys, [&](int key, const JsonValue& v) {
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
    });
    return d;
}

#define VARIATION_FIELDS(F, O)                                                                                         \
    F(Id, "id", true)                                                                                                  \
    F(Name, "name", false)                                                                                             \
    F(ProductId, "productId", false)                                                                                   \
    F(SubSku, "subSku", false)                                                                                         \
    F(ProductVariationId, "productVariationId", false)                                                                 \
    F(WooId, "woocommerceVariationId", false)                                                                          \
    F(ValueId, "variationValueId", false)                                                                              \
    F(Dpp, "defaultPurchasePrice", false)                                                                              \
    F(DppInc, "dppIncTax", false)                                                                                      \
    F(Profit, "profitPercent", false)                                                                                  \
    F(Dsp, "defaultSellPrice", false)                                                                                  \
    F(SpInc, "sellPriceIncTax", false)                                                                                 \
    O("comboVariations")                                                                                               \
    F(Stock, "variationLocationDetails", false)                                                                        \
    F(Media, "media", false)                                                                                           \
    F(Discounts, "discounts", false)                                                                                   \
    F(Prices, "sellingPriceGroup", false)                                                                              \
    F(CreatedAt, "createdAt", false)                                                                                   \
    F(UpdatedAt, "updatedAt", false)                                                                                   \
    F(DeletedAt, "deletedAt", false)
PAGE_RECORD_FIELDS(variation, VARIATION_FIELDS)

template <class R>
VariationDetail readVariation(const JsonValue& o)
{
    using namespace variation_key;
    const Keys& keys = variationKeys();
    VariationDetail d;
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: d.id = whole(v); break;
        case Name: d.name = R::textOrNone(v); break;
        case ProductId: d.productId = wholeOrNone(v); break;
        case SubSku: d.subSku = R::ownTextOrNone(v); break;
        case ProductVariationId: d.productVariationId = wholeOrNone(v); break;
        case WooId: d.woocommerceVariationId = wholeOrNone(v); break;
        case ValueId: d.variationValueId = wholeOrNone(v); break;
        case Dpp: d.defaultPurchasePrice = R::textOrNone(v); break;
        case DppInc: d.dppIncTax = R::textOrNone(v); break;
        case Profit: d.profitPercent = R::textOrNone(v); break;
        case Dsp: d.defaultSellPrice = R::textOrNone(v); break;
        case SpInc: d.sellPriceIncTax = R::textOrNone(v); break;
        case Stock: d.variationLocationDetails = listOf<VariationLocationDetail>(v, readStock); break;
        case Media: emptyList(v); break;
        case Discounts: emptyList(v); break;
        case Prices: d.sellingPriceGroup = listOf<SellingPriceGroupPrice>(v, readPrice); break;
        case CreatedAt: d.createdAt = R::textOrNone(v); break;
        case UpdatedAt: d.updatedAt = R::textOrNone(v); break;
        case DeletedAt: d.deletedAt = R::textOrNone(v); break;
        default: break;
        }
    });
    return d;
}

#define GROUP_FIELDS(F, O)                                                                                             \
    F(Id, "id", true)                                                                                                  \
    F(TemplateId, "variationTemplateId", false)                                                                        \
    F(Name, "name", false)                                                                                             \
    F(ProductId, "productId", false)                                                                                   \
    F(IsDummy, "isDummy", false)                                                                                       \
    F(Variations, "variations", false)                                                                                 \
    F(CreatedAt, "createdAt", false)                                                                                   \
    F(UpdatedAt, "updatedAt", false)
PAGE_RECORD_FIELDS(group, GROUP_FIELDS)

template <class R>
ProductVariation readGroup(const JsonValue& o)
{
    using namespace group_key;
    const Keys& keys = groupKeys();
    ProductVariation g;
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: g.id = whole(v); break;
        case TemplateId: g.variationTemplateId = wholeOrNone(v); break;
        case Name: g.name = R::textOrNone(v); break;
        case ProductId: g.productId = wholeOrNone(v); break;
        case IsDummy: g.isDummy = v.IsNull() ? false : flag(v); break;
        case Variations: g.variations = listOf<VariationDetail>(v, readVariation<R>); break;
        case CreatedAt: g.createdAt = R::textOrNone(v); break;
        case UpdatedAt: g.updatedAt = R::textOrNone(v); break;
        default: break;
        }
    });
    return g;
}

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
    const QList<BusinessLocation>* listAt(const JsonValue& v) const
    {
        const auto it = std::lower_bound(blanked_.begin(), blanked_.end(), v.GetString(),
                                         [](const auto& b, const char* t) { return b.first < t; });
        return it == blanked_.end() || it->first != v.GetString() ? nullptr : &it->second;
    }

private:
    // `known`: the place in known_ of a list met before that these bytes
    // were found to be, or -1.
    const std::optional<QList<BusinessLocation>>& readList(const char* text, qsizetype size, qsizetype known);
    // The place in known_ of a list met before whose bytes `text` begins
    // with, or -1.
    static qsizetype knownList(const char* text, qsizetype size);

    struct Known {
        QByteArray text;
        std::optional<QList<BusinessLocation>> list; // none: not a plain list
    };
    Locations& locations_;
    // Lists met lately, by their bytes (shared from page to page).
    static thread_local std::vector<Known> known_;
    // By where their strings start, in the order of the page.
    std::vector<std::pair<const char*, QList<BusinessLocation>>> blanked_;
};

thread_local std::vector<LocationLists::Known> LocationLists::known_;

qsizetype LocationLists::knownList(const char* text, qsizetype size)
{
    for (size_t i = 0; i < known_.size(); ++i) {
        const QByteArray& k = known_[i].text;
        if (k.size() <= size && std::memcmp(k.constData(), text, size_t(k.size())) == 0)
            return qsizetype(i);
    }
    return -1;
}

const std::optional<QList<BusinessLocation>>& LocationLists::readList(const char* text, qsizetype size, qsizetype known)
{
    // Its bytes were compared already on the way in.
    if (known >= 0 && known_[size_t(known)].text.size() == size)
        return known_[size_t(known)].list;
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
    qsizetype listKnown = -1;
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
                listKnown = knownList(text + i, size - i);
                if (listKnown >= 0)
                    i += known_[size_t(listKnown)].text.size() - 2;
            }
            break;
        case '}':
        case ']':
            if (depth == 0)
                return;
            if (depth == 4 && listBegin >= 0 && c == ']') {
                const qsizetype end = i + 1;
                if (const auto& list = readList(text + listBegin, end - listBegin, listKnown)) {
                    text[listBegin] = '"';
                    std::memset(text + listBegin + 1, ' ', size_t(end - listBegin - 2));
                    text[end - 1] = '"';
                    blanked_.push_back({text + listBegin + 1, *list});
                }
            }
            if (depth == 4) {
                listBegin = -1;
                listKnown = -1;
            }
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

#define PRODUCT_FIELDS(F, O)                                                                                           \
    F(Id, "id", true)                                                                                                  \
    F(Name, "name", true)                                                                                              \
    F(BusinessId, "businessId", true)                                                                                  \
    F(Type, "type", true)                                                                                              \
    F(UnitId, "unitId", false)                                                                                         \
    F(BrandId, "brandId", false)                                                                                       \
    F(CategoryId, "categoryId", false)                                                                                 \
    F(SubCategoryId, "subCategoryId", false)                                                                           \
    F(TaxId, "taxId", false)                                                                                           \
    F(TaxType, "taxType", false)                                                                                       \
    F(EnableStock, "enableStock", true)                                                                                \
    F(AlertQuantity, "alertQuantity", false)                                                                           \
    F(Sku, "sku", true)                                                                                                \
    F(BarcodeType, "barcodeType", false)                                                                               \
    F(ExpiryPeriod, "expiryPeriod", false)                                                                             \
    F(ExpiryPeriodType, "expiryPeriodType", false)                                                                     \
    F(EnableSerialNumber, "enableSerialNumber", false)                                                                 \
    F(Weight, "weight", false)                                                                                         \
    F(Field1, "productCustomField1", false)                                                                            \
    F(Field2, "productCustomField2", false)                                                                            \
    F(Field3, "productCustomField3", false)                                                                            \
    F(Field4, "productCustomField4", false)                                                                            \
    F(Image, "image", false)                                                                                           \
    F(Description, "productDescription", false)                                                                        \
    F(CreatedBy, "createdBy", false)                                                                                   \
    F(WarrantyId, "warrantyId", false)                                                                                 \
    F(IsInactive, "isInactive", true)                                                                                  \
    F(NotForSelling, "notForSelling", false)                                                                           \
    F(RepairModelId, "repairModelId", false)                                                                           \
    F(ShippingClassId, "ecomShippingClassId", false)                                                                   \
    F(ActiveInStore, "ecomActiveInStore", false)                                                                       \
    F(WooProductId, "woocommerceProductId", false)                                                                     \
    F(WooMediaId, "woocommerceMediaId", false)                                                                         \
    F(WooDisableSync, "woocommerceDisableSync", false)                                                                 \
    F(ImageUrl, "imageUrl", false)                                                                                     \
    O("subUnitIds")                                                                                                    \
    F(BrandRecord, "brand", false)                                                                                     \
    F(UnitRecord, "unit", false)                                                                                       \
    F(CategoryRecord, "category", false)                                                                               \
    F(SubCategoryRecord, "subCategory", false)                                                                         \
    F(TaxRecord, "productTax", false)                                                                                  \
    F(WarrantyRecord, "warranty", false)                                                                               \
    F(Groups, "productVariations", false)                                                                              \
    F(ProductLocations, "productLocations", false)                                                                     \
    F(CreatedAt, "createdAt", false)                                                                                   \
    F(UpdatedAt, "updatedAt", false)                                                                                   \
    F(DeletedAt, "deletedAt", false)
// (The required ones are those the product reader would read as 0 when missing.)
PAGE_RECORD_FIELDS(product, PRODUCT_FIELDS)

// The lists above are this file's own (its target compiles as one unit).
#undef PRICE_FIELDS
#undef STOCK_FIELDS
#undef VARIATION_FIELDS
#undef GROUP_FIELDS
#undef PRODUCT_FIELDS
#undef PAGE_RECORD_FIELDS
#undef PAGE_FIELD_NUMBER
#undef PAGE_FIELD_DECL
#undef PAGE_OTHER_DECL
#undef PAGE_OTHER_NONE

// A nested record is read by its own reader: plain only when absent.
void nestedRecordAbsent(const JsonValue& v)
{
    if (!v.IsNull())
        throw NotPlain{};
}

// A product's locations: the list read for it before the parse (see
// LocationLists), or read here; null is none.
QList<BusinessLocation> productLocations(const JsonValue& v, Locations& locations, const LocationLists& lists)
{
    if (v.IsNull())
        return {};
    if (v.IsString()) {
        const QList<BusinessLocation>* list = lists.listAt(v);
        if (!list)
            throw NotPlain{};
        return *list;
    }
    if (!v.IsArray())
        throw NotPlain{};
    QList<BusinessLocation> out;
    out.reserve(v.Size());
    for (const JsonValue& e : v.GetArray()) {
        if (!e.IsObject())
            throw NotPlain{};
        out.append(locations.read(e));
    }
    return out;
}

template <class R>
Product readProduct(const JsonValue& o, Locations& locations, const LocationLists& lists)
{
    using namespace product_key;
    const Keys& keys = productKeys();
    Product p;
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: p.id = whole(v); break;
        case Name: p.name = R::ownText(v); break;
        case BusinessId: p.businessId = whole(v); break;
        case Type: p.type = R::text(v); break;
        case UnitId: p.unitId = wholeOrNone(v); break;
        case BrandId: p.brandId = wholeOrNone(v); break;
        case CategoryId: p.categoryId = wholeOrNone(v); break;
        case SubCategoryId: p.subCategoryId = wholeOrNone(v); break;
        case TaxId: p.taxId = wholeOrNone(v); break;
        case TaxType: p.taxType = R::textOrNone(v); break;
        case EnableStock: p.enableStock = flag(v); break;
        case AlertQuantity: p.alertQuantity = R::textOrNone(v); break;
        case Sku: p.sku = ownText(v); break;
        case BarcodeType: p.barcodeType = R::textOrNone(v); break;
        case ExpiryPeriod: p.expiryPeriod = wholeOrNone(v); break;
        case ExpiryPeriodType: p.expiryPeriodType = R::textOrNone(v); break;
        case EnableSerialNumber: p.enableSerialNumber = v.IsNull() ? false : flag(v); break;
        case Weight: p.weight = R::textOrNone(v); break;
        case Field1: p.productCustomField1 = R::textOrNone(v); break;
        case Field2: p.productCustomField2 = R::textOrNone(v); break;
        case Field3: p.productCustomField3 = R::textOrNone(v); break;
        case Field4: p.productCustomField4 = R::textOrNone(v); break;
        case Image: p.image = R::textOrNone(v); break;
        case Description: p.productDescription = R::textOrNone(v); break;
        case CreatedBy: p.createdBy = wholeOrNone(v); break;
        case WarrantyId: p.warrantyId = wholeOrNone(v); break;
        case IsInactive: p.isInactive = flag(v); break;
        case NotForSelling: p.notForSelling = v.IsNull() ? false : flag(v); break;
        case RepairModelId: p.repairModelId = R::textOrNone(v); break;
        case ShippingClassId: p.ecomShippingClassId = R::textOrNone(v); break;
        case ActiveInStore: p.ecomActiveInStore = v.IsNull() ? true : flag(v); break;
        case WooProductId: p.woocommerceProductId = wholeOrNone(v); break;
        case WooMediaId: p.woocommerceMediaId = R::textOrNone(v); break;
        case WooDisableSync: p.woocommerceDisableSync = v.IsNull() ? false : flag(v); break;
        case ImageUrl: p.imageUrl = R::textOrNone(v); break;
        case BrandRecord:
        case UnitRecord:
        case CategoryRecord:
        case SubCategoryRecord:
        case TaxRecord:
        case WarrantyRecord: nestedRecordAbsent(v); break;
        case Groups: p.productVariations = listOf<ProductVariation>(v, readGroup<R>); break;
        case ProductLocations: p.productLocations = productLocations(v, locations, lists); break;
        case CreatedAt: p.createdAt = R::textOrNone(v); break;
        case UpdatedAt: p.updatedAt = textOrNone(v); break;
        case DeletedAt: p.deletedAt = R::textOrNone(v); break;
        default: break;
        }
    });
    return p;
}

// --- the rows the store writes, read straight from a record ------------------
//
// What ProductRepository makes of a product for the store, read without the
// Product: on a whole download the product, its variations and its copies
// were most of the reading's allocations. Each reader takes the keys and
// kinds the product's reader takes and is plain or not exactly where it is.

// Each map of a list (null: none), read by `read`.
template <class Read>
void eachMap(const JsonValue& v, Read read)
{
    if (v.IsNull())
        return;
    if (!v.IsArray())
        throw NotPlain{};
    for (const JsonValue& e : v.GetArray()) {
        if (!e.IsObject())
            throw NotPlain{};
        read(e);
    }
}

Value<std::optional<qint64>> idValue(const JsonValue& v)
{
    const std::optional<int> id = wholeOrNone(v);
    if (!id)
        return {};
    return Value<std::optional<qint64>>(std::optional<qint64>(*id));
}

template <class R>
Value<std::optional<QString>> textValue(const JsonValue& v)
{
    std::optional<QString> t = R::textOrNone(v);
    if (!t || !R::makes)
        return {};
    return Value<std::optional<QString>>(std::move(t));
}

template <class R>
std::optional<double> priceValue(const JsonValue& v)
{
    const std::optional<QString> t = R::textOrNone(v);
    if (!t || !R::makes)
        return std::nullopt;
    return parsePriceText(*t);
}

void readStockRow(const JsonValue& o, QList<VariationLocationDetailsTableCompanion>& rows)
{
    using namespace stock_key;
    const Keys& keys = stockKeys();
    VariationLocationDetailsTableCompanion row;
    std::optional<int> productVariationId;
    std::optional<QString> created;
    std::optional<QString> updated;
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: row.serverId = std::optional<qint64>(whole(v)); break;
        case ProductId: row.productId = qint64(whole(v)); break;
        case Name: Checked::textOrNone(v); break;
        case SubSku: Checked::textOrNone(v); break;
        case ProductVariationId: productVariationId = wholeOrNone(v); break;
        case VariationId: row.variationServerId = std::optional<qint64>(whole(v)); break;
        case LocationId: row.locationId = qint64(whole(v)); break;
        case Qty: row.qtyAvailable = number(v); break;
        case CreatedAt: created = textOrNone(v); break;
        case UpdatedAt: updated = textOrNone(v); break;
        default: break;
        }
    });
    row.productLocalId = qint64(0);
    row.productVariationId = qint64(productVariationId.value_or(0));
    const QDateTime createdAt = created ? catalogueTime(*created) : QDateTime();
    row.createdAt = createdAt.isValid() ? createdAt : QDateTime::currentDateTimeUtc();
    const QDateTime updatedAt = updated ? catalogueTime(*updated) : QDateTime();
    row.updatedAt = updatedAt.isValid() ? std::optional<QDateTime>(updatedAt) : std::nullopt;
    rows.append(std::move(row));
}

template <class R>
void readVariationRow(const JsonValue& o, ProductCacheEntry& e)
{
    using namespace variation_key;
    const Keys& keys = variationKeys();
    VariationsCompanion row;
    std::optional<QString> name;
    std::optional<QString> subSku;
    std::optional<double> prices[5];
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: row.serverId = std::optional<qint64>(whole(v)); break;
        case Name: name = R::textOrNone(v); break;
        case ProductId: wholeOrNone(v); break;
        case SubSku: subSku = R::ownTextOrNone(v); break;
        case ProductVariationId: wholeOrNone(v); break;
        case WooId: wholeOrNone(v); break;
        case ValueId: wholeOrNone(v); break;
        case Dpp: prices[0] = priceValue<R>(v); break;
        case DppInc: prices[1] = priceValue<R>(v); break;
        case Profit: prices[2] = priceValue<R>(v); break;
        case Dsp: prices[3] = priceValue<R>(v); break;
        case SpInc: prices[4] = priceValue<R>(v); break;
        case Stock:
            // Room for them at once: a product's rows would otherwise grow
            // the list (and move each row) once per location.
            if (v.IsArray())
                e.stock.reserve(e.stock.size() + qsizetype(v.Size()));
            eachMap(v, [&](const JsonValue& s) { readStockRow(s, e.stock); });
            break;
        case Media: emptyList(v); break;
        case Discounts: emptyList(v); break;
        case Prices:
            eachMap(v, [&](const JsonValue& p) {
                const SellingPriceGroupPrice sp = readPrice(p);
                e.prices.append({std::optional<qint64>(sp.id), std::optional<qint64>(sp.variationId), sp.priceGroupId,
                                 sp.priceIncTax, sp.priceType});
            });
            break;
        case CreatedAt: R::textOrNone(v); break;
        case UpdatedAt: R::textOrNone(v); break;
        case DeletedAt: R::textOrNone(v); break;
        default: break;
        }
    });
    if constexpr (R::makes) {
        row.name = name.value_or(QStringLiteral("Default"));
        row.subSku = std::move(subSku);
        row.defaultPurchasePrice = prices[0];
        row.dppIncTax = prices[1];
        row.profitPercent = prices[2];
        row.defaultSellPrice = prices[3];
        row.sellPriceIncTax = prices[4];
        e.variations.append(std::move(row));
    }
}

// The group's variations read into the entry; how many it holds.
template <class R>
qsizetype readGroupRows(const JsonValue& o, ProductCacheEntry& e)
{
    using namespace group_key;
    const Keys& keys = groupKeys();
    const qsizetype first = e.variations.size();
    qsizetype count = 0;
    int id = 0;
    std::optional<QString> name;
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: id = whole(v); break;
        case TemplateId: wholeOrNone(v); break;
        case Name: name = R::textOrNone(v); break;
        case ProductId: wholeOrNone(v); break;
        case IsDummy:
            if (!v.IsNull())
                flag(v);
            break;
        case Variations:
            eachMap(v, [&](const JsonValue& x) {
                readVariationRow<R>(x, e);
                ++count;
            });
            break;
        case CreatedAt: R::textOrNone(v); break;
        case UpdatedAt: R::textOrNone(v); break;
        default: break;
        }
    });
    if constexpr (R::makes) {
        for (qsizetype i = first; i < e.variations.size(); ++i) {
            e.variations[i].productVariationId = std::optional<qint64>(id);
            e.variations[i].productVariationName = name;
        }
    }
    return count;
}

// A further copy's entry (Checked) holds its stock, prices and locations.
template <class R>
ProductCacheEntry readEntry(const JsonValue& o, Locations& locations, const LocationLists& lists,
                            std::optional<QString>& updatedAt)
{
    using namespace product_key;
    const Keys& keys = productKeys();
    ProductCacheEntry e;
    ProductsTableCompanion& c = e.product;
    int id = 0;
    int businessId = 0;
    QString name;
    QString type;
    QString sku;
    bool enableStock = false;
    bool enableSerialNumber = false;
    bool isInactive = false;
    bool notForSelling = false;
    // The first group's variations: its first one gives the product's prices.
    qsizetype firstGroupVariations = -1;
    readFields(o, keys, [&](int key, const JsonValue& v) {
        switch (key) {
        case Id: id = whole(v); break;
        case Name: name = R::ownText(v); break;
        case BusinessId: businessId = whole(v); break;
        case Type: type = R::text(v); break;
        case UnitId: c.unitId = idValue(v); break;
        case BrandId: c.brandId = idValue(v); break;
        case CategoryId: c.categoryId = idValue(v); break;
        case SubCategoryId: c.subCategoryId = idValue(v); break;
        case TaxId: c.taxId = idValue(v); break;
        case TaxType: c.taxType = textValue<R>(v); break;
        case EnableStock: enableStock = flag(v); break;
        case AlertQuantity: c.alertQuantity = textValue<R>(v); break;
        case Sku: sku = R::ownText(v); break;
        case BarcodeType: c.barcodeType = textValue<R>(v); break;
        case ExpiryPeriod: c.expiryPeriod = idValue(v); break;
        case ExpiryPeriodType: c.expiryPeriodType = textValue<R>(v); break;
        case EnableSerialNumber: enableSerialNumber = v.IsNull() ? false : flag(v); break;
        case Weight: c.weight = textValue<R>(v); break;
        case Field1: c.productCustomField1 = textValue<R>(v); break;
        case Field2: c.productCustomField2 = textValue<R>(v); break;
        case Field3: c.productCustomField3 = textValue<R>(v); break;
        case Field4: c.productCustomField4 = textValue<R>(v); break;
        case Image: c.image = textValue<R>(v); break;
        case Description: c.productDescription = textValue<R>(v); break;
        case CreatedBy: c.createdBy = idValue(v); break;
        case WarrantyId: c.warrantyId = idValue(v); break;
        case IsInactive: isInactive = flag(v); break;
        case NotForSelling: notForSelling = v.IsNull() ? false : flag(v); break;
        case RepairModelId: Checked::textOrNone(v); break;
        case ShippingClassId: Checked::textOrNone(v); break;
        case ActiveInStore:
            if (!v.IsNull())
                flag(v);
            break;
        case WooProductId: wholeOrNone(v); break;
        case WooMediaId: Checked::textOrNone(v); break;
        case WooDisableSync:
            if (!v.IsNull())
                flag(v);
            break;
        case ImageUrl: c.imageUrl = textValue<R>(v); break;
        case BrandRecord:
        case UnitRecord:
        case CategoryRecord:
        case SubCategoryRecord:
        case TaxRecord:
        case WarrantyRecord: nestedRecordAbsent(v); break;
        case Groups:
            eachMap(v, [&](const JsonValue& g) {
                const qsizetype n = readGroupRows<R>(g, e);
                if (firstGroupVariations < 0)
                    firstGroupVariations = n;
            });
            break;
        case ProductLocations: {
            const QList<BusinessLocation> list = productLocations(v, locations, lists);
            e.locationIds.reserve(list.size());
            for (const BusinessLocation& l : list)
                e.locationIds.append(l.id);
            break;
        }
        case CreatedAt: R::textOrNone(v); break;
        case UpdatedAt: updatedAt = textOrNone(v); break;
        case DeletedAt: R::textOrNone(v); break;
        default: break;
        }
    });
    e.serverId = id;
    if constexpr (R::makes) {
        c.serverId = std::optional<qint64>(id);
        c.name = std::move(name);
        // An empty SKU is stored as none (SKUs are unique).
        c.sku = sku.isEmpty() ? std::optional<QString>() : std::optional<QString>(std::move(sku));
        c.type = std::move(type);
        if (firstGroupVariations > 0) {
            const VariationsCompanion& first = e.variations.first();
            if (const std::optional<double>& price = first.sellPriceIncTax.value())
                c.priceIncTax = std::optional<double>(*price);
            if (const std::optional<double>& price = first.defaultSellPrice.value())
                c.priceExcTax = std::optional<double>(*price);
        }
        c.enableStock = enableStock;
        c.businessId = qint64(businessId);
        c.enableSerialNumber = enableSerialNumber;
        c.isInactive = isInactive;
        c.notForSelling = notForSelling;
        c.isSynced = true;
        c.needsSync = false;
        c.isDeletedLocally = false;
        c.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
        for (VariationsCompanion& row : e.variations)
            row.productServerId = std::optional<qint64>(id);
    } else {
        e.product = {};
    }
    return e;
}

// Whether a product record is a further copy of one the caller holds whole:
// its id and SKU, each given once, make a key held for that id. A record that
// is not plain is not one (it is read the usual way).
bool isHeldCopy(const JsonValue& o, const QHash<QString, qint64>& held)
{
    const JsonValue* id = nullptr;
    const JsonValue* sku = nullptr;
    for (auto m = o.MemberBegin(); m != o.MemberEnd(); ++m) {
        const std::string_view key = keyOf(m);
        const JsonValue** found = key == "id" ? &id : key == "sku" ? &sku : nullptr;
        if (!found)
            continue;
        if (*found)
            return false;
        *found = &m->value;
    }
    if (!id || !sku || !id->IsInt() || !sku->IsString())
        return false;
    const auto it = held.constFind(productSkuKey(id->GetInt(), textOf(*sku)));
    return it != held.constEnd() && *it == id->GetInt();
}

const JsonValue* member(const JsonValue& o, const char* key, bool& twice)
{
    const JsonValue* found = nullptr;
    for (auto m = o.MemberBegin(); m != o.MemberEnd(); ++m)
        if (keyOf(m) == key) {
            if (found)
                twice = true;
            found = &m->value;
        }
    return found;
}

// The memory of a page's reading, kept for the next page: the copy of its
// text and the parse's pool (a first block sized by the pages read before).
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

    rapidjson::MemoryPoolAllocator<>& pool()
    {
        if (!pool_) {
            if (block_)
                pool_.emplace(static_cast<void*>(block_.get()), blockSize_);
            else
                pool_.emplace();
        }
        return *pool_;
    }

    // After a page: the pool's blocks go, and the first block grows to what
    // the page needed, so that the next one of its size takes no more.
    void release()
    {
        if (!pool_)
            return;
        const size_t used = pool_->Size();
        pool_.reset();
        if (used > blockSize_ && used <= kLargestBlock) {
            blockSize_ = used + used / 4;
            block_.reset(new char[blockSize_]);
        }
        // A page far larger than the rest keeps no memory the others never use.
        if (text_.size() > kLargestBlock)
            std::vector<char>().swap(text_);
    }

    // Between downloads: nothing kept.
    void drop()
    {
        pool_.reset();
        std::vector<char>().swap(text_);
        block_.reset();
        blockSize_ = 0;
    }

private:
    static constexpr size_t kLargestBlock = size_t(64) << 20;
    std::vector<char> text_;
    std::unique_ptr<char[]> block_;
    size_t blockSize_ = 0;
    std::optional<rapidjson::MemoryPoolAllocator<>> pool_;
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

PageArena& threadArena()
{
    thread_local PageArena arena;
    return arena;
}

} // namespace

void releaseMemory() { threadArena().drop(); }

QDateTime catalogueTime(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The stock rows and products of a page mostly carry the same few times.
    thread_local QString lastText;
    thread_local QDateTime lastTime;
    if (text == lastText)
        return lastTime;
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    lastText = text;
    lastTime = t;
    return t;
}

std::optional<Answer> read(const QByteArray& body, const QString& where, const QHash<QString, qint64>* held,
                           bool asEntries)
{
    constexpr qsizetype kSimdPadding = 16;
    // (A zero byte would end the parse early: such bytes are no page anyway.)
    if (body.contains('\0') || !QUtf8StringView(body).isValidUtf8())
        return std::nullopt;
    // A copy of its own: parsing in place writes the texts' unescaped forms
    // over the bytes, and the body is read again for a record that is not plain.
    // The reader loads sixteen aligned bytes at a time and so reads up to
    // fifteen bytes past the closing zero: they must be the buffer's own.
    // Kept from page to page, with the parse's pool: a page's worth of
    // fresh memory costs more in page faults than the parse itself.
    PageArena& arena = threadArena();
    char* const buffer = arena.text(body, kSimdPadding);
    thread_local Locations locations;
    LocationLists lists(locations);
    lists.blank(buffer, body.size());
    const ArenaHold hold(arena);
    rapidjson::Document doc(&arena.pool());
    doc.ParseInsitu<kParseFlags>(buffer);
    if (doc.HasParseError() || !doc.IsObject())
        return std::nullopt;
    bool twice = false;
    const JsonValue* data = member(doc, "data", twice);
    const JsonValue* meta = member(doc, "meta", twice);
    const JsonValue* success = member(doc, "success", twice);
    if (twice)
        return std::nullopt;
    Answer answer;
    answer.hasMeta = meta != nullptr;
    answer.success = success && success->IsTrue();
    if (meta && meta->IsObject()) {
        std::optional<QJsonValue> q = qtValue(*meta);
        if (!q)
            return std::nullopt;
        answer.meta = q->toObject();
    }
    if (!data || !data->IsArray())
        return answer;
    QList<ProductPage::Record> records;
    records.reserve(data->Size());
    // The page as the usual decoding reads it, made only for a record that is not plain.
    std::optional<QJsonArray> decoded;
    qsizetype index = 0;
    for (const JsonValue& e : data->GetArray()) {
        try {
            if (!e.IsObject())
                throw NotPlain{};
            ProductPage::Record record;
            record.heldCopy = held && isHeldCopy(e, *held);
            if (asEntries) {
                auto entry = std::make_shared<ProductCacheEntry>(
                    record.heldCopy ? readEntry<Checked>(e, locations, lists, record.updatedAt)
                                    : readEntry<Made>(e, locations, lists, record.updatedAt));
                record.key = QString::number(entry->serverId);
                record.entry = std::move(entry);
            } else {
                record.product = record.heldCopy ? readProduct<Checked>(e, locations, lists)
                                                 : readProduct<Made>(e, locations, lists);
                record.key = QString::number(record.product->id);
            }
            records.append(std::move(record));
        } catch (const NotPlain&) {
            if (!decoded) {
                QJsonParseError error{};
                const QJsonDocument full = QJsonDocument::fromJson(body, &error);
                if (error.error != QJsonParseError::NoError || !full.isObject()
                    || !full.object().value(QStringLiteral("data")).isArray())
                    return std::nullopt;
                decoded = full.object().value(QStringLiteral("data")).toArray();
                if (decoded->size() != qsizetype(data->Size()))
                    return std::nullopt;
            }
            records.append(ProductService::readRecord(decoded->at(index), where));
        }
        ++index;
    }
    answer.records = std::move(records);
    return answer;
}

} // namespace product_page_reader
