/*
 * The window's scale: how many buffer pixels a logical pixel is, in 120ths
 * (the unit of fractional-scale-v1), and how the buffer is told to the
 * compositor. Under a viewport the buffer keeps scale 1 and the viewport
 * fits it to the logical size, so any fraction can be drawn; without one the
 * buffer carries the outputs' integer scale. Plain arithmetic, apart from
 * the protocols.
 */
#ifndef CALC_WAYLAND_SCALE_H
#define CALC_WAYLAND_SCALE_H

constexpr int SCALE_DENOMINATOR = 120;

struct WaylandScale {
    int numerator;    // buffer pixels a logical pixel, times SCALE_DENOMINATOR
    int bufferScale;  // the surface's buffer scale
    bool viewport;    // the viewport's destination is the logical size
};

// The scale of a window: with fractional scaling (both the fractional scale
// and the viewport offered) the compositor's preferred scale once it sent
// one (0: none yet), else the integer scale of the outputs it is on.
WaylandScale ChooseScale(bool fractional, int preferredNumerator, int integerScale);

// Buffer pixels of a logical length, rounded half away from zero as the
// fractional scale asks for toplevel windows; never less than 1.
int ScaledLength(int logical, int numerator);

// A logical position in buffer pixels, unrounded.
float ScaledPosition(double logical, int numerator);

// The integer scale at least as fine as the scale (for images made at
// integer scales, such as the cursor theme's).
int CeilingScale(int numerator);

bool SameScale(WaylandScale a, WaylandScale b);

#endif
