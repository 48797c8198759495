#pragma once

// What the gate engine asks of the detector that finds a device's hits.
// The engine picks one detector a block (Detectors) and calls it for every
// stretch it listens to; a detector leaves a call it has no use for as it is
// here.
class Detector
{
  public:
    // Forgets everything heard: the count, the past, the onset.
    virtual void reset() noexcept = 0;

    // Follows the samples from start on; returns the index of the sample on
    // which a hit above the level is found, or end.
    virtual int find(const float* left, const float* right, int start, int end,
                     float level) noexcept = 0;

    // After a hit was found: how many samples before the one that found it
    // its onset lies.
    virtual int onsetDistance() const noexcept = 0;

    // Listening starts again after the re-arm wait: what came before is no
    // part of the next hit's onset.
    virtual void listenAfresh() noexcept = 0;

    // The samples heard next do not follow the last ones heard.
    virtual void stopListening() noexcept {}

    // The part of a hit counted so far that the next sample builds on; 0 for
    // a detector that keeps none between samples.
    virtual int count() const noexcept { return 0; }

    // Whether the detector, listening afresh, first hears up to
    // primingLength() samples of the input before it.
    virtual bool wantsPriming() const noexcept { return false; }
    virtual int primingLength() const noexcept { return 0; }
    // Priming starts afresh, and takes kept input, oldest first.
    virtual void startPriming() noexcept {}
    virtual void prime(const float*, const float*, int) noexcept {}

    // A stretch of samples known to be quiet, for a detector that
    // countsQuietStretches().
    virtual void passQuiet(int) noexcept {}

    // Whether a quiet stretch moves the detector in one step (passQuiet), so
    // that it is found and silenced in one pass.
    bool countsQuietStretches() const noexcept { return quietStretches; }
    // Whether a negative sample beyond the level is loud too, for the re-arm
    // wait as for detection.
    bool hearsEitherPolarity() const noexcept { return eitherPolarity; }

  protected:
    constexpr Detector(bool countsQuietStretch, bool hearsEither) noexcept
        : quietStretches(countsQuietStretch), eitherPolarity(hearsEither)
    {
    }
    Detector(const Detector&) = default;
    Detector& operator=(const Detector&) = default;
    ~Detector() = default;

  private:
    bool quietStretches;
    bool eitherPolarity;
};
