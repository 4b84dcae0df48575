#pragma once
// Test support for the skin classes: a headless world whose content folder holds a small skin
// catalogue written for the test (flags of given colours, n hats, n faces), a clean class-wide
// skin state, and a tiny node and unit that record what an outfit paints on them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "model/Fraction.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "skins/SkinArray.h"
#include "skins/SkinState.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace skintest {

// What a test asks to have written. The length of the colour list is also the number of flags,
// while hats and faces are plain counts whose sprites all look alike. A default value writes no
// flags, hats or faces, only the neutral skin.
struct Catalog {
    std::vector<bl::Color> Flags;
    int Hats = 0;
    int Faces = 0;
    bool Neutral = true;
};

// Gives a JSON sprite of one circle with radius 5 at the origin. The fill is pasted between quotes
// without escaping, so pass plain text such as #FF00FF.
inline std::string Sprite(const char* fill) {
    return std::string(R"({"shapes": [{"circle": {"center": [0, 0], "radius": 5}, "fill": ")") +
           fill + R"("}]})";
}

// Writes the colour as a JSON array in the order red, green, blue, alpha.
inline std::string Colour(bl::Color c) {
    return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + "]";
}

// The stream is a temporary, so it is closed and flushed at the end of its statement, and the file
// is complete on disk when this returns.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Turns 7 into 07.json and 12 into 12.json. The leading zero keeps name order equal to number
// order up to 99; 100.json would sort before 11.json.
inline std::string Numbered(int i) {
    return (i < 10 ? "0" : "") + std::to_string(i) + ".json";
}

// A headless world on the shipped skins (no catalogue given) or on a written one. The data
// folder may be given to simulate a restart.
class SkinWorld {
public:
    // Passing the data folder of an earlier world lets the new one start on the files that world
    // left behind.
    explicit SkinWorld(std::optional<Catalog> catalog = std::nullopt,
                       std::filesystem::path dataDir = {}, std::uint64_t seed = 1)
        : _world(1.0 / 60, seed, std::move(dataDir)) {
        if (catalog) {
            _content = _world.DataDir() / "content";
            // The files must be written before the services are opened on this folder, so that
            // whatever reads content through them finds the full catalogue.
            WriteCatalog(*catalog, _content / "Resources" / "Skins");
            GetEngine().Services().Open(_world.DataDir(), _content);
        }
    }
    bl::Engine& GetEngine() { return _world.GetEngine(); }
    bl::test::HeadlessWorld& World() { return _world; }
    bl::LogCapture& Logged() { return _world.Logged(); }

    // A scene object with a catalogue component (which loads the catalogue when it is first).
    SkinArray& AddCatalog(const char* name = "SkinArray") {
        return GetEngine().CreateObject(name).AddComponent<SkinArray>();
    }

private:
    static void WriteCatalog(const Catalog& c, const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir / "Bodes");
        std::filesystem::create_directories(dir / "Hats");
        std::filesystem::create_directories(dir / "Faces");
        // The list index becomes the file number: the third colour goes to 02.json. The flag's
        // shape is white in each file, so flags differ only in FractionColor.
        for (std::size_t i = 0; i < c.Flags.size(); ++i) {
            WriteFile(dir / "Bodes" / Numbered(static_cast<int>(i)),
                      R"({"FractionColor": )" + Colour(c.Flags[i]) + R"(, "Flag": )" +
                          Sprite("#FFFFFF") + "}");
        }
        for (int i = 0; i < c.Hats; ++i) {
            WriteFile(dir / "Hats" / Numbered(i), R"({"Hat": )" + Sprite("#FF00FF") + "}");
        }
        for (int i = 0; i < c.Faces; ++i) {
            WriteFile(dir / "Faces" / Numbered(i), R"({"Eye": )" + Sprite("#000000") +
                                                       R"(, "Mouth": )" + Sprite("#FF0000") + "}");
        }
        // The neutral skin sits beside the three folders, not in one of them, and its hat has an
        // empty shape list. Switch it off to get a catalogue without this file.
        if (c.Neutral) {
            WriteFile(dir / "neutral.json",
                      R"({"FractionColor": "#BBBBBB", "Flag": )" + Sprite("#FFFFFF") +
                          R"(, "Hat": {"shapes": []}, "Eye": )" + Sprite("#000000") +
                          R"(, "Mouth": )" + Sprite("#000000") + "}");
        }
    }

    bl::test::HeadlessWorld _world;
    // Stays empty when no catalogue was given.
    std::filesystem::path _content;
};

// A node that keeps what it is painted with; FractionChange raises FractionChanged as the
// real node's capture does.
class FakeNode : public bl::Component, public INode {
public:
    explicit FakeNode(int fraction) : _fraction(fraction) {}

    // Adds the ball and region displays (call once the object exists).
    void Build() {
        // The ball display sits on the node's own object, but the region gets an object of its
        // own. Until this has run, both getters return null.
        _ball = &GetGameObject().AddComponent<bl::SpriteRenderer>();
        _region = &GetEngine().CreateObject("Region").AddComponent<bl::SpriteRenderer>();
    }

    int Fraction() const override { return _fraction; }
    // Changes the number silently; use FractionChange when listeners must hear of it.
    void SetFraction(int fraction) override { _fraction = fraction; }
    bl::SpriteRenderer* SkinSprite() const override { return _ball; }
    bl::GameObject& NodeObject() const override { return GetGameObject(); }
    bl::SpriteRenderer* Region() const override { return _region; }
    void SetRegion(bl::SpriteRenderer* region) override { _region = region; }
    SpriteRef Hat() const override { return _hat; }
    void SetHat(SpriteRef sprite) override { _hat = std::move(sprite); }
    SpriteRef Eye() const override { return _eye; }
    void SetEye(SpriteRef sprite) override { _eye = std::move(sprite); }
    SpriteRef Mouth() const override { return _mouth; }
    void SetMouth(SpriteRef sprite) override { _mouth = std::move(sprite); }
    bl::Animator* NodeAnimator() const override { return nullptr; }
    int UnitCount() const override { return 0; }
    bl::Vec2 WorldPosition() const override { return {}; }
    std::shared_ptr<IPainter> Painter() const override { return _painter; }
    // The painter is stored before it paints, so code called from PaintNode already sees it
    // through Painter(). Passing null drops the painter and leaves the sprites as they were.
    void SetPainter(std::shared_ptr<IPainter> painter) override {
        _painter = std::move(painter);
        if (_painter) {
            _painter->PaintNode(this);
        }
    }
    int MaxUnit() const override { return 10; }
    // The argument is dropped, so MaxUnit stays 10 whatever is set.
    void SetMaxUnit(int) override {}
    void TakeUnit(IUnit&) override {}
    void SendUnitsTo(INode&) override {}
    // The new value is stored before the event is raised, so a listener that reads Fraction() gets
    // the same number it was handed. The event is raised even when the value is unchanged.
    void FractionChange(int fraction) override {
        _fraction = fraction;
        _changed.Invoke(fraction);
    }
    bl::Event<int>& FractionChanged() override { return _changed; }

private:
    int _fraction;
    bl::SpriteRenderer* _ball = nullptr;
    bl::SpriteRenderer* _region = nullptr;
    SpriteRef _hat, _eye, _mouth;
    std::shared_ptr<IPainter> _painter;
    bl::Event<int> _changed;
};

// A unit with only a ball display.
class FakeUnit : public bl::Component, public IUnit {
public:
    // SkinSprite returns null until this has run.
    void Build() { _ball = &GetGameObject().AddComponent<bl::SpriteRenderer>(); }

    int Fraction() const override { return 0; }
    void SetFraction(int) override {}
    bl::SpriteRenderer* SkinSprite() const override { return _ball; }
    bool IsActive() const override { return true; }
    float Speed() const override { return 1; }
    void SetSpeed(float) override {}
    bl::Vec2 Position() const override { return {}; }
    void SetPosition(bl::Vec2) override {}
    bl::GameObject& UnitObject() const override { return GetGameObject(); }
    void MoveTo(INode&) override {}
    void OnMoveEnd(INode&) override {}
    void Activate() override {}
    void Disable() override {}
    void SetHardPosition(bl::Vec3) override {}

private:
    bl::SpriteRenderer* _ball = nullptr;
};

// Build has to follow AddComponent because it adds displays through the component's game object.
inline FakeNode& AddNode(bl::Engine& engine, int fraction, const std::string& name = "Node") {
    auto& node = engine.CreateObject(name).AddComponent<FakeNode>(fraction);
    node.Build();
    return node;
}

inline FakeUnit& AddUnit(bl::Engine& engine) {
    auto& unit = engine.CreateObject("Unit").AddComponent<FakeUnit>();
    unit.Build();
    return unit;
}

}  // namespace skintest
