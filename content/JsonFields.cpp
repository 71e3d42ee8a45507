// Typed field reading with file-and-field error messages for the content files.
#include "content/JsonFields.h"

#include <cmath>

#include <fmt/format.h>
#include <limits>

namespace kestrune {

namespace {
// Reads typed values out of parsed JSON and turns whatever goes wrong into one message. The keyed
// getters look their member up through Member, which separates a missing key from a present one,
// then check its type and range. Each problem goes through Fail, which keeps the first, so later
// getters can run on defaults without hiding the cause. Array and Object return references: into
// the caller's document, or to these static empty values, which live until the program ends. The
// document must therefore outlive such a reference.
const nlohmann::json& EmptyArray() {
    static const nlohmann::json kEmpty = nlohmann::json::array();
    return kEmpty;
}
const nlohmann::json& EmptyObject() {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return kEmpty;
}
}  // namespace

JsonFields::Json JsonFields::Parse(std::string_view text) {
    // The exception stays inside: callers only see the recorded message.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The empty path makes Fail name the file alone, because a syntax error belongs to no
        // field.
        Fail("", std::string("is not valid JSON (") + e.what() + ")");
        return nullptr;
    }
}

// The first problem wins, since later ones are often only its consequences. Fail("index", "is
// missing") on a.asset gives: a.asset: field "index" is missing.
void JsonFields::Fail(const std::string& path, const std::string& what) {
    if (!error_.empty()) return;
    error_ = path.empty() ? fileName_ + ": " + what : fileName_ + ": field \"" + path + "\" " + what;
}

// Joining "chapterInfos[0]" and "startLevel" gives "chapterInfos[0].startLevel"; at the top level
// the key stands alone, without a leading dot.
std::string JsonFields::Join(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string JsonFields::Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

std::string_view JsonFields::TypeName(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    // Must come before is_number, which is true for integers as well.
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a decimal number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}

// A member whose value is null still counts as present; a value that is not an object has no
// members.
bool JsonFields::Has(const Json& object, std::string_view key) const {
    return object.is_object() && object.find(key) != object.end();
}

// `optional` excuses only a missing key. A key present with null is returned like any other value
// and then fails the caller's type check. The pointer leads into `object`.
const JsonFields::Json* JsonFields::Member(const Json& object, std::string_view key, const std::string& where,
                                           bool optional) {
    if (!object.is_object()) {
        Fail(where, "must be an object, not " + std::string(TypeName(object)));
        return nullptr;
    }
    auto it = object.find(key);
    if (it == object.end()) {
        if (!optional) Fail(Join(where, key), "is missing");
        return nullptr;
    }
    return &*it;
}

std::int32_t JsonFields::IntValue(const Json& v, const std::string& path, IntRange range) {
    if (!v.is_number_integer()) {
        Fail(path, "must be an integer, not " + std::string(TypeName(v)));
        return 0;
    }
    // Values above the signed 64-bit range must be caught before the conversion below:
    // 18446744073709551615 would turn into -1 and pass the default range.
    const bool tooBig = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(range.max);
    const std::int64_t n = tooBig ? 0 : v.get<std::int64_t>();
    if (tooBig || n < range.min || n > range.max) {
        Fail(path, fmt::format("must be within {} .. {}, not {}", range.min, range.max, v.dump()));
        return 0;
    }
    return static_cast<std::int32_t>(n);
}

float JsonFields::FloatValue(const Json& v, const std::string& path, FloatRange range) {
    if (!v.is_number()) {
        Fail(path, "must be a number, not " + std::string(TypeName(v)));
        return 0;
    }
    const double d = v.get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is rejected
    // too. The default bounds lie just within what a float can hold, so the cast stays finite.
    if (!(d >= range.min && d <= range.max)) {
        Fail(path, fmt::format("must be within {} .. {}, not {}", range.min, range.max, v.dump()));
        return 0;
    }
    return static_cast<float>(d);
}

std::string JsonFields::StringValue(const Json& v, const std::string& path) {
    if (!v.is_string()) {
        Fail(path, "must be a string, not " + std::string(TypeName(v)));
        return {};
    }
    return v.get<std::string>();
}

// Passing a fallback is what makes the field optional. The fallback stands in only for a missing
// key and is not checked against `range`; a present but bad value records a problem and gives 0.
std::int32_t JsonFields::Int(const Json& object, std::string_view key, const std::string& where,
                             std::optional<std::int32_t> fallback, IntRange range) {
    const Json* m = Member(object, key, where, fallback.has_value());
    return m ? IntValue(*m, Join(where, key), range) : fallback.value_or(0);
}

float JsonFields::Float(const Json& object, std::string_view key, const std::string& where,
                        std::optional<float> fallback, FloatRange range) {
    const Json* m = Member(object, key, where, fallback.has_value());
    return m ? FloatValue(*m, Join(where, key), range) : fallback.value_or(0.f);
}

bool JsonFields::Bool(const Json& object, std::string_view key, const std::string& where,
                      std::optional<bool> fallback) {
    const Json* m = Member(object, key, where, fallback.has_value());
    if (!m) return fallback.value_or(false);
    if (!m->is_boolean()) {
        Fail(Join(where, key), "must be true or false, not " + std::string(TypeName(*m)));
        return false;
    }
    return m->get<bool>();
}

std::string JsonFields::String(const Json& object, std::string_view key, const std::string& where,
                               std::optional<std::string> fallback) {
    const Json* m = Member(object, key, where, fallback.has_value());
    return m ? StringValue(*m, Join(where, key)) : fallback.value_or(std::string());
}

const JsonFields::Json& JsonFields::Array(const Json& object, std::string_view key, const std::string& where,
                                          bool optional) {
    const Json* m = Member(object, key, where, optional);
    // Either the key is missing and optional, or Member has already recorded the problem; an empty
    // array lets the caller's loop simply run zero times.
    if (!m) return EmptyArray();
    if (!m->is_array()) {
        Fail(Join(where, key), "must be an array, not " + std::string(TypeName(*m)));
        return EmptyArray();
    }
    return *m;
}

const JsonFields::Json& JsonFields::Object(const Json& object, std::string_view key, const std::string& where,
                                           bool optional) {
    const Json* m = Member(object, key, where, optional);
    if (!m) return EmptyObject();
    if (!m->is_object()) {
        Fail(Join(where, key), "must be an object, not " + std::string(TypeName(*m)));
        return EmptyObject();
    }
    return *m;
}

}  // namespace kestrune
