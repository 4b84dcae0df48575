#pragma once
// MenuSkinChoose: the menu's outfit chooser. The preview ball wears the chosen flag, hat and
// face; three pairs of arrows step through the unlocked skins of each kind in the order they
// were unlocked (no wrap-around: the arrow towards an end is unusable there), and every step
// saves the shown skin as the chosen one at once. The shop chooses through GetSkin, which
// leaves the arrow positions where they were.
//
// Scene data: SetMenuNode (the preview ball), the six arrow buttons (connect PrevBody to
// ChangeBody(-1), NextBody to ChangeBody(1), and so on).

#include <memory>

#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "skins/SkinContainer.h"

class INode;

namespace bl::ui {
class Button;
}

class MenuSkinChoose : public SkinContainer {
public:
    // The chooser's outfit; its skins are replaced on every refresh and it repaints the ball.
    std::shared_ptr<FractionComplect> fractionComplect;
    bl::Event<> OnChangeFlag;
    bl::Event<> OnChangeHat;
    bl::Event<> OnChangeFace;
    bl::Handle<bl::ui::Button> PrevBody, NextBody, PrevHat, NextHat, PrevFace, NextFace;
    // Positions in the catalogue's unlocked lists (not skin ids); −1 when the chosen skin is
    // not in its list.
    int flagId = -1;
    int hatId = -1;
    int faceId = -1;

    MenuSkinChoose();

    // The preview ball; forgotten once its object is gone.
    void SetMenuNode(INode* node);
    INode* MenuNode() const;

    // The full refresh: the outfit from the chosen ids, the positions, the arrows, the ball.
    void UpdateSkin();
    // Step the position by `value` and choose the unlocked skin there; a step that would leave
    // the list only refreshes the arrows.
    void ChangeBody(int value);
    void ChangeHat(int value);
    void ChangeFace(int value);
    // Choose a catalogue skin of any kind; nothing for an empty reference or a skin the
    // catalogue does not hold. Positions and arrows stay.
    void GetSkin(const SkinElement* skin);
    // Put the chosen skin on the outfit and set the arrows' usability (CheckBody also checks
    // the face and hat arrows).
    void CheckBody();
    void CheckHat();
    void CheckFace();

protected:
    // The first refresh.
    void Start() override;

private:
    bl::Handle<INode> _menuNode;
};
