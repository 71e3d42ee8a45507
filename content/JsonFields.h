// Reads typed fields out of a content JSON file and keeps the first problem as a message that
// names the file and the field's path ("Catalogue.json: chapterInfos[0].startLevel must be an
// integer, not a string"). Getters return a default after a problem, so a reader can go on and
// check `ok()` once at the end.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrune {

// The range a whole number read from a content file must lie in (both ends included). Every
// number a loader reads has one, documented where the field is read and in docs/ASSETS.md, so
// no arithmetic on read values can overflow.
struct IntRange {
    std::int64_t min = INT32_MIN, max = INT32_MAX;
};
struct FloatRange {
    double min = -3.4e38, max = 3.4e38;
};

class JsonFields {
public:
    using Json = nlohmann::json;

    explicit JsonFields(std::string fileName) : fileName_(std::move(fileName)) {}

    // Parses `text`; on a syntax error records it (with the byte offset) and returns null.
    [[nodiscard]] Json Parse(std::string_view text);

    // `where` is the path of `object` ("" at the top, "chapterInfos[2]" further down).
    [[nodiscard]] bool Has(const Json& object, std::string_view key) const;
    [[nodiscard]] std::int32_t Int(const Json& object, std::string_view key, const std::string& where,
                                   std::optional<std::int32_t> fallback = std::nullopt, IntRange range = {});
    [[nodiscard]] float Float(const Json& object, std::string_view key, const std::string& where,
                              std::optional<float> fallback = std::nullopt, FloatRange range = {});
    [[nodiscard]] bool Bool(const Json& object, std::string_view key, const std::string& where,
                            std::optional<bool> fallback = std::nullopt);
    [[nodiscard]] std::string String(const Json& object, std::string_view key, const std::string& where,
                                     std::optional<std::string> fallback = std::nullopt);
    // The member if it is an array (an empty one when missing and `optional`).
    [[nodiscard]] const Json& Array(const Json& object, std::string_view key, const std::string& where,
                                    bool optional = false);
    [[nodiscard]] const Json& Object(const Json& object, std::string_view key, const std::string& where,
                                     bool optional = false);

    // Element readers for arrays of plain values.
    [[nodiscard]] std::int32_t IntValue(const Json& value, const std::string& path, IntRange range = {});
    [[nodiscard]] float FloatValue(const Json& value, const std::string& path, FloatRange range = {});
    [[nodiscard]] std::string StringValue(const Json& value, const std::string& path);

    // Records a problem with `path` (unless one is recorded already).
    void Fail(const std::string& path, const std::string& what);

    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::string& fileName() const { return fileName_; }

    [[nodiscard]] static std::string Join(const std::string& where, std::string_view key);
    [[nodiscard]] static std::string Index(const std::string& where, size_t i);
    [[nodiscard]] static std::string_view TypeName(const Json& value);

private:
    const Json* Member(const Json& object, std::string_view key, const std::string& where, bool optional);

    std::string fileName_;
    std::string error_;
};

}  // namespace kestrune
