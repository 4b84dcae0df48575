#include "ads/AdsLoadedObserver.h"

#include "ads/AdsWork.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"

void AdsLoadedObserver::LateUpdate() {
    bl::ui::Image* icon = _icon.Get();
    if (!icon) {
        return;
    }
    AdsWork* manager = AdsWork::Manager();
    bool ready = false;
    if (manager && _type == ADTYPE::Inter) {
        ready = manager->IsInterstitialLoaded();
    } else if (manager && _type == ADTYPE::Rewarded) {
        ready = manager->IsRewardLoaded();
    }
    icon->Color = ready ? bl::palette::c_ready : bl::palette::c_not_ready;
}
