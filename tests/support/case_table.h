/*
 * Case tables: a record of one case's inputs and expectations, a PrintTo
 * that names the case in test listings, and a parameterized test that runs
 * every row on a fresh fixture:
 *
 *     struct StepCase { const char *text; int position; int width; };
 *     void PrintTo(const StepCase &c, std::ostream *os) { PrintQuoted(c.text, os); }
 *     using StepTest = CaseTable<EditTest, StepCase>;
 *     TEST_P(StepTest, ...) { const StepCase &c = GetParam(); ... }
 *     INSTANTIATE_TEST_SUITE_P(Rows, StepTest, ::testing::Values(StepCase{...}, ...));
 */
#ifndef CALC_TESTS_CASE_TABLE_H
#define CALC_TESTS_CASE_TABLE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

// The fixture's set-up and tear-down around each row of Case.
template <typename Fixture, typename Case>
class CaseTable : public Fixture, public ::testing::WithParamInterface<Case> {};

// Quoted, with control and non-ASCII bytes as \xNN, so that every case has
// a readable name of one line.
inline void PrintQuoted(const char *text, std::ostream *os)
{
    *os << '"';
    for (const char *c = text; *c != '\0'; c++) {
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            *os << escaped;
        } else {
            *os << *c;
        }
    }
    *os << '"';
}

#endif
