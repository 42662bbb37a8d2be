#pragma once

#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

// A map from ids (or pairs of ids) to values in one array, found by linear
// probing: a catalogue write looks up and notes each row's ids several times,
// and a node-based hash spent more on that than SQLite on the row.
template <class Key, class Value>
class FlatIdTable
{
public:
    void reserve(qsizetype count)
    {
        if (size_t(count) * 2 > slots_.size())
            rehash(std::bit_ceil(size_t(count) * 2));
    }

    // Sets the key's value (adds it when new).
    void insert(const Key& key, Value value)
    {
        if ((size_ + 1) * 2 > slots_.size())
            rehash(slots_.empty() ? 64 : slots_.size() * 2);
        Slot& s = slotFor(key);
        if (!s.used) {
            s.used = true;
            s.key = key;
            ++size_;
        }
        s.value = value;
    }

    const Value* find(const Key& key) const
    {
        if (slots_.empty())
            return nullptr;
        const Slot& s = const_cast<FlatIdTable*>(this)->slotFor(key);
        return s.used ? &s.value : nullptr;
    }

    bool contains(const Key& key) const { return find(key) != nullptr; }

    Value value(const Key& key, Value fallback) const
    {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

    qsizetype size() const { return qsizetype(size_); }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    static std::uint64_t mix(qint64 v) { return std::uint64_t(v) * 0x9E3779B97F4A7C15ull; }
    static std::uint64_t hashOf(qint64 key) { return mix(key); }
    static std::uint64_t hashOf(const std::pair<qint64, qint64>& key)
    {
        return mix(key.first ^ qint64(mix(key.second) >> 17));
    }

    // The key's slot, or the free slot where it would go.
    Slot& slotFor(const Key& key)
    {
        const size_t mask = slots_.size() - 1;
        // The high bits of the product mix every bit of the key.
        size_t i = size_t(hashOf(key) >> 32) & mask;
        while (slots_[i].used && !(slots_[i].key == key))
            i = (i + 1) & mask;
        return slots_[i];
    }

    void rehash(size_t count)
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(count, Slot{});
        for (const Slot& s : old)
            if (s.used)
                slotFor(s.key) = s;
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

template <class Key>
class FlatIdSet
{
public:
    void reserve(qsizetype count) { table_.reserve(count); }
    void insert(const Key& key) { table_.insert(key, true); }
    bool contains(const Key& key) const { return table_.contains(key); }

private:
    FlatIdTable<Key, bool> table_;
};
