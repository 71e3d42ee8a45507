// Reading and atomic writing of content files.
#include "content/ContentFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kestrune {

namespace fs = std::filesystem;

bool ContentFiles::ReadText(const fs::path& file, std::string& out, std::string* error, std::size_t maxBytes) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    std::error_code ec;
    if (!fs::exists(file, ec)) return fail("the file does not exist");
    if (fs::is_directory(file, ec)) return fail("is a folder, not a file");
    const auto size = fs::file_size(file, ec);
    if (!ec && size > maxBytes) return fail("the file is too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open the file");
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("reading failed");
    return true;
}

bool ContentFiles::WriteAtomically(const fs::path& file, std::string_view data, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return fail("cannot write " + tmp.string());
        o.write(data.data(), static_cast<std::streamsize>(data.size()));
        o.flush();
        if (!o) {
            o.close();
            fs::remove(tmp, ec);
            return fail("writing failed");
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return fail("cannot replace the file: " + ec.message());
    }
    return true;
}

}  // namespace kestrune
