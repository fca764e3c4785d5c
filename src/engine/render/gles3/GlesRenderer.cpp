/*
 * Draws a scene through OpenGL ES 3, camera by camera in depth order: shadow map, opaque meshes,
 * sky, transparent meshes, then particles and lines. The UI goes over the result in one call, and
 * a multisampled frame is averaged into the window last. Instance, effect and UI data are gathered
 * in vectors and streamed to shared buffers, while mesh buffers stay on the GPU, keyed by mesh
 * serial, until their source has died. The passes share one GL state machine, so the order of
 * binds, clears and mask changes matters, and uploads come before the draws that look them up.
 */
#include "engine/render/gles3/GlesRenderer.h"

// Sections: shaders; GL helpers; the renderer's state; per-frame instance data;
// shadows; camera passes; particles and lines; the UI; read-back.

#include <GLES3/gl31.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/UiAtlas.h"

namespace eng {

namespace {

// --- Shaders -----------------------------------------------------------------

// Mesh vertices at 0..2; per-instance model matrix, normal matrix, tint, emissive
// and surface (pattern, texture offset) at 3..12.
constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aTint;
layout(location = 11) in vec3 aEmissive;
layout(location = 12) in vec4 aSurface;
)";

// Joined behind kInstanceInputs, which declares the attributes read here. The shadow position is
// pushed along the world normal by uNormalBias world units, and renderCamera sends 0 there when
// the light casts no shadow. The surface values are flat because the pattern number must not be
// interpolated.
constexpr const char* kLitVertex = R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmissive;
out vec4 vShadow;
flat out vec4 vSurface;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vNormal = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vWorld = world.xyz;
    vColor = aColor * aTint;
    vEmissive = aEmissive;
    vSurface = aSurface;
    // Looking up the shadow a little off the surface keeps lit faces free of acne.
    vShadow = uLightViewProj * vec4(world.xyz + vNormal * uNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Light, rim and fog for one mesh pixel. A point outside the shadow map counts as lit, so shadows
// simply end at the map's border. Shadow strength mixes toward full light: a fully covered pixel
// at strength 0.6 keeps 1 - 0.6 = 0.4 of the direct light, and ambient light is untouched. Fog
// comes last, over rim and emissive too: with a range of 20 to 120, a pixel 70 away is (70 - 20) *
// 0.01 = half fog.
constexpr const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmissive;
in vec4 vShadow;
flat in vec4 vSurface;      // pattern (0 none, 1 water), texture offset, rim strength
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;   // colour x intensity
uniform vec3 uAmbient;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
uniform vec4 uFog;          // colour rgb, on (0 or 1)
uniform vec2 uFogRange;     // start, 1 / (end - start)
out vec4 fragColor;

float shadowAt(vec4 coord) {
    vec3 p = coord.xyz / coord.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // One lookup: the compare is filtered over 2x2 texels, a soft enough edge
    // at this map size, and it keeps the software renderer at frame rate.
    return texture(uShadowMap, p);
}

// Ripples for a water surface: crossing waves over the world's ground plane,
// moved by the material's texture offset (one offset unit is one wave tile).
vec3 water(vec3 base) {
    vec2 uv = vWorld.xz * 0.35 + vSurface.yz * 6.2831853;
    float w = sin(uv.x * 1.7 + uv.y * 0.6) + sin(uv.y * 2.3 - uv.x * 0.8) * 0.7 + sin((uv.x + uv.y) * 3.1) * 0.3;
    float crest = smoothstep(1.1, 1.9, w);
    return base * (0.9 + 0.08 * w) + vec3(0.55, 0.7, 0.8) * crest * 0.45;
}

void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float lit = 1.0;
    if (uShadowOn > 0.5 && ndl > 0.0) lit = mix(1.0, shadowAt(vShadow), uShadowStrength);
    // Sky above, ground below: faces turned down get a little less ambient light.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 albedo = vSurface.x > 0.5 ? water(vColor.rgb) : vColor.rgb;
    vec3 color = albedo * (ambient + uLightColor * (ndl * lit)) + vEmissive;
    if (vSurface.w > 0.0) {
        // The rim: strongest where the surface turns edge-on to the eye, in the
        // light's colour, lifted so it shows on the shadowed side too.
        float edgeOn = 1.0 - max(dot(n, normalize(uCameraPos - vWorld)), 0.0);
        color += vSurface.w * pow(edgeOn, 2.5) * (uLightColor * 0.5 + vec3(0.45));
    }
    float fog = uFog.w * clamp((distance(vWorld, uCameraPos) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    fragColor = vec4(mix(color, uFog.rgb, fog), vColor.a);
}
)";

// Must place vertices with the same matrix that kLitVertex later uses for its lookup, otherwise
// the stored depths and the compared ones would not belong together.
constexpr const char* kDepthVertex = R"(
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The colour goes nowhere: the shadow framebuffer has no colour attachment and its draw buffer is
// set to none. What counts is the depth written by the rasteriser.
constexpr const char* kDepthFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The corners come from gl_VertexID, (-1,-1), (3,-1) and (-1,3), so no vertex buffer is needed.
// With z equal to w the depth is exactly 1.0, the value the buffer is cleared to, hence drawSky
// needs GL_LEQUAL; GL_LESS would reject the whole sky.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    // On the far plane: drawn after the opaque surfaces, only uncovered pixels are shaded.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of a pixel by taking its point on the far plane back to world space and
// subtracting the eye. Both branches of the gradient give uHorizon at up = 0, so there is no step
// there. The two powers of the same cosine make a small bright disc (900) and a wide faint glow
// (24) around it.
constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;    // toward the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    // Below the horizon the colour stays close to the horizon's (the fog's) at
    // first, so ground cut off by the far plane does not show a seam.
    vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.55)) : mix(uHorizon, uBottom, smoothstep(0.0, 0.6, -up));
    float sun = max(dot(dir, uSunDir), 0.0);
    c += uSunColor * (pow(sun, 900.0) * 1.2 + pow(sun, 24.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

// Particles and lines: unlit, blended, with a soft round edge (uv is the
// position within the billboard or across the ribbon, -1..1).
constexpr const char* kFxVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vUv = aUv;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The shape comes from the length of uv: full up to 0.45, gone at 1, so the corners of a quad
// (length about 1.41) are discarded and a particle is round. Lines send uv.x = 0 and fade across
// their width alone. Fog also lowers alpha, because an additive effect tinted with the fog colour
// would otherwise brighten the fog behind it.
constexpr const char* kFxFragment = R"(
precision highp float;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec4 uFog;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.45, 1.0, length(vUv));
    if (edge <= 0.0) discard;
    float fog = uFog.w * clamp((distance(vWorld, uCameraPos) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFog.rgb, fog), vColor.a * edge * (1.0 - fog));
}
)";

// Positions are UI pixels with the origin at the bottom left and y up: 0 maps to -1 and the full
// screen size to 1. No flip is needed, since clip space runs the same way.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec2 aFill;
layout(location = 6) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vPosition;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec2 vFill;
out vec4 vClip;
void main() {
    vPosition = aPosition;
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The rounded corner is a distance to the outline, negative inside. For a half size of 50 x 20 and
// radius 10, the middle of the right edge gives q = (10, -10) and d = 0, so half coverage; the
// sharp corner gives q = (10, 10) and d of about 4.1, so nothing. The radial fill measures an
// angle from the top: an amount of 0.25 clockwise keeps twelve to three o'clock. The value 2 fails
// the 1.5 test and skips the fill.
constexpr const char* kUiFragment = R"(
precision highp float;
in vec2 vPosition;
in vec2 vUv;
in vec2 vLocal;   // pixels from the rectangle's centre, unrotated
in vec4 vColor;
in vec4 vShape;   // half width, half height, corner radius, pixel size
in vec2 vFill;    // radial fill amount (2 = none), clockwise
in vec4 vClip;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    if (vPosition.x < vClip.x || vPosition.y < vClip.y || vPosition.x > vClip.z || vPosition.y > vClip.w) discard;
    vec4 c = texture(uAtlas, vUv) * vColor;
    float r = vShape.z;
    if (r > 0.0) {
        vec2 q = abs(vLocal) - (vShape.xy - r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d / vShape.w, 0.0, 1.0);
    }
    if (vFill.x < 1.5) {
        // From twelve o'clock; atan(x, y) grows clockwise with y up.
        float a = atan(vLocal.x, vLocal.y);
        if (vFill.y < 0.5) a = -a;
        if (a < 0.0) a += 6.2831853;
        if (a > vFill.x * 6.2831853) discard;
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// The multisampled frame averaged into the window's framebuffer, each pixel's
// samples read from the frame's texture (GLES 3.1).
constexpr const char* kResolveVertex = R"(
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// Texels are fetched by window position without scaling, so the viewport must start at 0,0 and
// have the size of the multisampled frame. uSamples must match the texture's sample count, as the
// sum is divided by it.
constexpr const char* kResolveFragment = R"(
precision highp float;
precision highp sampler2DMS;
uniform sampler2DMS uFrame;
uniform int uSamples;
out vec4 fragColor;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i) sum += texelFetch(uFrame, at, i);
    fragColor = sum / float(uSamples);
}
)";

// --- GL helpers --------------------------------------------------------------

GLuint compile(GLenum type, const std::string& source, const char* name) {
    // Hands the caller a shader object to delete, or 0 after logging the reason. The name serves
    // the log alone.
    const GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer compiler log is cut to fit; GL ends the text with a zero within the given size.
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error("shader '{}' ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The header is put in front of both stages because a #version line has to come before anything
// else in the source; the shader strings above therefore carry none.
GLuint program(const char* name, const std::string& vertex, const std::string& fragment,
               const char* header = "#version 300 es\n") {
    // Both stages are compiled before either result is looked at, so that mistakes in both show up
    // in one run.
    const GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, name);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, name);
    if (!vs || !fs) {
        // The stage that did compile goes too (deleting 0 does nothing).
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is just marked here and goes away with the program, so
    // callers have one object to look after whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log::error("shader '{}' does not link: {}", name, info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Looks the name up in the linked program on each call. A name the linker dropped as unused gives
// -1, which the glUniform calls ignore, so callers need no check.
GLint uniform(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

// Takes the errors that calls before this point left in the context (logged),
// so that a check right after a step sees only what that step did. GL keeps
// one flag per kind of error; a lost context may report one for ever, hence
// the bound.
void takePendingErrors(const char* before) {
    for (int i = 0; i < 8; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        log::warn("GL error {:#x} left by an earlier call, found before {}", e, before);
    }
}

// The program must already be in use, since glUniform writes to the current one. Meshes and
// effects get their fog from here, so both fade over the same range.
void setFog(GLuint p, const RenderSettings& s) {
    // The floor keeps the division finite when start and end are equal or reversed; the fog then
    // becomes a near-instant step at fogStart. With start 20 and end 120 the factor sent is 0.01.
    const float span = std::max(s.fogEnd - s.fogStart, 1e-3f);
    // Switching fog off sends 0 in w, which multiplies the fog amount away in the shader; the
    // range may then hold anything.
    glUniform4f(uniform(p, "uFog"), s.fogColor.x, s.fogColor.y, s.fogColor.z, s.fog ? 1.0f : 0.0f);
    glUniform2f(uniform(p, "uFogRange"), s.fogStart, 1.0f / span);
}

// --- Per-frame data ----------------------------------------------------------

struct InstanceData {
    // The columns of the model matrix, at locations 3 to 6. The order of the fields is free, as
    // bindInstances goes by offsetof, but each field's size must fit its attribute.
    glm::vec4 model[4];
    // Three columns without padding, at locations 7 to 9: plain vec3 attributes, not a std140
    // block.
    glm::vec3 normal[3];
    glm::vec4 tint;
    glm::vec3 emissive;
    glm::vec4 surface;  // pattern, texture offset, rim strength
};
// 16 + 9 + 4 + 3 + 4 = 36 floats, 144 bytes. Padding or a new field trips this, as a reminder that
// kInstanceInputs, upload and bindInstances have to follow.
static_assert(sizeof(InstanceData) == 36 * sizeof(float));

// One corner of a particle or ribbon quad, already in world space; the layout is tied to locations
// 0 to 2 of kFxVertex in init.
struct FxVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
};

struct UiVertex {
    glm::vec2 position;
    // In atlas texels while drawUi lays the frame out, turned into 0..1 just before the upload.
    glm::vec2 uv;
    // Offset from the centre of the uncut rectangle before rotation, so the corner and radial
    // tests in the shader work in the rectangle's own axes.
    glm::vec2 local;
    glm::vec4 color;
    glm::vec4 shape;
    glm::vec2 fill;
    // Left, bottom, right and top in screen pixels, compared with the rotated position: the clip
    // itself does not turn with the item.
    glm::vec4 clip;
};

// A run of instances of one sub-mesh, drawn in one call.
struct Batch {
    const Mesh* mesh = nullptr;
    SubMesh subMesh;
    // Index into the instance vector of the current pass. glDrawElementsInstanced has no parameter
    // for a first instance, so bindInstances turns this into a byte offset.
    std::size_t firstInstance = 0;
    std::size_t count = 0;
};

// A run of vertices in fxVertices that shares one blend mode; the order of the runs is the drawing
// order.
struct FxRange {
    std::size_t first = 0, count = 0;
    bool additive = false;
};

// Copies the material's values into the instance, which is why items with different materials can
// share a batch: nothing about a material is set as a uniform.
InstanceData instanceOf(const DrawItem& item) {
    InstanceData d;
    for (int i = 0; i < 4; ++i) d.model[i] = item.model[i];
    // The inverse transpose keeps normals perpendicular under uneven scale. With a scale of (2, 1,
    // 1) a normal's x is multiplied by 0.5, where the model matrix would double it and tilt the
    // normal the wrong way. The vertex shader normalises the result.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    for (int i = 0; i < 3; ++i) d.normal[i] = n[i];
    d.tint = item.material->color();
    d.emissive = item.material->emissive();
    const glm::vec2 offset = item.material->mainTextureOffset();
    // The pattern number travels as a float and is tested in the shader against 0.5, midway
    // between none and water.
    d.surface = {static_cast<float>(item.material->pattern()), offset.x, offset.y, item.material->rim()};
    return d;
}

}  // namespace

// --- The renderer's state ----------------------------------------------------

struct GlesRenderer::Impl {
    // Not owned, and used until the very end: the renderer's destructor makes its context current,
    // so the window has to outlive the renderer.
    Window* window = nullptr;
    // A private copy that changes: create clamps the shadow map size and makeFrame counts
    // refusedFrames down.
    GlesRendererConfig config;

    GLuint lit = 0, depth = 0, sky = 0, fx = 0, ui = 0;
    // A vertex array without attributes, bound for the draws that build their triangle from
    // gl_VertexID.
    GLuint emptyVao = 0;
    // Shared by the shadow pass and the camera pass, each of which replaces its contents before
    // drawing. A batch is thus good just until the next refill.
    GLuint instanceBuffer = 0;
    GLuint fxVao = 0, fxBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint shadowTexture = 0, shadowFbo = 0;
    // The multisampled frame, resolved into the window's framebuffer; `frameFbo`
    // is what the passes draw into (0, the window's, when single-sampled).
    int samples = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    // Resolving with a shader of our own (config.resolveInShader, where GLES 3.1
    // has multisampled textures): the frame's colour is then a texture.
    using TexStorage2DMultisample = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean);
    // Fetched at run time, as a GLES 3.0 context does not have to offer it; null until
    // chooseShaderResolve finds it.
    TexStorage2DMultisample texStorage2DMultisample = nullptr;
    // Zero in `resolve` means the blit is used; makeFrame and resolveFrame both branch on it, so
    // it must not change between making a frame and resolving it.
    GLuint resolve = 0, msaaColorTexture = 0;
    // The viewport the present multisampled frame was made for; prepareFrame compares it to notice
    // a resized window.
    glm::ivec2 msaaSize{0};
    GLuint frameFbo = 0;
    GLuint atlasTexture = 0;
    UiAtlas atlas;
    // Compared with the atlas's generation, which starts at 0, to find out that it was wiped and
    // its whole image has to be sent again.
    int atlasGeneration = -1;
    int atlasHeight = 0;  // rows of the texture's storage; 0 before the first UI
    // Set to 0 at the start of render and raised by each pass. A resolve by shader counts as a
    // draw, a resolve by blit does not.
    int drawCalls = 0;
    std::int64_t frames = 0;

    // The buffers of one mesh on the GPU. The weak pointer lets the mesh die while cached;
    // purgeMeshes then sees it expired and frees the buffers.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::weak_ptr<const Mesh> source;
    };
    // Keyed by serial and not by address, because a new mesh may be allocated where a dead one lay
    // and would then be drawn with the old buffers.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;

    // These vectors are members so that clearing them keeps their memory and later frames seldom
    // allocate. They are scratch space: each pass that uses one clears it first.
    std::vector<InstanceData> instances;
    std::vector<FxVertex> fxVertices;
    std::vector<UiVertex> uiVertices;
    ui::UiDrawList uiList;

    ~Impl();
    bool init();
    void chooseSamples();
    void chooseShaderResolve();
    void prepareFrame(glm::ivec2 viewport);
    bool makeFrame(glm::ivec2 viewport);
    void releaseMultisampling();
    void resolveFrame(glm::ivec2 viewport);
    GpuMesh* upload(const MeshPtr& mesh);
    void purgeMeshes();
    void bindInstances(std::size_t firstInstance);
    void drawBatches(const std::vector<Batch>& batches);

    void renderCamera(RenderWorld& world, Camera& camera, glm::ivec2 viewport);
    glm::mat4 renderShadows(RenderWorld& world, const Camera& camera, const Light& light);
    void drawSky(const RenderSettings& s, const Camera& camera, const Light* light);
    void drawEffects(RenderWorld& world, const Camera& camera, const glm::mat4& viewProj);
    void drawUi(RenderWorld& world, glm::ivec2 viewport);
};

// Needs the window's context current, which both create and the renderer's destructor see to. It
// also cleans up after an init that stopped halfway: names start at 0, and GL ignores 0 in its
// delete calls.
GlesRenderer::Impl::~Impl() {
    for (auto& [serial, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (GLuint p : {lit, depth, sky, fx, ui, resolve})
        if (p) glDeleteProgram(p);
    const GLuint buffers[] = {instanceBuffer, fxBuffer, uiBuffer};
    glDeleteBuffers(3, buffers);
    const GLuint vaos[] = {emptyVao, fxVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint textures[] = {shadowTexture, atlasTexture};
    glDeleteTextures(2, textures);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    releaseMultisampling();
}

// Settles the sample count once, at set-up; prepareFrame can still lower it to 0 when the frame
// itself is refused.
void GlesRenderer::Impl::chooseSamples() {
    GLint deviceMax = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &deviceMax);
    samples = multisampleCount(config.samples, deviceMax);
    if (config.samples > 0 && samples == 0)
        log::debug("no multisampling: the device allows {} samples per pixel", deviceMax);
}

// The shader resolve where the context has what it needs (GLES 3.1: textures
// with samples, read sample by sample); the blit where it has not.
void GlesRenderer::Impl::chooseShaderResolve() {
    // Each early return leaves `resolve` at 0 and with it the blit, so a missing feature costs
    // speed or choice but not the start of the renderer.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // 3.1 becomes 31 and 3.2 becomes 32, so one comparison covers both parts of the version.
    if (major * 10 + minor < 31) return;
    GLint textureSamples = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &textureSamples);
    // The limit for textures can be lower than the GL_MAX_SAMPLES the count was chosen by. The
    // count is kept and the blit used, instead of dropping samples to suit the shader.
    if (textureSamples < samples) return;
    texStorage2DMultisample = reinterpret_cast<TexStorage2DMultisample>(SDL_GL_GetProcAddress("glTexStorage2DMultisample"));
    if (!texStorage2DMultisample) return;
    // sampler2DMS does not exist in the 3.00 shading language, so this program alone asks for
    // 3.10.
    resolve = program("resolve", kResolveVertex, kResolveFragment, "#version 310 es\n");
    if (!resolve) log::debug("resolving the frame with a blit: the resolve shader does not build");
}

// The answer can change with the first frame or a resize: prepareFrame drops the shader, or
// multisampling as a whole, when a frame cannot be made.
bool GlesRenderer::resolvesInShader() const { return impl_->samples > 0 && impl_->resolve != 0; }

// May be called with nothing or part of a frame made. Setting the names and the size to 0 makes a
// second call harmless and stops prepareFrame from reusing a frame that is gone.
void GlesRenderer::Impl::releaseMultisampling() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    const GLuint buffers[] = {msaaColor, msaaDepth};
    glDeleteRenderbuffers(2, buffers);
    if (msaaColorTexture) glDeleteTextures(1, &msaaColorTexture);
    msaaFbo = msaaColor = msaaDepth = msaaColorTexture = 0;
    msaaSize = {0, 0};
}

// Sizes the multisampled frame to the viewport (anew when the window changed
// size) and points the passes at it. A frame the shader resolve cannot have
// is tried again for the blit; a device that can make neither draws
// single-sampled from then on.
void GlesRenderer::Impl::prepareFrame(glm::ivec2 viewport) {
    // The window's framebuffer is the answer unless a multisampled frame is ready below. A
    // viewport without area, as a minimised window may have, ends here without giving up
    // multisampling for later.
    frameFbo = 0;
    if (samples == 0 || viewport.x <= 0 || viewport.y <= 0) return;
    if (msaaFbo && msaaSize == viewport) {
        frameFbo = msaaFbo;
        return;
    }
    releaseMultisampling();
    // makeFrame takes any GL error as a refusal, so an old error still pending would cost the
    // renderer its multisampling.
    takePendingErrors("making the multisampled frame");
    // With `resolve` set to 0 the second makeFrame takes its renderbuffer branch. The change
    // lasts: later sizes go straight to the blit.
    if (!makeFrame(viewport) && resolve) {
        log::debug("resolving the frame with a blit: a {}-sample texture frame of {}x{} cannot be made", samples,
                   viewport.x, viewport.y);
        glDeleteProgram(resolve);
        resolve = 0;
        (void)makeFrame(viewport);
    }
    // makeFrame releases what it made when it fails, so a zero name here means that neither kind
    // worked. With samples at 0 the early return above applies from the next frame on.
    if (!msaaFbo) {
        log::debug("no multisampling: a {}-sample frame of {}x{} cannot be made", samples, viewport.x, viewport.y);
        samples = 0;
        return;
    }
    log::debug("a {}-sample frame of {}x{}, resolved by {}", samples, viewport.x, viewport.y,
               resolve ? "the renderer's shader" : "a blit");
    // Recorded after the frame exists, because releaseMultisampling, which runs before and on
    // failure, resets the size.
    msaaSize = viewport;
    frameFbo = msaaFbo;
}

// The multisampled frame for the resolve in use: its colour a texture for the
// shader, a renderbuffer for the blit. Nothing is kept when it cannot be made.
bool GlesRenderer::Impl::makeFrame(glm::ivec2 viewport) {
    // A multisampled frame is made from new objects for each size; the texture branch has to, as
    // glTexStorage fixes a texture's size for good.
    glGenFramebuffers(1, &msaaFbo);
    glGenRenderbuffers(1, &msaaDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    if (resolve) {
        glGenTextures(1, &msaaColorTexture);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColorTexture);
        // GL_TRUE asks for fixed sample positions. A framebuffer that mixes a multisampled texture
        // with a renderbuffer, as here with the depth, is incomplete without it.
        texStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, viewport.x, viewport.y, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColorTexture, 0);
    } else {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, viewport.x, viewport.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    // Depth needs the same sample count as the colour, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, viewport.x, viewport.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A refused size or sample count leaves errors behind: all taken here, not
    // by the frame's check nor by the next try.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) complete = false;
    // Makes the next tries fail on purpose, to walk the fallbacks. Where the shader resolve is in
    // use, 1 refuses the texture frame and leads to the blit, while 2 refuses the blit's frame as
    // well and leads to single-sampled drawing.
    if (config.refusedFrames > 0) {
        --config.refusedFrames;
        complete = false;
    }
    if (!complete) releaseMultisampling();
    return complete;
}

void GlesRenderer::Impl::resolveFrame(glm::ivec2 viewport) {
    // Without a multisampled frame the passes drew into the window directly and there is nothing
    // to copy.
    if (frameFbo == 0) return;
    if (resolve) {
        // The window's framebuffer is bound before the frame's texture is sampled; reading a
        // texture that is attached to the framebuffer being drawn into is undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, viewport.x, viewport.y);
        // The UI pass leaves blending on, and the average must replace the window's pixels, not
        // mix with them. Depth and culling are off so that no part of the covering triangle is
        // rejected.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(resolve);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColorTexture);
        glUniform1i(uniform(resolve, "uFrame"), 0);
        glUniform1i(uniform(resolve, "uSamples"), samples);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        // Back on because glClear obeys the depth mask: left off, a later depth clear would do
        // nothing.
        glDepthMask(GL_TRUE);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // GLES wants the source and target rectangles of a multisampled blit to be the same, hence no
    // scaling and GL_NEAREST. Colour alone is copied, since nothing reads the window's depth
    // afterwards.
    glBlitFramebuffer(0, 0, viewport.x, viewport.y, 0, 0, viewport.x, viewport.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlesRenderer::Impl::init() {
    // init ends by treating any GL error as failure, so errors from before it are taken out first.
    takePendingErrors("the renderer's set-up");
    // The programs are built before any is checked, so one start logs the faults of all five. The
    // mesh programs share kInstanceInputs and so the attribute locations, which lets one vertex
    // array serve both the lit and the shadow pass.
    lit = program("lit", std::string(kInstanceInputs) + kLitVertex, kLitFragment);
    depth = program("shadow depth", std::string(kInstanceInputs) + kDepthVertex, kDepthFragment);
    sky = program("sky", kSkyVertex, kSkyFragment);
    fx = program("particles and lines", kFxVertex, kFxFragment);
    ui = program("ui", kUiVertex, kUiFragment);
    if (!lit || !depth || !sky || !fx || !ui) return false;

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &fxVao);
    glGenBuffers(1, &fxBuffer);
    glBindVertexArray(fxVao);
    glBindBuffer(GL_ARRAY_BUFFER, fxBuffer);
    glEnableVertexAttribArray(0);
    // The pointer call stores the buffer bound at this moment in the vertex array. drawEffects can
    // therefore refill fxBuffer with glBufferData and draw without setting the attributes again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, uv)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    // Rows stand in the order of the locations in kUiVertex, since the index in the loop below is
    // the location. A new attribute needs a row here, a higher loop bound and a line in the
    // shader.
    struct Attr {
        GLint size;
        std::size_t offset;
    };
    const Attr attrs[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, uv)},
                          {2, offsetof(UiVertex, local)},    {4, offsetof(UiVertex, color)},
                          {4, offsetof(UiVertex, shape)},    {2, offsetof(UiVertex, fill)},
                          {4, offsetof(UiVertex, clip)}};
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(attrs[i].offset));
    }
    glBindVertexArray(0);

    // The shadow map: a depth texture compared in the lookup (hardware PCF).
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, config.shadowMapSize, config.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering together with the compare mode makes the driver compare four texels and
    // blend the results, which is the 2x2 softening shadowAt relies on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 when the point is no farther from the light than the stored depth, that is,
    // when it is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    // A framebuffer with depth alone: no colour is drawn or read, and both are told so before the
    // completeness check.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::error("the shadow map framebuffer is incomplete");
        return false;
    }

    // Its storage comes with the first UI drawn, at the atlas's size then.
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // The default minifying filter expects mipmaps. This texture has none, and without another
    // filter it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The sample count comes first because chooseShaderResolve compares the texture limit with it.
    // The frame itself waits for prepareFrame, when the viewport is known.
    chooseSamples();
    if (samples > 0 && config.resolveInShader) chooseShaderResolve();
    return glGetError() == GL_NO_ERROR;
}

// Returns the cached buffers or makes them. Vertices and indices are sent once per serial, so new
// contents under the same serial would not be noticed. The pointer stays good while the entry
// lives, as growing an unordered_map does not move its elements.
GlesRenderer::Impl::GpuMesh* GlesRenderer::Impl::upload(const MeshPtr& mesh) {
    if (auto it = meshes.find(mesh->serial()); it != meshes.end()) return &it->second;
    GpuMesh m;
    m.source = mesh;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(Vertex)),
                 mesh->vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The index buffer binding belongs to the vertex array, so it is made while m.vao is bound and
    // not undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    // The per-instance attributes read from the shared instance buffer; their
    // offsets are set per batch (bindInstances).
    for (GLuint a = 3; a <= 12; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves these attributes on once per instance; with 0 they would advance
        // with the vertices and each corner would get another instance's matrix.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &meshes.emplace(mesh->serial(), m).first->second;
}

// Frees the buffers of meshes nobody holds any more. It deletes GL objects, so the context must be
// current; render calls it now and then, not each frame, as the walk covers the whole cache.
void GlesRenderer::Impl::purgeMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next entry, so the loop steps forward in the other branch alone.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Writes into the vertex array that is bound, so drawBatches binds the mesh's array first. The
// pointers stay in that array after the draw, which is harmless because each batch sets them anew.
void GlesRenderer::Impl::bindInstances(std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The start of the batch in bytes: a batch that begins at instance 10 starts at 10 * 144 =
    // 1440. While a buffer is bound, the pointer argument of glVertexAttribPointer is read as an
    // offset into it.
    const std::size_t base = firstInstance * sizeof(InstanceData);
    auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr GLsizei stride = sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, model) + i * sizeof(glm::vec4)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(7 + i, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, normal) + i * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, tint)));
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, emissive)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, surface)));
}

// Expects the caller to have chosen a program with its uniforms, uploaded the meshes and filled
// the instance buffer from the vector these batches index into.
void GlesRenderer::Impl::drawBatches(const std::vector<Batch>& batches) {
    for (const Batch& b : batches) {
        auto it = meshes.find(b.mesh->serial());
        // A mesh that was not uploaded is left out without a message, which is why both callers
        // run upload over their items first.
        if (it == meshes.end()) continue;
        glBindVertexArray(it->second.vao);
        bindInstances(b.firstInstance);
        // The index offset is in bytes: a sub-mesh starting at index 36 begins at 36 * 4 = 144.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.subMesh.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(std::size_t{b.subMesh.firstIndex} * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(b.count));
        ++drawCalls;
    }
    glBindVertexArray(0);
}

namespace {

// Appends the instance data of `items` and returns the batches that draw them.
// Opaque items: one batch per sub-mesh, in the order of each one's first item.
// Ordered (transparent) items: only neighbours may share a batch.
std::vector<Batch> batchItems(const std::vector<DrawItem>& items, std::vector<InstanceData>& instances,
                              bool keepOrder) {
    std::vector<Batch> batches;
    if (keepOrder) {
        for (const DrawItem& item : items) {
            // Sub-meshes A A B A give three batches of 2, 1 and 1: joining the last A to the first
            // two would draw it before B and blend in the wrong order. Materials are not compared,
            // as their values are in the instance data.
            if (batches.empty() || batches.back().mesh != item.mesh ||
                batches.back().subMesh.firstIndex != item.subMesh.firstIndex)
                batches.push_back({item.mesh, item.subMesh, instances.size(), 0});
            instances.push_back(instanceOf(item));
            ++batches.back().count;
        }
        return batches;
    }
    std::vector<std::vector<const DrawItem*>> groups;
    std::unordered_map<std::uint64_t, std::size_t> index;
    for (const DrawItem& item : items) {
        const std::uint64_t key = item.mesh->serial() * 1024u + item.subMesh.firstIndex;
        auto [it, fresh] = index.emplace(key, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(&item);
    }
    // Instances are appended group by group, so a batch's instances lie side by side and a start
    // and a count describe them. The start is read before the group's first instance is added.
    for (const auto& g : groups) {
        batches.push_back({g.front()->mesh, g.front()->subMesh, instances.size(), g.size()});
        for (const DrawItem* item : g) instances.push_back(instanceOf(*item));
    }
    return batches;
}

}  // namespace

// --- Shadows -----------------------------------------------------------------

glm::mat4 GlesRenderer::Impl::renderShadows(RenderWorld& world, const Camera& camera, const Light& light) {
    const RenderSettings& s = world.settings();
    // A sphere around the part of the view that gets shadows; a sphere keeps the
    // map's size steady as the camera turns.
    const float reach = std::min(s.shadowDistance, camera.farClip());
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    const glm::vec3 centre = camera.transform().position() + camera.transform().forward() * (reach * 0.5f);
    // The centre lies half the reach ahead, so a far corner is reach / 2 away along the view, plus
    // the half width and half height there. With reach 40, a field of view of 90 degrees and
    // aspect 1 that is sqrt(400 + 1600 + 1600) = 60.
    const float radius = std::sqrt(reach * reach * 0.25f + std::pow(reach * tanHalf * camera.aspect(), 2.0f) +
                                   std::pow(reach * tanHalf, 2.0f));
    const glm::vec3 dir = light.direction();
    // lookAt needs an up vector that is not parallel to the view. For a light shining almost
    // straight down or up the y axis would be, and the matrix would break down, so z is used.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // For a radius of 60 the light's eye sits 140 back and the far plane is at 200, which just
    // reaches the other side of the sphere.
    const float back = radius + 80.0f;  // casters up to this far toward the light still cast
    const glm::mat4 view = glm::lookAt(centre - dir * back, centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius);
    // Snap to whole texels so shadow edges do not crawl as the camera moves.
    const float half = static_cast<float>(config.shadowMapSize) * 0.5f;
    // Clip space from -1 to 1 spans the whole map, so half the map size converts it to texels.
    // With a 2048 map, a world origin at x = 0.30005 lies at texel 307.2512; the shift of -0.2512
    // / 1024 moves it to 307.
    glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1);
    origin *= half;
    const glm::vec2 shift = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) / half;
    // An orthographic projection keeps w at 1, so adding to its translation column moves the
    // result by exactly that much in clip space.
    proj[3][0] += shift.x;
    proj[3][1] += shift.y;
    const glm::mat4 lightViewProj = proj * view;

    std::vector<DrawItem> casters;
    for (const MeshRenderer* r : world.meshRenderers()) {
        if (!r->castShadows() || !r->mesh()) continue;
        const Bounds b = r->worldBounds();
        // Tested against the light's box and not the camera's view, so an object behind the camera
        // can still throw its shadow into the picture.
        if (!boxInView(lightViewProj, b)) continue;
        const auto materials = r->materials();
        const auto& subs = r->mesh()->subMeshes();
        for (std::size_t i = 0; i < subs.size(); ++i) {
            // A renderer with fewer materials than sub-meshes uses its last one for the rest: with
            // 2 materials, sub-mesh 4 gets material 1. The list must hold at least one.
            const Material& m = materials[std::min(i, materials.size() - 1)];
            if (m.transparent() || subs[i].indexCount == 0) continue;
            // The last value is the sort depth; 0 will do, because the depth buffer settles the
            // result and batchItems is told not to keep an order.
            casters.push_back({r, r->mesh().get(), subs[i], &m, r->transform().localToWorld(), 0.0f});
        }
    }
    // Runs before the instance buffer is bound, because upload binds a new mesh's vertex buffer to
    // the same GL_ARRAY_BUFFER target and glBufferData would then fill the wrong one.
    for (const DrawItem& c : casters) upload(c.renderer->mesh());
    instances.clear();
    const std::vector<Batch> batches = batchItems(casters, instances, false);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The whole store is replaced instead of written over, so the driver can hand out new memory
    // while earlier draws still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, config.shadowMapSize, config.shadowMapSize);
    // Comes before the clear, which writes no depth while the mask is off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces, so open meshes (planes, leaves) cast too; the offset keeps lit faces clean.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth);
    glUniformMatrix4fv(uniform(depth, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    drawBatches(batches);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Hands the drawing back to the frame's framebuffer. The viewport still has the size of the
    // shadow map; renderCamera sets it right afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    return lightViewProj;
}

// --- Camera passes -----------------------------------------------------------

void GlesRenderer::Impl::drawSky(const RenderSettings& s, const Camera& camera, const Light* light) {
    // Runs after the opaque meshes and needs their depth: it shades the pixels they left at the
    // clear value. It changes the program, the depth mask and culling and does not put them back,
    // so the caller sets what it needs next.
    const glm::mat4 vp = camera.projectionMatrix() * camera.viewMatrix();
    glUseProgram(sky);
    glUniformMatrix4fv(uniform(sky, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
    const glm::vec3 eye = camera.transform().position();
    glUniform3f(uniform(sky, "uCameraPos"), eye.x, eye.y, eye.z);
    glUniform3fv(uniform(sky, "uTop"), 1, glm::value_ptr(glm::vec3(s.skyTop)));
    glUniform3fv(uniform(sky, "uHorizon"), 1, glm::value_ptr(glm::vec3(s.skyHorizon)));
    glUniform3fv(uniform(sky, "uBottom"), 1, glm::value_ptr(glm::vec3(s.skyBottom)));
    // Without a light the sun's colour is zero, which removes disc and glow; the direction then
    // just has to be a valid unit vector.
    const glm::vec3 sunDir = light ? -light->direction() : glm::vec3(0, 1, 0);
    const glm::vec3 sunColor = light ? glm::vec3(light->color()) * light->intensity() : glm::vec3(0.0f);
    glUniform3fv(uniform(sky, "uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(uniform(sky, "uSunColor"), 1, glm::value_ptr(sunColor));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindVertexArray(0);
}

void GlesRenderer::Impl::renderCamera(RenderWorld& world, Camera& camera, glm::ivec2 viewport) {
    const RenderSettings& s = world.settings();
    // The first light in the world's list is the one that lights meshes, casts shadows and places
    // the sun; others have no effect in these passes.
    const Light* light = world.lights().empty() ? nullptr : world.lights().front();

    glm::mat4 lightViewProj{1.0f};
    const bool shadows = light && light->shadows() && light->intensity() > 0.0f && light->shadowStrength() > 0.0f;
    // Comes before the frame is bound and the queue is batched, as it uses its own framebuffer and
    // viewport and fills the same instance vector and buffer as this pass.
    if (shadows) lightViewProj = renderShadows(world, camera, *light);

    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, viewport.x, viewport.y);
    glDepthMask(GL_TRUE);
    // Sky and DepthOnly clear depth alone. With Sky, drawSky covers the pixels left over; with
    // DepthOnly, what earlier cameras drew stays visible behind this one's objects.
    if (camera.clearMode() == CameraClear::SolidColor) {
        const glm::vec4& c = camera.clearColor();
        glClearColor(c.x, c.y, c.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const RenderQueue queue = buildRenderQueue(world, camera);
    for (const auto* list : {&queue.opaque, &queue.transparent})
        for (const DrawItem& item : *list) upload(item.renderer->mesh());
    // Both lists go into one vector and one upload, with the transparent batches starting after
    // the opaque instances. Clearing the vector between the two calls would make the first batches
    // point at the wrong data.
    instances.clear();
    const std::vector<Batch> opaque = batchItems(queue.opaque, instances, false);
    const std::vector<Batch> transparent = batchItems(queue.transparent, instances, true);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);

    const glm::mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
    const glm::vec3 eye = camera.transform().position();
    glUseProgram(lit);
    glUniformMatrix4fv(uniform(lit, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(uniform(lit, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const float texel = 1.0f / static_cast<float>(config.shadowMapSize);
    // World size of one shadow texel, roughly: the normal offset scales with it.
    glUniform1f(uniform(lit, "uNormalBias"), shadows ? 2.0f / std::abs(lightViewProj[0][0]) * texel * 1.5f : 0.0f);
    // With no light, the black colour cancels the direct term and ambient light remains; the
    // downward direction is a placeholder the shader can still use.
    const glm::vec3 lightDir = light ? light->direction() : glm::vec3(0, -1, 0);
    const glm::vec3 lightColor = light ? glm::vec3(light->color()) * light->intensity() : glm::vec3(0.0f);
    glUniform3fv(uniform(lit, "uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(uniform(lit, "uLightColor"), 1, glm::value_ptr(lightColor));
    const glm::vec3 ambient = glm::vec3(s.ambientColor) * s.ambientIntensity;
    glUniform3fv(uniform(lit, "uAmbient"), 1, glm::value_ptr(ambient));
    // At 0 the shader skips the lookup, so whatever the map holds from another camera or frame
    // does not show.
    glUniform1f(uniform(lit, "uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform1f(uniform(lit, "uShadowStrength"), light ? light->shadowStrength() : 0.0f);
    glUniform3f(uniform(lit, "uCameraPos"), eye.x, eye.y, eye.z);
    setFog(lit, s);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(uniform(lit, "uShadowMap"), 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles wind so that their cross product points outward; in this
    // left-handed view that is clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque surfaces go first so that their depth hides the sky and the transparent parts behind
    // them. Transparent batches are then tested against it.
    drawBatches(opaque);
    if (camera.clearMode() == CameraClear::Sky) {
        drawSky(s, camera, light);
        // drawSky left its own program in use. The uniforms set above belong to the lit program
        // and are still there, so switching back is enough.
        glUseProgram(lit);
    }

    glEnable(GL_BLEND);
    // Colour blends; the framebuffer's alpha stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Transparent surfaces are tested against depth but do not write it, otherwise a near pane
    // would cut away smoke or glass drawn after it that should show through.
    glDepthMask(GL_FALSE);
    drawBatches(transparent);

    drawEffects(world, camera, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

// --- Particles and lines -----------------------------------------------------

void GlesRenderer::Impl::drawEffects(RenderWorld& world, const Camera& camera, const glm::mat4& viewProj) {
    // Builds the particles and lines of this camera on the CPU, facing its eye, so it has to run
    // again for each camera. One upload holds them all, and the ranges say which part uses which
    // blend mode.
    fxVertices.clear();
    std::vector<FxRange> ranges;
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 right = camera.transform().right();
    const glm::vec3 up = camera.transform().up();
    const glm::mat4 view = camera.viewMatrix();

    // A square of two triangles spanned by the camera's right and up vectors, so it is parallel to
    // the screen. r and u are half extents: the side length is twice their length.
    auto quad = [&](const glm::vec3& c, const glm::vec3& r, const glm::vec3& u, const glm::vec4& color) {
        const glm::vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        const glm::vec2 uvs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i : {0, 1, 2, 0, 2, 3}) fxVertices.push_back({corners[i], color, uvs[i]});
    };

    // Systems farthest first, so nearer smoke blends over farther fire.
    // (depth, order of joining) pairs: ties keep the order systems became visible in.
    std::vector<std::pair<float, std::size_t>> order;
    const auto& all = world.particleSystems();
    // The depth is negated so that a plain ascending sort puts the farthest first: systems 5 and
    // 30 ahead get the keys -5 and -30, and -30 comes first. A system is placed by its transform,
    // and its particles keep their stored order.
    for (std::size_t i = 0; i < all.size(); ++i)
        order.emplace_back(-(view * glm::vec4(all[i]->transform().position(), 1.0f)).z, i);
    std::sort(order.begin(), order.end());
    for (const auto& [negDepth, i] : order) {
        const ParticleSystem* ps = all[i];
        if (ps->particleCount() == 0) continue;
        FxRange range{fxVertices.size(), 0, ps->settings.blend == ParticleBlend::Additive};
        const bool local = ps->settings.space == SimulationSpace::Local;
        for (const Particle& p : ps->particles()) {
            // Particles simulated in local space follow their transform and are moved to the world
            // here; the others already hold world positions.
            const glm::vec3 at = local ? ps->transform().transformPoint(p.position) : p.position;
            const float h = p.size * 0.5f;
            if (h <= 0.0f || p.color.w <= 0.0f) continue;
            quad(at, right * h, up * h, p.color);
        }
        range.count = fxVertices.size() - range.first;
        if (range.count) ranges.push_back(range);
    }

    // Lines come after the particle systems and are not sorted with them, so where they overlap
    // the lines blend on top.
    for (const LineRenderer* line : world.lineRenderers()) {
        const std::vector<glm::vec3> points = line->worldPositions();
        if (points.size() < 2 || line->width() <= 0.0f) continue;
        // Read by point index below, so it must hold one colour for each point.
        const std::vector<glm::vec4> colors = line->pointColors();
        FxRange range{fxVertices.size(), 0, false};
        const float half = line->width() * 0.5f;
        auto side = [&](std::size_t i) {
            // The direction runs from the previous to the next point, and at an end from the one
            // neighbour there is. Its cross product with the line to the eye points sideways on
            // screen, which keeps the ribbon turned toward the camera.
            const glm::vec3 tangent = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
            glm::vec3 s = glm::cross(tangent, eye - points[i]);
            const float len = glm::length(s);
            // The cross product vanishes when the line points at the eye or its neighbours
            // coincide. Dividing by that length would spoil the vertices, so the camera's right
            // vector stands in.
            return len > 1e-6f ? s / len * half : right * half;
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec3 a = points[i], b = points[i + 1];
            // A segment's end uses the same side vector as the next one's start, so the pieces
            // join without a gap. Four points give three segments and 18 vertices.
            const glm::vec3 sa = side(i), sb = side(i + 1);
            const FxVertex v[4] = {{a - sa, colors[i], {0, -1}}, {a + sa, colors[i], {0, 1}},
                                   {b + sb, colors[i + 1], {0, 1}}, {b - sb, colors[i + 1], {0, -1}}};
            for (int k : {0, 1, 2, 0, 2, 3}) fxVertices.push_back(v[k]);
        }
        range.count = fxVertices.size() - range.first;
        ranges.push_back(range);
    }
    if (ranges.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, fxBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxVertices.size() * sizeof(FxVertex)), fxVertices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(fx);
    glUniformMatrix4fv(uniform(fx, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(uniform(fx, "uCameraPos"), eye.x, eye.y, eye.z);
    setFog(fx, world.settings());
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(fxVao);
    // Drawn in the order collected, switching the blend per range. Additive ranges use GL_ONE for
    // the target, so they brighten what is behind them without covering it.
    for (const FxRange& r : ranges) {
        if (r.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        ++drawCalls;
    }
    glBindVertexArray(0);
}

// --- The UI ------------------------------------------------------------------

void GlesRenderer::Impl::drawUi(RenderWorld& world, glm::ivec2 viewport) {
    world.collectUi(uiList);
    if (uiList.items.empty()) return;
    // The minimum of 1 keeps the divisions here and in the vertex shader valid before a screen
    // size is known.
    const glm::vec2 screen{static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1))};
    // Raster pixels per UI pixel: glyphs and icons are drawn at the real density.
    const float scale = static_cast<float>(viewport.x) / screen.x;
    uiVertices.clear();

    // Adds one rectangle as six vertices. The centre is passed separately and not taken from min
    // and max, because a partly filled rectangle must keep turning, and rounding its corners,
    // around the middle of the full one.
    auto emit = [&](glm::vec2 min, glm::vec2 max, const AtlasRect& cell, glm::vec2 uvMin, glm::vec2 uvMax,
                    const glm::vec2& centre, float rotation, const glm::vec4& color, const glm::vec4& shape,
                    const glm::vec2& fill, const glm::vec4& clip) {
        // uv 0..1 within the cell, v down the atlas: the rectangle's bottom is the cell's bottom row.
        // In texels here: the atlas may grow taller while the frame is laid out.
        const float u0 = static_cast<float>(cell.x) + uvMin.x * static_cast<float>(cell.w);
        const float u1 = static_cast<float>(cell.x) + uvMax.x * static_cast<float>(cell.w);
        const float v0 = static_cast<float>(cell.y) + (1.0f - uvMin.y) * static_cast<float>(cell.h);
        const float v1 = static_cast<float>(cell.y) + (1.0f - uvMax.y) * static_cast<float>(cell.h);
        const glm::vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        const glm::vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const float c = std::cos(glm::radians(rotation)), s = std::sin(glm::radians(rotation));
        for (int i : {0, 1, 2, 0, 2, 3}) {
            const glm::vec2 local = corners[i] - centre;
            // Turns counter-clockwise with y up: at 90 degrees (1, 0) becomes (0, 1). The unturned
            // offset goes to the shader as well, which needs the rectangle's own axes.
            const glm::vec2 turned = rotation != 0.0f ? glm::vec2(c * local.x - s * local.y, s * local.x + c * local.y) : local;
            uiVertices.push_back({centre + turned, uvs[i], local, color, shape, fill, clip});
        }
    };

    // Items are added in list order, and that order is what stacks them: with depth testing off,
    // later triangles of the one draw call blend over earlier ones.
    for (const ui::UiItem& item : uiList.items) {
        if (item.kind == ui::UiItem::Kind::Quad) {
            const ui::UiQuad& q = item.quad;
            if (q.color.w <= 0.0f || q.max.x <= q.min.x || q.max.y <= q.min.y) continue;
            const glm::vec2 size = q.max - q.min;
            const AtlasRect* cell = nullptr;
            AtlasRect white = atlas.white();
            white = {white.x + 1, white.y + 1, 1, 1};  // the middle of the white block
            if (!q.sprite.empty()) {
                // The cell is asked for in whole raster pixels, so a width of 24.3 at scale 2 is
                // rounded from 48.6 to 49; the rectangle on screen keeps its exact size.
                cell = atlas.sprite(q.sprite, static_cast<int>(std::lround(size.x * scale)),
                                    static_cast<int>(std::lround(size.y * scale)));
                if (!cell) continue;  // logged by the atlas
            }
            const float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
            glm::vec2 min = q.min, max = q.max, uvMin{0, 0}, uvMax{1, 1};
            // Any x of 1.5 or more means no radial fill to the shader; 2 lies beyond every real
            // amount, which ends at 1.
            glm::vec2 fill{2.0f, 0.0f};
            // A linear fill keeps the part from one edge (the far edge when filling from the end).
            auto cut = [&](int axis) {
                // The rectangle and its uv are cut together, so the picture is cropped and not
                // squeezed. For a width of 100 and an amount of 0.3, filling from the start keeps
                // the first 30 with uv 0 to 0.3, and from the end the last 30 with uv 0.7 to 1.
                if (q.fillFromEnd) {
                    min[axis] = max[axis] - size[axis] * amount;
                    uvMin[axis] = 1.0f - amount;
                } else {
                    max[axis] = min[axis] + size[axis] * amount;
                    uvMax[axis] = amount;
                }
            };
            switch (q.fill) {
                case ui::FillMethod::None: break;
                case ui::FillMethod::Horizontal: cut(0); break;
                case ui::FillMethod::Vertical: cut(1); break;
                case ui::FillMethod::Radial360: fill = {amount, q.fillFromEnd ? 1.0f : 0.0f}; break;
            }
            if (amount <= 0.0f && q.fill != ui::FillMethod::None) continue;
            const glm::vec2 half = size * 0.5f;
            // A radius above half the shorter side would make the inner box of the distance
            // formula negative. A 100 x 20 bar with radius 50 gets 10 and so fully round ends.
            const float radius = std::clamp(q.cornerRadius, 0.0f, std::min(half.x, half.y));
            emit(min, max, cell ? *cell : white, uvMin, uvMax, (q.min + q.max) * 0.5f, q.rotationDegrees, q.color,
                 {half.x, half.y, radius, 1.0f / scale}, fill, q.clipRect);
        } else {
            const ui::UiText& t = item.text;
            if (t.color.w <= 0.0f) continue;
            for (const PlacedGlyph& g : atlas.layoutText(t, scale))
                emit(g.min, g.max, g.cell, {0, 0}, {1, 1}, (g.min + g.max) * 0.5f, 0.0f, t.color,
                     {(g.max - g.min) * 0.5f, 0.0f, 1.0f / scale}, {2.0f, 0.0f}, t.clipRect);
        }
    }
    if (uiVertices.empty()) return;
    // Done after the layout, because the height is final just then. Texel row 128 is v = 0.5 in an
    // atlas 256 rows tall but 0.25 once it has grown to 512.
    const glm::vec2 texel{1.0f / static_cast<float>(atlas.width()), 1.0f / static_cast<float>(atlas.height())};
    for (UiVertex& v : uiVertices) v.uv *= texel;

    // Upload what the atlas gained this frame: all of it after a wipe, and a
    // texture of the new size when it grew.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Taken before the cases below, even if the whole image is sent, since the call also resets
    // the range; otherwise the same rows would go up again next frame.
    auto [top, rows] = atlas.takeDirtyRows();
    const std::uint8_t* pixels = atlas.image().rgba.data();
    // The stored height starts at 0, so the first UI comes through here and gives the texture its
    // storage. The upload carries the whole image, hence the row count of 0 afterwards; it also
    // covers a wipe, so the generation is noted too.
    if (atlas.height() != atlasHeight) {
        atlasHeight = atlas.height();
        atlasGeneration = atlas.generation();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        rows = 0;
    } else if (atlas.generation() != atlasGeneration) {
        // A wipe at an unchanged height may have altered rows outside the reported range, so the
        // full image replaces it.
        atlasGeneration = atlas.generation();
        top = 0;
        rows = atlasHeight;
    }
    if (rows > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels + static_cast<std::size_t>(top) * atlas.width() * 4);

    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, viewport.x, viewport.y);
    // The UI lies over the scene whatever depth that left behind, and a rotated or mirrored
    // rectangle is not culled.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(ui);
    glUniform2f(uniform(ui, "uScreen"), screen.x, screen.y);
    glUniform1i(uniform(ui, "uAtlas"), 0);
    glBindVertexArray(uiVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices.size()));
    ++drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// --- The renderer ------------------------------------------------------------

std::unique_ptr<GlesRenderer> GlesRenderer::create(Window& window, const GlesRendererConfig& config) {
    // Impl's GL calls, and its clean-up on failure, go to whichever context is current, so this
    // has to come first.
    window.makeCurrent();
    auto impl = std::make_unique<Impl>();
    impl->window = &window;
    impl->config = config;
    // Keeps the map between 256 and 4096 texels a side; the shadow passes read the clamped copy,
    // not the caller's value.
    impl->config.shadowMapSize = std::clamp(config.shadowMapSize, 256, 4096);
    if (!impl->init()) {
        log::error("the GLES 3 renderer cannot start; see the lines above");
        // Returning destroys the half-built Impl, whose destructor frees what init had made while
        // the context is still current. Callers have to handle the null pointer.
        return nullptr;
    }
    return std::unique_ptr<GlesRenderer>(new GlesRenderer(std::move(impl)));
}

GlesRenderer::GlesRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlesRenderer::~GlesRenderer() {
    // The body runs before impl_ is destroyed, so the deletes in Impl's destructor reach this
    // window's context and not another window's objects with the same numbers. The check covers a
    // moved-from pointer.
    if (impl_) impl_->window->makeCurrent();
}

int GlesRenderer::lastDrawCalls() const { return impl_->drawCalls; }

// May differ from what was asked for, and can turn 0 after a frame whose multisampled framebuffer
// was refused.
int GlesRenderer::samples() const { return impl_->samples; }

// The smaller of the two, with anything below 2 counted as off: 8 wanted on a device with 4 gives
// 4, while 1, 0 or a negative wish gives 0. Callers test for 0 to mean single-sampled.
int multisampleCount(int wanted, int deviceMax) {
    const int n = std::min(wanted, deviceMax);
    return n >= 2 ? n : 0;
}

std::string GlesRenderer::description() const {
    // Asks whichever context is current, without switching to the window's. GL returns null when
    // it has no answer, which becomes an empty text.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text ? text : "";
}

void GlesRenderer::render(Scene& scene) {
    Impl& r = *impl_;
    // Another window (a screenshot's) may have taken the thread's context.
    r.window->makeCurrent();
    r.drawCalls = 0;
    const glm::ivec2 viewport = r.window->drawableSize();
    RenderWorld& world = scene.system<RenderWorld>();

    std::vector<Camera*> cameras = world.cameras();
    // Lower depths draw first and later cameras over them. The stable sort keeps cameras of equal
    // depth in the world's order, so overlapping ones do not swap from frame to frame.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    // Decides where this frame is drawn. It comes before the passes because each of them binds
    // frameFbo, and its size must match the viewport used throughout.
    r.prepareFrame(viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, r.frameFbo);
    glViewport(0, 0, viewport.x, viewport.y);
    if (cameras.empty() || cameras.front()->clearMode() == CameraClear::DepthOnly) {
        // Nothing clears the frame: start from the horizon colour, never from last frame's pixels.
        const glm::vec4& c = world.settings().skyHorizon;
        glClearColor(c.x, c.y, c.z, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras) r.renderCamera(world, *camera, viewport);
    // Starts the GPU on the scene while the CPU still lays out text and icons; it does not wait
    // for the work to finish.
    if (r.config.flushBeforeUi) glFlush();
    // Once per frame, after the last camera, so no camera's clear or meshes can cover it. It is
    // drawn before the resolve and is therefore multisampled too.
    r.drawUi(world, viewport);
    r.resolveFrame(viewport);

    // Frames 120, 240 and so on clean up, so the buffers of a dead mesh can linger for up to 120
    // frames.
    if (++r.frames % 120 == 0) r.purgeMeshes();
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) log::warn("GL error {:#x} in a frame", e);
}

Image GlesRenderer::readPixels() const {
    Image img;
    // Reads the window's own framebuffer, which holds the picture after render has resolved into
    // it. Call it before the buffers are swapped, as their contents may be undefined afterwards.
    impl_->window->makeCurrent();
    const glm::ivec2 size = impl_->window->drawableSize();
    img.width = size.x;
    img.height = size.y;
    img.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows run bottom to top; images run top to bottom: the rows swap in place.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // Half the rows are enough, each trading places with its mirror row: at height 5, row 0 swaps
    // with 4 and 1 with 3, and row 2 stays. Going on to the end would turn the picture back.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(&img.rgba[static_cast<std::size_t>(y) * row], &img.rgba[static_cast<std::size_t>(y + 1) * row],
                         &img.rgba[static_cast<std::size_t>(size.y - 1 - y) * row]);
    // Makes the picture opaque whatever alpha the window's framebuffer holds; every fourth byte,
    // from index 3, is an alpha.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace eng
