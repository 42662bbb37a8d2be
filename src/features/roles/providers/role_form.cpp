/*
 * Turns the loaded form data into the entries and starting values the form shows, and the edited
 * values back into the record to send. The helpers are static and work only on their arguments;
 * the object itself adds just the repository and the role id. submit ties them together: it passes
 * a check and a save step to the run method of the base class, and the save builds its record with
 * dataMap.
 */
#include "features/roles/providers/role_form.h"

#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "features/roles/repositories/role_repository.h"
#include "generated/l10n/s.h"

#include <QJsonArray>
#include <QRegularExpression>

RoleForm::RoleForm(RoleRepository& repository, std::optional<qint64> roleId, QObject* parent)
    : FormSubmission(parent), repository_(repository), roleId_(roleId)
{
}

std::optional<int> RoleForm::locationIdOf(const std::optional<QString>& name)
{
    static const QRegularExpression grant(QStringLiteral("^location\\.(\\d+)$"));
    const QRegularExpressionMatch m = grant.match(name.value_or(QString()));
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern sets no limit on the digits, so a number too large for an int matches but fails
    // here and counts as no location. "location.4" gives 4, "location.4x" does not match, and a
    // null name is read as empty and does not match either.
    bool ok = false;
    const int id = m.captured(1).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

QString RoleForm::permissionLabel(const QString& name, const QHash<int, QString>& locations, const S& s)
{
    // A location without a label falls through and is worded like any other two-part name.
    if (const std::optional<int> id = locationIdOf(name); id && locations.contains(*id))
        return s.rolePermission_location(locations.value(*id));
    // The words the catalogue knows are read in the user's language; any
    // other is shown as the server names it, "_" as blanks and capitalised.
    const auto spelled = [](QString part) {
        part.replace(QLatin1Char('_'), QLatin1Char(' '));
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
        return part;
    };
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() == 1)
        return s.textByKey(QStringLiteral("rolePermission_") + name).value_or(spelled(name));
    // One known word is enough to use the translated pattern, with the other spelled out. If
    // neither is known, the parts are joined below: "foo_bar.baz" becomes "Foo bar Baz".
    if (parts.size() == 2) {
        const std::optional<QString> module = s.textByKey(QStringLiteral("rolePermissionModule_") + parts[0]);
        const std::optional<QString> action = s.textByKey(QStringLiteral("rolePermissionAction_") + parts[1]);
        if (module || action)
            return s.rolePermission_label(module.value_or(spelled(parts[0])), action.value_or(spelled(parts[1])));
    }
    QStringList out;
    for (const QString& part : parts)
        out.append(spelled(part));
    return out.join(QLatin1Char(' '));
}

QHash<int, QString> RoleForm::locationLabels(const QList<RoleLocation>& locations)
{
    QHash<int, QString> out;
    // A location 7 without a name is labelled "#7". If an id occurs twice, the later label stays.
    for (const RoleLocation& l : locations)
        out.insert(l.id, l.name.value_or(QStringLiteral("#%1").arg(l.id)));
    return out;
}

QList<RolePermissionEntry> RoleForm::shownPermissions(const QList<PermissionModel>& available, const QHash<int, QString>& locations,
                                                      const S& s)
{
    QList<RolePermissionEntry> out;
    out.reserve(available.size());
    for (const PermissionModel& p : available) {
        const std::optional<int> location = locationIdOf(p.name);
        // This hides the entry only. initialValues still carries such a grant among the ticked
        // permissions, so saving does not take it from the role.
        if (location && !locations.contains(*location))
            continue;
        const QString name = p.name.value_or(QString());
        out.append(RolePermissionEntry{name, permissionLabel(name, locations, s)});
    }
    return out;
}

RoleFormValues RoleForm::initialValues(const RoleFormData& data)
{
    RoleFormValues v;
    if (!data.role)
        return v;
    // The display name goes into the box, and dataMap relies on that to notice whether the name
    // was changed.
    v.name = data.role->displayName;
    v.serviceStaff = data.role->isServiceStaff;
    // Every grant the role holds, also those the list does not show.
    for (const QString& p : data.assignedPermissions)
        if (!v.permissions.contains(p))
            v.permissions.append(p);
    return v;
}

bool RoleForm::nameEditable(const RoleFormData& data) { return !data.role || data.role->canModify(); }

bool RoleForm::saveAllowed(const RoleFormData& data) { return !data.role || data.assignedKnown; }

QJsonObject RoleForm::dataMap(const RoleFormValues& values, const std::optional<Role>& role)
{
    QString name = values.name.trimmed();
    // Both sides are trimmed, so blanks around an unchanged name do not count as a change. Without
    // this step, saving "Cashier#1" untouched would send "Cashier" and rename the role.
    if (role && name == role->displayName.trimmed())
        name = role->name;
    QJsonArray permissions;
    for (const QString& p : values.permissions)
        permissions.append(p);
    QJsonObject data;
    data.insert(QStringLiteral("name"), name);
    data.insert(QStringLiteral("is_service_staff"), values.serviceStaff);
    data.insert(QStringLiteral("permissions"), permissions);
    return data;
}

QCoro::Task<FormSubmitResult> RoleForm::submit(RoleFormData data, RoleFormValues values)
{
    // The name is tested first, so an empty name on a role with unknown grants reports the name
    // problem. No value means the save may go on.
    std::function<std::optional<FormError>()> refusal = [values, data]() -> std::optional<FormError> {
        if (values.name.trimmed().isEmpty())
            return FormError{}; // the name box shows its message
        if (!saveAllowed(data))
            return FormError{FormError::Kind::incomplete, {}};
        return std::nullopt;
    };
    RoleRepository* repository = &repository_;
    const std::optional<qint64> id = roleId_;
    // Captures copies and the repository's address instead of this, so the body does not touch the
    // form. As a coroutine it reads its captures from the function object, which must therefore
    // live until the save has finished.
    std::function<QCoro::Task<void>()> save = [repository, id, data, values]() -> QCoro::Task<void> {
        const QJsonObject map = dataMap(values, data.role);
        logger().info(QStringLiteral("Submitting Role Form Data: ") + jsonfields::compactText(map));
        // The id given to the constructor chooses between update and create, not the presence of
        // data.role.
        if (id)
            co_await repository->updateRole(*id, map);
        else
            co_await repository->createRole(map);
    };
    QCoro::Task<FormSubmitResult> running = run(std::move(refusal), std::move(save), QStringLiteral("Error submitting role form: "));
    co_return co_await std::move(running);
}
