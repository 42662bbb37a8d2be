/*
 * Converts invoice template settings between structs and JSON. Reading goes down level by level,
 * settings to templates to sections and blocks, and the first bad value throws
 * InvoiceTemplateFormatError, so no half-read settings come out. Writing has two paths: toJson
 * builds a QJsonObject, which sorts its keys, while toJsonText appends bytes through ObjectWriter
 * and keeps the order of the lists. fromJsonText puts that order back after parsing. A key added
 * to one path has to be added to fromJson and to the other path too.
 */
#include "core/printing/models/invoice_template.h"

#include "core/json/ordered_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

QString pdfPageTypeName(PdfPageType type)
{
    switch (type) {
    case PdfPageType::roll80: return QStringLiteral("roll80");
    case PdfPageType::a4: return QStringLiteral("a4");
    case PdfPageType::a5: return QStringLiteral("a5");
    case PdfPageType::letter: return QStringLiteral("letter");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it then counts as
    // roll80.
    return QStringLiteral("roll80");
}

// Searches through pdfPageTypeName, so the two directions cannot drift apart. The match is exact:
// "a4" gives PdfPageType::a4, while "A4" gives nullopt. A type left out of kAllPdfPageTypes could
// be written but not read back.
std::optional<PdfPageType> pdfPageTypeFromName(const QString& name)
{
    for (PdfPageType t : kAllPdfPageTypes)
        if (pdfPageTypeName(t) == name)
            return t;
    return std::nullopt;
}

namespace {

// The position of a name is the number of its enumerator: reading casts the index to
// PdfFontWeight, and writing looks the name up by int(weight). The list therefore has to follow
// the order of the enum, with "bold" at index 4.
const QStringList& weightNames()
{
    static const QStringList names{QStringLiteral("light"),    QStringLiteral("regular"), QStringLiteral("medium"),
                                   QStringLiteral("semiBold"), QStringLiteral("bold"),    QStringLiteral("black")};
    return names;
}

// Tied to InvoiceBlockType by position, as the weights are to theirs: "logo" is 0, "itemsTable" is
// 14, "customText" is 22. A name inserted in the middle without the same change in the enum would
// give the blocks after it a wrong type, on reading and on writing.
const QStringList& blockTypeNames()
{
    static const QStringList names{
        QStringLiteral("logo"),          QStringLiteral("businessName"),      QStringLiteral("businessAddress"),
        QStringLiteral("businessContact"), QStringLiteral("businessWebsite"), QStringLiteral("businessTaxInfo"),
        QStringLiteral("invoiceHeading"), QStringLiteral("invoiceNumber"),    QStringLiteral("invoiceDate"),
        QStringLiteral("customerInfo"),  QStringLiteral("shippingAddress"),   QStringLiteral("salesPerson"),
        QStringLiteral("customerMobile"), QStringLiteral("customerTaxNumber"), QStringLiteral("itemsTable"),
        QStringLiteral("totals"),        QStringLiteral("payments"),          QStringLiteral("notes"),
        QStringLiteral("footerText"),    QStringLiteral("barcode"),           QStringLiteral("qrCode"),
        QStringLiteral("emptySpace"),    QStringLiteral("customText")};
    return names;
}

// Every format error here leaves through this throw. Being noreturn, it lets callers check first
// and then convert the value without an else branch.
[[noreturn]] void fail(const QString& message) { throw InvoiceTemplateFormatError(message); }

// Null and undefined both fall to the default, so a required key that is missing is reported as
// "found Null".
QString typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("List");
    case QJsonValue::Object: return QStringLiteral("Map");
    default: return QStringLiteral("Null");
    }
}

// For {"id": 5} the message reads: Key "id": expected String, found number. The three texts are
// filled in by one arg call, so a "%2" inside a key is not taken for a placeholder.
[[noreturn]] void wrongType(const QString& key, const QString& expected, const QJsonValue& v)
{
    fail(QStringLiteral("Key \"%1\": expected %2, found %3").arg(key, expected, typeName(v)));
}

// QJsonObject::value gives undefined for a missing key and null for an explicit null. Treating
// them alike lets the nulls that the writers store for unset options read back as unset.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// A missing key yields an undefined value, which fails the type check like any other wrong type;
// no separate test for presence is needed. requireArray and requireString work the same way.
QJsonObject requireObject(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        wrongType(key, QStringLiteral("Map"), v);
    return v.toObject();
}

QJsonArray requireArray(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        wrongType(key, QStringLiteral("List"), v);
    return v.toArray();
}

// An empty string passes: only the type is checked.
QString requireString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        wrongType(key, QStringLiteral("String"), v);
    return v.toString();
}

// Only a missing key or null counts as unset. A value of another type throws instead of being
// ignored, and "" stays a set, empty text.
std::optional<QString> optionalString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrongType(key, QStringLiteral("String"), v);
    return v.toString();
}

// The fallback replaces a missing key or null, not an empty string.
QString stringOr(const QJsonObject& o, const QString& key, const QString& fallback)
{
    return optionalString(o, key).value_or(fallback);
}

// JSON has one number type, so 12 and 12.5 are both accepted, but the quoted "12" throws.
double numberOr(const QJsonObject& o, const QString& key, double fallback)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isDouble())
        wrongType(key, QStringLiteral("num"), v);
    return v.toDouble();
}

bool boolOr(const QJsonObject& o, const QString& key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isBool())
        wrongType(key, QStringLiteral("bool"), v);
    return v.toBool();
}

// For values already taken out of an array or a map, where there is no key left to look up.
// `where` only names the place in the message, such as "layout[]" or the key of the map entry.
QJsonObject elementObject(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        wrongType(where, QStringLiteral("Map"), v);
    return v.toObject();
}

[[noreturn]] void unknownName(const QString& what, const QString& value, const QStringList& names)
{
    fail(QStringLiteral("Invalid argument(s): \"%1\" is not a supported %2. Supported values: %3")
             .arg(value, what, names.join(QStringLiteral(", "))));
}

// Unset becomes an explicit null, so the key is still present in the object.
QJsonValue optText(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// --- the ordered text form ----------------------------------------------------

void appendString(QByteArray& out, const QString& s)
{
    out += '"';
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        default:
            if (u < 0x20)
                out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
            else
                out += QString(c).toUtf8();
        }
    }
    out += '"';
}

void appendReal(QByteArray& out, double d)
{
    // JSON has no form for infinity or NaN. The null written instead is read by numberOr as
    // absent, so the field falls back to its default.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Whole numbers keep a decimal part, so 12 is written as 12.0. The bound of 1e15 keeps the
    // cast within qint64 and within the range where a double holds whole numbers exactly.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        out += QByteArray::number(qint64(d)) + ".0";
        return;
    }
    // The shortest digits that read back as the same double: 10.5 stays 10.5 and 0.1 stays 0.1.
    out += QString::number(d, 'g', QLocale::FloatingPointShortest).toUtf8();
}

// Writes `{"k":v,...}` from an ordered list of pre-written members.
class ObjectWriter
{
public:
    // The constructor opens the object and the destructor closes it, so the scope of the writer is
    // the extent of the object. A nested writer appends to the same buffer and has to end before
    // the outer one writes its next key.
    explicit ObjectWriter(QByteArray& out) : out_(out) { out_ += '{'; }
    ~ObjectWriter() { out_ += '}'; }
    // Leaves the buffer just after the colon and returns it; the caller has to append exactly one
    // value before the next call, or the text is no longer valid JSON.
    QByteArray& key(const QString& k)
    {
        // The comma goes before each member except the first, so an object with no members comes
        // out as {} and none ends in a stray comma.
        if (!first_)
            out_ += ',';
        first_ = false;
        appendString(out_, k);
        out_ += ':';
        return out_;
    }
    void text(const QString& k, const QString& v) { appendString(key(k), v); }
    // An unset value still writes its key, with null, as toJson does.
    void optText(const QString& k, const std::optional<QString>& v)
    {
        if (v)
            appendString(key(k), *v);
        else
            key(k) += "null";
    }
    void real(const QString& k, double v) { appendReal(key(k), v); }
    void integer(const QString& k, qint64 v) { key(k) += QByteArray::number(v); }
    void boolean(const QString& k, bool v) { key(k) += v ? "true" : "false"; }

private:
    // Held by reference: the buffer has to outlive the writer, whose destructor still appends to
    // it.
    QByteArray& out_;
    bool first_ = true;
};

// Holds the same keys as TextStyleSetting::toJson, in a fixed order. A size of 10 is written as
// 10.0 here.
void writeStyle(QByteArray& out, const TextStyleSetting& s)
{
    ObjectWriter w(out);
    w.text(QStringLiteral("fontFamily"), s.fontFamily);
    w.real(QStringLiteral("fontSize"), s.fontSize);
    w.text(QStringLiteral("fontWeight"), pdfFontWeightName(s.fontWeight));
    w.text(QStringLiteral("colorHex"), s.colorHex);
}

// flex is written as a whole number, height as a real: 1 and 20 come out as 1 and 20.0.
void writeBlock(QByteArray& out, const InvoiceBlock& b)
{
    ObjectWriter w(out);
    w.text(QStringLiteral("id"), b.id);
    w.text(QStringLiteral("type"), invoiceBlockTypeName(b.type));
    w.integer(QStringLiteral("flex"), b.flex);
    w.real(QStringLiteral("height"), b.height);
    w.text(QStringLiteral("alignment"), b.alignment);
    w.boolean(QStringLiteral("visible"), b.visible);
    w.optText(QStringLiteral("content"), b.content);
}

void writeSection(QByteArray& out, const InvoiceSection& s)
{
    ObjectWriter w(out);
    w.text(QStringLiteral("id"), s.id);
    w.text(QStringLiteral("name"), s.name);
    w.text(QStringLiteral("direction"), s.direction);
    // `blocks` is the same buffer as `out`, placed after the colon. The array has no writer of its
    // own, so its brackets and commas are written by hand.
    QByteArray& blocks = w.key(QStringLiteral("blocks"));
    blocks += '[';
    for (qsizetype i = 0; i < s.blocks.size(); ++i) {
        if (i)
            blocks += ',';
        writeBlock(blocks, s.blocks[i]);
    }
    blocks += ']';
}

void writeTemplate(QByteArray& out, const SingleInvoiceTemplate& t)
{
    ObjectWriter w(out);
    w.text(QStringLiteral("id"), t.id);
    w.text(QStringLiteral("name"), t.name);
    {
        // The inner scope ends `sw` and so writes its closing brace before the next key. Without
        // it, logoPath and the members after it would land inside textStyles.
        QByteArray& styles = w.key(QStringLiteral("textStyles"));
        ObjectWriter sw(styles);
        for (const auto& [k, s] : t.textStyles)
            writeStyle(sw.key(k), s);
    }
    w.optText(QStringLiteral("logoPath"), t.logoPath);
    w.optText(QStringLiteral("letterheadPath"), t.letterheadPath);
    w.real(QStringLiteral("baseFontSize"), t.baseFontSize);
    w.text(QStringLiteral("primaryColorHex"), t.primaryColorHex);
    w.text(QStringLiteral("tableHeaderColorHex"), t.tableHeaderColorHex);
    w.text(QStringLiteral("tableHeaderTextColorHex"), t.tableHeaderTextColorHex);
    {
        // The closing bracket is appended explicitly, so this scope only limits the name `layout`;
        // the order of the output does not depend on it.
        QByteArray& layout = w.key(QStringLiteral("layout"));
        layout += '[';
        for (qsizetype i = 0; i < t.layout.size(); ++i) {
            if (i)
                layout += ',';
            writeSection(layout, t.layout[i]);
        }
        layout += ']';
    }
    w.optText(QStringLiteral("invoiceHeading"), t.invoiceHeading);
    w.optText(QStringLiteral("productLabel"), t.productLabel);
    w.optText(QStringLiteral("quantityLabel"), t.quantityLabel);
    w.optText(QStringLiteral("unitPriceLabel"), t.unitPriceLabel);
    w.optText(QStringLiteral("discountLabel"), t.discountLabel);
    w.optText(QStringLiteral("subtotalLabel"), t.subtotalLabel);
    w.optText(QStringLiteral("footerText"), t.footerText);
    w.boolean(QStringLiteral("showSku"), t.showSku);
    w.boolean(QStringLiteral("showBrand"), t.showBrand);
}

// Rebuilds `map` in the order of the names in `order`, by a linear search for each name. Without
// an order the map stays as it was.
template <class V>
void reorder(OrderedMap<V>& map, const std::optional<JsonMembers>& order)
{
    if (!order)
        return;
    OrderedMap<V> sorted;
    for (const JsonMember& m : *order)
        for (const auto& entry : map)
            if (entry.first == m.first) {
                sorted.append(entry);
                break;
            }
    // The sorted copy is taken only when its count matches. With entries a, b and the order b, a
    // the result is b, a. With the order b, a, b the copy has three entries, so the map keeps its
    // order instead of gaining a duplicate; a name missing from the order leaves the copy short,
    // with the same result.
    if (sorted.size() == map.size())
        map = std::move(sorted);
}

} // namespace

// QStringList::value returns an empty string for an index out of range instead of failing. An enum
// value beyond the list would thus be written as "", which fromJson refuses.
QString pdfFontWeightName(PdfFontWeight weight) { return weightNames().value(int(weight)); }
QString invoiceBlockTypeName(InvoiceBlockType type) { return blockTypeNames().value(int(type)); }

// --- TextStyleSetting ---------------------------------------------------------

TextStyleSetting TextStyleSetting::fromJson(const QJsonObject& json)
{
    // Starts from the defaults of the struct and passes each one as its own fallback, so a style
    // of {} is valid and equals a default one.
    TextStyleSetting s;
    s.fontFamily = stringOr(json, QStringLiteral("fontFamily"), s.fontFamily);
    s.fontSize = numberOr(json, QStringLiteral("fontSize"), s.fontSize);
    if (const std::optional<QString> weight = optionalString(json, QStringLiteral("fontWeight"))) {
        const qsizetype index = weightNames().indexOf(*weight);
        // An unknown weight is an error that lists the supported names, not a silent default.
        // After this check the index is 0 to 5, so the cast below matches a name: "medium" gives
        // 2.
        if (index < 0)
            unknownName(QStringLiteral("font weight"), *weight, weightNames());
        s.fontWeight = PdfFontWeight(index);
    }
    s.colorHex = stringOr(json, QStringLiteral("colorHex"), s.colorHex);
    return s;
}

QJsonObject TextStyleSetting::toJson() const
{
    return {{QStringLiteral("fontFamily"), fontFamily},
            {QStringLiteral("fontSize"), fontSize},
            {QStringLiteral("fontWeight"), pdfFontWeightName(fontWeight)},
            {QStringLiteral("colorHex"), colorHex}};
}

// --- InvoiceBlock -------------------------------------------------------------

InvoiceBlock InvoiceBlock::fromJson(const QJsonObject& json)
{
    InvoiceBlock b;
    // Read before the type, so that the message about a missing type can name the block.
    b.id = requireString(json, QStringLiteral("id"));
    const QJsonValue type = json.value(QStringLiteral("type"));
    if (absent(type))
        fail(QStringLiteral("Key \"type\" of block \"%1\" is missing").arg(b.id));
    if (!type.isString())
        wrongType(QStringLiteral("type"), QStringLiteral("String"), type);
    // Exact match, with the index becoming the enumerator: "totals" is found at 15. An unknown
    // type rejects the whole document rather than dropping the one block.
    const qsizetype index = blockTypeNames().indexOf(type.toString());
    if (index < 0)
        unknownName(QStringLiteral("block type"), type.toString(), blockTypeNames());
    b.type = InvoiceBlockType(index);
    // The number is read as a double and cut toward zero, so 2.9 gives 2. A missing flex is 1,
    // given here and not taken from the struct's default as the other fields are.
    b.flex = int(std::trunc(numberOr(json, QStringLiteral("flex"), 1)));
    b.height = numberOr(json, QStringLiteral("height"), b.height);
    b.alignment = stringOr(json, QStringLiteral("alignment"), b.alignment);
    b.visible = boolOr(json, QStringLiteral("visible"), b.visible);
    // Stays unset when absent, so a block without content differs from one with an empty text.
    b.content = optionalString(json, QStringLiteral("content"));
    return b;
}

QJsonObject InvoiceBlock::toJson() const
{
    // Field for field what fromJson reads; type and content go through the helpers because an enum
    // and an optional have no JSON form of their own.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), invoiceBlockTypeName(type)},
            {QStringLiteral("flex"), flex},
            {QStringLiteral("height"), height},
            {QStringLiteral("alignment"), alignment},
            {QStringLiteral("visible"), visible},
            {QStringLiteral("content"), optText(content)}};
}

// --- InvoiceSection -----------------------------------------------------------

InvoiceSection InvoiceSection::fromJson(const QJsonObject& json)
{
    InvoiceSection s;
    s.id = requireString(json, QStringLiteral("id"));
    s.name = requireString(json, QStringLiteral("name"));
    s.direction = stringOr(json, QStringLiteral("direction"), s.direction);
    // The array has to be there but may be empty. Blocks keep the order of the array, and one that
    // is not an object is reported under "blocks[]".
    for (const QJsonValue& v : requireArray(json, QStringLiteral("blocks")))
        s.blocks.append(InvoiceBlock::fromJson(elementObject(v, QStringLiteral("blocks[]"))));
    return s;
}

QJsonObject InvoiceSection::toJson() const
{
    // A JSON array keeps its order, so unlike the maps the blocks need no sorting back after a
    // round trip.
    QJsonArray list;
    for (const InvoiceBlock& b : blocks)
        list.append(b.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("direction"), direction},
            {QStringLiteral("blocks"), list}};
}

// --- SingleInvoiceTemplate ----------------------------------------------------

const TextStyleSetting* SingleInvoiceTemplate::textStyle(const QString& key) const
{
    // The first entry with the key wins. The pointer leads into textStyles itself, so it has to be
    // dropped before that list changes.
    for (const auto& [k, s] : textStyles)
        if (k == key)
            return &s;
    return nullptr;
}

SingleInvoiceTemplate SingleInvoiceTemplate::fromJson(const QJsonObject& json)
{
    SingleInvoiceTemplate t;
    t.id = requireString(json, QStringLiteral("id"));
    t.name = requireString(json, QStringLiteral("name"));
    const QJsonObject styles = requireObject(json, QStringLiteral("textStyles"));
    // QJsonObject hands its members over sorted by key, so the styles are in key order here;
    // fromJsonText restores the stored order afterwards. The key of the style also serves as the
    // place named in an error.
    for (auto it = styles.begin(); it != styles.end(); ++it)
        t.textStyles.append({it.key(), TextStyleSetting::fromJson(elementObject(it.value(), it.key()))});
    t.logoPath = optionalString(json, QStringLiteral("logoPath"));
    t.letterheadPath = optionalString(json, QStringLiteral("letterheadPath"));
    t.baseFontSize = numberOr(json, QStringLiteral("baseFontSize"), t.baseFontSize);
    t.primaryColorHex = stringOr(json, QStringLiteral("primaryColorHex"), t.primaryColorHex);
    t.tableHeaderColorHex = stringOr(json, QStringLiteral("tableHeaderColorHex"), t.tableHeaderColorHex);
    t.tableHeaderTextColorHex = stringOr(json, QStringLiteral("tableHeaderTextColorHex"), t.tableHeaderTextColorHex);
    // Required like textStyles, but [] is accepted and gives a template with no sections.
    for (const QJsonValue& v : requireArray(json, QStringLiteral("layout")))
        t.layout.append(InvoiceSection::fromJson(elementObject(v, QStringLiteral("layout[]"))));
    t.invoiceHeading = optionalString(json, QStringLiteral("invoiceHeading"));
    t.productLabel = optionalString(json, QStringLiteral("productLabel"));
    t.quantityLabel = optionalString(json, QStringLiteral("quantityLabel"));
    t.unitPriceLabel = optionalString(json, QStringLiteral("unitPriceLabel"));
    t.discountLabel = optionalString(json, QStringLiteral("discountLabel"));
    t.subtotalLabel = optionalString(json, QStringLiteral("subtotalLabel"));
    t.footerText = optionalString(json, QStringLiteral("footerText"));
    t.showSku = boolOr(json, QStringLiteral("showSku"), t.showSku);
    t.showBrand = boolOr(json, QStringLiteral("showBrand"), t.showBrand);
    return t;
}

QJsonObject SingleInvoiceTemplate::toJson() const
{
    QJsonObject styles;
    // The order of textStyles is lost in this object; writeTemplate is the path that keeps it.
    for (const auto& [k, s] : textStyles)
        styles.insert(k, s.toJson());
    QJsonArray sections;
    for (const InvoiceSection& s : layout)
        sections.append(s.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("textStyles"), styles},
            {QStringLiteral("logoPath"), optText(logoPath)},
            {QStringLiteral("letterheadPath"), optText(letterheadPath)},
            {QStringLiteral("baseFontSize"), baseFontSize},
            {QStringLiteral("primaryColorHex"), primaryColorHex},
            {QStringLiteral("tableHeaderColorHex"), tableHeaderColorHex},
            {QStringLiteral("tableHeaderTextColorHex"), tableHeaderTextColorHex},
            {QStringLiteral("layout"), sections},
            {QStringLiteral("invoiceHeading"), optText(invoiceHeading)},
            {QStringLiteral("productLabel"), optText(productLabel)},
            {QStringLiteral("quantityLabel"), optText(quantityLabel)},
            {QStringLiteral("unitPriceLabel"), optText(unitPriceLabel)},
            {QStringLiteral("discountLabel"), optText(discountLabel)},
            {QStringLiteral("subtotalLabel"), optText(subtotalLabel)},
            {QStringLiteral("footerText"), optText(footerText)},
            {QStringLiteral("showSku"), showSku},
            {QStringLiteral("showBrand"), showBrand}};
}

// --- InvoiceTemplateSettings --------------------------------------------------

const SingleInvoiceTemplate* InvoiceTemplateSettings::templateById(const QString& id) const
{
    // Compares the key of the map entry, not the id field inside the template. Should the two
    // differ, the key decides.
    for (const auto& [k, t] : templates)
        if (k == id)
            return &t;
    return nullptr;
}

// Two lookups: page type to id, then id to template. The result is nullptr when the page type has
// no active id and also when its id matches no template, which fromJson does not check; callers
// have to handle both.
const SingleInvoiceTemplate* InvoiceTemplateSettings::templateFor(PdfPageType type) const
{
    for (const auto& [page, id] : activeTemplateIds)
        if (page == type)
            return templateById(id);
    return nullptr;
}

InvoiceTemplateSettings InvoiceTemplateSettings::fromJson(const QJsonObject& json)
{
    InvoiceTemplateSettings s;
    const QJsonObject templates = requireObject(json, QStringLiteral("templates"));
    for (auto it = templates.begin(); it != templates.end(); ++it)
        s.templates.append({it.key(), SingleInvoiceTemplate::fromJson(elementObject(it.value(), it.key()))});
    const QJsonObject active = requireObject(json, QStringLiteral("activeTemplateIds"));
    // The names serve only the error message for an unknown page type.
    QStringList pageNames;
    for (PdfPageType t : kAllPdfPageTypes)
        pageNames.append(pdfPageTypeName(t));
    for (auto it = active.begin(); it != active.end(); ++it) {
        // Keys are page names, so {"a4": "t1"} becomes the pair (a4, "t1"). An unknown name throws
        // instead of being skipped.
        const std::optional<PdfPageType> page = pdfPageTypeFromName(it.key());
        if (!page)
            unknownName(QStringLiteral("page type"), it.key(), pageNames);
        if (!it.value().isString())
            wrongType(it.key(), QStringLiteral("String"), it.value());
        s.activeTemplateIds.append({*page, it.value().toString()});
    }
    return s;
}

InvoiceTemplateSettings InvoiceTemplateSettings::fromJsonText(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("FormatException: ") + error.errorString());
    // Valid JSON can also be an array at the top, which doc.object() would turn into an empty
    // object; this check gives a clearer message than a missing "templates".
    if (!doc.isObject())
        fail(QStringLiteral("The stored template settings are not a JSON object"));
    // The content is checked in full first; the steps after it only change the order of entries,
    // never their values.
    InvoiceTemplateSettings s = fromJson(doc.object());
    // QJsonObject sorts its keys; the stored text holds the real order.
    reorder(s.templates, jsonMembersInOrder(text, {QStringLiteral("templates")}));
    // The styles are nested in each template, so the path to them includes its key: templates,
    // then "t1", then textStyles.
    for (auto& [id, t] : s.templates)
        reorder(t.textStyles, jsonMembersInOrder(text, {QStringLiteral("templates"), id, QStringLiteral("textStyles")}));
    // The same sorting as reorder, written out because these entries are keyed by PdfPageType and
    // have to be turned into names for the comparison.
    if (const auto order = jsonMembersInOrder(text, {QStringLiteral("activeTemplateIds")})) {
        QList<std::pair<PdfPageType, QString>> sorted;
        for (const JsonMember& m : *order)
            for (const auto& entry : s.activeTemplateIds)
                if (pdfPageTypeName(entry.first) == m.first) {
                    sorted.append(entry);
                    break;
                }
        // As in reorder, a count that differs leaves the parsed order in place.
        if (sorted.size() == s.activeTemplateIds.size())
            s.activeTemplateIds = sorted;
    }
    return s;
}

// Builds the nested objects from the inside out. Use toJsonText where the order of templates,
// styles or pages matters.
QJsonObject InvoiceTemplateSettings::toJson() const
{
    QJsonObject list;
    for (const auto& [k, t] : templates)
        list.insert(k, t.toJson());
    QJsonObject active;
    for (const auto& [page, id] : activeTemplateIds)
        active.insert(pdfPageTypeName(page), id);
    return {{QStringLiteral("templates"), list}, {QStringLiteral("activeTemplateIds"), active}};
}

QByteArray InvoiceTemplateSettings::toJsonText() const
{
    QByteArray out;
    {
        // This scope makes `w` write the last brace before `out` is returned; at function level
        // its destructor would run only after the return value was formed. Empty settings give
        // {"templates":{},"activeTemplateIds":{}}.
        ObjectWriter w(out);
        {
            // Closes the templates object before `w` writes the next key into the same buffer.
            QByteArray& list = w.key(QStringLiteral("templates"));
            ObjectWriter tw(list);
            for (const auto& [k, t] : templates)
                writeTemplate(tw.key(k), t);
        }
        {
            QByteArray& active = w.key(QStringLiteral("activeTemplateIds"));
            ObjectWriter aw(active);
            for (const auto& [page, id] : activeTemplateIds)
                aw.text(pdfPageTypeName(page), id);
        }
    }
    return out;
}

// Hashes the ordered text, so settings with the same entries in another order generally hash
// differently. Each call writes out the whole text again, so its cost grows with the settings.
size_t qHash(const InvoiceTemplateSettings& settings, size_t seed) { return qHash(settings.toJsonText(), seed); }
