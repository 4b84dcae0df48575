#pragma once
// The ad world of the ad tests plus the two scenes the end of a stage leads to ("Menu" and
// "Gameplay", each a single marker object), a counter of scene builds and a recorder of the
// web addresses the game opens.

#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/Services.h"
#include "tests/ads/AdsFixture.h"

namespace flowtest {

class FlowWorld : public adtest::AdsWorld {
public:
    FlowWorld() : adtest::AdsWorld(AdAdapterKind::Direct) {
        for (const char* name : {"Menu", "Gameplay"}) {
            Engine().Scenes().Register(name, [this, name](bl::Engine& engine) {
                Built.push_back(name);
                engine.CreateObject(std::string(name) + "Marker");
            });
        }
        Engine().Services().Device().SetOpener([this](const std::string& url) {
            Opened.push_back(url);
            return true;
        });
    }

    const std::string& Scene() { return Engine().Scenes().ActiveSceneName(); }

    std::vector<std::string> Built;
    std::vector<std::string> Opened;
};

}  // namespace flowtest
