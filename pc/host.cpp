// The host calls, passed on to the front end that installed them.
#include "pc/host.h"

#include <utility>

namespace pc {

namespace {

HostHooks hostHooks;
std::function<std::string()> variantFolderHook;

}  // namespace

void SetHostHooks(HostHooks hooks) { hostHooks = std::move(hooks); }

void HostShowLoadedFile(const std::string& fileName, bool changed) {
  if (hostHooks.showLoadedFile) hostHooks.showLoadedFile(fileName, changed);
}

bool HostCloseRequested() { return hostHooks.closeRequested && hostHooks.closeRequested(); }

void SetVariantFolderHook(std::function<std::string()> hook) { variantFolderHook = std::move(hook); }

std::string HostVariantFolder() { return variantFolderHook ? variantFolderHook() : std::string(); }

}  // namespace pc
