/*
 * Draws an outfit in the user interface by standing in for a stage node. A painter writes the flag
 * to a disabled sprite renderer and the other parts through the setters; Refresh then copies all
 * four to Image children at one common scale. The flag write triggers no refresh of its own, so it
 * shows at the next setter or Refresh call.
 */
#include "skins/PreviewBall.h"

#include <algorithm>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

void ShowSkinPart(const bl::Handle<bl::ui::Image>& handle, const SpriteRef& sprite, float scale) {
    bl::ui::Image* image = handle.Get();
    if (image == nullptr) {
        return;
    }
    image->Sprite = sprite;
    bool visible = sprite && !sprite->Empty();
    image->GetGameObject().SetActive(visible);
    // Leaves before the bounds are read, because the sprite may be null here.
    if (!visible) {
        return;
    }
    bl::SpriteBounds bounds = sprite->Bounds();
    bl::Vec2 size = bounds.Size();
    // The offset keeps the part where its bounds put it. Bounds from (−3, 2) to (3, 8) at scale 22
    // give a 132 by 132 picture centred 110 above the middle.
    bl::Vec2 mid = (bounds.min + bounds.max) * 0.5f;
    bl::ui::EnsureRect(image->GetGameObject())
        .Place({0.5f, 0.5f}, {size.x * scale, size.y * scale}, {mid.x * scale, mid.y * scale});
}

SpriteRef PreviewBall::Flag() const {
    const bl::SpriteRenderer* ball = _ball.Get();
    return ball ? ball->Sprite : nullptr;
}

void PreviewBall::SetPainter(std::shared_ptr<IPainter> painter) {
    _painter = std::move(painter);
    if (_painter) {
        _painter->PaintNode(this);
    }
    // Needed when the painter is null: the parts already worn stay and are laid out again.
    Refresh();
}

// An outfit writes the flag, then the hat, eyes and mouth: each write refreshes the pictures,
// so the ball is right as soon as the outfit is done.
void PreviewBall::SetHat(SpriteRef sprite) {
    _hat = std::move(sprite);
    Refresh();
}

void PreviewBall::SetEye(SpriteRef sprite) {
    _eye = std::move(sprite);
    Refresh();
}

void PreviewBall::SetMouth(SpriteRef sprite) {
    _mouth = std::move(sprite);
    Refresh();
}

float PreviewBall::DrawnScale() const {
    float top = 0;
    for (const SpriteRef& part : {Flag(), _hat, _eye, _mouth}) {
        if (part && !part->Empty()) {
            top = std::max(top, part->Bounds().max.y);
        }
    }
    // With 22 pixels per unit, a headroom of 132 and a top of 8, 176 exceeds 132, so the scale
    // becomes 132 / 8 = 16.5. A top of 0 returns here, which keeps the division below from
    // dividing by zero.
    if (Headroom <= 0 || top * PixelsPerUnit <= Headroom) {
        return PixelsPerUnit;
    }
    return Headroom / top;
}

void PreviewBall::Refresh() {
    float scale = DrawnScale();
    ShowSkinPart(FlagImage, Flag(), scale);
    ShowSkinPart(MouthImage, _mouth, scale);
    ShowSkinPart(EyeImage, _eye, scale);
    ShowSkinPart(HatImage, _hat, scale);
}

PreviewBall& CreatePreviewBall(bl::GameObject& parent, std::string name, float diameter) {
    bl::GameObject& object = bl::ui::CreateUiObject(parent, std::move(name));
    bl::ui::EnsureRect(object).Place({0.5f, 0.5f}, {diameter, diameter});
    auto& ball = object.AddComponent<PreviewBall>();
    ball.PixelsPerUnit = diameter / 10.0f;
    ball._ball = &object.AddComponent<bl::SpriteRenderer>();
    // Disabled because it only stores the flag for SkinSprite and Flag.
    ball._ball->SetEnabled(false);
    auto part = [&object](const char* partName) {
        auto& image = bl::ui::CreateImage(object, {.Name = partName});
        // The pictures let the pointer through and stay hidden until ShowSkinPart gives them a
        // sprite.
        image.RaycastTarget = false;
        image.GetGameObject().SetActive(false);
        return bl::Handle<bl::ui::Image>(&image);
    };
    ball.FlagImage = part("Flag");
    ball.MouthImage = part("Mouth");
    ball.EyeImage = part("Eye");
    ball.HatImage = part("Hat");
    return ball;
}
