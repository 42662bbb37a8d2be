/*
 * Stores variation templates, such as a colour or a size, together with their lists of values, and
 * fills in a default set. A value row points to its template by templateId, so a template is
 * inserted first to get its id, and on deletion its values go first. Reading joins both tables in
 * one query and folds the rows back into one entry per template. The methods work on the
 * Connection they are given, and seeding puts all its inserts into one transaction.
 */
#include "features/products/database/variation_template_dao.h"

#include "core/database/connection.h"
#include "core/database/statement.h"

#include <QHash>

#include <algorithm>

namespace {
// Short names for the shared table objects; these are references, so no table is copied. Note that
// list[*it].values further down is a member of TemplateWithValues and not the table.
const auto& templates = variationTemplatesTable;
const auto& values = variationTemplateValuesTable;
} // namespace

// Takes the label before the key. Both are QStrings, so swapped arguments would compile and store
// each in the other's column.
qint64 VariationTemplateDao::insertTemplateIn(Connection& c, const QString& displayName, const QString& name)
{
    VariationTemplatesCompanion row;
    row.displayName = displayName;
    row.name = name;
    // Returns the new row's id, which insertValueIn needs as its templateId.
    return templates.insert(c, row);
}

// Does not check that templateId exists or that the value is new to the template; the caller
// answers for both.
qint64 VariationTemplateDao::insertValueIn(Connection& c, qint64 templateId, const QString& value)
{
    VariationTemplateValuesCompanion row;
    row.templateId = templateId;
    row.value = value;
    return values.insert(c, row);
}

// Removes one value and leaves its template, even when that was the last value. Returns the number
// of deleted rows, 0 for an unknown id.
int VariationTemplateDao::deleteValueIn(Connection& c, qint64 valueId)
{
    return values.deleteWhere(c, values.col(&VariationTemplateValue::id) == valueId);
}

// The returned count covers the template row alone: deleting a template with five values gives 1,
// not 6. The two deletes open no transaction here, so a caller who needs both or neither must wrap
// the call in one.
int VariationTemplateDao::deleteTemplateIn(Connection& c, qint64 templateId)
{
    // Values go first, so at no point does a value row refer to a template that is already gone.
    values.deleteWhere(c, values.col(&VariationTemplateValue::templateId) == templateId);
    return templates.deleteWhere(c, templates.col(&VariationTemplate::id) == templateId);
}

// Rows for template 1 with values 10 and 11 and for template 2 without values arrive as (1, 10),
// (1, 11), (2, null) and become two entries, the second with an empty list.
QList<TemplateWithValues> VariationTemplateDao::allTemplatesWithValuesIn(Connection& c)
{
    QList<TemplateWithValues> list;
    // Maps a template id to its position in list. A position stays valid when append moves the
    // entries in memory; a pointer to an entry would not. It is used during the read only, since
    // the sort below changes the positions.
    QHash<qint64, qsizetype> indexOf;
    // The outer join keeps templates that have no values, and ordering by v.id fixes the order of
    // values within a template. The column numbers used in the callback depend on the order of
    // this SELECT.
    c.forEachRow(QStringLiteral("SELECT t.id, t.name, t.display_name, v.id, v.value FROM variation_templates t "
                                "LEFT OUTER JOIN variation_template_values v ON v.template_id = t.id "
                                "ORDER BY t.id, v.id"),
                 {}, [&](Statement& s) {
                     const qint64 id = s.int64(0);
                     auto it = indexOf.find(id);
                     // First row of this template: later rows repeat its name and label, which are
                     // then not read again.
                     if (it == indexOf.end()) {
                         TemplateWithValues entry;
                         entry.templateRow = VariationTemplate{id, s.text(1), s.text(2)};
                         list.append(entry);
                         // insert returns an iterator to the new entry, so the append below works
                         // the same for a first row and a later one.
                         it = indexOf.insert(id, list.size() - 1);
                     }
                     // Column 3 is v.id, null just when the join found no value; without this test
                     // such a template would get one bogus value.
                     if (!s.isNull(3))
                         list[*it].values.append(VariationTemplateValue{s.int64(3), s.text(4), id});
                 });
    // By character code: every capitalised name before any small-lettered one.
    std::stable_sort(list.begin(), list.end(), [](const TemplateWithValues& a, const TemplateWithValues& b) {
        // Stable, so templates with the same label keep the id order of the query. The comparison
        // goes by code unit and not by locale: "Zebra" comes before "apple".
        return QString::compare(a.templateRow.displayName, b.templateRow.displayName, Qt::CaseSensitive) < 0;
    });
    return list;
}

// Can be run on each start: templates already there are skipped by key and just the missing ones
// are added. A default template that was deleted therefore comes back on the next run.
void VariationTemplateDao::seedDefaultTemplatesIn(Connection& c)
{
    // One transaction for the whole set. If a failure left a template behind without its values,
    // the next run would find its key and never fill them in.
    c.transaction([&] {
        for (const DefaultTemplate& t : defaultTemplates()) {
            const auto existing =
                templates.selectOne(c, Query(templates.col(&VariationTemplate::name) == t.name));
            // The whole template is skipped, values included, so values the user removed or added
            // stay as they are, and a value newly added to the default list does not reach a
            // database that already has the key.
            if (existing)
                continue;
            // The arguments are label then key, the reverse of the order in the default list.
            const qint64 id = insertTemplateIn(c, t.displayName, t.name);
            // Inserted in list order, which reading by v.id then relies on to show sizes as XXS,
            // XS, S and not alphabetically.
            for (const QString& v : t.values)
                insertValueIn(c, id, v);
        }
    });
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The key is what seeding compares: changing "CountryOfOrigin" would add a second template where
// the old key is stored, while a new label for it would not reach those databases. Keys must be
// unique in the list, since a second entry with the same key would be skipped. Values may recur
// across templates, as "Rose Gold" does under Color and MetalType, because each is stored under
// its own template.
const QList<VariationTemplateDao::DefaultTemplate>& VariationTemplateDao::defaultTemplates()
{
    using namespace Qt::StringLiterals;
    // Key, label, values: stored in English whatever the user's language.
    static const QList<DefaultTemplate> list{
        {u"Color"_s, u"Color"_s, {u"Black"_s, u"White"_s, u"Red"_s, u"Blue"_s, u"Green"_s, u"Yellow"_s, u"Gray"_s, u"Silver"_s, u"Gold"_s, u"Rose Gold"_s, u"Space Gray"_s, u"Midnight Green"_s, u"Purple"_s, u"Orange"_s, u"Brown"_s, u"Beige"_s, u"Pink"_s, u"Turquoise"_s, u"Navy"_s, u"Matte Black"_s, u"Glossy White"_s}},
        {u"Condition"_s, u"Condition"_s, {u"New"_s, u"New (Open Box)"_s, u"Manufacturer Refurbished"_s, u"Seller Refurbished"_s, u"Used - Like New"_s, u"Used - Very Good"_s, u"Used - Good"_s, u"Used - Acceptable"_s, u"For Parts / Not Working"_s}},
        {u"Packaging"_s, u"Packaging"_s, {u"Retail Box"_s, u"OEM / Bulk"_s, u"Gift Box"_s, u"Eco-Friendly Packaging"_s, u"No Original Box"_s}},
        {u"Warranty"_s, u"Warranty"_s, {u"No Warranty"_s, u"30-Day Seller Warranty"_s, u"90-Day Seller Warranty"_s, u"1-Year Manufacturer Warranty"_s, u"2-Year Manufacturer Warranty"_s, u"Extended Warranty Available"_s}},
        {u"CountryOfOrigin"_s, u"Country of Origin"_s, {u"China"_s, u"USA"_s, u"Germany"_s, u"Japan"_s, u"South Korea"_s, u"Vietnam"_s, u"India"_s, u"Taiwan"_s, u"Mexico"_s, u"Italy"_s, u"France"_s, u"UK"_s, u"Egypt"_s, u"Turkey"_s}},
        {u"Bundle"_s, u"Bundle/Package Contents"_s, {u"Item Only"_s, u"With Charger & Cable"_s, u"Full Kit in Box"_s, u"With Bonus Item"_s}},
        {u"ApparelSize"_s, u"Apparel Size"_s, {u"XXS"_s, u"XS"_s, u"S"_s, u"M"_s, u"L"_s, u"XL"_s, u"XXL"_s, u"XXXL"_s, u"One Size Fits All"_s}},
        {u"NumericSize"_s, u"Numeric Size (e.g., Waist)"_s, {u"28"_s, u"30"_s, u"32"_s, u"34"_s, u"36"_s, u"38"_s, u"40"_s, u"42"_s}},
        {u"ShoeSize"_s, u"Shoe Size"_s, {u"EU 36 / US 6"_s, u"EU 37 / US 7"_s, u"EU 38 / US 8"_s, u"EU 39 / US 9"_s, u"EU 40 / US 10"_s, u"EU 41 / US 11"_s, u"EU 42 / US 12"_s, u"EU 43 / US 13"_s}},
        {u"HatSize"_s, u"Hat Size"_s, {u"S"_s, u"M"_s, u"L"_s, u"XL"_s, u"Adjustable"_s}},
        {u"Material"_s, u"Material"_s, {u"100% Cotton"_s, u"Polyester Blend"_s, u"Wool"_s, u"Silk"_s, u"Leather"_s, u"Faux Leather"_s, u"Denim"_s, u"Linen"_s, u"Spandex"_s, u"Rayon"_s, u"Gore-Tex"_s}},
        {u"Pattern"_s, u"Pattern"_s, {u"Solid"_s, u"Striped"_s, u"Checked"_s, u"Plaid"_s, u"Floral"_s, u"Polka Dot"_s, u"Geometric"_s, u"Camouflage"_s, u"Animal Print"_s}},
        {u"Fit"_s, u"Fit"_s, {u"Slim Fit"_s, u"Regular Fit"_s, u"Classic Fit"_s, u"Loose Fit"_s, u"Oversized"_s, u"Skinny"_s, u"Tapered"_s, u"Athletic Fit"_s}},
        {u"SleeveLength"_s, u"Sleeve Length"_s, {u"Sleeveless"_s, u"Short Sleeve"_s, u"3/4 Sleeve"_s, u"Long Sleeve"_s, u"Cap Sleeve"_s}},
        {u"Neckline"_s, u"Neckline"_s, {u"Crew Neck"_s, u"V-Neck"_s, u"Polo"_s, u"Turtleneck"_s, u"Scoop Neck"_s, u"Henley"_s}},
        {u"Gender"_s, u"Gender"_s, {u"Men"_s, u"Women"_s, u"Unisex"_s, u"Boys"_s, u"Girls"_s, u"Infant"_s}},
        {u"Storage"_s, u"Storage Capacity"_s, {u"16GB"_s, u"32GB"_s, u"64GB"_s, u"128GB"_s, u"256GB"_s, u"512GB"_s, u"1TB"_s, u"2TB"_s, u"4TB"_s, u"Expandable"_s}},
        {u"RAM"_s, u"RAM"_s, {u"2GB"_s, u"4GB"_s, u"6GB"_s, u"8GB"_s, u"12GB"_s, u"16GB"_s, u"24GB"_s, u"32GB"_s, u"64GB"_s}},
        {u"ScreenSize"_s, u"Screen Size"_s, {u"Under 5\""_s, u"5\"-5.9\""_s, u"6\"-6.9\""_s, u"11\""_s, u"13\""_s, u"14\""_s, u"15.6\""_s, u"17\""_s, u"24\""_s, u"27\""_s, u"32\""_s, u"43\""_s, u"55\""_s, u"65\""_s}},
        {u"ScreenResolution"_s, u"Screen Resolution"_s, {u"HD (720p)"_s, u"FHD (1080p)"_s, u"QHD (1440p)"_s, u"4K UHD (2160p)"_s, u"Retina"_s}},
        {u"Processor"_s, u"Processor"_s, {u"Intel i3"_s, u"Intel i5"_s, u"Intel i7"_s, u"Intel i9"_s, u"AMD Ryzen 3"_s, u"AMD Ryzen 5"_s, u"AMD Ryzen 7"_s, u"AMD Ryzen 9"_s, u"Apple M1"_s, u"Apple M2"_s, u"Snapdragon"_s, u"MediaTek"_s}},
        {u"GraphicsCard"_s, u"Graphics Card (GPU)"_s, {u"Integrated Graphics"_s, u"NVIDIA GeForce RTX 3050"_s, u"NVIDIA GeForce RTX 3060"_s, u"NVIDIA GeForce RTX 4070"_s, u"AMD Radeon RX 6600"_s}},
        {u"OperatingSystem"_s, u"Operating System"_s, {u"Windows"_s, u"macOS"_s, u"Android"_s, u"iOS"_s, u"Linux"_s, u"ChromeOS"_s, u"No OS"_s}},
        {u"Connectivity"_s, u"Connectivity"_s, {u"Wi-Fi Only"_s, u"Wi-Fi + 5G"_s, u"Wi-Fi + 4G LTE"_s, u"Bluetooth 5.0"_s, u"Bluetooth 5.3"_s, u"NFC"_s, u"GPS"_s}},
        {u"Voltage"_s, u"Voltage"_s, {u"110V"_s, u"220V"_s, u"100-240V (Universal)"_s}},
        {u"PlugType"_s, u"Plug Type"_s, {u"Type A (US/Japan)"_s, u"Type C (EU)"_s, u"Type G (UK/HK)"_s, u"Type I (AU/CN)"_s}},
        {u"Ports"_s, u"Ports"_s, {u"USB-C / Thunderbolt"_s, u"USB-A 3.0"_s, u"HDMI 2.1"_s, u"DisplayPort 1.4"_s, u"Ethernet"_s, u"3.5mm Headphone Jack"_s, u"SD Card Reader"_s}},
        {u"Weight"_s, u"Weight"_s, {u"100g"_s, u"250g"_s, u"400g"_s, u"500g"_s, u"750g"_s, u"1kg"_s, u"2kg"_s, u"5kg"_s}},
        {u"Volume"_s, u"Volume"_s, {u"100ml"_s, u"250ml"_s, u"330ml"_s, u"500ml"_s, u"750ml"_s, u"1L"_s, u"1.5L"_s, u"2L"_s}},
        {u"DietaryPreference"_s, u"Dietary Preference"_s, {u"Organic"_s, u"Gluten-Free"_s, u"Vegan"_s, u"Vegetarian"_s, u"Sugar-Free"_s, u"Keto-Friendly"_s, u"Lactose-Free"_s, u"Paleo"_s, u"Nut-Free"_s}},
        {u"Allergens"_s, u"Allergen Information"_s, {u"Contains Nuts"_s, u"Contains Dairy"_s, u"Contains Gluten"_s, u"Contains Soy"_s, u"Allergen-Free"_s}},
        {u"Certification"_s, u"Certification"_s, {u"USDA Organic"_s, u"Non-GMO Project Verified"_s, u"Fair Trade Certified"_s, u"Halal Certified"_s, u"Kosher Certified"_s}},
        {u"SpiceLevel"_s, u"Spice Level"_s, {u"None"_s, u"Mild"_s, u"Medium"_s, u"Spicy"_s, u"Extra Spicy"_s}},
        {u"Expiry"_s, u"Shelf Life / Expiry"_s, {u"3 Months"_s, u"6 Months"_s, u"1 Year"_s, u"2 Years"_s}},
        {u"Scent"_s, u"Scent / Fragrance"_s, {u"Unscented"_s, u"Floral"_s, u"Fruity"_s, u"Woody"_s, u"Citrus"_s, u"Fresh"_s, u"Spicy"_s, u"Musk"_s}},
        {u"SkinType"_s, u"Skin Type"_s, {u"Normal"_s, u"Dry"_s, u"Oily"_s, u"Combination"_s, u"Sensitive"_s, u"Acne-Prone"_s, u"Mature"_s}},
        {u"HairType"_s, u"Hair Type"_s, {u"Normal"_s, u"Dry"_s, u"Oily"_s, u"Fine"_s, u"Thick"_s, u"Curly"_s, u"Straight"_s, u"Color-Treated"_s}},
        {u"Finish"_s, u"Finish (Makeup)"_s, {u"Matte"_s, u"Dewy"_s, u"Satin"_s, u"Natural"_s, u"Shimmer"_s, u"Glitter"_s, u"Glossy"_s}},
        {u"Formulation"_s, u"Formulation"_s, {u"Cream"_s, u"Lotion"_s, u"Serum"_s, u"Oil"_s, u"Gel"_s, u"Powder"_s, u"Liquid"_s, u"Balm"_s, u"Mist"_s}},
        {u"Shade"_s, u"Shade"_s, {u"Fair"_s, u"Light"_s, u"Beige"_s, u"Medium"_s, u"Tan"_s, u"Honey"_s, u"Caramel"_s, u"Mocha"_s, u"Deep"_s}},
        {u"FurnitureMaterial"_s, u"Furniture Material"_s, {u"Solid Wood"_s, u"MDF"_s, u"Metal"_s, u"Glass"_s, u"Plastic"_s, u"Rattan"_s}},
        {u"PowerSource"_s, u"Power Source"_s, {u"Battery-Powered (Rechargeable)"_s, u"Battery-Powered (Disposable)"_s, u"Corded Electric"_s, u"Gasoline"_s, u"Solar"_s, u"Manual"_s}},
        {u"Capacity"_s, u"Capacity (e.g., Liters, KG)"_s, {u"1 Liter"_s, u"5 Liters"_s, u"10 Liters"_s, u"1 KG"_s, u"5 KG"_s, u"Small"_s, u"Medium"_s, u"Large"_s}},
        {u"Format"_s, u"Format"_s, {u"Hardcover"_s, u"Paperback"_s, u"eBook (Kindle)"_s, u"eBook (EPUB)"_s, u"Audiobook (CD)"_s, u"Audiobook (Digital)"_s, u"DVD"_s, u"Blu-ray"_s, u"4K UHD Blu-ray"_s, u"Vinyl Record"_s}},
        {u"Language"_s, u"Language"_s, {u"English"_s, u"Arabic"_s, u"French"_s, u"German"_s, u"Spanish"_s, u"Mandarin"_s}},
        {u"Edition"_s, u"Edition"_s, {u"Standard Edition"_s, u"Collector's Edition"_s, u"Limited Edition"_s, u"First Edition"_s, u"Anniversary Edition"_s}},
        {u"MetalType"_s, u"Metal Type"_s, {u"Sterling Silver"_s, u"14k Gold"_s, u"18k Gold"_s, u"White Gold"_s, u"Rose Gold"_s, u"Platinum"_s, u"Titanium"_s, u"Stainless Steel"_s}},
        {u"StoneType"_s, u"Stone Type"_s, {u"Diamond"_s, u"Ruby"_s, u"Sapphire"_s, u"Emerald"_s, u"Pearl"_s, u"Cubic Zirconia"_s, u"No Stone"_s}},
        {u"AgeRange"_s, u"Age Range"_s, {u"0-2 Years"_s, u"3-5 Years"_s, u"6-8 Years"_s, u"9-12 Years"_s, u"13+ Years"_s, u"Adult Collector"_s}},
    };
    return list;
}
