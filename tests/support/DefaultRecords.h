#pragma once
// The default player record as the game stores it, byte for byte: the line every
// saved profile starts from, written out here by hand rather than by the code.
namespace testsupport {

inline constexpr const char* defaultPlayerLine =
    R"({"ExperienceLevel":0,"ExperiencePoints":0,"Coins":100,"ArrowFire":0,"EnemyHits":0,"CurrentLevel":0,)"
    R"("CurrentPlayer":0,"weapon":{"CurrentBow":0,"Arrows":[40,5,5,5,5,5],"Traps":[0,0,0],)"
    R"("BowPurchaseStatus":[true,false,false,false,false,false]},"IsMirova":false,"IsTarsel":false,)"
    R"("MirovaCoin":2000,"TarselCoin":5000,"IsSound":true,"IsMusic":true,"IsAimTaught":false})";

}  // namespace testsupport
