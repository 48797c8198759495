/*
 * Mutes a stereo buffer in place until enough loud samples have been counted, then ramps the gain
 * up, holds it and ramps it down before listening again. Both channels share one gain. The state
 * carries over between process calls, so consecutive blocks act as one stream.
 */
#pragma once

#include "DetectionFacts.h"

namespace mqrv::bench
{
// The plainest gate of the same shape: detection counter, four stages, two multiplies.
struct PlainGate
{
    int stage = 3;
    int counter = 0;
    float gain = 0.0f;
    float step = 0.0f;
    float hold = 0.0f;
    float level = 0.16f;
    float stepLength = 1.0f / (176400.0f);

    void process(float* left, float* right, int n)
    {
        // Locals, so that the stores to the samples cannot alias the state.
        int st = stage, count = counter;
        float g = gain, dg = step, h = hold;

        for (int i = 0; i < n; ++i)
        {
            if (st == 3)
            {
                if (left[i] > level || right[i] > level)
                {
                    count += DetectionFacts::loudScore;
                    if (count >= DetectionFacts::target)
                    {
                        st = 0;
                        g = 0.0f;
                        dg = stepLength;
                    }
                }
                else if (--count < 0)
                {
                    count = 0;
                }
            }

            // Runs after detection, so the sample that reaches the target already gets the first
            // step of gain.
            switch (st)
            {
                case 0:
                    g += dg;
                    if (g > 1.0f)
                    {
                        g = 1.0f;
                        st = 1;
                        h = 0.0f;
                    }
                    break;
                case 1:
                    // The hold advances by the same step as the ramps, so with the default
                    // stepLength each lasts about 176400 samples.
                    h += dg;
                    if (h > 1.0f)
                        st = 2;
                    break;
                case 2:
                    g -= dg;
                    if (g < 0.0f)
                    {
                        g = 0.0f;
                        st = 3;
                        // The count stood still since detection; left at the target, it would let
                        // the next loud sample reopen the gate alone.
                        count = 0;
                    }
                    break;
                default:
                    break;
            }

            left[i] *= g;
            right[i] *= g;
        }

        stage = st;
        counter = count;
        gain = g;
        step = dg;
        hold = h;
    }
};
} // namespace mqrv::bench
