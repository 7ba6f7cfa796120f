#include "platform/prefs/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

void TellPageSaved() {
#ifdef __EMSCRIPTEN__
  // The page flushes the whole folder in one IndexedDB transaction, so the file the atomic write
  // left (never its temporary) lands whole or not at all.
  EM_ASM({
    if (Module.slimelineSaved) Module.slimelineSaved();
  });
#endif
}

}  // namespace platform
