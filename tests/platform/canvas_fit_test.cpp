/*
 * Which window sizes the X11 canvas can hold: 2 GiB of image at most, and
 * every row within one request of the server's largest.
 */
#include "x11_canvas.h"

#include <gtest/gtest.h>

namespace {

constexpr long long BIG_REQUEST = 4LL * 4194303;  // BIG-REQUESTS' usual largest
constexpr long long PLAIN_REQUEST = 4LL * 65535;  // without them

TEST(CanvasFit, TwoGibibytesAndOneRequestPerRowAtMost)
{
    const struct {
        const char *what;
        long long bytesPerLine;
        int height;
        long long maxRequest;
        bool fits;
    } cases[] = {
        {"the usual window", 500 * 4, 800, BIG_REQUEST, true},
        {"the largest square under 2 GiB", 23170 * 4, 23170, BIG_REQUEST, true},
        {"the smallest square over it", 23171 * 4, 23171, BIG_REQUEST, false},
        {"the widest window, as high as 2 GiB allows", 32767 * 4, 16384, BIG_REQUEST, true},
        {"one row more", 32767 * 4, 16385, BIG_REQUEST, false},
        {"16-bit pixels take half", 32767 * 2, 32767, BIG_REQUEST, true},
        {"the widest row without big requests", 32767 * 4, 100, PLAIN_REQUEST, true},
        {"a row and the request's header over the largest", 65530 * 4, 1, PLAIN_REQUEST, false},
        {"no rows", 2000, 0, BIG_REQUEST, false},
        {"no width", 0, 800, BIG_REQUEST, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(X11CanvasImageFits(c.bytesPerLine, c.height, c.maxRequest), c.fits) << c.what;
    }
}

}  // namespace
