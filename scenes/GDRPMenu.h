#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// The consent panel: shown until the player accepts, remembered under "GDRP".
class GDRPMenu : public bl::Component {
public:
    bl::Handle<bl::GameObject> _panel;

    bool IsAcceptedGDRP() const;
    void SetAcceptedGDRP(bool accepted);
    void Accept();

protected:
    void Start() override;

private:
    void ShowPanel();
};
