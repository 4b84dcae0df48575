#pragma once
// EnableBannerAd: 3 s of game time after it starts, asks the façade's banner switch.

#include "platform/runtime/Component.h"

class EnableBannerAd : public bl::Component {
public:
    static constexpr double c_delay_seconds = 3;

protected:
    void Start() override;

private:
    bl::Routine Enable();
};
