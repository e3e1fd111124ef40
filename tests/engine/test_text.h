/*
 * Texts for the engine's tests: token lists written short (numbers as their
 * values, operators as their symbols, "neg" for a negation, "?" for a kind
 * the engine does not know); the case texts are quoted for test names by
 * PrintQuoted of the shared case tables.
 */
#ifndef CALC_TESTS_TEST_TEXT_H
#define CALC_TESTS_TEST_TEXT_H

#include "engine/engine.h"
#include "support/case_table.h"

#include <cstdio>
#include <string>

inline std::string TokenWord(const Token &token)
{
    // No default: the compiler names any kind that has no case here.
    switch (token.kind) {
    case TOKEN_NUMBER: {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", token.value);
        return number;
    }
    case TOKEN_PI: return "PI";
    case TOKEN_ADD: return "+";
    case TOKEN_SUBTRACT: return "-";
    case TOKEN_MULTIPLY: return "*";
    case TOKEN_DIVIDE: return "/";
    case TOKEN_POWER: return "^";
    case TOKEN_ROOT: return "sqr";
    case TOKEN_LOG: return "log";
    case TOKEN_FACTORIAL: return "!";
    case TOKEN_NEGATE: return "neg";
    case TOKEN_LEFT_PAREN: return "(";
    case TOKEN_RIGHT_PAREN: return ")";
    }
    return "?";
}

inline std::string TokenText(const Token *tokens, int count)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        if (i > 0) text += ' ';
        text += TokenWord(tokens[i]);
    }
    return text;
}

#endif
