#pragma once
// SceneManager: the named scenes of the game and loading them.
//
// A load asked for during a frame happens at the end of that frame, after the
// pending destructions: every object not marked as a survivor is destroyed and
// the named scene's builder runs inside a build scope, so Awake/OnEnable of the
// new objects run once the whole scene exists.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Scene;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registers (or replaces) the builder of a scene name.
    static void registerScene(const std::string& name, Builder builder);
    [[nodiscard]] static bool hasScene(const std::string& name);
    [[nodiscard]] static std::vector<std::string> sceneNames();
    // The scene a run opens unless told otherwise (the game's start-up scene); "" if unset.
    static void setStartScene(const std::string& name);
    [[nodiscard]] static const std::string& startScene();

    // Asks for `name` to be loaded at the end of this frame. An unknown name is
    // logged and changes nothing (returns false). A later request in the same
    // frame replaces an earlier one.
    static bool loadScene(const std::string& name);
    // The name of the scene that is running ("" before the first load).
    [[nodiscard]] static const std::string& activeSceneName();
    [[nodiscard]] static bool loadPending();

    // Engine side: binds the scene that loads go into, and carries out a pending load.
    static void bind(Scene* scene);
    static void applyPendingLoad();
    // Loads at once (start-up and tests; never from inside a frame).
    static bool loadNow(const std::string& name);
};

}  // namespace eng
