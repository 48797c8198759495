#pragma once

// Inlining that the compiler is told to do rather than asked: for the few
// calls on a block's way through the engine where measurement shows that
// its own choice runs slower.
#if defined(__GNUC__) || defined(__clang__)
#define MQRV_FORCE_INLINE [[gnu::always_inline]] inline
#else
#define MQRV_FORCE_INLINE inline
#endif
