// The clock: seconds since midnight in whole ticks of 1/18.2 s, from the
// host's local time in the window and from counted ticks in headless runs.
#include <chrono>
#include <cmath>
#include <ctime>

#include "hostio/hostfiles.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace pc {

double HostSecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  // The program reads the clock many times a tick: the local time of a
  // second is worked out once.
  static std::time_t secondSeen = -1;
  static double secondsAtIt = 0;
  if (whole != secondSeen) {
    std::tm local{};
    LocalTime(whole, local);
    secondSeen = whole;
    secondsAtIt = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  }
  const double fraction = duration<double>(now - system_clock::from_time_t(whole)).count();
  return secondsAtIt + fraction;
}

}  // namespace pc

float ReadTimer() {
  const pc::ClockState& clock = pc::machine.clock;
  if (clock.realTime) {
    const double ticks = std::floor(pc::HostSecondsSinceMidnight() * pc::TicksPerSecond);
    return static_cast<float>(ticks / pc::TicksPerSecond);
  }
  return static_cast<float>(clock.startSeconds + clock.ticks / pc::TicksPerSecond);
}
