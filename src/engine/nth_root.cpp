/*
 * The n-th root. Newton's iteration for r^n = x, run for a bounded number of
 * steps; where it has not ended by then, the real root is computed from
 * logarithms in extended precision and rounded to the nearest double.
 */
#include "engine/engine.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double ROOT_TOLERANCE = 1e-6;

// The smallest magnitude from which IntegerPower(n, r) is certain to
// overflow (infinity where no finite r does): there the exact power has
// n * log2|r| bits at least 1100 + n * 1e-15. Squaring from the top bit down
// loses at most about n * 6.4e-16 of those bits to rounding, leaving more
// than 1024, and an infinity once reached stays one. The factors 1 - 1e-9
// and 1 + 1e-9 cover the rounding of this computation.
double OverflowThreshold(uint64_t n)
{
    if (n == 0) return INFINITY;
    double degree = static_cast<double>(n);
    double bits = (1100.0 + degree * 1e-15) / (degree * (1.0 - 1e-9));
    return std::exp2(bits) * (1.0 + 1e-9);
}

// Whether a finite r lies at or above the overflow threshold.
bool FarAbove(double r, double threshold)
{
    return std::isfinite(r) && std::fabs(r) >= threshold;
}

// One Newton step's d = (x / r^(n-1) - r) / n. Far above the root, from
// the threshold of r^(n-1) up, the power is infinite, x / r^(n-1) a zero of
// either sign and d exactly -r / n: that case skips the power, which costs
// up to 128 multiplications.
double NewtonStep(uint64_t n, double degree, double x, double r, double threshold)
{
    if (std::isfinite(x) && FarAbove(r, threshold)) return (0.0 - r) / degree;
    return (x / IntegerPower(n - 1, r) - r) / degree;
}

// Distance, in natural-log units, between a candidate and the root whose
// logarithm is target.
long double LogDistance(double candidate, long double target)
{
    return std::fabs(std::log(static_cast<long double>(candidate)) - target);
}

// Whether the iteration, far above the root at r with steps left to run, is
// certain not to end within them. There, for n below 2^52, each step scales
// the estimate by at least (1 - (1 + u) / n)(1 - u), with u the rounding
// unit, strictly down in magnitude: a step moves it by more than a unit in
// the last place, so it neither stalls nor returns to an earlier value. If
// the lowest estimate those steps could reach still has an overflowing
// power and a step of at least 2e-6, no step meets the tolerance either.
bool RunsPastTheLimit(uint64_t n, double degree, double r, double threshold, int stepsLeft)
{
    if (n >= (static_cast<uint64_t>(1) << 52)) return false;
    constexpr double UNIT = 0x1p-53;
    double shrink = (1.0 + UNIT) / degree + UNIT;
    // (1 - s)^k >= exp(-k s / (1 - s)); the 0.99 covers the rounding here.
    double lowest = std::fabs(r) * std::exp(-stepsLeft * shrink / (1.0 - shrink)) * 0.99;
    return FarAbove(lowest, threshold) && lowest / degree >= 2 * ROOT_TOLERANCE;
}

// The real n-th root of a finite, non-zero x (n odd where x is negative):
// exp(log|x| / n) in long double, then whichever of that double and its two
// neighbours lies nearest the root in log terms. The long double logarithm
// carries about eleven more bits than a double, enough to tell neighbours
// apart except within a small fraction of a unit of each other.
double RealRoot(uint64_t n, double x)
{
    long double target = std::log(static_cast<long double>(std::fabs(x))) / static_cast<long double>(n);
    double best = static_cast<double>(std::exp(target));
    double below = std::nextafter(best, 0.0);
    double above = std::nextafter(best, INFINITY);
    if (LogDistance(below, target) < LogDistance(best, target)) best = below;
    if (LogDistance(above, target) < LogDistance(best, target)) best = above;
    return x < 0.0 ? -best : best;
}

}  // namespace

// Each step is the Newton step of the plain iteration, so wherever that
// iteration ends within the step limit the result is its result. A step
// that no longer moves the estimate, or that brings it back to its value of
// two steps before, means the plain iteration would repeat forever: the
// estimate at that point is the answer. Far above the root each step only
// scales the estimate by about 1 - 1/n, which for a large degree would take
// millions of steps; past the limit the root comes from logarithms instead.
double NthRoot(uint64_t n, double x)
{
    if (n == 0) return NAN;
    if (n % 2 == 0 && x < 0.0) return NAN;
    if (x == 0.0) return 0.0;

    double degree = static_cast<double>(n);
    double r = x / degree;
    double threshold = OverflowThreshold(n - 1);
    double twoStepsBefore = NAN;
    bool farAbove = false;
    for (int step = 0; step < NTH_ROOT_MAX_STEPS; step++) {
        // On first reaching the region far above the root, settle whether the
        // remaining steps could end at all; when not, skip them.
        if (!farAbove && std::isfinite(x) && FarAbove(r, threshold)) {
            farAbove = true;
            if (RunsPastTheLimit(n, degree, r, threshold, NTH_ROOT_MAX_STEPS - step)) return RealRoot(n, x);
        }
        double d = NewtonStep(n, degree, x, r, threshold);
        double next = r + d;
        if (std::fabs(d) < ROOT_TOLERANCE || std::isnan(d)) return next;
        if (next == r || next == twoStepsBefore) return next;
        twoStepsBefore = r;
        r = next;
    }
    return RealRoot(n, x);
}
