// The gift track: its marks, when a gift is due, the rotation of pop-ups from the stored
// position with the extra pop-up as the fallback, and what dealing with a pop-up stores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/GiftMenu.h"
#include "economy/PopUpWindow.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// The two colours must differ, because Reached recognises a filled mark by its colour alone.
const bl::Color c_plain{0.3f, 0.3f, 0.3f, 1};
const bl::Color c_open{1, 0.8f, 0.2f, 1};

// A pop-up that answers as told and writes its name into the list of asks.
class ScriptedPopUp : public PopUpWindow {
public:
    std::string Name;
    bool Opens = false;
    // Opens from this ask on (1 for the first), when not already opening.
    int OpensFromAsk = 0;
    // The list belongs to Track and is shared by its pop-ups, so it keeps the order of asks across
    // them. It must be set before the first ask, as TryOpen uses it unchecked.
    std::vector<std::string>* Asked = nullptr;
    // The name is recorded before the answer is worked out, so refusals show up in the list too.
    // With OpensFromAsk at 3, asks one and two return false and the third returns true.
    bool TryOpen() override {
        Asked->push_back(Name);
        ++_asks;
        return Opens || (OpensFromAsk > 0 && _asks >= OpensFromAsk);
    }

private:
    int _asks = 0;
};

// A menu with the gift track: `marks` marks, a rotation "0" … "N-1" of which those listed in
// `opening` open, and the extra pop-up "extra".
struct Track {
    // No frame runs in here. A test can therefore still write keys, change a pop-up or destroy one
    // before Start lets the menu read its setup.
    explicit Track(int level, int popUps = 3, std::vector<int> opening = {}, int marks = 3,
                   int countToTake = 3) {
        Keys::Level.Write(e, level);
        canvas = &bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
        menu = &e.CreateObject("Gifts");
        gift = &menu->AddComponent<GiftMenu>();
        for (int i = 0; i < marks; ++i) {
            auto& mark = bl::ui::CreateImage(*canvas, "Mark" + std::to_string(i), c_plain);
            gift->_giftElements.emplace_back(&mark);
        }
        gift->_openElementColor = c_open;
        gift->_countTOTake = countToTake;
        for (int i = 0; i < popUps; ++i) {
            auto& p = e.CreateObject("PopUp" + std::to_string(i)).AddComponent<ScriptedPopUp>();
            p.Name = std::to_string(i);
            p.Asked = &asked;
            for (int o : opening) {
                // The "or" keeps an earlier match, so a later entry of `opening` that names
                // another pop-up can't switch this one off.
                p.Opens = p.Opens || o == i;
            }
            pops.push_back(&p);
            gift->_popUps.emplace_back(&p);
        }
        // The extra pop-up stays out of the rotation list, so "extra" in the asks means that the
        // fallback was used.
        auto& x = e.CreateObject("Extra").AddComponent<ScriptedPopUp>();
        x.Name = "extra";
        x.Opens = true;
        x.Asked = &asked;
        extra = &x;
        gift->_extraPopUp = &x;
    }
    // Leaves the menu and starts it again at `level`: a new track over the same pop-ups.
    void Restart(int level) {
        // The handles are copied first because the list goes away with the menu. The images
        // themselves hang on the canvas and outlive it.
        std::vector<bl::Handle<bl::ui::Image>> marks = gift->_giftElements;
        e.Destroy(*menu);
        // The step lets the old menu finish leaving before a second GiftMenu is created.
        world.Step();
        asked.clear();
        Keys::Level.Write(e, level);
        menu = &e.CreateObject("Gifts");
        gift = &menu->AddComponent<GiftMenu>();
        gift->_giftElements = marks;
        gift->_openElementColor = c_open;
        for (auto* p : pops) {
            gift->_popUps.emplace_back(p);
        }
        gift->_extraPopUp = extra;
    }
    // Runs the menu start up to just after the gift choice.
    void Start() { world.StepSeconds(1.1); }
    int Reached() {
        int n = 0;
        for (auto& m : gift->_giftElements) {
            n += m->Color == c_open ? 1 : 0;
        }
        return n;
    }

    bl::test::HeadlessWorld world;
    // This must stay below `world`, since members are initialised in the order of their
    // declaration and the reference comes from it.
    bl::Engine& e = world.GetEngine();
    bl::GameObject* canvas = nullptr;
    bl::GameObject* menu = nullptr;
    GiftMenu* gift = nullptr;
    std::vector<ScriptedPopUp*> pops;
    ScriptedPopUp* extra = nullptr;
    std::vector<std::string> asked;
};

using Asks = std::vector<std::string>;

}  // namespace

TEST(GiftMenu, MarksFillLevelByLevelAndAGiftComesEveryThirdLevelFromThree) {
    struct Case {
        int level;
        int reached;
        bool gift;
    };
    // Marks show the level's remainder by three: level 10 fills one, and level 3 wraps to none
    // just as its gift comes due. Level 0 also has remainder 0 but gives no gift.
    const std::vector<Case> cases{{0, 0, false}, {1, 1, false}, {2, 2, false},
                                  {3, 0, true},  {4, 1, false}, {5, 2, false},
                                  {6, 0, true},  {9, 0, true},  {10, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Track t(c.level, 3, {0, 1, 2});
        // One step is enough for the marks, while the gift is still waiting.
        t.world.Step();
        EXPECT_EQ(t.Reached(), c.reached);
        EXPECT_EQ(t.world.Logged().Count("Gift Panel"), 1);
        // The gift waits a second.
        t.world.StepSeconds(0.9);
        EXPECT_TRUE(t.asked.empty());
        t.world.StepSeconds(0.2);
        EXPECT_EQ(t.asked.empty(), !c.gift);
        EXPECT_EQ(t.world.Logged().Count("Try Open Gift Panel"), c.gift ? 1 : 0);
    }
}

TEST(GiftMenu, TheIntervalFollowsCountToTakeButNotTheMarks) {
    struct Case {
        int level;
        bool gift;
    };
    // The interval is 2 and there are three marks. Level 4 therefore gives a gift (4 % 2 = 0)
    // while one mark is filled (4 % 3 = 1), which shows that the two counts are independent.
    for (const auto& c : std::vector<Case>{{2, true}, {3, false}, {4, true}, {5, false}}) {
        SCOPED_TRACE(c.level);
        Track t(c.level, 3, {0}, 3, 2);
        t.Start();
        EXPECT_EQ(t.Reached(), c.level % 3);
        EXPECT_EQ(t.asked.empty(), !c.gift);
    }
}

TEST(GiftMenu, TheRotationStartsAfterTheStoredPositionAndFallsBackToTheExtraPopUp) {
    struct Case {
        const char* name;
        int popUps;
        int stored;
        std::vector<int> opening;
        Asks asked;
        // The position reached by the last ask in the rotation, not wrapped to the number of
        // pop-ups: from 0 with three pop-ups, asking [1], [2] and [0] ends at 3.
        int savedId;
    };
    // Asking runs up to position 2N + 1, which is 7 for three pop-ups and 3 for one. From 0 that
    // makes seven asks, from 2 only five (positions 3 to 7), and then the extra one. Stored values
    // are first brought into range: 2147483647 % 3 is 1, so [2] is next, and -5 also wraps to 1.
    const std::vector<Case> cases{
        {"first asked is [1]", 3, 0, {1}, {"1"}, 1},
        {"then [2], then [0]", 3, 0, {0}, {"1", "2", "0"}, 3},
        {"from position 2", 3, 2, {1}, {"0", "1"}, 4},
        {"all declining", 3, 0, {}, {"1", "2", "0", "1", "2", "0", "1", "extra"}, 7},
        {"all declining from 2", 3, 2, {}, {"0", "1", "2", "0", "1", "extra"}, 7},
        {"one pop-up declining", 1, 0, {}, {"0", "0", "0", "extra"}, 3},
        {"corrupt stored position", 3, 2147483647, {0}, {"2", "0"}, 3},
        {"negative stored position", 3, -5, {2}, {"2"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Track t(3, c.popUps, c.opening);
        Keys::PopUpLastId.Write(t.e, c.stored);
        t.Start();
        EXPECT_EQ(t.asked, c.asked);
        EXPECT_EQ(t.gift->_savedId, c.savedId);
    }
}

TEST(GiftMenu, APopUpOpeningAtTheLastAttemptIsJoinedByTheExtraPopUp) {
    Track t(3, 1);
    // With one pop-up the last position is 2 * 1 + 1 = 3, so its third ask is also the final one.
    // Success there doesn't hold back the fallback.
    t.pops[0]->OpensFromAsk = 3;
    t.Start();
    EXPECT_EQ(t.asked, (Asks{"0", "0", "0", "extra"}));
    EXPECT_EQ(t.gift->_savedId, 3);
}

TEST(GiftMenu, DealingWithAPopUpStoresItsPositionAndTheLevelSoAGiftComesOncePerLevel) {
    Track t(3, 3, {2});
    // The seed starts outside 0 to 1000, so the range check below can pass only if dealing with
    // the pop-up wrote a new one.
    Keys::RandomSeed.Write(t.e, 5000);
    t.Start();
    ASSERT_EQ(t.asked, (Asks{"1", "2"}));
    t.pops[2]->DoneInteractWithPopUp();
    EXPECT_EQ(Keys::PopUpLastId.Read(t.e), 2);
    EXPECT_EQ(Keys::PrevLevelGiftMenu.Read(t.e), 3);
    // The -1 fallback makes a missing seed fail the lower bound instead of passing as a plausible
    // value.
    const int seed = Keys::RandomSeed.Read(t.e, -1);
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 1000);

    // The menu starts again at the same level: no gift.
    t.Restart(3);
    t.Start();
    EXPECT_TRUE(t.asked.empty());

    // Three levels on, the next gift starts with the pop-up after the one that opened.
    t.Restart(6);
    // The stored position is 2, so the next is 3, which wraps to [0]. It has to open now, or the
    // asks would run on to [1] and [2].
    t.pops[0]->Opens = true;
    t.Start();
    EXPECT_EQ(t.asked, Asks{"0"});
    // The pop-up reporting here isn't the one that opened. The expected 0 is still the track's own
    // position, 3 wrapped by three pop-ups.
    t.extra->DoneInteractWithPopUp();
    EXPECT_EQ(Keys::PopUpLastId.Read(t.e), 0);
    EXPECT_EQ(Keys::PrevLevelGiftMenu.Read(t.e), 6);
}

TEST(GiftMenu, LeavingAPopUpWithoutDealingWithItOffersTheSameGiftAgain) {
    Track t(3, 3, {1, 2});
    t.Start();
    ASSERT_EQ(t.asked, Asks{"1"});
    // Opening alone stores nothing. The new track starts from the same absent position and asks
    // [1] first again.
    t.Restart(3);
    t.Start();
    EXPECT_EQ(t.asked, Asks{"1"});
    EXPECT_FALSE(Keys::PrevLevelGiftMenu.Has(t.e));
}

TEST(GiftMenu, MisconfiguredTracksRefuseClearlyAndOfferNothing) {
    struct Case {
        const char* name;
        int level, marks, countToTake;
        std::string error;
    };
    // The number of marks needed is the level's remainder by three, whatever the array holds:
    // level 2 needs two but has one, and level 5 needs two but has none. Level 5 with interval 5
    // would otherwise be due a gift, so the error must stop that as well.
    const std::vector<Case> cases{
        {"one mark at level index 2", 2, 1, 3, "Out of bounds, in gift elements array"},
        {"no marks at a gift level", 5, 0, 5, "Out of bounds, in gift elements array"},
        {"interval zero", 3, 3, 0, "gift interval must be positive"},
        {"interval negative", 3, 3, -3, "gift interval must be positive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Track t(c.level, 3, {0, 1, 2}, c.marks, c.countToTake);
        t.Start();
        EXPECT_TRUE(t.asked.empty());
        EXPECT_EQ(t.world.Logged().Count(bl::LogLevel::Error), 1);
        EXPECT_EQ(t.world.Logged().Count(c.error), 1);
    }
    // Enough marks for the level: no error, even with fewer than three.
    Track t(1, 3, {0}, 1);
    t.Start();
    EXPECT_EQ(t.Reached(), 1);
    EXPECT_EQ(t.world.Logged().Count(bl::LogLevel::Error), 0);
}

TEST(GiftMenu, AnEmptyRotationGoesStraightToTheExtraPopUp) {
    Track t(3, 0);
    t.Start();
    EXPECT_EQ(t.asked, Asks{"extra"});
    // With no pop-ups there is nothing to wrap by, yet the gift still counts as dealt with:
    // position 0 and the level are stored.
    t.extra->DoneInteractWithPopUp();
    EXPECT_EQ(Keys::PopUpLastId.Read(t.e), 0);
    EXPECT_EQ(Keys::PrevLevelGiftMenu.Read(t.e), 3);
}

TEST(GiftMenu, ADestroyedPopUpInTheRotationCountsAsDeclining) {
    Track t(3, 3, {1, 2});
    // Pop-up 1 was set to open and would have been asked first. Its place is passed over without
    // an ask and the position moves on to 2. The raw pointer in `pops` must not be used after
    // this.
    t.e.Destroy(t.pops[1]->GetGameObject());
    t.Start();
    EXPECT_EQ(t.asked, Asks{"2"});
    EXPECT_EQ(t.gift->_savedId, 2);
}

TEST(GiftMenu, DealingWithAPopUpWithoutAGiftTrackStoresNothingAndSaysSo) {
    Track t(3, 3, {1});
    t.Start();
    t.e.Destroy(*t.menu);
    t.world.Step();
    ASSERT_EQ(GiftMenu::Instance(), nullptr);
    // Both routes are tried without a track, the pop-up's own call and the static one, and a
    // single message is expected over the two.
    t.pops[1]->DoneInteractWithPopUp();
    GiftMenu::InteractWithPopUp();
    // Has is used because Read would return the absent value 0, which looks the same as a stored
    // 0.
    EXPECT_FALSE(Keys::PopUpLastId.Has(t.e));
    EXPECT_FALSE(Keys::PrevLevelGiftMenu.Has(t.e));
    EXPECT_EQ(t.world.Logged().Count("no gift track is running"), 1);
}
