#pragma once
// The rate-us prompt of the battle scene. Right after the second level is won the stage
// manager calls RateUsWindow::ActiveWindow, which runs the store's in-app review (prepared
// ahead at start); when the review cannot be prepared or fails (always on the desktop), the
// game's own rate-us window shows instead, once per review. Its buttons call MoveToStore
// (which opens the store page: only on the player's press) and SendRateUsData, or close it.
//
// The store page is the setting "store_page" of data/rateus.json and is opened only as an
// http or https address.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/services/Review.h"

namespace bl {
class Engine;
class GameObject;
class Log;
}  // namespace bl

struct RateUsSettings {
    std::string StorePage;
    // Reads `file`; a missing file, a missing field or an address that is not http(s) is
    // reported with the file and the field, and leaves StorePage empty (nothing opens).
    static RateUsSettings Load(const std::filesystem::path& file, bl::Log& log);
};

class RateUsWindow : public bl::Component {
public:
    // The level index stored after the win that asks for a review.
    static constexpr int c_review_level = 2;

    // Starts the review on the most recently started window (nothing without one).
    // The argument is not used.
    static void ActiveWindow(bool status);
    // The win routine's call, after the level counter was raised: starts the review when the
    // stored level index is c_review_level (the second level was just won).
    static void AfterWin(bl::Engine& engine);
    static RateUsWindow* Instance() { return _instance.Get(); }
    static void ResetInstance() { _instance.Reset(); }
    // Makes the review manager on first use; tests swap in a fake. Empty: the desktop one.
    static inline std::function<std::unique_ptr<bl::ReviewManager>()> MakeReviewManager;

    // Button: flushes analytics, stores "RateUs" = 1, opens the store page.
    void MoveToStore();
    // Button: reports "rate_us" with the player's score straight to AppMetrica.
    void SendRateUsData(int score);

    // Read from data/rateus.json in Awake.
    RateUsSettings Settings;

    // The rate-us window over the scene: shown when a review cannot run in place.
    void ShowWindow();
    void HideWindow();
    bool WindowShown() const;
    // The window's shade (set by the builder).
    bl::Handle<bl::GameObject> _panel;

    bool HasPreparedReview() const { return _playReviewInfo.has_value(); }
    bool Preparing() const { return static_cast<bool>(_initRoutine) && _initRunning; }

protected:
    void Awake() override;
    void Start() override;

private:
    bl::Routine InitReview(bool force);
    bl::Routine LaunchReview();
    void OpenStorePage();
    bl::ReviewManager& Manager();

    static inline bl::Handle<RateUsWindow> _instance;
    std::unique_ptr<bl::ReviewManager> _reviewManager;
    std::optional<bl::ReviewInfo> _playReviewInfo;
    bl::RoutineId _initRoutine;
    bool _initRunning = false;
    // Each preparation has its own number, so a stopped one cannot clear a newer one's flag.
    int _initGeneration = 0;
    // The running review has already fallen back to the rate-us window.
    bool _storeOpenedByReview = false;
};

// Builds the rate-us window under `canvas`, hidden until shown: the component on "RateUs",
// the shade "RateUsPanel" with its card, five star buttons "RateUsStar1" … "RateUsStar5"
// (each sends its score), "RateUsStore" (MoveToStore) and "RateUsLater"; each closes the
// window. The shade takes every press while it shows: give the window a canvas above every
// other of the scene.
RateUsWindow& BuildRateUsWindow(bl::GameObject& canvas);
