#include "engine/render/Image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <unordered_set>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace eng {

glm::u8vec4 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const std::uint8_t* p = &rgba[(row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int Image::distinctColors(int limit) const {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 4 <= rgba.size() && static_cast<int>(seen.size()) < limit; i += 4)
        seen.insert(static_cast<std::uint32_t>(rgba[i]) | static_cast<std::uint32_t>(rgba[i + 1]) << 8 |
                    static_cast<std::uint32_t>(rgba[i + 2]) << 16 | static_cast<std::uint32_t>(rgba[i + 3]) << 24);
    return static_cast<int>(seen.size());
}

namespace {

const std::array<std::uint32_t, 256>& crcTable() {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < out.size(); ++i) crc = crcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    putBig32(out, crc ^ 0xFFFFFFFFu);
}

// Deflate's bit stream: values least significant bit first, Huffman codes
// most significant bit first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        acc_ |= static_cast<std::uint64_t>(value) << fill_;
        fill_ += count;
        while (fill_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    void flush() {
        if (fill_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        fill_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int fill_ = 0;
};

// A Huffman code as the writer puts it: bit-reversed, since the writer fills
// from the least significant bit.
struct Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

Code reversed(std::uint32_t code, int length) {
    std::uint32_t r = 0;
    for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    return {static_cast<std::uint16_t>(r), static_cast<std::uint8_t>(length)};
}

// The fixed Huffman codes of the 288 literal/length symbols, made once: a
// picture puts millions of them.
const std::array<Code, 288>& fixedSymbolCodes() {
    static const std::array<Code, 288> table = [] {
        std::array<Code, 288> t{};
        for (std::uint32_t s = 0; s < 288; ++s) {
            if (s < 144) t[s] = reversed(0x30u + s, 8);
            else if (s < 256) t[s] = reversed(0x190u + (s - 144), 9);
            else if (s < 280) t[s] = reversed(s - 256, 7);
            else t[s] = reversed(0xC0u + (s - 280), 8);
        }
        return t;
    }();
    return table;
}

void putSymbol(BitWriter& w, int symbol) {
    const Code c = fixedSymbolCodes()[static_cast<std::size_t>(symbol)];
    w.bits(c.bits, c.length);
}

constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                   193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMaxMatch = 258, kMaxDistance = 32768;

void putMatch(BitWriter& w, int length, int distance) {
    int l = 28;
    while (kLengthBase[l] > length) --l;
    putSymbol(w, 257 + l);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    const Code c = reversed(static_cast<std::uint32_t>(d), 5);  // distance codes are all five bits
    w.bits(c.bits, c.length);
    w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// How many bytes from `p` on equal those from `q` on, at most `most`: eight at a time.
std::size_t matchLength(const std::uint8_t* p, const std::uint8_t* q, std::size_t most) {
    std::size_t len = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; len + 8 <= most; len += 8) {
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, p + len, 8);
            std::memcpy(&b, q + len, 8);
            // The lowest differing bit is in the first differing byte.
            if (const std::uint64_t x = a ^ b) return len + static_cast<std::size_t>(std::countr_zero(x) / 8);
        }
    }
    while (len < most && p[len] == q[len]) ++len;
    return len;
}

// Adler-32 of `data`, sixteen bytes a step: over a step the second sum grows
// by 16 times the first plus each byte weighted by the sums it takes part in.
std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    const std::size_t n = data.size();
    while (i < n) {
        // Sums stay below 2^32 for 5552 bytes between reductions.
        const std::size_t end = std::min(n, i + 5552);
        for (; i + 16 <= end; i += 16) {
            std::uint32_t sum = 0, weighted = 0;
            for (int k = 0; k < 16; ++k) {
                sum += data[i + static_cast<std::size_t>(k)];
                weighted += static_cast<std::uint32_t>(16 - k) * data[i + static_cast<std::size_t>(k)];
            }
            b += 16 * a + weighted;
            a += sum;
        }
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521u;
        b %= 65521u;
    }
    return (b << 16) | a;
}

// The rows from `begin` to `end` of `data` as one fixed-Huffman deflate block,
// matching only at a few distances (the byte before, the pixel before, the
// same byte a row up, which may lie before `begin`): greedy and linear, where
// a general search would cost more than the picture's drawing. A block that
// is not the last ends on a whole byte (an empty stored block follows it), so
// the bytes of blocks made side by side join into one stream.
void deflateFixed(const std::vector<std::uint8_t>& data, std::size_t rowBytes, std::size_t begin, std::size_t end,
                  bool last, std::vector<std::uint8_t>& out) {
    BitWriter w(out);
    w.bits(last ? 1 : 0, 1);
    w.bits(1, 2);  // fixed codes
    std::vector<int> distances{1, 4};
    if (rowBytes <= static_cast<std::size_t>(kMaxDistance)) distances.push_back(static_cast<int>(rowBytes));
    std::size_t i = begin;
    while (i < end) {
        int best = 0, bestDistance = 0;
        const std::size_t most = std::min<std::size_t>(kMaxMatch, end - i);
        for (int d : distances) {
            if (static_cast<std::size_t>(d) > i) continue;
            const std::size_t len = matchLength(&data[i], &data[i - static_cast<std::size_t>(d)], most);
            if (static_cast<int>(len) > best) {
                best = static_cast<int>(len);
                bestDistance = d;
                if (len == most) break;  // no distance does better
            }
        }
        if (best >= 3) {
            putMatch(w, best, bestDistance);
            i += static_cast<std::size_t>(best);
        } else {
            putSymbol(w, data[i]);
            ++i;
        }
    }
    putSymbol(w, 256);
    if (!last) {
        w.bits(0, 3);  // a stored block, not the last
        w.flush();
        out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});  // of no bytes
    }
    w.flush();
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int kThreads = 1;
#else
constexpr int kThreads = 4;
#endif

// run(0) .. run(count - 1), taken in turn by up to four threads (this one among them).
void sideBySide(int count, const std::function<void(int)>& run) {
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int k; (k = next.fetch_add(1)) < count;) run(k);
    };
    std::vector<std::thread> others;
    for (int t = 1; t < std::min(count, kThreads); ++t) others.emplace_back(work);
    work();
    for (std::thread& t : others) t.join();
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return {};
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // Runs of whole rows, filtered and compressed side by side, more runs than
    // threads so that a run that compresses slowly holds up no others. How
    // many depends on the picture alone: the same picture gives the same bytes.
    const int runs = std::clamp(image.height / 32, 1, 24);
    const auto firstRow = [&](int k) { return image.height * k / runs; };
    // Each row: filter type 1 (each byte less the byte of the pixel to its left).
    std::vector<std::uint8_t> filtered((stride + 1) * static_cast<std::size_t>(image.height));
    sideBySide(runs, [&](int k) {
        for (int y = firstRow(k); y < firstRow(k + 1); ++y) {
            const std::uint8_t* row = &image.rgba[static_cast<std::size_t>(y) * stride];
            std::uint8_t* to = &filtered[static_cast<std::size_t>(y) * (stride + 1)];
            to[0] = 1;
            std::copy_n(row, 4, to + 1);
            for (std::size_t x = 4; x < stride; ++x) to[1 + x] = static_cast<std::uint8_t>(row[x] - row[x - 4]);
        }
    });
    // Every run's rows are filtered before any is compressed: matches reach a row up.
    std::vector<std::vector<std::uint8_t>> blocks(static_cast<std::size_t>(runs));
    sideBySide(runs, [&](int k) {
        deflateFixed(filtered, stride + 1, static_cast<std::size_t>(firstRow(k)) * (stride + 1),
                     static_cast<std::size_t>(firstRow(k + 1)) * (stride + 1), k == runs - 1,
                     blocks[static_cast<std::size_t>(k)]);
    });
    std::vector<std::uint8_t> z{0x78, 0x01};
    for (const auto& b : blocks) z.insert(z.end(), b.begin(), b.end());
    putBig32(z, adler32(filtered));

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(image.width));
    putBig32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

bool savePng(const Image& image, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        log::error("cannot write '{}': the image is empty or malformed", path);
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        log::error("cannot write '{}': {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

Image loadImage(const std::string& path) {
    Image out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log::error("cannot read image '{}': {}", path, IMG_GetError());
        return out;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        log::error("cannot convert image '{}': {}", path, SDL_GetError());
        return out;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        SDL_memcpy(&out.rgba[static_cast<std::size_t>(y) * s->w * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                   static_cast<std::size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace eng
