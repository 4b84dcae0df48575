#pragma once
// PreviewBall: a ball of the user interface that outfits paint like a stage node, for the
// menu's chooser and windows. It shows the flag, mouth, eyes and hat with four Image children
// laid out in the skins' own frame (a ball of radius 5 at the origin), so a hat sits on the
// ball as it does in a stage. It holds no units and belongs to no region.
//
//   PreviewBall& ball = CreatePreviewBall(canvas, "PreviewBall", 220);
//   ball.SetPainter(outfit);

#include <memory>
#include <string>

#include "model/Fraction.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Image;
}

class PreviewBall : public bl::Component, public INode {
public:
    // Layout pixels per skin unit (the ball's diameter in pixels / 10).
    float PixelsPerUnit = 22;
    // Above 0: the most layout pixels the outfit may reach above the ball's centre. A hat
    // taller than that draws the whole outfit smaller, so that it stays under what is above.
    float Headroom = 0;
    bl::Handle<bl::ui::Image> FlagImage, MouthImage, EyeImage, HatImage;
    // The flag display the outfits write to (never drawn itself; FlagImage shows it).
    bl::Handle<bl::SpriteRenderer> _ball;

    int Fraction() const override { return c_player_fraction; }
    void SetFraction(int) override {}
    bl::SpriteRenderer* SkinSprite() const override { return _ball.Get(); }
    bl::GameObject& NodeObject() const override { return GetGameObject(); }
    bl::SpriteRenderer* Region() const override { return nullptr; }
    void SetRegion(bl::SpriteRenderer*) override {}
    SpriteRef Hat() const override { return _hat; }
    void SetHat(SpriteRef sprite) override;
    SpriteRef Eye() const override { return _eye; }
    void SetEye(SpriteRef sprite) override;
    SpriteRef Mouth() const override { return _mouth; }
    void SetMouth(SpriteRef sprite) override;
    bl::Animator* NodeAnimator() const override { return nullptr; }
    int UnitCount() const override { return 0; }
    bl::Vec2 WorldPosition() const override { return {}; }
    std::shared_ptr<IPainter> Painter() const override { return _painter; }
    void SetPainter(std::shared_ptr<IPainter> painter) override;
    int MaxUnit() const override { return 0; }
    void SetMaxUnit(int) override {}
    void TakeUnit(IUnit&) override {}
    void SendUnitsTo(INode&) override {}
    void FractionChange(int) override {}
    bl::Event<int>& FractionChanged() override { return _changed; }

    // The flag the ball shows.
    SpriteRef Flag() const;
    // Shows the flag written to the ball display and lays the pictures out.
    void Refresh();
    // Layout pixels per skin unit as drawn: PixelsPerUnit, or less under a tall hat.
    float DrawnScale() const;

private:
    SpriteRef _hat, _eye, _mouth;
    std::shared_ptr<IPainter> _painter;
    bl::Event<int> _changed;
};

// Puts `sprite` on `image` sized and placed in the skins' frame around the parent's centre
// (`scale` layout pixels per skin unit); hides the image while there is nothing to show.
void ShowSkinPart(const bl::Handle<bl::ui::Image>& image, const SpriteRef& sprite, float scale);

// A preview ball `diameter` pixels across in the middle of `parent` (the caller places it).
PreviewBall& CreatePreviewBall(bl::GameObject& parent, std::string name, float diameter);
