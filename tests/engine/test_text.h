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

inline std::string TokenText(const Token *tokens, int count)
{
    static const char *const SYMBOLS[] = {"", "PI", "+", "-", "*", "/", "^", "sqr", "log", "!", "neg", "(", ")"};
    std::string text;
    for (int i = 0; i < count; i++) {
        if (i > 0) text += ' ';
        TokenKind kind = tokens[i].kind;
        if (kind == TOKEN_NUMBER) {
            char number[32];
            std::snprintf(number, sizeof number, "%.17g", tokens[i].value);
            text += number;
        } else if (kind > TOKEN_NUMBER && kind < TOKEN_KIND_COUNT) {
            text += SYMBOLS[kind];
        } else {
            text += '?';
        }
    }
    return text;
}

#endif
