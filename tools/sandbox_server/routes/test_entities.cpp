// A test-only resource for replay tests of the client's operation queue: each
// entity is booked once by its "client_key", however often it is sent. A chaos
// setting makes a share of the calls fail before booking, or book and then
// lose the answer (an error, or an answer that comes too late), so that a test
// can prove the client neither loses nor doubles work.
//
//   POST "/test-entities" {"client_key": "...", "name": "..."}   (signed-in user)
//     -> 201 {"id", "client_key", "data": {"id", "clientKey", "name"}} when booked now, 200 with
//        "duplicate": true when it was booked before.
//   GET "/test-entities" [?client_key=...] -> {"data": [{"id", "clientKey", "name"}, ...]}   (signed-in user)
//   POST "/__sandbox/test-entities/chaos" {"seed", "reject_before", "lose_after", "slow_after", "slow_ms"}
//   GET "/__sandbox/test-entities" -> {"entities", "deliveries", "duplicates", "resent_after_ok", "lost_answers",
//                                      "keys": [{"client_key", "deliveries"}]}
//   DELETE "/__sandbox/test-entities" clears the table and the chaos.

#include "sandbox_server/resource.h"

#include <QJsonArray>

#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace sandbox {

namespace {

struct Chaos {
    std::mutex mutex;
    std::mt19937 random{1};
    double rejectBefore = 0; // 503 without booking
    double loseAfter = 0;    // booked, then 500 (the answer is lost)
    double slowAfter = 0;    // booked, then answered after slowMs (too late for the client)
    int slowMs = 0;
    int lostAnswers = 0;

    enum class Fate { normal, reject, lose, slow };
    Fate draw()
    {
        std::lock_guard lock(mutex);
        const double x = std::uniform_real_distribution<double>(0, 1)(random);
        if (x < rejectBefore)
            return Fate::reject;
        if (x < rejectBefore + loseAfter)
            return Fate::lose;
        if (x < rejectBefore + loseAfter + slowAfter)
            return Fate::slow;
        return Fate::normal;
    }
};

Chaos& chaos()
{
    static Chaos c;
    return c;
}

void ensureTable(SandboxContext& ctx)
{
    ctx.db().exec("CREATE TABLE IF NOT EXISTS test_entities (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "client_key TEXT NOT NULL UNIQUE, name TEXT, deliveries INTEGER NOT NULL DEFAULT 1, "
                  "resent_after_ok INTEGER NOT NULL DEFAULT 0, last_answer TEXT NOT NULL DEFAULT 'ok')");
}

// A booked entity as the entity kit's records read it.
QJsonObject recordOf(SandboxContext& ctx, long long id)
{
    const auto row = ctx.db().row("SELECT id, client_key, name FROM test_entities WHERE id = ?", {id});
    if (!row)
        return {};
    return QJsonObject{{QStringLiteral("id"), row->value(QStringLiteral("id"))},
                       {QStringLiteral("clientKey"), row->value(QStringLiteral("client_key"))},
                       {QStringLiteral("name"), row->value(QStringLiteral("name"))}};
}

} // namespace

void declareTestEntities(Resource& r)
{
    r.onStart(ensureTable);

    r.post("/test-entities", Access::User, [](Call& call) {
        const QJsonObject body = call.jsonBody();
        const std::string key = body.value(QStringLiteral("client_key")).toString().toStdString();
        if (key.empty())
            throw HttpError::validation("client_key", "The client key field is required.");
        const Chaos::Fate fate = chaos().draw();
        if (fate == Chaos::Fate::reject)
            throw HttpError(503, "Service Unavailable");
        const std::string answer = fate == Chaos::Fate::normal ? "ok" : "lost";

        const auto [id, duplicate] = call.ctx.db().transaction([&](SQLite::Database& db) {
            SQLite::Statement find(db, "SELECT id, last_answer FROM test_entities WHERE client_key = ?");
            find.bind(1, key);
            if (find.executeStep()) {
                const long long existing = find.getColumn(0).getInt64();
                const bool afterOk = find.getColumn(1).getString() == "ok";
                SQLite::Statement update(db, "UPDATE test_entities SET deliveries = deliveries + 1, resent_after_ok = "
                                             "resent_after_ok + ?, last_answer = ? WHERE id = ?");
                update.bind(1, afterOk ? 1 : 0);
                update.bind(2, answer);
                update.bind(3, static_cast<int64_t>(existing));
                update.exec();
                return std::pair<long long, bool>(existing, true);
            }
            SQLite::Statement insert(db, "INSERT INTO test_entities (client_key, name, last_answer) VALUES (?, ?, ?)");
            insert.bind(1, key);
            insert.bind(2, body.value(QStringLiteral("name")).toString().toStdString());
            insert.bind(3, answer);
            insert.exec();
            return std::pair<long long, bool>(db.getLastInsertRowid(), false);
        });

        if (fate == Chaos::Fate::lose) {
            std::lock_guard lock(chaos().mutex);
            ++chaos().lostAnswers;
            throw HttpError(500, "Server Error");
        }
        if (fate == Chaos::Fate::slow) {
            {
                std::lock_guard lock(chaos().mutex);
                ++chaos().lostAnswers;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(chaos().slowMs));
        }
        QJsonObject result{{QStringLiteral("id"), id},
                           {QStringLiteral("client_key"), QString::fromStdString(key)},
                           {QStringLiteral("data"), recordOf(call.ctx, id)}};
        if (duplicate)
            result.insert(QStringLiteral("duplicate"), true);
        call.json(duplicate ? 200 : 201, result);
    });

    r.get("/test-entities", Access::User, [](Call& call) {
        const std::optional<std::string> key = call.param("client_key");
        const QJsonArray rows = key ? call.ctx.db().rows("SELECT id FROM test_entities WHERE client_key = ? ORDER BY id", {*key})
                                    : call.ctx.db().rows("SELECT id FROM test_entities ORDER BY id");
        QJsonArray data;
        for (const QJsonValue& row : rows)
            data.append(recordOf(call.ctx, row.toObject().value(QStringLiteral("id")).toInteger()));
        call.json(200, QJsonObject{{QStringLiteral("data"), data}});
    });

    r.post("/__sandbox/test-entities/chaos", Access::Public, [](Call& call) {
        const QJsonObject body = call.jsonBody();
        Chaos& c = chaos();
        std::lock_guard lock(c.mutex);
        c.random.seed(static_cast<unsigned>(body.value(QStringLiteral("seed")).toInt(1)));
        c.rejectBefore = body.value(QStringLiteral("reject_before")).toDouble();
        c.loseAfter = body.value(QStringLiteral("lose_after")).toDouble();
        c.slowAfter = body.value(QStringLiteral("slow_after")).toDouble();
        c.slowMs = body.value(QStringLiteral("slow_ms")).toInt();
        call.json(200, QJsonObject{{QStringLiteral("ok"), true}});
    });

    r.get("/__sandbox/test-entities", Access::Public, [](Call& call) {
        const QJsonArray rows = call.ctx.db().rows("SELECT client_key, deliveries, resent_after_ok FROM test_entities");
        long long deliveries = 0;
        long long resentAfterOk = 0;
        QJsonArray keys;
        for (const QJsonValue& row : rows) {
            const QJsonObject r = row.toObject();
            deliveries += r.value(QStringLiteral("deliveries")).toInteger();
            resentAfterOk += r.value(QStringLiteral("resent_after_ok")).toInteger();
            keys.append(QJsonObject{{QStringLiteral("client_key"), r.value(QStringLiteral("client_key"))},
                                    {QStringLiteral("deliveries"), r.value(QStringLiteral("deliveries"))}});
        }
        std::lock_guard lock(chaos().mutex);
        call.json(200, QJsonObject{{QStringLiteral("entities"), rows.size()},
                                   {QStringLiteral("deliveries"), deliveries},
                                   {QStringLiteral("duplicates"), deliveries - rows.size()},
                                   {QStringLiteral("resent_after_ok"), resentAfterOk},
                                   {QStringLiteral("lost_answers"), chaos().lostAnswers},
                                   {QStringLiteral("keys"), keys}});
    });

    r.del("/__sandbox/test-entities", Access::Public, [](Call& call) {
        call.ctx.db().exec("DELETE FROM test_entities");
        Chaos& c = chaos();
        std::lock_guard lock(c.mutex);
        c.rejectBefore = c.loseAfter = c.slowAfter = 0;
        c.slowMs = 0;
        c.lostAnswers = 0;
        call.json(200, QJsonObject{{QStringLiteral("ok"), true}});
    });
}

} // namespace sandbox
