#pragma once
// Reading authored animation data: typed members with errors that name the place
// ("layers[0].states[2].speed: expected a number"). Never throws.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace eng::detail {

class DataReader {
public:
    explicit DataReader(std::string& error) : error_(error) {}

    // False (and the error set) when `j` is not an object.
    bool object(const nlohmann::json& j, const std::string& where) {
        if (j.is_object()) return true;
        return fail(where, "expected an object");
    }
    bool array(const nlohmann::json& j, const std::string& where) {
        if (j.is_array()) return true;
        return fail(where, "expected a list");
    }
    // A required member of `obj`; null when missing (the error set).
    const nlohmann::json* member(const nlohmann::json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it != obj.end()) return &*it;
        fail(where, std::string("missing \"") + key + "\"");
        return nullptr;
    }
    bool text(const nlohmann::json& j, std::string& out, const std::string& where) {
        if (!j.is_string()) return fail(where, "expected a text");
        out = j.get<std::string>();
        return true;
    }
    bool number(const nlohmann::json& j, float& out, const std::string& where) {
        if (!j.is_number()) return fail(where, "expected a number");
        out = j.get<float>();
        if (!std::isfinite(out)) return fail(where, "expected a finite number");
        return true;
    }
    bool boolean(const nlohmann::json& j, bool& out, const std::string& where) {
        if (!j.is_boolean()) return fail(where, "expected true or false");
        out = j.get<bool>();
        return true;
    }
    // An optional member: true when absent (out unchanged) or well typed.
    template <class T, class Read>
    bool optional(const nlohmann::json& obj, const char* key, T& out, const std::string& where, Read read) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        return (this->*read)(*it, out, where + "." + key);
    }
    bool fail(const std::string& where, const std::string& what) {
        error_ = where + ": " + what;
        return false;
    }

private:
    std::string& error_;
};

}  // namespace eng::detail
