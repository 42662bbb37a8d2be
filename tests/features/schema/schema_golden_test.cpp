// The application's schema, pinned byte for byte: what a new file holds, what
// an older file becomes, and the order of the open hooks, the upgrade steps
// and the seeds. The golden files are the schema as it was made before its
// parts moved to the features that own them; any change to the database a
// release writes shows here first. MORQUENT_UPDATE_GOLDEN=1 rewrites them
// after a change that is meant.

#include "features/schema/app_schema.h"

#include "core/database/connection.h"
#include "features/users/database/users_table.h"
#include "test_support/golden_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Compares `text` with the golden file `name`.
void expectGolden(const QString& name, const QString& text) { expectGoldenFile(QStringLiteral(GOLDEN_DIR "/") + name, text); }

QString cell(const SqlValue& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// The file's version, its sqlite_master in creation order and the rows each
// table holds (the seeds of a new file show there).
QString dump(Connection& c)
{
    QString out = QStringLiteral("user_version %1\n").arg(c.userVersion());
    out += QStringLiteral("-- sqlite_master: type | name | tbl_name | sql\n");
    QStringList tables;
    for (const SqlRow& r : c.select(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"))) {
        out += QStringLiteral("%1 | %2 | %3 | %4\n").arg(cell(r.at(0)), cell(r.at(1)), cell(r.at(2)), cell(r.at(3)));
        if (r.at(0).toString() == QLatin1String("table"))
            tables.append(r.at(1).toString());
    }
    out += QStringLiteral("-- rows\n");
    for (const QString& t : tables)
        out += QStringLiteral("%1 %2\n").arg(t).arg(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t))->toInt64());
    return out;
}

class SchemaGoldenTest : public ::testing::Test
{
protected:
    QString file() const { return dir.filePath(QStringLiteral("morquent_offline_db_v1.sqlite")); }

    QString openAndDump()
    {
        Connection c(file());
        app_schema::schema()->open(c);
        return dump(c);
    }

    QTemporaryDir dir;
};

TEST_F(SchemaGoldenTest, ANewFile)
{
    expectGolden(QStringLiteral("new_file.txt"), openAndDump());
}

// What the schema declares, in the order it runs it.
TEST_F(SchemaGoldenTest, TheDeclaredPartsInTheirOrder)
{
    const auto s = app_schema::schema();
    QString out = QStringLiteral("version %1\n-- tables\n").arg(s->version());
    for (const TableBase* t : s->tables())
        out += t->name() + QLatin1Char('\n');
    out += QStringLiteral("-- named indexes\n");
    for (const Schema::NamedIndex& i : s->indexes())
        out += QStringLiteral("%1 | %2\n").arg(i.name, i.statement);
    out += QStringLiteral("-- upgrade steps\n");
    for (const Schema::Step& st : s->steps())
        out += QStringLiteral("below %1 | %2\n").arg(st.belowVersion).arg(st.description);
    out += QStringLiteral("-- seeds\n");
    for (const Schema::Hook& h : s->seeds())
        out += h.description + QLatin1Char('\n');
    out += QStringLiteral("-- open hooks\n");
    for (const Schema::Hook& h : s->openHooks())
        out += h.description + QLatin1Char('\n');
    expectGolden(QStringLiteral("declared_parts.txt"), out);
}

// The oldest file the other schema tests make: this release's tables,
// stamped version 20, with a setting.
TEST_F(SchemaGoldenTest, AVersion20FileWithTodaysTables)
{
    {
        Connection c(file());
        for (const TableBase* t : app_schema::schema()->tables())
            c.executeScript(t->createSql());
        c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('app_locale', 'fr')"));
        c.setUserVersion(20);
    }
    expectGolden(QStringLiteral("upgraded_from_20.txt"), openAndDump());
}

// A version 20 file without what the upgrade steps and the open hooks bring:
// each of them runs for real, so their order shows in the order the tables,
// indexes and columns come into the file.
TEST_F(SchemaGoldenTest, ABareVersion20FileGetsEveryStepAndHookInOrder)
{
    const QStringList madeLater{
        QStringLiteral("stock_adjustments_table"),    QStringLiteral("stock_adjustment_lines_table"),
        QStringLiteral("stock_transfers_table"),      QStringLiteral("stock_transfer_lines_table"),
        QStringLiteral("selling_price_groups"),       QStringLiteral("suspended_sales_table"),
        QStringLiteral("expenses_table"),             QStringLiteral("expense_categories"),
        QStringLiteral("units_table"),                QStringLiteral("categories_table"),
        QStringLiteral("brands_table"),               QStringLiteral("warranties_table"),
        QStringLiteral("tax_rates_table"),            QStringLiteral("permissions_table"),
        QStringLiteral("sales_commission_agents_table"), QStringLiteral("roles_table"),
        QStringLiteral("cash_register_details_table"), QStringLiteral("cash_registers_table"),
        QStringLiteral("sells_table"),                QStringLiteral("sell_lines_table"),
        QStringLiteral("sell_payment_lines_table"),   QStringLiteral("purchases_table"),
        QStringLiteral("purchase_lines_table"),       QStringLiteral("variation_templates"),
        QStringLiteral("variation_template_values"),
    };
    const QList<std::pair<QString, QString>> columnsAddedLater = [] {
        QList<std::pair<QString, QString>> out{
            {QStringLiteral("variation_location_details_table"), QStringLiteral("variation_local_id")},
            {QStringLiteral("products_table"), QStringLiteral("sub_unit_ids")},
            {QStringLiteral("business_locations"), QStringLiteral("is_active")},
            {QStringLiteral("queued_operations_table"), QStringLiteral("claimed_by")},
            {QStringLiteral("variations"), QStringLiteral("product_variation_name")},
        };
        for (const QString& column : kUserColumnsAddedLater)
            out.append({QStringLiteral("users"), column});
        return out;
    }();
    {
        Connection c(file());
        for (const TableBase* t : app_schema::schema()->tables())
            if (!madeLater.contains(t->name()))
                c.executeScript(t->createSql());
        for (const auto& [table, column] : columnsAddedLater)
            c.execute(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(table, column));
        c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('app_locale', 'fr')"));
        c.setUserVersion(20);
    }
    expectGolden(QStringLiteral("upgraded_bare_20.txt"), openAndDump());
}

} // namespace
