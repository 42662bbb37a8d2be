#pragma once

#include "core/providers/provider.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/repositories/user_auth_profile_repository.h"

#include <QCoroTask>

// Over the watched service and the app settings; rebuilt with either.
extern const Provider<UserAuthProfileRepository> userAuthProfileRepositoryProvider;

// The permission profile as an asynchronous value: loading, then the
// profile. Computed once and kept until invalidated (after every sign-in,
// from "Refresh Permissions") or until the repository is rebuilt. A profile
// served from the kept copy is fetched again by itself when the server can
// be reached again, so rights changed meanwhile show without a manual refresh.
class UserAuthProfileNotifier : public AsyncNotifier<UserAuthProfile>
{
public:
    explicit UserAuthProfileNotifier(UserAuthProfileRepository& repository) : repository_(repository) {}

    // Loads the profile (the provider starts it as it builds the notifier);
    // held until the load ends.
    void start() { calls_.start(loadProfile()); }
    // Follows the connectivity result of `container` from now on.
    void followConnectivity(ProviderContainer& container);

private:
    QCoro::Task<void> loadProfile();
    void onConnectivity(bool connected);

    UserAuthProfileRepository& repository_;
    ProviderSubscription connectivity_;
    bool connected_ = false;
    bool loading_ = false;
    bool recheck_ = false;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

extern const Provider<UserAuthProfileNotifier> userAuthProfileProvider;

// The rights kept from the last session of the user who was signed in when
// the program started, read once, at the start, while nothing else needs the
// database: a saved session's main window asks for its first page beside the
// user's rights when these show that page first. Nothing is shown from them,
// and only the program's first main window has them.
struct KeptRightsAtStart {
    qint64 userId = 0;
    UserAuthProfile profile;
    bool operator==(const KeptRightsAtStart&) const = default;
};
class KeptRightsAtStartNotifier : public Notifier<std::optional<KeptRightsAtStart>>
{
public:
    explicit KeptRightsAtStartNotifier(UserAuthProfileRepository& repository);
    // True once the read has ended, with a copy or without one.
    bool isRead() const { return read_; }
    // The copy, once, if it has been read by now; none from then on.
    std::optional<KeptRightsAtStart> take();

private:
    QCoro::Task<void> read(UserAuthProfileRepository& repository);
    bool read_ = false;
    bool taken_ = false;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
extern const Provider<KeptRightsAtStartNotifier> keptRightsAtStartProvider;
