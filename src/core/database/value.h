#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// One slot of a companion (a partial row): absent, or present with a value.
// For a nullable column T is std::optional<X>, so a slot can also be present
// with null: Value<std::optional<int>>(std::nullopt).
template <class T>
class Value
{
public:
    using value_type = T;

    Value() = default;
    template <class U = T>
        requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Value>)
    Value(U&& value) : value_(std::forward<U>(value)), present_(true)
    {
    }

    static Value absent() { return Value(); }

    bool present() const { return present_; }
    // The value; a default T when absent.
    const T& value() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    T valueOr(T fallback) const { return present_ ? value_ : std::move(fallback); }

    bool operator==(const Value& other) const
    {
        return present_ == other.present_ && (!present_ || value_ == other.value_);
    }

private:
    T value_{};
    bool present_ = false;
};
