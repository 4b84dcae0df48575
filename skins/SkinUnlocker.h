#pragma once
// SkinUnlocker: the menu's unlocking of skins, one at a time. A random locked hat or face for
// the random-skin upgrade, a given flag, hat and face for a skin pack, and every flag when the
// menu starts. An unlock makes the skin the chosen one, saves the unlock lists and reports the
// unlock once to the skin analytics on the same object; a hat or face unlock also repaints the
// preview ball in the chosen outfit and opens the new-skin window (while ShowMenu holds).
//
// Scene data: SetNode (the preview ball), _skinSystem (the container whose counts bound the
// unlocks), _skinTakeMenu (the new-skin window). Needs an IAnalyticSkinTrack component on its
// own object: without one its start fails with "Skin analytic is null".

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "skins/SkinElement.h"

class INode;
class IAnalyticSkinTrack;
class SkinContainer;

class SkinUnlocker : public bl::Component {
public:
    bl::Handle<SkinContainer> _skinSystem;
    bl::Handle<bl::GameObject> _skinTakeMenu;
    // Whether a hat or face unlock opens the new-skin window.
    bool ShowMenu = true;

    // The ball repainted after a hat or face unlock; forgotten once its object is gone.
    void SetNode(INode* node);

    // The sizes of the catalogue's unlocked lists.
    static int UnlockedHats();
    static int UnlockedFaces();
    static int UnlockedFlags();

    // Unlock the skin with this id and make it the chosen one. False, changing nothing, when
    // every skin of the kind is unlocked or the id is outside the catalogue. An id that is
    // already unlocked is chosen again without a second entry or report.
    bool OpenHat(int id);
    bool OpenFace(int id);
    // As OpenHat for flags, without repainting the ball or opening the window.
    bool OpenFlag(int id);
    // Unlocks a random locked hat (draw > 0.5 on the shared generator) or else a random locked
    // face; nothing when the drawn kind has nothing locked.
    void OpenRnadom();
    // The locked hat (face) a random unlock takes next: drawn by a generator seeded afresh with
    // the saved seed at every call, so the answer stays while the seed and the locked set do.
    // −1 when none is locked.
    int GetLockedHat();
    int GetLockedFace();
    // Unlocks every flag still locked, in id order, keeping the chosen flag.
    void OpenAllFlags();
    // Repaints the ball in the chosen outfit and, if ShowMenu, opens the new-skin window.
    void CurrentAppearance();

protected:
    // Finds the analytics component, then unlocks every flag.
    void Start() override;

private:
    bool Open(SkinType kind, int id);
    int Locked(SkinType kind);

    bl::Handle<INode> _node;
    IAnalyticSkinTrack* _analyticSkinTrack = nullptr;
};
