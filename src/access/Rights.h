#pragma once

#include <array>

namespace brelova {

// The rights of a user, one per page button of the main window: cmd(0)..cmd(5).
using Rights = std::array<bool, 6>;

} // namespace brelova
