#pragma once

#include "analytics/EventSender.h"
#include "model/Keys.h"

// An ad view counter kept over the life of the installation under one save-file key.
class CountedAdEvent : public EventSender {
public:
    CountedAdEvent(bl::Engine& engine, const Keys::SaveKey<int>& key)
        : EventSender(engine), _key(key) {}
    // The stored count (read again on every call, so counters never undo each other).
    int Count();
    // Sets the count and stores it at once.
    void SetCount(int count);

protected:
    // One more view; the count stays at the largest int instead of wrapping.
    static int Increment(int value);

    int _count = 0;

private:
    const Keys::SaveKey<int>& _key;
};
