// The layout model, the designs answer, the layout form's multipart body and
// the scheme texts, without a server.

#include "features/invoice_layouts/models/invoice_layout.h"
#include "features/invoice_layouts/providers/invoice_layout_form_data.h"
#include "features/invoice_layouts/repositories/invoice_layout_repository.h"
#include "features/invoice_layouts/views/invoice_scheme_dialog.h"

#include "core/json/json_readers.h"
#include "generated/l10n/s.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON, or whose top level is not an object, comes back as an empty object
// instead of an error, so a typo in a test string shows up as missing keys.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Holds just the three required keys. The fractional id is deliberate: 7.9 must read as 7, which
// shows the reader truncates and does not round to 8.
QJsonObject minimalLayout() { return parse(R"({"id": 7.9, "name": "Main", "design": "classic"})"); }

TEST(InvoiceLayoutModel, MissingKeysReadAsDefaultsAndRequiredOnesFail)
{
    const InvoiceLayout l = InvoiceLayout::fromJson(minimalLayout());
    EXPECT_EQ(l.id, 7);
    EXPECT_FALSE(l.businessId);
    EXPECT_FALSE(l.isDefault);
    EXPECT_FALSE(l.showLogo);
    EXPECT_FALSE(l.showSalesPerson);
    EXPECT_FALSE(l.headerText);
    EXPECT_FALSE(l.highlightColor);
    EXPECT_TRUE(l.moreShowFlags.isEmpty());
    EXPECT_TRUE(l.toString().startsWith("InvoiceLayout(id: 7, businessId: null, name: Main, design: classic, isDefault: false"))
        << l.toString().toStdString();

    // Each row breaks exactly one key, either by leaving out a required one or by giving a wrong
    // type. Nothing is coerced: the string "7" is no id and the number 1 is no flag. An optional
    // flag may be absent, as the minimal layout shows, but if present it must be a real boolean.
    const struct {
        const char* json;
        const char* key;
    } broken[] = {
        {R"({"name": "Main", "design": "classic"})", "id"},
        {R"({"id": "7", "name": "Main", "design": "classic"})", "id"},
        {R"({"id": 7, "design": "classic"})", "name"},
        {R"({"id": 7, "name": "Main"})", "design"},
        {R"({"id": 7, "name": "Main", "design": "classic", "showLogo": "yes"})", "showLogo"},
        {R"({"id": 7, "name": "Main", "design": "classic", "showTax1": 1})", "showTax1"},
    };
    for (const auto& c : broken) {
        try {
            InvoiceLayout::fromJson(parse(c.json));
            // Reached only when fromJson returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.json << " was read";
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.key(), QString::fromLatin1(c.key)) << c.json;
        }
    }
}

TEST(InvoiceLayoutModel, JsonRoundTripKeepsTheFurtherFlagsLabelsAndColour)
{
    QJsonObject json = minimalLayout();
    json.insert("headerText", "<b>Shop</b>");
    json.insert("showLogo", true);
    json.insert("highlightColor", "#7a1f5c");
    json.insert("showTax1", true);
    // A flag that is present but false must stay in moreShowFlags as an entry of its own, distinct
    // from a flag the answer never mentioned.
    json.insert("showLandmark", false);
    json.insert("subHeadingLine3", "Line three");
    json.insert("unknownKey", "ignored");
    const InvoiceLayout l = InvoiceLayout::fromJson(json);
    EXPECT_EQ(l.highlightColor, "#7a1f5c");
    EXPECT_EQ(l.moreShowFlags, (QMap<QString, bool>{{"showTax1", true}, {"showLandmark", false}}));
    EXPECT_EQ(l.moreLabels, (QMap<QString, QString>{{"subHeadingLine3", "Line three"}}));
    const QJsonObject written = l.toJson();
    // Unset optional values are written as explicit nulls, not left out, and the comparison below
    // needs fromJson to read those nulls back as unset.
    EXPECT_EQ(written.value("businessId"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(written.value("logoUrl"), QJsonValue(QJsonValue::Null));
    EXPECT_FALSE(written.contains("unknownKey"));
    EXPECT_EQ(InvoiceLayout::fromJson(written), l);
    // Equal layouts must hash equally, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(InvoiceLayout::fromJson(written)), qHash(l));
}

// The body is handed over as raw bytes because the order of keys in the text matters to the
// designs reader, and a parsed QJsonObject would already have sorted them.
ApiResponse answer(const char* body)
{
    ApiResponse r;
    r.statusCode = 200;
    r.setBody(QByteArray(body));
    return r;
}

// Flattens options to "key=value" strings, so one list comparison checks keys, labels and order
// together and a failure prints readably.
QStringList optionTexts(const QList<InvoiceDesignOption>& options)
{
    QStringList out;
    for (const InvoiceDesignOption& o : options)
        out << o.key + "=" + o.value;
    return out;
}

TEST(InvoiceDesignOptions, EveryShapeOfTheAnswer)
{
    // The list rows pin down which member wins. The option's key comes from "key", then "id", then
    // "value", skipping null. The label is "value" beside a "key", but "name" or "label" beside an
    // "id", and otherwise the key itself: {"id": "x", "value": "v"} gives x=x, not x=v. Entries
    // that yield no key, such as a bare string, a lone label or an empty "key", are dropped
    // without failing the rest.
    const struct {
        const char* body;
        QStringList options;
    } cases[] = {
        // A map keeps the order of the text, not QJsonObject's sorted order; null is labelled by its key.
        {R"({"data": {"slim": "Slim", "classic": null}})", {"slim=Slim", "classic=classic"}},
        {R"({"zeta": "Z", "alpha": "A"})", {"zeta=Z", "alpha=A"}},
        {R"([{"id": 3, "name": "Three"}, "bare", {"label": "Only label"}])", {"3=Three"}},
        {R"({"data": [{"key": "k", "value": "Shown", "name": "Not shown"}]})", {"k=Shown"}},
        {R"([{"id": "i", "value": "v", "name": "N"}, {"id": "j", "value": "v", "label": "L"}, {"id": "x", "value": "v"}])",
         {"i=N", "j=L", "x=x"}},
        {R"([{"value": "only"}, {"key": "", "name": "empty key"}, {"key": null, "id": 9}])", {"only=only", "9=9"}},
        {R"({"data": []})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(optionTexts(InvoiceLayoutRepository::designOptionsFromAnswer(answer(c.body))), c.options) << c.body;

    // An answer that is neither a map nor a list, at the top level or under "data", is an error
    // and not an empty list. The message quotes what arrived: a string without its quotes, an
    // object as compact JSON.
    const struct {
        const char* body;
        const char* message;
    } wrong[] = {
        {"42", "Unexpected designs response: 42"},
        {"\"designs\"", "Unexpected designs response: designs"},
        {R"({"data": 5})", "Unexpected designs response: {\"data\":5}"},
    };
    for (const auto& c : wrong) {
        try {
            InvoiceLayoutRepository::designOptionsFromAnswer(answer(c.body));
            ADD_FAILURE() << c.body << " was read";
        } catch (const DataFormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Returns the first match. The "<absent>" marker keeps a field that was not sent apart from one
// sent empty, a difference the image tests depend on, since an empty "logo" means removal.
QString field(const ApiFormFields& fields, const QString& key)
{
    for (const auto& [k, v] : fields)
        if (k == key)
            return v;
    return QStringLiteral("<absent>");
}

TEST(InvoiceLayoutForm, NewLayoutSendsEveryFieldInOrderWithDefaults)
{
    const ApiFormFields f = InvoiceLayoutFormData::forLayout(std::nullopt).fields();
    // Six own fields, 30 show flags and 34 labels make 70. The slices below rely on that order:
    // flags start at index 6 and labels at 6 + 30 = 36.
    ASSERT_EQ(f.size(), 6 + 30 + 34);
    QStringList keys;
    for (const auto& [k, v] : f)
        keys << k;
    EXPECT_EQ(keys.mid(0, 6), (QStringList{"name", "design", "is_default", "header_text", "footer_text", "highlight_color"}));
    EXPECT_EQ(keys.mid(6, 30), invoice_layout_form::showFlagKeys());
    EXPECT_EQ(keys.mid(36), invoice_layout_form::labelKeys());
    EXPECT_EQ(field(f, "highlight_color"), "#0078d4");
    EXPECT_EQ(field(f, "is_default"), "false");
    for (const QString& key : invoice_layout_form::showFlagKeys())
        EXPECT_EQ(field(f, key), "false") << key.toStdString();
    EXPECT_EQ(field(f, "logo"), "<absent>");
    // Captions come from the field name alone: split at underscores, with the first letter of each
    // part raised. Abbreviations get no special treatment, so "cn" becomes "Cn", and a trailing
    // digit stays attached, as in "Line1".
    EXPECT_EQ(invoice_layout_form::derivedCaption("sub_heading_line1"), "Sub Heading Line1");
    EXPECT_EQ(invoice_layout_form::derivedCaption("cn_no_label"), "Cn No Label");
}

// Editing sends back what was read: the model's own fields, the colour and
// every further flag and label, not the form's defaults.
TEST(InvoiceLayoutForm, EditingSendsBackEverythingItRead)
{
    QJsonObject json = minimalLayout();
    json.insert("isDefault", true);
    json.insert("headerText", "  Head  ");
    json.insert("highlightColor", "#7a1f5c");
    json.insert("logoUrl", "http://host/uploads/invoice_logos/logo.png");
    QStringList onFlags;
    for (const QString& key : invoice_layout_form::showFlagKeys()) {
        // Every other flag on, so a flag sent from a default shows as a mismatch.
        const bool on = invoice_layout_form::showFlagKeys().indexOf(key) % 2 == 0;
        // The model reads camel-case JSON names while the form sends underscore names, so going
        // through camelKey for every key also checks that the two namings meet.
        json.insert(invoice_layout_form::camelKey(key), on);
        if (on)
            onFlags << key;
    }
    // Each label carries its own key as text, so two labels swapped on the way through would be
    // noticed.
    for (const QString& key : invoice_layout_form::labelKeys())
        json.insert(invoice_layout_form::camelKey(key), "L:" + key);
    const InvoiceLayoutFormData d = InvoiceLayoutFormData::forLayout(InvoiceLayout::fromJson(json));
    const ApiFormFields f = d.fields();
    EXPECT_EQ(d.layoutId, 7);
    EXPECT_EQ(field(f, "is_default"), "true");
    // The form trims surrounding spaces: "  Head  " goes out as "Head".
    EXPECT_EQ(field(f, "header_text"), "Head");
    EXPECT_EQ(field(f, "highlight_color"), "#7a1f5c");
    for (const QString& key : invoice_layout_form::showFlagKeys())
        EXPECT_EQ(field(f, key), onFlags.contains(key) ? "true" : "false") << key.toStdString();
    for (const QString& key : invoice_layout_form::labelKeys())
        EXPECT_EQ(field(f, key), "L:" + key) << key.toStdString();
    // The name shown for a stored image is the last segment of its URL. An image left untouched is
    // not sent at all, neither as a field nor as a file.
    EXPECT_EQ(d.logo.shownName(), "logo.png");
    EXPECT_EQ(field(f, "logo"), "<absent>");
}

TEST(InvoiceLayoutForm, ImagesPickRemoveAndUpload)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shop-logo.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    // Closing flushes the buffered bytes to disk, so multipart() reads the full content later.
    file.close();

    InvoiceLayoutFormData d = InvoiceLayoutFormData::forLayout(std::nullopt);
    d.logo.storedUrl = "http://host/uploads/a/stored.png";
    d.letterHead.storedUrl = "http://host/uploads/b/head.jpg";
    EXPECT_EQ(d.logo.shownName(), "stored.png");
    EXPECT_TRUE(d.logo.canRemove());

    d.logo.remove();
    EXPECT_EQ(d.logo.shownName(), "");
    EXPECT_FALSE(d.logo.canRemove());
    // Removal is sent as an empty "logo" field. The letter head was not touched, so its field
    // stays out, which shows the two images keep separate state.
    EXPECT_EQ(field(d.fields(), "logo"), "");
    EXPECT_EQ(field(d.fields(), "letter_head"), "<absent>");
    EXPECT_TRUE(d.multipart().files().isEmpty());
    EXPECT_EQ(d.letterHead.shownName(), "head.jpg");

    // Picking after a removal withdraws it: the file goes, no empty field.
    d.logo.pick(path);
    EXPECT_EQ(d.logo.shownName(), "shop-logo.png");
    EXPECT_TRUE(d.logo.canRemove());
    const ApiBody body = d.multipart();
    EXPECT_EQ(field(body.fields(), "logo"), "<absent>");
    ASSERT_EQ(body.files().size(), 1);
    EXPECT_EQ(body.files().at(0).field, "logo");
    EXPECT_EQ(body.files().at(0).fileName, "shop-logo.png");
    EXPECT_EQ(body.files().at(0).content, "PNGDATA");
    // The bytes "PNGDATA" carry no PNG signature, so this type can only come from the file name.
    EXPECT_EQ(body.files().at(0).contentType, "image/png");

    // A picked file that is gone fails the save with a message, not an empty upload.
    d.letterHead.pick(dir.filePath("missing.png"));
    // Picking a path does not check it; the file is read when the body is built. One unreadable
    // image fails the whole body, even though the picked logo is still fine.
    EXPECT_THROW(d.multipart(), AppException);
    // Backslashes count as separators too, so a Windows path is cut down to its file name on any
    // platform.
    EXPECT_EQ((InvoiceLayoutImage{"C:\\Users\\me\\head.png", std::nullopt, false}.shownName()), "head.png");
}

TEST(InvoiceSchemeTexts, PreviewForBothFormatsAndEveryDigitCount)
{
    // The year is passed in, so the expected texts do not depend on the clock.
    const int year = 2031;
    for (int digits = 1; digits <= 10; ++digits) {
        // The digit count is a minimum width filled with zeros on the left: 1 gives "7", 3 gives
        // "007".
        const QString padded = QString("7").rightJustified(digits, '0');
        EXPECT_EQ(invoice_scheme::preview("blank", "INV", "7", digits, year), "INV" + padded) << digits;
        EXPECT_EQ(invoice_scheme::preview("year", "INV", "7", digits, year), "INV2031-" + padded) << digits;
    }
    // A start that is not a number, is empty or is negative counts as 1, so "abc" with four digits
    // gives "X0001". A number longer than the width is kept whole, as with "123456" at 4. Spaces
    // in the prefix survive, and a type other than "year", such as "custom", is shown without the
    // year.
    const struct {
        const char* type;
        const char* prefix;
        const char* start;
        int digits;
        const char* preview;
    } cases[] = {
        {"blank", "", "1", 4, "0001"},
        {"blank", " A ", "12", 3, " A 012"},
        {"blank", "X", "abc", 4, "X0001"},
        {"blank", "X", "", 4, "X0001"},
        {"blank", "X", "-5", 4, "X0001"},
        {"blank", "X", "123456", 4, "X123456"},
        {"year", "", "99", 2, "2031-99"},
        {"custom", "C", "5", 3, "C005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invoice_scheme::preview(c.type, c.prefix, c.start, c.digits, year), c.preview) << c.type << c.start;

    // The table cell joins prefix and year directly, "Y2031", whereas the preview adds a dash
    // before the number. Missing keys give an empty cell, not an error.
    EXPECT_EQ(invoice_scheme::prefixCell(parse(R"({"scheme_type": "year", "prefix": "Y"})"), year), "Y2031");
    EXPECT_EQ(invoice_scheme::prefixCell(parse(R"({"scheme_type": "blank", "prefix": "B"})"), year), "B");
    EXPECT_EQ(invoice_scheme::prefixCell(parse(R"({})"), year), "");
}

TEST(InvoiceSchemeTexts, OnlyAConfirmedAnswerIsDone)
{
    // There are three outcomes, not two: saved, refused, and neither when the answer does not say.
    // "success" may be a boolean or 1 and 0. A missing "msg" leaves the message empty after a
    // success, but an answer without "success" then gets a text of its own.
    const struct {
        const char* body;
        bool saved;
        bool refused;
        const char* message;
    } cases[] = {
        {R"({"success": true, "msg": "Added"})", true, false, "Added"},
        {R"({"success": 1})", true, false, ""},
        {R"({"success": false, "msg": "Refused"})", false, true, "Refused"},
        {R"({"success": 0, "msg": "Refused"})", false, true, "Refused"},
        {R"({"msg": "Maybe"})", false, false, "Maybe"},
        {R"({})", false, false, "The server did not confirm the change."},
        {R"("<html>gateway</html>")", false, false, "The server's answer could not be read."},
        {R"([1, 2])", false, false, "The server's answer could not be read."},
    };
    const std::unique_ptr<S> english = lookupS(QLocale(QStringLiteral("en")));
    for (const auto& c : cases) {
        // The gateway row is a JSON string holding HTML, so it decodes to a string value. Like the
        // array, it is not an object and therefore counts as unreadable, not as refused.
        const QJsonValue v = decodeResponseData(QByteArray(c.body));
        const invoice_scheme::ActionOutcome o = invoice_scheme::actionOutcome(v, *english);
        EXPECT_EQ(o.saved, c.saved) << c.body;
        EXPECT_EQ(o.refused, c.refused) << c.body;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.body;
    }
}

} // namespace
