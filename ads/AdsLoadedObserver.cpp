/*
 * Polls the façade each LateUpdate and recolours the icon; with no façade it shows red. When
 * AllowCrossAd is on, either loaded format turns it green.
 */
#include "ads/AdsLoadedObserver.h"

#include "ads/AdsWork.h"
#include "platform/ui/Image.h"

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
    icon->Color = ready ? bl::Color{0, 1, 0, 1} : bl::Color{1, 0, 0, 1};
}
