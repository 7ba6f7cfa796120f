#pragma once

namespace platform {

// Tells the page around a browser build that a save has landed in the data folder, so that it
// copies the folder to the browser's lasting storage (IndexedDB). Nothing outside a browser,
// where the file itself lasts.
void TellPageSaved();

}  // namespace platform
