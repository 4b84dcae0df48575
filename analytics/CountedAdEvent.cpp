#include "analytics/CountedAdEvent.h"

#include <limits>

int CountedAdEvent::Increment(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

int CountedAdEvent::Count() {
    // Always the stored count: another counter object may have counted since this one last
    // looked, and a stale cache would write a smaller count back.
    _count = _key.Read(GetEngine());
    return _count;
}

void CountedAdEvent::SetCount(int count) {
    _count = count;
    _key.Write(GetEngine(), count);
}
