/*
 * Checks the receipt renderer from its smallest helpers up to the stored copies it is fed from.
 * The first test pins the PHP-style number, float and date formatting and the spelled-out amounts.
 * The render tests then build a receipt from two JSON fixtures, a location's profile and a sale's
 * snapshot, and search the resulting HTML for expected and forbidden fragments. The store test
 * writes the same fixtures into a temporary settings database and reads them back as HTML. Both
 * fixtures are rebuilt on each call, so a test can change its copy without touching another test.
 */
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/printing/web_receipt/web_receipt.h"
#include "features/schema/app_schema.h"
#include "test_support/await_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WebReceiptFormats, NumbersDatesAndWords)
{
    // The rows hold the edge cases. At two decimals -0.004 rounds to zero and must lose its minus
    // sign. The double nearest 1.005 lies slightly below it, so rounding the raw binary value
    // would give 1.00 instead of the expected 1.01.
    struct Number {
        int decimals;
        const char* dec;
        const char* thou;
        double x;
        const char* out;
    } numbers[] = {{2, ".", ",", 1234.5, "1,234.50"}, {2, ".", ",", -0.004, "0.00"}, {2, ".", ",", 1.005, "1.01"},
                   {2, ",", ".", 1234.5, "1.234,50"}, {0, ".", ",", 1234567, "1,234,567"}, {3, ".", "", -12.5, "-12.500"}};
    for (const Number& n : numbers)
        EXPECT_EQ(WebReceipt::phpNumberFormat(n.decimals, QString::fromLatin1(n.dec), QString::fromLatin1(n.thou), n.x),
                  QString::fromLatin1(n.out));
    EXPECT_EQ(WebReceipt::phpFloatString(21), QStringLiteral("21"));
    EXPECT_EQ(WebReceipt::phpFloatString(23.0), QStringLiteral("23"));
    EXPECT_EQ(WebReceipt::phpFloatString(12.5), QStringLiteral("12.5"));
    // In binary this sum is 0.30000000000000004, so the text must be cut to fewer significant
    // digits than a double can hold.
    EXPECT_EQ(WebReceipt::phpFloatString(0.1 + 0.2), QStringLiteral("0.3"));

    // Half past midnight separates the hour letters: the 12-hour h and g give 12, while the
    // 24-hour G gives 0.
    const QDateTime halfPastMidnight(QDate(2026, 3, 5), QTime(0, 30, 9));
    EXPECT_EQ(WebReceipt::phpDate(halfPastMidnight, QStringLiteral("d-m-Y h:i A")), QStringLiteral("05-03-2026 12:30 AM"));
    // A backslash makes the next letter literal, so the escaped a stays "a" and the plain one
    // becomes "am".
    EXPECT_EQ(WebReceipt::phpDate(halfPastMidnight, QStringLiteral("D, j M y G:i:s \\a a")), QStringLiteral("Thu, 5 Mar 26 0:30:09 a am"));
    // The format ends in a backslash with nothing left to escape, and no character is printed for
    // it.
    EXPECT_EQ(WebReceipt::phpDate(halfPastMidnight, QStringLiteral("l F n g\\")), QStringLiteral("Thursday March 3 12"));

    // Decimals are read as a whole number of hundredths: 12.05 ends in "five", and 21.5 in
    // "cinquenta" (50), not "cinco". The Portuguese rows pin where "e" joins the groups: 1100 is
    // "mil e cem", but 1250 is "mil duzentos e cinquenta".
    struct Words {
        const char* lang;
        double amount;
        const char* out;
    } words[] = {{"en", 0, "zero"},
                 {"en", 12.05, "twelve and five"},
                 {"en", 1001, "one thousand one"},
                 {"en", 2500000, "two million five hundred thousand"},
                 {"en", 99.99, "ninety-nine and ninety-nine"},
                 {"pt", 100, "cem"},
                 {"pt", 101, "cento e um"},
                 {"pt", 21.5, "vinte e um e cinquenta"},
                 {"pt", 1100, "mil e cem"},
                 {"pt", 1250, "mil duzentos e cinquenta"},
                 {"pt_BR", 2000001, "dois milhões e um"},
                 {"pt", 1001000, "um milhão mil"}};
    for (const Words& w : words)
        EXPECT_EQ(WebReceipt::spellOut(QString::fromLatin1(w.lang), w.amount), QString::fromUtf8(w.out)) << w.amount;
    EXPECT_THROW(WebReceipt::spellOut(QStringLiteral("en"), 1e15), WebReceiptError);
}

QJsonObject profile()
{
    // The raw string ends at the first closing parenthesis followed directly by a double quote, so
    // no JSON value may end in a parenthesis.
    return QJsonDocument::fromJson(R"({
        "fixed": {"display_name": "Loja <b>Central</b>", "address": "Rua 1<script>alert(1)</script>",
                  "contact": "555", "website": "loja.example", "footer_text": "<img src=x onerror=alert(2)>Obrigado"},
        "layout": {"show_customer": 1, "show_sku": true, "show_total_in_words": true, "tax_summary_label": "Resumo"},
        "labels": {"lang_v1.date_label": "Data", "lang_v1.total_label": "Total"},
        "number": {"currency_precision": 2, "symbol": "€", "symbol_placement": "after", "time_format": 24},
        "taxes": {"1": {"name": "IVA", "amount": 23}},
        "language": "pt"
    })").object();
}

QJsonObject snapshot()
{
    // The stored final_total does not follow from the line: 49.20 less 4.92 is 44.28. Finding
    // 55.35 in the page therefore shows that the stored total is printed, not recomputed.
    return QJsonDocument::fromJson(R"({
        "invoice_no": "FT 1/7", "transaction_date": "2026-03-05 14:07:09", "has_payments": true,
        "customer": {"name": "Ana \"<script>x()</script>\"", "mobile": "9'1"},
        "discount_amount": 10, "discount_type": "percentage", "final_total": 55.35,
        "sale_note": "Entregar <b>já</b>\nobrigado",
        "lines": [{"name": "Café <i>", "sub_sku": "C1", "variation": "DUMMY", "quantity": 2, "unit_price": 20,
                   "item_tax": 4.6, "tax_id": 1, "sell_line_note": "<x>"}]
    })").object();
}

TEST(WebReceiptRender, EscapesEveryValueItInserts)
{
    const QString html = WebReceipt(profile(), snapshot(), QStringLiteral("body{}")).render();
    // These are raw fragments. Escaped text still holds words such as onerror, but its closing
    // bracket has become an entity, so it does not match.
    for (const char* hostile : {"<script", "<b>Central", "<img", "onerror=alert(2)>", "<i>", "<x>", "<b>já"})
        EXPECT_FALSE(html.contains(QString::fromUtf8(hostile))) << hostile;
    EXPECT_TRUE(html.contains(QStringLiteral("Ana &quot;&lt;script&gt;x()&lt;/script&gt;&quot;")));
    EXPECT_TRUE(html.contains(QStringLiteral("9&#39;1")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Receipt-FT 1/7</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<style>body{}</style>")));
    EXPECT_TRUE(html.contains(QStringLiteral("05-03-2026 14:07")));
    // The note is escaped before its line break becomes a br tag; in the other order the tag
    // itself would be escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("Entregar &lt;b&gt;já&lt;/b&gt;<br>\nobrigado")));
    // Line: (20 + 4.6) × 2 = 49.20; 10 % discount of the line sum = 4.92.
    EXPECT_TRUE(html.contains(QStringLiteral("49.20")));
    EXPECT_TRUE(html.contains(QStringLiteral("(-) 4.92 €")));
    EXPECT_TRUE(html.contains(QStringLiteral("55.35 €")));
    EXPECT_TRUE(html.contains(QStringLiteral("cinquenta e cinco e trinta e cinco")));
    // The line names only tax_id 1; the rate comes from the profile's taxes under the key "1".
    EXPECT_TRUE(html.contains(QStringLiteral("23 %")));
    EXPECT_FALSE(html.contains(QStringLiteral("DUMMY")));
    // Labels the profile lacks show their keys.
    EXPECT_TRUE(html.contains(QStringLiteral("lang_v1.invoice_no_prefix")));
    EXPECT_TRUE(html.contains(QStringLiteral("<strong>Data</strong>")));
}

TEST(WebReceiptRender, HiddenPricesWalkInCustomerAndBrokenData)
{
    QJsonObject p = profile();
    // QJsonObject hands out nested objects by value, so the changed layout has to be inserted back
    // into the profile.
    QJsonObject layout = p.value(QStringLiteral("layout")).toObject();
    layout.insert(QStringLiteral("hide_price"), true);
    p.insert(QStringLiteral("layout"), layout);
    QJsonObject s = snapshot();
    s.insert(QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Walk-In Customer")}});
    const QString html = WebReceipt(p, s, {}).render();
    // A label missing from the profile prints as its key, so the key's absence shows that the
    // column itself is gone.
    EXPECT_FALSE(html.contains(QStringLiteral("lang_v1.table_subtotal_label")));
    EXPECT_FALSE(html.contains(QStringLiteral("Resumo")));
    EXPECT_FALSE(html.contains(QStringLiteral("lang_v1.subtotal_label")));
    EXPECT_TRUE(html.contains(QStringLiteral("Consumidor Final")));

    QJsonObject broken = snapshot();
    // This line has a name but no quantity or price; rendering must throw rather than print a
    // receipt with made-up figures.
    broken.insert(QStringLiteral("lines"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}}});
    EXPECT_THROW(WebReceipt(profile(), broken, {}).render(), WebReceiptError);
}

TEST(WebReceiptStore, ReadsTheStoredCopiesAndRefusesUnreadableOnes)
{
    QTemporaryDir dir;
    auto db = app_schema::createDatabase(dir.filePath(QStringLiteral("w.sqlite")));
    AppSettingsDao& settings = db->appSettingsDao();
    WebReceiptStore store(settings);
    // With neither part stored the answer is an empty optional, not an error. The snapshot is
    // keyed by invoice number and the profile by location id, here 3.
    EXPECT_FALSE(awaitTask(store.receiptHtml(QStringLiteral("FT 1/7"), 3)).has_value());
    awaitTask(settings.setValue(QStringLiteral("receipt_snapshot_FT 1/7"), QString::fromUtf8(QJsonDocument(snapshot()).toJson())));
    EXPECT_FALSE(awaitTask(store.receiptHtml(QStringLiteral("FT 1/7"), 3)).has_value()) << "no profile";
    awaitTask(settings.setValue(QStringLiteral("receipt_profile_3"), QString::fromUtf8(QJsonDocument(profile()).toJson())));
    const std::optional<QString> html = awaitTask(store.receiptHtml(QStringLiteral("FT 1/7"), 3));
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QStringLiteral("FT 1/7")));
    // A profile that is stored but cannot be parsed throws, unlike one that was never stored.
    awaitTask(settings.setValue(QStringLiteral("receipt_profile_3"), QString()));
    EXPECT_THROW(awaitTask(store.receiptHtml(QStringLiteral("FT 1/7"), 3)), WebReceiptError);
    // The unreadable profile is still in place, so getting no value instead of an exception shows
    // that the snapshot is judged first.
    awaitTask(settings.setValue(QStringLiteral("receipt_snapshot_FT 1/7"), QString()));
    EXPECT_FALSE(awaitTask(store.receiptHtml(QStringLiteral("FT 1/7"), 3)).has_value()) << "an empty snapshot is none";
}

} // namespace
