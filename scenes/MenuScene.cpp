#include "scenes/MenuScene.h"

#include <algorithm>

#include "ads/EnableBannerAd.h"
#include "battle/BattleRecorder.h"
#include "battle/Stage.h"
#include "economy/AbstractUpgrade.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MoneyShower.h"
#include "economy/OnWinBonusReward.h"
#include "economy/ProductionUpgrade.h"
#include "economy/SkinBuyDisplayer.h"
#include "economy/StartUnitUpgrade.h"
#include "economy/UpgradeButton.h"
#include "economy/UpgradeDisplayer.h"
#include "model/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicLoader.h"
#include "platform/audio/Synth.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/AudioChecker.h"
#include "scenes/ColorBlindToggle.h"
#include "scenes/DevConsole.h"
#include "scenes/LevelShower.h"
#include "scenes/MenuGifts.h"
#include "scenes/MenuOutfits.h"
#include "scenes/MenuPanels.h"
#include "scenes/MenuSettings.h"
#include "scenes/MenuUI.h"
#include "scenes/NoticeBanner.h"
#include "scenes/Soundtrack.h"
#include "scenes/VersionDisplayer.h"
#include "skins/FlagComplectPanel.h"
#include "skins/MenuSkinChoose.h"
#include "skins/PreviewBall.h"
#include "skins/SkinFlagChecker.h"
#include "skins/SkinPackShop.h"
#include "skins/SkinUnlocker.h"
#include "skins/SkinUpgrade.h"

namespace {

namespace ui = bl::ui;
using namespace bl::palette;

// An empty slot that another part of the menu fills.
bl::GameObject& Slot(bl::GameObject& parent, const char* name, bl::Vec2 anchor, bl::Vec2 size,
                     bl::Vec2 offset) {
    bl::GameObject& slot = ui::CreateUiObject(parent, name);
    ui::EnsureRect(slot).Place(anchor, size, offset);
    return slot;
}

}  // namespace

void BuildMenuScene(bl::Engine& engine) {
    // Problems with the stores are told on screen in every scene.
    NoticeBanner::Ensure(engine);
    // A win whose reward window never settled (the game closed on the victory screen) is paid
    // its plain reward before the balance shows.
    OnWinBonusReward::PayUnsettled(engine);
    auto& services = engine.Services();
    MenuSettings settings = MenuSettings::Load(services.ContentDir() / "menu.json", engine.Log());

    bl::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    cameraObject.AddComponent<bl::Camera>().BackgroundColor = c_sea;
    // The check comes first, so that switched-off music never starts (components start in the
    // order they were added).
    cameraObject.AddComponent<AudioChecker>();
    auto& music = cameraObject.AddComponent<bl::AudioSource>();
    music.Music = true;
    const Soundtrack soundtrack = Soundtrack::Load(services.ContentDir() / "music", engine.Log());
    cameraObject.AddComponent<bl::MusicLoader>().Piece = [piece = soundtrack.Menu] {
        return piece;
    };
    music.Volume = Soundtrack::c_volume;
    music.PlayOnAwake = true;

    auto& canvas = ui::CreateCanvas(engine, "MenuCanvas", 10);
    ui::CreateEventSystem(engine);
    bl::GameObject& root = canvas.GetGameObject();

    auto& title = ui::CreateText(root, {.Name = "Title",
                                        .Text = settings.Text("title", "BLOBLANDS"),
                                        .FontSize = 60,
                                        .Color = c_white});
    title.Bold = true;
    title.Outline = c_title_outline;
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {500, 80}, {0, -110});
    auto& level = ui::CreateText(
        root, {.Name = "LevelText", .Text = "LEVEL 1", .FontSize = 40, .Color = c_white});
    level.Bold = true;
    // Outlined like the title: the island behind it is light.
    level.Outline = title.Outline;
    // Between the screen's middle and the gift track on its right (and as wide on the left): a
    // long level shrinks to fit instead of running under the track.
    ui::EnsureRect(level.GetGameObject()).Place({0.5f, 1}, {228, 60}, {0, -185});
    level.BestFit = true;
    root.AddComponent<LevelShower>()._levelText = bl::Handle<ui::Text>(&level);

    // The coin balance along the top.
    CreateMoneyDisplay(Slot(root, "MoneyShower", {0.5f, 1}, {240, 56}, {0, -30}), "Balance");

    // Outfits: the ball in the chosen outfit with its arrows, the shop and the outfit windows.
    MenuOutfits outfits = BuildMenuOutfits(engine, root);
    // However tall the hat, the ball's outfit stays under the level label.
    {
        constexpr float c_gap = 4;
        auto& ballRect = ui::EnsureRect(outfits.Ball.GetGameObject());
        ui::Rect ball = ballRect.ScreenRect();
        ui::Rect label = ui::EnsureRect(level.GetGameObject()).ScreenRect();
        float screenPerLayout = ballRect.SizeDelta.y > 0 ? ball.Size().y / ballRect.SizeDelta.y : 1;
        outfits.Ball.Headroom =
            std::max(1.0f, (label.min.y - ball.Center().y - c_gap) / screenPerLayout);
    }
    SkinUnlocker& unlocker = outfits.Unlocker;
    MenuSkinChoose& chooser = outfits.Chooser;
    // The upgrade buttons under the ball, each bought with coins or a rewarded video.
    bl::GameObject& kinds = engine.CreateObject("Upgrades");
    auto& startUnit = kinds.AddComponent<StartUnitUpgrade>();
    auto& production = kinds.AddComponent<ProductionUpgrade>();
    auto& income = kinds.AddComponent<IncomeUpgrade>();
    bl::GameObject& upgrades = Slot(root, "UpgradeButtons", {0.5f, 0.5f}, {500, 136}, {0, -68});
    auto upgradeButton = [&](const char* slot, const char* name, AbstractUpgrade& upgrade,
                             float x) {
        UpgradeDisplayer& button = CreateUpgradeButton(
            Slot(upgrades, slot, {0, 0.5f}, {116, 128}, {x, 0}), name, upgrade, true);
        AddAffordBadge(button.GetGameObject(), upgrade);
    };
    upgradeButton("UpgradeDisplayer_StartUnit", "StartUnitButton", startUnit, 8);
    upgradeButton("UpgradeDisplayer_Production", "ProductionButton", production, 132);
    upgradeButton("UpgradeDisplayer_Income", "IncomeButton", income, 256);
    // The random-skin upgrade unlocks a random locked hat or face.
    auto& skinUpgrade = kinds.AddComponent<SkinUpgrade>();
    SkinBuyDisplayer& skinButton =
        CreateSkinBuyButton(Slot(upgrades, "SkinBuyDisplayer", {0, 0.5f}, {116, 128}, {380, 0}),
                            "SkinButton", skinUpgrade, true);
    AddAffordBadge(skinButton.GetGameObject(), skinUpgrade);
    skinUpgrade.OnUpgradeBuy.AddListener(unlocker, [&unlocker] { unlocker.OpenRnadom(); });

    auto& menu = root.AddComponent<MenuUI>();
    menu.ActiveColor = {c_plain, c_green};
    menu._music = bl::Handle<bl::AudioSource>(&music);
    menu.StateWords = {settings.Text("off", "Off"), settings.Text("on", "On")};

    BuildPlayHint(root, {0.5f, 0}, {320, 100}, {0, 240});
    // A battle left unfinished is resumed by the same button, which says so.
    std::shared_ptr<const BattleRecord> suspended;
    if (auto record = BattleRecorder::LoadSuspended(engine)) {
        suspended = std::make_shared<const BattleRecord>(std::move(*record));
    }
    auto& play = ui::CreateButton(root, {.Name = "PlayButton",
                                         .Label = suspended ? settings.Text("resume", "RESUME")
                                                            : settings.Text("play", "PLAY"),
                                         .LabelSize = 48,
                                         .CornerRadius = 40});
    ui::EnsureRect(play.GetGameObject()).Place({0.5f, 0}, {320, 100}, {0, 240});
    play.PersistentOnClick.AddListener(menu, [&menu, suspended] {
        if (suspended) {
            BattleRecorder::PendingResume = *suspended;
        }
        menu.LoadGame();
    });
    // Without a playable stage the play button would lead to an empty battle: the menu says so
    // in its place and stays usable (the stage loader has logged each bad file).
    menu.HasStage = ContentStages(engine)->HasAtLeast(1);
    if (!menu.HasStage) {
        engine.Log().Error((services.ContentDir() / "stages").string() +
                           ": no playable stage; the menu offers no play");
        play.GetGameObject().SetActive(false);
        auto& card = ui::CreateImage(
            root, {.Name = "NoStageCard", .Color = c_light_card, .CornerRadius = 28});
        ui::EnsureRect(card.GetGameObject()).Place({0.5f, 0}, {440, 100}, {0, 240});
        card.RaycastTarget = false;
        auto text = [&](const char* name, const char* key, const char* fallback, float size,
                        float y) {
            ui::Text& words = ui::CreateText(
                card.GetGameObject(),
                {.Name = name, .Text = settings.Text(key, fallback), .FontSize = size});
            words.RaycastTarget = false;
            ui::EnsureRect(words.GetGameObject()).Place({0.5f, 0.5f}, {420, 40}, {0, y});
        };
        text("NoStageText", "no_stage", "No stage to play", 30, 16);
        text("NoStageHint", "no_stage_hint", "The stage files are missing or damaged.", 18, -24);
    }
    // What a won level pays, on the play button's corner.
    BuildIncomeShower(play.GetGameObject(), income);
    auto& flagChecker = root.AddComponent<SkinFlagChecker>();
    flagChecker._menuSkin = bl::Handle<MenuSkinChoose>(&chooser);
    flagChecker._skinBuyButton = bl::Handle<bl::GameObject>(&skinButton.GetGameObject());
    flagChecker._startButton = bl::Handle<ui::Button>(&play);

    // Settings: four toggles in a row on a card, the maintenance operations under them.
    auto& card =
        ui::CreateImage(root, {.Name = "SettingsCard", .Color = c_light_card, .CornerRadius = 28});
    ui::EnsureRect(card.GetGameObject()).Place({0.5f, 0}, {500, 200}, {0, 30});
    struct Toggle {
        const char* name;
        const char* key;
        const char* fallback;
        int image;
        void (MenuUI::*action)();
    };
    const Toggle toggles[] = {
        {"MusicToggle", "music", "Music", 0, &MenuUI::SetMusic},
        {"SoundToggle", "sound", "Sound", 3, &MenuUI::SetVoices},
        {"VibrationToggle", "vibration", "Vibration", 1, &MenuUI::SetVibration},
        {"MapToggle", "map", "Map", 2, &MenuUI::SetColoredMap},
    };
    for (int i = 0; i < 4; ++i) {
        const Toggle& t = toggles[i];
        auto& button =
            ui::CreateButton(card.GetGameObject(), {.Name = t.name,
                                                    .Label = settings.Text(t.key, t.fallback),
                                                    .Color = c_white,
                                                    .LabelSize = 20,
                                                    .CornerRadius = 20});
        // The name on the upper half, "On" or "Off" under it.
        if (bl::GameObject* label = button.GetGameObject().FindChild("Label")) {
            ui::EnsureRect(*label).Place({0.5f, 1}, {104, 36}, {0, -6});
            label->GetComponent<ui::Text>()->BestFit = true;
        }
        auto& state = ui::CreateText(
            button.GetGameObject(),
            {.Name = std::string(t.name) + "State", .Text = "", .FontSize = 18, .Color = c_white});
        state.Bold = true;
        state.RaycastTarget = false;
        ui::EnsureRect(state.GetGameObject()).Place({0.5f, 0}, {104, 30}, {0, 8});
        menu.SettingsState[static_cast<std::size_t>(t.image)] = bl::Handle<ui::Text>(&state);
        // Pivot at the centre, so the toggle's pop grows evenly around it.
        auto& rect = ui::EnsureRect(button.GetGameObject());
        rect.Place({0, 1}, {110, 80}, {14 + 120.0f * i + 55, -20 - 40});
        rect.Pivot = {0.5f, 0.5f};
        menu.SettingsColor[static_cast<std::size_t>(t.image)] =
            bl::Handle<ui::Image>(button.GetGameObject().GetComponent<ui::Image>());
        // A tap makes the toggle pop: a quick swell and settle.
        auto& pop = button.GetGameObject().AddComponent<bl::Animator>();
        bl::AnimationClip clip;
        clip.Duration = 0.22f;
        clip.HasScale = true;
        clip.ScaleX = bl::AnimationCurve({{0, 1, 0, 0}, {0.08f, 1.14f, 0, 0}, {0.22f, 1, 0, 0}});
        clip.ScaleY = clip.ScaleX;
        pop.AddClip("Pop", clip);
        menu.SettingsAnim[static_cast<std::size_t>(t.image)] = bl::Handle<bl::Animator>(&pop);
        button.PersistentOnClick.AddListener(menu,
                                             [&menu, action = t.action] { (menu.*action)(); });
    }
    menu.PrivacyLink = settings.PrivacyLink;
    // The team colours for colour-blind players, in the settings card's lower row.
    auto& colorBlind =
        BuildColorBlindToggle(card.GetGameObject(), settings.Text("colorblind", "Colour-blind"),
                              {menu.ActiveColor[0], menu.ActiveColor[1]});
    colorBlind.Words = menu.StateWords;
    const bool developer = bl::DebugConsole::DeveloperMode;
    ui::EnsureRect(colorBlind.GetGameObject())
        .Place({0.5f, 0}, {developer ? 150.0f : 220.0f, 56}, {developer ? 0.0f : 120, 16});

    // The map toggle's two looks of the island behind the menu: plain grey or in the
    // fraction colours; the stored choice shows first.
    auto backdrop = [&](const char* name, const char* file) -> bl::GameObject& {
        bl::GameObject& map = engine.CreateObject(name);
        auto& picture = map.AddComponent<bl::SpriteRenderer>();
        picture.Sprite = std::make_shared<const bl::Sprite>(
            bl::Sprite::Load(services.ContentDir() / "menu" / file, engine.Log()));
        picture.SortingOrder = -10;
        map.GetTransform().LocalPosition = {0.38f, -0.3f, 0};
        return map;
    };
    bl::GameObject& plain = backdrop("MapPlain", "map_plain.json");
    bl::GameObject& colored = backdrop("MapColored", "map_colored.json");
    bool coloured = Keys::ColoredMap.Read(engine) != 0;
    plain.SetActive(!coloured);
    colored.SetActive(coloured);
    menu.ColoredMap = {bl::Handle<bl::GameObject>(&plain), bl::Handle<bl::GameObject>(&colored)};

    auto& version =
        ui::CreateText(root, {.Name = "Version", .FontSize = 20, .Color = c_faint_text});
    ui::EnsureRect(version.GetGameObject()).Place({1, 0}, {120, 30}, {-16, 4});
    root.AddComponent<VersionDisplayer>()._versionText = bl::Handle<ui::Text>(&version);

    auto& fade = ui::CreateImage(root, {.Name = "Fader", .Color = c_deep_shade});
    ui::EnsureRect(fade.GetGameObject()).Stretch();
    fade.GetGameObject().SetActive(false);
    menu._fade = bl::Handle<bl::GameObject>(&fade.GetGameObject());

    // The gift track with its rotation (extra coins, a skin pack, the flag offer), the
    // welcome-back passive income and the daily bonus.
    BuildMenuGifts(root, income, {&outfits.PackShop, &outfits.FlagOffer});

    // Maintenance behind confirmations, the first level's hint, the consent panel over all,
    // and the banner switch with its readiness indicators for the developer.
    BuildMaintenance(root, card.GetGameObject(), menu, settings);
    BuildConsentPanel(root, menu, settings);
    engine.CreateObject("EnableBannerAd").AddComponent<EnableBannerAd>();
    BuildAdIndicators(root);

    // The developer commands (the console itself opens only in developer mode).
    BuildDevCommands(root);
}

void RegisterMenuScene(bl::Engine& engine) {
    engine.Scenes().Register(c_menu_scene, [](bl::Engine& e) { BuildMenuScene(e); });
}
