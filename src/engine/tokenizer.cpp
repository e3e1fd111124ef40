/*
 * Tokenizer: cuts a text free of white space into number literals, names and
 * one-character operators. It settles whether a minus subtracts, negates or
 * signs a literal, gives "sqr" and "log" their implicit left operand where an
 * operand is expected, and refuses a ")" that would stand first.
 */
#include "engine/engine.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct TokenList {
    Token *tokens;
    int count;
};

void Append(TokenList *list, TokenKind kind, double value)
{
    list->tokens[list->count].kind = kind;
    list->tokens[list->count].value = value;
    list->count++;
}

// An operand is expected at the start and after an operator that takes a
// right operand or an opening parenthesis.
bool AtOperandPosition(const TokenList *list)
{
    if (list->count == 0) return true;
    switch (list->tokens[list->count - 1].kind) {
    case TOKEN_ADD:
    case TOKEN_SUBTRACT:
    case TOKEN_MULTIPLY:
    case TOKEN_DIVIDE:
    case TOKEN_POWER:
    case TOKEN_ROOT:
    case TOKEN_LOG:
    case TOKEN_LEFT_PAREN:
        return true;
    default:
        return false;
    }
}

// literal := whatever strtod reads from here, not followed by "."
// Returns the number of characters read, 0 on failure.
size_t ReadLiteral(const char *start, TokenList *list)
{
    char *end = nullptr;
    double value = std::strtod(start, &end);
    if (end == start || *end == '.') return 0;
    Append(list, TOKEN_NUMBER, value);
    return static_cast<size_t>(end - start);
}

// name := "PI" | "pi" | "sqr" | "log"; a root or logarithm where an operand
// is expected gets the implicit degree 2 or base 10. Returns the characters
// taken, 0 when no name starts here.
size_t ReadName(const char *at, TokenList *list)
{
    if (std::strncmp(at, "PI", 2) == 0 || std::strncmp(at, "pi", 2) == 0) {
        Append(list, TOKEN_PI, 0.0);
        return 2;
    }
    if (std::strncmp(at, "sqr", 3) == 0) {
        if (AtOperandPosition(list)) Append(list, TOKEN_NUMBER, 2.0);
        Append(list, TOKEN_ROOT, 0.0);
        return 3;
    }
    if (std::strncmp(at, "log", 3) == 0) {
        if (AtOperandPosition(list)) Append(list, TOKEN_NUMBER, 10.0);
        Append(list, TOKEN_LOG, 0.0);
        return 3;
    }
    return 0;
}

// operator := "+" | "-" | "*" | "/" | "^" | "!" | "(" | ")"
// A minus where an operand is expected signs a literal when a digit or "."
// follows and negates otherwise. Returns the characters taken, 0 on failure.
size_t ReadOperator(const char *at, TokenList *list)
{
    switch (*at) {
    case '+': Append(list, TOKEN_ADD, 0.0); return 1;
    case '*': Append(list, TOKEN_MULTIPLY, 0.0); return 1;
    case '/': Append(list, TOKEN_DIVIDE, 0.0); return 1;
    case '^': Append(list, TOKEN_POWER, 0.0); return 1;
    case '!': Append(list, TOKEN_FACTORIAL, 0.0); return 1;
    case '(': Append(list, TOKEN_LEFT_PAREN, 0.0); return 1;
    case '-':
        if (!AtOperandPosition(list)) {
            Append(list, TOKEN_SUBTRACT, 0.0);
            return 1;
        }
        if (IsDigitOrPoint(at[1])) return ReadLiteral(at, list);
        Append(list, TOKEN_NEGATE, 0.0);
        return 1;
    case ')':
        // A lone ")" passes here and is refused by the postfix pass.
        if (list->count == 0 && at[1] != '\0') return 0;
        Append(list, TOKEN_RIGHT_PAREN, 0.0);
        return 1;
    default:
        return 0;
    }
}

}  // namespace

bool IsDigitOrPoint(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// expression := { white-space-free token }; the first rule that matches at a
// position applies: white space fails, a digit or "." starts a literal, then
// names, then one-character operators; anything else fails.
bool Tokenize(const char *text, Token **tokens, int *count)
{
    if (tokens) *tokens = nullptr;
    if (!text || !tokens || !count) return false;
    *count = 0;

    size_t length = std::strlen(text);
    if (length == 0) return true;
    // The count is an int; no text yields more tokens than characters.
    if (length > static_cast<size_t>(INT_MAX)) return false;
    TokenList list = {static_cast<Token *>(std::malloc(length * sizeof(Token))), 0};
    if (!list.tokens) return false;

    size_t at = 0;
    while (text[at] != '\0') {
        char c = text[at];
        size_t taken = 0;
        if (std::isspace(static_cast<unsigned char>(c))) {
            taken = 0;
        } else if (IsDigitOrPoint(c)) {
            taken = ReadLiteral(text + at, &list);
        } else {
            taken = ReadName(text + at, &list);
            if (taken == 0) taken = ReadOperator(text + at, &list);
        }
        if (taken == 0) {
            std::free(list.tokens);
            return false;
        }
        at += taken;
    }
    *tokens = list.tokens;
    *count = list.count;
    return true;
}
