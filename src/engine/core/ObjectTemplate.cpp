/*
 * Templates live in one ordered map, so a pointer from find stays valid while other names are
 * added, and names() comes out sorted.
 */
#include "engine/core/ObjectTemplate.h"

#include <map>

namespace eng {

namespace {
std::map<std::string, ObjectTemplate, std::less<>>& registry() {
    static std::map<std::string, ObjectTemplate, std::less<>> r;
    return r;
}
}  // namespace

void TemplateRegistry::add(ObjectTemplate t) {
    // The key needs its own copy because t, name included, is moved into the map.
    auto name = t.name;
    registry().insert_or_assign(std::move(name), std::move(t));
}

const ObjectTemplate* TemplateRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, t] : registry()) out.push_back(name);
    return out;
}

void TemplateRegistry::clear() { registry().clear(); }

}  // namespace eng
