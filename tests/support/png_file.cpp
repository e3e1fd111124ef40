/*
 * Reading and writing 8-bit RGB PNG files over zlib.
 */
#include "png_file.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Decodes PNG files into RGB images and encodes them again, with zlib doing the compression and
// the checksums. Reading goes in stages: the whole file is loaded, its chunks are walked to
// collect the size and the compressed data, that data is inflated in one call, and each row is
// unfiltered in place with the help of the row above. Writing goes the other way, with one data
// chunk and no row filtering. The mismatch report joins the writer to the image comparison, so
// that a failed comparison can leave both pictures on disk.
constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int BYTES_PER_PIXEL = 3;

bool ReadWholeFile(const std::string &path, std::vector<uint8_t> *bytes)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
    // fread gives 0 both at the end of the file and on an error, so only ferror tells a complete
    // read from a broken one.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

uint32_t BigEndian32(const uint8_t *p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void PutBigEndian32(std::vector<uint8_t> *out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value >> 24));
    out->push_back(static_cast<uint8_t>(value >> 16));
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

// The length field counts the data alone while the CRC covers type and data, which is why start is
// taken after the length has been written. Empty data still gives a chunk of 12 bytes, as for
// IEND.
void PutChunk(std::vector<uint8_t> *out, const char *type, const std::vector<uint8_t> &data)
{
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    const uLong crc = crc32(0, out->data() + start, static_cast<uInt>(out->size() - start));
    PutBigEndian32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour closest to left + up - upLeft; ties go to left, then to up, and another
// order would decode different bytes. With left 10, up 20 and upLeft 15 the estimate is 15, the
// distances are 5, 5 and 0, and upLeft wins.
int Paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) return left;
    return pb <= pc ? up : upLeft;
}

// Undoes one row's filter in place; `previous` is the row above, already
// unfiltered (all zeros above the first row).
bool Unfilter(uint8_t filter, uint8_t *row, const uint8_t *previous, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        // The left neighbour is the same channel one pixel back, already restored by this loop;
        // the first pixel has none and counts it as 0.
        const int left = i >= BYTES_PER_PIXEL ? row[i - BYTES_PER_PIXEL] : 0;
        const int up = previous[i];
        const int upLeft = i >= BYTES_PER_PIXEL ? previous[i - BYTES_PER_PIXEL] : 0;
        int predicted;
        switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: return false;
        }
        // The sum wraps modulo 256, as the filters are defined: a stored 250 with a prediction of
        // 10 makes 260 and is kept as 4.
        row[i] = static_cast<uint8_t>(row[i] + predicted);
    }
    return true;
}

bool Refuse(std::string *error, const std::string &why)
{
    *error = why;
    return false;
}

}  // namespace

bool ReadPng(const std::string &path, RgbImage *image, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) return Refuse(error, "cannot read " + path);
    if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0) return Refuse(error, path + " is no PNG");
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= bytes.size() && !ended;) {
        const uint32_t length = BigEndian32(&bytes[at]);
        // The 12 bytes are the length, type and CRC around the data. The loop condition guarantees
        // that they fit, so the subtraction cannot wrap, and comparing with what is left avoids an
        // overflow in at + length.
        if (length > bytes.size() - at - 12) return Refuse(error, path + ": a chunk runs past the end");
        const uint8_t *type = &bytes[at + 4];
        const uint8_t *data = &bytes[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13) return Refuse(error, path + ": bad header");
            width = BigEndian32(data);
            height = BigEndian32(data + 4);
            // 8 bits, colour type 2 (RGB), deflate, standard filters, no interlacing.
            if (data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                return Refuse(error, path + ": not an 8-bit RGB PNG without interlacing");
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be cut into several IDAT chunks at arbitrary places, so
            // the pieces are joined before anything is inflated.
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += 12 + length;
    }
    // Running out of chunks before IEND leaves ended false, and a missing IHDR leaves both sizes
    // at 0. The upper limit keeps the buffer below to about 805 million bytes.
    if (!ended || width == 0 || height == 0 || width > 16384 || height > 16384) {
        return Refuse(error, path + ": incomplete or empty PNG");
    }
    const size_t rowBytes = static_cast<size_t>(width) * BYTES_PER_PIXEL;
    // Each row is preceded by its filter byte: a 2 x 2 image needs (6 + 1) * 2 = 14 bytes.
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // rawSize goes in as the room available and comes back as the bytes produced. Too much data
    // makes uncompress fail, and too little shows in the size comparison.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        return Refuse(error, path + ": the pixel data does not inflate to the image's size");
    }
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->rgb.assign(rowBytes * height, 0);
    const std::vector<uint8_t> zeros(rowBytes, 0);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (rowBytes + 1)];
        uint8_t *row = &image->rgb[y * rowBytes];
        std::memcpy(row, &raw[y * (rowBytes + 1) + 1], rowBytes);
        const uint8_t *previous = y == 0 ? zeros.data() : &image->rgb[(y - 1) * rowBytes];
        // By now *image has its new size and the rows so far, so its content means nothing after a
        // false return here.
        if (!Unfilter(filter, row, previous, rowBytes)) return Refuse(error, path + ": unknown row filter");
    }
    return true;
}

bool WritePng(const std::string &path, const RgbImage &image)
{
    if (image.width <= 0 || image.height <= 0) return false;
    const size_t rowBytes = static_cast<size_t>(image.width) * BYTES_PER_PIXEL;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        const uint8_t *row = image.rgb.data() + rowBytes * static_cast<size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // compressBound is the worst case, so the buffer cannot be too small; compress2 then replaces
    // packedSize with the real length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png(SIGNATURE, SIGNATURE + 8);
    std::vector<uint8_t> header;
    PutBigEndian32(&header, static_cast<uint32_t>(image.width));
    PutBigEndian32(&header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", packed);
    PutChunk(&png, "IEND", {});

    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing comes first so that the file is closed even after a short write; a failed flush of
    // buffered data counts as a failure too.
    return std::fclose(f) == 0 && written;
}

std::string MismatchReport(const std::string &folder, const std::string &name, const RgbImage &actual,
                           const RgbImage &expected)
{
    // The folder is joined as it stands, so it needs its trailing slash: "out/" and "a.png" give
    // "out/actual-a.png".
    const std::string actualPath = folder + "actual-" + name;
    const std::string expectedPath = folder + "expected-" + name;
    std::string report = name + ": " + ImageDifference(actual, expected);
    if (WritePng(actualPath, actual) && WritePng(expectedPath, expected)) {
        report += "; the images are in " + actualPath + " and " + expectedPath;
    }
    return report;
}
