/*
 * Builds a receipt as one HTML page from two stored JSON objects: the snapshot of a sale and the
 * profile of its location. WebReceiptStore loads both from the settings, along with the page's
 * CSS, and gives no page when either object is absent. WebReceipt::render first works out lines,
 * sums and date, then writes the page from top to bottom. The helpers before it read loosely typed
 * JSON and format numbers, dates and truth values by PHP's rules. Data that is present but
 * unusable raises WebReceiptError instead of printing a wrong figure.
 */
#include "core/printing/web_receipt/web_receipt.h"

#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace {

// A missing key, null or a value of another type gives an empty object, so lookups in the result
// find nothing instead of failing.
QJsonObject objectOf(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isObject() ? v.toObject() : QJsonObject();
}

// Turns a value into text as PHP's string conversion does for scalars: 5.0 gives "5", true gives
// "1", false and null give nothing. Arrays and objects give an empty text as well.
QString textOf(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: return WebReceipt::phpFloatString(v.toDouble());
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("1") : QString();
    default: return {};
    }
}

// PHP's idea of a non-empty value: the number 0 and the text "0" count as empty, but "0.0" counts
// as filled. Arrays and objects count as not filled, because textOf has no text for them.
bool filled(const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull() || v == QJsonValue(false))
        return false;
    const QString t = textOf(v);
    return !t.isEmpty() && t != QLatin1String("0");
}

// On means the JSON value true or the number 1. The text "1" is off, and so is a missing key.
bool switchOn(const QJsonObject& layout, const char* key)
{
    const QJsonValue v = layout.value(QLatin1String(key));
    return v == QJsonValue(true) || (v.isDouble() && v.toDouble() == 1);
}

// Reads the number at the start of a text and ignores what follows: "1,234.50" gives 1234.5 once
// the commas are gone, and "12 kg" gives 12. A text that doesn't start with a number gives 0, so
// this never throws; requiredNumber is the strict counterpart.
double numberFromText(const QString& raw)
{
    static const QRegularExpression kNumber(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    QString t = raw;
    t.remove(QLatin1Char(','));
    const QRegularExpressionMatch m = kNumber.match(t);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// A number the data must hold (a JSON number, or a number as text).
double requiredNumber(const QJsonValue& v, const QString& what)
{
    if (v.isDouble())
        return v.toDouble();
    // The whole text has to be a number apart from spaces around it: " 12.5 " is accepted, while
    // "12 kg" goes on to the exception.
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    throw WebReceiptError(QStringLiteral("The stored receipt has no number for %1").arg(what));
}

// Only a missing key or null counts as 0. A value that is there but is no number still throws.
double optionalNumber(const QJsonValue& v, const QString& what)
{
    if (v.isUndefined() || v.isNull())
        return 0;
    return requiredNumber(v, what);
}

// Indexed by the number itself, 0 to 19.
const char* kEnglishSmall[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                               "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
                               "nineteen"};
// Indexed by the tens digit. The first two are blank because numbers under 20 come from the table
// above.
const char* kEnglishTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Takes 0 to 999; other values would index past the tables. 342 gives "three hundred", then the
// call for the remaining 42 gives "forty-two". With no remainder nothing is added, so 300 does not
// become "three hundred zero".
QString englishBelow1000(int n)
{
    if (n < 20)
        return QString::fromLatin1(kEnglishSmall[n]);
    if (n < 100)
        return QString::fromLatin1(kEnglishTens[n / 10]) + (n % 10 ? QStringLiteral("-") + kEnglishSmall[n % 10] : QString());
    return QString::fromLatin1(kEnglishSmall[n / 100]) + QStringLiteral(" hundred")
           + (n % 100 ? QStringLiteral(" ") + englishBelow1000(n % 100) : QString());
}

// Takes the number apart in groups of three digits from the right and puts each in front of those
// before it: 1002003 gives "one million two thousand three". Groups of zero are left out, so
// 1000005 gives "one million five". The five scales reach just below 1e15, the limit that spellOut
// enforces.
QString englishWords(qint64 n)
{
    if (n < 1000)
        return englishBelow1000(int(n));
    const char* scales[] = {"", " thousand", " million", " billion", " trillion"};
    QStringList parts;
    for (int i = 0; n > 0 && i < 5; ++i, n /= 1000)
        if (const int g = int(n % 1000))
            parts.prepend(englishBelow1000(g) + QString::fromLatin1(scales[i]));
    return parts.join(QLatin1Char(' '));
}

// These tables hold accented letters, which is why they are read as UTF-8 and not as Latin-1 like
// the English ones.
const char* kPtSmall[] = {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
                          "onze", "doze", "treze", "catorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* kPtTens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* kPtHundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                             "setecentos", "oitocentos", "novecentos"};

QString ptBelow1000(int n)
{
    // Exactly 100 has a word of its own and has to be caught before the table, which holds the
    // form used in 101 to 199: 121 gives "cento e vinte e um".
    if (n == 100)
        return QStringLiteral("cem");
    if (n < 20)
        return QString::fromUtf8(kPtSmall[n]);
    if (n < 100)
        return QString::fromUtf8(kPtTens[n / 10]) + (n % 10 ? QStringLiteral(" e ") + QString::fromUtf8(kPtSmall[n % 10]) : QString());
    return QString::fromUtf8(kPtHundreds[n / 100]) + (n % 100 ? QStringLiteral(" e ") + ptBelow1000(n % 100) : QString());
}

// Works like englishWords, but the words for a million and above have a singular and a plural, and
// a thousand stands without "um": 1000 gives "mil", 2000000 gives "dois milhões". The argument has
// to stay below 1e15, as singular and plural end at index 4.
QString ptWords(qint64 n)
{
    if (n < 1000)
        return ptBelow1000(int(n));
    QList<int> groups;
    // The lowest group comes first: 1234567 gives 567, 234, 1. The loop below therefore runs
    // backwards to start with the highest.
    for (qint64 m = n; m > 0; m /= 1000)
        groups.append(int(m % 1000));
    const char* singular[] = {"", "", "milhão", "bilhão", "trilhão"};
    const char* plural[] = {"", "", "milhões", "bilhões", "trilhões"};
    QStringList parts;
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        const int g = groups[i];
        if (!g)
            continue;
        if (i == 0)
            parts.append(ptBelow1000(g));
        else if (i == 1)
            parts.append(g == 1 ? QStringLiteral("mil") : ptBelow1000(g) + QStringLiteral(" mil"));
        else
            parts.append(ptBelow1000(g) + QLatin1Char(' ') + QString::fromUtf8(g == 1 ? singular[i] : plural[i]));
    }
    const int lowest = groups.first();
    // The last group is joined by "e" when it is below 100 or a full hundred: 1005 gives "mil e
    // cinco" and 1200 "mil e duzentos", but 1234 gives "mil duzentos e trinta e quatro". When the
    // lowest group is 0 the last part is a higher group, which is joined without "e".
    if (parts.size() > 1 && lowest != 0 && (lowest < 100 || lowest % 100 == 0)) {
        const QString last = parts.takeLast();
        return parts.join(QLatin1Char(' ')) + QStringLiteral(" e ") + last;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Makes text fit for HTML content and for quoted attributes. It goes through the input once, so
// the "&" of an entity just added is not escaped again. Markup such as <br> has to be added after
// this call, or it would show as text.
QString WebReceipt::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// Formats like PHP's number_format, rounding halves away from zero. A negative number of decimals
// counts as 0. The work is done on a whole number of the smallest unit, which has to fit into a
// qint64.
QString WebReceipt::phpNumberFormat(int decimals, const QString& dec, const QString& thou, double x)
{
    const int d = std::max(0, decimals);
    const double f = std::pow(10.0, d);
    // The small addition makes up for halves that binary fractions store slightly too low: 1.005 *
    // 100 is 100.49999999999999 and would round to 100; with it the result is 101, so "1.01".
    const double scaled = std::round(std::fabs(x) * f + 0.000000001);
    const qint64 n = qint64(scaled);
    const qint64 whole = n / qint64(f);
    const qint64 fraction = n % qint64(f);
    const QString digits = QString::number(whole);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits left are a multiple of three: in "1234567"
        // before the 2 and before the 5. The test for i > 0 keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += thou;
        grouped += digits[i];
    }
    // The sign depends on the rounded value as well, so -0.001 with two decimals gives "0.00" and
    // not "-0.00".
    QString out = (x < 0 && n != 0 ? QStringLiteral("-") : QString()) + grouped;
    // The fraction is a plain number by now and has lost its leading zeros; padding turns 5 into
    // "05" for two decimals.
    if (d > 0)
        out += dec + QString::number(fraction).rightJustified(d, QLatin1Char('0'));
    return out;
}

// Prints a number the way PHP echoes a float: whole values without a decimal point, others with at
// most 14 significant digits. So 14.0 gives "14", and 0.1 + 0.2 gives "0.3". Whole numbers from
// 1e15 on take the second path too.
QString WebReceipt::phpFloatString(double x)
{
    if (x == std::floor(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    QString t = QString::number(x, 'g', 14);
    // With an exponent the zeros at the end may belong to it, so such a text is left alone.
    if (t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

// Understands a subset of the letters of PHP's date(); any other character is copied. For 5 March
// 2024, 14:07, "d/m/Y H:i" gives "05/03/2024 14:07" and "j M y, g:i a" gives "5 Mar 24, 2:07 pm".
// The names are English whatever the locale. The date has to be valid, because day and month index
// the tables directly; render makes sure of that.
QString WebReceipt::phpDate(const QDateTime& at, const QString& format)
{
    static const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    const QDate d = at.date();
    const QTime t = at.time();
    // The 12-hour clock has no 0: hours 0 and 12 both give 12, and 13 gives 1.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        switch (c.unicode()) {
        case u'd': out += two(d.day()); break;
        case u'j': out += QString::number(d.day()); break;
        // dayOfWeek counts from 1 for Monday, hence the table's order and the minus 1.
        case u'D': out += QString::fromLatin1(days[d.dayOfWeek() - 1]).left(3); break;
        case u'l': out += QString::fromLatin1(days[d.dayOfWeek() - 1]); break;
        case u'm': out += two(d.month()); break;
        case u'n': out += QString::number(d.month()); break;
        case u'M': out += QString::fromLatin1(months[d.month() - 1]).left(3); break;
        case u'F': out += QString::fromLatin1(months[d.month() - 1]); break;
        case u'Y': out += QString::number(d.year()); break;
        case u'y': out += two(d.year() % 100); break;
        case u'H': out += two(t.hour()); break;
        case u'G': out += QString::number(t.hour()); break;
        case u'h': out += two(h12); break;
        case u'g': out += QString::number(h12); break;
        case u'i': out += two(t.minute()); break;
        case u's': out += two(t.second()); break;
        case u'A': out += t.hour() >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"); break;
        case u'a': out += t.hour() >= 12 ? QStringLiteral("pm") : QStringLiteral("am"); break;
        case u'\\':
            // A backslash prints the next character as it is, so "\d" gives the letter d. At the
            // very end of the format it prints nothing.
            if (i + 1 < format.size())
                out += format[++i];
            break;
        default: out += c;
        }
    }
    return out;
}

// Writes the amount in words, in Portuguese for a language code starting with "pt" and in English
// for any other. The sign is dropped and no currency is named: 12.50 gives "twelve and fifty" or
// "doze e cinquenta".
QString WebReceipt::spellOut(const QString& language, double amount)
{
    // Beyond this limit the number would need a sixth group of three digits, for which the word
    // tables have no entry.
    if (std::fabs(amount) >= 1e15)
        throw WebReceiptError(QStringLiteral("The amount is too large to write in words"));
    // Whole part and cents are cut from the rounded text, not computed: 0.29 * 100 is slightly
    // below 29 as a double and would be cut to 28. Rounding first also carries over correctly, so
    // 1.999 gives "2.00" and no 100 cents.
    const QString fixed = QString::number(std::fabs(amount), 'f', 2);
    const qint64 whole = fixed.section(QLatin1Char('.'), 0, 0).toLongLong();
    const int cents = fixed.section(QLatin1Char('.'), 1, 1).toInt();
    const bool pt = language.startsWith(QLatin1String("pt"));
    QString words = pt ? ptWords(whole) : englishWords(whole);
    if (cents != 0)
        words += (pt ? QStringLiteral(" e ") : QStringLiteral(" and ")) + (pt ? ptWords(cents) : englishWords(cents));
    return words;
}

// Computes everything before it writes, so that bad data throws before any HTML is put together,
// save for the amount in words, which is checked while the totals are written. `now` is used if
// the sale has no readable date. Profile sections that are missing act as empty ones.
QString WebReceipt::render(const QDateTime& now) const
{
    const QJsonObject fixed = objectOf(profile_, "fixed");
    const QJsonObject layout = objectOf(profile_, "layout");
    const QJsonObject labels = objectOf(profile_, "labels");
    const QJsonObject number = objectOf(profile_, "number");
    const QJsonObject taxes = objectOf(profile_, "taxes");
    const QJsonObject exemptions = objectOf(profile_, "exemptions");
    const QJsonObject settings = objectOf(profile_, "settings");
    const QJsonObject customer = objectOf(snapshot_, "customer");
    // A label without a translation prints its key. The result is already escaped and goes into
    // the page directly.
    auto label = [&](const char* key) {
        const QJsonValue v = labels.value(QLatin1String(key));
        return escaped(v.isUndefined() || v.isNull() ? QString::fromLatin1(key) : textOf(v));
    };
    // Two decimals when nothing is stored; a value that is not a number throws.
    auto precision = [&](const char* key) {
        const QJsonValue v = number.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? 2 : int(requiredNumber(v, QString::fromLatin1(key)));
    };
    const int currencyPrecision = precision("currency_precision");
    const int quantityPrecision = precision("quantity_precision");
    // The default stands in only for a missing key. A separator stored as null becomes an empty
    // text, so the groups run together.
    const QString dec = number.contains(QStringLiteral("decimal_separator")) ? textOf(number.value(QStringLiteral("decimal_separator"))) : QStringLiteral(".");
    const QString thou = number.contains(QStringLiteral("thousand_separator")) ? textOf(number.value(QStringLiteral("thousand_separator"))) : QStringLiteral(",");
    const QString symbol = textOf(number.value(QStringLiteral("symbol")));
    // The currency is shown unless the profile holds the value false; a missing key shows it.
    const bool showCurrency = number.value(QStringLiteral("show_currency")) != QJsonValue(false);
    const bool symbolAfter = textOf(number.value(QStringLiteral("symbol_placement"))) == QLatin1String("after");
    // Adds the symbol only when the caller asks and the profile shows currency: "$ 5.00", or "5.00
    // $" when it is placed after. The result is not escaped; callers do that.
    auto amount = [&](double x, bool withSymbol = false) {
        const QString a = phpNumberFormat(currencyPrecision, dec, thou, x);
        if (!withSymbol || !showCurrency)
            return a;
        return symbolAfter ? a + QLatin1Char(' ') + symbol : symbol + QLatin1Char(' ') + a;
    };
    auto quantity = [&](double x) { return phpNumberFormat(quantityPrecision, dec, thou, x); };
    // Takes the subtotal column, the money rows and the tax summary off the receipt, leaving the
    // quantities.
    const bool hidePrice = switchOn(layout, "hide_price");
    const bool isDraft = textOf(snapshot_.value(QStringLiteral("status"))) == QLatin1String("draft");

    // Lines.
    struct Line {
        QJsonObject raw;
        // These hold unescaped text that is escaped when the row is written. The exception is
        // note, which is ready HTML with its line breaks. qty and tax are formatted numbers, and
        // tax is the amount for one unit.
        QString name, productVariation, variation, subSku, brand, catCode, description, note, qty, units, tax;
        QJsonValue taxId;
        // Stays unset when the line's tax id leads to no stored percentage. The row then shows no
        // rate, and the tax summary leaves its group out.
        std::optional<double> taxPercent;
        // The unformatted numbers, kept beside the formatted ones so that sums don't start from
        // rounded values.
        double qtyUf = 0, totalUf = 0, totalExcTaxUf = 0;
        QString lineTotal;
    };
    QList<Line> lines;
    const QJsonValue linesValue = snapshot_.value(QStringLiteral("lines"));
    // A missing list, or a value that is no array, gives an empty one: the receipt is then written
    // without item rows.
    for (const QJsonValue& v : linesValue.toArray()) {
        if (!v.isObject())
            throw WebReceiptError(QStringLiteral("A stored receipt line is not an object"));
        const QJsonObject l = v.toObject();
        Line p;
        p.raw = l;
        // The text "DUMMY" stands for no variation and must not be printed.
        auto dummyless = [&](const char* key) {
            const QString t = textOf(l.value(QLatin1String(key)));
            return t == QLatin1String("DUMMY") ? QString() : t;
        };
        p.name = textOf(l.value(QStringLiteral("name")));
        p.productVariation = dummyless("product_variation");
        p.variation = dummyless("variation");
        // Fields whose switch is off stay empty here, and the item row skips empty ones, so the
        // switches are not needed again further down.
        if (switchOn(layout, "show_sku"))
            p.subSku = textOf(l.value(QStringLiteral("sub_sku")));
        if (switchOn(layout, "show_brand"))
            p.brand = textOf(l.value(QStringLiteral("brand")));
        if (switchOn(layout, "show_cat_code"))
            p.catCode = textOf(l.value(QStringLiteral("cat_code")));
        if (switchOn(layout, "show_product_description"))
            p.description = textOf(l.value(QStringLiteral("product_description")));
        // Escaping comes first and the breaks second; the other way round the breaks would be
        // printed as text.
        if (switchOn(layout, "show_sale_description") && filled(l.value(QStringLiteral("sell_line_note"))))
            p.note = escaped(textOf(l.value(QStringLiteral("sell_line_note")))).replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
        // These three have no default: a line lacking one of them stops the whole receipt, since
        // its total would be wrong.
        const double qty = requiredNumber(l.value(QStringLiteral("quantity")), QStringLiteral("quantity"));
        const double price = requiredNumber(l.value(QStringLiteral("unit_price")), QStringLiteral("unit_price"));
        const double itemTax = requiredNumber(l.value(QStringLiteral("item_tax")), QStringLiteral("item_tax"));
        p.qty = quantity(qty);
        p.qtyUf = qty;
        p.units = textOf(l.value(QStringLiteral("units")));
        p.tax = amount(itemTax);
        p.taxId = l.value(QStringLiteral("tax_id"));
        // The id may be stored as the number 3 or the text "3"; both lead to the key "3". The
        // temporary byte array lives until the call has returned, which is long enough for the
        // pointer.
        const QJsonObject tax = objectOf(taxes, textOf(p.taxId).toUtf8().constData());
        if (tax.contains(QStringLiteral("amount")) && !tax.value(QStringLiteral("amount")).isNull())
            p.taxPercent = requiredNumber(tax.value(QStringLiteral("amount")), QStringLiteral("tax_percent"));
        // The tax is per unit. With price 10, tax 1.4 and quantity 2 the line comes to 22.80, and
        // to 20 without tax.
        p.totalUf = (price + itemTax) * qty;
        p.lineTotal = amount(p.totalUf);
        p.totalExcTaxUf = price * qty;
        lines.append(p);
    }

    double lineSum = 0, totalTax = 0, quantitySum = 0;
    for (const Line& l : lines) {
        lineSum += l.totalUf;
        // Uses the tax as printed, already rounded: with two decimals and the default separators a
        // unit tax of 0.333 and a quantity of 3 add 0.99, not 0.999. The tax summary uses the same
        // product.
        totalTax += numberFromText(l.tax) * numberFromText(l.qty);
        quantitySum += l.qtyUf;
    }
    double discount = optionalNumber(snapshot_.value(QStringLiteral("discount_amount")), QStringLiteral("discount_amount"));
    // A percentage is turned into an amount here: 10 on lines worth 200 gives 20. Other discount
    // types are taken as an amount already.
    if (textOf(snapshot_.value(QStringLiteral("discount_type"))) == QLatin1String("percentage"))
        discount = lineSum * discount / 100;
    double orderTax = 0;
    const QJsonObject orderTaxRow = objectOf(taxes, textOf(snapshot_.value(QStringLiteral("tax_id"))).toUtf8().constData());
    // The order tax is a percentage of what is left after the discount, so the discount has to be
    // final by now: 14 percent on 200 less 20 gives 25.2. An unknown tax id means no order tax,
    // but a tax row that is found must hold a number.
    if (!orderTaxRow.isEmpty())
        orderTax = requiredNumber(orderTaxRow.value(QStringLiteral("amount")), QStringLiteral("order tax")) / 100 * (lineSum - discount);
    const double shipping = optionalNumber(snapshot_.value(QStringLiteral("shipping_charges")), QStringLiteral("shipping_charges"));
    const double packing = optionalNumber(snapshot_.value(QStringLiteral("packing_charge")), QStringLiteral("packing_charge"));
    // The total is taken from the snapshot and not added up from the parts above.
    const double finalTotal = optionalNumber(snapshot_.value(QStringLiteral("final_total")), QStringLiteral("final_total"));
    QString totalQuantity;
    // With a label set in the layout, the raw quantities are summed and formatted like those of
    // the lines. Without one, the formatted quantities are added up and printed without padding:
    // "2.00" and "1.50" give "3.5".
    if (filled(layout.value(QStringLiteral("total_quantity_label")))) {
        totalQuantity = quantity(quantitySum);
    } else {
        static const QRegularExpression kPlain(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
        double sum = 0;
        for (const Line& l : lines)
            if (kPlain.match(l.qty).hasMatch())
                sum += l.qty.trimmed().toDouble();
        totalQuantity = phpFloatString(sum);
    }

    // Date.
    QDateTime at;
    // The ISO parser is given a "T" between date and time, where the stored text may have a space.
    const QString dateText = textOf(snapshot_.value(QStringLiteral("transaction_date"))).replace(QLatin1Char(' '), QLatin1Char('T'));
    if (!dateText.isEmpty()) {
        at = QDateTime::fromString(dateText, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime::fromString(dateText, Qt::ISODate);
        // A time with a zone or offset is printed in UTC. One without is local time to Qt, and its
        // digits are printed unchanged.
        if (at.isValid() && at.timeSpec() != Qt::LocalTime)
            at = at.toUTC();
    }
    // Covers a missing and an unreadable date alike; phpDate below relies on a valid one.
    if (!at.isValid())
        at = now;
    QString dateFormat = textOf(layout.value(QStringLiteral("date_time_format"))).trimmed();
    // The layout's own format wins. Otherwise the location's date format is joined with a time
    // part: the number 12 or the text "12" gives "h:i A", anything else numeric, or nothing, the
    // 24-hour form.
    if (dateFormat.isEmpty()) {
        const QString base = number.contains(QStringLiteral("date_format")) ? textOf(number.value(QStringLiteral("date_format"))) : QStringLiteral("d-m-Y");
        const QJsonValue tf = number.value(QStringLiteral("time_format"));
        if (!tf.isUndefined() && !tf.isNull() && !tf.isDouble() && !tf.isString())
            throw WebReceiptError(QStringLiteral("The stored time format is not a number"));
        dateFormat = base + (optionalNumber(tf, QStringLiteral("time_format")) == 12 ? QStringLiteral(" h:i A") : QStringLiteral(" H:i"));
    }
    const QString invoiceNo = textOf(snapshot_.value(QStringLiteral("invoice_no")));

    QString h;
    // css_ goes in unescaped, because entities are not decoded inside a style element. The invoice
    // number is escaped like other data.
    h += QStringLiteral("<!-- business information here -->\n<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n<title>Receipt-")
         + escaped(invoiceNo) + QStringLiteral("</title>\n<style>") + css_ + QStringLiteral("</style>\n</head>\n<body>\n<div class=\"ticket\">\n");

    // Header.
    const bool letterHead = filled(fixed.value(QStringLiteral("letter_head")));
    if (!letterHead && filled(fixed.value(QStringLiteral("logo"))))
        h += QStringLiteral("<div class=\"text-box centered\"><img src=\"") + escaped(textOf(fixed.value(QStringLiteral("logo"))))
             + QStringLiteral("\" alt=\"Logo\" style=\"max-height: 100px; width: auto;\"></div>\n");
    h += QStringLiteral("<div class=\"text-box\"><p class=\"centered\">");
    if (!letterHead) {
        if (filled(fixed.value(QStringLiteral("display_name"))))
            h += QStringLiteral("<span class=\"headings\">") + escaped(textOf(fixed.value(QStringLiteral("display_name")))) + QStringLiteral("</span><br>");
        if (filled(fixed.value(QStringLiteral("address"))))
            h += escaped(textOf(fixed.value(QStringLiteral("address")))) + QStringLiteral("<br>");
        const bool contact = filled(fixed.value(QStringLiteral("contact")));
        const bool website = filled(fixed.value(QStringLiteral("website")));
        if (contact)
            h += escaped(textOf(fixed.value(QStringLiteral("contact"))));
        if (contact && website)
            h += QStringLiteral(", ");
        if (website)
            h += escaped(textOf(fixed.value(QStringLiteral("website"))));
        if (filled(fixed.value(QStringLiteral("location_custom_fields"))))
            h += QStringLiteral("<br>") + escaped(textOf(fixed.value(QStringLiteral("location_custom_fields"))));
    }
    // A draft is headed as a quotation even when it has payments. has_payments counts only as the
    // JSON value true, not as 1.
    const char* headingKey = isDraft ? "lang_v1.quotation_heading"
                             : snapshot_.value(QStringLiteral("has_payments")) == QJsonValue(true)
                                 ? "business.invoice_json_invoice_receipt_option"
                                 : "business.invoice_json_invoice_option";
    h += QStringLiteral("<br><span class=\"sub-headings\">") + label(headingKey) + QStringLiteral("</span></p></div>\n");

    // Info rows.
    QString customerCell;
    // When this is skipped the cell stays empty, but its row is still printed below.
    if (switchOn(layout, "show_customer") && textOf(profile_.value(QStringLiteral("receipt_printer_type"))) != QLatin1String("printer")) {
        QStringList parts;
        const bool business = filled(customer.value(QStringLiteral("supplier_business_name")));
        // The parts are joined by ", " at the end, so a part that begins a new line brings its own
        // <br>. Name "Ana", city "Luanda" and country "Angola" give "Ana, <br>Luanda, Angola".
        if (business)
            parts.append(escaped(textOf(customer.value(QStringLiteral("supplier_business_name")))));
        if (filled(customer.value(QStringLiteral("name"))))
            parts.append((business ? QStringLiteral("<br>") : QString()) + escaped(textOf(customer.value(QStringLiteral("name")))));
        for (const char* key : {"address_line_1", "address_line_2", "city"})
            if (filled(customer.value(QLatin1String(key))))
                parts.append(QStringLiteral("<br>") + escaped(textOf(customer.value(QLatin1String(key)))));
        for (const char* key : {"state", "country"})
            if (filled(customer.value(QLatin1String(key))))
                parts.append(escaped(textOf(customer.value(QLatin1String(key)))));
        customerCell = parts.join(QStringLiteral(", "));
        if (filled(customer.value(QStringLiteral("zip_code"))))
            customerCell += QStringLiteral(",<br>") + escaped(textOf(customer.value(QStringLiteral("zip_code"))));
        if (!customerCell.isEmpty())
            customerCell += QStringLiteral("<br>");
        // The label for the mobile number is printed even when there is no number.
        customerCell += QStringLiteral("<b>") + label("contact.mobile") + QStringLiteral("</b>: ")
                        + escaped(textOf(customer.value(QStringLiteral("mobile"))));
        if (filled(customer.value(QStringLiteral("landline"))))
            customerCell += QStringLiteral(", ") + escaped(textOf(customer.value(QStringLiteral("landline"))));
        // Has to come last, because it looks through the finished cell and replaces all of it, the
        // mobile line included.
        if (customerCell.contains(QLatin1String("Walk-In Customer")))
            customerCell = QStringLiteral("Consumidor Final");
    }
    // The values are finished HTML, with data escaped and the customer's breaks as markup, so the
    // loop writes them as they are. A switched-off value leaves its row in place with an empty
    // right side.
    const std::pair<const char*, QString> rows[] = {
        {"lang_v1.invoice_no_prefix", escaped(invoiceNo)},
        {"lang_v1.date_label", escaped(phpDate(at, dateFormat))},
        {"lang_v1.sales_person_label", switchOn(layout, "show_sales_person") ? escaped(textOf(snapshot_.value(QStringLiteral("sales_person")))) : QString()},
        {"lang_v1.commission_agent_label", switchOn(layout, "show_commission_agent") ? escaped(textOf(snapshot_.value(QStringLiteral("commission_agent")))) : QString()},
        {"lang_v1.customer_label", customerCell},
        {"lang_v1.client_id_label", switchOn(layout, "show_client_id") ? escaped(textOf(customer.value(QStringLiteral("contact_id")))) : QString()},
        {"lang_v1.customer_tax_label", switchOn(layout, "show_customer") ? escaped(textOf(customer.value(QStringLiteral("tax_number")))) : QString()},
    };
    bool first = true;
    for (const auto& [key, value] : rows) {
        // arg() works on this first piece alone, before the data is joined on, so a "%1" inside a
        // label or value is not replaced.
        h += QStringLiteral("<div class=\"textbox-info%1\"><p class=\"f-left\"><strong>").arg(first ? QStringLiteral(" border-top") : QString())
             + label(key) + QStringLiteral("</strong></p><p class=\"f-right\">") + value + QStringLiteral("</p></div>\n");
        first = false;
    }

    // Items.
    h += QStringLiteral("<table class=\"border-bottom width-100 table-f-12 mb-10\" style=\"margin-top: 25px !important\">"
                        "<thead class=\"border-bottom-dotted\"><tr><th class=\"serial_number\">#</th><th class=\"description\" width=\"30%\">")
         + label("lang_v1.table_product_label") + QStringLiteral("</th><th class=\"quantity text-right\">") + label("lang_v1.table_qty_label")
         + QStringLiteral("</th><th class=\"text-right\">") + label("lang_v1.tax_per") + QStringLiteral("</th>");
    // The heading and the cell in each row depend on the same flag; changing one without the other
    // would shift the columns.
    if (!hidePrice)
        h += QStringLiteral("<th class=\"price text-right\">") + label("lang_v1.table_subtotal_label") + QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead><tbody>\n");
    int n = 0;
    for (const Line& l : lines) {
        h += QStringLiteral("<tr><td class=\"serial_number\" style=\"vertical-align: top;\">%1</td><td class=\"description\">").arg(++n);
        h += escaped(l.name) + QLatin1Char(' ') + escaped(l.productVariation) + QLatin1Char(' ') + escaped(l.variation) + QLatin1Char(' ');
        // Each optional part brings its own comma, so none is left over when a part is missing.
        if (filled(l.subSku))
            h += QStringLiteral(", ") + escaped(l.subSku) + QLatin1Char(' ');
        if (filled(l.brand))
            h += QStringLiteral(", ") + escaped(l.brand) + QLatin1Char(' ');
        if (filled(l.catCode))
            h += QStringLiteral(", ") + escaped(l.catCode);
        if (filled(l.description))
            h += QStringLiteral("<div class=\"f-8\">") + escaped(l.description) + QStringLiteral("</div>");
        // Already escaped when the line was read; escaping it again would print its <br> as text.
        if (!l.note.isEmpty())
            h += QStringLiteral("<br><span class=\"f-8\">") + l.note + QStringLiteral("</span>");
        h += QStringLiteral("</td><td class=\"quantity text-right\">") + escaped(l.qty) + QLatin1Char(' ') + escaped(l.units)
             + QStringLiteral(" </td><th class=\"text-right\">");
        // A rate of 0 is printed as "0 %", while an unset rate leaves the cell empty.
        if (l.taxPercent && *l.taxPercent > -1)
            h += phpFloatString(*l.taxPercent) + QStringLiteral(" %");
        h += QStringLiteral(" </th>");
        if (!hidePrice)
            h += QStringLiteral("<td class=\"price text-right\">") + escaped(l.lineTotal) + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("<tr><td colspan=\"5\">&nbsp;</td></tr></tbody></table>\n");

    // Totals.
    auto totalRow = [&](const QString& labelText, const QString& value, const char* labelClass, bool bold) {
        // Label and value have to be finished HTML, since they are not escaped here. Only the
        // class name passes through arg().
        const QString open = bold ? QStringLiteral("<strong>") : QString();
        const QString close = bold ? QStringLiteral("</strong>") : QString();
        return QStringLiteral("<div class=\"flex-box\"><p class=\"%1\">").arg(QString::fromLatin1(labelClass)) + open + labelText + close
               + QStringLiteral("</p><p class=\"width-50 text-right\">") + open + value + close + QStringLiteral("</p></div>\n");
    };
    h += QStringLiteral("<div class=\"flex-box\"><div class=\"width-50\"></div><div class=\"width-50\">\n");
    h += totalRow(label("lang_v1.total_quantity_label"), escaped(totalQuantity), "left text-right", false);
    if (!hidePrice) {
        // Has two decimals and the symbol behind the number, whatever precision and placement the
        // profile sets. The symbol is already escaped, so the rows using it do not escape again.
        auto two = [&](double x) { return phpNumberFormat(2, dec, thou, x) + QLatin1Char(' ') + escaped(symbol); };
        // The lines include tax, so the subtotal is what remains without it: 22.80 less 2.80 gives
        // 20.00.
        h += totalRow(label("lang_v1.subtotal_label"), two(lineSum - totalTax), "left text-right", true);
        h += totalRow(label("lang_v1.total_tax"), two(totalTax), "left text-right", true);
        // Charges, discount and order tax get a row only when they are not 0; the final total is
        // printed even when it is.
        if (shipping != 0)
            h += totalRow(label("lang_v1.shipping_charges_label"), escaped(amount(shipping, true)), "left text-right", true);
        if (packing != 0)
            h += totalRow(label("lang_v1.packing_charge_label"), escaped(amount(packing, true)), "left text-right", true);
        if (discount != 0)
            h += totalRow(label("lang_v1.discount_label"), QStringLiteral("(-) ") + escaped(amount(discount, true)), "width-50 text-right", true);
        if (orderTax != 0)
            h += totalRow(label("lang_v1.tax_label"), QStringLiteral("(+) ") + escaped(amount(orderTax, true)), "width-50 text-right", true);
        h += totalRow(label("lang_v1.total_label"), escaped(amount(finalTotal, true)), "width-50 text-right", true);
        if (switchOn(layout, "show_total_in_words")) {
            // English is the default only when the profile has no language key at all.
            const QString language = profile_.contains(QStringLiteral("language")) ? textOf(profile_.value(QStringLiteral("language"))) : QStringLiteral("en");
            h += QStringLiteral("<p class=\"text-right mb-0\"><small>(") + escaped(spellOut(language, finalTotal)) + QStringLiteral(")</small></p>\n");
        }
    }
    h += QStringLiteral("</div></div>\n<div class=\"border-bottom width-100\">&nbsp;</div>\n");

    // Tax summary.
    QString exemption;
    bool exemptionTaken = false;
    bool anyTax = false;
    // The summary needs at least one line with a tax id; a receipt without any gets no table.
    for (const Line& l : lines)
        anyTax = anyTax || !(l.taxId.isUndefined() || l.taxId.isNull());
    if (!hidePrice && filled(layout.value(QStringLiteral("tax_summary_label"))) && anyTax) {
        // Collects the lines that share a tax id. The groups are kept in a list, so the table
        // shows them in the order in which they first appear on the receipt.
        struct Group {
            QString key{}, name{}, exemption{};
            std::optional<double> percent{};
            double base = 0, tax = 0;
        };
        QList<Group> groups;
        for (const Line& l : lines) {
            const QString key = textOf(l.taxId);
            const double lineTax = numberFromText(l.tax) * numberFromText(l.qty);
            // Exemption reasons are looked up by the product name of the line, not by the tax id.
            const QString lineExemption = textOf(exemptions.value(l.name));
            Group* g = nullptr;
            for (Group& candidate : groups)
                if (candidate.key == key)
                    g = &candidate;
            // A group whose tax has a name just adds the line up. A group without one takes the
            // other branch for each of its lines and looks the tax up again; its sums still grow,
            // as both branches add to them.
            if (g && filled(g->name)) {
                g->base += l.totalExcTaxUf;
                g->tax += lineTax;
                if (!filled(g->exemption))
                    g->exemption = lineExemption;
            } else {
                if (!g) {
                    groups.append(Group{key});
                    // Taken after the append, which may move the elements. The pointer is not kept
                    // beyond this line, so a later append cannot leave it dangling.
                    g = &groups.last();
                }
                g->name = textOf(objectOf(taxes, key.toUtf8().constData()).value(QStringLiteral("name")));
                g->percent = l.taxPercent;
                g->base += l.totalExcTaxUf;
                g->tax += lineTax;
                g->exemption = lineExemption;
                // The page prints one reason, the first filled one found in this branch. An empty
                // one leaves exemptionTaken false, so the next group gets its turn.
                if (!exemptionTaken) {
                    exemption = lineExemption;
                    exemptionTaken = filled(lineExemption);
                }
            }
        }
        h += QStringLiteral("<table class=\"border-bottom width-100 table-f-12\"><tr><th colspan=\"5\" class=\"text-center\">")
             + escaped(textOf(layout.value(QStringLiteral("tax_summary_label")))) + QStringLiteral("</th></tr><tr><th>") + label("lang_v1.description")
             + QStringLiteral("</th><th>") + label("lang_v1.tax_per") + QStringLiteral("</th><th>") + label("lang_v1.incidence")
             + QStringLiteral("</th><th>") + label("lang_v1.tax_value") + QStringLiteral("</th></tr>\n");
        // A group without a rate gets no row, for instance the one made of lines that have no tax
        // id.
        for (const Group& g : groups)
            if (g.percent)
                h += QStringLiteral("<tr><td>") + escaped(g.name) + QStringLiteral("</td><td>") + phpFloatString(*g.percent)
                     + QStringLiteral(" %</td><td>") + phpNumberFormat(2, dec, thou, g.base) + QStringLiteral("</td><td>")
                     + phpNumberFormat(2, dec, thou, g.tax) + QStringLiteral("</td></tr>\n");
        h += QStringLiteral("</table>\n");
        if (filled(exemption))
            h += QStringLiteral("<p class=\"centered\">") + label("lang_v1.reason_for_exemption") + QStringLiteral("<br>") + escaped(exemption)
                 + QStringLiteral("</p><hr>\n");
    }
    h += QStringLiteral("<p class=\"centered  text-danger\">") + label(isDraft ? "lang_v1.factura_label" : "lang_v1.factura_service_label")
         + QStringLiteral("</p><hr>\n");
    // Printed on each receipt, with blanks where the settings hold no number or name.
    h += QStringLiteral("<p class=\"centered\">Processado por programa validado Nº ")
         + escaped(textOf(settings.value(QStringLiteral("saft_software_validation_number")))) + QLatin1Char(' ')
         + escaped(textOf(settings.value(QStringLiteral("invoice_business_name")))) + QStringLiteral("</p><hr>\n");
    // Sale note and footer keep their line breaks: escaped first, then each newline gets a <br>.
    if (filled(snapshot_.value(QStringLiteral("sale_note"))))
        h += QStringLiteral("<p class=\"centered\">")
             + escaped(textOf(snapshot_.value(QStringLiteral("sale_note")))).replace(QLatin1Char('\n'), QStringLiteral("<br>\n"))
             + QStringLiteral("</p><hr>\n");
    if (filled(fixed.value(QStringLiteral("footer_text"))))
        h += QStringLiteral("<p class=\"centered\">") + escaped(textOf(fixed.value(QStringLiteral("footer_text"))))
                 .replace(QLatin1Char('\n'), QStringLiteral("<br>\n")) + QStringLiteral("</p>\n");
    h += QStringLiteral("</div>\n</body>\n</html>\n");
    // This block stands after css_ in the page, so where two rules weigh the same, the one here
    // wins.
    h += QStringLiteral(
        "<style type=\"text/css\">.f-8{font-size: 8px !important;}body{color: #000000;}@media print{*{font-size: 12px; "
        "font-family: 'Arial'; word-break: break-all;}.f-8{font-size: 8px !important;}.headings{font-size: 16px; font-weight: "
        "700; white-space: nowrap;}.sub-headings{font-size: 15px !important; font-weight: 700 !important;}.border-top{border-top: "
        "1px solid #242424;}.border-bottom{border-bottom: 1px solid #242424;}.border-bottom-dotted{border-bottom: 1px dotted "
        "darkgray;}td.serial_number, th.serial_number{width: 5%; max-width: 5%;}td.description, th.description{width: 35%; "
        "max-width: 35%;}td.quantity, th.quantity{width: 15%; max-width: 15%; word-break: break-all;}td.unit_price, "
        "th.unit_price{width: 25%; max-width: 25%; word-break: break-all;}td.price, th.price{width: 20%; max-width: 20%; "
        "word-break: break-all;}.centered{text-align: center; align-content: center;}.text-danger{color:red;}.ticket{width: "
        "100%; max-width: 100%;}img{max-width: inherit; width: auto;}.hidden-print, .hidden-print *{display: none "
        "!important;}}.table-info{width: 100%;}.table-info tr:first-child td, .table-info tr:first-child th{padding-top: "
        "8px;}.table-info th{text-align: left;}.table-info td{text-align: right;}.logo{float: left; width:35%; padding: "
        "10px;}.text-with-image{float: left; width:65%;}.text-box{width: 100%; height: auto;}.textbox-info{clear: "
        "both;}.textbox-info p{margin-bottom: 0px}.flex-box{display: flex; width: 100%;}.flex-box p{width: 50%; "
        "margin-bottom: 0px; white-space: nowrap;}.table-f-12 th, .table-f-12 td{font-size: 12px; word-break: "
        "break-word;}.bw{word-break: break-word;}</style>\n");
    return h;
}

namespace {

// Keeps absent and damaged apart: no text gives nullopt, while text that is not a JSON object
// throws. An empty text counts as absent only if the caller says so; otherwise it fails as bad
// JSON.
std::optional<QJsonObject> parsedObject(const std::optional<QString>& text, bool emptyIsAbsent)
{
    if (!text)
        return std::nullopt;
    if (text->isEmpty() && emptyIsAbsent)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw WebReceiptError(QStringLiteral("A stored receipt copy is not readable"));
    return doc.object();
}

} // namespace

// The number is taken by value, so the coroutine holds its own copy while it waits. An empty entry
// counts as no snapshot.
QCoro::Task<std::optional<QJsonObject>> WebReceiptStore::snapshot(QString invoiceNo)
{
    const std::optional<QString> text = co_await settings_.getValue(QStringLiteral("receipt_snapshot_") + invoiceNo);
    co_return parsedObject(text, true);
}

// Unlike a snapshot, a profile entry that exists but is empty is an error.
QCoro::Task<std::optional<QJsonObject>> WebReceiptStore::profile(qint64 locationId)
{
    const std::optional<QString> text = co_await settings_.getValue(QStringLiteral("receipt_profile_") + QString::number(locationId));
    co_return parsedObject(text, false);
}

// Gives nullopt when the sale or the location's profile is not stored, so the caller can tell this
// from a failure: unreadable copies and missing numbers come out as WebReceiptError. The profile
// is not read if there is no snapshot.
QCoro::Task<std::optional<QString>> WebReceiptStore::receiptHtml(QString invoiceNo, qint64 locationId)
{
    const std::optional<QJsonObject> sale = co_await snapshot(invoiceNo);
    if (!sale)
        co_return std::nullopt;
    const std::optional<QJsonObject> receiptProfile = co_await profile(locationId);
    if (!receiptProfile)
        co_return std::nullopt;
    const std::optional<QString> css = co_await settings_.getValue(QStringLiteral("receipt_page_css"));
    // Missing CSS does not stop the receipt; the style block written by render still applies.
    co_return WebReceipt(*receiptProfile, *sale, css.value_or(QString())).render();
}

// Makes a store on the container's settings DAO, the one place its three kinds of entries are read
// from.
WebReceiptStore WebReceiptStore::of(ProviderContainer& container)
{
    return WebReceiptStore(container.read(appSettingsDaoProvider));
}
