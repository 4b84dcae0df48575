#pragma once
// SkinContainer: the base of the components that dress balls (the stage's SkinSystem and the
// menu's chooser). It reads the catalogue's counts and builds outfits from skin ids.

#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "skins/SkinElement.h"

class FractionComplect;

class SkinContainer : public bl::Component {
public:
    // The container created last, or nullptr once it is gone.
    static SkinContainer* Instance();

    // The catalogue sizes, read at each call.
    int FlagCount() const;
    int HatCount() const;
    int FaceCount() const;

    // A new outfit wearing these skins (it has painted nothing yet). An id outside its list is
    // wrapped into it, with a warning; a kind the catalogue holds nothing of stays empty, with
    // an error.
    virtual std::shared_ptr<FractionComplect> GenerateComplect(int body, int hat, int face);

protected:
    // Registers this container as Instance; subclasses that override it call it first.
    void Awake() override;

    static const std::vector<BodySkinRef>& _bodySkins();
    static const std::vector<HatSkinRef>& _hatSkins();
    static const std::vector<FaceSkinRef>& _faceSkins();
};
