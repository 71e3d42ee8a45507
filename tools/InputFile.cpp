/*
 * Turns an input name from the command line into bytes or a decoded picture, with "-" standing for
 * standard input. The picture loader hands a path straight to the PNG loader, but reads "-"
 * through ReadInput and decodes from memory. The first read uses standard input up, so a command
 * taking several names needs StandardInputOnce before it reads any.
 */
#include "tools/InputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

namespace kestrune::tools {

bool IsStandardInput(const std::string& name) { return name == "-"; }

std::string InputName(const std::string& name) { return IsStandardInput(name) ? "standard input" : name; }

bool ReadInput(const std::string& name, std::string& out, std::string& error, std::size_t maxBytes) {
    out.clear();
    if (!IsStandardInput(name)) {
        const engine::FileReadResult read = engine::ReadRegularFile(name, out, maxBytes);
        if (!read.ok()) error = fmt::format("{}: {}", name, read.error);
        return read.ok();
    }
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        out.append(buffer, n);
        // Tested after each append, so an endless stream stops at most one 64 KiB buffer past the
        // limit; exactly maxBytes still passes.
        if (out.size() > maxBytes) {
            error =
                fmt::format("standard input: more than {} bytes, larger than any input this command takes", maxBytes);
            return false;
        }
        // A short count means end of input or a read error; ferror below tells them apart.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(stdin)) {
        error = fmt::format("standard input: cannot be read: {}", std::strerror(errno));
        return false;
    }
    return true;
}

bool StandardInputOnce(const std::vector<std::string>& names, std::string& error) {
    int dashes = 0;
    for (const std::string& n : names) dashes += IsStandardInput(n) ? 1 : 0;
    if (dashes <= 1) return true;
    error = "- (standard input) can be given once only";
    return false;
}

engine::Picture::LoadResult LoadPictureInput(const std::string& name) {
    if (!IsStandardInput(name)) return engine::Picture::LoadPng(name);
    engine::Picture::LoadResult r;
    std::string bytes;
    if (!ReadInput(name, bytes, r.error, engine::Picture::kMaxFileBytes)) return r;
    return engine::Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                      InputName(name));
}

}  // namespace kestrune::tools
