#pragma once
// The publisher adapter's banner: shown and hidden through the publisher's ad manager.

#include "ads/AdInterfaces.h"
#include "ads/publisher/RevenuePaidHandler.h"
#include "platform/runtime/Component.h"

class TarnwellBanner : public bl::Component, public AdObject<IAdBanner> {
public:
    bool IsOpen() const override { return _isOpen; }
    void ShowBanner() override;
    void HideBanner() override;
    void Init(RevenuePaidHandler onAdRevenuePaid);

private:
    bool _isOpen = false;
};
