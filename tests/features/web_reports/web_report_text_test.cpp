// The texts and queries of the server-described reports, away from any
// screen: cells stripped and unescaped, amounts read from data-orig-value,
// filter values mapped to parameters, and the DataTables query of a page in
// its exact order.

#include "features/web_reports/models/web_report_query.h"
#include "features/web_reports/views/web_report_summary.h"
#include "features/web_reports/views/web_report_table.h"
#include "features/web_reports/models/web_report_text.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// QJsonDocument::fromJson gives a null document for malformed text, and object() then returns an
// empty object. A typo in one of the literals therefore shows up as a failed expectation further
// down, not as a parse error.
QJsonObject objectOf(const char* json) { return QJsonDocument::fromJson(json).object(); }
// As with objectOf, malformed JSON or a top-level object gives an empty array, so a mistyped
// parameter list looks like a list without parameters.
QJsonArray arrayOf(const char* json) { return QJsonDocument::fromJson(json).array(); }

// The query as it goes on the wire, "key=value" in order.
QStringList sentOf(const WebReportParams& params)
{
    // Keys and values are joined without any URL escaping, so brackets and inner spaces can be
    // compared as they stand. The list keeps the order of the entries, which makes every
    // comparison through this helper a check of the order too.
    QStringList out;
    for (const auto& [key, value] : online_query::sent(params.entries()))
        out << key + u'=' + value;
    return out;
}

TEST(WebReportText, StripAndUnescape)
{
    // The cell is a QJsonValue and not a string because a cell may also be null or a number. Null
    // gives empty text, and 2.5 gives its plain decimal form.
    struct Case {
        QJsonValue cell;
        QString shown;
    };
    // The order of the steps decides several rows. Tags go before references are decoded,
    // otherwise the decoded "<b>bold</b>" would lose its tags. In "1 < 2 and <i >x</i >"
    // everything from the lone "<" to the first ">" counts as one tag, which leaves "1 x". A <br>
    // separates words, and runs of whitespace shrink to one space with the ends trimmed. The value
    // 0x110000 is one past the last Unicode code point, so a space stands in its place.
    const Case cases[] = {
        {QStringLiteral("A &amp; B<br>C"), QStringLiteral("A & B C")},
        {QStringLiteral("&#65;&#x42;"), QStringLiteral("AB")},
        {QStringLiteral("&copy; 2026"), QStringLiteral("&copy; 2026")},                   // an unknown name stays
        {QStringLiteral("&lt;b&gt;bold&lt;/b&gt;"), QStringLiteral("<b>bold</b>")},       // tags first, then references
        {QStringLiteral("&amp;lt;"), QStringLiteral("&lt;")},                              // once, never twice
        {QStringLiteral("<b>1,200.50</b><span data-orig-value=\"1200.5\"></span>"), QStringLiteral("1,200.50")},
        {QStringLiteral("x&#12a;y"), QStringLiteral("x y")},                               // a decimal with a hex letter
        {QStringLiteral("a&#x110000;b"), QStringLiteral("a b")},                           // beyond the characters
        {QStringLiteral("&#X41;"), QStringLiteral("&#X41;")},                              // an upper-case X is no reference
        {QStringLiteral("it&#39;s &quot;q&quot; &apos;&nbsp;&AMP;"), QStringLiteral("it's \"q\" ' &AMP;")},
        {QStringLiteral("1 < 2 and <i >x</i >"), QStringLiteral("1 x")}, // the first ">" closes the tag
        {QStringLiteral("  many\n\t spaces <br/> <BR > end "), QStringLiteral("many spaces end")},
        {QStringLiteral("a<"), QStringLiteral("a<")},
        {QJsonValue(), QString()},
        {QJsonValue(12), QStringLiteral("12")},
        {QJsonValue(2.5), QStringLiteral("2.5")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web_report::stripHtml(c.cell), c.shown) << c.cell.toString().toStdString();
    // Called directly, the decoder strips no tags: the decoded "<b>" stays in the text, and hex 4a
    // is 74, the letter J.
    EXPECT_EQ(HtmlUnescape::convert(QStringLiteral("&lt;b&gt; &#x4a;")), QStringLiteral("<b> J"));
}

TEST(WebReportText, AmountsFromDataOrigValue)
{
    struct Case {
        const char* cell;
        // An empty optional means the cell holds no amount, which must stay distinct from an
        // amount of zero.
        std::optional<double> amount;
    };
    // The amount comes from the attribute and not from the visible text: "(3.25)" is shown while
    // -3.25 is read, and a bare 12 between tags gives nothing. An attribute that is no number,
    // such as "abc", does not end the search, so the 7 behind it is found.
    const Case cases[] = {
        {R"(<b>1,200.50</b><span data-orig-value="1200.5"></span>)", 1200.5},
        {R"(<span data-orig-value="-3.25">(3.25)</span>)", -3.25},
        {R"(<span data-orig-value="abc">x</span> <i data-orig-value="7"></i>)", 7}, // the first that holds a number
        {R"(<span data-orig-value="1.2.3"></span>)", std::nullopt},                // matches, does not read
        {R"(<span>12</span>)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web_report::origValue(QString::fromUtf8(c.cell)), c.amount) << c.cell;

    // Column t has amounts in the first and third rows only. The "-" row is skipped without
    // spoiling the total: 10.5 + (-0.25) = 10.25.
    const std::vector<QJsonObject> rows{
        objectOf(R"({"t":"<span data-orig-value=\"10.5\">10.50</span>","n":"a"})"),
        objectOf(R"({"t":"-","n":"b"})"),
        objectOf(R"({"t":"<span data-orig-value=\"-0.25\"></span>","n":"c"})"),
    };
    EXPECT_EQ(WebReportTable::pageTotal(rows, QStringLiteral("t")), 10.25);
    // A column without a single readable amount has no total at all, rather than a total of 0.
    EXPECT_EQ(WebReportTable::pageTotal(rows, QStringLiteral("n")), std::nullopt);
    // Totals are grouped by thousands and rounded to two decimals, so .891 becomes .89. The next
    // check shows that short fractions are padded and the minus sign is kept.
    EXPECT_EQ(WebReportTable::totalText(1234567.891), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(WebReportTable::totalText(-0.5), QStringLiteral("-0.50"));
}

TEST(WebReportQuery, FilterValuesToParameters)
{
    // The keys are the names that a parameter's "element" refers to, not the names sent. "empty"
    // is present but has no text, while "nope", used below, is absent altogether.
    WebReportFilterValues values{
        {QStringLiteral("range"), WebReportDateRange{QDate(2026, 3, 1), QDate(2026, 3, 14)}},
        {QStringLiteral("paid"), true},
        {QStringLiteral("unpaid"), false},
        {QStringLiteral("location"), QStringLiteral("4")},
        {QStringLiteral("empty"), QString()},
    };
    struct Case {
        const char* name;
        const char* params;
        QStringList sent;
    };
    // The kind decides what a missing value does: a checkbox still sends 0, whereas a range,
    // select or text drops its parameter. A daterange without a "part" sends the start date. In
    // the duplicate case "a" is first set to 1, then "b" to 2, and the later "a" overwrites the 1
    // with 4 without moving behind "b".
    const Case cases[] = {
        {"const sends its own value", R"([{"name":"type","kind":"const","value":"sell"},{"name":"n","kind":"const","value":3}])",
         {"type=sell", "n=3"}},
        {"daterange start, end and other parts",
         R"([{"name":"s","kind":"daterange","element":"range","part":"start"},
             {"name":"e","kind":"daterange","element":"range","part":"end"},
             {"name":"x","kind":"daterange","element":"range"}])",
         {"s=2026-03-01", "e=2026-03-14", "x=2026-03-01"}},
        {"a range that is missing or of another kind is left out",
         R"([{"name":"s","kind":"daterange","element":"nope"},{"name":"t","kind":"daterange","element":"paid"}])", {}},
        {"checkbox 1 or 0, 0 when missing",
         R"([{"name":"a","kind":"checkbox","element":"paid"},{"name":"b","kind":"checkbox","element":"unpaid"},
             {"name":"c","kind":"checkbox","element":"nope"}])",
         {"a=1", "b=0", "c=0"}},
        {"an empty or missing text is left out",
         R"([{"name":"l","kind":"select","element":"location"},{"name":"e","kind":"text","element":"empty"},
             {"name":"m","kind":"text","element":"nope"}])",
         {"l=4"}},
        {"a duplicate name is won by the last, in the first one's place",
         R"([{"name":"a","kind":"const","value":"1"},{"name":"b","kind":"const","value":"2"},
             {"name":"a","kind":"select","element":"location"}])",
         {"a=4", "b=2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sentOf(web_report::paramsOf(arrayOf(c.params), values)), c.sent) << c.name;

    // The identity keys keep the order and the JSON types.
    const WebReportParams p = web_report::paramsOf(
        arrayOf(R"([{"name":"z","kind":"const","value":1},{"name":"a","kind":"checkbox","element":"paid"}])"), values);
    // "z" before "a" is deliberate input: a QJsonObject would sort its keys and put "a" first. The
    // checkbox is written as the number 1, not as the text "1" or true.
    EXPECT_EQ(p.jsonText(), QStringLiteral(R"({"z":1,"a":1})"));
    // A parameter set without entries still takes its place in the array as {}.
    EXPECT_EQ(web_report::jsonTextOf({p, {}}), QStringLiteral(R"([{"z":1,"a":1},{}])"));
}

TEST(WebReportQuery, DefaultsFillOnlyWhatIsMissing)
{
    const QJsonObject description = objectOf(R"({"filters":[
        {"element":"range","kind":"daterange"},
        {"element":"on","kind":"checkbox","value":true},
        {"element":"off","kind":"checkbox","value":1},
        {"element":"loc","kind":"select","value":5,"options":[{"value":"1","label":"A"}]},
        {"element":"txt","kind":"text"}]})");
    WebReportFilterValues values{{QStringLiteral("txt"), QStringLiteral("kept")}};
    // The date is passed in, so the result does not depend on the day the test runs.
    const QDate today(2026, 12, 19);
    // The values are completed in place, and an entry that already exists is left alone.
    web_report::applyDefaults(description, values, today);
    // A range without a value in the description becomes a single day, with today as both start
    // and end.
    EXPECT_EQ(values.value(QStringLiteral("range")), WebReportFilterValue(WebReportDateRange{today, today}));
    EXPECT_EQ(values.value(QStringLiteral("on")), WebReportFilterValue(true));
    EXPECT_EQ(values.value(QStringLiteral("off")), WebReportFilterValue(false)); // only the JSON true checks it
    // The numeric default 5 is stored as text, and it is taken although the options offer only
    // "1".
    EXPECT_EQ(values.value(QStringLiteral("loc")), WebReportFilterValue(QStringLiteral("5")));
    EXPECT_EQ(values.value(QStringLiteral("txt")), WebReportFilterValue(QStringLiteral("kept")));
}

TEST(WebReportQuery, TablePageQueryInItsOrder)
{
    // "date" and "total" leave out orderable and searchable, which then count as true in the
    // query. "total" is hidden but is still described to the server.
    const QJsonObject table = objectOf(R"({"id":"sells","path":"/reports/sells","order":{"column":1,"dir":"desc"},
        "params":[{"name":"location_id","kind":"select","element":"loc"}],
        "columns":[{"key":"action","name":"action","title":"Action","orderable":false,"searchable":false},
                   {"key":"date","name":"t.date","title":"Date"},
                   {"key":"total","name":"total","title":"Total","visible":false}]})");
    const WebReportParams filters = web_report::paramsFor(table, {{QStringLiteral("loc"), QStringLiteral("2")}});
    // Five entries go out per column, indexed by the position in the description with hidden
    // columns included. The order index counts the same way, so dropping a column here would shift
    // what order[0][column] points to.
    const QStringList columns{
        "columns[0][data]=action", "columns[0][name]=action", "columns[0][searchable]=false",
        "columns[0][orderable]=false", "columns[0][search][value]=", "columns[1][data]=date", "columns[1][name]=t.date",
        "columns[1][searchable]=true", "columns[1][orderable]=true", "columns[1][search][value]=",
        "columns[2][data]=total", "columns[2][name]=total", "columns[2][searchable]=true", "columns[2][orderable]=true",
        "columns[2][search][value]="};
    // The column block is the same for each page and sits between the paging and search entries
    // and the order, so a case spells out only what comes before and after it.
    struct Case {
        const char* name;
        WebReportPageRequest page;
        QStringList head;
        QStringList tail;
    };
    // Start 0, length 50 and draw 1 are the defaults of the request. Only the sort is taken from
    // the table, giving column 1, descending.
    WebReportPageRequest first;
    first.sortColumn = web_report::initialSortColumn(table);
    first.ascending = web_report::initialSortAscending(table);
    WebReportPageRequest later;
    later.start = 50;
    later.length = 25;
    // The search text is trimmed at both ends while its inner space stays, so "ab c" is sent.
    later.search = QStringLiteral("  ab c ");
    later.sortColumn = 2;
    later.ascending = true;
    later.draw = 7;
    // No sort column is set here, and the query then has no order entries: tableQuery does not
    // fall back on the order in the table's description.
    WebReportPageRequest all;
    all.length = WebReportTable::kAllRowsPageSize;
    const Case cases[] = {
        {"first page with the initial order", first,
         {"path=/reports/sells", "location_id=2", "draw=1", "start=0", "length=50", "search[value]=", "search[regex]=false"},
         {"order[0][column]=1", "order[0][dir]=desc"}},
        {"a later page with a search and a sort", later,
         {"path=/reports/sells", "location_id=2", "draw=7", "start=50", "length=25", "search[value]=ab c",
          "search[regex]=false"},
         {"order[0][column]=2", "order[0][dir]=asc"}},
        {"All asks for 500 rows, no order", all,
         {"path=/reports/sells", "location_id=2", "draw=1", "start=0", "length=500", "search[value]=",
          "search[regex]=false"},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sentOf(web_report::tableQuery(table, filters, c.page)), c.head + columns + c.tail) << c.name;

    // The action column is sent but neither shown nor exported; a hidden one is not shown.
    EXPECT_EQ(web_report::visibleColumns(web_report::columnsOf(table)), QList<int>{1});
    // A parameter named "path" takes the first place's value.
    const QJsonObject renamed = objectOf(R"({"path":"/a","params":[{"name":"path","kind":"const","value":"/b"}],"columns":[]})");
    EXPECT_EQ(sentOf(web_report::tableQuery(renamed, web_report::paramsFor(renamed, {}), {})).first(), "path=/b");
    // An order whose column is no number sorts nothing.
    EXPECT_EQ(web_report::initialSortColumn(objectOf(R"({"order":{"column":"x"}})")), std::nullopt);
}

TEST(WebReportQuery, PanelQueryAndFillPaths)
{
    // The two panels differ in type, and only the html one gets "as=sections", placed after the
    // filters.
    const QJsonObject html = objectOf(R"({"type":"html","path":"/p","params":[]})");
    const QJsonObject fill = objectOf(R"({"type":"fill","path":"/q","params":[]})");
    WebReportParams filters;
    filters.set(QStringLiteral("start_date"), QStringLiteral("2026-01-01"));
    EXPECT_EQ(sentOf(web_report::panelQuery(html, filters)),
              (QStringList{"path=/p", "start_date=2026-01-01", "as=sections"}));
    EXPECT_EQ(sentOf(web_report::panelQuery(fill, filters)), (QStringList{"path=/q", "start_date=2026-01-01"}));

    // A dotted path steps into one object per part: "sales", then "total", gives 12.5. A step that
    // cannot be taken, or an empty path, gives an empty optional.
    const QJsonObject answer = objectOf(R"({"sales":{"total":12.5,"list":[1,2]},"name":"x"})");
    EXPECT_EQ(web_report::valueAt(answer, QStringLiteral("sales.total")), QJsonValue(12.5));
    EXPECT_EQ(web_report::valueAt(answer, QStringLiteral("sales.list.0")), std::nullopt); // a list has no members
    EXPECT_EQ(web_report::valueAt(answer, QStringLiteral("nope")), std::nullopt);
    EXPECT_EQ(web_report::valueAt(answer, QString()), std::nullopt);

    const QHash<QString, QString> values{{QStringLiteral("a"), QStringLiteral("1")}};
    // A placeholder whose name has no value is replaced by nothing, so the text keeps its " / "
    // with an empty end.
    EXPECT_EQ(WebReportSummary::filled(QStringLiteral("[[a]] / [[b]]"), values), QStringLiteral("1 / "));
    // A placeholder ends at the first "]]", which leaves the other two brackets as text. A name
    // broken over two lines is no placeholder and stays as written.
    EXPECT_EQ(WebReportSummary::filled(QStringLiteral("[[a]]]] [[x\ny]]"), values), QStringLiteral("1]] [[x\ny]]"));
    // At 1000 two cards of 492 fit side by side with 16 left over; at 900 a single card takes the
    // whole width. The switch lies somewhere between the two.
    EXPECT_EQ(WebReportSummary::cardWidth(1000), 492);
    EXPECT_EQ(WebReportSummary::cardWidth(900), 900);
}

} // namespace
