#pragma once

// What every entity's service (EntityService<E>, entity_kit.h) does the same
// way, compiled once: the requests, the checks of the answers, the paging of
// the list, the failure texts and the log lines. The typed service hands in
// only how a record is read from an answer and what its descriptor says.

#include "core/entity/entity_names.h"
#include "core/entity/entity_service_texts.h"
#include "core/http/base_service.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>
#include <type_traits>
#include <utility>

namespace entity_kit {
// A call of a function object the caller keeps alive for as long as the call
// may be made (a named lambda of an awaiting coroutine): one small function per
// lambda, where a std::function would add its manager and a copy.
template <class Signature>
class FunctionRef;
template <class R, class... A>
class FunctionRef<R(A...)>
{
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cv_t<F>, FunctionRef>)
    explicit FunctionRef(F& f) noexcept
        : object_(&f), call_([](void* o, A... a) -> R { return (*static_cast<F*>(o))(std::forward<A>(a)...); })
    {
    }
    R operator()(A... a) const { return call_(object_, std::forward<A>(a)...); }

private:
    void* object_;
    R (*call_)(void*, A...);
};
} // namespace entity_kit

class EntityServiceCore : public BaseService
{
public:
    using BaseService::BaseService;

    // Deletes the record on the server. A refusal (409, or any answer that
    // is the server's no) is a RefusedException, a 404 a NotFoundException.
    QCoro::Task<void> remove(qint64 id);

protected:
    // Reads the records of one page (`asKept`: as the server keeps them).
    using ReadPage = entity_kit::FunctionRef<void(const ApiResponse&, bool asKept)>;
    // Keeps the page's record at this index.
    using KeepRecord = entity_kit::FunctionRef<void(qsizetype)>;
    // Reads the answer's record(s) into the caller's result.
    using ReadAnswer = entity_kit::FunctionRef<void(const ApiResponse&)>;

    // The calls, each with the reader of its answer. The readers are named
    // lambdas of the awaiting caller and are called before the task ends.
    QCoro::Task<void> listPages(bool asKept, ReadPage read, KeepRecord keep);
    QCoro::Task<void> getRecord(qint64 id, ReadAnswer read);
    QCoro::Task<void> createRecord(QJsonObject data, ReadAnswer read);
    QCoro::Task<void> updateRecord(qint64 id, QJsonObject data, ReadAnswer read);
    QCoro::Task<void> findByReferenceIn(QString key, QString reference, ReadAnswer read);

    // What the entity's descriptor says.
    virtual EntityNames kitNames() const = 0;
    // The entity's own failure texts (empty ones: the kit's).
    virtual EntityServiceTexts kitOwnTexts() const = 0;
    virtual ApiQuery kitListQuery() const = 0;
    // A body naming people is logged at debug level only.
    virtual bool kitPersonalData() const = 0;
    // The server's own words for a record it does not know, when it sends any.
    virtual bool kitServerWordsOnNotFound() const = 0;
    // The entity's words for a status of an update or deletion; none: the kit's.
    virtual std::optional<QString> kitRefusalText(const char* operation, int status, qint64 id, const ApiError& e) const = 0;

    // The failure texts of the entity of these names: the kit's, with its own over them.
    static EntityServiceTexts textsFor(const EntityNames& n, const EntityServiceTexts& own);

private:
    EntityServiceTexts texts() const { return textsFor(kitNames(), kitOwnTexts()); }
    void readRecords(const QString& unreadable, ReadAnswer read, const ApiResponse& r) const;
    AppException unexpected(const std::exception& e, const EntityServiceTexts& t, const EntityServiceCallTexts& call) const;
    void logRequest(const QString& line, const QJsonObject& data) const;
    [[noreturn]] static void throwTransport(const ApiError& e, const QString& fallback);
    void throwRefusal(const ApiError& e, const char* operation, qint64 id) const;
    QString notFoundText(const ApiError& e, const QString& ours) const;
};
