#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

// The state of something that arrives asynchronously: loading, a value, or an
// error with the message a screen shows. A loading or error state may keep the
// previous value so that a screen can go on showing it while it refreshes.
template <class T>
class AsyncValue
{
public:
    enum class Kind { Loading, Data, Error };

    AsyncValue() = default; // loading

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.kind_ = Kind::Data;
        v.value_ = std::move(value);
        return v;
    }
    static AsyncValue error(QString message)
    {
        AsyncValue v;
        v.kind_ = Kind::Error;
        v.error_ = std::move(message);
        return v;
    }

    // The same state, carrying over the value of `previous` when this one has none.
    AsyncValue withPrevious(const AsyncValue& previous) const
    {
        AsyncValue v = *this;
        if (!v.value_ && previous.value_)
            v.value_ = previous.value_;
        return v;
    }

    Kind kind() const { return kind_; }
    bool isLoading() const { return kind_ == Kind::Loading; }
    bool hasError() const { return kind_ == Kind::Error; }
    bool hasValue() const { return value_.has_value(); }
    bool isData() const { return kind_ == Kind::Data; }

    const T& value() const
    {
        if (!value_)
            throw std::logic_error("AsyncValue has no value");
        return *value_;
    }
    const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
    const QString& error() const { return error_; }

    // Calls exactly one of the three handlers and returns its result.
    template <class OnData, class OnLoading, class OnError>
    auto when(OnData&& onData, OnLoading&& onLoading, OnError&& onError) const
    {
        switch (kind_) {
        case Kind::Data: return onData(*value_);
        case Kind::Error: return onError(error_);
        case Kind::Loading: break;
        }
        return onLoading();
    }

    bool operator==(const AsyncValue& other) const
    {
        return kind_ == other.kind_ && error_ == other.error_ && value_ == other.value_;
    }

private:
    Kind kind_ = Kind::Loading;
    std::optional<T> value_;
    QString error_;
};
