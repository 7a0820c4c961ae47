#include "SeenDatagrams.h"

namespace lanpost {

bool SeenDatagrams::firstArrival(quint64 runId, quint32 sequence) {
    const Key key{runId, sequence};
    if (!keys_.insert(key).second)
        return false;
    order_.push_back(key);
    if (order_.size() > capacity_) {
        keys_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

} // namespace lanpost
