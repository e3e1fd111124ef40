/*
 * The soak: the calculator under seeded random events (keys, bursts, clicks,
 * pointer motion, resizes from 1 x 1 to 4000 x 3000) for a given time, with
 * its resident memory at 60 s (half the time in a soak shorter than two
 * minutes) and at the end compared at the same window size. It ends by
 * itself; the same seed gives the same events.
 */
#ifndef CALC_BENCH_E2E_SOAK_H
#define CALC_BENCH_E2E_SOAK_H

#include "subject.h"

bool RunSoak(const xh::XServer &server, const Subject &ours, double seconds, unsigned seed);

#endif
