#include "app/Play.h"

#include <SDL.h>

#include <iostream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/AudioDevice.h"
#include "engine/audio/openal/OpenAlOutput.h"
#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/App.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/runtime/RendererSelect.h"
#include "game/content/SoundClips.h"
#include "game/content/StartScenes.h"
#include "game/presentation/KillCamera.h"

namespace app {

#ifdef __EMSCRIPTEN__
namespace {
// In a browser the page owns the loop: each animation frame runs one turn of
// the App. Nothing returns to main, so what the loop uses lives on the heap for
// as long as the page does.
struct PageGame {
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::App> loop;
};

void pageTurn(void* arg) {
    if (!static_cast<PageGame*>(arg)->loop->tick(emscripten_get_now() / 1000.0)) emscripten_cancel_main_loop();
}

// Starts the game in the page's loop; returns only when the start scene is missing.
int playInPage(const Options& o, std::unique_ptr<eng::Window> window) {
    auto page = std::make_unique<PageGame>(PageGame{.window = std::move(window)});
    page->engine = std::make_unique<eng::Engine>(eng::EngineConfig{.seed = o.seed});
    page->renderer = eng::createRenderer(page->window.get());
    const std::string start = o.scene.empty() ? eng::SceneManager::startScene() : o.scene;
    if (!eng::SceneManager::loadNow(start)) {
        std::cerr << "bowhold: there is no scene named '" << start << "'\n";
        return 2;
    }
    // Every committed write reaches the browser's storage as it is made (the
    // page's file system flushes on each sync), and the page flushes again when hidden.
    page->loop = std::make_unique<eng::App>(*page->engine, page->window.get(), *page->renderer,
                                            eng::AppHooks{.save = nullptr, .back = game::handleBack});
    emscripten_set_main_loop_arg(&pageTurn, page.release(), 0, 1);  // does not return
    return 0;
}
}  // namespace
#endif

int playInWindow(const Options& o, const std::function<int(const std::string& why)>& withoutDisplay) {
    auto window = eng::Window::create({.width = o.width, .height = o.height});
    if (!window) return withoutDisplay(std::string("the window did not open: ") + SDL_GetError());

    // --data-dir's store is open already (main's play() stops when it cannot be).
    // Without it a player's folder that cannot hold a store leaves the run on one
    // in memory, and the notice says that progress cannot be saved.
    if (o.dataDir.empty())
        if (auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(o.dataDir)))
            (void)eng::PreferenceStore::setCurrent(std::move(store));
    eng::openAudioDevice({.mode = eng::AudioMode::Output});
    game::KillCamera::Enabled = o.killCam;
    game::renderSoundClips();
#ifdef __EMSCRIPTEN__
    return playInPage(o, std::move(window));
#endif
    int code = 0;
    {
        eng::Engine engine({.seed = o.seed});
        const std::unique_ptr<eng::Renderer> renderer = eng::createRenderer(window.get());
        const std::string start = o.scene.empty() ? eng::SceneManager::startScene() : o.scene;
        if (!eng::SceneManager::loadNow(start)) {
            std::cerr << "bowhold: there is no scene named '" << start << "'\n";
            code = 2;
        } else {
            // Every change to the profile is on disk when it is made, so going
            // to the background has nothing more to save.
            eng::App loop(engine, window.get(), *renderer, {.save = nullptr, .back = game::handleBack});
            code = loop.run();
        }
    }
    eng::AudioDevice::close();
    return code;
}

}  // namespace app
