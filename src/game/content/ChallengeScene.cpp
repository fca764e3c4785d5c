// The "Challenge" scene: the day-level meadow and tower, with every enemy of
// the challenge coming down the middle path from its single spawn point Sp to
// its gate (the director's `tower`). The screens are the battle's own pieces:
// the pause button and coin counter, the pause screen and the results, with
// the challenge's enemy and arrow counters and its two button groups.
#include "game/content/ChallengeScene.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/GameManager.h"
#include "game/challenge/ChallengeManager.h"
#include "game/content/BattleScreens.h"
#include "game/content/Build.h"
#include "game/content/GameScene.h"
#include "game/content/Heroes.h"
#include "game/content/UiBuild.h"
#include "game/design/Design.h"

namespace game::content {

namespace {

// The path the challenge is played on: the middle one, straight out from the tower.
constexpr int kChallengePath = 0;

template <class Fn>
std::function<void()> onDirector(ChallengeManager& cm, Fn fn) {
    const eng::Ref<ChallengeManager> director = cm;
    return [director, fn] {
        if (director) fn(*director);
    };
}

// A dark rounded counter with an icon and a number, pinned top left.
eng::ui::Text& counter(eng::GameObject& play, std::string name, std::string labelName, const std::string& icon,
                       glm::vec2 at) {
    eng::GameObject& box = uiNode(play, std::move(name), {0, 1}, at, {240, 96});
    box.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 0.45f)).setCornerRadius(20);
    box.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    image(box, "icon", {0, 0.5f}, {50, 0}, {64, 64}, glm::vec4(1), icon).setRaycastTarget(false);
    return label(box, std::move(labelName), "0", {0.5f, 0.5f}, {35, 0}, {150, 80}, 56);
}

void buildUi(eng::Scene& scene, ChallengeManager& cm) {
    eng::GameObject& canvasGo = scene.createObject("Canvas");
    canvasGo.addComponent<eng::ui::RectTransform>();
    canvasGo.addComponent<eng::ui::Canvas>();

    eng::GameObject& play = panel(canvasGo, "GameplayScreen");
    buildPauseButton(play, onDirector(cm, [](ChallengeManager& d) { d.BtnPause(); }));
    cm.tEnemyCount = &counter(play, "EnemyCounter", "tEnemyCount", "skull", {300, -70});
    cm.tArrrow = &counter(play, "ArrowCounter", "tArrrow", "arrow_normal", {560, -70});
    eng::GameObject& coins = buildCoinBase(play);
    cm.CoinBase = &coins.transform();
    cm.tCoins = coins.transform().find("tCoins")->gameObject().getComponent<eng::ui::Text>();
    cm.GameplayScreen = &play;

    const ScreenActions actions{.resume = onDirector(cm, [](ChallengeManager& d) { d.BtnBackPause(); }),
                                .restart = onDirector(cm, [](ChallengeManager& d) { d.BtnRestart(); }),
                                .home = onDirector(cm, [](ChallengeManager& d) { d.BtnHome(); })};
    cm.PauseScreen = &buildPauseScreen(canvasGo, actions);

    const ResultsParts r = buildResultsScreen(canvasGo);
    cm.GameoverScreen = r.screen;
    takeResults(cm, r);
    cm.ChWinBtns = &buildResultButtons(*r.screen, "ChWinBtns", actions, "PLAY AGAIN");
    cm.ChLoseBtns = &buildResultButtons(*r.screen, "ChLoseBtns", actions, "TRY AGAIN");
}

void buildChallengeScene(eng::Scene& scene) {
    eng::GameObject& sun = scene.createObject("Directional Light");
    sun.transform().setEulerAngles({42, 28, 0});
    sun.addComponent<eng::Light>();

    eng::GameObject& directorGo = scene.createObject("ChallengeManager");
    auto& cm = directorGo.addComponent<ChallengeManager>();
    cm.ChaData = Design::get().challenges;
    cm.XpData = Design::get().xp;

    buildMeadow(scene);
    (void)buildTower(scene);
    const PathPoints points = buildPathPoints(scene, kChallengePath);
    points.spawn->gameObject().setName("Sp");
    points.approach->gameObject().setName("tower");
    cm.Sp = points.spawn;
    cm.tower = points.approach;

    eng::GameObject& cam = scene.createObject("Main Camera");
    auto& camera = cam.addComponent<eng::Camera>();
    camera.setMain(true);
    camera.setFieldOfView(battleFieldOfView());
    cam.transform().setPosition(points.station->position());
    cam.transform().setEulerAngles(points.station->eulerAngles());

    for (int h = 0; h < kHeroCount; ++h) {
        eng::GameObject& hero = buildHero(scene, h, pathYaws());
        hero.transform().setPosition(heroSpot());
        hero.setActive(false);
        cm.Players[static_cast<std::size_t>(h)] = &hero;
    }
    buildUi(scene, cm);
}

}  // namespace

void registerChallengeScene() { eng::SceneManager::registerScene("Challenge", buildChallengeScene); }

}  // namespace game::content
