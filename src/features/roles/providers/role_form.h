#pragma once

#include "core/forms/form_submission.h"
#include "features/roles/models/role.h"
#include "features/roles/providers/role_providers.h"

#include <QHash>
#include <QJsonObject>

#include <optional>

class RoleRepository;

// One entry of the role form's permission list.
struct RolePermissionEntry {
    QString name;  // the permission's name, as sent
    QString label; // "Location: Main Store", "Sell Create"
};

struct RoleFormValues {
    QString name;
    bool serviceStaff = false;
    QStringList permissions; // in the order they were ticked
};

// The role form below its view: what it offers, how it opens, the record it
// sends and its submission through the repository (server first, queued
// when the server cannot be reached).
class S;

class RoleForm : public FormSubmission
{
public:
    RoleForm(RoleRepository& repository, std::optional<qint64> roleId, QObject* parent = nullptr);

    std::optional<qint64> roleId() const { return roleId_; }
    bool editing() const { return roleId_.has_value(); }

    // The location id of a grant "location.<digits>"; none for any other name.
    static std::optional<int> locationIdOf(const std::optional<QString>& name);
    // "Location: " and the location's name (or "#<id>"); else the module and
    // action words of "<module>.<action>" in the catalogue's language, words
    // it does not know as the name gives them, "_" as blanks and each
    // "."-part capitalised: "sell.create" reads "Sell Create" in English.
    static QString permissionLabel(const QString& name, const QHash<int, QString>& locations, const S& s);
    // Location id -> label of the stored locations.
    static QHash<int, QString> locationLabels(const QList<RoleLocation>& locations);
    // The available permissions in their order, without grants of locations not stored here.
    static QList<RolePermissionEntry> shownPermissions(const QList<PermissionModel>& available,
                                                       const QHash<int, QString>& locations, const S& s);
    // The name box of an existing role shows its display name; the boxes a form data fills.
    static RoleFormValues initialValues(const RoleFormData& data);
    // Whether the edited role's name may be changed (Role::canModify).
    static bool nameEditable(const RoleFormData& data);
    // Whether a save may be sent: an existing role whose grants are unknown
    // here (built without the server) is shown, never saved over its grants.
    static bool saveAllowed(const RoleFormData& data);
    // "name", "is_service_staff", "permissions". An edited role keeps its
    // stored name ("Cashier#1") unless the name box was changed.
    static QJsonObject dataMap(const RoleFormValues& values, const std::optional<Role>& role);

    QCoro::Task<FormSubmitResult> submit(RoleFormData data, RoleFormValues values);

private:
    RoleRepository& repository_;
    std::optional<qint64> roleId_;
};
