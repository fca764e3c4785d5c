#pragma once
// RefillArrowInGame: the battle's dialog that refills one empty arrow kind to
// the bow's capacity, for coins or (through the ad bridge) for a rewarded
// video. The battle stands still while it is open.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class RefillArrowInGame final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Text> tName;
    eng::Ref<eng::ui::Text> tRefillCoin;
    eng::Ref<eng::ui::Image> ArrowImage;
    eng::Ref<eng::GameObject> errorMsg;  // the message line (a label on it or its first child), hidden until used

    // The price of the refill offered.
    int RefillCoin = 0;

    // The kind offered; the normal arrow until the dialog is first filled.
    [[nodiscard]] int arrowID() const { return Id; }

    // Offers a full load of `data`'s kind: capacity of the bow in use times its price.
    void SetRefillArrowData(const ArrowData& data);
    // The pay button: hides the message line and asks the screens to refill.
    void BtnRefillArrows();
    // Shows `text` on the message line.
    void ShowErrorMsg(const std::string& text);

private:
    int Id = 0;
};

}  // namespace game
