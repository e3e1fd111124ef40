/*
 * Numeric primitives of the evaluator: factorial, whole-number power and
 * logarithm to a whole base. The n-th root has its own file.
 */
#include "engine/engine.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr uint64_t FACTORIAL_LIMIT = 60;

}  // namespace

double Factorial(uint64_t n)
{
    if (n > FACTORIAL_LIMIT) return NAN;
    double product = 1.0;
    for (uint64_t k = n; k >= 2; k--) product *= static_cast<double>(k);
    return product;
}

// Squaring from the top bit down: for each bit h becomes h * h, or
// (x * h) * h where the bit is set. This is the recursion
// x^n = (x^(n/2))^2 (times x for odd n) unrolled, operation for operation.
double IntegerPower(uint64_t n, double x)
{
    double h = 1.0;
    for (int bit = 63; bit >= 0; bit--) {
        if ((n >> bit) == 0) continue;
        if ((n >> bit) & 1) {
            h = (x * h) * h;
        } else {
            h = h * h;
        }
    }
    return h;
}

double LogBase(uint64_t n, double x)
{
    if (n == 0) return NAN;
    return std::log(x) / std::log(static_cast<double>(n));
}
