/*
 * Gathers the tables, indexes, upgrade steps, seeds, open hooks and reset entries that separate
 * libraries declare, and builds one Schema from them. The declaring methods only append to a list,
 * together with a pair of numbers, so they can be called in whatever order, and they return the
 * object for chaining. Places are compared in assemble, which sorts copies of the lists, refuses
 * two parts of a kind at one place and then replays the parts into a new Schema. Reset entries
 * skip that sort and go straight to the DataReset member.
 */
#include "core/database/schema_parts.h"

#include "core/database/connection.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Orders by major and then minor, which puts equal places side by side, so one pass over
// neighbours finds a clash; the check must therefore follow the sort. Places (26, 30), (25, 40),
// (26, 10) become (25, 40), (26, 10), (26, 30) and pass, while a second (26, 30) would throw.
template <class Parts>
void sortAndCheck(Parts& parts, const char* kind)
{
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return a.at.major != b.at.major ? a.at.major < b.at.major : a.at.minor < b.at.minor;
    });
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i].at.major == parts[i - 1].at.major && parts[i].at.minor == parts[i - 1].at.minor)
            throw std::logic_error(QStringLiteral("Two %1 of the schema share the place %2.%3")
                                       .arg(QLatin1String(kind))
                                       .arg(parts[i].at.major)
                                       .arg(parts[i].at.minor)
                                       .toStdString());
}

} // namespace

// Keeps the address of the declaration, not a copy, so the table must still exist when assemble
// runs.
SchemaParts& SchemaParts::table(int place, const TableBase& table)
{
    tables_.push_back({{place, 0}, &table});
    return *this;
}

// The second number is 0, which is also what indexes gives its first entry, so a single index and
// a group cannot share one order.
SchemaParts& SchemaParts::index(int order, const QString& name, const QString& statement)
{
    addIndex(order, 0, name, statement);
    return *this;
}

void SchemaParts::addIndex(int order, int within, const QString& name, const QString& statement)
{
    indexes_.push_back({{order, within}, {name, statement}});
}

// The version is stored twice: in the place it is the first sort key, in the part it is the value
// handed on to Schema.
SchemaParts& SchemaParts::step(int belowVersion, int order, const QString& description, Action action)
{
    steps_.push_back({{belowVersion, order}, {belowVersion, description, std::move(action)}});
    return *this;
}

SchemaParts& SchemaParts::createTableStep(int belowVersion, int order, const TableBase& table)
{
    // Schema builds the step, so that it reads as one declared there would.
    Schema one(0);
    one.createTableStep(belowVersion, table);
    // This refers into the local Schema, so step has to take over the description and action
    // before that Schema is destroyed on return.
    const Schema::Step& made = one.steps().front();
    return step(belowVersion, order, made.description, made.action);
}

SchemaParts& SchemaParts::addColumnStep(int belowVersion, int order, const TableBase& table, const QString& column)
{
    Schema one(0);
    one.addColumnStep(belowVersion, table, column);
    const Schema::Step& made = one.steps().front();
    return step(belowVersion, order, made.description, made.action);
}

SchemaParts& SchemaParts::onCreate(int order, const QString& description, Action action)
{
    seeds_.push_back({{order, 0}, {description, std::move(action)}});
    return *this;
}

SchemaParts& SchemaParts::onOpen(OpenOrder order, const QString& description, Action action)
{
    openHooks_.push_back({{order.hook, order.share}, {description, std::move(action)}});
    return *this;
}

// The description is the one Schema gives the hook. Libraries that share a hook number must arrive
// at the same text, or assemble throws.
SchemaParts& SchemaParts::onOpenSql(OpenOrder order, const QString& statement)
{
    Schema::Hook hook = Schema::sqlHook(statement);
    return onOpen(order, hook.description, std::move(hook.action));
}

SchemaParts& SchemaParts::addColumnsOnOpen(OpenOrder order, const TableBase& table, const QStringList& columns)
{
    Schema::Hook hook = Schema::addColumnsHook(table, columns);
    return onOpen(order, hook.description, std::move(hook.action));
}

SchemaParts& SchemaParts::clearOnReset(ResetPhase phase, int order, const QString& table, const QString& condition)
{
    reset_.clearTable(phase, order, table, condition);
    return *this;
}

SchemaParts& SchemaParts::resetRoutine(ResetPhase phase, int order, const QString& description, Action action)
{
    reset_.routine(phase, order, description, std::move(action));
    return *this;
}

// Sorts copies, so the declared lists stay as they were and the method can be called again.
std::shared_ptr<Schema> SchemaParts::assemble(int version) const
{
    auto tables = tables_;
    auto indexes = indexes_;
    auto steps = steps_;
    auto seeds = seeds_;
    auto hooks = openHooks_;
    sortAndCheck(tables, "tables");
    sortAndCheck(indexes, "named indexes");
    sortAndCheck(steps, "upgrade steps");
    sortAndCheck(seeds, "seeds");
    sortAndCheck(hooks, "open hook shares");

    auto s = std::make_shared<Schema>(version);
    for (const auto& t : tables)
        s->table(*t.part);
    for (const auto& i : indexes)
        s->index(i.part.name, i.part.statement);
    for (const auto& st : steps)
        s->step(st.part.belowVersion, st.part.description, st.part.action);
    for (const auto& seed : seeds)
        s->onCreate(seed.part.description, seed.part.action);
    // One hook for each first number, its shares in order.
    for (size_t i = 0; i < hooks.size();) {
        // Finds one past the last share of this hook. With places (300, 0), (300, 2), (310, 0) the
        // first round covers indexes 0 and 1 with end at 2, and the next round takes 310 alone.
        size_t end = i + 1;
        while (end < hooks.size() && hooks[end].at.major == hooks[i].at.major)
            ++end;
        const QString& description = hooks[i].part.description;
        if (end == i + 1) {
            s->onOpen(description, hooks[i].part.action);
        } else {
            std::vector<Action> shares;
            for (size_t k = i; k < end; ++k) {
                if (hooks[k].part.description != description)
                    throw std::logic_error(QStringLiteral("The open hook %1 is \"%2\" and \"%3\"")
                                               .arg(hooks[i].at.major)
                                               .arg(description, hooks[k].part.description)
                                               .toStdString());
                shares.push_back(hooks[k].part.action);
            }
            // The lambda owns copies of the actions, because the local list is gone once assemble
            // returns. The shares run one after another, and an exception from one keeps the later
            // ones from running.
            s->onOpen(description, [shares = std::move(shares)](Connection& c) {
                for (const Action& share : shares)
                    share(c);
            });
        }
        i = end;
    }
    s->dataReset() = reset_;
    return s;
}
