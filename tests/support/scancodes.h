// The PC keyboard's scan codes of the keys the tests press, as the BIOS
// gives them after the zero byte of an extended key. Written out here on
// purpose, not taken from pc/keys.h: a wrong code there must fail a test.
#pragma once

#include <cstdint>

namespace support::scancode {

constexpr uint8_t AltY = 21;
constexpr uint8_t F1 = 59;
constexpr uint8_t F5 = 63;
constexpr uint8_t F10 = 68;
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

}  // namespace support::scancode
