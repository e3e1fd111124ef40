/*
 * Texts for the engine's tests: token lists written short (numbers as their
 * values, operators as their symbols, "neg" for a negation, "?" for a kind
 * the engine does not know), and case texts quoted for test names.
 */
#ifndef CALC_TESTS_TEST_TEXT_H
#define CALC_TESTS_TEST_TEXT_H

#include "engine/engine.h"

#include <cstdio>
#include <ostream>
#include <string>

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
