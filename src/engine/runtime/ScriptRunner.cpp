/*
 * Turns script text into a checked list of commands, then plays them against the engine and stops
 * at the first that fails. Parsing splits a line into words, looks the first up in a syntax table
 * and converts the leading number arguments, so execution can index words and numbers without
 * checking counts again. Execution queues a pointer event and then runs the frame that is to see
 * it, and it looks objects up by path when a command needs them. Script coordinates have a
 * top-left origin and are flipped against the current screen height both on the way in and in
 * printed output.
 */
#include "engine/runtime/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// A new kind needs a row in kSyntax to be reachable from a script and a case in execute; without
// the case, execute reaches its last return and the command passes without doing anything.
enum class Kind {
    Wait, Frames, Tap, Press, Move, Release, Drag, Screenshot, ExpectScene, ExpectText, ExpectActive,
    ExpectInactive, Print, Profile,
};

// Parsing indexes the first `numbers` words right after checking the count against `words`, so
// `numbers` must not exceed `words`.
struct Syntax {
    std::string_view name;
    Kind kind;
    int words;    // words after the command (-1: a path and then any text)
    int numbers;  // how many of them, from the first, are numbers
};

// Commands that take a duration keep it as their last number, because the range check in parse
// reads numbers.back(): the only number of wait, the fifth of drag.
constexpr Syntax kSyntax[] = {
    {"wait", Kind::Wait, 1, 1},
    {"frames", Kind::Frames, 1, 1},
    {"tap", Kind::Tap, 1, 0},
    {"press", Kind::Press, 2, 2},
    {"move", Kind::Move, 2, 2},
    {"release", Kind::Release, 2, 2},
    {"drag", Kind::Drag, 5, 5},
    {"screenshot", Kind::Screenshot, 1, 0},
    {"expect-scene", Kind::ExpectScene, 1, 0},
    {"expect-text", Kind::ExpectText, -1, 0},
    {"expect-active", Kind::ExpectActive, 1, 0},
    {"expect-inactive", Kind::ExpectInactive, 1, 0},
    {"print", Kind::Print, 1, 0},
    {"profile", Kind::Profile, 0, 0},
};

// Longest wait or drag, and most frames, one line may ask for: a typo of a few
// digits should fail, not run for days.
constexpr float kMaxSeconds = 3600.0f;
// Small enough that a float holds each whole number up to it exactly, so the later cast to int
// loses nothing.
constexpr float kMaxFrames = 1'000'000.0f;

// Splits a line into words; "quoted words" keep their spaces. False with a
// message on an unterminated quote or an unknown escape.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank: the script is cut at line feeds only, so lines
        // ending in CR LF would otherwise carry it into their last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        // A quote opens a quoted word only where a word starts. Inside a bare word it is an
        // ordinary character, so a"b c" gives the two words a"b and c".
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q != '\\') {
                    word += q;
                    continue;
                }
                // A backslash at the very end of the line leaves `closed` false, so it is reported
                // as an unclosed quote.
                if (i >= line.size()) break;
                const char e = line[i++];
                if (e == 'n')
                    word += '\n';
                else if (e == '"' || e == '\\')
                    word += e;
                else {
                    error = std::string("unknown escape \\") + e + " in a quoted word";
                    return false;
                }
            }
            if (!closed) {
                error = "a quoted word is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                word += line[i++];
        }
        // Empty words are kept, so "" counts as an argument; expect-text needs this to ask for an
        // empty text.
        words.push_back(std::move(word));
    }
    return true;
}

bool parseNumber(const std::string& word, float& value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // The whole word must be consumed, so 12px is refused although from_chars reads the 12.
    // from_chars also accepts inf and nan, which would slip through or upset later range checks
    // and casts; isfinite stops them here.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Flips y between the script's top-left origin and the input's bottom-left one: on a screen 720
// high, y 20 becomes 700.
glm::vec2 toInput(float x, float y) { return {x, static_cast<float>(Screen::height) - y}; }

// The first hidden object on the way up from `go` (itself included), for messages.
const GameObject* hiddenBy(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return &t->gameObject();
    return nullptr;
}

// Climbs from `go` towards the top, so the cost is the depth of `go`, not the size of the tree. An
// object counts as inside itself.
bool inSubtree(const GameObject& root, const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t == &root.transform()) return true;
    return false;
}

// Why a player's finger at the centre of `go` would not reach it, or "" when it
// would: the centre lies off the screen, the object is hidden, or the front-most
// element there is neither the object, nor inside it, nor one it lies inside.
std::string untappable(const Scene& scene, const GameObject& go) {
    const glm::vec2 at = ui::placementOf(go).screenCenter();
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // Written as a negated "inside" test so that a NaN centre also counts as off the screen. The
    // far edges are exclusive: at width 1280, x 1279.5 is on and 1280 is off.
    if (!(at.x >= 0.0f && at.y >= 0.0f && at.x < w && at.y < h)) {
        std::ostringstream m;
        m << "has its centre at (" << at.x << ", " << h - at.y << "), off the " << Screen::width << "x"
          << Screen::height << " screen";
        return m.str();
    }
    if (!go.activeInHierarchy()) {
        const GameObject* by = hiddenBy(go);
        return by && by != &go ? "is hidden by its ancestor '" + by->name() + "'" : std::string("is hidden");
    }
    const auto* events = scene.findSystem<ui::EventSystem>();
    // With no event system there is nothing to ask about covering, so no objection is raised and
    // the tap is still sent.
    if (!events) return {};
    const auto hits = events->raycastAll(at);
    if (hits.empty()) return "has nothing at its centre that takes a tap";
    const GameObject& front = *hits.front();
    // Both directions matter: a path may name a button whose label is hit in front of it, or name
    // the label while the button around it takes the hit.
    if (inSubtree(go, front) || inSubtree(front, go)) return {};
    return "is covered at its centre by '" + front.name() + "'";
}

// The object's own Text wins over a child's. expect-text and print share this lookup, so what
// print shows is what expect-text compares.
const ui::Text* textOf(const GameObject& go) {
    if (auto* t = go.getComponent<ui::Text>()) return t;
    return go.getComponentInChildren<ui::Text>(true);
}

// Writes the same escapes that splitWords reads, so a text from a failure message can be pasted
// into a script as a quoted word. Escaping line breaks also keeps the message on one line.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

// One line that passed parsing. Words that were converted to numbers stay in `words` too;
// expect-text ends up with exactly two words, the path and the joined text.
struct ScriptRunner::Command {
    Kind kind;
    int line;
    std::string name;                // the command as written
    std::vector<std::string> words;  // after the command
    std::vector<float> numbers;
};

// The engine and both streams are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, ScriptConfig config, std::ostream& out, std::ostream& err)
    : engine_(engine), config_(std::move(config)), out_(out), err_(err) {}

ScriptStatus ScriptRunner::runFile(const std::string& path) {
    // Binary mode hands the bytes over unchanged on every platform; splitWords deals with carriage
    // returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err_ << path << ": cannot read the script\n";
        return ScriptStatus::Invalid;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return run(text.str(), path);
}

ScriptStatus ScriptRunner::run(std::string_view text, std::string_view source) {
    // The list is complete before the first command executes, so a typo on the last line leaves
    // the engine untouched.
    std::vector<Command> commands;
    if (!parse(text, source, commands)) return ScriptStatus::Invalid;
    for (const Command& c : commands)
        if (!execute(c, source)) return ScriptStatus::Failed;
    return ScriptStatus::Passed;
}

// Reports bad lines throughout the script instead of stopping at the first: `fail` clears `ok` and
// the loop goes on. `out` may therefore hold the good lines even when the result is false.
bool ScriptRunner::parse(std::string_view text, std::string_view source, std::vector<Command>& out) {
    bool ok = true;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        err_ << source << ":" << lineNo << ": " << msg << "\n";
        ok = false;
    };
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the numbers match what an editor
        // shows, starting at 1.
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);

        std::vector<std::string> words;
        std::string error;
        if (!splitWords(line, words, error)) {
            fail(error);
            continue;
        }
        if (words.empty()) continue;
        const Syntax* syntax = nullptr;
        for (const Syntax& s : kSyntax)
            if (s.name == words[0]) syntax = &s;
        if (!syntax) {
            fail("unknown command '" + words[0] + "'");
            continue;
        }
        Command c{syntax->kind, lineNo, words[0], {words.begin() + 1, words.end()}, {}};
        if (syntax->words < 0) {
            // expect-text PATH TEXT: the text is the rest of the line, words joined by one space.
            if (c.words.size() < 2) {
                fail(c.name + " needs a path and a text (\"\" for an empty one)");
                continue;
            }
            // Unquoted runs of blanks collapse here: New   game becomes "New game". A text that
            // needs its exact spacing, or a #, has to be quoted.
            std::string joined = c.words[1];
            for (std::size_t i = 2; i < c.words.size(); ++i) joined += " " + c.words[i];
            c.words = {c.words[0], joined};
        } else if (static_cast<int>(c.words.size()) != syntax->words) {
            fail(c.name + " takes " + std::to_string(syntax->words) + " argument" + (syntax->words == 1 ? "" : "s") +
                 ", not " + std::to_string(c.words.size()));
            continue;
        }
        bool numbersOk = true;
        for (int i = 0; i < syntax->numbers; ++i) {
            float v = 0.0f;
            if (!parseNumber(c.words[static_cast<std::size_t>(i)], v)) {
                fail(c.name + ": '" + c.words[static_cast<std::size_t>(i)] + "' is not a number");
                numbersOk = false;
                break;
            }
            c.numbers.push_back(v);
        }
        if (!numbersOk) continue;
        // NaN was refused by parseNumber, so two comparisons cover the range.
        if (c.kind == Kind::Wait || c.kind == Kind::Drag) {
            const float s = c.numbers.back();
            if (s < 0.0f || s > kMaxSeconds) {
                fail(c.name + ": seconds must be within 0.." + std::to_string(static_cast<int>(kMaxSeconds)));
                continue;
            }
        }
        if (c.kind == Kind::Frames) {
            const float n = c.numbers[0];
            if (n < 0.0f || n > kMaxFrames || n != std::floor(n)) {
                fail("frames: the count must be a whole number within 0..1000000");
                continue;
            }
        }
        out.push_back(std::move(c));
    }
    return ok;
}

bool ScriptRunner::execute(const Command& c, std::string_view source) {
    const float dt = config_.frameSeconds;
    // Its result is false in all cases, so a caller can report and stop the run with one `return
    // fail(...)`.
    auto fail = [&](const std::string& msg) {
        err_ << source << ":" << c.line << ": " << c.name << ": " << msg << "\n";
        return false;
    };
    // The event is queued first so that the frame run right after can take it in. Each call
    // therefore also advances the game by one frame, and a tap costs two.
    auto pointer = [&](PointerEvent::Type type, glm::vec2 at) {
        Input::queue({type, kFinger, at});
        engine_.frame(dt);
    };
    // The object a path names, or nullptr after reporting it.
    auto object = [&](const std::string& path) -> GameObject* {
        GameObject* go = engine_.scene().find(path);
        if (!go) fail("no object matches '" + path + "'");
        return go;
    };

    switch (c.kind) {
        case Kind::Wait: engine_.runSeconds(c.numbers[0], dt); return true;
        case Kind::Frames: engine_.runFrames(static_cast<int>(c.numbers[0]), dt); return true;
        case Kind::Press: pointer(PointerEvent::Type::Down, toInput(c.numbers[0], c.numbers[1])); return true;
        case Kind::Move: pointer(PointerEvent::Type::Move, toInput(c.numbers[0], c.numbers[1])); return true;
        case Kind::Release: pointer(PointerEvent::Type::Up, toInput(c.numbers[0], c.numbers[1])); return true;
        case Kind::Drag: {
            const glm::vec2 from = toInput(c.numbers[0], c.numbers[1]), to = toInput(c.numbers[2], c.numbers[3]);
            pointer(PointerEvent::Type::Down, from);
            // The small subtraction keeps rounding from adding a step: 0.5 s at 1/60 s gives 30
            // even if the division comes out a hair above 30. A drag of 0 s still makes one move,
            // so the finger reaches its target before release. Press and release add two frames,
            // 32 in this example.
            const int steps = std::max(1, static_cast<int>(std::ceil(c.numbers[4] / dt - 1e-4f)));
            // Starts at 1 because the press already sits at `from`; the last step has a factor of
            // exactly 1 and lands on `to`.
            for (int i = 1; i <= steps; ++i)
                pointer(PointerEvent::Type::Move, glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            pointer(PointerEvent::Type::Up, to);
            return true;
        }
        case Kind::Tap: {
            GameObject* go = object(c.words[0]);
            if (!go) return false;
            // Comes before the untappable check, which already asks for the object's placement on
            // screen.
            if (!go->getComponentInParent<ui::Canvas>())
                return fail("'" + c.words[0] + "' is not on a canvas, so it has no place on screen to tap");
            // A tap that no player could make fails the step, so a script never
            // passes along a path the game does not offer.
            if (const std::string why = untappable(engine_.scene(), *go); !why.empty())
                return fail("'" + c.words[0] + "' " + why + ", so no player can tap it");
            // Through the real input: whatever is in front of the centre gets the tap.
            const glm::vec2 at = ui::placementOf(*go).screenCenter();
            // The centre was taken before the press and serves both events. The press runs a frame
            // in which the game may move or destroy the object, so `go` must not be used after it.
            pointer(PointerEvent::Type::Down, at);
            pointer(PointerEvent::Type::Up, at);
            return true;
        }
        case Kind::Screenshot: {
            // Calling an empty std::function throws, so an unset hook is turned into a failed step
            // first.
            if (!config_.hooks.screenshot) return fail("this build has no renderer to take screenshots with");
            const std::string error = config_.hooks.screenshot(c.words[0]);
            return error.empty() ? true : fail(error);
        }
        case Kind::Profile: {
            if (!config_.hooks.profile) return fail("this build has no profile store to print");
            // Records go to the output stream, while a returned error text goes to the error
            // stream through `fail`.
            const std::string error = config_.hooks.profile(out_);
            return error.empty() ? true : fail(error);
        }
        case Kind::ExpectScene: {
            const std::string& active = SceneManager::activeSceneName();
            if (active == c.words[0]) return true;
            return fail("the scene is " + (active.empty() ? std::string("none (nothing loaded)") : quoted(active)) +
                        ", expected " + quoted(c.words[0]));
        }
        case Kind::ExpectText: {
            GameObject* go = object(c.words[0]);
            if (!go) return false;
            const ui::Text* t = textOf(*go);
            if (!t) return fail("'" + c.words[0] + "' has no text");
            // The match is exact, including case, spaces and line breaks, and does not depend on
            // the object being active.
            if (t->text() == c.words[1]) return true;
            return fail("found " + quoted(t->text()) + ", expected " + quoted(c.words[1]));
        }
        case Kind::ExpectActive:
        case Kind::ExpectInactive: {
            GameObject* go = object(c.words[0]);
            if (!go) return false;
            const bool wantActive = c.kind == Kind::ExpectActive;
            if (go->activeInHierarchy() == wantActive) return true;
            if (wantActive) {
                // An ancestor is named only when it is what hides the object, which tells the
                // script's writer where to look.
                const GameObject* h = hiddenBy(*go);
                return fail("'" + c.words[0] + "' is inactive" +
                            (h && h != go ? " (hidden by its ancestor '" + h->name() + "')" : std::string()));
            }
            return fail("'" + c.words[0] + "' is active");
        }
        case Kind::Print: {
            // Looks the object up directly instead of through `object`: for print a missing object
            // is an answer to show, not a reason to stop the run.
            GameObject* go = engine_.scene().find(c.words[0]);
            out_ << c.words[0] << ":";
            if (!go) {
                out_ << " not found\n";
                return true;
            }
            out_ << (go->activeInHierarchy() ? " active" : " inactive");
            if (const ui::Text* t = textOf(*go)) out_ << ", text " << quoted(t->text());
            if (go->getComponentInParent<ui::Canvas>()) {
                const ui::ScreenRect r = ui::screenBounds(ui::placementOf(*go));
                const float h = static_cast<float>(Screen::height);
                // Flipping y swaps the edges, so max.y gives the top. On a screen 720 high, a rect
                // from y 100 to 160 prints as 560 to 620.
                out_ << ", rect (" << r.min.x << ", " << h - r.max.y << ")-(" << r.max.x << ", " << h - r.min.y << ")";
            }
            out_ << "\n";
            return true;
        }
    }
    return true;
}

}  // namespace eng
