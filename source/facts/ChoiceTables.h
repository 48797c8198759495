#pragma once

#include <cstddef>

// Compile-time checks of the tables of named choices: as many names as
// entries, and every name given and not empty.
namespace ChoiceTables
{
template <std::size_t count> constexpr bool allNamed(const char* const (&names)[count])
{
    for (std::size_t i = 0; i < count; ++i)
        if (names[i] == nullptr || names[i][0] == '\0')
            return false;

    return true;
}

// A table of names beside a table of values, entry for entry.
template <std::size_t count, std::size_t values, typename Value>
constexpr bool oneNamePerEntry(const char* const (&names)[count], const Value (&)[values])
{
    return count == values && allNamed(names);
}

// A table of names for the values 0 to entries - 1 of an enumeration.
template <std::size_t entries, std::size_t count>
constexpr bool oneNamePerEntry(const char* const (&names)[count])
{
    return count == entries && allNamed(names);
}
} // namespace ChoiceTables
