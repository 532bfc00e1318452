// The software interrupts: each number handed to the service behind it, the
// mouse driver (33h), the video BIOS (10h) or DOS (21h).
#include <functional>

#include "pc/internal.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace {

std::function<void(int16_t, const RegTypeX&)> interruptHook;

RegTypeX Extended(const RegType& r) {
  RegTypeX x;
  x.AX = r.AX; x.BX = r.BX; x.CX = r.CX; x.DX = r.DX;
  x.BP = r.BP; x.SI = r.SI; x.DI = r.DI; x.FLAGS = r.FLAGS;
  return x;
}

RegType Plain(const RegTypeX& x) {
  RegType r;
  r.AX = x.AX; r.BX = x.BX; r.CX = x.CX; r.DX = x.DX;
  r.BP = x.BP; r.SI = x.SI; r.DI = x.DI; r.FLAGS = x.FLAGS;
  return r;
}

}  // namespace

void pc::SetInterruptHook(std::function<void(int16_t number, const RegTypeX& in)> hook) {
  interruptHook = std::move(hook);
}

void SoftwareInterrupt(int16_t number, const RegType& in, RegType& out) {
  RegTypeX extendedOut;
  SoftwareInterrupt(number, Extended(in), extendedOut);
  out = Plain(extendedOut);
}

void SoftwareInterrupt(int16_t number, const RegTypeX& in, RegTypeX& out) {
  const RegTypeX request = in;  // in and out may be the same record
  if (interruptHook) interruptHook(number, request);
  out = request;
  switch (number) {
    case 0x33: pc::MouseDriver(request, out); break;
    case 0x10: pc::VideoBios(request); break;
    case 0x21: pc::DosInterrupt(request, out); break;
    default: break;
  }
}
