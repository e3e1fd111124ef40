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

// Distance, in natural-log units, between a candidate and the root whose
// logarithm is target.
long double LogDistance(double candidate, long double target)
{
    return std::fabs(std::log(static_cast<long double>(candidate)) - target);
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
    double twoStepsBefore = NAN;
    for (int step = 0; step < NTH_ROOT_MAX_STEPS; step++) {
        double d = (x / IntegerPower(n - 1, r) - r) / degree;
        double next = r + d;
        if (std::fabs(d) < ROOT_TOLERANCE || std::isnan(d)) return next;
        if (next == r || next == twoStepsBefore) return next;
        twoStepsBefore = r;
        r = next;
    }
    return RealRoot(n, x);
}
