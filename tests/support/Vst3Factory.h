#pragma once

// The VST3 factory's interfaces, declared from the VST3 interface itself, for
// tests that reach a plug-in through its raw exports.

#include <cstdint>

// In a named namespace: the implementations live in the plug-in, and the
// compiler must not assume that this file sees every one of them.
namespace vst3
{
using TUID = char[16];
using tresult = int32_t;
constexpr tresult kResultOk = 0;

struct PFactoryInfo
{
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

struct PClassInfo
{
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

struct PClassInfo2
{
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

class FUnknown
{
  public:
    virtual tresult queryInterface(const TUID iid, void** object) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

  protected:
    ~FUnknown() = default;
};

class IPluginFactory : public FUnknown
{
  public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    virtual tresult createInstance(const char* cid, const char* iid, void** object) = 0;

  protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory
{
  public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;

  protected:
    ~IPluginFactory2() = default;
};

} // namespace vst3
