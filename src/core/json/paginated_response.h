#pragma once

#include "core/json/json_readers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Page metadata of a server list (or of a page built from local rows).
struct PaginationMeta {
    std::optional<int> currentPage;
    std::optional<int> from;
    std::optional<int> lastPage;
    std::optional<QString> path;
    std::optional<int> perPage;
    std::optional<int> to;
    std::optional<int> total;

    static PaginationMeta fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    PaginationMeta copyWith(std::optional<int> currentPage_ = {}, std::optional<int> total_ = {}) const;
    QString toString() const;
    bool operator==(const PaginationMeta&) const = default;
};

struct PaginationLinks {
    std::optional<QString> first;
    std::optional<QString> last;
    std::optional<QString> prev;
    std::optional<QString> next;

    static PaginationLinks fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PaginationLinks&) const = default;
};

// One page of a list: the items, the navigation links and the page metadata.
template <class T>
struct PaginatedResponse {
    QList<T> data;
    PaginationLinks links;
    PaginationMeta meta;
    std::optional<bool> success;
    std::optional<QString> message;

    // Throws JsonReadError when "data", "links" or "meta" is missing or mistyped.
    static PaginatedResponse fromJson(const QJsonObject& json, const std::function<T(const QJsonValue&)>& readItem)
    {
        PaginatedResponse page;
        const QJsonValue data = json.value(QStringLiteral("data"));
        if (!data.isArray())
            throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a list"));
        for (const QJsonValue& item : data.toArray())
            page.data.append(readItem(item));
        const QJsonValue links = json.value(QStringLiteral("links"));
        if (!links.isObject())
            throw JsonReadError(QStringLiteral("links"), QStringLiteral("expected a map"));
        page.links = PaginationLinks::fromJson(links.toObject());
        const QJsonValue meta = json.value(QStringLiteral("meta"));
        if (!meta.isObject())
            throw JsonReadError(QStringLiteral("meta"), QStringLiteral("expected a map"));
        page.meta = PaginationMeta::fromJson(meta.toObject());
        const QJsonValue success = json.value(QStringLiteral("success"));
        if (success.isBool())
            page.success = success.toBool();
        else if (!success.isNull() && !success.isUndefined())
            throw JsonReadError(QStringLiteral("success"), QStringLiteral("expected a bool"));
        const QJsonValue message = json.value(QStringLiteral("message"));
        if (message.isString())
            page.message = message.toString();
        else if (!message.isNull() && !message.isUndefined())
            throw JsonReadError(QStringLiteral("message"), QStringLiteral("expected a text"));
        return page;
    }

    // A page of local rows; `page` counts from 1 and `perPage` is positive.
    static PaginatedResponse fromData(int page, QList<T> items, int perPage, int total)
    {
        PaginatedResponse out;
        const int lastPage = total > 0 ? (total + perPage - 1) / perPage : 1;
        if (page >= 2)
            out.links.prev = QStringLiteral("local_prev");
        if (page < lastPage)
            out.links.next = QStringLiteral("local_next");
        out.meta.currentPage = page;
        out.meta.from = items.isEmpty() ? 0 : perPage * (page - 1) + 1;
        out.meta.to = items.isEmpty() ? 0 : perPage * (page - 1) + int(items.size());
        out.meta.lastPage = lastPage;
        out.meta.path = QStringLiteral("local_db");
        out.meta.perPage = perPage;
        out.meta.total = total;
        out.success = true;
        out.message = QString();
        out.data = std::move(items);
        return out;
    }

    PaginatedResponse copyWith(std::optional<QList<T>> data_ = {}, std::optional<PaginationMeta> meta_ = {}) const
    {
        PaginatedResponse out = *this;
        if (data_)
            out.data = std::move(*data_);
        if (meta_)
            out.meta = std::move(*meta_);
        return out;
    }

    bool operator==(const PaginatedResponse&) const = default;
};
