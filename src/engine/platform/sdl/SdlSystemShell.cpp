/*
 * Wraps three SDL calls as the callables of a SystemShell, turning SDL's status codes and null
 * returns into the bool or empty path the caller tests, and logging SDL's error text.
 */
#include "engine/platform/sdl/SdlSystemShell.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

bool openInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log::warn("SDL could not open the address: {}", SDL_GetError());
    return false;
}

bool copyToClipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        log::warn("no clipboard: no display");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    log::warn("SDL could not set the clipboard: {}", SDL_GetError());
    return false;
}

std::filesystem::path prefFolder() {
    char* path = SDL_GetPrefPath("Bowhold", "Bowhold");
    if (!path) {
        log::error("SDL names no preference folder: {}", SDL_GetError());
        return {};
    }
    // The path object copies the string, which SDL allocated and which must go back through
    // SDL_free.
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace

SystemShell sdlSystemShell() {
    return {.openUrl = openInBrowser, .setClipboard = copyToClipboard, .preferenceFolder = prefFolder};
}

}  // namespace eng
