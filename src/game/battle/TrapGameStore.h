#pragma once
// TrapGameStore: the battle's trap shop. It opens, with the battle frozen, when
// a trap kind with none left is used in the battle or laid before it, sells
// that kind one at a time for coins, and hands the count back to the button
// when it closes.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class TrapGame;

class TrapGameStore final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Image> trapImage;
    eng::Ref<eng::ui::Text> tCoin;         // the price of one trap
    eng::Ref<eng::ui::Text> tCurrentTrap;  // traps of the kind held; "0" when the shop opens
    eng::Ref<eng::ui::Text> tName;

    // The trap button the shop was opened for.
    eng::Ref<TrapGame> Tgame;

    // Shows the kind of `button` and its price, and the player's coins inside the shop.
    void OpenStore(TrapGame& button);
    // Buys one trap when the coins suffice; the tap is ignored otherwise.
    void BtnAddTrap();
    // Resumes the battle, refreshes the button and closes the shop.
    void BtnCloseStore();
};

}  // namespace game
