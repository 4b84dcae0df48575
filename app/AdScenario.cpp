/*
 * Registers the scenario verbs that drive ads from a script: "ads" creates the ad objects from the
 * settings, "ad" steers the ad network or requests a show, and "network" switches the device's
 * reachability. Fills, failures and show outcomes act on the network object directly, while
 * requests go through the AdsWork façade, which must have started by then. Each request made here
 * carries callbacks that write to the log and the trace. When BLOBLANDS_AD_DEMO is set,
 * registration also creates the ads and a component that asks for one rewarded video.
 */
#include "app/AdScenario.h"

#include <cstdlib>

#include "ads/AdSettings.h"
#include "ads/AdsWork.h"
#include "app/Application.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace app {

namespace {

// Never returns, so callers may go on as if their check had passed: FormatArg indexes the
// arguments and dereferences the format right after such checks.
[[noreturn]] void Fail(const ScenarioCommand& c, const std::string& problem) {
    throw c.Error(problem);
}

// The index counts from the word after the verb: in "ad fill rewarded", argument 0 is "fill" and
// argument 1 the format.
bl::AdType FormatArg(const ScenarioCommand& c, std::size_t i) {
    if (c.args.size() <= i) {
        Fail(c, "needs a format (rewarded, interstitial or banner)");
    }
    auto format = bl::AdTypeFromName(c.args[i]);
    if (!format) {
        Fail(c, "unknown ad format '" + c.args[i] + "'");
    }
    return *format;
}

// Each callback of a scripted request goes to the trace: {"placement":…, "callback":…}.
AdRequestPtr TracedRequest(bl::Engine& engine, const std::string& placement) {
    auto request = MakeAdRequest(placement);
    // The callbacks can run after this function has returned, so they copy the placement and the
    // pointer to a string literal. The engine is held by reference and must outlive the request.
    auto trace = [&engine, placement](const char* callback) {
        return [&engine, placement, callback] {
            engine.Log().Info("ad " + placement + ": " + callback);
            engine.Services().GetTrace().Write("ad_callback",
                                               {{"placement", placement}, {"callback", callback}});
        };
    };
    request->OnDisplay += trace("display");
    request->OnReward += trace("reward");
    request->OnNotWaited += trace("not_waited");
    request->OnClose += trace("close");
    return request;
}

AdsSettings LoadSettings(bl::Engine& engine) {
    return AdsSettings::Load(engine.Services().ContentDir() / "ads.json", engine.Log());
}

// Shows one rewarded video as soon as the façade has one ready (BLOBLANDS_AD_DEMO).
class RewardedDemo : public bl::Component {
protected:
    void Update() override {
        AdsWork* facade = AdsWork::Manager();
        // Checked again every frame, because the façade may start, and a video may load, long
        // after this component.
        if (_asked || !facade || !facade->IsRewardLoaded()) {
            return;
        }
        // Set before the call, so that no later frame asks again, whatever becomes of this show.
        _asked = true;
        facade->CallReward(TracedRequest(GetEngine(), "dev_demo"));
    }

private:
    bool _asked = false;
};

}  // namespace

void RegisterAdScenarioVerbs(Application& app) {
    ScenarioRunner& runner = app.Runner();
    // The handlers keep a reference to the application, which must therefore outlive their use by
    // the runner.
    runner.Register("ads", 0, 1, [&app](const ScenarioCommand& c) {
        AdsSettings settings = LoadSettings(app.GetEngine());
        if (!c.args.empty()) {
            if (auto kind = AdapterNamed(c.args[0])) {
                // Replaces the adapter only in this local copy of the settings; the next "ads"
                // command loads ads.json afresh.
                settings.Adapter = *kind;
            } else {
                Fail(c, "unknown adapter '" + c.args[0] + "' (" +
                            std::string(AdapterName(AdAdapterKind::Direct)) + " or " +
                            std::string(AdapterName(AdAdapterKind::Publisher)) + ")");
            }
        }
        CreateAds(app.GetEngine(), settings, app.Headless() != nullptr);
    });
    runner.Register("ad", 1, 3, [&app](const ScenarioCommand& c) {
        bl::AdNetwork& network = bl::AdNetwork::Get(app.GetEngine());
        const std::string& what = c.args[0];
        using Outcome = bl::AdNetwork::ShowOutcome;
        if (what == "fill") {
            network.Fill(FormatArg(c, 1));
        } else if (what == "fail") {
            // The code is optional: "ad fail rewarded" fails with the no-fill code, and a third
            // word replaces it.
            network.Fail(FormatArg(c, 1),
                         c.args.size() > 2 ? c.Integer(2) : bl::c_ad_error_no_fill);
        } else if (what == "watch") {
            network.Script(Outcome::Watch);
        } else if (what == "close-early") {
            network.Script(Outcome::CloseEarly);
        } else if (what == "click") {
            network.Script(Outcome::Click);
        } else if (what == "display-fail") {
            // "kept" is recognised only after a code, as in "ad display-fail 5 kept"; the word
            // straight after "display-fail" is always read as the number.
            bool kept = c.args.size() > 2 && c.args[2] == "kept";
            if (c.args.size() > 2 && !kept) {
                Fail(c, "display-fail takes a code and then only 'kept'");
            }
            network.Script(kept ? Outcome::FailDisplayAdKept : Outcome::FailDisplay,
                           c.args.size() > 1 ? c.Integer(1) : bl::c_ad_error_display_failed);
        } else if (what == "request") {
            AdsWork* facade = AdsWork::Manager();
            if (!facade) {
                Fail(c, "no ad façade has started (use 'ads' and run a few frames first)");
            }
            bl::AdType format = FormatArg(c, 1);
            std::string placement = c.args.size() > 2 ? c.args[2] : "scenario";
            if (format == bl::AdType::rewarded) {
                facade->CallReward(TracedRequest(app.GetEngine(), placement));
            } else if (format == bl::AdType::interstitial) {
                facade->CallInterstitial(TracedRequest(app.GetEngine(), placement));
            } else {
                // FormatArg accepts "banner", which fill and fail can use, so a request has to
                // turn it down here.
                Fail(c, "a banner is not requested");
            }
        } else if (what == "debugger") {
            network.ShowMediationDebugger();
        } else {
            Fail(c, "unknown ad command '" + what + "'");
        }
    });
    runner.Register("network", 1, 1, [&app](const ScenarioCommand& c) {
        if (c.args[0] != "on" && c.args[0] != "off") {
            Fail(c, "on or off");
        }
        // The ad analytics sink reads this same flag for its ConnectionStatus.
        app.GetEngine().Services().Device().SetReachable(c.args[0] == "on");
    });

    const char* demo = std::getenv("BLOBLANDS_AD_DEMO");
    // Unset and empty both leave the demo off; any other text, even "0", turns it on.
    if (demo && *demo) {
        bl::Engine& engine = app.GetEngine();
        CreateAds(engine, LoadSettings(engine), false);
        bl::GameObject& object = engine.CreateObject("RewardedDemo");
        // Keeps the polling object through scene loads, so that a video that becomes ready in a
        // later scene is still shown.
        engine.DontDestroyOnLoad(object);
        object.AddComponent<RewardedDemo>();
    }
}

}  // namespace app
