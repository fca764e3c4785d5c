#pragma once
// Built-in scenes that show and measure the renderer without any game content.
#include <string>

namespace eng {

class Scene;

// "RenderTest": ground, boxes, spheres, a tower, a light with shadows, fire
// and sparks, an arc line and a little UI (panel, text, icons, fills).
inline constexpr const char* kRenderTestScene = "RenderTest";
void buildRenderTestScene(Scene& scene);

// The renderer bench's field: `objects` low-poly objects (rocks, trees,
// crates, figures) on a meadow, a shadowing light and a few particle systems.
void buildRenderBenchScene(Scene& scene, int objects = 300);

// Registers "RenderTest" with the SceneManager.
void registerRenderTestScenes();

}  // namespace eng
