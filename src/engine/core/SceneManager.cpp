/*
 * Keeps a table of scene builders and refills one bound scene by running them. loadScene only
 * notes a name; applyPendingLoad later takes that name and passes it to loadNow, which clears the
 * bound scene and runs the builder. bind must supply a scene before a load can succeed, and it
 * drops the pending and active names but keeps the builders.
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    Scene* scene = nullptr;
    std::string pending;
    std::string active;
    std::string start;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void SceneManager::registerScene(const std::string& name, Builder builder) {
    state().builders[name] = std::move(builder);
}

bool SceneManager::hasScene(const std::string& name) { return state().builders.count(name) > 0; }

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> out;
    for (const auto& [name, b] : state().builders) out.push_back(name);
    return out;
}

void SceneManager::setStartScene(const std::string& name) { state().start = name; }
const std::string& SceneManager::startScene() { return state().start; }

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log::error("no scene named '{}'; the load was ignored", name);
        return false;
    }
    state().pending = name;
    return true;
}

const std::string& SceneManager::activeSceneName() { return state().active; }
bool SceneManager::loadPending() { return !state().pending.empty(); }

void SceneManager::bind(Scene* scene) {
    state().scene = scene;
    state().pending.clear();
    state().active.clear();
}

void SceneManager::applyPendingLoad() {
    if (state().pending.empty()) return;
    // Taken out before the load, so a builder that itself calls loadScene leaves its request for
    // the next call instead of having it wiped here.
    std::string name = std::move(state().pending);
    state().pending.clear();
    loadNow(name);
}

bool SceneManager::loadNow(const std::string& name) {
    auto& s = state();
    auto it = s.builders.find(name);
    // Both checks come before clearForLoad, so a failed load leaves the current contents
    // untouched.
    if (it == s.builders.end() || !s.scene) {
        log::error("cannot load scene '{}': {}", name, s.scene ? "no such scene" : "no scene is bound");
        return false;
    }
    log::debug("loading scene '{}'", name);
    s.scene->clearForLoad();
    s.scene->setName(name);
    s.active = name;
    // Lives until the return, so the whole builder call falls inside it.
    Scene::BuildScope scope(*s.scene);
    it->second(*s.scene);
    return true;
}

}  // namespace eng
