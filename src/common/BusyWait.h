#pragma once

namespace brelova::gui {

// One slice of waiting for another workstation's lock on a database: a busy cursor, and the
// windows keep painting and their timers run; no input is taken meanwhile. The program's
// databases wait through this (store::Database::setWaitHook).
void waitWithWindowPainted(int ms);

} // namespace brelova::gui
