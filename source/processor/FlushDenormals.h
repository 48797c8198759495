#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#define MQRV_FLUSH_DENORMALS_SSE 1
#else
#define MQRV_FLUSH_DENORMALS_SSE 0
#endif

// Denormal numbers flush to zero while it lives, as under the framework's
// ScopedNoDenormals, and the caller's mode comes back after. The control
// register is written only where the mode changes: each write stalls the
// processor, and many hosts call with denormals flushed already. Where it
// is not written, the exception flags that the arithmetic raised stay set,
// as any arithmetic of the host's own leaves them.
class FlushDenormals
{
  public:
#if MQRV_FLUSH_DENORMALS_SSE
    FlushDenormals() noexcept : before(_mm_getcsr())
    {
        if (changes())
            _mm_setcsr(before | flushBits);
    }

    ~FlushDenormals()
    {
        if (changes())
            _mm_setcsr(before);
    }
#else
    FlushDenormals() noexcept = default;
#endif

    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

  private:
#if MQRV_FLUSH_DENORMALS_SSE
    // Flush to zero, and denormals are zero: the framework's bits.
    static constexpr unsigned int flushBits = 0x8040;

    bool changes() const noexcept
    {
        return (before & flushBits) != flushBits;
    }

    const unsigned int before;
#else
    const juce::ScopedNoDenormals noDenormals;
#endif
};
