// Units: the record's JSON form, base units and the mapping from a row, and
// "units_table" with its DAO on a real database file.

#include "core/database/local_first_queue.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/schema.h"
#include "core/json/json_readers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/units/models/unit.h"
#include "features/units/views/units.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A unit made here: it needs sync.
UnitsTableCompanion madeUnit(const QString& actualName, const QString& shortName)
{
    // Columns not named here stay unset. allowDecimal is not optional: insertLocal throws for a
    // unit without it.
    UnitsTableCompanion c;
    c.actualName = actualName;
    c.shortName = shortName;
    c.allowDecimal = false;
    c.needsSync = true;
    return c;
}

// What the unit form sends of its values.
QJsonObject unitRecord(const QJsonObject& values)
{
    // typedRecordOf makes a function from the field list of a new unit, and it is called at once
    // on the values. This checks the record without opening a dialog.
    return catalogue::typedRecordOf(unit_form::fields(std::nullopt))(values, false);
}

// A text that is not valid JSON gives an empty object and no error, so a typo in a literal shows
// up only in the checks that follow.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(UnitJson, KeepsTextsAsReceivedAndNestsTheBaseUnit)
{
    const Unit box = Unit::fromJson(obj(R"({"id": 2, "actualName": "Box", "baseUnitMultiplier": 12,
                                            "deletedAt": "05/01/2024 8:00 pm",
                                            "baseUnit": {"id": 1, "actualName": "Piece", "allowDecimal": false}})"));
    EXPECT_DOUBLE_EQ(*box.baseUnitMultiplier, 12.0);
    EXPECT_EQ(box.deletedAt, QStringLiteral("05/01/2024 8:00 pm"));
    ASSERT_TRUE(box.baseUnit);
    EXPECT_EQ(box.baseUnit->actualName, QStringLiteral("Piece"));
    EXPECT_FALSE(box.allowDecimal.has_value()); // no default

    const QJsonObject written = box.toJson();
    // All 15 keys are written although the text above gave only four, and the nested base unit is
    // written in full as well.
    EXPECT_EQ(written.size(), 15);
    EXPECT_EQ(written.value(QStringLiteral("deletedAt")).toString(), QStringLiteral("05/01/2024 8:00 pm"));
    EXPECT_EQ(written.value(QStringLiteral("baseUnit")).toObject().size(), 15);
    const Unit back = Unit::fromJson(written);
    // `back` holds a base unit object of its own, so this passes only if equality looks inside the
    // base unit and not at its address. Equal units must also have equal hashes.
    EXPECT_EQ(back, box);
    EXPECT_EQ(qHash(back), qHash(box));

    // Units that differ only inside their base unit differ.
    Unit other = box;
    EXPECT_EQ(other.baseUnit, box.baseUnit); // shared, not copied
    // The base unit is shared and const, so it is changed in a copy that then gets its own
    // pointer. Changing it in place would alter `box` too.
    Unit base = *other.baseUnit;
    base.shortName = QStringLiteral("pc");
    other.baseUnit = std::make_shared<const Unit>(base);
    EXPECT_NE(other, box);

    // Reading is strict: 1 is not taken for true, nor a text for a nested unit. Both throw.
    EXPECT_THROW(Unit::fromJson(obj(R"({"allowDecimal": 1})")), JsonReadError);
    EXPECT_THROW(Unit::fromJson(obj(R"({"baseUnit": "Piece"})")), JsonReadError);
}

class UnitDaoTest : public ::testing::Test
{
protected:
    static std::shared_ptr<Schema> schema()
    {
        auto s = std::make_shared<Schema>(29);
        // The operations table is needed beside the units: the local-first writes fill it, and
        // replaceSynced spares a row that has an operation waiting in it.
        s->table(unitsTable).table(queuedOperationsTable);
        s->index(QStringLiteral("unit_server_id_idx"), entityServerIdIndexSql("unit_server_id_idx", unitsTable));
        return s;
    }
    // A row as a download brings it: it has a server id and nothing to send. The short name is the
    // first two letters, so "Piece" gets "Pi".
    static UnitsTableCompanion downloaded(qint64 serverId, const QString& name)
    {
        UnitsTableCompanion c;
        c.serverId = std::optional<qint64>(serverId);
        c.actualName = name;
        c.shortName = name.left(2);
        c.allowDecimal = false;
        c.needsSync = false;
        return c;
    }

    // The order of these members matters. The database path is taken from dir_ and the DAO uses
    // db_, so each is built after the one it needs; destroyed in reverse, the database is gone
    // before its directory is removed.
    QTemporaryDir dir_;
    AppDatabase db_{DatabaseOptions{dir_.filePath(QStringLiteral("units.sqlite")), schema()}};
    UnitDao dao_{db_};
};

TEST_F(UnitDaoTest, CachingUpdatesInPlaceByServerId)
{
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Piece"))}));
    const qint64 localId = awaitTask(dao_.byServerId(1))->localId;
    // One known server id and one new one: the first updates its row, the second adds one, so the
    // table ends with two rows and not three.
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Pieces")), downloaded(2, QStringLiteral("Box"))}));
    const auto row = awaitTask(dao_.byServerId(1));
    ASSERT_TRUE(row);
    // Other data may refer to the local id, so an update must keep it and not replace the row.
    EXPECT_EQ(row->localId, localId);
    EXPECT_EQ(row->actualName, QStringLiteral("Pieces"));
    EXPECT_EQ(awaitTask(dao_.all()).size(), 2);
}

TEST_F(UnitDaoTest, LocalUnitsNeedSyncAndShareNoServerId)
{
    UnitsTableCompanion a = madeUnit(QStringLiteral("Dozen"), QStringLiteral("dz"));
    // Set to false on purpose: insertLocal marks the row as unsent whatever the caller says, as
    // checked below.
    a.needsSync = false;
    const UnitDbEntity first = awaitTask(dao_.insertLocal(a));
    const UnitDbEntity second =
        awaitTask(dao_.insertLocal(madeUnit(QStringLiteral("Pair"), QStringLiteral("pr"))));
    EXPECT_TRUE(first.needsSync);
    EXPECT_FALSE(first.serverId || second.serverId); // two rows without a server id side by side
    awaitTask(dao_.markAsSynced(first.localId, 30));
    // Server id 30 already belongs to the first unit, so giving it to a second one is refused.
    EXPECT_THROW(awaitTask(dao_.markAsSynced(second.localId, 30)), DatabaseException);

    // allow_decimal has no default: a unit without it is refused before any SQL.
    UnitsTableCompanion noFlag;
    noFlag.actualName = QStringLiteral("X");
    noFlag.shortName = QStringLiteral("x");
    EXPECT_THROW(awaitTask(dao_.insertLocal(noFlag)), DataException);

    awaitTask(dao_.markForDeletion(first.localId));
    awaitTask(dao_.markForDeletion(second.localId));
    EXPECT_TRUE(awaitTask(dao_.all()).isEmpty());
    // The first unit was synced under id 30 above, but marking it for deletion made it unsent
    // again. all() hides both rows, yet neither may be cleared before the server has heard of the
    // deletion.
    EXPECT_EQ(awaitTask(dao_.clearAllSynced()), 0); // both still wait for sync
}

// The offline-first writes the master-data repositories share: a unit made
// here comes with its queued create; deleting it before the server has it
// leaves neither row nor operation, while a unit the server has is hidden and
// its delete queued under its server id (a stored id below 1 counts as none).
TEST_F(UnitDaoTest, LocalRowsAndTheirQueuedOperationsAreWrittenTogether)
{
    const QString entity = QStringLiteral("Unit");
    // Lists the operations waiting for one local row. They are found by entity name and local id,
    // so the name has to be the one used when queuing.
    const auto opsOf = [&](qint64 localId) {
        auto read = [entity, localId](Connection& c) { return QueuedOperationDao::operationsOfIn(c, entity, localId); };
        return awaitTask(db_.run(read));
    };
    auto create = [entity](Connection& c, const UnitsTableCompanion& comp) {
        // Runs inside the transaction opened below, so the unit and its operation are stored
        // together or not at all. The payload is kept as the text given here.
        return local_first::insertQueuedIn<UnitDao>(c, comp, entity, QStringLiteral("createUnit"), QStringLiteral("{\"a\":1}"));
    };
    const UnitsTableCompanion dozen = madeUnit(QStringLiteral("Dozen"), QStringLiteral("dz"));
    const UnitDbEntity made = awaitTask(db_.transaction(create, dozen));
    EXPECT_TRUE(made.needsSync);
    const QList<QueuedOperation> queued = opsOf(made.localId);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].operationType, QStringLiteral("createUnit"));
    EXPECT_EQ(queued[0].payload, std::optional<QString>(QStringLiteral("{\"a\":1}")));

    // True means the delete was queued for the server and the row only hidden; false means the row
    // was removed on the spot.
    const auto remove = [&](qint64 localId, bool belowOneIsNone) {
        auto work = [entity, localId, belowOneIsNone](Connection& c) {
            return local_first::deleteOrQueueIn<UnitDao>(
                c, localId, {entity, QStringLiteral("deleteUnit"), QStringLiteral("offline-only %1"), belowOneIsNone});
        };
        return awaitTask(db_.transaction(work));
    };
    // This unit never got a server id, so the server has nothing to delete. The row goes, and its
    // waiting create with it, which would otherwise still make the unit on the server.
    EXPECT_FALSE(remove(made.localId, true));
    EXPECT_FALSE(awaitTask(dao_.byLocalId(made.localId)));
    EXPECT_TRUE(opsOf(made.localId).isEmpty());

    struct Case
    {
        qint64 serverId;
        bool belowOneIsNone;
        bool queuesDelete;
    };
    // Id 5 queues a delete with either flag. Id 0 depends on the flag: when ids below 1 count as
    // none, the row is simply removed; otherwise 0 is an id like any other and the delete is
    // queued under "0".
    const Case cases[] = {{5, true, true}, {5, false, true}, {0, true, false}, {0, false, true}};
    for (const Case& c : cases) {
        const UnitDbEntity row =
            awaitTask(dao_.insertLocal(madeUnit(QStringLiteral("Pair"), QStringLiteral("pr"))));
        awaitTask(dao_.markAsSynced(row.localId, c.serverId));
        EXPECT_EQ(remove(row.localId, c.belowOneIsNone), c.queuesDelete) << c.serverId;
        const auto after = awaitTask(dao_.byLocalId(row.localId));
        const QList<QueuedOperation> ops = opsOf(row.localId);
        if (c.queuesDelete) {
            ASSERT_TRUE(after);
            EXPECT_TRUE(after->isDeletedLocally);
            ASSERT_EQ(ops.size(), 1);
            EXPECT_EQ(ops[0].operationType, QStringLiteral("deleteUnit"));
            EXPECT_EQ(ops[0].serverEntityId, std::optional<QString>(QString::number(c.serverId)));
            // The hidden row and its operation are removed by hand, because the next case may use
            // the same server id, which two rows cannot share.
            awaitTask(dao_.deleteByLocalId(row.localId));
            awaitTask(QueuedOperationDao(db_).deleteOperationByLocalEntity(entity, row.localId));
        } else {
            EXPECT_FALSE(after);
            EXPECT_TRUE(ops.isEmpty());
        }
    }
}

TEST_F(UnitDaoTest, ADeletionTimeIsStoredInWholeSeconds)
{
    UnitsTableCompanion c = downloaded(9, QStringLiteral("Old"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123);
    c.deletedAt = std::optional<QDateTime>(when);
    awaitTask(dao_.cache({c}));
    const UnitDbEntity row = *awaitTask(dao_.byServerId(9));
    // The 123 milliseconds at the end are cut off: 1700000000123 comes back as 1700000000000.
    EXPECT_EQ(row.deletedAt->toMSecsSinceEpoch(), 1700000000000);
    EXPECT_EQ(row.deletedAt->timeSpec(), Qt::LocalTime);
    // The JSON form gives the time in milliseconds, although it is stored only to the second.
    EXPECT_EQ(unitsTable.json(row).value(QStringLiteral("deletedAt")).toInteger(), 1700000000000);
    EXPECT_TRUE(unitsTable.text(row).startsWith(QStringLiteral("UnitDbEntity(localId: ")));
}

// The deletion time travels as the server's text and is stored as a date;
// a text that does not read as one is not stored, and the row's date comes
// back as an ISO text.
TEST(UnitMapping, TheDeletionTimeIsADateInTheRowAndATextInTheModel)
{
    Unit listed = Unit::fromJson(obj(R"({"id": 3, "actualName": "Crate", "shortName": "cr", "allowDecimal": true,
                                         "deletedAt": "2024-05-01T20:00:00"})"));
    const UnitsTableCompanion row = entity_kit::downloadedRow<UnitEntity>(listed);
    // Two layers: value() is what the column is set to, and that is itself optional, empty
    // standing for no date.
    ASSERT_TRUE(row.deletedAt.value());
    // The text names no time zone and is read as local time, which is also what this constructor
    // makes.
    EXPECT_EQ(*row.deletedAt.value(), QDateTime(QDate(2024, 5, 1), QTime(20, 0)));
    EXPECT_EQ(row.serverId.value(), std::optional<qint64>(3));
    EXPECT_TRUE(row.allowDecimal.value());

    // Not an ISO text, so the date stays empty; the rest of the row is still mapped.
    listed.deletedAt = QStringLiteral("05/01/2024 8:00 pm");
    EXPECT_FALSE(entity_kit::downloadedRow<UnitEntity>(listed).deletedAt.value());

    UnitDbEntity stored;
    stored.localId = 7;
    stored.actualName = QStringLiteral("Crate");
    stored.deletedAt = QDateTime(QDate(2024, 5, 1), QTime(20, 0));
    const Unit shown = entity_kit::toModel<UnitEntity>(stored);
    EXPECT_EQ(shown.deletedAt, QStringLiteral("2024-05-01T20:00:00"));
    EXPECT_EQ(shown.localId, 7);
    // The stored row has no server id, so the model has no id either and is known only by its
    // local id.
    EXPECT_FALSE(shown.id.has_value());
}

} // namespace

// A download never overwrites or brings back a row with an unsent change,
// keeps every row's local id, and drops only synced rows the server left out.
TEST_F(UnitDaoTest, ReplacingSyncedRowsKeepsUnsentChangesAndLocalIds)
{
    // One unit for each fate: 1 is untouched, 2 is edited here, 3 is deleted here, and 4 is
    // missing from the next download.
    awaitTask(dao_.cache({downloaded(1, QStringLiteral("Piece")), downloaded(2, QStringLiteral("Box")),
                               downloaded(3, QStringLiteral("Crate")), downloaded(4, QStringLiteral("Pallet"))}));
    const qint64 pieceId = awaitTask(dao_.byServerId(1))->localId;
    const qint64 boxId = awaitTask(dao_.byServerId(2))->localId;
    const qint64 crateId = awaitTask(dao_.byServerId(3))->localId;
    // Only the name is set. updateLocal also has to mark the row as unsent, or the download below
    // would overwrite the edit.
    UnitsTableCompanion edit;
    edit.actualName = QStringLiteral("Box of ten");
    awaitTask(dao_.updateLocal(boxId, edit));
    awaitTask(dao_.markForDeletion(crateId));
    const UnitDbEntity made = awaitTask(dao_.insertLocal(madeUnit(QStringLiteral("Tray"), QStringLiteral("tr"))));

    // The server still lists 1 to 3 (with other names) and no longer 4.
    awaitTask(dao_.replaceSynced({downloaded(1, QStringLiteral("Pieces")), downloaded(2, QStringLiteral("Server box")),
                                       downloaded(3, QStringLiteral("Crate"))}));
    const auto piece = awaitTask(dao_.byServerId(1));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->localId, pieceId);
    EXPECT_EQ(piece->actualName, QStringLiteral("Pieces"));
    // The server sent "Server box", but the local edit has not been sent yet and wins.
    EXPECT_EQ(awaitTask(dao_.byServerId(2))->actualName, QStringLiteral("Box of ten"));
    EXPECT_TRUE(awaitTask(dao_.byServerId(3))->isDeletedLocally);
    EXPECT_FALSE(awaitTask(dao_.byServerId(4)));
    // Tray has no server id and so cannot be in any download; its absence there must not count as
    // a deletion.
    EXPECT_TRUE(awaitTask(dao_.byLocalId(made.localId)));

    // A row whose queued operation is unsent stays even with needs_sync cleared.
    awaitTask(dao_.clearNeedsSync(boxId));
    QueuedOperationDao queue(db_);
    awaitTask(queue.addOperation(QueuedOperationsTableCompanion::insert(QStringLiteral("updateUnit"), QStringLiteral("Unit"),
                                                                        boxId, std::optional<QString>(QStringLiteral("{}")))));
    // This download leaves out id 2, so Box would be dropped here if its waiting operation did not
    // count.
    awaitTask(dao_.replaceSynced({downloaded(1, QStringLiteral("Pieces"))}));
    EXPECT_EQ(awaitTask(dao_.byLocalId(boxId))->actualName, QStringLiteral("Box of ten"));
}

namespace {

// An empty id stands for a unit the server does not have yet. allowDecimal stays unset, which the
// form shows as false.
Unit unitNamed(std::optional<int> id, int localId, const char* name, const char* shortName)
{
    Unit u;
    u.id = id;
    u.localId = localId;
    u.actualName = QString::fromLatin1(name);
    u.shortName = QString::fromLatin1(shortName);
    return u;
}

} // namespace

TEST(UnitFormTest, OpensWithTheBaseUnitAndAMultiplierWithADecimal)
{
    const Unit piece = unitNamed(1, 1, "Pieces", "pc");
    Unit dozen = unitNamed(4, 4, "Dozen", "dz");
    dozen.baseUnitId = 1;
    dozen.baseUnitMultiplier = 12;
    dozen.baseUnit = std::make_shared<const Unit>(piece);
    const QJsonObject v = unit_form::values(dozen);
    // The multiplier is a text in the form, so 12 opens as "12.0".
    EXPECT_EQ(v, QJsonObject({{"actual_name", "Dozen"}, {"short_name", "dz"}, {"allow_decimal", false},
                              {"define_base_unit", true}, {"base_unit_id", 1}, {"base_unit_multiplier", "12.0"}}));
    // Saved unchanged, the multiplier goes back as 12.
    EXPECT_EQ(unitRecord(v),
              obj(R"({"actual_name": "Dozen", "short_name": "dz", "allow_decimal": false, "define_base_unit": true,
                      "base_unit_id": 1, "base_unit_multiplier": 12.0})"));
    QWidget place;
    const S& s = S::of(&place);
    const QList<Unit> all{piece, dozen, unitNamed(std::nullopt, 9, "Tray", "tr")};
    // The base unit's short name is looked up in the list by base_unit_id: 1 leads to Pieces and
    // gives "pc".
    EXPECT_EQ(unit_form::multiplierHelp(s, &all, v), s.unitForm_multiplierMeaning("dz", "12.0", "pc"));

    QJsonObject off = v;
    // The base unit and multiplier stay among the values, but the record leaves them out while the
    // switch is off.
    off.insert("define_base_unit", false);
    EXPECT_FALSE(unitRecord(off).contains(QStringLiteral("base_unit_id")));
    EXPECT_FALSE(unitRecord(off).contains(QStringLiteral("base_unit_multiplier")));
    // A blank short name counts as missing and is shown as "?".
    off.insert("short_name", " ");
    EXPECT_EQ(unit_form::multiplierHelp(s, &all, off), s.unitForm_multiplierMeaning("?", "12.0", "pc"));
    // Without a multiplier there is no sentence to build, so the general hint is shown instead.
    off.insert("base_unit_multiplier", "");
    EXPECT_EQ(unit_form::multiplierHelp(s, &all, off), s.unitForm_multiplierHelper());

    // A unit must not be its own base, so Dozen is left out of the three.
    EXPECT_EQ(unit_form::baseUnitChoices(all, dozen).size(), 2u);
    EXPECT_EQ(unit_form::baseUnitChoices(all, all.at(2)).size(), 2u); // a unit not yet sent, by its local id
    const FormChoiceItems every = unit_form::baseUnitChoices(all, std::nullopt);
    ASSERT_EQ(every.size(), 3u);
    EXPECT_EQ(every.front().second, QStringLiteral("Pieces (pc)"));
    // A unit without a server id is offered under its negated local id, here 9 as -9, which keeps
    // it apart from the positive ids of the server.
    EXPECT_EQ(every.back().first, -9);
}

TEST(UnitFormTest, FieldChecks)
{
    QWidget place;
    const S& s = S::of(&place);
    const std::vector<CatalogueField> fields = unit_form::fields(std::nullopt);
    const CatalogueField& multiplier = fields.back();
    // Checked first, so that a change in the order of the fields stops the test here and not in
    // the cases below.
    ASSERT_EQ(multiplier.key, QStringLiteral("base_unit_multiplier"));
    // `required` is a pointer to the message's method in S, so the text is looked up in the
    // language in use when it is shown.
    EXPECT_EQ(multiplier.required, &S::unitForm_validation_multiplierRequired);
    // The multiplier must be a number above zero: 0.5 passes, 0 does not.
    const std::pair<const char*, bool> cases[] = {{"12", true}, {"0.5", true}, {"0", false}, {"-2", false}, {"twelve", false}};
    for (const auto& [text, passes] : cases)
        EXPECT_EQ(!multiplier.check(s, QString::fromLatin1(text), {}).has_value(), passes) << text;
    // Only held to its rules with the base unit on.
    EXPECT_FALSE(multiplier.shownWhen({{"define_base_unit", false}}));
    EXPECT_TRUE(fields.at(0).required && fields.at(1).required);

    // With the base unit on, one the server has must be chosen.
    const struct {
        bool on;
        QJsonValue base;
        bool complete;
    } bases[] = {{false, QJsonValue(), true}, {true, 1, true}, {true, QJsonValue(), false}, {true, -9, false}};
    // -9 is how baseUnitChoices offers an unsent unit. It can be picked, but the form is not
    // complete with it.
    for (const auto& c : bases)
        EXPECT_EQ(unit_form::complete({{"define_base_unit", c.on}, {"base_unit_id", c.base}}), c.complete);
}
