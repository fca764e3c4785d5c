#include "engine/render/Image.h"

#include <unordered_set>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace eng {

glm::u8vec4 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const std::uint8_t* p = &rgba[(row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int Image::distinctColors(int limit) const {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 4 <= rgba.size() && static_cast<int>(seen.size()) < limit; i += 4)
        seen.insert(static_cast<std::uint32_t>(rgba[i]) | static_cast<std::uint32_t>(rgba[i + 1]) << 8 |
                    static_cast<std::uint32_t>(rgba[i + 2]) << 16 | static_cast<std::uint32_t>(rgba[i + 3]) << 24);
    return static_cast<int>(seen.size());
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        log::error("cannot write '{}': the image is empty or malformed", path);
        return false;
    }
    // RGBA bytes in memory are SDL's ABGR8888 on a little-endian machine and RGBA8888 on a big one.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error("cannot write '{}': {}", path, SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::error("cannot write '{}': {}", path, IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

Image loadImage(const std::string& path) {
    Image out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log::error("cannot read image '{}': {}", path, IMG_GetError());
        return out;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        log::error("cannot convert image '{}': {}", path, SDL_GetError());
        return out;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        SDL_memcpy(&out.rgba[static_cast<std::size_t>(y) * s->w * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                   static_cast<std::size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace eng
