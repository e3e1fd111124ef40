/*
 * Postfix conversion: the two passes between the tokenizer and the
 * evaluator. The first makes side-by-side operands multiply (2PI, 2(3),
 * 3!2); the second reorders the infix list into postfix order with an
 * operator stack and five binding levels, refusing lists that cannot form an
 * expression.
 */
#include "engine/engine.h"

#include <climits>
#include <cstdlib>

namespace {

// Binding level of an operator, 0 for a kind that is no operator or that the
// engine does not know. Equal levels group to the left except for negation.
int OperatorLevel(TokenKind kind)
{
    // No default: the compiler names any kind that has no case here.
    switch (kind) {
    case TOKEN_ADD: case TOKEN_SUBTRACT: return 1;
    case TOKEN_MULTIPLY: case TOKEN_DIVIDE: return 2;
    case TOKEN_POWER: case TOKEN_ROOT: return 3;
    case TOKEN_NEGATE: return 4;
    case TOKEN_LOG: case TOKEN_FACTORIAL: return 5;
    case TOKEN_NUMBER: case TOKEN_PI: case TOKEN_LEFT_PAREN: case TOKEN_RIGHT_PAREN: return 0;
    }
    return 0;
}

bool IsOperator(TokenKind kind)
{
    return OperatorLevel(kind) != 0;
}

// A token that ends an operand: a multiplication goes after it when another
// operand follows directly.
bool EndsOperand(TokenKind kind)
{
    return kind == TOKEN_NUMBER || kind == TOKEN_PI || kind == TOKEN_RIGHT_PAREN || kind == TOKEN_FACTORIAL;
}

// A token that starts an operand. Root and logarithm are absent: an operand
// before them is their degree or base, never a factor.
bool StartsOperand(TokenKind kind)
{
    return kind == TOKEN_NUMBER || kind == TOKEN_PI || kind == TOKEN_LEFT_PAREN || kind == TOKEN_NEGATE;
}

// A list may end only in an operand, "!" or ")".
bool MayEndList(TokenKind kind)
{
    return kind == TOKEN_NUMBER || kind == TOKEN_PI || kind == TOKEN_FACTORIAL || kind == TOKEN_RIGHT_PAREN;
}

// Whether the operator on top of the stack leaves before the incoming one.
bool PopsBefore(TokenKind top, TokenKind incoming)
{
    int t = OperatorLevel(top);
    int p = OperatorLevel(incoming);
    return t > p || (t == p && incoming != TOKEN_NEGATE);
}

bool Fail(Token *outputTokens, Token *stack, Token **output)
{
    std::free(outputTokens);
    std::free(stack);
    *output = nullptr;
    return false;
}

}  // namespace

// operand operand -> operand * operand, for every pair in which the first
// ends an operand and the second starts one.
bool InsertImplicitMultiplication(const Token *input, int inputCount, Token **output, int *outputCount)
{
    if (output) *output = nullptr;
    if (!output || !outputCount || inputCount < 0) return false;
    *outputCount = 0;
    if (inputCount == 0) return true;
    if (!input) return false;
    // At most one multiplication after each token; the count must stay an int.
    if (inputCount > INT_MAX / 2) return false;

    Token *tokens = static_cast<Token *>(std::malloc(2 * static_cast<size_t>(inputCount) * sizeof(Token)));
    if (!tokens) return false;
    int written = 0;
    for (int i = 0; i < inputCount; i++) {
        tokens[written++] = input[i];
        if (i + 1 < inputCount && EndsOperand(input[i].kind) && StartsOperand(input[i + 1].kind)) {
            tokens[written].kind = TOKEN_MULTIPLY;
            tokens[written].value = 0.0;
            written++;
        }
    }
    *output = tokens;
    *outputCount = written;
    return true;
}

// Operands go straight to the output; an operator first sends out the
// stacked operators that bind at least as tightly (negation waits for an
// equal one); ")" sends out everything back to its "(".
bool ConvertToPostfix(const Token *input, int inputCount, Token **output, int *outputCount)
{
    if (output) *output = nullptr;
    if (!input || inputCount <= 0 || !output || !outputCount) return false;
    *outputCount = 0;
    if (!MayEndList(input[inputCount - 1].kind)) return false;

    Token *tokens = static_cast<Token *>(std::malloc(static_cast<size_t>(inputCount) * sizeof(Token)));
    Token *stack = static_cast<Token *>(std::malloc(static_cast<size_t>(inputCount) * sizeof(Token)));
    if (!tokens || !stack) return Fail(tokens, stack, output);

    int written = 0;
    int depth = 0;
    for (int i = 0; i < inputCount; i++) {
        Token token = input[i];
        if (token.kind == TOKEN_NUMBER || token.kind == TOKEN_PI) {
            tokens[written++] = token;
        } else if (token.kind == TOKEN_LEFT_PAREN) {
            stack[depth++] = token;
        } else if (token.kind == TOKEN_RIGHT_PAREN) {
            while (depth > 0 && stack[depth - 1].kind != TOKEN_LEFT_PAREN) tokens[written++] = stack[--depth];
            if (depth == 0) return Fail(tokens, stack, output);
            depth--;
        } else if (IsOperator(token.kind)) {
            while (depth > 0 && stack[depth - 1].kind != TOKEN_LEFT_PAREN &&
                   PopsBefore(stack[depth - 1].kind, token.kind)) {
                tokens[written++] = stack[--depth];
            }
            stack[depth++] = token;
        } else {
            return Fail(tokens, stack, output);
        }
    }
    while (depth > 0) {
        Token top = stack[--depth];
        if (top.kind == TOKEN_LEFT_PAREN) return Fail(tokens, stack, output);
        tokens[written++] = top;
    }
    std::free(stack);
    *output = tokens;
    *outputCount = written;
    return true;
}
