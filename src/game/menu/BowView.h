#pragma once
// BowView: one bow entry of the menu's bow store.
//
// Its object has two children: "Unlock" (the owned look, with tStatus) and
// "Lock" (the not-owned look), whose child "ex" shows the level requirement on
// its child "tLevel". The entry works on MenuManager::Instance->playerData.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class BowView final : public eng::Behaviour {
public:
    static constexpr const char* kSelected = "Selected";
    static constexpr const char* kActive = "Active";

    // --- scene data ---
    BowData data;
    eng::Ref<eng::ui::Text> tName;
    eng::Ref<eng::ui::Text> tArrowDetails;
    eng::Ref<eng::ui::Text> tPrice;
    eng::Ref<eng::ui::Text> tStatus;  // "Selected" or "Active" on an owned bow
    eng::Ref<eng::ui::Image> BowImage;
    eng::Ref<eng::GameObject> CheckMark;  // shown on the selected bow

    // Each time the entry is shown it reads the record again.
    void OnEnable() override;
    // Shows the bow and its state: locked by level, owned (selected or not), or for sale.
    void SetData();
    // The entry's button: selects an owned bow, buys one the coins cover (and
    // selects it), then saves; below the bow's level nothing happens.
    void BtnSelectBow();
};

}  // namespace game
