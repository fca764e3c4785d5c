#include "game/design/JsonText.h"

#include <set>
#include <vector>

namespace game {

namespace {

using Json = nlohmann::json;

// The checking pass: follows the structure without building anything and stops
// at the first fault it finds.
class Checker final : public nlohmann::json_sax<Json> {
public:
    explicit Checker(int maxDepth) : maxDepth_(maxDepth) {}

    JsonParse result;

    bool null() override { return element(); }
    bool boolean(bool) override { return element(); }
    bool number_integer(number_integer_t) override { return element(); }
    bool number_unsigned(number_unsigned_t) override { return element(); }
    bool number_float(number_float_t, const string_t&) override { return element(); }
    bool string(string_t&) override { return element(); }
    bool binary(binary_t&) override { return element(); }

    bool start_object(std::size_t) override { return element() && push(true); }
    bool end_object() override { return pop(); }
    bool start_array(std::size_t) override { return element() && push(false); }
    bool end_array() override { return pop(); }

    bool key(string_t& name) override {
        Frame& f = stack_.back();
        f.key = name;
        if (!f.keys.insert(name).second) {
            locate(true);
            result.error = "member \"" + name + "\" is given twice";
            return false;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // The library's text reads "[json.exception.parse_error.101] parse error at
        // line 3, column 5: ..."; the position and the reason are what a designer needs.
        std::string_view what = ex.what();
        constexpr std::string_view lead = "parse error at ";
        if (auto at = what.find(lead); at != std::string_view::npos) {
            what.remove_prefix(at + lead.size());
        } else if (auto close = what.find("] "); close != std::string_view::npos) {
            what.remove_prefix(close + 2);
        }
        result.error = std::string(what);
        return false;
    }

private:
    struct Frame {
        bool object = false;
        std::size_t count = 0;  // elements begun so far (arrays)
        std::string key;        // the member being read (objects)
        std::set<std::string, std::less<>> keys;
    };

    // Called as every value begins: advances the enclosing array's index.
    bool element() {
        if (!stack_.empty() && !stack_.back().object) ++stack_.back().count;
        return true;
    }

    bool push(bool object) {
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            locate(false);
            result.path.clear();
            result.error = "nested deeper than " + std::to_string(maxDepth_) + " arrays and objects";
            return false;
        }
        Frame frame;
        frame.object = object;
        stack_.push_back(std::move(frame));
        return true;
    }

    bool pop() {
        stack_.pop_back();
        return true;
    }

    // Fills rootIndex and path from the open frames; withKey adds the member
    // being read in the innermost object.
    void locate(bool withKey) {
        std::size_t first = 0;
        if (!stack_.empty() && !stack_.front().object && stack_.front().count > 0) {
            result.rootIndex = stack_.front().count - 1;
            first = 1;
        }
        std::string path;
        for (std::size_t i = first; i < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            const bool innermost = i + 1 == stack_.size();
            if (f.object) {
                if (innermost && !withKey) break;
                if (!path.empty()) path += '.';
                path += f.key;
            } else {
                path += "[" + std::to_string(f.count - 1) + "]";
            }
        }
        result.path = std::move(path);
    }

    int maxDepth_;
    std::vector<Frame> stack_;
};

}  // namespace

JsonParse parseJsonText(std::string_view text, int maxDepth) {
    Checker checker(maxDepth);
    const bool fine = Json::sax_parse(text, &checker, Json::input_format_t::json, /*strict=*/true,
                                      /*ignore_comments=*/true);
    JsonParse out = std::move(checker.result);
    if (!fine) {
        if (out.error.empty()) out.error = "the text is not valid JSON";
        return out;
    }
    out.value = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (out.value.is_discarded()) {
        out.value = nullptr;
        out.error = "the text is not valid JSON";
    }
    return out;
}

}  // namespace game
