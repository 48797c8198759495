// The VST 2.4 plug-in interface as the framework's VST2 client and host code
// use it: Debian's FST definitions, with the values that FST leaves as
// placeholders filled in and the records whose FST layout differs from the
// interface's replaced.
//
// The framework includes this file inside its own namespace, so it includes
// nothing but FST.

#pragma once

// FST's placeholder names are moved out of the way before FST is read; the
// real values follow below under the names the framework uses.
#define effEditDraw fstPlaceholder_effEditDraw
// A macro replaces whole tokens only, so every renamed name needs its own line here, a matching
// #undef after the include, and a real value or type further down. Without the #undef, the real
// enumerator would itself be declared under the placeholder name.
#define effEditMouse fstPlaceholder_effEditMouse
#define effEditSleep fstPlaceholder_effEditSleep
#define effEditTop fstPlaceholder_effEditTop
#define effConnectInput fstPlaceholder_effConnectInput
#define effConnectOutput fstPlaceholder_effConnectOutput
#define effSetBypass fstPlaceholder_effSetBypass
#define effGetTailSize fstPlaceholder_effGetTailSize
#define effIdle fstPlaceholder_effIdle
#define effKeysRequired fstPlaceholder_effKeysRequired
#define effBeginSetProgram fstPlaceholder_effBeginSetProgram
#define effEndSetProgram fstPlaceholder_effEndSetProgram
#define effGetNumMidiInputChannels fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels fstPlaceholder_effGetNumMidiOutputChannels

#define audioMasterIdle fstPlaceholder_audioMasterIdle
#define audioMasterPinConnected fstPlaceholder_audioMasterPinConnected
#define audioMasterSetTime fstPlaceholder_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters fstPlaceholder_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization fstPlaceholder_audioMasterGetParameterQuantization
#define audioMasterIOChanged fstPlaceholder_audioMasterIOChanged
#define audioMasterNeedIdle fstPlaceholder_audioMasterNeedIdle
#define audioMasterGetInputLatency fstPlaceholder_audioMasterGetInputLatency
#define audioMasterGetOutputLatency fstPlaceholder_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug fstPlaceholder_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug fstPlaceholder_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate fstPlaceholder_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState fstPlaceholder_audioMasterGetAutomationState
#define audioMasterOfflineStart fstPlaceholder_audioMasterOfflineStart
#define audioMasterOfflineRead fstPlaceholder_audioMasterOfflineRead
#define audioMasterOfflineWrite fstPlaceholder_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass fstPlaceholder_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass fstPlaceholder_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate fstPlaceholder_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement fstPlaceholder_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific fstPlaceholder_audioMasterVendorSpecific
#define audioMasterSetIcon fstPlaceholder_audioMasterSetIcon
#define audioMasterGetLanguage fstPlaceholder_audioMasterGetLanguage
#define audioMasterOpenWindow fstPlaceholder_audioMasterOpenWindow
#define audioMasterCloseWindow fstPlaceholder_audioMasterCloseWindow
#define audioMasterGetDirectory fstPlaceholder_audioMasterGetDirectory
#define audioMasterUpdateDisplay fstPlaceholder_audioMasterUpdateDisplay
#define audioMasterOpenFileSelector fstPlaceholder_audioMasterOpenFileSelector
#define audioMasterCloseFileSelector fstPlaceholder_audioMasterCloseFileSelector
#define audioMasterEditFile fstPlaceholder_audioMasterEditFile
#define audioMasterGetChunkFile fstPlaceholder_audioMasterGetChunkFile
#define audioMasterGetInputSpeakerArrangement fstPlaceholder_audioMasterGetInputSpeakerArrangement

#define kSpeakerArrStereoSurround fstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter fstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide fstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe fstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine fstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music fstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine fstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music fstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine fstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music fstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine fstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music fstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50 fstPlaceholder_kSpeakerArr50
#define kSpeakerArr51 fstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine fstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music fstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine fstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music fstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine fstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music fstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine fstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music fstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine fstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music fstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine fstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music fstPlaceholder_kSpeakerArr81Music
// kSpeakerS does not touch kSpeakerSl or kSpeakerSr, nor does kSpeakerLfe touch kSpeakerLfe2,
// since the preprocessor matches complete identifiers; each has its own line for that reason.
#define kSpeakerC fstPlaceholder_kSpeakerC
#define kSpeakerLfe fstPlaceholder_kSpeakerLfe
#define kSpeakerLs fstPlaceholder_kSpeakerLs
#define kSpeakerRs fstPlaceholder_kSpeakerRs
#define kSpeakerLc fstPlaceholder_kSpeakerLc
#define kSpeakerRc fstPlaceholder_kSpeakerRc
#define kSpeakerS fstPlaceholder_kSpeakerS
#define kSpeakerSl fstPlaceholder_kSpeakerSl
#define kSpeakerSr fstPlaceholder_kSpeakerSr
#define kSpeakerTm fstPlaceholder_kSpeakerTm
#define kSpeakerTfl fstPlaceholder_kSpeakerTfl
#define kSpeakerTfc fstPlaceholder_kSpeakerTfc
#define kSpeakerTfr fstPlaceholder_kSpeakerTfr
#define kSpeakerTrl fstPlaceholder_kSpeakerTrl
#define kSpeakerTrc fstPlaceholder_kSpeakerTrc
#define kSpeakerTrr fstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2 fstPlaceholder_kSpeakerLfe2
#define kSpeakerUndefined fstPlaceholder_kSpeakerUndefined

#define kVstAutomationReading fstPlaceholder_kVstAutomationReading
#define kVstAutomationWriting fstPlaceholder_kVstAutomationWriting
#define kVstPinIsActive fstPlaceholder_kVstPinIsActive
#define kVstPinUseSpeaker fstPlaceholder_kVstPinUseSpeaker
#define kVstPinIsStereo fstPlaceholder_kVstPinIsStereo
#define kVstSmpte239fps fstPlaceholder_kVstSmpte239fps
#define kVstSmpte24fps fstPlaceholder_kVstSmpte24fps
#define kVstSmpte249fps fstPlaceholder_kVstSmpte249fps
#define kVstSmpte25fps fstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997dfps fstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte2997fps fstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30dfps fstPlaceholder_kVstSmpte30dfps
#define kVstSmpte30fps fstPlaceholder_kVstSmpte30fps
#define kVstSmpte599fps fstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps fstPlaceholder_kVstSmpte60fps
#define kVstSmpteFilm16mm fstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm fstPlaceholder_kVstSmpteFilm35mm
#define kVstProcessLevelUser fstPlaceholder_kVstProcessLevelUser
#define kVstLangEnglish fstPlaceholder_kVstLangEnglish

// FST declares the speaker arrangement with an open array, the time record
// with its SMPTE fields after the flags and the pin record without its
// reserved tail; all three get the interface's layout below.
#define VstSpeakerArrangement fstPlaceholder_VstSpeakerArrangement
// Renaming a struct also renames each use of it inside FST, so FST's own declarations that mention
// the record refer to the renamed one, and the plain name is free for the struct below.
#define VstTimeInfo fstPlaceholder_VstTimeInfo
#define VstPinProperties fstPlaceholder_VstPinProperties
#define VstSmpteFrameRate fstPlaceholder_VstSmpteFrameRate
// FST's type is moved aside so that the name can become the integer typedef below; C++ would
// refuse an enumerator of another enumeration where this enumeration type is expected.
#define AudioMasterOpcodesX fstPlaceholder_AudioMasterOpcodesX

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcpp"
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <pluginterfaces/fst/aeffectx.h>
#pragma GCC diagnostic pop

#undef effEditDraw
#undef effEditMouse
#undef effEditSleep
#undef effEditTop
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effBeginSetProgram
#undef effEndSetProgram
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels

#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef audioMasterOpenFileSelector
#undef audioMasterCloseFileSelector
#undef audioMasterEditFile
#undef audioMasterGetChunkFile
#undef audioMasterGetInputSpeakerArrangement

#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kSpeakerUndefined

#undef kVstAutomationReading
#undef kVstAutomationWriting
#undef kVstPinIsActive
#undef kVstPinUseSpeaker
#undef kVstPinIsStereo
#undef kVstSmpte239fps
#undef kVstSmpte24fps
#undef kVstSmpte249fps
#undef kVstSmpte25fps
#undef kVstSmpte2997dfps
#undef kVstSmpte2997fps
#undef kVstSmpte30dfps
#undef kVstSmpte30fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstProcessLevelUser
#undef kVstLangEnglish

#undef VstSpeakerArrangement
#undef VstTimeInfo
#undef VstPinProperties
#undef VstSmpteFrameRate
#undef AudioMasterOpcodesX

// Plug-in opcodes.
enum
{
    // Opcode numbers travel as plain integers between a host and a plug-in that are built apart,
    // so they are fixed by the interface and cannot be renumbered. The numbers run with gaps,
    // which is why each value is written out and not counted up by the compiler.
    effEditDraw = 16,
    effEditMouse = 17,
    effEditTop = 20,
    effEditSleep = 21,
    // Plug-in and host opcodes are separate number ranges: 31 is effConnectInput in a call to the
    // plug-in and audioMasterGetOutputSpeakerArrangement in a call to the host, so a number means
    // nothing without its direction.
    effConnectInput = 31,
    effConnectOutput = 32,
    effSetBypass = 44,
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

// Host opcodes; FST's own enumeration holds the others, so the type that
// takes either is a plain integer.
typedef VstInt32 AudioMasterOpcodesX;

// The enumeration is unscoped, and its enumerators convert to VstInt32 without a cast, so they can
// be passed as AudioMasterOpcodesX beside the ones from FST. A scoped enumeration would break that
// conversion.
enum
{
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterSetTime = 9,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49
};

// Speaker arrangement types.
enum
{
    // From 6 to 13 and from 16 to 27 the types come in pairs, an even Cine value followed by its
    // odd Music twin, while 14 and 15 stand alone. A rule based on the pairs therefore fails for
    // 50 and 51.
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27
};

// Speaker types.
enum
{
    // These are ordinal numbers, one for each speaker entry, and not bits: combining C (3) and Lfe
    // (4) with a bitwise or would give 7, which is Lc.
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19,
    // The largest positive value of a signed 32-bit integer, so it fits a VstInt32 and stays clear
    // of the numbered speakers above.
    kSpeakerUndefined = 0x7fffffff
};

// Codes for frame rates, not the rates themselves: 30 frames per second is 3 and 24 is 0, so a
// zeroed time record reads as 24. The record stores the code as a VstInt32, which takes an
// enumerator directly, while reading it back into this type needs a cast.
enum VstSmpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    // The codes jump from 7 to 10, so a table indexed by code needs 14 entries with two unused,
    // and a range test from 0 to 13 lets 8 and 9 through.
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

// Time record flags, pin flags, process level and language.
enum
{
    // Single bits for the flags of VstTimeInfo, 64 and 128; together they contribute 192. They
    // share the field with other bits, so they are tested with a bitwise and, not by equality.
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,

    // Bits for the flags of VstPinProperties. They start again at the lowest bit, since this is a
    // different field: an active stereo pin has 1 | 2 = 3.
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,

    // Plain values to compare for equality, not bits; both can be 1 because they answer different
    // host queries.
    kVstProcessLevelUser = 1,
    kVstLangEnglish = 1
};

// Eight speakers inline: hosts and the framework size the record by that
// count and add room only for channels beyond the eighth.
struct VstSpeakerArrangement
{
    // One of the kSpeakerArr values; it and the count are both 32-bit, so the speaker entries
    // begin 8 bytes into the record.
    VstInt32 type;
    // The number of entries in use, which may exceed the eight declared: ten channels need the
    // size of this struct plus two more VstSpeakerProperties. A copy by sizeof alone carries
    // eight.
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

// The reserved tail gives the framework's labels room for their terminating
// zero byte, which it writes one past the label lengths.
struct VstPinProperties
{
    // The first label takes bytes 0 to 63, flags and arrangementType 64 to 71, the short label 72
    // to 79 and the tail 80 to 127, which makes 128 bytes in all. Changing a size moves whatever
    // follows it, and both sides of the interface must agree on the layout.
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// The host hands this record to the plug-in by address, across separately built modules, so the
// order and sizes of the fields are binding. Eight doubles fill the first 64 bytes and six 32-bit
// integers the next 24, giving 88 bytes with no padding.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // Musical position in quarter notes; at a steady 120 quarter notes per minute, one second
    // moves it by 2. The bar and cycle positions use the same unit.
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    // Counted in eightieths of a frame, so 160 stands for two frames; the frame length follows
    // from smpteFrameRate.
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    // Last in the record, at byte 84. Its bits say which of the optional fields hold valid values,
    // so a reader tests the bit before it uses a field such as tempo or ppqPos, and a writer sets
    // the bit along with the field.
    VstInt32 flags;
};
