/*
 * Builds outfits from three skin ids, reading the catalogue lists in SkinState directly. Those
 * lists have to be filled first (SkinArray::Init does it), or each part stays empty and logs an
 * error. Unlike the lookups of SkinArray, which give nullptr for an id out of range, this code
 * wraps such an id into the list.
 */
#include "skins/SkinContainer.h"

#include <string>

#include "platform/runtime/Engine.h"
#include "skins/FractionComplect.h"
#include "skins/SkinState.h"

namespace {

template <class Ref>
Ref Pick(const std::vector<Ref>& list, int id, const char* kind, bl::Log& log) {
    // Tested first, since there is no range to wrap an id into.
    if (list.empty()) {
        log.Error(std::string("GenerateComplect: the skin catalogue has no ") + kind +
                  "; the outfit goes without one");
        return nullptr;
    }
    int count = static_cast<int>(list.size());
    // The result is used directly as an index, so WrapSkinId must return 0 to count - 1. Only an
    // id that it changed is warned about.
    int wrapped = WrapSkinId(id, count);
    if (wrapped != id) {
        log.Warning(std::string("GenerateComplect: ") + kind + " id " + std::to_string(id) +
                    " is outside the catalogue of " + std::to_string(count) + "; using " +
                    std::to_string(wrapped));
    }
    return list[wrapped];
}

}  // namespace

SkinContainer* SkinContainer::Instance() {
    return SkinState::Get().ContainerInstance.Get();
}

void SkinContainer::Awake() {
    // The latest container to wake replaces the one before it.
    SkinState::Get().ContainerInstance = this;
}

int SkinContainer::FlagCount() const {
    return static_cast<int>(_bodySkins().size());
}

int SkinContainer::HatCount() const {
    return static_cast<int>(_hatSkins().size());
}

int SkinContainer::FaceCount() const {
    return static_cast<int>(_faceSkins().size());
}

std::shared_ptr<FractionComplect> SkinContainer::GenerateComplect(int body, int hat, int face) {
    bl::Log& log = GetEngine().Log();
    auto complect = std::make_shared<FractionComplect>();
    complect->SetFractionSkin(Pick(_bodySkins(), body, "flag", log));
    complect->SetFractionHat(Pick(_hatSkins(), hat, "hat", log));
    complect->SetFractionFace(Pick(_faceSkins(), face, "face", log));
    return complect;
}

const std::vector<BodySkinRef>& SkinContainer::_bodySkins() {
    return SkinState::Get().AllFlags;
}

const std::vector<HatSkinRef>& SkinContainer::_hatSkins() {
    return SkinState::Get().AllHats;
}

const std::vector<FaceSkinRef>& SkinContainer::_faceSkins() {
    return SkinState::Get().AllFaces;
}
