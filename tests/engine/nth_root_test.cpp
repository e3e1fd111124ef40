/*
 * Tests of the n-th root: the plain Newton iteration's result wherever it
 * ends within the step limit, the estimate where it stalls or cycles, the
 * real root where it runs on, and the cases without a root.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The iteration r += (x / r^(n-1) - r) / n from x / n, until a step is
// below 1e-6, run for at most maxSteps; *ended tells whether it ended.
double PlainNewton(uint64_t n, double x, int maxSteps, bool *ended)
{
    double degree = static_cast<double>(n);
    double r = x / degree;
    for (int step = 0; step < maxSteps; step++) {
        double d = (x / IntegerPower(n - 1, r) - r) / degree;
        r = r + d;
        if (std::fabs(d) < 1e-6 || std::isnan(d)) {
            *ended = true;
            return r;
        }
    }
    *ended = false;
    return r;
}

double NewtonStep(uint64_t n, double x, double r)
{
    return r + (x / IntegerPower(n - 1, r) - r) / static_cast<double>(n);
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Units in the last place between two finite doubles of the same sign.
int64_t UlpDistance(double a, double b)
{
    int64_t ia = 0;
    int64_t ib = 0;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

// The real root by a route of its own: powl with the exponent 1/n.
double ReferenceRoot(uint64_t n, double x)
{
    long double root = powl(fabsl(static_cast<long double>(x)), 1.0L / static_cast<long double>(n));
    return x < 0 ? -static_cast<double>(root) : static_cast<double>(root);
}

TEST(NthRoot, HasNoRootWhereNoneIsReal)
{
    EXPECT_TRUE(std::isnan(NthRoot(0, 4.0)));
    EXPECT_TRUE(std::isnan(NthRoot(0, 0.0)));
    EXPECT_TRUE(std::isnan(NthRoot(2, -4.0)));
    EXPECT_TRUE(std::isnan(NthRoot(1000000, -1e300)));
    EXPECT_TRUE(std::isnan(NthRoot(2, NAN)));
    EXPECT_TRUE(std::isnan(NthRoot(2, INFINITY)));
    EXPECT_TRUE(SameBits(NthRoot(2, 0.0), 0.0));
    EXPECT_TRUE(SameBits(NthRoot(3, -0.0), 0.0));
    EXPECT_EQ(NthRoot(1, -5.5), -5.5);
}

// Wherever the plain iteration ends within the limit, the result is its
// result bit for bit, inexact small roots included.
TEST(NthRoot, GivesThePlainIterationsResultWhereItEnds)
{
    const uint64_t degrees[] = {1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 16, 33, 64, 101, 1000, 99999};
    const double radicands[] = {2.0, 3.0, 9.0, 27.0, 0.0001, 1e-12, 1e-300, 5e-324, 0.5, 1.0, 1e6,
                                1e15, 1e20, 3e20, 1e100, 1e300, 1.7976931348623157e308, -8.0, -1e-9, -1e200};
    int ended = 0;
    int ranOn = 0;
    for (uint64_t n : degrees) {
        for (double x : radicands) {
            if (x < 0 && n % 2 == 0) continue;
            bool done = false;
            double plain = PlainNewton(n, x, NTH_ROOT_MAX_STEPS, &done);
            if (!done) {
                ranOn++;
                continue;
            }
            ended++;
            double got = NthRoot(n, x);
            EXPECT_TRUE(SameBits(got, plain) || (std::isnan(got) && std::isnan(plain)))
                << n << "sqr" << x << ": " << got << " against " << plain;
        }
    }
    // Both kinds of input must be present for the sweep to mean anything.
    EXPECT_GT(ended, 100);
    EXPECT_GT(ranOn, 10);
    EXPECT_EQ(NthRoot(2, 2.0), 1.414213562373095);
}

// Where the iteration reaches a point it cannot leave, the result is that
// point: a step from it changes nothing, or two steps come back to it.
TEST(NthRoot, StopsWhereTheIterationStallsOrCycles)
{
    const double radicands[] = {3e20, 7e20, 1e21, 2e25, 5e30, 1e40};
    for (double x : radicands) {
        double r = NthRoot(2, x);
        double once = NewtonStep(2, x, r);
        EXPECT_TRUE(once == r || NewtonStep(2, x, once) == r) << "sqr" << x << " gave " << r;
        EXPECT_LE(UlpDistance(r, std::sqrt(x)), 2) << "sqr" << x;
    }
    // sqr3E20 is a case that never ends by the tolerance.
    bool done = true;
    PlainNewton(2, 3e20, 1000000, &done);
    EXPECT_FALSE(done);
    char result[RESULT_TEXT_SIZE];
    FormatResult(result, NthRoot(2, 3e20));
    EXPECT_STREQ(result, "17320508075.6888");
}

// Where the iteration would run past the limit, the real root, correct to a
// few units in the last place, with the sign of the radicand for odd degrees.
TEST(NthRoot, GivesTheRealRootWhereTheIterationRunsOn)
{
    struct RunOn {
        uint64_t n;
        double x;
    };
    const RunOn cases[] = {{1000000, 1e300},    {1000000000, 1e300}, {999999999, -1e300}, {100, 2.0},
                           {1000, 1e300},       {12345, 1e10},       {77777, -1e300},      {4503599627370495, 1e300},
                           {3000, 1.7976931348623157e308}};
    for (const RunOn &c : cases) {
        bool done = true;
        PlainNewton(c.n, c.x, NTH_ROOT_MAX_STEPS, &done);
        EXPECT_FALSE(done) << c.n << "sqr" << c.x << " ends within the limit";
        double got = NthRoot(c.n, c.x);
        double expected = ReferenceRoot(c.n, c.x);
        EXPECT_LE(UlpDistance(got, expected), 2) << c.n << "sqr" << c.x << ": " << got << " against " << expected;
    }
}

}  // namespace
