/*
 * Draws the shares as overlapping bars: each is filled up to the running total of its own share
 * and those before it, and lies under the earlier ones, so only its own part shows. Start checks
 * the wiring and runs Generate, which waits two frames, copies the template once per count entry,
 * colours the copies and subscribes UpdateProgress to the manager's changes.
 */
#include "battle/ProgressBar.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "battle/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Wiring.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "skins/FractionComplect.h"
#include "skins/SkinElement.h"
#include "skins/SkinSystem.h"

void ProgressBar::Start() {
    if (!bl::Wired(*this, "ProgressBar",
                   {{"its stage manager (_manager)", static_cast<bool>(_manager)},
                    {"its template bar (_firstSlider)", static_cast<bool>(_firstSlider)}})) {
        return;
    }
    StartCoroutine(Generate());
}

bl::Routine ProgressBar::Generate() {
    co_await bl::NextFrame{};
    co_await bl::NextFrame{};
    // The handles are read after the waits, since either object may have been destroyed in
    // between.
    bl::ui::Image* first = _firstSlider.Get();
    GameManager* manager = _manager.Get();
    if (!first || !manager) {
        co_return;  // gone with the scene
    }
    bl::Engine& engine = GetEngine();
    bl::GameObject& original = first->GetGameObject();
    const auto& keys = GameManager::FractionCount.Entries();
    Sliders.clear();
    // Only the number of entries matters, not their keys: bars stand for fractions -1, 0, 1 and so
    // on by position, and an entry added later gets no bar.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bl::GameObject& copy = engine.Instantiate(
            [&](bl::GameObject& root) {
                root.Name = "Bar " + std::to_string(i);
                auto& rect = root.AddComponent<bl::ui::RectTransform>();
                const auto& from = *original.GetComponent<bl::ui::RectTransform>();
                rect.AnchorMin = from.AnchorMin;
                rect.AnchorMax = from.AnchorMax;
                rect.Pivot = from.Pivot;
                rect.AnchoredPosition = from.AnchoredPosition;
                rect.SizeDelta = from.SizeDelta;
                auto& image = root.AddComponent<bl::ui::Image>();
                image.CornerRadius = first->CornerRadius;
                image.FillMethod = first->FillMethod;
            },
            original.Parent());
        // Each new bar goes first among its siblings, so the later, longer bars are drawn under
        // the shorter ones.
        copy.SetAsFirstSibling();
        Sliders.emplace_back(copy.GetComponent<bl::ui::Image>());
    }
    for (std::size_t i = 0; i < Sliders.size(); ++i) {
        // Bar i shows fraction i − 1.
        int fraction = static_cast<int>(i) - 1;
        bl::Color color{0.73f, 0.73f, 0.73f, 1};
        if (auto skin = SkinSystem::GetSkin(fraction); skin && skin->FractionSkin()) {
            color = skin->FractionSkin()->FractionColor;
        }
        color.a = std::min(1.0f, color.a + 1);
        Sliders[i]->Color = color;
    }
    original.SetActive(false);
    manager->OnFractionChange.AddListener(*this,
                                          [this](const FractionCountMap& m) { UpdateProgress(m); });
    // The event brings only later changes, so the present counts are drawn here once.
    UpdateProgress(GameManager::FractionCount);
}

void ProgressBar::UpdateProgress(const FractionCountMap& m) {
    long long sum = 0;
    for (auto& [key, count] : m.Entries()) {
        sum += count;
    }
    long long running = 0;
    for (std::size_t i = 0; i < Sliders.size(); ++i) {
        // Added before the empty check, so a lost bar leaves the fills after it unchanged. Counts
        // 2, 1 and 1 give fills of 0.5, 0.75 and 1.
        running += m.Get(static_cast<int>(i) - 1);
        bl::ui::Image* bar = Sliders[i].Get();
        if (!bar) {
            continue;
        }
        bar->FillAmount =
            sum > 0 ? static_cast<float>(static_cast<double>(running) / static_cast<double>(sum))
                    : 0;
    }
}
