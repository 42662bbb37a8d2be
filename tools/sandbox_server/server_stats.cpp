#include "sandbox_server/server_stats.h"

#include "sandbox_server/sandbox_paths.h"

#include <QJsonArray>

namespace sandbox {

namespace {
// Old records are dropped past this many, so a long demo run stays small.
constexpr std::size_t kMaxRecords = 5000;
} // namespace

void ServerStats::recordRequest(RequestRecord record)
{
    // Sign-in and reset forms carry passwords and secrets: their bodies are not kept.
    if (record.path.rfind("/oauth/", 0) == 0 || record.path.rfind("/password/", 0) == 0)
        record.body.clear();
    std::lock_guard lock(mutex_);
    if (requests_.size() >= kMaxRecords)
        requests_.erase(requests_.begin(), requests_.begin() + kMaxRecords / 2);
    requests_.push_back(std::move(record));
}

void ServerStats::countTokenGrant(const std::string& grantType)
{
    std::lock_guard lock(mutex_);
    if (grantType == "refresh_token")
        ++tokenRenewals_;
    else if (grantType == "password")
        ++passwordGrants_;
}

void ServerStats::countPasswordResetMail()
{
    std::lock_guard lock(mutex_);
    ++passwordResetMails_;
}

void ServerStats::reset()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
    tokenRenewals_ = 0;
    passwordGrants_ = 0;
    passwordResetMails_ = 0;
}

int ServerStats::requestCount(const std::string& path, const std::string& method) const
{
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const RequestRecord& r : requests_) {
        if (!method.empty() && r.method != method)
            continue;
        if (r.path == path || apiRelativePath(r.path) == path)
            ++count;
    }
    return count;
}

int ServerStats::totalRequests() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

int ServerStats::tokenRenewals() const
{
    std::lock_guard lock(mutex_);
    return tokenRenewals_;
}

int ServerStats::passwordGrants() const
{
    std::lock_guard lock(mutex_);
    return passwordGrants_;
}

int ServerStats::passwordResetMails() const
{
    std::lock_guard lock(mutex_);
    return passwordResetMails_;
}

std::vector<RequestRecord> ServerStats::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

QJsonObject ServerStats::toJson() const
{
    std::lock_guard lock(mutex_);
    QJsonObject byPath;
    QJsonObject byMethodAndPath;
    QJsonArray recent;
    for (const RequestRecord& r : requests_) {
        const QString path = QString::fromStdString(r.path);
        byPath.insert(path, byPath.value(path).toInt() + 1);
        const QString key = QString::fromStdString(r.method) + QLatin1Char(' ') + path;
        byMethodAndPath.insert(key, byMethodAndPath.value(key).toInt() + 1);
    }
    const std::size_t first = requests_.size() > 50 ? requests_.size() - 50 : 0;
    for (std::size_t i = first; i < requests_.size(); ++i) {
        const RequestRecord& r = requests_[i];
        recent.append(QJsonObject{
            {QStringLiteral("method"), QString::fromStdString(r.method)},
            {QStringLiteral("path"), QString::fromStdString(r.path)},
            {QStringLiteral("status"), r.status},
        });
    }
    return QJsonObject{
        {QStringLiteral("total"), static_cast<int>(requests_.size())},
        {QStringLiteral("by_path"), byPath},
        {QStringLiteral("by_method_and_path"), byMethodAndPath},
        {QStringLiteral("token_renewals"), tokenRenewals_},
        {QStringLiteral("password_grants"), passwordGrants_},
        {QStringLiteral("password_reset_mails"), passwordResetMails_},
        {QStringLiteral("recent"), recent},
    };
}

} // namespace sandbox
