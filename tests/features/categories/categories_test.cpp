// Categories: the record's JSON form, the tree helpers and the mapping from a
// row, and "categories_table" with its DAO on a real database file.

#include "features/categories/repositories/category_repository.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/database_exception.h"
#include "core/database/schema.h"
#include "core/json/json_readers.h"
#include "features/categories/database/category_dao.h"
#include "features/categories/models/category.h"
#include "features/categories/views/categories.h"
#include "test_support/await_task.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A category made here.
CategoriesTableCompanion madeCategory(const QString& name, std::optional<QString> type = std::nullopt)
{
    CategoriesTableCompanion c;
    c.name = name;
    // An omitted type leaves the field untouched, whereas downloaded() below assigns std::nullopt
    // to it.
    if (type)
        c.categoryType = type;
    return c;
}

// Text that does not parse, or is not an object, gives an empty object and no error. A typo in a
// test's JSON therefore shows up as a missing id.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QStringList names(const QList<Category>& list)
{
    QStringList out;
    // A category without a name adds an empty string, so the positions still match those of the
    // list.
    for (const Category& c : list)
        out << c.name.value_or(QString());
    return out;
}

const char* kTree = R"({"id": 1, "name": "Root", "subCategories": [
    {"id": 2, "name": "A", "subCategories": [{"id": 3, "name": "A1"}, {"id": 4, "name": "A2"}]},
    {"id": 5, "name": "B"}]})";

TEST(CategoryJson, ReadsTheTreeAndFlattensItDepthFirst)
{
    const Category root = Category::fromJson(obj(kTree));
    // A parent comes before its children and a branch is finished before the next begins; going
    // level by level would give Root, A, B, A1, A2.
    EXPECT_EQ(names(CategoryExtensions::selfAndAllSubCategoriesFlattened(root)),
              (QStringList{"Root", "A", "A1", "A2", "B"}));
    // Elements keep their own children; nothing fills in parent ids.
    EXPECT_EQ(CategoryExtensions::selfAndAllSubCategoriesFlattened(root).at(1).subCategories.size(), 2);
    EXPECT_FALSE(CategoryExtensions::selfAndAllSubCategoriesFlattened(root).at(1).parentId.has_value());

    const QJsonObject written = root.toJson();
    // Unset fields are written too: the root's text gives three keys, yet 17 come out. Adding a
    // field to the JSON form changes this count.
    EXPECT_EQ(written.size(), 17);
    EXPECT_EQ(Category::fromJson(written), root);
    // Equal categories must hash alike, or a QHash or QSet would hold the same one twice.
    EXPECT_EQ(qHash(Category::fromJson(written)), qHash(root));
    // A missing list of children reads as an empty one; the next test shows that a value which is
    // not a list is refused.
    EXPECT_TRUE(Category::fromJson(obj(R"({"id": 9})")).subCategories.isEmpty());
}

// A child without an id fails the whole read instead of being dropped. The last two texts do have
// their id and fail on a value of the wrong kind: an object where the list belongs, and a date
// that cannot be read.
TEST(CategoryJson, AMissingIdAnywhereFailsTheRead)
{
    for (const char* bad : {R"({"name": "No id"})", R"({"id": 1, "subCategories": [{"name": "child without id"}]})",
                            R"({"id": 1, "subCategories": {}})", R"({"id": 1, "createdAt": "tomorrow"})"})
        EXPECT_THROW(Category::fromJson(obj(bad)), JsonReadError) << bad;
}

TEST(CategoryJson, SubCategoryOrderMattersAndCopiesShareWhatTheyKeep)
{
    const Category root = Category::fromJson(obj(kTree));
    Category reordered = root;
    // The non-const begin() detaches the copy's list first, so root keeps its order and the two
    // can be compared.
    std::reverse(reordered.subCategories.begin(), reordered.subCategories.end());
    EXPECT_NE(reordered, root);
    Category renamed = root;
    renamed.name = QStringLiteral("Top");
    // Changing the name does not touch the list, so both copies still point at the same children.
    // A non-const access to renamed.subCategories before this line would detach it and fail the
    // check.
    EXPECT_TRUE(renamed.subCategories.isSharedWith(root.subCategories));
    EXPECT_TRUE(root.toString().startsWith(QStringLiteral("Category(localId: null, id: 1, name: Root")));
}

// Each test gets a new fixture, and with it an empty database file in a directory of its own.
class CategoryDaoTest : public ::testing::Test
{
protected:
    // Static, as the initializer of db_ calls it while the fixture is still being constructed.
    static std::shared_ptr<Schema> schema()
    {
        auto s = std::make_shared<Schema>(29);
        s->table(categoriesTable).table(queuedOperationsTable);
        s->index(QStringLiteral("category_server_id_idx"), entityServerIdIndexSql("category_server_id_idx", categoriesTable));
        return s;
    }
    // Makes a row as a download stores it: with a server id and nothing left to send. Leaving the
    // type out gives "product", while passing {} gives a null type; the tests below use both.
    static CategoriesTableCompanion downloaded(qint64 serverId, const QString& name, std::optional<qint64> parent = {},
                                               std::optional<QString> type = QStringLiteral("product"))
    {
        CategoriesTableCompanion c;
        c.serverId = std::optional<qint64>(serverId);
        c.name = name;
        c.parentId = parent;
        c.categoryType = type;
        c.needsSync = false;
        return c;
    }
    static QStringList rowNames(const QList<CategoryDbEntity>& rows)
    {
        QStringList out;
        for (const CategoryDbEntity& r : rows)
            out << r.name;
        return out;
    }

    // The order of these three members matters. The database needs the directory's path and the
    // DAO needs the database; destruction runs the other way, so the database goes before its
    // directory is removed.
    QTemporaryDir dir_;
    AppDatabase db_{DatabaseOptions{dir_.filePath(QStringLiteral("categories.sqlite")), schema()}};
    CategoryDao dao_{db_};
};

TEST_F(CategoryDaoTest, TreeReadsAndTheUpsertKeepLocalIds)
{
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Drinks")), downloaded(2, QStringLiteral("Tea"), 1),
                                    downloaded(3, QStringLiteral("Green"), 2), downloaded(4, QStringLiteral("Coffee"), 1, {}),
                                    downloaded(5, QStringLiteral("Service"), {}, QStringLiteral("expense"))}));
    // Kept to show that the second cache() updates the row with server id 2 in place. Deleting and
    // inserting it again would give it another local id.
    const qint64 teaLocal = awaitTask(dao_.byServerId(2))->localId;
    awaitTask(dao_.cache({downloaded(2, QStringLiteral("Teas"), 1)}));
    EXPECT_EQ(awaitTask(dao_.byServerId(2))->localId, teaLocal);

    // Direct children only, whatever their type; deleted ones hidden.
    const auto childrenOfDrinks = [this] { return rowNames(awaitTask(dao_.all(categoriesTable.col(&CategoryDbEntity::parentId) == qint64(1)))); };
    // Coffee was stored after Tea but is listed first, so the order is by name. Green is missing
    // because its parent is Tea (2), not Drinks (1). Coffee is still there, so caching one row
    // removes no others.
    EXPECT_EQ(childrenOfDrinks(), (QStringList{"Coffee", "Teas"}));
    awaitTask(dao_.markForDeletion(teaLocal));
    EXPECT_EQ(childrenOfDrinks(), (QStringList{"Coffee"}));
    const SqlExpr products = categoriesTable.col(&CategoryDbEntity::categoryType) == QStringLiteral("product");
    // Of the five rows, Teas is marked deleted, Coffee has a null type and Service is an expense,
    // which leaves two.
    EXPECT_EQ(rowNames(awaitTask(dao_.all(products))), (QStringList{"Drinks", "Green"}));
    EXPECT_TRUE(awaitTask(dao_.byServerId(2)).has_value()); // still found by id
}

TEST_F(CategoryDaoTest, ADownloadReplacesSyncedProductRowsOnlyAndKeepsUnsentOnes)
{
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Synced")), downloaded(2, QStringLiteral("Untyped"), {}, {}),
                                    downloaded(3, QStringLiteral("Expense"), {}, QStringLiteral("expense"))}));
    const CategoryDbEntity offline = awaitTask(dao_.insertLocal(
        madeCategory(QStringLiteral("Offline"), QStringLiteral("product"))));
    // madeCategory does not set this flag; insertLocal does, so the row counts as unsent.
    EXPECT_TRUE(offline.needsSync);
    EXPECT_FALSE(offline.serverId || offline.businessId || offline.createdBy);
    // The server's product list is empty now.
    EXPECT_EQ(awaitTask(dao_.replaceSynced({})), 0);
    // Synced is the one row here that is both synced and of type product. It was removed although
    // replaceSynced returned 0, so that result does not count removed rows.
    EXPECT_FALSE(awaitTask(dao_.byServerId(1)).has_value());
    EXPECT_TRUE(awaitTask(dao_.byServerId(2)).has_value());
    EXPECT_TRUE(awaitTask(dao_.byLocalId(offline.localId)).has_value());

    // Clearing everything takes the offline row too, and local ids are never handed out again.
    auto clearAll = [](Connection& c) { return categoriesTable.deleteAll(c); };
    // The three rows are Untyped, Expense and Offline.
    EXPECT_EQ(awaitTask(db_.run(clearAll)), 3);
    const CategoryDbEntity next = awaitTask(dao_.insertLocal(madeCategory(QStringLiteral("Next"))));
    // A child of an unsent parent names it by its negated local id, so a reused id could hang that
    // child under the wrong category. An emptied SQLite table may start again from 1 unless its
    // key is declared AUTOINCREMENT.
    EXPECT_GT(next.localId, offline.localId);
    // The row before went in with just a name, so it is the missing name that is refused here.
    EXPECT_THROW(awaitTask(dao_.insertLocal(CategoriesTableCompanion{})), DataException);
}

} // namespace

// The tree holds every level, whatever the name order of the rows; a child of
// a parent not yet sent hangs under the parent's negated local id.
TEST(CategoryTree, EveryLevelWhateverTheNameOrder)
{
    // A positive parent is a server id and a negative one a negated local id; 0 and null both mean
    // top level.
    const auto row = [](qint64 localId, std::optional<qint64> serverId, const char* name, std::optional<qint64> parent) {
        CategoryDbEntity r;
        r.localId = localId;
        r.serverId = serverId;
        r.name = QString::fromLatin1(name);
        r.parentId = parent;
        r.categoryType = QStringLiteral("product");
        return r;
    };
    // Names put the grandchild before its parent, and a local child before everything.
    QList<CategoryDbEntity> rows{row(5, std::nullopt, "A local child", -4), row(3, 30, "Alpha grandchild", 20),
                                 row(1, 10, "Drinks", 0), row(4, std::nullopt, "New", std::nullopt),
                                 row(2, 20, "Tea", 10), row(6, 60, "Orphan", 99)};
    const QList<Category> tree = CategoryRepository::buildTree(rows);
    // The six rows make three roots: Drinks (10) holds Tea (20), which holds the grandchild (30);
    // New (local id 4) holds the child whose parent is -4; Orphan names 99, which no row has, and
    // is kept at the top instead of being lost.
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree.at(0).name, QStringLiteral("Drinks"));
    ASSERT_EQ(tree.at(0).subCategories.size(), 1);
    ASSERT_EQ(tree.at(0).subCategories.at(0).subCategories.size(), 1);
    EXPECT_EQ(tree.at(0).subCategories.at(0).subCategories.at(0).name, QStringLiteral("Alpha grandchild"));
    EXPECT_EQ(tree.at(1).name, QStringLiteral("New"));
    ASSERT_EQ(tree.at(1).subCategories.size(), 1);
    // Without a server id the category's id is 0, so several unsent categories can share it and
    // the local id has to tell them apart.
    EXPECT_EQ(tree.at(1).id, 0);
    EXPECT_EQ(tree.at(2).name, QStringLiteral("Orphan"));
    const QList<Category> flat = CategoryRepository::flatten(tree);
    EXPECT_EQ(flat.size(), 6);
    // flatten does not walk the tree depth first, which would start with Drinks; a child can come
    // before its own parent.
    EXPECT_EQ(flat.first().name, QStringLiteral("A local child"));

    // Rows in any order give the same tree.
    rows.append(row(7, 70, "Black", 10));
    // next_permutation stops after the last order, so the loop must start from the first one,
    // sorted by the same comparison; starting elsewhere would skip orders.
    std::sort(rows.begin(), rows.end(), [](const CategoryDbEntity& a, const CategoryDbEntity& b) { return a.localId < b.localId; });
    const QList<Category> expected = CategoryRepository::buildTree(rows);
    ASSERT_EQ(expected.at(0).subCategories.size(), 2);
    // Black has the highest local id and so is last in rows, yet it comes before Tea: siblings are
    // sorted by name.
    EXPECT_EQ(expected.at(0).subCategories.at(0).name, QStringLiteral("Black"));
    int orders = 0;
    do {
        // ASSERT ends the test at the first order that differs, instead of reporting thousands of
        // them.
        ASSERT_EQ(CategoryRepository::buildTree(rows), expected) << "order " << orders;
        ++orders;
    } while (std::next_permutation(rows.begin(), rows.end(), [](const CategoryDbEntity& a, const CategoryDbEntity& b) {
        return a.localId < b.localId;
    }));
    // Seven rows with distinct local ids have 7! = 5040 orders. Two rows sharing a local id would
    // lower the count.
    EXPECT_EQ(orders, 5040);
}

// The category form as its list declares it: how it opens, the parents it
// offers and the record it sends.
namespace {

// An id of 0 makes a category not sent yet, which is then known by its local id.
Category listed(int id, std::optional<int> localId, const char* name, std::optional<int> parentId = {},
                QList<Category> children = {})
{
    Category c;
    c.id = id;
    c.localId = localId;
    c.name = QString::fromLatin1(name);
    c.parentId = parentId;
    c.subCategories = std::move(children);
    return c;
}

// Trimmed because the text of a category without a short code ends in a space.
QStringList textsOf(const FormChoiceItems& items)
{
    QStringList out;
    for (const auto& [value, text] : items)
        out << text.trimmed();
    return out;
}

} // namespace

TEST(CategoryFormTest, OpensWithTheCategorysTextsAndTheBoxOnlyForARealParent)
{
    Category top = listed(3, 3, "Tea", 0);
    top.shortCode = QStringLiteral("TEA");
    const QJsonObject editTop = category_form::values(top);
    EXPECT_EQ(editTop.value("name"), "Tea");
    EXPECT_EQ(editTop.value("short_code"), "TEA");
    // An unset text opens as an empty string, not null; record() turns an empty one back into null
    // when the form is sent.
    EXPECT_EQ(editTop.value("description"), "");
    EXPECT_EQ(editTop.value("add_as_sub_cat"), false) << "a parent id of 0 is no parent";
    EXPECT_TRUE(editTop.value("parent_id").isNull());
    const QJsonObject green = category_form::values(listed(4, 4, "Green", 7));
    EXPECT_EQ(green.value("add_as_sub_cat"), true);
    EXPECT_EQ(green.value("parent_id"), 7);
}

// The parent a sub-category names is the value of its item: by server id, or
// by the negated local id of a parent not sent yet.
TEST(CategoryFormTest, ThePreselectedParentIsFoundByServerIdOrByTheNegatedLocalId)
{
    const QList<Category> flat{listed(7, 1, "Drinks"), listed(0, 5, "Not sent yet"), listed(9, 2, "Food")};
    const FormChoiceItems items = category_form::parentChoices(flat, std::nullopt);
    // Looks an item up by its value, as a preselection has to. An empty result means that no item
    // has that value.
    const auto textOfValue = [&items](const QJsonValue& value) {
        for (const auto& [v, text] : items)
            if (v == value)
                return text.trimmed();
        return QString();
    };
    EXPECT_EQ(textOfValue(category_form::values(listed(4, 4, "Green", 7)).value("parent_id")), "Drinks");
    EXPECT_EQ(textOfValue(category_form::values(listed(0, 6, "Child", -5)).value("parent_id")), "Not sent yet");
    // Parent 70 is not in the list, so no item matches.
    EXPECT_EQ(textOfValue(category_form::values(listed(4, 4, "Orphan", 70)).value("parent_id")), "");
}

TEST(CategoryFormTest, AnEditedCategoryCannotBecomeItsOwnOrItsDescendantsChild)
{
    // The chain is Tea (10), Green (20), Sencha (30), built from the innermost since each category
    // holds its children by value.
    const Category grandchild = listed(30, 3, "Sencha", 20);
    const Category child = listed(20, 2, "Green", 10, {grandchild});
    const Category edited = listed(10, 1, "Tea", 0, {child});
    // The choices keep this list's order. Editing Tea must take out Green and Sencha too, or the
    // tree could loop back on itself; both are found through the entries here.
    const QList<Category> flat{listed(5, 5, "Bakery"), child, grandchild, edited, listed(0, 6, "Local")};
    // The record handed to the form may lack the children the list knows.
    EXPECT_EQ(textsOf(category_form::parentChoices(flat, listed(10, 1, "Tea", 0))), (QStringList{"Bakery", "Local"}));
    // With no category being edited, as for a new one, nothing is left out.
    EXPECT_EQ(category_form::parentChoices(flat, std::nullopt).size(), 5u);
    // A category never sent is told apart by its local id only.
    EXPECT_EQ(textsOf(category_form::parentChoices(flat, listed(0, 6, "Local"))),
              (QStringList{"Bakery", "Green", "Sencha", "Tea"}));

    Category coded = listed(5, 5, "Bakery");
    // The space after the name is there even when no code follows it.
    EXPECT_EQ(category_form::parentChoices({coded}, std::nullopt).front().second, QStringLiteral("Bakery "));
    coded.shortCode = QStringLiteral("BAK");
    EXPECT_EQ(category_form::parentChoices({coded}, std::nullopt).front().second, QStringLiteral("Bakery (BAK)"));
    // The item's value takes the same form as a stored parent id, so a child naming -5 finds this
    // entry.
    EXPECT_EQ(category_form::parentChoices({listed(0, 5, "New")}, std::nullopt).front().first, -5);
}

TEST(CategoryFormTest, TheRecordSent)
{
    struct Case {
        const char* what;
        bool sub;
        QJsonValue chosen;   // the parent's item value
        QJsonValue parentId; // undefined: no key
        bool complete;
    };
    // The box decides, not the chosen parent: with the box cleared, 14 is still among the form's
    // values but no parent is sent. With the box ticked and nothing chosen, the key is sent as
    // null and the form counts as incomplete.
    const Case cases[] = {
        {"top level", false, QJsonValue(), QJsonValue(QJsonValue::Undefined), true},
        {"under a synced parent", true, 14, 14, true},
        {"box cleared again", false, 14, QJsonValue(QJsonValue::Undefined), true},
        // Not yet on the server: named by its negated local id, so the sync waits for it.
        {"under a parent not yet sent", true, -5, -5, true},
        {"box ticked without a parent", true, QJsonValue(), QJsonValue(), false},
    };
    for (const Case& c : cases) {
        // The texts test the clean-up: the name loses its outer spaces, and a short code of three
        // spaces becomes null just as the empty description does.
        const QJsonObject values{{"name", "  Green tea "}, {"short_code", "   "}, {"description", ""},
                                 {"add_as_sub_cat", c.sub}, {"parent_id", c.chosen}};
        const QJsonObject data = category_form::record(values);
        EXPECT_EQ(data.value(QStringLiteral("name")), QJsonValue(QStringLiteral("Green tea"))) << c.what;
        EXPECT_EQ(data.value(QStringLiteral("category_type")), QJsonValue(QStringLiteral("product")));
        EXPECT_TRUE(data.value(QStringLiteral("short_code")).isNull()) << c.what;
        EXPECT_TRUE(data.value(QStringLiteral("description")).isNull());
        EXPECT_EQ(data.value(QStringLiteral("add_as_sub_cat")), QJsonValue(c.sub));
        // value() gives Undefined for a missing key, which does not equal null, so this tells a
        // record without the key from one that carries a null parent.
        EXPECT_EQ(data.value(QStringLiteral("parent_id")), c.parentId) << c.what;
        EXPECT_EQ(category_form::complete(values), c.complete) << c.what;
    }
}
