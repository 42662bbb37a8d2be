#pragma once

// Paging on scroll for a server-only list: the records loaded so far, the
// paging position, the filter they were loaded with, the loading flags and
// the last failure in one value, and the notifier that loads the first page,
// the next one when the list is scrolled near its end, reloads, and takes a
// record off the loaded list.
//
//   using PaginatedLeadState = ScrollPagedState<Lead, LeadFilter>;
//   class PaginatedLeadNotifier : public ScrollPagedNotifier<Lead, LeadFilter> { ... };
//
// A page load, for page p and filter f:
// 1. Guard: page 1 waits for nothing but another page 1 (a second first page
//    with the same filter is ignored; one with another filter runs once the
//    running one ends); a later page needs no other later page running,
//    more pages and no first page running.
// 2. Loading state: the flags, the filter, the failure cleared; page 1
//    empties the list and sets hasMore.
// 3. The answer merges: its "data" (page 1 replaces, a later page appends),
//    "total" (else what was received, added to the previous total on a later
//    page), "last_page" (else as before), "current_page" (else p); each
//    must be an integer. hasMore is current < last.
// 4. A failure keeps the list and the position, records the failure and
//    stops paging until a first page succeeds.
// 5. An answer that arrives after the notifier went, or a later page that
//    arrives after the list was reloaded from its first page, changes nothing.

#include "core/logging/logger.h"
#include "core/online_resource/online_service.h"
#include "core/providers/notifier.h"

#include <QMultiHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace scroll_paging {
// A number of the answer's "meta": absent (nothing), an integer, or a failure.
std::optional<int> metaInteger(const QJsonObject& meta, const char* key);
} // namespace scroll_paging

// A loaded record, shared between the states that hold it: a page appended
// to a long list copies pointers, never the records before it.
template <class T>
using ScrollItem = std::shared_ptr<const T>;

template <class T, class Filter>
struct ScrollPagedState {
    QList<ScrollItem<T>> items;
    int currentPage = 1;
    int lastPage = 1;
    int totalItems = 0;
    bool hasMore = true;
    Filter currentFilter{};
    bool isLoadingInitial = false;
    bool isLoadingMore = false;
    std::optional<QString> error;      // the failure's text form ("Exception: " and its message)
    std::optional<QString> stackTrace; // where it was raised

    // The flags and counters first: a change of state nearly always differs
    // there, and the records of a long list are then never compared.
    bool operator==(const ScrollPagedState& o) const
    {
        return currentPage == o.currentPage && lastPage == o.lastPage && totalItems == o.totalItems &&
               hasMore == o.hasMore && isLoadingInitial == o.isLoadingInitial && isLoadingMore == o.isLoadingMore &&
               error == o.error && stackTrace == o.stackTrace && currentFilter == o.currentFilter && items == o.items;
    }

    // "<name>(<listName>: [...], currentPage: 1, ...)".
    QString toString(const QString& name, const QString& listName) const
    {
        using online_record::textOf;
        QStringList records;
        for (const ScrollItem<T>& item : items)
            records.append(item->toString());
        return name + QLatin1Char('(') + listName + QStringLiteral(": [") + records.join(QStringLiteral(", ")) + QLatin1Char(']') +
               QStringLiteral(", currentPage: ") + textOf(currentPage) + QStringLiteral(", lastPage: ") + textOf(lastPage) +
               QStringLiteral(", totalItems: ") + textOf(totalItems) + QStringLiteral(", hasMore: ") + textOf(hasMore) +
               QStringLiteral(", currentFilter: ") + currentFilter.toString() + QStringLiteral(", isLoadingInitial: ") +
               textOf(isLoadingInitial) + QStringLiteral(", isLoadingMore: ") + textOf(isLoadingMore) +
               QStringLiteral(", error: ") + textOf(error) + QStringLiteral(", stackTrace: ") + textOf(stackTrace) +
               QLatin1Char(')');
    }
};

template <class T, class Filter>
class ScrollPagedNotifier : public Notifier<ScrollPagedState<T, Filter>>
{
public:
    using State = ScrollPagedState<T, Filter>;
    using Fetch = std::function<QCoro::Task<OnlinePage<T>>(int page, Filter filter)>;

    // `tag` opens the log lines ("[LeadNotifier]"); `describe` names a filter in them.
    ScrollPagedNotifier(Fetch fetch, QString tag, std::function<QString(const Filter&)> describe, int pageSize = 15)
        : fetch_(std::move(fetch)), tag_(std::move(tag)), describe_(std::move(describe)), pageSize_(pageSize)
    {
    }

    int pageSize() const { return pageSize_; }
    // Whether the last answer came from the offline read cache, and when it was saved.
    const OnlineCopy& copy() const { return copy_; }

    QCoro::Task<void> fetchInitial(Filter filter)
    {
        logger().info(tag_ + QStringLiteral(" Fetching initial list."));
        co_await fetchPage(1, std::move(filter));
    }
    QCoro::Task<void> fetchMore()
    {
        const State& s = this->state();
        if (s.isLoadingInitial || s.isLoadingMore || !s.hasMore)
            co_return;
        logger().info(tag_ + QStringLiteral(" Fetching more."));
        const int next = s.currentPage + 1;
        Filter filter = s.currentFilter;
        co_await fetchPage(next, std::move(filter));
    }
    QCoro::Task<void> refreshCurrentList()
    {
        logger().info(tag_ + QStringLiteral(" Refreshing the list."));
        Filter filter = this->state().currentFilter;
        co_await fetchPage(1, std::move(filter));
    }
    // Takes the record off the loaded list; nothing is sent. Returns whether it was there.
    template <class Id>
    bool removeLocally(const Id& id)
    {
        State next = this->state();
        const qsizetype before = next.items.size();
        next.items.removeIf([&id](const ScrollItem<T>& item) { return item->id == id; });
        const bool found = next.items.size() != before;
        // Only a record that was listed lowers the total.
        if (found)
            next.totalItems = std::max(0, next.totalItems - 1);
        if (next.items.size() < pageSize_ && next.currentPage == next.lastPage)
            next.hasMore = false;
        this->setState(std::move(next));
        return found;
    }

private:
    QCoro::Task<void> fetchPage(int page, Filter filter)
    {
        const State& now = this->state();
        if (page == 1 && now.isLoadingInitial) {
            // The same list is already on its way; another filter waits for it.
            if (!(filter == now.currentFilter))
                pending_ = std::move(filter);
            co_return;
        }
        if (page > 1 && (now.isLoadingMore || !now.hasMore || now.isLoadingInitial))
            co_return;
        if (page == 1)
            ++generation_;
        const quint64 generation = generation_;
        State loading = now;
        loading.isLoadingInitial = page == 1;
        loading.isLoadingMore = page > 1;
        loading.currentFilter = filter;
        loading.error.reset();
        loading.stackTrace.reset();
        if (page == 1) {
            loading.items.clear();
            loading.hasMore = true;
        }
        this->setState(std::move(loading));
        logger().info(tag_ + QStringLiteral(" Fetching Page: %1, Filter: %2").arg(page).arg(describe_(filter)));

        QPointer<NotifierBase> self(this);
        std::optional<OnlinePage<T>> answer;
        QString failure;
        QString trace;
        try {
            auto fetch = fetch_;
            answer = co_await fetch(page, filter);
        } catch (const std::exception& e) {
            failure = QStringLiteral("Exception: ") + exceptionMessage(e);
            trace = stackTraceOf(e);
        }
        if (!self)
            co_return; // the list went while the page was on its way
        if (generation != generation_)
            co_return; // reloaded meanwhile: this page belongs to the list before
        State next = this->state();
        next.isLoadingInitial = false;
        next.isLoadingMore = false;
        if (answer) {
            try {
                const QJsonObject meta = answer->meta.toObject();
                const int received = int(answer->data.size());
                const int total = scroll_paging::metaInteger(meta, "total")
                                      .value_or(page == 1 ? received : next.totalItems + received);
                const int last = scroll_paging::metaInteger(meta, "last_page").value_or(next.lastPage);
                const int current = scroll_paging::metaInteger(meta, "current_page").value_or(page);
                if (page == 1)
                    next.items.clear();
                // A server that does not honour the page asked for (it names
                // another, or sends only records the list holds) ends the list
                // there, as the bounded download does: nothing is appended twice.
                if (page > 1 && (current != page || repeats(next.items, answer->data))) {
                    logger().warning(tag_ + QStringLiteral(" Page %1 repeats what the list holds (the server names page %2): "
                                                           "the list ends here.")
                                                .arg(page)
                                                .arg(current));
                    next.hasMore = false;
                    this->setState(std::move(next));
                    co_return;
                }
                next.items.reserve(next.items.size() + answer->data.size());
                for (T& record : answer->data)
                    next.items.append(std::make_shared<const T>(std::move(record)));
                next.currentPage = current;
                next.lastPage = last;
                next.totalItems = total;
                next.hasMore = current < last;
                copy_ = answer->copy;
                logger().info(tag_ + QStringLiteral(" Fetch Success - Page: %1/%2, Added: %3, HasMore: %4")
                                         .arg(current)
                                         .arg(last)
                                         .arg(received)
                                         .arg(next.hasMore ? QStringLiteral("true") : QStringLiteral("false")));
            } catch (const std::exception& e) {
                failure = QStringLiteral("Exception: ") + exceptionMessage(e);
                trace = stackTraceOf(e);
                answer.reset();
                next = this->state();
                next.isLoadingInitial = false;
                next.isLoadingMore = false;
            }
        }
        if (!answer) {
            logger().info(tag_ + QStringLiteral(" Error fetching page %1: %2\n%3").arg(page).arg(failure, trace));
            next.hasMore = false;
            next.error = failure;
            next.stackTrace = trace;
        }
        this->setState(std::move(next));
        if (pending_ && page == 1) {
            Filter waiting = std::move(*pending_);
            pending_.reset();
            if (!(waiting == this->state().currentFilter))
                co_await fetchPage(1, std::move(waiting));
        }
    }

    // Whether every record of `page` is one `held` already has.
    static bool repeats(const QList<std::shared_ptr<const T>>& held, const QList<T>& page)
    {
        if (page.isEmpty())
            return false;
        QMultiHash<size_t, const T*> seen;
        for (const std::shared_ptr<const T>& h : held)
            seen.insert(qHash(*h), h.get());
        for (const T& r : page) {
            bool found = false;
            for (auto it = seen.constFind(qHash(r)); it != seen.cend() && it.key() == qHash(r); ++it)
                if (**it == r)
                    found = true;
            if (!found)
                return false;
        }
        return true;
    }

    Fetch fetch_;
    QString tag_;
    std::function<QString(const Filter&)> describe_;
    int pageSize_;
    quint64 generation_ = 0;
    std::optional<Filter> pending_;
    OnlineCopy copy_;
};
