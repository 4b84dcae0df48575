/*
 * Turns typed console commands into calls on plain functions that take an engine. The register
 * functions note the calling component in one shared handle and hand the console wrappers, which
 * look that handle up at each call and pass its engine on to the command. BuildDevCommands makes
 * the objects that trigger the registration, and adds a button that reaches the mediation debugger
 * without the console.
 */
#include "scenes/DevConsole.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "ads/AdsWork.h"
#include "economy/Money.h"
#include "model/Level.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/DebugConsole.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "scenes/CheatCommand.h"
#include "scenes/DebugMenu.h"
#include "scenes/ExtraCommand.h"

namespace {

// The component that registered last; the shared handlers act on its engine.
bl::Handle<bl::Component> s_registrant;

// Wraps a command so that the engine is found when the command runs, not when it is registered.
// The wrapper holds only the function pointer; with an empty handle the call does nothing and
// reports nothing.
template <class... Args>
std::function<void(Args...)> OnEngine(void (*command)(bl::Engine&, Args...)) {
    return [command](Args... args) {
        if (bl::Component* owner = s_registrant.Get()) {
            command(owner->GetEngine(), args...);
        }
    };
}

// The console answers with the refusal, besides the error line.
void LoadLevelCommand(bl::Engine& engine, int n) {
    if (!DevCommands::LoadLevel(engine, n)) {
        throw std::invalid_argument("Level must be 1 or more, got " + std::to_string(n));
    }
}

}  // namespace

namespace DevCommands {

void AddMoney(bl::Engine& engine, int value) {
    Money::Add(engine, value);
}

bool LoadLevel(bl::Engine& engine, int n) {
    if (n < 1) {
        engine.Log().Error("Level: the level must be 1 or more, got " + std::to_string(n) +
                           "; nothing loaded");
        return false;
    }
    // Stored levels count from 0, so typing 1 stores 0 and typing 5 stores 4. The store comes
    // before the load because the battle scene reads the stored level while it is built.
    Level::SetCurrent(engine, n - 1);
    engine.Scenes().LoadScene("Gameplay");
    return true;
}

void UseAds(bl::Engine& engine, bool on) {
    AdsWork* ads = AdsWork::Manager();
    // Without a manager the request is dropped, not remembered: it has to be given again once one
    // exists.
    if (!ads) {
        engine.Log().Warning("UseAds: no ad manager yet");
        return;
    }
    ads->UseBanner = on;
    ads->UseRewarded = on;
}

void ShowDebugAd(bl::Engine& engine) {
    bl::AdNetwork::Get(engine).ShowMediationDebugger();
}

void RegisterMoney(bl::Component& registrant) {
    // The handle is shared with RegisterLevelAndAds, so registering here also moves the other
    // three commands to this component's engine.
    s_registrant = bl::Handle<bl::Component>(&registrant);
    static const auto money = OnEngine<int>(&AddMoney);
    bl::DebugConsole::Instance().RegisterCommand("money", "Add some money", money);
}

void RegisterLevelAndAds(bl::Component& registrant) {
    s_registrant = bl::Handle<bl::Component>(&registrant);
    static const auto level = OnEngine<int>(&LoadLevelCommand);
    static const auto useAds = OnEngine<bool>(&UseAds);
    static const auto showDebugAd = OnEngine<>(&ShowDebugAd);
    auto& console = bl::DebugConsole::Instance();
    console.RegisterCommand("Level", "Load some level", level);
    console.RegisterCommand("UseAds", "Turn On/Off AD", useAds);
    console.RegisterCommand("ShowDebugAd", "Show debug window", showDebugAd);
}

}  // namespace DevCommands

void BuildDevCommands(bl::GameObject& canvas) {
    auto& engine = canvas.GetEngine();
    // The commands' objects are kept across scene loads, made by the first menu: the console
    // answers in every scene (a battle, a later menu), not only in the menu that made them.
    if (!engine.FindObjectOfType<CheatCommand>()) {
        bl::GameObject& cheat = engine.CreateObject("CheatCommand");
        // An object lost with its scene would leave the handlers without an engine, and the
        // commands would silently do nothing.
        engine.DontDestroyOnLoad(cheat);
        cheat.AddComponent<CheatCommand>();
    }
    // Checked apart from CheatCommand, so whichever of the two is missing is made without doubling
    // the other.
    if (!engine.FindObjectOfType<ExtraCommand>()) {
        bl::GameObject& extra = engine.CreateObject("ExtraCommand");
        engine.DontDestroyOnLoad(extra);
        extra.AddComponent<ExtraCommand>();
    }
    auto& button = bl::ui::CreateButton(canvas, {.Name = "DebugAd",
                                                 .Label = "ADS",
                                                 .Color = bl::palette::c_developer_button,
                                                 .LabelSize = 20,
                                                 .CornerRadius = 10});
    bl::ui::EnsureRect(button.GetGameObject()).Place({1, 1}, {80, 50}, {-50, -35});
    // The target sits on the button's own object, so the reference captured below belongs to the
    // object that raises the click.
    auto& menu = button.GetGameObject().AddComponent<DebugMenu>();
    button.PersistentOnClick.AddListener(menu, [&menu] { menu.OpenDebug(); });
    // Players never see the debug button: it is there in developer mode only.
    button.GetGameObject().SetActive(bl::DebugConsole::DeveloperMode);
}
