// Clicks, presses that land on the user interface instead of the world, and which button wins.

#include <gtest/gtest-spi.h>

#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

using Pointer = UiScene;

// The tests put buttons on the fixture's canvas, feed presses and releases at screen positions,
// and compare click counts, pressed state and drawn colours. Most place a button by its centre
// with ButtonAt and count through Clicks. Positions are in pixels with y growing upwards, and
// (270, 480) is the middle of the screen. The last tests turn to the test driver itself: the
// failures ClickButton reports and the strings FindText reads.
TEST_F(Pointer, AClickIsAPressAndAReleaseInsideTheSameInteractableButton) {
    struct Case {
        const char* what;
        Vec2 press, release;
        bool interactable;
        int wantClicks;
    };
    // The button covers (220, 455) … (320, 505).
    for (const Case& c : std::vector<Case>{
             {"press and release inside", {270, 480}, {300, 500}, true, 1},
             // The button shrinks while held; the release is still judged at its full size.
             {"at the very edge", {221, 456}, {221, 456}, true, 1},
             {"release outside", {270, 480}, {400, 480}, true, 0},
             {"press outside, release inside", {400, 480}, {270, 480}, true, 0},
             {"not interactable", {270, 480}, {270, 480}, false, 0},
         }) {
        SCOPED_TRACE(c.what);
        Button& button = ButtonAt(c.what, {270, 480}, {100, 50});
        button.Interactable = c.interactable;
        auto clicks = Clicks(button);
        world.PointerDown(c.press);
        world.PointerUp(c.release);
        EXPECT_EQ(*clicks, c.wantClicks);
        // Each case clears its button away and steps the world before the next one uses the same
        // spot, so a leftover button cannot take the press.
        engine().Destroy(button.GetGameObject());
        world.Step();
    }
}

TEST_F(Pointer, SceneListenersRunFirstAndSurviveRemovingTheRunTimeOnes) {
    Button& buy = ButtonAt("Buy", {270, 480}, {100, 50});
    std::vector<std::string> calls;
    // The two events keep separate listener lists. Clearing OnClick further down must leave this
    // listener in place.
    buy.PersistentOnClick.AddListener([&] { calls.push_back("scene"); });
    buy.OnClick.AddListener([&] { calls.push_back("buy"); });
    ASSERT_TRUE(test::ClickButton(world, "Buy"));
    buy.OnClick.RemoveAllListeners();
    buy.OnClick.AddListener([&] { calls.push_back("no money"); });
    ASSERT_TRUE(test::ClickButton(world, "Buy"));
    // The first click gives "scene", "buy". After the swap the second gives "scene", "no money",
    // so the scene listener leads both times.
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "buy", "scene", "no money"}));
}

TEST_F(Pointer, APressAndReleaseInOneFrameStillClicks) {
    Button& button = ButtonAt("Play", {270, 480}, {100, 50});
    auto clicks = Clicks(button);
    // Both events wait in the queue for one Step. Code that only looked at whether the pointer is
    // down at the end of the frame would miss this click.
    world.GetBackend().QueuePointerDown({270, 480});
    world.GetBackend().QueuePointerUp({270, 480});
    world.Step();
    EXPECT_EQ(*clicks, 1);
}

TEST_F(Pointer, TheTopmostGraphicTakesThePressEvenFromAButtonThatCannotClick) {
    // This one covers x 170 to 370 and the one above it x 220 to 320, so the middle belongs to
    // both while x 190 belongs to the lower one alone.
    Button& below = ButtonAt("Below", {270, 480}, {200, 100});
    Button& above = ButtonAt("Above", {270, 480}, {100, 50});  // a later sibling: drawn on top
    auto belowClicks = Clicks(below), aboveClicks = Clicks(above);
    ASSERT_TRUE(test::ClickButton(world, "Above"));
    EXPECT_EQ(*aboveClicks, 1);
    EXPECT_EQ(*belowClicks, 0);

    above.Interactable = false;
    // The pointer is driven by hand here because the press is meant to produce no click.
    world.PointerDown({270, 480});
    world.PointerUp({270, 480});
    EXPECT_EQ(*aboveClicks, 1) << "a button that is not interactable does not click";
    EXPECT_EQ(*belowClicks, 0) << "and the press does not fall through to the one below";

    // Outside the top button but inside the lower one.
    world.PointerDown({190, 480});
    world.PointerUp({190, 480});
    EXPECT_EQ(*belowClicks, 1);
}

TEST_F(Pointer, AGraphicThatIsNoRaycastTargetLetsThePressThrough) {
    Button& button = ButtonAt("Play", {270, 480}, {100, 50});
    auto clicks = Clicks(button);
    // Created after the button and stretched over the whole canvas, the glow is drawn on top of
    // it.
    Image& glow = CreateImage(root(), {.Name = "Glow", .Color = Color{1, 1, 1, 0.3f}});
    EnsureRect(glow.GetGameObject()).Stretch();
    glow.RaycastTarget = false;
    // ClickButton reports a failure for a covered button, so its success also shows that the
    // driver does not count the glow as a cover.
    ASSERT_TRUE(test::ClickButton(world, "Play"));
    EXPECT_EQ(*clicks, 1);

    glow.RaycastTarget = true;
    // The glow now covers the button and ClickButton would record a failure, so the press is sent
    // directly.
    world.PointerDown({270, 480});
    world.PointerUp({270, 480});
    EXPECT_EQ(*clicks, 1) << "a full-screen image that catches the pointer covers the button";
}

TEST_F(Pointer, ACanvasOfHigherSortingOrderIsOnTopWhateverTheCreationOrder) {
    Button& low = ButtonAt("Low", {270, 480}, {100, 50});
    Canvas& popup = CreateCanvas(engine(), "Popup", -1);
    Button& high = CreateButton(popup.GetGameObject(), {.Name = "High",
                                                        .Label = "",
                                                        .Color = Color::White(),
                                                        .LabelSize = 20,
                                                        .LabelColor = Color::Black()});
    // The middle of the second canvas is the same (270, 480) that Low is centred on, so the two
    // buttons overlap exactly and only the canvas order can decide.
    EnsureRect(high.GetGameObject()).Place({0.5f, 0.5f}, {100, 50});
    auto lowClicks = Clicks(low), highClicks = Clicks(high);

    world.PointerDown({270, 480});
    world.PointerUp({270, 480});
    EXPECT_EQ(*lowClicks, 1) << "order 0 is over order -1";

    // The new order counts from the next press on, with no rebuild or step in between.
    popup.SortingOrder = 5;
    world.PointerDown({270, 480});
    world.PointerUp({270, 480});
    EXPECT_EQ(*highClicks, 1);
    // Still the one click from before: the press went to High alone.
    EXPECT_EQ(*lowClicks, 1);
}

// World input that ignores presses on the user interface, as the game's touch control does.
class WorldTaps : public Component {
public:
    int taps = 0;

protected:
    void Update() override {
        // The check is asked of the engine, so the component needs no reference to the event
        // system. Mouse button 0 also stands for the pointer that the tests press.
        if (GetInput().GetMouseButtonDown(0) && !EventSystem::IsPointerOverUI(GetEngine())) {
            ++taps;
        }
    }
};

TEST_F(Pointer, WorldInputSeesWhenThePointerIsOverTheUserInterface) {
    // Created before the event system handles the press: the answer must not depend on order.
    auto& taps = engine().CreateObject("World").AddComponent<WorldTaps>();
    Button& button = ButtonAt("Play", {270, 480}, {100, 50});
    auto clicks = Clicks(button);

    world.PointerDown({270, 480});
    EXPECT_TRUE(events.IsPointerOverUI());
    world.PointerUp({270, 480});
    EXPECT_EQ(taps.taps, 0);
    EXPECT_EQ(*clicks, 1);

    // The canvas covers this point too, but no graphic does. Bare canvas does not count as user
    // interface, so the tap reaches the world.
    world.PointerDown({100, 100});
    EXPECT_FALSE(events.IsPointerOverUI());
    world.PointerUp({100, 100});
    EXPECT_EQ(taps.taps, 1);

    button.GetGameObject().SetActive(false);
    world.PointerDown({270, 480});
    world.PointerUp({270, 480});
    EXPECT_EQ(taps.taps, 2) << "an inactive button is not in the way";
    EXPECT_EQ(*clicks, 1);
}

TEST_F(Pointer, APressedButtonShrinksAndDarkensAndADisabledOneIsDimmed) {
    Button& button = ButtonAt("Play", {270, 480}, {100, 50});
    Image& image = *button.GetGameObject().GetComponent<Image>();
    image.Color = Color{0.2f, 0.6f, 1, 1};
    world.Step();
    // DrawnColor is what reaches the screen and Color is the value that was set. The states below
    // change the first and leave the second alone.
    EXPECT_EQ(image.DrawnColor(), image.Color);

    world.PointerDown({270, 480});
    EXPECT_TRUE(button.Pressed());
    EXPECT_LT(button.GetTransform().LocalScale.x, 1);
    EXPECT_LT(image.DrawnColor().g, image.Color.g);
    // ScreenRect includes the press scale, whereas GetRect would still give the unscaled layout.
    Rect pressed = EnsureRect(button.GetGameObject()).ScreenRect();
    EXPECT_LT(pressed.Size().x, 100);
    EXPECT_NEAR(pressed.Center().x, 270, 1e-3f) << "it shrinks about its centre";

    world.PointerUp({270, 480});
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(button.GetTransform().LocalScale, Vec3::One());
    EXPECT_EQ(image.DrawnColor(), image.Color);

    button.Interactable = false;
    // No pointer event follows the change of Interactable, so a step is run before the dimmed
    // colour is read.
    world.Step();
    EXPECT_LT(image.DrawnColor().a, image.Color.a);
    // The drawn triangles carry the dimmed colour.
    const auto batches = Commands<GeometryBatch>(world.GetBackend().LastFrame());
    // back() on an empty vector is undefined, so an empty frame has to stop the test here.
    ASSERT_FALSE(batches.empty());
    // This relies on the button's face being in the last geometry batch of the frame. Another
    // image drawn over it would take that place.
    EXPECT_NEAR(batches.back()->vertices.front().color.a, image.DrawnColor().a, 1e-4f);

    world.PointerDown({270, 480});
    EXPECT_FALSE(button.Pressed()) << "a button that cannot click shows no press";
    world.PointerUp({270, 480});
}

TEST_F(Pointer, APressCutShortByTheEventSystemGoingAwayDoesNotClick) {
    Button& button = ButtonAt("Play", {270, 480}, {100, 50});
    auto clicks = Clicks(button);
    world.PointerDown({270, 480});
    EXPECT_TRUE(button.Pressed());
    // Deactivating the event system must let go of the button at once: the next line checks it
    // without a step.
    events.GetGameObject().SetActive(false);
    EXPECT_FALSE(button.Pressed());
    // This release comes while the event system is inactive, so it must not complete the earlier
    // press.
    world.PointerUp({270, 480});
    events.GetGameObject().SetActive(true);
    // A new press after a lost release (the window lost focus) starts clean.
    world.PointerDown({270, 480});
    // A second press with no release before it stands for the lost one. In all the test sends
    // three presses and two releases, and only the last pair may count.
    world.GetBackend().QueuePointerDown({270, 480});
    world.Step();
    world.PointerUp({270, 480});
    EXPECT_EQ(*clicks, 1) << "only the last press and release click";
}

TEST_F(Pointer, AButtonDestroyedWhileHeldNeitherClicksNorBreaksThePointer) {
    Button& doomed = ButtonAt("Doomed", {270, 480}, {100, 50});
    // The counter is shared between the listener and the test, so it can still be read after the
    // button is gone.
    auto clicks = Clicks(doomed);
    world.PointerDown({270, 480});
    engine().Destroy(doomed.GetGameObject());
    world.Step();
    world.PointerUp({270, 480});
    EXPECT_EQ(*clicks, 0);
    // The event system has to drop the destroyed object; a pointer kept to it would dangle.
    EXPECT_EQ(events.PressedObject(), nullptr);

    // A fresh button on the same spot shows that the pointer is not stuck in the earlier press.
    Button& next = ButtonAt("Next", {270, 480}, {100, 50});
    auto nextClicks = Clicks(next);
    ASSERT_TRUE(test::ClickButton(world, "Next"));
    EXPECT_EQ(*nextClicks, 1);
}

TEST_F(Pointer, AClickThatDestroysItsOwnButtonIsSafe) {
    Button& close = ButtonAt("Close", {270, 480}, {100, 50});
    int clicks = 0;
    close.OnClick.AddListener([&] {
        ++clicks;
        // The button is destroyed while its own OnClick is still calling this listener, so the
        // event must stay usable until the call returns.
        engine().Destroy(close.GetGameObject());
    });
    ASSERT_TRUE(test::ClickButton(world, "Close"));
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine().Find("Close"), nullptr);
}

TEST(UiDriver, ClickButtonFailsClearlyForAMissingInactiveOrCoveredButton) {
    struct Case {
        const char* what;
        const char* wantMessage;
    };
    for (const Case& c :
         std::vector<Case>{{"missing", "no button named \"Play\""},
                           {"inactive", "button \"Play\" is inactive"},
                           {"covered", "is covered at (270, 480) by \"Curtain\""}}) {
        SCOPED_TRACE(c.what);
        // Every case gets a world of its own, so a button or curtain from one cannot change the
        // message of the next.
        test::HeadlessWorld world;
        Canvas& canvas = CreateCanvas(world.GetEngine(), "Canvas");
        CreateEventSystem(world.GetEngine());
        if (std::string(c.what) != "missing") {
            Button& b = CreateButton(canvas.GetGameObject(), {.Name = "Play",
                                                              .Label = "Play",
                                                              .Color = Color::White(),
                                                              .LabelSize = 20,
                                                              .LabelColor = Color::Black()});
            EnsureRect(b.GetGameObject()).Place({0.5f, 0.5f}, {100, 50});
            b.GetGameObject().SetActive(std::string(c.what) != "inactive");
        }
        if (std::string(c.what) == "covered") {
            // Added after the button and stretched over the canvas, the curtain is on top at the
            // button's centre.
            EnsureRect(
                CreateImage(canvas.GetGameObject(), {.Name = "Curtain", .Color = Color::Black()})
                    .GetGameObject())
                .Stretch();
        }
        testing::TestPartResultArray failures;
        {
            // While this reporter lives, failures raised on this thread go into the array and do
            // not fail the test. The inner scope ends it before the checks below, which must count
            // as usual.
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            // A failure of this line is intercepted as well. It would surface below as a wrong
            // count or a message without the wanted text.
            EXPECT_FALSE(test::ClickButton(world, "Play"));
        }
        // The count has to stop the test if it is wrong, because the next line reads result 0.
        ASSERT_EQ(failures.size(), 1);
        std::string message = failures.GetTestPartResult(0).message();
        EXPECT_NE(message.find(c.wantMessage), std::string::npos) << message;
    }
}

TEST_F(Pointer, FindTextReadsTheStringOfANamedText) {
    CreateText(root(), {.Name = "Coins", .Text = "350", .FontSize = 30, .Color = Color::White()});
    EXPECT_EQ(test::FindText(world, "Coins"), "350");
    // ButtonAt labels its buttons "Go" on a child named "Label", which is the text the next line
    // finds.
    ButtonAt("Buy", {270, 200}, {100, 50});
    EXPECT_EQ(test::FindText(world, "Label"), "Go");
}

}  // namespace
}  // namespace bl::ui
