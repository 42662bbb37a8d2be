/*
 * Variation templates and their values are tested through the repository, over a real database
 * file made with the full application schema. The tests cover the default templates a new file is
 * given, seeding again, uniqueness, reopening the file and the change stream. Each test starts on
 * a fresh temporary folder. Those that need a second start of the application close the database
 * and call open() on the same file.
 */
#include "features/products/database/variation_template_dao.h"
#include "features/products/repositories/variation_template_repository.h"
#include "features/products/products_test_support.h"
#include "features/schema/app_schema.h"

#include "test_support/wait.h"

using namespace producttest;

namespace {

// Uses app_schema rather than the catalogue schema of the support header, since creating and
// seeding the template tables when a file is opened is part of what is tested.
class VariationTemplateStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        open();
    }
    // The repository refers to *db_, so it is dropped before db_ is replaced and made again
    // afterwards. The new database is created before the assignment lets go of an old one; tests
    // that reopen the file therefore reset db_ first.
    void open()
    {
        repository_.reset();
        db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("client.sqlite")));
        repository_ = std::make_unique<VariationTemplateRepository>(*db_);
    }

    // The store as the screens reach it.
    VariationTemplateRepository& dao() { return *repository_; }
    qint64 count(const QString& sql, const SqlArgs& args = {})
    {
        return db_->runBlocking([sql, args](Connection& c) { return c.scalar(sql, args).value_or(SqlValue(-1)).toInt64(); });
    }
    // Matches the internal name, not the display name, and with exact case: "Color" does not find
    // "color".
    std::optional<TemplateWithValues> byName(const QString& name)
    {
        for (const TemplateWithValues& t : await(dao().getAll()))
            if (t.templateRow.name == name)
                return t;
        return std::nullopt;
    }
    // Keeps the order in which the repository returned the values, so tests can check that order
    // too.
    QStringList valuesOf(const TemplateWithValues& t)
    {
        QStringList out;
        for (const auto& v : t.values)
            out.append(v.value);
        return out;
    }

    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    // Declared after db_ so that it is destroyed before the database it refers to.
    std::unique_ptr<VariationTemplateRepository> repository_;
};

TEST_F(VariationTemplateStoreTest, NewFileHoldsTheDefaultsSortedByDisplayName)
{
    // These totals recur in the tests below, also as 48 and 50 after one removal or addition. A
    // change to the default templates means changing them all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_templates")), 49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_template_values")), 371);
    const auto list = await(dao().getAll());
    ASSERT_EQ(list.size(), 49);
    EXPECT_EQ(list.first().templateRow.displayName, QStringLiteral("Age Range"));
    EXPECT_EQ(list.last().templateRow.displayName, QStringLiteral("Weight"));
    // Strictly less than, so two default templates with the same display name would fail as well
    // as a wrong order.
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LT(QString::compare(list[i - 1].templateRow.displayName, list[i].templateRow.displayName), 0);
    const auto size = byName(QStringLiteral("ApparelSize"));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->templateRow.displayName, QStringLiteral("Apparel Size"));
    // Sizes come in their meaningful order; sorted as text, "L" would stand before "XXS".
    EXPECT_EQ(valuesOf(*size).join(QLatin1Char(',')), QStringLiteral("XXS,XS,S,M,L,XL,XXL,XXXL,One Size Fits All"));
    const auto screen = byName(QStringLiteral("ScreenSize"));
    ASSERT_TRUE(screen);
    // The inch marks are double quotes within the value and must come back from the database
    // unchanged.
    EXPECT_EQ(valuesOf(*screen).at(1), QStringLiteral("5\"-5.9\""));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'variation_template_name_idx'")), 1);
}

TEST_F(VariationTemplateStoreTest, ReseedAddsOnlyMissingTemplates)
{
    // All templates are still there, so this run must add nothing.
    await(dao().seedDefaultTemplates());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_templates")), 49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_template_values")), 371);

    const auto apparel = byName(QStringLiteral("ApparelSize"));
    const auto color = byName(QStringLiteral("Color"));
    ASSERT_TRUE(apparel && color);
    EXPECT_EQ(await(dao().deleteTemplate(apparel->templateRow.id)), 1);
    // Color loses its values but keeps its template row, the opposite case to ApparelSize, which
    // is removed altogether.
    for (const auto& v : color->values)
        EXPECT_EQ(await(dao().deleteValue(v.id)), 1);
    // Values go with their template, with no foreign-key enforcement needed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_template_values WHERE template_id = ?"),
                    {apparel->templateRow.id}),
              0);

    // Seeding goes by template name: ApparelSize is missing and returns with its 9 values, while
    // Color exists and stays empty.
    await(dao().seedDefaultTemplates());
    const auto again = byName(QStringLiteral("ApparelSize"));
    ASSERT_TRUE(again);
    EXPECT_GT(again->templateRow.id, apparel->templateRow.id); // ids are never reused
    EXPECT_EQ(again->values.size(), 9);
    EXPECT_TRUE(byName(QStringLiteral("Color"))->values.isEmpty());
    // An unknown id is no error; the result is the number of templates removed, here 0.
    EXPECT_EQ(await(dao().deleteTemplate(999999)), 0);
}

TEST_F(VariationTemplateStoreTest, UniqueNamesAndValuesAreExactTexts)
{
    const auto size = byName(QStringLiteral("ApparelSize"));
    ASSERT_TRUE(size);
    // The first argument is the display name, the second the unique name. "Color" is taken, so the
    // new label "Colour" does not help.
    EXPECT_ANY_THROW(await(dao().addTemplate(QStringLiteral("Colour"), QStringLiteral("Color"))));
    const qint64 lower = await(dao().addTemplate(QStringLiteral("color"), QStringLiteral("color")));
    EXPECT_GT(lower, 0);
    await(dao().addTemplate(QStringLiteral("Apparel Size"), QStringLiteral("Size"))); // same label, other name
    // "xl" differs from the default "XL" by case and is accepted; a second "XL" is refused.
    EXPECT_GT(await(dao().addValueToTemplate(size->templateRow.id, QStringLiteral("xl"))), 0);
    EXPECT_ANY_THROW(await(dao().addValueToTemplate(size->templateRow.id, QStringLiteral("XL"))));

    const auto list = await(dao().getAll());
    EXPECT_EQ(list.last().templateRow.name, QStringLiteral("color")); // small letters after capitals
    EXPECT_TRUE(list.last().values.isEmpty());
}

TEST_F(VariationTemplateStoreTest, OlderFileGetsTheDefaultsOnceAndKeepsUserChanges)
{
    // A file of this version written before the templates existed.
    db_->runBlocking([](Connection& c) {
        // SQLite drops a table's indexes with it, so the index check below shows that opening
        // creates the index again too.
        c.execute(QStringLiteral("DROP TABLE variation_template_values"));
        c.execute(QStringLiteral("DROP TABLE variation_templates"));
    });
    db_.reset();
    open();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_templates")), 49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_template_values")), 371);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'variation_template_name_idx'")), 1);

    // What the user removed stays removed at the next open.
    await(dao().deleteTemplate(byName(QStringLiteral("Color"))->templateRow.id));
    // The templates table now exists, so this open must not seed: 49 less the removed Color leaves
    // 48.
    db_.reset();
    open();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM variation_templates")), 48);
}

TEST_F(VariationTemplateStoreTest, StreamEmitsAfterEachChange)
{
    QList<QList<TemplateWithValues>> seen;
    // The callback writes to seen by reference; seen is declared first and so outlives the
    // subscription.
    auto subscription = dao().watchAll().listen([&](const QList<TemplateWithValues>& l) { seen.append(l); });
    // Listening delivers the current list before anything has changed.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.last().size(), 49);
    const qint64 id = await(dao().addTemplate(QStringLiteral("Zeta"), QStringLiteral("Zeta")));
    // Waits for the content of the latest list rather than a number of emissions, so an extra
    // emission does no harm.
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && seen.last().size() == 50; }));
    await(dao().addValueToTemplate(id, QStringLiteral("One")));
    // "Zeta" sorts after "Weight", the last default, so the new template is at the end of the
    // list.
    ASSERT_TRUE(waitUntil([&] { return !seen.last().isEmpty() && seen.last().last().values.size() == 1; }));
    await(dao().deleteTemplate(id));
    ASSERT_TRUE(waitUntil([&] { return seen.last().size() == 49; }));
}

} // namespace
