// libpng-based fixture writer.
#include "tests/support/PngFixtures.h"

#include <png.h>
#include <zlib.h>

#include <stdexcept>

namespace kestrune::test {

namespace {

// Samples stored per pixel. EncodePng sizes its rows with this and asks `sample` for that many
// channels. A palette pixel is one index, so it takes the default of 1.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette index
    }
}

// libpng's write callback. The io pointer is the string handed to png_set_write_fn, so the file
// grows in memory in the order libpng emits it.
void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), size);
}

// Nothing is buffered here, but a null callback would make libpng fall back to its own flush,
// which expects a FILE*.
void Flush(png_structp) {}

// Appends one PNG chunk: big-endian length, four-letter type, data, CRC. The length counts the
// data alone, while the CRC covers type and data, so IEND has length 0 but still a CRC over its
// name.
void Chunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string EncodePng(const PngFormat& s) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a non-zero value. The structs are
    // released before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.bitDepth,
                 s.colorType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Three bytes make an entry and an incomplete last one is dropped: 7 bytes give 2 colours.
        for (size_t i = 0; i + 2 < s.paletteRgb.size(); i += 3)
            palette.push_back(png_color{s.paletteRgb[i], s.paletteRgb[i + 1], s.paletteRgb[i + 2]});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!s.paletteAlpha.empty()) {
            std::vector<png_byte> alpha(s.paletteAlpha.begin(), s.paletteAlpha.end());
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    }
    // Writes the chunks that precede the pixels, so IHDR, PLTE and tRNS must be set by now.
    png_write_info(png, info);
    // With interlacing libpng takes every row once per pass and picks the pixels itself.
    const int passes = s.interlaced ? png_set_interlace_handling(png) : 1;
    const int channels = Channels(s.colorType);
    const size_t bitsPerRow =
        static_cast<size_t>(s.width) * static_cast<size_t>(channels) * static_cast<size_t>(s.bitDepth);
    // Rounded up to whole bytes: 18 palette pixels of 4 bits are 72 bits, 9 bytes; 9 pixels of 1
    // bit need 2.
    std::vector<png_byte> row((bitsPerRow + 7) / 8);
    for (int i = 0; i < passes * s.height; ++i) {
        const int r = i % s.height;
        // Samples below 8 bits are ORed in, so bits left from the previous row would show through.
        std::fill(row.begin(), row.end(), 0);
        const int y = s.height - 1 - r;  // PNG rows go top first
        size_t bit = 0;
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t v = s.sample(x, y, c);
                // PNG stores 16-bit samples high byte first: 0x1000 becomes 0x10, 0x00.
                if (s.bitDepth == 16) {
                    row[bit / 8] = static_cast<png_byte>(v >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(v & 0xFF);
                } else if (s.bitDepth == 8) {
                    row[bit / 8] = static_cast<png_byte>(v);
                } else {
                    // The leftmost pixel takes the high bits: at depth 4, bit 0 gives shift 4 and
                    // bit 4 gives shift 0. The value is not masked, so it must fit the depth.
                    const int shift = 8 - s.bitDepth - static_cast<int>(bit % 8);
                    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (v << shift));
                }
                bit += static_cast<size_t>(s.bitDepth);
            }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string PngWithHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<char>((v >> s) & 0xFF));
    // The explicit length keeps the zero bytes, which would otherwise end the string. With the 8
    // bytes of width and height this makes IHDR's 13.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));  // an empty zlib stream
    Chunk(out, "IEND", "");
    return out;
}

}  // namespace kestrune::test
