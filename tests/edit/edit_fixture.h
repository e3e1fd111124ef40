/*
 * Shared set-up for the editing tests: a calculator at its start values on a
 * fresh recording layer, and ways to put an expression and caret in place.
 */
#ifndef CALC_TESTS_EDIT_FIXTURE_H
#define CALC_TESTS_EDIT_FIXTURE_H

#include "support/case_table.h"
#include "support/recorded_frame.h"
#include "support/set_expression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// n characters of digits, for filling the expression up to its limit.
inline std::string Filler(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

// The expression as its length says, checked against its terminator.
inline std::string Expression(const CalculatorState &state)
{
    EXPECT_EQ(std::strlen(state.expression), static_cast<size_t>(state.expressionLength));
    return std::string(state.expression, static_cast<size_t>(state.expressionLength));
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override { StartRecordedCalculator(&state); }

    CalculatorState state;
};

#endif
