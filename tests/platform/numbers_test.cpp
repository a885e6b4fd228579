#include "core/platform/numbers.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(NumericValue, ReadsTheNumberAtTheStart)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {" 2 45 7", 2457}, {"24 and 57", 24}, {"1,000", 1},   {"$5", 0},
        {"12.75", 12.75},  {"", 0},           {"-3", -3},     {"+4", 4},
        {"- 2 5", -25},    {".5", 0.5},       {"1.2.3", 1.2}, {"7-3", 7},
        {"--1", 0},        {"abc", 0},        {"3e2", 3},     {"  0.25 kg", 0.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(numericValue(QString::fromUtf8(c.text)), c.expected)
            << '"' << c.text << '"';
}

TEST(ReadsAsNumber, WholeTextIsOneNumber)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"1.5", true},    {" 1.5 ", true},  {"12.75", true}, {"-3", true},       {"+3", true},
        {".5", true},     {"5.", true},     {"0", true},     {"45 Help", false}, {"", false},
        {"1.2.3", false}, {"   ", false},   {"-", false},    {".", false},       {"1 5", false},
        {"- 3", false},   {"1,000", false}, {"$5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readsAsNumber(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(FormatOneDecimal, RoundsHalvesAwayFromZero)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {2.25, "2.3"},  {12, "12.0"},    {-2.25, "-2.3"},  {0.15, "0.2"},
        {2.24, "2.2"},  {9.95, "10.0"},  {99.96, "100.0"}, {0, "0.0"},
        {-0.04, "0.0"}, {-0.05, "-0.1"}, {1.05, "1.1"},    {123456.75, "123456.8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatOneDecimal(c.value).toStdString(), c.expected) << c.value;
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour)
{
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.5, 0},   {1.5, 2},  {2.5, 2},  {3.5, 4},    {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.49, 2}, {2.51, 3}, {-2.51, -3}, {7, 7},    {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(NumberTextWithSignPlace, BlankStandsForThePlusSign)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {459, " 459"}, {-459, "-459"}, {0, " 0"}, {-0.0, " 0"}, {1.5, " 1.5"}, {-0.25, "-0.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberTextWithSignPlace(c.value).toStdString(), c.expected) << c.value;
}

} // namespace
} // namespace formdesk
