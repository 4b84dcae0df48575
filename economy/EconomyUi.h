#pragma once
// Pieces the economy's screens share: a box laid into a part of its parent, the coin and video
// icons of price tags, and the coin pill of the balance and income texts.

#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/runtime/Vector.h"

namespace bl {
class GameObject;
namespace ui {
class Text;
}  // namespace ui
}  // namespace bl

// Lays `object` out in the part of its parent between the fractions `min` and `max`.
void FitBox(bl::GameObject& object, bl::Vec2 min, bl::Vec2 max);

// A shared coin icon and a shared video (play) icon for price tags.
std::shared_ptr<const bl::Sprite> CoinIcon();
std::shared_ptr<const bl::Sprite> VideoIcon();

// A rounded dark pill named `name` filling `parent`, with a coin ("{name}Icon") on its left and
// a number ("{name}Text"); returns the number's text.
bl::ui::Text& CreateCoinPill(bl::GameObject& parent, const std::string& name);
