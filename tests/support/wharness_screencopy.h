/*
 * Wayland harness, the output's pixels as the compositor shows them, through
 * wlr-screencopy on a connection of the harness's own: a box copied from the
 * output's next frame, or from the first frame after a request that has
 * something changed (copy_with_damage), with the time its copy was told
 * ready. This is how the figures see the moment a client's committed buffer
 * reaches the output.
 */
#ifndef CALC_TESTS_SUPPORT_WHARNESS_SCREENCOPY_H
#define CALC_TESTS_SUPPORT_WHARNESS_SCREENCOPY_H

#include "wharness.h"

#include <cstdint>
#include <vector>

namespace wh {

struct ScreenCopy;

// A box of the output, in its logical coordinates.
struct OutputBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Pixels of a copy, 0xRRGGBB, row by row from the top.
struct CopiedPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

// False (the reason in LastError) when the compositor offers no
// zwlr_screencopy_manager_v1 of version 2 or later.
bool OpenScreenCopy(const WaylandServer &server, ScreenCopy **copy);
void CloseScreenCopy(ScreenCopy *copy);

// The box as the output's next frame shows it (the compositor draws one for it).
bool CopyBox(ScreenCopy *copy, OutputBox box, CopiedPixels *pixels, double timeoutSeconds = 5);

// Asks for the box from the first frame of the output that changes anything
// after the last damaged copy; returns once the compositor holds the request.
bool ArmDamagedCopy(ScreenCopy *copy, OutputBox box);
// Takes what came on the connection, waiting until `deadline` (xh::Now) at
// most: true once the armed copy is ready, with its pixels and the time its
// ready event was read.
bool TakeDamagedCopy(ScreenCopy *copy, double deadline, CopiedPixels *pixels, double *readyAt);

// How wide a change between two copies of one box reaches: the columns from
// the first to the last holding a changed pixel, whatever the rows; 0 when
// they are the same, the whole width when their sizes differ. A caret's
// blink reaches across the caret only, a typed character across more.
int ChangedReach(const CopiedPixels &before, const CopiedPixels &after);

}  // namespace wh

#endif
