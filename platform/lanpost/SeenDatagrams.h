#pragma once

#include <QtGlobal>
#include <deque>
#include <unordered_set>

namespace lanpost {

// The run ids and sequence numbers of the latest datagrams a copy received. A broadcast sent
// on two interfaces reaches a copy on both networks twice, its sender included; only the first
// arrival is delivered. The copies of one text arrive together, so a short memory is enough.
class SeenDatagrams {
public:
    explicit SeenDatagrams(std::size_t capacity = 4096) : capacity_(capacity) {}

    // True the first time the pair is offered while it is remembered.
    bool firstArrival(quint64 runId, quint32 sequence);

private:
    struct Key {
        quint64 runId;
        quint32 sequence;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<quint64>()(key.runId ^ (quint64(key.sequence) * 0x9E3779B97F4A7C15ull));
        }
    };

    std::size_t capacity_;
    std::unordered_set<Key, KeyHash> keys_;
    std::deque<Key> order_;
};

} // namespace lanpost
