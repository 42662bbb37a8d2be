/*
 * Checks the generated text catalogue S: which language a locale leads to, what the texts say once
 * values are filled in, and which plural form a count selects. Text checks fetch their language
 * through catalogue(), which keeps what it has looked up, and tables of counts run through
 * expectCounts(), which calls a member of S by pointer. The lookup tests call lookupS() and
 * S::of() directly, because the lookup is their subject. Many expected texts are written out in
 * full, so rewording the catalogue's data means changing them here too.
 */
#include "generated/l10n/s.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Looks a locale up once and keeps the result for the rest of the run, so the returned reference
// stays valid between tests. The slot is a reference into the map, which is why assigning to it
// stores the catalogue. If lookupS() throws, the slot stays empty and the next call tries again.
const S& catalogue(const char* locale)
{
    static std::map<std::string, std::unique_ptr<S>> cache;
    auto& slot = cache[locale];
    if (!slot)
        slot = lookupS(QLocale(QString::fromLatin1(locale)));
    return *slot;
}

// One row of a plural table: in this locale, this count must give this text.
struct CountCase {
    const char* locale;
    int count;
    QString expected;
};

// Runs one message over a table of counts. The pointer's type takes a single int, so where a
// member has several overloads the one for int is chosen. The name is passed separately because a
// member pointer cannot be printed; a failure shows it with the locale and the count.
void expectCounts(const char* what, QString (S::*message)(int) const, std::initializer_list<CountCase> cases)
{
    for (const CountCase& c : cases)
        EXPECT_EQ((catalogue(c.locale).*message)(c.count), c.expected) << what << " " << c.locale << " " << c.count;
}

} // namespace

TEST(CatalogueLookup, LanguagesResolveByTheirCanonicalCode)
{
    // The region and the script do not matter, the language does: pt_BR gives "pt", and Chinese in
    // traditional script for Taiwan still gives "zh".
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale(QStringLiteral("pt_BR")), "pt"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), "zh"},
        {QLocale(QStringLiteral("ar_SA")), "ar"},
        {QLocale(QStringLiteral("en_GB")), "en"},
        {QLocale(QStringLiteral("es_MX")), "es"},
        {QLocale(QStringLiteral("fr_CA")), "fr"},
        {QLocale(QStringLiteral("hi_IN")), "hi"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(lookupS(locale)->localeName(), QString::fromLatin1(name)) << locale.name().toStdString();
    EXPECT_EQ(lookupS(QLocale(QStringLiteral("pt_BR")))->common_yes(), QStringLiteral("Sim"));
}

TEST(CatalogueLookup, UnsupportedLanguageFailsWithTheLocaleNamed)
{
    // Written as try and catch because the message is checked as well as the type. FAIL() is
    // reached when nothing is thrown, and it ends the test there.
    try {
        lookupS(QLocale(QStringLiteral("iw")));
        FAIL() << "Hebrew has no catalogue";
    } catch (const l10n::UnsupportedLocaleError& e) {
        // QLocale turns the old code "iw" into "he", so the message names "he". The closing quote
        // is left out of the comparison because a territory may follow the language.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("S.delegate failed to load unsupported locale \"he")))
            << e.message().toStdString();
    }
    EXPECT_THROW(lookupS(QLocale(QLocale::German)), l10n::UnsupportedLocaleError);
}

TEST(CatalogueLookup, OfFollowsThePlaceThenTheDefaultAndFallsBackToEnglish)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end,
    // as the default belongs to the whole process and would otherwise reach later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
    // Without a widget there is no place to ask, so the default locale, Hindi, decides.
    EXPECT_EQ(S::of(nullptr).localeName(), QStringLiteral("hi"));

    QWidget parent;
    parent.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    // The child sets no locale and takes its parent's, which wins over the Hindi default. Being
    // declared after the parent, it is destroyed first, so the parent never tries to delete an
    // object on the stack.
    QWidget child(&parent);
    EXPECT_EQ(S::of(&child).localeName(), QStringLiteral("ar"));
    EXPECT_EQ(S::of(&child).common_yes(), QStringLiteral("نعم"));
    EXPECT_EQ(&S::of(&child), &S::of(&parent)); // one shared catalogue per language

    // German has no catalogue. S::of() then gives English, neither the parent's Arabic nor the
    // default Hindi, where lookupS() would throw.
    child.setLocale(QLocale(QLocale::German));
    EXPECT_EQ(S::of(&child).localeName(), QStringLiteral("en"));
    QLocale::setDefault(saved);
}

TEST(CatalogueTexts, TellingRowsInEveryLanguage)
{
    const std::pair<const char*, QString> yes[] = {
        {"ar", QStringLiteral("نعم")}, {"en", QStringLiteral("Yes")}, {"es", QStringLiteral("Sí")},
        {"fr", QStringLiteral("Oui")}, {"hi", QStringLiteral("हाँ")},  {"pt", QStringLiteral("Sim")},
        {"zh", QStringLiteral("是")},
    };
    for (const auto& [locale, text] : yes)
        EXPECT_EQ(catalogue(locale).common_yes(), text) << locale;
    // The pager text accepts numbers or ready-made texts; this line uses the first kind and the
    // Hindi one below the second.
    EXPECT_EQ(catalogue("zh").paginator_pageInfo(3, 12), QStringLiteral("第 3 页，共 12 页"));
    EXPECT_EQ(catalogue("hi").paginator_pageInfo(QStringLiteral("3"), QStringLiteral("12")), QStringLiteral("पृष्ठ 3 / 12"));
    EXPECT_EQ(catalogue("en").paginator_pageInfo(1500, 2000), QStringLiteral("Page 1500 of 2000")); // no grouping
    // Arabic puts the value between U+2068 and U+2069, which isolate its direction, so that a
    // left-to-right word does not upset the right-to-left line. The English text has no such
    // marks.
    EXPECT_EQ(catalogue("ar").queuedOperations_errorLoading(QStringLiteral("timeout")),
              QStringLiteral("حدث خطأ أثناء تحميل العمليات:\n\u2068timeout\u2069"));
    EXPECT_EQ(catalogue("en").queuedOperations_errorLoading(QStringLiteral("timeout")),
              QStringLiteral("Error loading operations: timeout"));
    EXPECT_EQ(catalogue("en").productList_empty_search(QStringLiteral("tea")),
              QStringLiteral("No products found matching \"tea\"."));
    // Two blank lines mean that the Spanish text kept its three paragraphs. The next check would
    // catch a Portuguese text that had been left in English.
    EXPECT_EQ(catalogue("es").pos_refreshDataDialogContent().count(QStringLiteral("\n\n")), 2);
    EXPECT_NE(catalogue("pt").pos_refreshDataDialogContent(), catalogue("en").pos_refreshDataDialogContent());
}

TEST(CatalogueTexts, PlaceholdersFollowEachLanguagesOrder)
{
    // The caller passes the amount and then the name in every language; the text decides where
    // they go. English puts the name first, Portuguese the amount.
    EXPECT_EQ(catalogue("en").paymentDialog_successMessage(QStringLiteral("$ 5.00"), QStringLiteral("Ana")),
              QStringLiteral("Payment for Ana of $ 5.00 has been added."));
    EXPECT_EQ(catalogue("pt").paymentDialog_successMessage(QStringLiteral("$ 5.00"), QStringLiteral("Ana")),
              QStringLiteral("Foi adicionado o pagamento de $ 5.00 para Ana."));
    EXPECT_EQ(catalogue("en").pos_itemAddedToCart(QStringLiteral("Tea"), QStringLiteral("Large")),
              QStringLiteral("Tea (Large) added to cart"));
    EXPECT_EQ(catalogue("en").categoryList_deleteConfirmation(QStringLiteral("Food"), QString()),
              QStringLiteral("Are you sure you want to delete the category \"Food\"?\nThis action cannot be undone."));
}

TEST(CatalogueTexts, LeftOutValuesGiveOneTextWhateverIsPassed)
{
    EXPECT_EQ(catalogue("pt").suspendedSales_saleNumber(7), QStringLiteral("Venda #7"));
    // A suspended sale without a note is known by its number alone: every language shows it.
    for (const char* locale : {"ar", "en", "es", "fr", "hi", "pt", "zh"})
        EXPECT_TRUE(catalogue(locale).suspendedSales_saleNumber(99).contains(QStringLiteral("99"))) << locale;
    // The English title takes a product name but does not show it, so the caller can pass the name
    // without knowing the language.
    EXPECT_EQ(catalogue("en").variationDialog_title(QStringLiteral("Tea")), QStringLiteral("Select Variation"));
    // The business name is accepted everywhere and shown nowhere.
    for (const char* locale : {"ar", "en", "es", "fr", "hi", "pt", "zh"})
        EXPECT_EQ(catalogue(locale).login_signInToAccount(QString()),
                  catalogue(locale).login_signInToAccount(QStringLiteral("Any firm"))) << locale;
    EXPECT_EQ(catalogue("pt").login_signInToAccount(QStringLiteral("Any firm")),
              QStringLiteral("Entre na sua conta Morquent Software"));
    // The same message treats its value differently by language: French leaves the field's name
    // out, while Arabic shows it between isolating marks.
    EXPECT_EQ(catalogue("fr").common_validation_invalidNumber(QStringLiteral("Price")), QStringLiteral("Numéro invalide."));
    EXPECT_EQ(catalogue("ar").common_validation_invalidNumber(QStringLiteral("Price")),
              QStringLiteral("\u2068Price\u2069 يجب أن يكون رقماً صالحاً"));
}

TEST(CatalogueTexts, GivenTextsStandAsGiven)
{
    EXPECT_EQ(catalogue("hi").common_refresh(), QStringLiteral("रीफ्रेश करें"));
    // The firm's name stands as it is; the sentence is in the language.
    for (const char* locale : {"ar", "es", "fr", "hi", "pt", "zh"}) {
        EXPECT_TRUE(catalogue(locale).copyrightNoticeDefault().startsWith(QStringLiteral("© Morquent Software."))) << locale;
        // English is not in the loop's list because it would be compared with itself and fail.
        EXPECT_NE(catalogue(locale).copyrightNoticeDefault(), catalogue("en").copyrightNoticeDefault()) << locale;
    }
}

// Some members of S return the text of a key with another name. The pairs are compared with each
// other and not with written texts, so a new wording does not break the test as long as both
// members still share it.
TEST(CatalogueTexts, MembersWithoutAKeyShareTheTextsOfTheirKey)
{
    for (const char* locale : {"ar", "en", "es", "fr", "hi", "pt", "zh"}) {
        const S& s = catalogue(locale);
        EXPECT_EQ(s.queuedOps_createProduct(), s.op_createProduct()) << locale;
        EXPECT_EQ(s.posScreen_error(), s.sync_label_failed()) << locale;
    }
    EXPECT_EQ(catalogue("en").contacts_errorSubmittingForm(QStringLiteral("x")), QStringLiteral("Error submitting form: x"));
}

TEST(CatalogueTexts, TextByKeyFindsFixedTextsOnly)
{
    const S& es = catalogue("es");
    // textByKey() returns an optional, and an empty optional never equals a text. The comparison
    // therefore also proves that the key was found.
    EXPECT_EQ(es.textByKey(u"sync_step_fetching_products"), es.sync_step_fetching_products());
    EXPECT_EQ(es.textByKey(u"op_createSell"), QStringLiteral("Crear Factura de Venta"));
    EXPECT_EQ(catalogue("en").textByKey(u"common_accessDenied"), QStringLiteral("Access Denied")); // first key
    // A key that cannot be served gives an empty optional and not an empty text, so the caller can
    // tell the two apart. That holds for an unknown key, an empty one and one whose text needs
    // parameters.
    EXPECT_FALSE(es.textByKey(u"sync_step_unknown").has_value());
    EXPECT_FALSE(es.textByKey(u"").has_value());
    EXPECT_FALSE(es.textByKey(u"paginator_pageInfo").has_value()); // takes parameters
}

TEST(CataloguePlurals, ProductCountByLanguage)
{
    // The Arabic rows touch all six plural categories: 0 is zero, 1 one, 2 two, 5 few, 11 many and
    // 100 other. English grammar knows just one and other, yet this message has its own English
    // texts for 0 and 2. Spanish has none for 2 and shows the digit.
    expectCounts("productCount_N", &S::productCount_N,
                 {
                     {"ar", 0, QStringLiteral("لا توجد منتجات")},
                     {"ar", 1, QStringLiteral("منتج واحد")},
                     {"ar", 2, QStringLiteral("منتجان")},
                     {"ar", 5, QStringLiteral("5 منتجات")},
                     {"ar", 11, QStringLiteral("11 منتج")},
                     {"ar", 100, QStringLiteral("100 منتج")},
                     {"en", 0, QStringLiteral("No products")},
                     {"en", 1, QStringLiteral("One product")},
                     {"en", 2, QStringLiteral("Two products")},
                     {"en", 5, QStringLiteral("5 products")},
                     {"es", 2, QStringLiteral("2 productos")},
                     {"zh", 2, QStringLiteral("2个产品")},
                     {"fr", 2, QStringLiteral("Deux produits")},
                 });
}

TEST(CataloguePlurals, CountsSelectForms)
{
    // The count 1500 must appear without a thousands separator. Chinese has a single form, so 1
    // reads like any other count.
    expectCounts("posCustomerSelector_resultCount", &S::posCustomerSelector_resultCount,
                 {
                     {"en", 0, QStringLiteral("No results found")},
                     {"en", 1, QStringLiteral("1 result found")},
                     {"en", 2, QStringLiteral("2 results found")},
                     {"en", 1500, QStringLiteral("1500 results found")},
                     {"zh", 1, QStringLiteral("找到 1 条结果")},
                 });
    // Arabic changes the noun between 3 (few), 11 (many) and 100 (other), so a row for each is
    // needed to notice two forms that were swapped.
    expectCounts("variationDialog_optionsAvailable", &S::variationDialog_optionsAvailable,
                 {
                     {"ar", 1, QStringLiteral("خيار واحد متاح")},
                     {"ar", 2, QStringLiteral("خياران متاحان")},
                     {"ar", 3, QStringLiteral("3 خيارات متاحة")},
                     {"ar", 11, QStringLiteral("11 خيارًا متاحًا")},
                     {"ar", 100, QStringLiteral("100 خيار متاح")},
                     {"zh", 1, QStringLiteral("1 个可用选项")},
                     {"zh", 7, QStringLiteral("7 个可用选项")},
                 });
    // English has no text of its own for 0 here, so 0 takes the plural form: "these 0 products".
    expectCounts("productDeactivate_bulkContent", &S::productDeactivate_bulkContent,
                 {
                     {"en", 1, QStringLiteral("Are you sure you want to deactivate this product?")},
                     {"en", 0, QStringLiteral("Are you sure you want to deactivate these 0 products?")},
                     {"pt", 3, QStringLiteral("Tem a certeza de que pretende desativar estes 3 produtos?")},
                 });
    expectCounts("variationTemplates_valueCountLabel", &S::variationTemplates_valueCountLabel,
                 {
                     {"en", 1, QStringLiteral("1 value")},
                     {"en", 3, QStringLiteral("3 values")},
                     {"ar", 2, QStringLiteral("قيمتان")},
                     {"es", 1, QStringLiteral("1 valor")},
                     {"es", 4, QStringLiteral("4 valores")},
                 });
    // Arabic chooses by the last two digits: 103 % 100 = 3 falls in the range 3 to 10, so 103
    // takes the same form as 3.
    expectCounts("products_selectedCount", &S::products_selectedCount,
                 {
                     {"ar", 103, QStringLiteral("تم تحديد 103 منتجات")},
                     {"zh", 1, QStringLiteral("已选择 1 个产品")},
                 });
}

// Every "N days", "N products", "N items" text takes the language's form for
// the count, and a stored unit reads as the catalogue's word.
TEST(CataloguePlurals, CountedUnitsTakeTheLanguagesForms)
{
    // In Arabic 20 lies in the range 11 to 99 and takes the many form, while 100 leaves a
    // remainder of 0 and takes the general one. The two nouns differ in their ending.
    expectCounts("leaveTypeList_days", &S::leaveTypeList_days,
                 {
                     {"en", 1, QStringLiteral("1 day")},
                     {"en", 20, QStringLiteral("20 days")},
                     {"ar", 2, QStringLiteral("يومان")},
                     {"ar", 5, QStringLiteral("5 أيام")},
                     {"ar", 20, QStringLiteral("20 يومًا")},
                     {"ar", 100, QStringLiteral("100 يوم")},
                     {"zh", 5, QStringLiteral("5天")},
                 });
    expectCounts("home_dayCount", &S::home_dayCount,
                 {{"en", 1, QStringLiteral("1 day")}, {"en", 14, QStringLiteral("14 days")}, {"ar", 3, QStringLiteral("3 أيام")}});
    // French treats 0 as singular, and here that form stands with the digit: "0 produit". The
    // stock transfer label in the next test expects the plural for the same count.
    expectCounts("reports_productCount", &S::reports_productCount,
                 {{"en", 1, QStringLiteral("1 product")}, {"ar", 11, QStringLiteral("11 منتجًا")}, {"fr", 0, QStringLiteral("0 produit")}});
    expectCounts("heldOrders_deleteText", &S::heldOrders_deleteText,
                 {{"en", 1, QStringLiteral("The order (1 item) will be removed from this computer.")},
                  {"ar", 4, QStringLiteral("سيُحذف الطلب (4 عناصر) من هذا الحاسوب.")}});
    const S& en = catalogue("en");
    const S& ar = catalogue("ar");
    // The number selects the form and the text is what gets shown. This allows fractions, which an
    // int cannot hold: 100 with "7.5" reads "7.5 days".
    EXPECT_EQ(en.payrollDetails_durationDays(22, QStringLiteral("22")), QStringLiteral("22 days"));
    EXPECT_EQ(en.payrollDetails_durationDays(100, QStringLiteral("7.5")), QStringLiteral("7.5 days"));
    EXPECT_EQ(ar.payrollDetails_durationDays(5, QStringLiteral("5")), QStringLiteral("5 أيام"));
    // The Arabic form for one says "one hour" in words, so neither the number nor the passed text
    // appears in it.
    EXPECT_EQ(ar.payrollDetails_durationHours(1, QStringLiteral("1")), QStringLiteral("ساعة واحدة"));
}

TEST(CataloguePlurals, ZeroIsNeverShownAsOne)
{
    // French, Portuguese and Hindi put 0 in the "one" category; their one
    // texts say "1", so 0 takes the other text with the 0.
    expectCounts("posCustomerSelector_browseCount", &S::posCustomerSelector_browseCount,
                 {
                     {"en", 0, QStringLiteral("0 customers — type to filter")},
                     {"es", 0, QStringLiteral("0 clientes — escriba para filtrar")},
                     {"fr", 0, QStringLiteral("0 clients — tapez pour filtrer")},
                     {"pt", 0, QStringLiteral("0 clientes — escreva para filtrar")},
                     {"hi", 0, QStringLiteral("0 ग्राहक — फ़िल्टर करने के लिए टाइप करें")},
                     {"ar", 0, QStringLiteral("لا يوجد عملاء — اكتب للتصفية")},
                     {"fr", 1, QStringLiteral("1 client — tapez pour filtrer")},
                     {"hi", 1, QStringLiteral("1 ग्राहक — फ़िल्टर करने के लिए टाइप करें")},
                 });
    // The French rows for 0 and 1 belong together: 0 must give the plural "0 produits" even though
    // the language's rule puts it with 1, and 1 must still give the singular.
    expectCounts("stockTransferDetails_productCountLabel", &S::stockTransferDetails_productCountLabel,
                 {
                     {"en", 0, QStringLiteral("0 products")},
                     {"en", 1, QStringLiteral("1 product")},
                     {"en", 2, QStringLiteral("2 products")},
                     {"fr", 0, QStringLiteral("0 produits")},
                     {"fr", 1, QStringLiteral("1 produit")},
                 });
}
