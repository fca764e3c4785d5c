// The GLES renderer, drawing offscreen (SDL_VIDEODRIVER=offscreen): what the
// pixels show. Skipped where no GLES 3 context can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <GLES3/gl3.h>

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Offscreen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/runtime/RendererSelect.h"
#include "engine/render/gles3/GlesRenderer.h"
#include "engine/platform/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/TestScenes.h"
#include "support/RunBinary.h"

using namespace eng;

namespace {

// One offscreen view serves the whole suite, while each test gets a fresh Engine and so an empty
// scene. A test fills that scene through camera(), light() and box(), calls draw() to render it
// and read the pixels back, and finds where to look with onScreen(), which projects through the
// same camera. Tests that need other frame settings open a view of their own and render the
// engine's scene into it.
class GlesRender : public ::testing::Test {
protected:
    // release() hands the view to a plain static pointer, so TearDownTestSuite() has to delete it.
    // It stays null where no view could be opened, which SetUp() takes as the sign to skip.
    static void SetUpTestSuite() { view_ = OffscreenView::open({320, 240}).release(); }
    static void TearDownTestSuite() {
        delete view_;
        view_ = nullptr;
        Screen::reset();
    }
    void SetUp() override {
        if (!view_) GTEST_SKIP() << "no GLES 3 context here";
        // Projection uses these global sizes, so they must match the view's 320x240 or onScreen()
        // would point at the wrong pixels. They are set for each test because an earlier one may
        // have changed them.
        Screen::width = 320;
        Screen::height = 240;
        engine_ = std::make_unique<Engine>();
    }
    void TearDown() override { engine_.reset(); }

    Scene& scene() { return engine_->scene(); }
    Camera& camera(const glm::vec3& at, const glm::vec3& target, CameraClear clear = CameraClear::SolidColor) {
        auto& go = scene().createObject("Camera");
        go.transform().setPosition(at);
        go.transform().lookAt(target);
        auto& c = go.addComponent<Camera>();
        c.setClearMode(clear);
        c.setClearColor({0, 0, 0, 1});
        return c;
    }
    Light& light(const glm::vec3& euler, bool shadows = true) {
        auto& go = scene().createObject("Sun");
        go.transform().setEulerAngles(euler);
        auto& l = go.addComponent<Light>();
        l.setColor({1, 1, 1, 1});
        l.setShadows(shadows);
        return l;
    }
    MeshRenderer& box(const glm::vec3& at, const Material& m, const glm::vec3& size = glm::vec3(1.0f)) {
        auto& go = scene().createObject("Box");
        go.transform().setPosition(at);
        return go.addComponent<MeshRenderer>(meshes::box(size), m);
    }
    Image draw() {
        // Renders the scene as it stands without running an engine frame, so whatever is prepared
        // by a frame, such as a canvas layout, needs engine_->frame() first.
        view_->render(scene());
        return view_->readPixels();
    }
    glm::ivec2 onScreen(const Camera& c, const glm::vec3& world) {
        // y counts upwards from the bottom both here and in the images read back, so the point
        // needs no flip. The fraction is cut off, and a point outside the view gives a pixel
        // outside the image.
        const glm::vec3 p = c.worldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    // A white square turned on black, drawn by `view`: the pixels of its
    // edges that blend into the black (none where the frame is single-sampled).
    int slantedSquareGreys(OffscreenView& view) {
        // A new engine gives an empty scene, so the square can be drawn several times in one test,
        // into different views, without piling up.
        engine_ = std::make_unique<Engine>();
        camera({0, 0, -5}, {0, 0, 0});
        // The base colour is black and the white comes from the emissive colour set next, so the
        // square's face is one even white without a light in the scene.
        auto& r = box({0, 0, 0}, Material{glm::vec4(0, 0, 0, 1)}, {2, 2, 0.1f});
        r.material().setEmissive({1, 1, 1});
        r.transform().setEulerAngles({0, 0, 27});
        view.render(scene());
        const Image img = view.readPixels();
        // Counts red values from 25 to 230. Pure black and white, and values within 24 steps of
        // them, are left out, so a hard edge adds nothing.
        int greys = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (const int v = img.pixel(x, y).x; v > 24 && v < 231) ++greys;
        return greys;
    }

    static OffscreenView* view_;
    std::unique_ptr<Engine> engine_;
};

OffscreenView* GlesRender::view_ = nullptr;

}  // namespace

TEST_F(GlesRender, ScreenshotOfTheTestSceneHasItsSizeAndShowsASceneWithUi) {
    registerRenderTestScenes();
    // The scene is built for a screen of a different shape than the suite's view.
    const Image shot = captureScene({kRenderTestScene, {400, 224}, 0.5f}).image;
    ASSERT_EQ(shot.width, 400);
    ASSERT_EQ(shot.height, 224);
    EXPECT_GT(shot.distinctColors(), 200);
    // Sky above, grass below, a white-ish text label somewhere in the top band.
    const glm::u8vec4 sky = shot.pixel(200, 210), grass = shot.pixel(20, 60);
    EXPECT_GT(sky.z, sky.x) << "sky should be blue";
    EXPECT_GT(grass.y, grass.x) << "ground should be green";
    // Only the scene's own frames ran: the suite's view keeps working afterwards.
    Screen::width = 320;
    // The capture was made for 400x224, so the global size goes back to the suite's before its
    // camera is used.
    Screen::height = 240;
    camera({0, 0, -5}, {0, 0, 0});
    EXPECT_EQ(draw().pixel(160, 120), glm::u8vec4(0, 0, 0, 255));

    EXPECT_TRUE(captureScene({"NoSuchScene", {128, 128}}).image.empty());
}

TEST_F(GlesRender, LitBoxesShowTheirVertexAndMaterialColoursWhereTheyStand) {
    struct Case {
        const char* what;
        glm::vec4 vertexColor, tint;
        glm::vec3 emissive;
        float lightIntensity;
        int dominant;  // channel expected to lead: 0 red, 1 green, 2 blue
    };
    // Each row gets its leading colour from a different source: the mesh's vertices, the
    // material's tint, and the emissive colour alone, with the light at 0.
    const Case cases[] = {
        {"red box", {0.9f, 0.1f, 0.1f, 1}, {1, 1, 1, 1}, {0, 0, 0}, 1.0f, 0},
        {"white box tinted blue", {1, 1, 1, 1}, {0.1f, 0.2f, 1.0f, 1}, {0, 0, 0}, 1.0f, 2},
        {"unlit black box glowing green", {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 0}, 0.0f, 1},
    };
    for (const Case& c : cases) {
        engine_ = std::make_unique<Engine>();
        Camera& cam = camera({1.5f, 2.5f, -4}, {0, 0, 0});
        light({50, -30, 0}).setIntensity(c.lightIntensity);
        auto& r = scene().createObject("Box").addComponent<MeshRenderer>(meshes::box(glm::vec3(1.5f), c.vertexColor));
        r.material().setColor(c.tint);
        r.material().setEmissive(c.emissive);
        const Image img = draw();
        const glm::ivec2 at = onScreen(cam, {0, 0, 0});
        const glm::u8vec4 p = img.pixel(at.x, at.y);
        for (int ch = 0; ch < 3; ++ch) {
            if (ch == c.dominant) continue;
            EXPECT_GT(p[c.dominant], p[ch] + 60) << c.what << " at " << at.x << "," << at.y;
        }
        // Away from the box the clear colour stays.
        EXPECT_EQ(img.pixel(2, 2), glm::u8vec4(0, 0, 0, 255)) << c.what;
    }
}

TEST_F(GlesRender, AnObjectCastsAShadowOnTheGround) {
    Camera& cam = camera({0, 8, -8}, {0, 0, 0});
    light({90, 0, 0});  // straight down
    auto& ground = scene().createObject("Ground").addComponent<MeshRenderer>(meshes::plane({20, 20}));
    // The roof is left as the one caster, so switching it off later leaves nothing that could
    // shade the ground.
    ground.setCastShadows(false);
    // The roof covers x and z from -1 to 1 and the light falls straight down, so the ground at (0,
    // 0, -0.8) lies in its shadow and the ground at (4, 0, 0) does not.
    auto& roof = box({0, 3, 0}, Material{}, {2, 0.2f, 2});
    const glm::ivec2 under = onScreen(cam, {0, 0, 0}), open = onScreen(cam, {4, 0, 0});
    // The roof hides the point right under it from the camera; look past its edge instead.
    const glm::ivec2 shaded = onScreen(cam, {0, 0, -0.8f});
    (void)under;
    const Image lit = draw();
    EXPECT_LT(lit.pixel(shaded.x, shaded.y).x + 40, lit.pixel(open.x, open.y).x);
    roof.setCastShadows(false);
    const Image noShadow = draw();
    EXPECT_NEAR(noShadow.pixel(shaded.x, shaded.y).x, noShadow.pixel(open.x, open.y).x, 6);
}

TEST_F(GlesRender, TransparentSurfacesBlendFarthestFirst) {
    Camera& cam = camera({0, 0, -6}, {0, 0, 0});
    // No shadows here and no fog below, so that the pixel depends on the two panes and their
    // order.
    light({30, 0, 0}, false);
    scene().system<RenderWorld>().settings().fog = false;
    // Added near first, so drawing in the order of addition would put red over blue.
    box({0, 0, 0}, Material{{0.1f, 0.2f, 1.0f, 0.6f}, true}, {2, 2, 0.1f});
    // At z = 2 this pane is 8 units from the camera and the blue one 6, so it has to be drawn
    // first although it was added second.
    box({0, 0, 2}, Material{{1.0f, 0.1f, 0.1f, 0.6f}, true}, {2, 2, 0.1f});
    const glm::ivec2 at = onScreen(cam, {0, 0, 0});
    const glm::u8vec4 p = draw().pixel(at.x, at.y);
    EXPECT_GT(p.z, p.x) << "the near blue pane must lie over the far red one";
    EXPECT_GT(p.x, 30) << "the red pane must show through";
}

TEST_F(GlesRender, LineFadesFromItsStartColourToItsEndColour) {
    Camera& cam = camera({0, 0, -5}, {0, 0, 0});
    auto& line = scene().createObject("Line").addComponent<LineRenderer>();
    line.setPositions({{-2, 0, 0}, {2, 0, 0}});
    line.setWidth(0.3f);
    line.setStartColor({1, 1, 1, 1});
    line.setEndColor({1, 1, 1, 0});
    const Image img = draw();
    // The line is 4 long, so x = -1.8 is 0.05 of the way along with alpha 0.95, the middle has
    // 0.5, and x = 1.9 is 0.975 along with alpha 0.025. Over black, the red value falls in the
    // same order.
    const glm::ivec2 start = onScreen(cam, {-1.8f, 0, 0}), middle = onScreen(cam, {0, 0, 0}),
                     end = onScreen(cam, {1.9f, 0, 0});
    const int a = img.pixel(start.x, start.y).x, b = img.pixel(middle.x, middle.y).x, c = img.pixel(end.x, end.y).x;
    EXPECT_GT(a, 200);
    EXPECT_GT(a, b + 40);
    EXPECT_GT(b, c + 40);
    EXPECT_LT(c, 30);
}

TEST_F(GlesRender, ParticlesDrawWhereTheyAre) {
    Camera& cam = camera({0, 0, -6}, {0, 0, 0});
    ParticleSettings s;
    // The system is not started in this test, so emit(1) below makes the one particle there is.
    // With no speed and no radius it sits exactly at the emitter.
    s.playOnAwake = false;
    s.startSpeed = {0, 0};
    s.startSize = {1.0f, 1.0f};
    s.startColorA = s.startColorB = {1.0f, 0.8f, 0.0f, 1.0f};
    s.shapeRadius = 0.0f;
    // Positions are in the world, so writing x = -1 later puts the particle at -1. In local space
    // the emitter's own x = 1 would be added and it would land at 0.
    s.space = SimulationSpace::World;
    auto& go = scene().createObject("Sparks");
    go.transform().setPosition({1, 0, 0});
    auto& ps = go.addComponent<ParticleSystem>(s);
    ps.emit(1);
    const glm::ivec2 at = onScreen(cam, {1, 0, 0}), off = onScreen(cam, {-1, 0, 0});
    Image img = draw();
    EXPECT_GT(img.pixel(at.x, at.y).x, 200);
    EXPECT_EQ(img.pixel(off.x, off.y), glm::u8vec4(0, 0, 0, 255));
    ps.particles()[0].position = {-1, 0, 0};  // game code moves a particle
    img = draw();
    EXPECT_GT(img.pixel(off.x, off.y).x, 200);
}

TEST_F(GlesRender, UiDrawsFillsTextAndIconsOnTop) {
    camera({0, 0, -5}, {0, 0, 0});
    box({0, 0, 0}, Material{{0, 0, 1, 1}}, glm::vec3(10.0f));  // a blue wall behind the UI
    auto& list = scene().system<RenderWorld>().overlay();
    auto quad = [&](glm::vec2 min, glm::vec2 max, ui::FillMethod fill, float amount, bool fromEnd,
                    std::string sprite = {}) {
        ui::UiItem item;
        item.quad.min = min;
        item.quad.max = max;
        item.quad.color = sprite.empty() ? glm::vec4(1, 0, 0, 1) : glm::vec4(1);
        item.quad.fill = fill;
        item.quad.fillAmount = amount;
        item.quad.fillFromEnd = fromEnd;
        item.quad.sprite = std::move(sprite);
        list.items.push_back(item);
    };
    // A quarter of a 100-pixel bar fills x from 0 to 25, so 10 is red and 60 is not. The next bar
    // fills from its far end, from 75 to 100, so 90 is red and 40 is not.
    quad({0, 200}, {100, 220}, ui::FillMethod::Horizontal, 0.25f, false);
    quad({0, 170}, {100, 190}, ui::FillMethod::Horizontal, 0.25f, true);
    // The centre is (160, 160), so the filled quarter has x and y both above 160: (180, 180) lies
    // in it, while (140, 180) and (180, 140) do not.
    quad({120, 120}, {200, 200}, ui::FillMethod::Radial360, 0.25f, true);  // clockwise from twelve
    quad({220, 120}, {300, 200}, ui::FillMethod::None, 1.0f, false, "coin");
    ui::UiItem text;
    text.kind = ui::UiItem::Kind::Text;
    text.text.min = {0, 0};
    text.text.max = {320, 100};
    text.text.text = "WWWW";
    text.text.fontSizePixels = 48;
    text.text.color = {0, 1, 0, 1};
    list.items.push_back(text);
    const Image img = draw();

    auto red = [&](int x, int y) { return img.pixel(x, y).x > 200 && img.pixel(x, y).z < 60; };
    EXPECT_TRUE(red(10, 210));
    EXPECT_FALSE(red(60, 210));
    EXPECT_TRUE(red(90, 180));
    EXPECT_FALSE(red(40, 180));
    EXPECT_TRUE(red(180, 180));   // upper right quarter: clockwise from twelve
    EXPECT_FALSE(red(140, 180));  // upper left quarter
    EXPECT_FALSE(red(180, 140));
    const glm::u8vec4 coin = img.pixel(286, 160);  // on the coin's gold rim
    EXPECT_GT(coin.x, 150);
    EXPECT_GT(coin.y, 100);
    EXPECT_LT(coin.z, 120) << "the coin icon is gold";
    int green = 0, greenOutside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const glm::u8vec4 p = img.pixel(x, y);
            // The text's rectangle ends at y = 100, so green pixels from that height up have
            // spilled out of it and are counted apart. The limit on red keeps the coin's gold out
            // of both counts.
            if (p.y > 150 && p.x < 100 && p.z < 100) ++(y < 100 ? green : greenOutside);
        }
    EXPECT_GT(green, 500) << "the text draws inside its rectangle";
    EXPECT_EQ(greenOutside, 0);
}

TEST_F(GlesRender, CanvasImagesAreDrawnOverTheScene) {
    camera({0, 0, -5}, {0, 0, 0});
    auto& canvas = scene().createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    auto& panel = scene().createObject("Panel", &canvas.transform());
    auto& rect = panel.addComponent<ui::RectTransform>();
    rect.setSizeDelta({100, 60});
    panel.addComponent<ui::Image>(glm::vec4(0, 1, 0, 1));
    // The frame lets the canvas lay itself out and hand its panel to the overlay; draw() on its
    // own does not run one.
    engine_->frame(1.0f / 60.0f);
    const Image img = draw();
    EXPECT_EQ(img.pixel(160, 120), glm::u8vec4(0, 255, 0, 255));  // centred on the screen
    EXPECT_EQ(img.pixel(160, 200), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(GlesRender, MissingIconIsReportedAndSkipped) {
    camera({0, 0, -5}, {0, 0, 0});
    ui::UiItem item;
    item.quad.min = {10, 10};
    item.quad.max = {100, 100};
    item.quad.sprite = "no_such_icon";
    scene().system<RenderWorld>().overlay().items.push_back(item);
    // Capturing starts before draw(), since the icon is looked for while the overlay is drawn and
    // the message comes then.
    log::LogCapture capture;
    EXPECT_EQ(draw().pixel(50, 50), glm::u8vec4(0, 0, 0, 255));
    EXPECT_TRUE(capture.contains("no_such_icon"));
}

TEST_F(GlesRender, AWindowGetsTheGlesRendererAndNoWindowTheNullOne) {
    EXPECT_NE(dynamic_cast<NullRenderer*>(createRenderer(nullptr).get()), nullptr);
    WindowConfig wc;
    wc.width = 64;
    wc.height = 64;
    wc.hidden = true;
    auto window = Window::create(wc);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<GlesRenderer*>(createRenderer(window.get()).get()), nullptr);
}

TEST(ScreenshotCommand, WritesThePngOfTheNamedSceneOrFails) {
    const auto dir = std::filesystem::temp_directory_path() / "bowhold_screenshot_test";
    std::filesystem::create_directories(dir);
    const auto out = (dir / "render_test.png").string();
    // A picture left by an earlier run would otherwise be read back as this run's result.
    std::filesystem::remove(out);
    const auto ok = testsupport::runBowhold("screenshot --scene RenderTest --size 320x180 --out '" + out + "'");
    const Image img = loadImage(out);
    // Skipped only when the command failed and left no picture. A failure that still wrote one
    // goes on to the exit code check and fails there.
    if (ok.exitCode != 0 && img.empty()) GTEST_SKIP() << "no GLES 3 context here";
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 180);
    EXPECT_GT(img.distinctColors(), 100);

    const auto missing = (dir / "missing.png").string();
    EXPECT_EQ(testsupport::runBowhold("screenshot --scene NoSuchScene --out '" + missing + "'").exitCode, 2) << "a scene this build lacks is a usage error";
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove_all(dir);
}

TEST_F(GlesRender, AWaterSurfaceShowsRipplesThatItsTextureOffsetMoves) {
    Camera& cam = camera({0, 6, -6}, {0, 0, 0});
    light({50, -30, 0}, false);
    const glm::vec4 blue{0.23f, 0.51f, 0.71f, 1.0f};
    box({-2.2f, 0, 0}, Material(blue), {4, 0.1f, 4});
    auto& water = box({2.2f, 0, 0}, Material(blue), {4, 0.1f, 4});
    water.material().setPattern(SurfacePattern::Water);
    // Distinct colours over a patch of each surface.
    const auto shades = [&](const Image& img, const glm::vec3& centre) {
        const glm::ivec2 c = onScreen(cam, centre);
        std::vector<std::uint32_t> seen;
        // Looks at every second pixel of a 41 by 41 patch in each direction, which makes 21 x 21 =
        // 441 samples for each surface.
        for (int y = c.y - 20; y <= c.y + 20; y += 2)
            for (int x = c.x - 20; x <= c.x + 20; x += 2) {
                const glm::u8vec4 p = img.pixel(x, y);
                const std::uint32_t v = (p.x << 16) | (p.y << 8) | p.z;
                if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
            }
        return seen.size();
    };
    const Image before = draw();
    EXPECT_LE(shades(before, {-2.2f, 0.05f, 0}), 3u) << "a plain flat surface is one shade";
    EXPECT_GE(shades(before, {2.2f, 0.05f, 0}), 8u) << "the water shows ripples";
    water.material().setMainTextureOffset({0.25f, 0.1f});
    const Image after = draw();
    const glm::ivec2 at = onScreen(cam, {2.2f, 0.05f, 0});
    int changed = 0;
    for (int x = at.x - 20; x <= at.x + 20; ++x) changed += before.pixel(x, at.y) != after.pixel(x, at.y);
    EXPECT_GT(changed, 10) << "the offset moves the pattern";
}

TEST(Multisampling, TakesWhatTheDeviceAllowsAndNoneWhereItAllowsFewerThanTwo) {
    const struct {
        int wanted, deviceMax, drawn;
    } cases[] = {
        {4, 16, 4}, {4, 4, 4}, {4, 2, 2},  // as many as allowed, up to the four asked for
        {4, 1, 0},  {4, 0, 0},             // a device without multisampling: single-sampled
        {0, 16, 0},                        // none asked for
    };
    // The function takes two plain numbers, so this runs without the fixture and its GL context.
    // The rows expect the smaller of the two, or 0 where that is below 2: 4 wanted with 2 allowed
    // gives 2, with 1 allowed 0.
    for (const auto& c : cases)
        EXPECT_EQ(multisampleCount(c.wanted, c.deviceMax), c.drawn) << c.wanted << " wanted, " << c.deviceMax << " allowed";
}

// A white square turned on black: its slanted edges blend into the black where
// the frame is multisampled, and stay hard where it is not.
TEST_F(GlesRender, SlantedEdgesAreSmoothedWithSamplesAndHardWithout) {
    const auto blended = [&](OffscreenView& view) { return slantedSquareGreys(view); };
    if (view_->renderer().samples() < 2) GTEST_SKIP() << "this device has no multisampling";
    EXPECT_EQ(view_->renderer().samples(), 4);
    EXPECT_GT(blended(*view_), 100);

    // A second view with no samples asked for. Zero greys there also shows that the greys counted
    // above come from the samples and not from how the square is drawn.
    auto single = OffscreenView::open({320, 240}, {.samples = 0});
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->renderer().samples(), 0);
    EXPECT_EQ(blended(*single), 0);
}

// The renderer's own resolve against the blit: the same picture, slanted
// edges and all, from the same scene.
TEST_F(GlesRender, TheShaderResolveGivesThePictureOfTheBlit) {
    const auto picture = [&](OffscreenView& view) {
        engine_ = std::make_unique<Engine>();
        camera({0, 1, -6}, {0, 0, 0});
        light({50, 30, 0});
        box({0, -1, 0}, Material{glm::vec4(0.3f, 0.6f, 0.3f, 1)}, {8, 0.2f, 8});
        auto& r = box({0, 0.5f, 0}, Material{glm::vec4(0.8f, 0.4f, 0.2f, 1)}, {1.5f, 1.5f, 1.5f});
        r.transform().setEulerAngles({20, 35, 10});
        view.render(scene());
        return view.readPixels();
    };
    auto blit = OffscreenView::open({320, 240}, {.resolveInShader = false});
    auto shader = OffscreenView::open({320, 240}, {.resolveInShader = true});
    ASSERT_NE(blit, nullptr);
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(blit->renderer().resolvesInShader());
    // The shader resolve was only asked for. The renderer may still have settled on the blit, and
    // then the comparison would put the blit against itself.
    if (shader->renderer().samples() < 2 || !shader->renderer().resolvesInShader())
        GTEST_SKIP() << "no multisampled textures here: every frame resolves with a blit";
    const Image a = picture(*blit), b = picture(*shader);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    int differing = 0, edges = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        // One step of difference is allowed per channel, as two ways of averaging may round
        // differently.
        differing += std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 1;
        // i % 4 picks the red bytes, each compared with the red of the next pixel. The last pixel
        // is compared with itself, which keeps the index inside the array. A good count rules out
        // two blank pictures that merely agree.
        if (i % 4 == 0) edges += a.rgba[i] != a.rgba[i + 4 < a.rgba.size() ? i + 4 : i];
    }
    EXPECT_EQ(differing, 0) << "channels off by more than one step";
    EXPECT_GT(edges, 100) << "the scene has edges whose samples the resolve averages";
}

// A device that refuses the frame the shader resolve needs still gets a
// multisampled one, resolved by the blit; one that refuses that too draws
// single-sampled. What the renderer reports is what it then does.
TEST_F(GlesRender, ARefusedFrameFallsBackToTheBlitAndThenToSingleSampled) {
    if (view_->renderer().samples() < 2 || !view_->renderer().resolvesInShader())
        GTEST_SKIP() << "no multisampled textures here: every frame resolves with a blit";
    // refusedFrames counts refusals from the first attempt on. Starting at the shader's frame, one
    // refusal leaves the blit with 4 samples and two leave 0; starting at the blit, one is enough
    // to reach 0.
    const struct {
        const char* name;
        bool resolveInShader;
        int refusedFrames;
        int samples;
        bool inShader;
    } cases[] = {
        {"the shader's frame is made", true, 0, 4, true},
        {"the shader's frame is refused", true, 1, 4, false},
        {"the shader's frame and the blit's are refused", true, 2, 0, false},
        {"the blit's frame is refused", false, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = OffscreenView::open({320, 240}, {.resolveInShader = c.resolveInShader, .refusedFrames = c.refusedFrames});
        ASSERT_NE(view, nullptr);
        // The square is drawn before the renderer is asked, because the fallback is settled when
        // the first frame is made.
        const int greys = slantedSquareGreys(*view);
        EXPECT_EQ(view->renderer().samples(), c.samples);
        EXPECT_EQ(view->renderer().resolvesInShader(), c.inShader);
        if (c.samples > 0)
            EXPECT_GT(greys, 100) << "the edges are smoothed";
        else
            EXPECT_EQ(greys, 0) << "the edges are hard";
        // The next frame, at the same size, keeps to what the first settled on.
        EXPECT_EQ(slantedSquareGreys(*view), greys);
    }
}

// An error that some earlier call left in the context is not the set-up's
// own: neither the renderer's start nor its multisampled frame gives up on it.
TEST_F(GlesRender, ErrorsLeftByEarlierCallsDoNotTurnTheSetUpOff) {
    if (view_->renderer().samples() < 2) GTEST_SKIP() << "this device has no multisampling";
    WindowConfig wc;
    wc.width = 64;
    wc.height = 64;
    wc.hidden = true;
    wc.resizable = false;
    wc.vsync = false;
    auto window = Window::create(wc);
    ASSERT_NE(window, nullptr);
    // GL keeps an error until glGetError() reads it, so the one raised here can still be waiting
    // when the set-up that follows looks for its own.
    const auto leaveAnError = [] {
        glBindTexture(0x1234, 0);  // no such target
    };
    leaveAnError();
    auto renderer = GlesRenderer::create(*window);
    ASSERT_NE(renderer, nullptr) << "the renderer started";
    engine_ = std::make_unique<Engine>();
    camera({0, 0, -5}, {0, 0, 0});
    // The multisampled frame is made at the first render(), after create() has returned, so a
    // second error is needed to test that step.
    leaveAnError();
    renderer->render(scene());
    EXPECT_EQ(renderer->samples(), 4) << "the first frame is multisampled";
}

// A rim brightens a ball where its surface turns edge-on to the camera and
// leaves the middle, which faces the camera, as it was.
TEST_F(GlesRender, ARimLightsTheOutlineAndNotTheMiddle) {
    const auto ball = [&](float rim) {
        engine_ = std::make_unique<Engine>();
        Camera& cam = camera({0, 0, -6}, {0, 0, 0});
        light({30, 20, 0}, false);
        auto& r = scene().createObject("Ball").addComponent<MeshRenderer>(meshes::sphere(1.0f, 32, 20));
        // A dark colour leaves room for the rim to add more than 40 steps without reaching 255.
        r.material().setColor({0.3f, 0.25f, 0.2f, 1});
        r.material().setRim(rim);
        const Image img = draw();
        // The point of the ball, of radius 1, that is nearest to the camera at z = -6, where the
        // surface faces it squarely.
        const glm::ivec2 middle = onScreen(cam, {0, 0, -1.0f});
        // Just inside the outline on the side turned from the light.
        const glm::ivec2 edge = onScreen(cam, {0, -0.97f, -0.2f});
        return std::pair{img.pixel(middle.x, middle.y), img.pixel(edge.x, edge.y)};
    };
    const auto [plainMiddle, plainEdge] = ball(0.0f);
    const auto [rimMiddle, rimEdge] = ball(1.0f);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(rimMiddle[ch], plainMiddle[ch], 4) << "channel " << ch;
        EXPECT_GT(rimEdge[ch], plainEdge[ch] + 40) << "channel " << ch;
    }
}
