#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace lanpost {

// The run ids and sequence numbers of the latest datagrams a copy received. A broadcast sent
// on two interfaces reaches a copy on both networks twice, its sender included; only the first
// arrival is delivered. The copies of one text arrive together, so a short memory is enough.
//
// Every datagram is looked up here, so the memory is a fixed ring of the latest pairs with an
// open-addressed index into it: no allocation per datagram.
class SeenDatagrams {
public:
    explicit SeenDatagrams(std::size_t capacity = 4096);

    // True the first time the pair is offered while it is remembered.
    bool firstArrival(quint64 runId, quint32 sequence);

private:
    struct Key {
        quint64 runId;
        quint32 sequence;
        bool operator==(const Key&) const = default;
    };
    static constexpr std::int32_t Empty = -1;

    std::size_t home(const Key& key) const;
    // The index slot that holds the ring entry, or of the key when absent: the empty slot
    // where it would go.
    std::size_t find(const Key& key) const;
    void forget(const Key& key);

    std::vector<Key> ring_; // the remembered pairs, oldest at next_ once full
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::vector<std::int32_t> index_; // ring positions; power-of-two size, at most half used
};

} // namespace lanpost
