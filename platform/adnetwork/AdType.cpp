/*
 * Converts ad kinds to their text names and back; the reverse lookup compares against ToString, so
 * both directions share one set of names.
 */
#include "platform/adnetwork/AdType.h"

namespace bl {

std::string_view ToString(AdType type) {
    switch (type) {
        case AdType::interstitial:
            return "interstitial";
        case AdType::rewarded:
            return "rewarded";
        case AdType::banner:
            return "banner";
    }
    // Reached only by a value outside the three kinds.
    return "interstitial";
}

std::optional<AdType> AdTypeFromName(std::string_view name) {
    for (AdType type : {AdType::interstitial, AdType::rewarded, AdType::banner}) {
        if (ToString(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

}  // namespace bl
