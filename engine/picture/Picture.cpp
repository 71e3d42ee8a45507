#include "engine/picture/Picture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <png.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

Picture::Picture(int width, int height, Rgba8 fill)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Color Picture::GetPixelColor(int x, int y) const {
    Rgba8 p = GetPixel(x, y);
    return Color::Rgba8(p.r, p.g, p.b, p.a);
}

void Picture::SetPixelColor(int x, int y, Color c) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); };
    SetPixel(x, y, {q(c.r), q(c.g), q(c.b), q(c.a)});
}

float Picture::GetGrey(int x, int y) const {
    Rgba8 p = GetPixel(x, y);
    return (299.f * p.r + 587.f * p.g + 114.f * p.b) / (1000.f * 255.f);
}

void Picture::Fill(Rgba8 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

Picture Picture::ResizedNearest(int newWidth, int newHeight) const {
    Picture out(newWidth, newHeight);
    if (empty() || out.empty()) return out;
    // Column look-up once per column, not per pixel.
    std::vector<int> sx(static_cast<size_t>(newWidth));
    for (int dx = 0; dx < newWidth; ++dx) {
        long long v = (2LL * dx + 1) * width_ / (2LL * newWidth);
        sx[static_cast<size_t>(dx)] = static_cast<int>(std::min<long long>(v, width_ - 1));
    }
    for (int dy = 0; dy < newHeight; ++dy) {
        long long v = (2LL * dy + 1) * height_ / (2LL * newHeight);
        int sy = static_cast<int>(std::min<long long>(v, height_ - 1));
        const Rgba8* srcRow = &pixels_[Index(0, sy)];
        Rgba8* dstRow = &out.pixels_[out.Index(0, dy)];
        for (int dx = 0; dx < newWidth; ++dx) dstRow[dx] = srcRow[sx[static_cast<size_t>(dx)]];
    }
    return out;
}

namespace {

// What the decoder reads and what its callbacks tell the caller. libpng reports errors through a
// C callback that must not return: it jumps back to Decode (nothing with a destructor lives
// between the two), and no C++ exception ever passes through libpng.
// The bytes come from memory (`data`, `size`), or from an open file (`fd`, `size` its length)
// through `data` as a buffer of `buffered` bytes, refilled as libpng asks: a file is decoded
// without ever being held whole.
struct PngReader {
    const std::uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;  // bytes handed to libpng
    int fd = -1;
    std::uint8_t* buffer = nullptr;
    size_t capacity = 0, buffered = 0, taken = 0;  // the buffer's size, its bytes, those handed out
    bool truncated = false;
    bool readFailed = false;
    int readErrno = 0;
    char message[160] = {};
    std::jmp_buf jump;
};

// Fills the file reader's buffer; false at the end of the file or on a read error.
bool Refill(PngReader& r) {
    for (;;) {
        const ssize_t n = ::read(r.fd, r.buffer, r.capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) r.readFailed = true, r.readErrno = errno;
        if (n <= 0) return false;
        r.buffered = static_cast<size_t>(n);
        r.taken = 0;
        return true;
    }
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "");
    std::longjmp(reader->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // ancillary trouble: the pixels still read

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) {
        reader->truncated = true;
        png_error(png, "truncated");
    }
    if (reader->fd < 0) {
        std::memcpy(out, reader->data + reader->offset, length);
    } else {
        for (size_t done = 0; done < length;) {
            if (reader->taken == reader->buffered && !Refill(*reader)) {
                reader->truncated = !reader->readFailed;  // shorter than it was when opened
                png_error(png, reader->readFailed ? "read error" : "truncated");
            }
            const size_t n = std::min(length - done, reader->buffered - reader->taken);
            std::memcpy(out + done, reader->buffer + reader->taken, n);
            reader->taken += n;
            done += n;
        }
    }
    reader->offset += length;
}

// libpng's words are for programmers ("IDAT: CRC error", "[00][00][00][0D]: invalid chunk
// type"); a designer needs to know whether the file was cut short or damaged.
std::string DescribePngFailure(const PngReader& reader) {
    if (reader.readFailed) return std::string("the file cannot be read: ") + std::strerror(reader.readErrno);
    if (reader.truncated) return "the file is truncated after " + std::to_string(reader.size) + " bytes";
    const std::string m = reader.message;
    if (m.find("CRC") != std::string::npos) return "the file is damaged (a checksum does not match)";
    if (m.find("IHDR") != std::string::npos || m.find("Invalid") != std::string::npos ||
        m.find("invalid") != std::string::npos || m.find("Missing") != std::string::npos ||
        m.find("missing") != std::string::npos)
        return "the file is damaged (its header or structure is not valid PNG)";
    if (m.find("image data") != std::string::npos || m.find("IDAT") != std::string::npos ||
        m.find("data") != std::string::npos || m.find("distance") != std::string::npos)
        return "the file is damaged (its picture data is broken)";
    if (m.find("memory") != std::string::npos) return "there is not enough memory to read it";
    return "the file is damaged";
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

std::string SizeText(std::uint64_t w, std::uint64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature (8), IHDR length (4) and type (4), width (4), height (4).
constexpr size_t kHeaderBytes = 24;

bool PngSize(const std::uint8_t* data, size_t size, int& width, int& height) {
    if (size < kHeaderBytes || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t w = ReadBe32(data + 16), h = ReadBe32(data + 20);
    if (w == 0 || h == 0 || static_cast<std::uint64_t>(w) * h > static_cast<std::uint64_t>(Picture::kMaxPixels))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// `head` holds the first `headSize` bytes (at least 33 unless the whole input is shorter), the
// header the checks below read before libpng allocates anything.
Picture::LoadResult Decode(PngReader& reader, const std::uint8_t* head, size_t headSize, const std::string& name) {
    const std::uint8_t* data = head;
    const size_t size = std::min(headSize, reader.size);
    Picture::LoadResult r;
    auto fail = [&](const std::string& what) {
        r.error = name + ": " + what;
        r.picture = Picture();
        return r;
    };
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) {
        if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
            return fail("not a PNG file (it is a JPEG picture; save it as PNG)");
        return fail("not a PNG file");
    }
    // The header's own size first, before libpng allocates anything for it.
    if (size < 33) return fail("the file is truncated after " + std::to_string(size) + " bytes");
    if (std::memcmp(data + 12, "IHDR", 4) != 0)
        return fail("the file is damaged (it does not start with a PNG header)");
    const std::uint32_t hw = ReadBe32(data + 16), hh = ReadBe32(data + 20);
    if (hw == 0 || hh == 0) return fail("the picture has no pixels (" + SizeText(hw, hh) + ")");
    if (static_cast<std::uint64_t>(hw) * hh > static_cast<std::uint64_t>(Picture::kMaxPixels))
        return fail("the picture is too large (" + SizeText(hw, hh) + "; at most 8192 x 8192)");

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnPngError, OnPngWarning);
    if (!png) return fail("there is not enough memory to read it");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("there is not enough memory to read it");
    }
    // Everything the decode writes into lives outside the jump: the picture's pixels (sized
    // before the first row is read), the row pointers and a row buffer for 16-bit pictures.
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> wideRow;
    Picture& picture = r.picture;
    if (setjmp(reader.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return fail(DescribePngFailure(reader));
    }
    png_set_read_fn(png, &reader, ReadPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Every kind of PNG becomes RGBA, 8 bits a channel, the stored values as they are (no gamma).
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, bitDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The transformations above always give four channels; never let libpng write rows longer
    // than the buffers below.
    if (png_get_rowbytes(png, info) != rowBytes * (bitDepth == 16 ? 2 : 1)) png_error(png, "unexpected row layout");
    picture = Picture(static_cast<int>(width), static_cast<int>(height));
    auto* out = reinterpret_cast<std::uint8_t*>(picture.pixels().data());
    if (bitDepth != 16) {
        // Decoded straight into the picture: PNG rows go top first, as the picture stores them.
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = out + y * rowBytes;
        png_read_image(png, rows.data());
    } else {
        // The nearest 8-bit value, not the high byte: a thresholded 16-bit picture must read
        // as its 16-bit values say (grey 0.98999 stays below 0.99). Interlaced pictures need
        // every pass over the same rows, so those keep the whole 16-bit picture meanwhile.
        const size_t wideBytes = rowBytes * 2;
        const png_uint_32 keptRows = passes > 1 ? height : 1;
        wideRow.resize(wideBytes * keptRows);
        auto narrow = [&](const std::uint8_t* wide, std::uint8_t* row) {
            for (size_t i = 0; i < rowBytes; ++i) {
                const std::uint32_t v = (std::uint32_t{wide[2 * i]} << 8) | wide[2 * i + 1];
                row[i] = static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
            }
        };
        if (passes == 1) {
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(png, wideRow.data(), nullptr);
                narrow(wideRow.data(), out + y * rowBytes);
            }
        } else {
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y) rows[y] = wideRow.data() + y * wideBytes;
            png_read_image(png, rows.data());
            for (png_uint_32 y = 0; y < height; ++y) narrow(rows[y], out + y * rowBytes);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return r;
}

}  // namespace

bool Picture::ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::uint8_t header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    return PngSize(header, sizeof header, width, height);
}

Picture::LoadResult Picture::DecodePng(const std::uint8_t* data, size_t size, const std::string& name) {
    PngReader reader;
    reader.data = data;
    reader.size = size;
    return Decode(reader, data, size, name);
}

Picture::LoadResult Picture::LoadPng(const std::filesystem::path& file) {
    // Regular files only (a FIFO or /dev/zero named as a picture must not block or fill the
    // memory), streamed into the decoder a buffer at a time: a 27 MB photo is never held whole
    // beside its decoded pixels. The largest accepted picture compresses to well under the limit.
    FileReadResult opened;
    size_t size = 0;
    const int fd = OpenRegularFile(file, opened, size, kMaxFileBytes);
    if (fd < 0) {
        LoadResult r;
        r.error = file.string() + ": " + opened.error;
        return r;
    }
    std::vector<std::uint8_t> buffer(std::min<size_t>(std::max<size_t>(size, 64), 64 << 10));
    PngReader reader;
    reader.fd = fd;
    reader.size = size;
    reader.buffer = buffer.data();
    reader.capacity = buffer.size();
    // The header, for the checks made before libpng starts; libpng then reads from the start.
    while (reader.buffered < std::min<size_t>(size, 33) && !reader.readFailed) {
        const ssize_t n = ::read(fd, buffer.data() + reader.buffered, buffer.size() - reader.buffered);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reader.readFailed = n < 0;
            reader.readErrno = errno;
            break;
        }
        reader.buffered += static_cast<size_t>(n);
    }
    LoadResult r;
    if (reader.readFailed) r.error = file.string() + ": " + DescribePngFailure(reader);
    else r = Decode(reader, buffer.data(), reader.buffered, file.string());
    ::close(fd);
    return r;
}

namespace {
// stb calls this from C: nothing may be thrown through it, so a failed append is remembered.
struct EncodeTarget {
    std::vector<std::uint8_t>* out;
    bool failed = false;
};
void AppendBytes(void* context, void* data, int size) {
    auto* target = static_cast<EncodeTarget*>(context);
    if (target->failed) return;
    try {
        auto* p = static_cast<std::uint8_t*>(data);
        target->out->insert(target->out->end(), p, p + size);
    } catch (...) {
        target->failed = true;
    }
}
}  // namespace

std::vector<std::uint8_t> Picture::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (empty()) return out;
    EncodeTarget target{&out};
    if (!stbi_write_png_to_func(AppendBytes, &target, width_, height_, 4, pixels_.data(), width_ * 4) || target.failed)
        out.clear();
    return out;
}

bool Picture::SavePng(const std::filesystem::path& file, std::string* error) const {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (empty()) return fail(file.string() + ": cannot save a picture with no pixels");
    std::vector<std::uint8_t> bytes = EncodePng();
    if (bytes.empty()) return fail(file.string() + ": PNG encoding failed");
    return WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               error);
}

}  // namespace engine
