#pragma once

#include <QString>
#include <optional>

namespace brelova::users {

// Reads one password: from the terminal without echo when standard input is one (the prompt
// goes to standard error), otherwise one line of standard input. nullopt at end of input.
std::optional<QString> readPassword(const QString& prompt);

} // namespace brelova::users
