#pragma once
// The colours of the game's screens, shared by every builder so that windows, buttons and
// texts match from the loading scene to the reward windows.

#include "platform/render/Color.h"

namespace palette {

inline constexpr bl::Color c_white{1, 1, 1, 1};
// Text on light cards.
inline constexpr bl::Color c_ink{0.11f, 0.12f, 0.23f, 1};
// Secondary text on dark cards.
inline constexpr bl::Color c_soft_text{0.85f, 0.88f, 0.95f, 1};
// The light card of the menu's windows and settings.
inline constexpr bl::Color c_light_card{1, 0.98f, 0.94f, 0.95f};
// The dark card of the reward, gift and end-of-stage windows.
inline constexpr bl::Color c_dark_card{0.16f, 0.20f, 0.34f, 1};
// Go: play, take, retry, owned.
inline constexpr bl::Color c_green{0.18f, 0.8f, 0.44f, 1};
// A rewarded video.
inline constexpr bl::Color c_orange{0.95f, 0.60f, 0.15f, 1};
// Back to the menu.
inline constexpr bl::Color c_blue{0.25f, 0.55f, 0.95f, 1};
// Titles of good news.
inline constexpr bl::Color c_gold{1.0f, 0.82f, 0.22f, 1};
// The outline of big numbers and titles.
inline constexpr bl::Color c_outline{0, 0, 0, 0.35f};

}  // namespace palette
