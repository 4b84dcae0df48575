/*
 * Maps the manager's ad kinds to the network's; a value outside the enum becomes interstitial.
 */
#include "ads/publisher/AdInfo.h"

bl::AdType ToAdType(EAdType type) {
    switch (type) {
        case EAdType::REWARDED:
            return bl::AdType::rewarded;
        case EAdType::BANNER:
            return bl::AdType::banner;
        case EAdType::INTER:
            break;
    }
    return bl::AdType::interstitial;
}
