// The kinds of ad and the texts analytics receives for them: one name each, read back by the
// scenario files, and the publisher manager's own kinds reported as the same kinds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/publisher/AdInfo.h"
#include "platform/adnetwork/AdType.h"

TEST(AdKinds, EachKindHasOneNameThatReadsBack) {
    struct Case {
        bl::AdType type;
        std::string name;
    };
    for (const auto& c : std::vector<Case>{{bl::AdType::interstitial, "interstitial"},
                                           {bl::AdType::rewarded, "rewarded"},
                                           {bl::AdType::banner, "banner"}}) {
        EXPECT_EQ(bl::ToString(c.type), c.name);
        EXPECT_EQ(bl::AdTypeFromName(c.name), c.type) << c.name;
    }
    for (const char* unknown : {"", "Rewarded", "inter", "banners", "rewarded "}) {
        EXPECT_EQ(bl::AdTypeFromName(unknown), std::nullopt) << '"' << unknown << '"';
    }
}

TEST(AdKinds, ThePublisherManagersKindsReportAsTheNetworksKinds) {
    struct Case {
        EAdType publisher;
        bl::AdType reported;
    };
    for (const auto& c : std::vector<Case>{{EAdType::REWARDED, bl::AdType::rewarded},
                                           {EAdType::INTER, bl::AdType::interstitial},
                                           {EAdType::BANNER, bl::AdType::banner}}) {
        EXPECT_EQ(ToAdType(c.publisher), c.reported) << static_cast<int>(c.publisher);
    }
}
