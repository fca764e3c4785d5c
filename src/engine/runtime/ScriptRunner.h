#pragma once
// ScriptRunner: plays a script of input and checks against the running scenes.
//
// One command a line; `#` starts a comment (outside quotes). Words may be
// "double quoted" to hold spaces; inside quotes \" and \\ stand for themselves
// and \n for a line break.
//
//   wait S                      run frames for S seconds (frame time, not game time)
//   frames N                    run N frames
//   tap PATH                    press and release at the centre of a UI object; fails
//                               when no player could: the centre off the screen, the
//                               object hidden, or something else in front of it there
//   press X Y | move X Y | release X Y
//   drag X1 Y1 X2 Y2 S          press, move over S seconds, release
//   screenshot FILE
//   expect-scene NAME
//   expect-text PATH TEXT       the object's Text (or its first child's) reads TEXT
//   expect-active PATH | expect-inactive PATH
//   print PATH                  the object's state, its text and its rect on screen
//   profile                     the stored profile records
//
// Coordinates are screen pixels with the origin at the top-left (as a person
// reads a screenshot); the runner turns them into the input's bottom-left pixels.
// Pointer commands act as one finger through the real Input, and each runs one
// frame, so the event system and the game see them as a player's touches.
//
// The whole script is checked before anything runs; every error names the
// source and the line ("menu.txt:7: ...").
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

// What the runner needs from parts of the game it does not own.
struct ScriptHooks {
    // Writes the current frame to a PNG file; returns an error text, "" on success.
    std::function<std::string(const std::string& file)> screenshot;
    // Prints every stored profile record; returns an error text, "" on success.
    std::function<std::string(std::ostream& out)> profile;
};

struct ScriptConfig {
    // Unscaled seconds per frame.
    float frameSeconds = 1.0f / 60.0f;
    ScriptHooks hooks;
};

// Exit codes of a run.
enum class ScriptStatus { Passed = 0, Failed = 1, Invalid = 2 };

class ScriptRunner {
public:
    // `out` takes print and profile output; `err` takes errors and failed checks.
    ScriptRunner(Engine& engine, ScriptConfig config, std::ostream& out, std::ostream& err);

    // Checks, then runs, the script `text` read from `source` (named in messages).
    // Invalid: a line that does not parse (nothing ran). Failed: an expectation did
    // not hold or a command could not be carried out; the run stops there.
    ScriptStatus run(std::string_view text, std::string_view source);
    // The same for a file; Invalid when it cannot be read.
    ScriptStatus runFile(const std::string& path);

    // The finger id the runner's pointer commands use.
    static constexpr int kFinger = 0;

private:
    struct Command;
    [[nodiscard]] bool parse(std::string_view text, std::string_view source, std::vector<Command>& out);
    // Runs one command; false (with the message written) when the run must stop.
    bool execute(const Command& c, std::string_view source);

    Engine& engine_;
    ScriptConfig config_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace eng
