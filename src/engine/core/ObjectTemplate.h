#pragma once
// Object templates: named builders that make a fresh object tree in a scene.
// Design records refer to templates by name; the registry resolves the names.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

struct ObjectTemplate {
    std::string name;
    // The stored pose of the template's root; instantiating at a pose overrides it.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Fills the fresh root (already named after the template) with components and children.
    std::function<void(GameObject& root)> build;
    // What the template makes ("enemy", "arrow", ...), for loaders of records that
    // name templates: they refuse a name of another kind. Empty: not said.
    std::string kind{};
};

// Process-wide registry of templates by name. Content registers its templates at start.
class TemplateRegistry {
public:
    // Adds or replaces the template of that name.
    static void add(ObjectTemplate t);
    // The template with that name, or nullptr.
    [[nodiscard]] static const ObjectTemplate* find(std::string_view name);
    [[nodiscard]] static bool has(std::string_view name) { return find(name) != nullptr; }
    [[nodiscard]] static std::vector<std::string> names();
    static void clear();
};

}  // namespace eng
