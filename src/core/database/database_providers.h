#pragma once

#include "core/database/app_database.h"
#include "core/providers/provider_container.h"

#include <functional>

// The only way to the local database: one provider owns the AppDatabase
// (closed when the container is disposed), and each DAO provider hands out a
// DAO over it. The database connects lazily, so building these touches no file.
std::unique_ptr<AppDatabase> buildLocalDatabase(Ref& ref);

extern const Provider<AppDatabase> localDatabaseProvider;
// The same provider under its other name.
inline const Provider<AppDatabase>& appDatabaseProvider = localDatabaseProvider;

// A provider whose value is a member of another provider's object (a DAO
// member of the database): it hands out that object without owning it, so
// every reader and the database itself share one instance.
template <class T>
class MemberProvider : public Provider<T>
{
public:
    using Member = std::function<T&(Ref&)>;

    MemberProvider(QString name, Member member) : Provider<T>(std::move(name), nullptr), member_(std::move(member)) {}

protected:
    std::shared_ptr<void> create(Ref& ref) const override
    {
        T* instance = &member_(ref);
        return std::shared_ptr<T>(instance, [](T*) {});
    }

private:
    Member member_;
};

// A provider for a DAO member of the database: `databaseMemberProvider<ProductDao>("productDao")`.
template <class Dao>
MemberProvider<Dao> databaseMemberProvider(const QString& name)
{
    return MemberProvider<Dao>(name, [](Ref& ref) -> Dao& { return ref.watch(localDatabaseProvider).template dao<Dao>(); });
}

// The providers of the settings and queue DAOs are in core_dao_providers.h, so
// that a change to those DAOs does not rebuild every unit that reaches the
// database.
