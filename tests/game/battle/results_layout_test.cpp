// The results of a day once they have come to rest, through the real "Game"
// scene at a laptop's, a 4:3 tablet's and a wide phone's size: every part on
// the screen and none over another (the stars once sat on the banner's edge and
// the tip over its caption).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultsKit.h"
#include "engine/core/Screen.h"

using namespace resultstest;

namespace {

struct Part {
    std::string path;
    eng::ui::ScreenRect rect;
};

bool overlap(const eng::ui::ScreenRect& a, const eng::ui::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class ResultsLayout : public ::testing::Test {
protected:
    void SetUp() override { saved_ = {eng::Screen::width, eng::Screen::height}; }
    void TearDown() override {
        eng::Screen::width = saved_.x;
        eng::Screen::height = saved_.y;
    }

private:
    glm::ivec2 saved_{0};
};

TEST_F(ResultsLayout, EveryPartIsOnTheScreenAndClearOfTheOthers) {
    const glm::ivec2 sizes[] = {{1280, 720}, {1024, 768}, {2400, 1080}};
    for (const bool won : {true, false}) {
        for (const glm::ivec2 size : sizes) {
            SCOPED_TRACE((won ? "win at " : "loss at ") + std::to_string(size.x) + "x" + std::to_string(size.y));
            eng::Screen::width = size.x;
            eng::Screen::height = size.y;
            resetPacing();  // no interstitial over the third battle's results
            Battle b;
            endBattle(b, won, {.coins = 120, .xp = 40});
            ASSERT_TRUE(waitForResults(b));
            b.run(1.0f);  // the buttons' slide has ended

            const std::string buttons = won ? "GameOverScreen/winBtn/" : "GameOverScreen/loseBtn/";
            std::vector<std::string> paths = {"GameOverScreen/tGOTitle", "GameOverScreen/VictoryBg",
                                              "GameOverScreen/tResultStats", "GameOverScreen/MainXpTF/XpPlate",
                                              buttons + "BtnHome", buttons + "BtnRestart"};
            if (won) {
                paths.push_back(buttons + "BtnNextDay");
                for (int i = 0; i < 3; ++i) paths.push_back("GameOverScreen/ResultStar" + std::to_string(i));
            } else {
                paths.push_back("GameOverScreen/tResultTip");
            }
            std::vector<Part> parts;
            for (const std::string& path : paths) {
                eng::GameObject* go = b.scene().find(path);
                ASSERT_NE(go, nullptr) << path;
                ASSERT_TRUE(go->activeInHierarchy()) << path;
                parts.push_back({path, go->getComponent<eng::ui::RectTransform>()->screenRect()});
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const eng::ui::ScreenRect& r = parts[i].rect;
                EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.x && r.max.y <= size.y)
                    << parts[i].path << " leaves the screen: " << r.min.x << "," << r.min.y << " " << r.max.x << "," << r.max.y;
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(r, parts[j].rect)) << parts[i].path << " overlaps " << parts[j].path;
            }
        }
    }
}

}  // namespace
