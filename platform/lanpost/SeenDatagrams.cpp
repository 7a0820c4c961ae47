/*
 * Remembers the latest (run id, sequence) pairs in a ring, with an open-addressed, linear-probing
 * index of ring positions. firstArrival looks a pair up; when the ring is full it first drops the
 * oldest pair from the index, then overwrites that pair's ring slot.
 */
#include "SeenDatagrams.h"

#include <algorithm>
#include <bit>

namespace lanpost {

// A capacity of 0 becomes 1. The index size is the power of two at or above twice the capacity:
// 4096 pairs give 8192 slots. The index is therefore at most half full, so a probe always reaches
// an Empty slot.
SeenDatagrams::SeenDatagrams(std::size_t capacity)
    : ring_(std::max<std::size_t>(capacity, 1)),
      index_(std::bit_ceil(std::max<std::size_t>(capacity, 1) * 2), Empty) {}

std::size_t SeenDatagrams::home(const Key& key) const {
    quint64 hash = key.runId ^ (quint64(key.sequence) * 0x9E3779B97F4A7C15ull);
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 32;
    // Masking works as a modulo because the index size is a power of two.
    return std::size_t(hash) & (index_.size() - 1);
}

std::size_t SeenDatagrams::find(const Key& key) const {
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = home(key);
    while (index_[slot] != Empty && !(ring_[std::size_t(index_[slot])] == key))
        slot = (slot + 1) & mask;
    return slot;
}

// Linear probing: the entries after the freed slot that would no longer be found move back.
void SeenDatagrams::forget(const Key& key) {
    const std::size_t mask = index_.size() - 1;
    std::size_t hole = find(key);
    if (index_[hole] == Empty)
        return;
    index_[hole] = Empty;
    for (std::size_t slot = (hole + 1) & mask; index_[slot] != Empty; slot = (slot + 1) & mask) {
        const std::size_t wanted = home(ring_[std::size_t(index_[slot])]);
        // Stays when its home lies cyclically in (hole, slot].
        const bool stays =
            hole < slot ? (wanted > hole && wanted <= slot) : (wanted > hole || wanted <= slot);
        if (!stays) {
            index_[hole] = index_[slot];
            index_[slot] = Empty;
            hole = slot;
        }
    }
}

bool SeenDatagrams::firstArrival(quint64 runId, quint32 sequence) {
    const Key key{runId, sequence};
    if (index_[find(key)] != Empty)
        return false;
    if (count_ == ring_.size())
        forget(ring_[next_]);
    else
        ++count_;
    ring_[next_] = key;
    // The slot is looked up again because forget may have moved entries, which can change where
    // the empty slot for this key lies.
    index_[find(key)] = std::int32_t(next_);
    next_ = (next_ + 1) % ring_.size();
    return true;
}

} // namespace lanpost
