#pragma once

#include <QJsonObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// One way the sandbox misbehaves on purpose, so that tests can prove the client
// copes with a slow, broken or unwilling server.
struct FaultRule
{
    enum class Kind {
        Delay,        // wait delayMs, then answer normally
        Drop,         // close the connection without any answer
        DropAfterRead, // read the request and serve it, then close the connection unanswered
        SlowAfterRead, // read the request and serve it, then wait delayMs before answering
        Status,       // answer `status` with a JSON message
        RateLimit,    // answer 429 with "retry-after" = retryAfter (when not empty)
        Malformed,    // answer as usual, but with the JSON body cut in half
        Unauthorized, // answer 401 "Unauthenticated." whatever the token
        IgnorePage,   // serve as usual, but as if the request named no "page": every page is the first
        SamePage,     // every page is the first, and its paging meta claims the page asked for, of many
        Html,         // answer `status` (200 unless given) with an HTML page instead of JSON
        Mistyped,     // answer as usual, but with the body's "data" turned into a text
    };

    Kind kind = Kind::Status;
    // Matches a request whose path starts with it, either the full path
    // ("/desktopapi/api/business-details") or the API-relative one
    // ("/business-details"). Empty matches every request; one that ends in
    // "$" matches that path only ("/user$": the user list, not "/user/loggedin").
    std::string pathPrefix;
    // How many matching requests it still applies to; negative means no limit.
    int remaining = 1;
    // Only requests of this method ("GET", "POST", ...); empty matches any.
    std::string method;
    int status = 500;
    std::string retryAfter;
    int delayMs = 0;
    // Matching requests let through untouched before it applies (a download
    // whose third page fails: after(2)).
    int skip = 0;

    static FaultRule delay(int ms, std::string pathPrefix = {}, int count = -1);
    static FaultRule drop(int count = 1, std::string pathPrefix = {});
    // The server has done what was asked (a sale booked) but the client never hears.
    static FaultRule dropAfterRead(int count = 1, std::string pathPrefix = {});
    // The server has done what was asked but answers only after `ms`: past the
    // client's time-out, the client gives up on a call that did its work.
    static FaultRule slowAfterRead(int ms, int count = 1, std::string pathPrefix = {});
    static FaultRule fail(int status, int count = 1, std::string pathPrefix = {});
    static FaultRule rateLimit(std::string retryAfter, int count = 1, std::string pathPrefix = {});
    static FaultRule malformed(int count = 1, std::string pathPrefix = {});
    static FaultRule unauthorized(int count = 1, std::string pathPrefix = {});
    // A server that does not page: lists answer their first page whatever page is asked for.
    static FaultRule ignorePage(int count = -1, std::string pathPrefix = {});
    // A server that serves one page whatever is asked and says each time that it
    // is the page asked for, of many ("current_page" the page asked,
    // "last_page" 1000, "total" 100000): only the records themselves show the repeat.
    static FaultRule samePage(int count = -1, std::string pathPrefix = {});
    // A proxy's or a crashed server's HTML page, with `status` (200 by default).
    static FaultRule html(int count = 1, std::string pathPrefix = {}, int status = 200);
    // A well-formed answer of the wrong shape: "data" is a text.
    static FaultRule mistyped(int count = 1, std::string pathPrefix = {});
    // The same rule, limited to requests of one method.
    FaultRule onlyFor(std::string requestMethod) const;
    // The same rule, applying only once `requests` matching ones have passed.
    FaultRule after(int requests) const;

    // The control endpoint's JSON form: {"kind": "delay|drop|drop_after_read|slow_after_read|status|rate_limit|
    // malformed|unauthorized|ignore_page|same_page|html|mistyped", "path": "...", "count": n, "status": s,
    // "retry_after": "...", "delay_ms": ms, "method": "GET", "after": n}. Throws std::invalid_argument.
    static FaultRule fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    bool matches(const std::string& fullPath, const std::string& apiPath, const std::string& requestMethod = {}) const;
};

// What the faults decide for one request.
struct FaultDecision
{
    int delayMs = 0;
    std::optional<FaultRule> terminal; // Drop, DropAfterRead, Status, RateLimit, Unauthorized or Html
    bool malformed = false;
    bool ignorePage = false; // also set for SamePage
    bool samePage = false;
    bool mistyped = false;
};

// Whether the request served on this thread is to be answered as if it named
// no "page" (an IgnorePage fault decided so); set before its route runs.
void setPageIgnoredOnThisThread(bool ignored);
bool pageIgnoredOnThisThread();

// How the answer of the request served on this thread is rewritten once its
// route has run (a SamePage or Mistyped fault decided so); set before it runs.
struct AnswerRewrite
{
    bool samePage = false;
    bool mistyped = false;
};
void setAnswerRewriteOnThisThread(AnswerRewrite rewrite);
AnswerRewrite answerRewriteOnThisThread();

// The active fault rules, shared by the server threads and the test.
class FaultSwitches
{
public:
    void add(FaultRule rule);
    // Removes every rule and turns the switches below back on.
    void clear();
    std::vector<FaultRule> rules() const;

    // Consumes the rules that apply to this request: every matching delay adds
    // up, the first matching answer-replacing rule and the first malformed rule
    // are used once.
    FaultDecision take(const std::string& fullPath, const std::string& apiPath, const std::string& requestMethod = {});

    // On (the default): a sale posted again under a client reference
    // ("terminal_invoice_no") the business already has is answered with the
    // booked sale. Off: it is booked again, as a server without that guard
    // would, so that the client's own guard can be shown to hold.
    void setSaleReferenceGuard(bool on);
    bool saleReferenceGuard() const;
    // The same for a purchase posted again under its "local_id".
    void setPurchaseReferenceGuard(bool on);
    bool purchaseReferenceGuard() const;

    // The status of a successful register close (PUT "/cash-register/{id}"):
    // 200 by default; a test sets 201 to show that the client takes it as a
    // success too.
    void setRegisterCloseStatus(int status);
    int registerCloseStatus() const;

    // On (the default): the server offers its "/web-form/..." forms. Off: they
    // answer 404, as a server without them does.
    void setWebFormsOffered(bool on);
    bool webFormsOffered() const;

    // Sleeps up to `ms`, returning early when interrupt() is called.
    void sleep(int ms);
    void interrupt();
    void resetInterrupt();

private:
    mutable std::mutex mutex_;
    std::vector<FaultRule> rules_;
    std::condition_variable wake_;
    bool interrupted_ = false;
    bool saleReferenceGuard_ = true;
    bool purchaseReferenceGuard_ = true;
    int registerCloseStatus_ = 200;
    bool webFormsOffered_ = true;
};

} // namespace sandbox
