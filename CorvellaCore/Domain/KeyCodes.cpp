/*
 * Translates key codes both ways by scanning one constant table. The first matching row wins in
 * either direction, so a code may stand only once in its column for the two lookups to remain
 * inverses. The declared row count must match the rows: spare ones would be filled with {0, 0}.
 */
#include "CorvellaCore/Domain/KeyCodes.h"

#include <array>
#include <utility>

namespace corvella::KeyCodes {

namespace {

// {virtual key code, input-layer key code}, by physical key position.
constexpr std::array<std::pair<std::uint32_t, int>, 70> table{{
    {0, 30},   {1, 31},   {2, 32},   {3, 33},    {4, 35},    {5, 34},    {6, 44},    {7, 45},   {8, 46},
    {9, 47},   {10, 86},  {11, 48},  {12, 16},   {13, 17},   {14, 18},   {15, 19},   {16, 21},  {17, 20},
    {18, 2},   {19, 3},   {20, 4},   {21, 5},    {22, 7},    {23, 6},    {24, 13},   {25, 10},  {26, 8},
    {27, 12},  {28, 9},   {29, 11},  {30, 27},   {31, 24},   {32, 22},   {33, 26},   {34, 23},  {35, 25},
    {36, 28},  {37, 38},  {38, 36},  {39, 40},   {40, 37},   {41, 39},   {42, 43},   {43, 51},  {44, 53},
    {45, 49},  {46, 50},  {47, 52},  {48, 15},   {49, 57},   {50, 41},   {51, 14},   {53, 1},   {117, 111},
    {96, 63},  {97, 64},  {98, 65},  {99, 61},   {100, 66},  {101, 67},  {103, 87},  {109, 68}, {111, 88},
    {118, 62}, {120, 60}, {122, 59}, {123, 105}, {124, 106}, {125, 108}, {126, 103},
}};

} // namespace

std::optional<int> evdevCode(std::uint32_t keyCode) {
    for (const auto& [virtualCode, evdev] : table)
        if (virtualCode == keyCode)
            return evdev;
    return std::nullopt;
}

// A result of 0 is a real key code (30 gives 0), so callers must test whether there is a value,
// not whether it is non-zero.
std::optional<std::uint32_t> fromEvdevCode(int evdevCode) {
    for (const auto& [virtualCode, evdev] : table)
        if (evdev == evdevCode)
            return virtualCode;
    return std::nullopt;
}

} // namespace corvella::KeyCodes
