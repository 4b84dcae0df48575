/*
 * Holds the value and callback logic behind an ad request. Amounts become whole millionths once,
 * in FromAmount, and are printed from integers, so no floating-point error reaches the text. A
 * request's flags decide whether each of its callback lists may still run.
 */
#include "ads/AdRequest.h"

#include <cmath>
#include <cstdio>
#include <limits>

std::string_view ToString(AdResult result) {
    switch (result) {
        case AdResult::empty:
            return "empty";
        case AdResult::success:
            return "success";
        case AdResult::not_available:
            return "not_available";
        case AdResult::waited:
            return "waited";
        case AdResult::start:
            return "start";
        case AdResult::watched:
            return "watched";
        case AdResult::clicked:
            return "clicked";
        case AdResult::canceled:
            return "canceled";
    }
    return "empty";
}

AdRevenue AdRevenue::FromAmount(double amount, std::string currency) {
    // This test comes first because converting NaN or infinity to an integer is undefined.
    if (!std::isfinite(amount) || amount <= 0) {
        return AdRevenue(0, std::move(currency));
    }
    // Rounding, not truncating: 0.0000016 becomes 2 micros, not 1.
    double micros = std::round(amount * 1e6);
    // 2^63 is exactly representable; anything at or past it saturates.
    if (micros >= 9223372036854775807.0) {
        return AdRevenue(std::numeric_limits<std::int64_t>::max(), std::move(currency));
    }
    return AdRevenue(static_cast<std::int64_t>(micros), std::move(currency));
}

std::string AdRevenue::Revenue() const {
    char buffer[48];
    // Dividing before negating keeps even the lowest int64 in range. The sign comes from Micros
    // because the whole part can be zero: -500000 gives 0 and 500000, printed as "-0.500000".
    std::int64_t whole = Micros / 1000000;
    std::int64_t part = Micros % 1000000;
    if (Micros < 0) {
        whole = -whole;
        part = -part;
    }
    std::snprintf(buffer, sizeof buffer, "%s%lld.%06lld", Micros < 0 ? "-" : "",
                  static_cast<long long>(whole), static_cast<long long>(part));
    return buffer;
}

void CallbackList::Add(std::function<void()> call) {
    if (call) {
        _calls.push_back(std::move(call));
    }
}

void CallbackList::Run() const {
    // A function added during the run waits for the next Run.
    auto calls = _calls;
    for (auto& call : calls) {
        call();
    }
}

CallbackList CallbackList::Join(const CallbackList& first, const CallbackList& second) {
    CallbackList joined = first;
    joined._calls.insert(joined._calls.end(), second._calls.begin(), second._calls.end());
    return joined;
}

void AdRequest::Close() {
    if (_closed) {
        return;
    }
    // The flag is set before the list runs, so a callback that calls Close again returns at once.
    _closed = true;
    OnClose.Run();
}

void AdRequest::Display() {
    if (_displayed) {
        return;
    }
    _displayed = true;
    OnDisplay.Run();
}

void AdRequest::Reward() {
    if (_settled) {
        return;
    }
    // Reward and NotWaited share this flag, so whichever comes first silences the other.
    _settled = true;
    _rewarded = true;
    OnReward.Run();
}

void AdRequest::NotWaited() {
    if (_settled) {
        return;
    }
    _settled = true;
    OnNotWaited.Run();
}
