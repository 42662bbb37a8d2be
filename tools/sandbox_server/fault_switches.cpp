/*
 * Keeps the list of active fault rules and works out, for one request at a time, which of them
 * apply. Rules are built by the factory functions or parsed from JSON, then added to the shared
 * list. take() walks that list in insertion order, merges the matching rules into one decision and
 * uses up their counts. One mutex guards the rules, the switches and the interrupt flag, and
 * sleep() waits on that same mutex. The page and answer settings are kept per thread instead, so
 * they need no lock.
 */
#include "sandbox_server/fault_switches.h"

#include <QJsonValue>

#include <chrono>
#include <stdexcept>

namespace sandbox {

namespace {

struct KindName
{
    FaultRule::Kind kind;
    const char* name;
};

// Read in both directions: fromJson() looks up the kind by name and toJson() the name by kind. A
// kind without an entry here could not be parsed and would be written without its "kind" key.
constexpr KindName kKindNames[] = {
    {FaultRule::Kind::Delay, "delay"},
    {FaultRule::Kind::Drop, "drop"},
    {FaultRule::Kind::DropAfterRead, "drop_after_read"},
    {FaultRule::Kind::SlowAfterRead, "slow_after_read"},
    {FaultRule::Kind::Status, "status"},
    {FaultRule::Kind::RateLimit, "rate_limit"},
    {FaultRule::Kind::Malformed, "malformed"},
    {FaultRule::Kind::Unauthorized, "unauthorized"},
    {FaultRule::Kind::IgnorePage, "ignore_page"},
    {FaultRule::Kind::SamePage, "same_page"},
    {FaultRule::Kind::Html, "html"},
    {FaultRule::Kind::Mistyped, "mistyped"},
};

// Both values outlive a request: a thread that serves another one still sees the old setting until
// the setter is called again.
thread_local bool tlPageIgnored = false;
thread_local AnswerRewrite tlAnswerRewrite;

bool startsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal instead of throwing: "/us" does not start
    // with "/user".
    return text.compare(0, prefix.size(), prefix) == 0;
}

// An absent or null key gives the fallback, which is not range-checked. A value of another type or
// outside min to max, both inclusive, throws std::invalid_argument.
int intField(const QJsonObject& json, const char* key, int fallback, int min, int max)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
    const double number = value.toDouble();
    // Compared as a double before the cast, because converting a double that does not fit an int
    // is undefined. A fraction in range is cut off, so 2.7 becomes 2.
    if (number < min || number > max)
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return static_cast<int>(number);
}

} // namespace

FaultRule FaultRule::delay(int ms, std::string pathPrefix, int count)
{
    FaultRule r;
    r.kind = Kind::Delay;
    r.delayMs = ms;
    r.pathPrefix = std::move(pathPrefix);
    r.remaining = count;
    return r;
}

FaultRule FaultRule::drop(int count, std::string pathPrefix)
{
    FaultRule r;
    r.kind = Kind::Drop;
    r.remaining = count;
    r.pathPrefix = std::move(pathPrefix);
    return r;
}

FaultRule FaultRule::dropAfterRead(int count, std::string pathPrefix)
{
    // Borrows the count and path handling of drop() and replaces only the kind; several factories
    // below build on a sibling in the same way.
    FaultRule r = drop(count, std::move(pathPrefix));
    r.kind = Kind::DropAfterRead;
    return r;
}

FaultRule FaultRule::slowAfterRead(int ms, int count, std::string pathPrefix)
{
    FaultRule r = drop(count, std::move(pathPrefix));
    r.kind = Kind::SlowAfterRead;
    r.delayMs = ms;
    return r;
}

FaultRule FaultRule::fail(int status, int count, std::string pathPrefix)
{
    FaultRule r;
    r.kind = Kind::Status;
    r.status = status;
    r.remaining = count;
    r.pathPrefix = std::move(pathPrefix);
    return r;
}

FaultRule FaultRule::rateLimit(std::string retryAfter, int count, std::string pathPrefix)
{
    FaultRule r;
    r.kind = Kind::RateLimit;
    r.status = 429;
    r.retryAfter = std::move(retryAfter);
    r.remaining = count;
    r.pathPrefix = std::move(pathPrefix);
    return r;
}

FaultRule FaultRule::malformed(int count, std::string pathPrefix)
{
    FaultRule r;
    r.kind = Kind::Malformed;
    r.remaining = count;
    r.pathPrefix = std::move(pathPrefix);
    return r;
}

FaultRule FaultRule::unauthorized(int count, std::string pathPrefix)
{
    FaultRule r;
    r.kind = Kind::Unauthorized;
    r.status = 401;
    r.remaining = count;
    r.pathPrefix = std::move(pathPrefix);
    return r;
}

FaultRule FaultRule::ignorePage(int count, std::string pathPrefix)
{
    FaultRule r;
    r.kind = Kind::IgnorePage;
    r.remaining = count;
    r.pathPrefix = std::move(pathPrefix);
    return r;
}

FaultRule FaultRule::samePage(int count, std::string pathPrefix)
{
    FaultRule r = ignorePage(count, std::move(pathPrefix));
    r.kind = Kind::SamePage;
    return r;
}

FaultRule FaultRule::html(int count, std::string pathPrefix, int status)
{
    // fail() fills in the status, which an Html rule carries as well; only the kind has to change
    // afterwards.
    FaultRule r = fail(status, count, std::move(pathPrefix));
    r.kind = Kind::Html;
    return r;
}

FaultRule FaultRule::mistyped(int count, std::string pathPrefix)
{
    FaultRule r = malformed(count, std::move(pathPrefix));
    r.kind = Kind::Mistyped;
    return r;
}

void setPageIgnoredOnThisThread(bool ignored) { tlPageIgnored = ignored; }

bool pageIgnoredOnThisThread() { return tlPageIgnored; }

void setAnswerRewriteOnThisThread(AnswerRewrite rewrite) { tlAnswerRewrite = rewrite; }

AnswerRewrite answerRewriteOnThisThread() { return tlAnswerRewrite; }

// Works on a copy, so the calls can be chained on a factory result and the original rule stays as
// it was. The method is stored as given and matches() compares it case-sensitively, so it has to
// be written as the request has it.
FaultRule FaultRule::onlyFor(std::string requestMethod) const
{
    FaultRule r = *this;
    r.method = std::move(requestMethod);
    return r;
}

FaultRule FaultRule::after(int requests) const
{
    FaultRule r = *this;
    r.skip = requests;
    return r;
}

// Builds a rule from defaults plus the keys present. The kind is settled first because the default
// count, the status and the need for a delay depend on it.
FaultRule FaultRule::fromJson(const QJsonObject& json)
{
    const QJsonValue kindValue = json.value(QLatin1String("kind"));
    if (!kindValue.isString())
        throw std::invalid_argument("\"kind\" must be one of delay, drop, drop_after_read, slow_after_read, status, rate_limit, "
                                    "malformed, unauthorized, ignore_page, same_page, html, mistyped");
    FaultRule r;
    bool known = false;
    for (const KindName& k : kKindNames) {
        if (kindValue.toString() == QLatin1String(k.name)) {
            r.kind = k.kind;
            known = true;
        }
    }
    if (!known)
        throw std::invalid_argument("unknown fault kind \"" + kindValue.toString().toStdString() + "\"");

    const QJsonValue path = json.value(QLatin1String("path"));
    if (!path.isUndefined() && !path.isNull()) {
        if (!path.isString())
            throw std::invalid_argument("\"path\" must be a text");
        r.pathPrefix = path.toString().toStdString();
    }
    const QJsonValue method = json.value(QLatin1String("method"));
    if (!method.isUndefined() && !method.isNull()) {
        if (!method.isString())
            throw std::invalid_argument("\"method\" must be a text");
        // Upper-cased because matches() compares exactly: "get" in the JSON then fits a "GET"
        // request.
        r.method = method.toString().toUpper().toStdString();
    }
    // The defaults mirror those of the factories: delays and the two paging kinds stay active
    // without limit (-1), the others apply once. An explicit 0 makes a rule that never matches.
    r.remaining = intField(json, "count", r.kind == Kind::Delay || r.kind == Kind::IgnorePage || r.kind == Kind::SamePage ? -1 : 1, -1, 1000000);
    r.delayMs = intField(json, "delay_ms", 0, 0, 120000);
    r.skip = intField(json, "after", 0, 0, 1000000);
    // Only Status and Html read the "status" key. RateLimit and Unauthorized keep their fixed
    // codes whatever the JSON says, and the remaining kinds leave the field at its default.
    switch (r.kind) {
    case Kind::Status:
        r.status = intField(json, "status", 500, 100, 599);
        break;
    case Kind::Html:
        r.status = intField(json, "status", 200, 100, 599);
        break;
    case Kind::RateLimit:
        r.status = 429;
        break;
    case Kind::Unauthorized:
        r.status = 401;
        break;
    default:
        break;
    }
    // A number is accepted too and stored as text without its fraction, so 5 becomes "5".
    const QJsonValue retryAfter = json.value(QLatin1String("retry_after"));
    if (retryAfter.isString())
        r.retryAfter = retryAfter.toString().toStdString();
    else if (retryAfter.isDouble())
        r.retryAfter = std::to_string(static_cast<long long>(retryAfter.toDouble()));
    else if (!retryAfter.isUndefined() && !retryAfter.isNull())
        throw std::invalid_argument("\"retry_after\" must be a text or a number");
    // "delay_ms" falls back to 0 when absent, so this check is what makes it mandatory for the two
    // waiting kinds.
    if ((r.kind == Kind::Delay || r.kind == Kind::SlowAfterRead) && r.delayMs <= 0)
        throw std::invalid_argument("a delay needs a positive \"delay_ms\"");
    return r;
}

// Writes the rule in its present state: "count" and "after" are what is left, not what was first
// asked for. Keys that mean nothing for the kind are left out, and the result uses the key names
// fromJson() reads.
QJsonObject FaultRule::toJson() const
{
    QJsonObject json;
    for (const KindName& k : kKindNames) {
        if (k.kind == kind)
            json.insert(QStringLiteral("kind"), QLatin1String(k.name));
    }
    json.insert(QStringLiteral("path"), QString::fromStdString(pathPrefix));
    json.insert(QStringLiteral("count"), remaining);
    if (!method.empty())
        json.insert(QStringLiteral("method"), QString::fromStdString(method));
    if (kind == Kind::Status || kind == Kind::RateLimit || kind == Kind::Unauthorized || kind == Kind::Html)
        json.insert(QStringLiteral("status"), status);
    if (kind == Kind::RateLimit)
        json.insert(QStringLiteral("retry_after"), QString::fromStdString(retryAfter));
    if (kind == Kind::Delay || kind == Kind::SlowAfterRead)
        json.insert(QStringLiteral("delay_ms"), delayMs);
    if (skip > 0)
        json.insert(QStringLiteral("after"), skip);
    return json;
}

bool FaultRule::matches(const std::string& fullPath, const std::string& apiPath, const std::string& requestMethod) const
{
    // Only zero means used up; a negative count passes here and is never decremented.
    if (remaining == 0)
        return false;
    if (!method.empty() && method != requestMethod)
        return false;
    if (pathPrefix.empty())
        return true;
    if (pathPrefix.back() == '$') {
        // With "/user$" the compared path is "/user", so "/user/loggedin" fails, while the plain
        // prefix "/user" would accept both. An empty apiPath is skipped, leaving the full path
        // alone to decide.
        const std::string exact = pathPrefix.substr(0, pathPrefix.size() - 1);
        return fullPath == exact || (!apiPath.empty() && apiPath == exact);
    }
    return startsWith(fullPath, pathPrefix) || (!apiPath.empty() && startsWith(apiPath, pathPrefix));
}

void FaultSwitches::add(FaultRule rule)
{
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void FaultSwitches::clear()
{
    std::lock_guard lock(mutex_);
    // Also puts the switches and the close status back to their defaults under the same lock, so
    // no other thread sees a half-done reset. The interrupt flag is left alone; resetInterrupt()
    // handles that.
    rules_.clear();
    saleReferenceGuard_ = true;
    purchaseReferenceGuard_ = true;
    registerCloseStatus_ = 200;
    webFormsOffered_ = true;
}

void FaultSwitches::setWebFormsOffered(bool on)
{
    std::lock_guard lock(mutex_);
    webFormsOffered_ = on;
}

bool FaultSwitches::webFormsOffered() const
{
    std::lock_guard lock(mutex_);
    return webFormsOffered_;
}

void FaultSwitches::setSaleReferenceGuard(bool on)
{
    std::lock_guard lock(mutex_);
    saleReferenceGuard_ = on;
}

bool FaultSwitches::saleReferenceGuard() const
{
    std::lock_guard lock(mutex_);
    return saleReferenceGuard_;
}

void FaultSwitches::setPurchaseReferenceGuard(bool on)
{
    std::lock_guard lock(mutex_);
    purchaseReferenceGuard_ = on;
}

bool FaultSwitches::purchaseReferenceGuard() const
{
    std::lock_guard lock(mutex_);
    return purchaseReferenceGuard_;
}

std::vector<FaultRule> FaultSwitches::rules() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can go through it while other threads add
    // or consume rules.
    return rules_;
}

// Holds the lock for the whole walk, so two requests arriving together cannot both use up the last
// count of one rule. Matching and counting happen in one step; calling it twice for one request
// would consume twice.
FaultDecision FaultSwitches::take(const std::string& fullPath, const std::string& apiPath, const std::string& requestMethod)
{
    std::lock_guard lock(mutex_);
    FaultDecision decision;
    auto consume = [](FaultRule& rule) {
        if (rule.remaining > 0)
            --rule.remaining;
    };
    for (FaultRule& rule : rules_) {
        if (!rule.matches(fullPath, apiPath, requestMethod))
            continue;
        // A rule still skipping uses up one skip, not its count, and has no effect on this
        // request. With skip 2 the first two matching requests pass and the third is hit.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        switch (rule.kind) {
        case FaultRule::Kind::Delay:
            // Delays add up and do not exclude other faults: matching rules of 100 and 250 ms give
            // 350, and a later Status rule can still apply.
            decision.delayMs += rule.delayMs;
            consume(rule);
            break;
        case FaultRule::Kind::Malformed:
            // An answer that is replaced has no normal body to cut, so a Malformed rule behind a
            // terminal one is not consumed and waits for a later request. The default branch holds
            // the reverse: whichever comes first in the list wins.
            if (!decision.malformed && !decision.terminal) {
                decision.malformed = true;
                consume(rule);
            }
            break;
        case FaultRule::Kind::IgnorePage:
        case FaultRule::Kind::SamePage:
            // Both paging kinds share this one slot, so the first matching rule decides whether
            // samePage is set and the other keeps its count.
            if (!decision.ignorePage) {
                decision.ignorePage = true;
                decision.samePage = rule.kind == FaultRule::Kind::SamePage;
                consume(rule);
            }
            break;
        case FaultRule::Kind::Mistyped:
            if (!decision.mistyped && !decision.terminal) {
                decision.mistyped = true;
                consume(rule);
            }
            break;
        default:
            if (!decision.terminal && !decision.malformed) {
                // Copied before consume(), so the copy in the decision still shows the count from
                // before this request.
                decision.terminal = rule;
                consume(rule);
            }
            break;
        }
    }
    // Spent rules are removed only after the loop, since erasing inside it would invalidate the
    // iteration over rules_.
    std::erase_if(rules_, [](const FaultRule& r) { return r.remaining == 0; });
    return decision;
}

void FaultSwitches::sleep(int ms)
{
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, so other threads can go on calling take() meanwhile. The
    // predicate ignores spurious wake-ups and returns at once if the flag is already set.
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return interrupted_; });
}

void FaultSwitches::interrupt()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a sleeper cannot miss it between testing the flag and
        // starting to wait. It stays set, so later sleeps also return at once until
        // resetInterrupt() is called.
        interrupted_ = true;
    }
    wake_.notify_all();
}

void FaultSwitches::resetInterrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

} // namespace sandbox

namespace sandbox {

void FaultSwitches::setRegisterCloseStatus(int status)
{
    std::lock_guard lock(mutex_);
    registerCloseStatus_ = status;
}

int FaultSwitches::registerCloseStatus() const
{
    std::lock_guard lock(mutex_);
    // Locked even for a single int, because another thread may be setting it at the same moment;
    // the boolean switches are read the same way.
    return registerCloseStatus_;
}

} // namespace sandbox
