// Loses one allocation of its own on purpose: with the project's
// suppressions in force, LeakSanitizer still reports it, so no rule of
// theirs hides a leak in the project's code.
#include <cstdlib>
#include <cstring>

namespace
{
__attribute__((noinline)) void loseABlock()
{
    void* volatile block = std::malloc(64);
    std::memset(block, 1, 64);
    block = nullptr;
}
} // namespace

int main()
{
    loseABlock();
    return 0;
}
