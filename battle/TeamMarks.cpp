/*
 * Connects the nodes to their region patterns once. Update waits until the manager has nodes, then
 * disables itself, so nodes added later are not picked up.
 */
#include "battle/TeamMarks.h"

#include "battle/GameManager.h"
#include "battle/Node.h"
#include "battle/RegionPattern.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"

void TeamMarks::Update() {
    if (_started || !Manager || Manager->Nodes.empty()) {
        return;
    }
    _started = true;
    SetEnabled(false);
    for (Node* node : Manager->Nodes) {
        bl::SpriteRenderer* region = node->Region();
        RegionPattern* pattern =
            region ? region->GetGameObject().GetComponent<RegionPattern>() : nullptr;
        if (!pattern) {
            continue;
        }
        // The listener hears only later changes, so the current fraction is shown directly.
        pattern->Show(node->Fraction());
        node->FractionChanged().AddListener(*this,
                                            [pattern](int fraction) { pattern->Show(fraction); });
    }
}
