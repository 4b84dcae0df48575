/*
 * Resolves the optional pack into five pictures and hands each to its image. Without a pack, or
 * where the pack lacks a skin, the picture stays null and is still passed on, so a repaint covers
 * the whole display.
 */
#include "skins/SkinPackDisplay.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "skins/PreviewBall.h"

void SkinPackDisplay::Paint() {
    SpriteRef hat, flag, eye, mouth, cover;
    if (Pack) {
        hat = Pack->HatPackSkin ? Pack->HatPackSkin->Hat : nullptr;
        flag = Pack->BodyPackSkin ? Pack->BodyPackSkin->Flag : nullptr;
        eye = Pack->FacePackSkin ? Pack->FacePackSkin->Eye : nullptr;
        mouth = Pack->FacePackSkin ? Pack->FacePackSkin->Mouth : nullptr;
        cover = Pack->Cover;
    }
    ShowSkinPart(_flag, flag, PixelsPerUnit);
    ShowSkinPart(_faceMounth, mouth, PixelsPerUnit);
    ShowSkinPart(_faceEye, eye, PixelsPerUnit);
    if (!CentreHat) {
        ShowSkinPart(_hat, hat, PixelsPerUnit);
    } else if (bl::ui::Image* image = _hat.Get()) {
        image->Sprite = hat;
        image->PreserveAspect = true;
        // The pointer is tested before Empty(), so a null hat hides the image instead of being
        // dereferenced; the cover below follows the same rule.
        image->GetGameObject().SetActive(hat && !hat->Empty());
    }
    if (bl::ui::Image* image = _cover.Get()) {
        image->Sprite = cover;
        image->GetGameObject().SetActive(cover && !cover->Empty());
    }
}
