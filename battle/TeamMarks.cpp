/*
 * Waits until the manager has nodes, then ties each region's pattern to its node's fraction once
 * and leaves later changes to the listeners.
 */
#include "battle/TeamMarks.h"

#include "battle/GameManager.h"
#include "battle/Node.h"
#include "battle/RegionPattern.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Wiring.h"

void TeamMarks::Start() {
    bl::Wired(*this, "TeamMarks", "its stage manager (Manager)", static_cast<bool>(Manager));
}

void TeamMarks::Update() {
    GameManager* manager = Manager.Get();
    if (_started || !manager || manager->Nodes.empty()) {
        return;
    }
    _started = true;
    SetEnabled(false);
    for (Node* node : manager->Nodes) {
        bl::SpriteRenderer* region = node->Region();
        RegionPattern* pattern =
            region ? region->GetGameObject().GetComponent<RegionPattern>() : nullptr;
        if (!pattern) {
            continue;
        }
        // The listener hears only changes made after it is added, so the present owner is shown
        // first.
        pattern->Show(node->Fraction());
        node->FractionChanged().AddListener(
            *this, [shown = bl::Handle<RegionPattern>(pattern)](int fraction) {
                if (RegionPattern* p = shown.Get()) {
                    p->Show(fraction);
                }
            });
    }
}
