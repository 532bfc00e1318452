// What ReadKey gives for the keys that are not text: the control characters
// of Enter, Esc, Backspace and Tab, and the scan codes that follow the zero
// byte of an extended key.
#pragma once

#include <cstdint>

namespace key {

constexpr char Backspace = 8;
constexpr char Tab = 9;
constexpr char Enter = 13;
constexpr char Esc = 27;

}  // namespace key

namespace scan {

constexpr uint8_t F1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t Home = 71;
constexpr uint8_t Up = 72;
constexpr uint8_t PgUp = 73;
constexpr uint8_t Left = 75;
constexpr uint8_t Right = 77;
constexpr uint8_t End = 79;
constexpr uint8_t Down = 80;
constexpr uint8_t PgDn = 81;
constexpr uint8_t Ins = 82;
constexpr uint8_t Del = 83;
constexpr uint8_t CtrlLeft = 115;
constexpr uint8_t CtrlRight = 116;

}  // namespace scan
