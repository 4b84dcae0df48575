/*
 * Draws each kind of skin onto a shop cell's images and wraps any skin id into a list's range.
 */
#include "skins/SkinElement.h"

#include "skins/PreviewBall.h"
#include "skins/SkinBuyElement.h"

int WrapSkinId(int id, int count) {
    if (count <= 0) {
        return id;
    }
    // With 5 skins, 7 gives 2; -1 leaves remainder -1, so adding 5 gives 4.
    int wrapped = id % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

void BodySkin::ProcessUI(SkinBuyElement& element) const {
    ShowSkinPart(element.FlagImage, Flag, element.PixelsPerUnit);
}

void HatSkin::ProcessUI(SkinBuyElement& element) const {
    ShowSkinPart(element.HatImage, Hat, element.PixelsPerUnit);
}

void FaceSkin::ProcessUI(SkinBuyElement& element) const {
    ShowSkinPart(element.EyeImage, Eye, element.PixelsPerUnit);
    ShowSkinPart(element.MouthImage, Mouth, element.PixelsPerUnit);
}
