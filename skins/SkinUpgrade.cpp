#include "skins/SkinUpgrade.h"

#include "economy/FormatNumber.h"
#include "model/Tuning.h"
#include "skins/SkinArray.h"

int SkinUpgrade::Cost() {
    return Tuning::Whole(GetTuning(GetEngine()).SkinUnlockCost, Count());
}

std::string SkinUpgrade::UpgradeText() {
    return FormatNumber(Value()) + " New Skin";
}

bool SkinUpgrade::Condition() {
    // unlocked < all − 1, written so that an empty catalogue cannot wrap the unsigned size.
    return SkinArray::UnlockedHats().size() + 1 < SkinArray::AllHats().size() &&
           SkinArray::UnlockedFaces().size() + 1 < SkinArray::AllFaces().size();
}

void SkinUpgrade::OnUpgrade() {
    OnUpgradeBuy.Invoke();
}
