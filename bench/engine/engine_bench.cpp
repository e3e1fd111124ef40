/*
 * Benchmarks of the engine: the whole pipeline, text to result text, on
 * typical expressions and on 1000-character ones built to be slow, and the
 * same text-to-value work side by side with muparser on the expressions the
 * two grammars share (numbers, + - * /, parentheses).
 */
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef CALC_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

struct BenchCase {
    std::string name;
    std::string expression;
    std::string answer;
};

// Rows of the result tables, with the answer text where a row has one.
const BenchCase TYPICAL[] = {
    {"12", "12", ""},
    {"ans+1", "ans+1", "5"},
    {"2ans", "2ans", "-5"},
    {"ans 2", "ans 2", "5"},
    {"PI2", "PI2", ""},
    {"0.1+0.2", "0.1+0.2", ""},
    {"123456789012345678", "123456789012345678", ""},
    {"1E19*1E19", "1E19*1E19", ""},
    {"2+3*4", "2+3*4", ""},
    {"2^3^2", "2^3^2", ""},
    {"2^1023", "2^1023", ""},
    {"1/3", "1/3", ""},
    {"1/0", "1/0", ""},
    {"sqr2", "sqr2", ""},
    {"3sqr-8", "3sqr-8", ""},
    {"sqr(0.0001)", "sqr(0.0001)", ""},
    {"sqr1E-12", "sqr1E-12", ""},
    {"sqr3E20", "sqr3E20", ""},
    {"1E6sqr1E300", "1E6sqr1E300", ""},
    {"1E9sqr1E300", "1E9sqr1E300", ""},
    {"2^sqr9", "2^sqr9", ""},
    {"log2*50", "log2*50", ""},
    {"60!", "60!", ""},
    {"-(3)!", "-(3)!", ""},
    {"1e999", "1e999", ""},
    {"2E", "2E", ""},
    {"2+", "2+", ""},
};

// Repeats unit (joined by joint) while the result stays within length.
std::string Repeat(const std::string &unit, const std::string &joint, size_t length)
{
    std::string text = unit;
    while (text.size() + joint.size() + unit.size() <= length) text += joint + unit;
    return text;
}

std::string Nested(size_t length)
{
    size_t depth = (length - 1) / 2;
    return std::string(depth, '(') + "7" + std::string(depth, ')');
}

constexpr size_t LONG_LENGTH = 1000;

std::vector<BenchCase> LongCases()
{
    return {
        {"parentheses", Nested(LONG_LENGTH), ""},
        {"sum", Repeat("123.25", "+", LONG_LENGTH), ""},
        {"products", Repeat("(1.5*2-3/4)", "+", LONG_LENGTH), ""},
        {"roots", Repeat("sqr2", "+", LONG_LENGTH), ""},
        {"cube roots", Repeat("3sqr1E300", "+", LONG_LENGTH), ""},
        {"roots past the limit", Repeat("9E15sqr1E99", "+", LONG_LENGTH), ""},
        {"roots past the limit from ans", Repeat("anssqr1E99", "+", LONG_LENGTH), "9e+15"},
        {"roots stalling", Repeat("sqr7E20", "+", LONG_LENGTH), ""},
        // The slowest per character found by a search over NsqrM! and NsqrXEp:
        // thousands of steps far above the root before converging in time.
        {"roots ending near the limit", Repeat("96sqr40!", "+", LONG_LENGTH), ""},
        {"factorials", Repeat("60!", "+", LONG_LENGTH), ""},
        {"logarithms", Repeat("7log9", "+", LONG_LENGTH), ""},
        {"powers", Repeat("1.0000001^1E19", "+", LONG_LENGTH), ""},
        {"ans", Repeat("ans", "+", LONG_LENGTH), "1.23456789012346e+17"},
        {"ans juxtaposed", Repeat("ans", "", LONG_LENGTH), "1"},
    };
}

void Pipeline(benchmark::State &state, const BenchCase *c)
{
    char result[RESULT_TEXT_SIZE];
    for (auto _ : state) {
        EvaluateExpression(c->expression.c_str(), result, c->answer.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(result);
}

// Text to value without the answer substitution and the formatting: the
// same work muparser does from SetExpr to Eval.
bool EngineValue(const char *text, double *value)
{
    Token *tokens = nullptr;
    Token *infix = nullptr;
    Token *postfix = nullptr;
    int count = 0;
    int infixCount = 0;
    int postfixCount = 0;
    bool ok = Tokenize(text, &tokens, &count) && InsertImplicitMultiplication(tokens, count, &infix, &infixCount) &&
              ConvertToPostfix(infix, infixCount, &postfix, &postfixCount) &&
              EvaluatePostfix(postfix, postfixCount, value);
    std::free(tokens);
    std::free(infix);
    std::free(postfix);
    return ok;
}

void EngineToValue(benchmark::State &state, const BenchCase *c)
{
    double value = 0.0;
    for (auto _ : state) {
        if (!EngineValue(c->expression.c_str(), &value)) {
            state.SkipWithError("the engine refused the expression");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
}

#ifdef CALC_HAVE_MUPARSER
// muparser reports failures only by exception.
bool MuparserValue(mu::Parser *parser, const std::string &text, double *value)
{
    try {
        parser->SetExpr(text);
        *value = parser->Eval();
        return true;
    } catch (mu::Parser::exception_type &) {
        return false;
    }
}

void MuparserToValue(benchmark::State &state, const BenchCase *c)
{
    mu::Parser parser;
    double expected = 0.0;
    double value = 0.0;
    if (!EngineValue(c->expression.c_str(), &expected) || !MuparserValue(&parser, c->expression, &value) ||
        std::fabs(value - expected) > 1e-9 * std::fabs(expected)) {
        state.SkipWithError("muparser and the engine disagree");
        return;
    }
    for (auto _ : state) {
        MuparserValue(&parser, c->expression, &value);
        benchmark::DoNotOptimize(value);
    }
}
#endif

// Expressions in the grammar both share: numbers, + - * /, parentheses.
std::vector<BenchCase> SharedCases()
{
    return {
        {"12", "12", ""},
        {"2+3*4", "2+3*4", ""},
        {"(2+3)*4", "(2+3)*4", ""},
        {"1/3", "1/3", ""},
        {"0.1+0.2", "0.1+0.2", ""},
        {"2-3-4", "2-3-4", ""},
        {"30 chars", "(1.5+2.25)*(3-0.5)/(4.75-1)+6", ""},
        {"1000-char parentheses", Nested(LONG_LENGTH), ""},
        {"1000-char sum", Repeat("123.25", "+", LONG_LENGTH), ""},
        {"1000-char products", Repeat("(1.5*2-3/4)", "+", LONG_LENGTH), ""},
    };
}

}  // namespace

int main(int argc, char **argv)
{
    static const std::vector<BenchCase> longCases = LongCases();
    static const std::vector<BenchCase> sharedCases = SharedCases();
    for (const BenchCase &c : TYPICAL) benchmark::RegisterBenchmark(("Pipeline/" + c.name).c_str(), Pipeline, &c);
    for (const BenchCase &c : longCases) {
        benchmark::RegisterBenchmark(("Pipeline1000/" + c.name).c_str(), Pipeline, &c)->Unit(benchmark::kMicrosecond);
    }
    for (const BenchCase &c : sharedCases) {
        benchmark::RegisterBenchmark(("ToValue/engine/" + c.name).c_str(), EngineToValue, &c);
#ifdef CALC_HAVE_MUPARSER
        benchmark::RegisterBenchmark(("ToValue/muparser/" + c.name).c_str(), MuparserToValue, &c);
#endif
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
